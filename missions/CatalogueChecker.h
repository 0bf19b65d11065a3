#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tw {

// One thing wrong in a catalogue, where a designer would look for it.
struct CatalogueProblem {
    std::size_t line = 1;               // 1-based
    std::size_t column = 1;             // 1-based, in bytes
    std::optional<std::size_t> record;  // none: the catalogue as a whole
    std::string key;                    // empty: the record as a whole
    std::string what;                   // what is wrong, and what it must be
};

// What a check found. A file that cannot be read or is not JSON has no problems listed, only
// `unreadable` saying why.
struct CatalogueReport {
    std::optional<std::string>
        unreadable;  // "cannot be read: ...", "is not valid JSON at byte N: ..."
    std::size_t records = 0;
    std::vector<CatalogueProblem> problems;  // in the order of the file
};

// Checks a mission catalogue against every rule the game relies on when it plays the
// catalogue's missions: the kinds and their first levels, the ids, the row widths, words,
// owls' attack ranges, placement lists and power-up schedules, and the kind of every value.
// The game itself plays on through a broken record; this says what would go wrong.
class CatalogueChecker {
public:
    CatalogueReport check(const std::filesystem::path& file) const;
    // The same for a catalogue's text already read.
    CatalogueReport checkText(const std::string& text) const;

    // "FILE:line:column: record N, "key": what is wrong".
    static std::string describe(const std::string& file, const CatalogueProblem& problem);
};

}  // namespace tw
