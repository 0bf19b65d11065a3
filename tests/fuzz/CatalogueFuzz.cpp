#include <algorithm>
#include <string>

#include "missions/CatalogueChecker.h"
#include "missions/Mission_Data_Manager.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzText.h"

namespace tw::fuzz {

std::string checkCatalogue(std::string_view bytes) {
    const std::string text(bytes);
    mission_data_info catalogue;
    std::string error;
    const bool read = parseMissionCatalogue(text, catalogue, error);
    if (!read && error.empty()) {
        return "the reader refused the catalogue without saying why";
    }
    if (read && !error.empty()) {
        return "the reader accepted the catalogue but said: " + error;
    }
    // The game prints the reason on one line of stderr.
    if (!isOneLine(error)) {
        return "the reader's message is not one clean line: " + shownBytes(error);
    }

    const CatalogueReport report = CatalogueChecker().checkText(text);
    const bool notJson = error.rfind("is not valid JSON", 0) == 0;
    if (notJson != report.unreadable.has_value()) {
        return "the reader and the checker disagree on whether this is JSON: reader '" + error +
               "', checker '" + report.unreadable.value_or("") + "'";
    }
    if (report.unreadable && !isOneLine(*report.unreadable)) {
        return "the checker's message is not one clean line: " + shownBytes(*report.unreadable);
    }
    if (read && report.records != catalogue.mission_data_info_array.size()) {
        return "the checker counted " + std::to_string(report.records) + " records, the reader " +
               std::to_string(catalogue.mission_data_info_array.size());
    }
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    for (const CatalogueProblem& p : report.problems) {
        const std::string line = CatalogueChecker::describe("f", p);
        if (!isOneLine(line)) {
            return "a problem is not described on one clean line: " + shownBytes(line);
        }
        if (p.line < 1 || p.line > lines + 1 || p.column < 1 || p.column > text.size() + 1) {
            return "a problem is placed outside the text: " + line;
        }
    }
    return {};
}

}  // namespace tw::fuzz
