#include "platform/Trace.h"

#include <ostream>

namespace tw {

bool Trace::open(const std::filesystem::path& file, std::ostream& diag) {
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        diag << "tumblewick: cannot write the trace file " << file << "\n";
        return false;
    }
    return true;
}

void Trace::line(std::string_view json) {
    if (out_.is_open()) {
        out_ << json << '\n';
        out_.flush();  // a trace must survive a crash or a killed run
    }
}

}  // namespace tw
