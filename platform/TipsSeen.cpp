#include "platform/TipsSeen.h"

#include <fstream>
#include <ostream>
#include <system_error>

#include "platform/WholeFile.h"

namespace tw {

void TipsSeen::open(const std::filesystem::path& file) {
    file_ = file;
    readFile();
}

void TipsSeen::readFile() {
    std::ifstream in(file_);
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
    // Another game on the same folder may have shown other tips since: keep theirs too. The
    // whole list goes to a file of this process's beside it, then over it, so a killed game
    // leaves one list or the other and two games never write into one temporary file.
    readFile();
    std::string text;
    for (const std::string& name : seen_) {
        text += name + '\n';
    }
    std::string why;
    if (!writeWholeFile(file_, text, why) && !saidFailure_) {
        saidFailure_ = true;
        diag_ << "tumblewick: cannot save " << file_.string() << " (" << why
              << "); the tips seen are kept for this run only\n";
    }
}

}  // namespace tw
