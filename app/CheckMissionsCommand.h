#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tw {

// `tumblewick check-missions FILE`: checks a mission catalogue and prints each problem as
// "FILE:line:column: record N, "key": what is wrong", then a one-line summary. `args` are the
// words after "check-missions". Returns 0 for a clean catalogue, 1 when anything is wrong, and
// 2 for a file that cannot be read or is not JSON, or a wrong call.
int runCheckMissions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// What `tumblewick check-missions --help` prints.
std::string checkMissionsHelp();

}  // namespace tw
