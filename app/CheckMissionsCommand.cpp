#include "app/CheckMissionsCommand.h"

#include <ostream>

#include "app/OptionTable.h"
#include "missions/CatalogueChecker.h"

namespace tw {

namespace {

OptionTable checkMissionsOptions(bool& help, std::string& file) {
    OptionTable t;
    t.flag("--help", help, "show this text (also -h)")
        .operand("one catalogue file", [&file](const std::string& v) {
            file = v;
            return v.empty() ? std::string("needs a file name, not an empty one") : std::string();
        });
    return t;
}

}  // namespace

std::string checkMissionsHelp() {
    bool help = false;
    std::string file;
    return "Usage: tumblewick check-missions FILE\n"
           "  checks the mission catalogue FILE (in the format of assets/Missions.json) and\n"
           "  prints each problem as FILE:line:column: record N, \"key\": what is wrong\n" +
           checkMissionsOptions(help, file).help() +
           "Exit status: 0 no problem, 1 problems found, 2 FILE cannot be read or is not\n"
           "JSON, or a wrong call.\n";
}

int runCheckMissions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool help = false;
    std::string file;
    std::string error;
    if (!checkMissionsOptions(help, file).parse(args, error)) {
        err << usageError("check-missions", error);
        return 2;
    }
    if (help) {
        out << checkMissionsHelp();
        return 0;
    }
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
