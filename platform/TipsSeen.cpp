#include "platform/TipsSeen.h"

#include <fstream>
#include <ostream>
#include <system_error>

namespace tw {

void TipsSeen::open(const std::filesystem::path& file) {
    file_ = file;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.size() <= 64) {
            seen_.insert(line);
        }
    }
}

void TipsSeen::markSeen(std::string_view tip) {
    if (!seen_.insert(std::string(tip)).second || file_.empty()) {
        return;
    }
    // The whole list to a file beside it, then moved over: a killed game leaves one or the other.
    const std::filesystem::path partial = file_.string() + ".new";
    bool ok = false;
    {
        std::ofstream out(partial, std::ios::trunc);
        for (const std::string& name : seen_) {
            out << name << '\n';
        }
        out.flush();
        ok = bool(out);
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(partial, file_, ec);
    }
    if ((!ok || ec) && !saidFailure_) {
        saidFailure_ = true;
        diag_ << "tumblewick: cannot save " << file_.string()
              << "; the tips seen are kept for this run only\n";
    }
}

}  // namespace tw
