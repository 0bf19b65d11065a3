#include "platform/Trace.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "platform/FileReason.h"

namespace tw {

bool Trace::open(const std::filesystem::path& file, std::ostream& diag) {
    errno = 0;
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        const std::string why = whyUnwritable(file, errno);
        diag << "tumblewick: cannot write the trace file " << file
             << (why.empty() ? "" : " (" + why + ")") << "\n";
        return false;
    }
    file_ = file;
    diag_ = &diag;
    failed_ = false;
    return true;
}

void Trace::line(std::string_view json) {
    if (watcher_) {
        watcher_(json);
    }
    if (!out_.is_open() || failed_) {
        return;
    }
    errno = 0;
    out_ << json << '\n';
    out_.flush();  // a trace must survive a crash or a killed run
    if (!out_) {
        const int error = errno;
        failed_ = true;
        *diag_ << "tumblewick: cannot write the trace file " << file_;
        if (error != 0) {
            *diag_ << " (" << std::strerror(error) << ")";
        }
        *diag_ << "; nothing more is traced\n";
    }
}

}  // namespace tw
