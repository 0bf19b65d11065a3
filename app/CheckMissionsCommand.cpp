#include "app/CheckMissionsCommand.h"

#include <ostream>

#include "missions/CatalogueChecker.h"
#include "platform/Excerpt.h"

namespace tw {

namespace {

constexpr const char* kUsage =
    "Usage: tumblewick check-missions FILE\n"
    "  checks the mission catalogue FILE (in the format of assets/Missions.json) and prints\n"
    "  each problem as FILE:line:column: record N, \"key\": what is wrong\n"
    "  exit status: 0 no problem, 1 problems found, 2 FILE cannot be read or is not JSON\n";

}  // namespace

int runCheckMissions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 1 || args[0].empty() || args[0].rfind("--", 0) == 0) {
        err << "tumblewick: check-missions "
            << (args.empty()      ? std::string("needs the catalogue file")
                : args.size() > 1 ? "takes one file, not " + std::to_string(args.size())
                : args[0].empty() ? std::string("needs a file name, not an empty one")
                                  : "does not know the option " + quotedExcerpt(args[0]))
            << "\n"
            << kUsage;
        return 2;
    }
    const std::string& file = args[0];
    const CatalogueReport report = CatalogueChecker{}.check(file);
    if (report.unreadable) {
        err << file << ": " << *report.unreadable << "\n";
        return 2;
    }
    for (const CatalogueProblem& problem : report.problems) {
        out << CatalogueChecker::describe(file, problem) << "\n";
    }
    const std::size_t n = report.problems.size();
    out << file << ": " << report.records << (report.records == 1 ? " record, " : " records, ")
        << (n == 0 ? std::string("no problems")
                   : std::to_string(n) + (n == 1 ? " problem" : " problems"))
        << "\n";
    return n == 0 ? 0 : 1;
}

}  // namespace tw
