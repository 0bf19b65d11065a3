#include "platform/CappedFile.h"

#include <algorithm>
#include <fstream>

#include "platform/FileReason.h"

namespace tw {

bool readCappedFile(const std::filesystem::path& file, std::size_t maxBytes,
                    const std::string& what, std::string& text, std::string& error) {
    const std::string cannot = "cannot read the " + what + " " + file.string();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        const std::string why = whyUnreadable(file);
        error = cannot + (why.empty() ? "" : ": " + why);
        return false;
    }
    // A directory would read as an empty file, a device such as /dev/zero without end.
    if (!std::filesystem::is_regular_file(status)) {
        error = cannot + ": it is not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const std::string why = whyUnreadable(file);
        error = cannot + (why.empty() ? "" : ": " + why);
        return false;
    }
    // One byte past the limit tells a file at the limit from a larger one, and the file may
    // have grown since it was looked at: never read more than that.
    text.clear();
    char chunk[1 << 16];
    while (text.size() <= maxBytes && in) {
        const std::size_t want = std::min(sizeof chunk, maxBytes + 1 - text.size());
        in.read(chunk, std::streamsize(want));
        text.append(chunk, std::size_t(in.gcount()));
    }
    if (in.bad()) {
        error = cannot;
        return false;
    }
    if (text.size() > maxBytes) {
        error = cannot + ": it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return false;
    }
    return true;
}

}  // namespace tw
