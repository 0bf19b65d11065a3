#pragma once

#include <filesystem>
#include <iosfwd>

#include "app/CommandLine.h"

namespace tw {

// The commands for testers and support that read what the game keeps in its data folder:
// `events`, `notifications` and `notify-due`. Each returns the process exit code.
int runEventsCommand(const CommandLine& cl, std::ostream& out, std::ostream& diag);
int runNotificationsCommand(const CommandLine& cl, std::ostream& out, std::ostream& diag);
// Shows the notifications that are due on the desktop and marks them shown; 3 when no
// notification service answers (they all stay pending), 1 when one could not be shown.
int runNotifyDueCommand(const CommandLine& cl, const std::filesystem::path& assets,
                        std::ostream& out, std::ostream& diag);

inline constexpr int kNoNotificationService = 3;

}  // namespace tw
