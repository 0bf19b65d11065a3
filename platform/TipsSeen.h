#pragma once

#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>

namespace tw {

// Which first-time tips the player has seen, kept in the data folder ("tips-seen", one name a
// line) so each is shown once ever; in memory only when there is no data folder. A file that
// cannot be read counts as no tip seen; one that cannot be written is said once and the tips
// are remembered for this run.
class TipsSeen {
public:
    explicit TipsSeen(std::ostream& diag) : diag_(diag) {}
    void open(const std::filesystem::path& file);

    bool seen(std::string_view tip) const { return seen_.count(std::string(tip)) != 0; }
    void markSeen(std::string_view tip);

private:
    void readFile();  // adds what the file holds to what is seen

    std::ostream& diag_;
    std::filesystem::path file_;
    std::set<std::string> seen_;
    bool saidFailure_ = false;
};

}  // namespace tw
