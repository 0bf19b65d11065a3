#include "platform/FileReason.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {

std::filesystem::path parentOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::string fileReason(int error, bool writing) {
    switch (error) {
        case ENOENT:
            return writing ? "there is no such folder" : "there is no such file";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EISDIR:
            return "it is a folder";
        case EEXIST:
            return "a file of that name is in the way";
        case ENOTDIR:
            return "a part of its path is not a folder";
        case EROFS:
            return "the file system is read-only";
        case ENOSPC:
            return "the disk is full";
        case ENAMETOOLONG:
            return "its name is too long";
        case ELOOP:
            return "too many symbolic links";
        default: {
            std::string text = std::strerror(error);
            if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
                text[0] = char(text[0] - 'A' + 'a');
            }
            return text;
        }
    }
}

std::string whyUnreadable(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return fileReason(errno, false);
    }
    struct stat status {};
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(fd);
    return folder ? fileReason(EISDIR, false) : std::string();
}

std::string whyUnwritable(const std::filesystem::path& file, int error) {
    struct stat status {};
    if (error == ENOENT && ::stat(parentOf(file).c_str(), &status) == 0) {
        return "no such file or directory";  // the folder is there but makes no files (/proc)
    }
    if (error != 0) {
        return fileReason(error, true);
    }
    if (::stat(file.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            return fileReason(EISDIR, true);
        }
        return ::access(file.c_str(), W_OK) == 0 ? std::string() : fileReason(errno, true);
    }
    if (errno != ENOENT) {
        return fileReason(errno, true);
    }
    // The file is to be made: its folder must be there and take it.
    if (::access(parentOf(file).c_str(), W_OK | X_OK) != 0) {
        return fileReason(errno, true);
    }
    return {};
}

}  // namespace tw
