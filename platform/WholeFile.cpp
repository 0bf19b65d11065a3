#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tw {

namespace fs = std::filesystem;

namespace {

// Every byte, through short writes and interruptions; false with errno set otherwise.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes to an open descriptor and closes it, in every case; false with errno set.
bool writeAndClose(int fd, const std::vector<std::string_view>& pieces, bool sync) {
    bool ok = true;
    for (std::string_view piece : pieces) {
        if (!writeAll(fd, piece)) {
            ok = false;
            break;
        }
    }
    // A file system may only find out that it is full when the data goes to the disk.
    if (ok && sync && ::fsync(fd) != 0) {
        ok = false;
    }
    const int writeErrno = errno;
    if (::close(fd) != 0 && ok) {
        return false;
    }
    errno = writeErrno;
    return ok;
}

std::string reason(int error) {
    return std::strerror(error);
}

}  // namespace

bool writeWholeFile(const fs::path& file, const std::vector<std::string_view>& pieces,
                    std::string& error, bool durable) {
    // The place the bytes end up: a link is followed, so that it is the file it points at
    // that is replaced, and the link stays.
    std::error_code ec;
    fs::path target = file;
    if (fs::is_symlink(file, ec)) {
        const fs::path resolved = fs::weakly_canonical(file, ec);
        if (!ec) {
            target = resolved;
        }
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = reason(EISDIR);
            return false;
        }
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || !writeAndClose(fd, pieces, false)) {
            error = reason(errno);
            return false;
        }
        return true;
    }
    // Named by the process, so two games writing the same file at once do not share one.
    const fs::path part = target.parent_path() / ("." + target.filename().string() + "." +
                                                  std::to_string(::getpid()) + ".part");
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    if (!writeAndClose(fd, pieces, durable) || ::rename(part.c_str(), target.c_str()) != 0) {
        error = reason(errno);
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

bool writeWholeFile(const fs::path& file, std::string_view bytes, std::string& error) {
    return writeWholeFile(file, std::vector<std::string_view>{bytes}, error);
}

}  // namespace tw
