#include <array>
#include <sstream>
#include <string>

#include "platform/SettingsStore.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzText.h"

namespace tw::fuzz {

namespace {

constexpr std::array<const char*, 5> kKeys = {"Mission_Mode", "Current_Level", "HighScore",
                                              "Forced_Ad_Counter", "Volume"};

// Every message on one line of its own.
std::string messageFault(const std::string& diag) {
    std::istringstream lines(diag);
    for (std::string line; std::getline(lines, line);) {
        if (!isOneLine(line)) {
            return "a settings message is not one clean line: " + shownBytes(line);
        }
    }
    return {};
}

}  // namespace

std::string checkSettingsFile(std::string_view bytes) {
    const Scratch scratch;
    const auto file = scratch.write("settings.db", bytes);
    std::ostringstream diag;
    std::array<std::int32_t, kKeys.size()> held{};
    bool saved = false;
    {
        SettingsStore store(file, diag);
        store.write("Current_Level", 42);
        store.raise("HighScore", 7);
        store.write("Volume", -3);
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            held[i] = store.read(kKeys[i]);
        }
        if (held[1] != 42 || held[2] < 7 || held[4] != -3) {
            return "the store does not hold what was just written";
        }
        saved = store.pendingCount() == 0 && !store.file().empty();
    }

    // A file the store could not use is kept, byte for byte, beside the fresh one.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.damaged-", 0) == 0 && name.find('-', 20) == std::string::npos &&
            Scratch::read(entry.path()) != bytes) {
            return "the damaged file moved aside lost bytes: " + name;
        }
    }

    if (saved) {
        // What the store said it saved is what a later game reads.
        SettingsStore again(file, diag);
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            if (again.read(kKeys[i]) != held[i]) {
                return std::string("reopened, ") + kKeys[i] + " reads " +
                       std::to_string(again.read(kKeys[i])) + " instead of " +
                       std::to_string(held[i]) + "; messages: " + shownBytes(diag.str());
            }
        }
    }
    return messageFault(diag.str());
}

}  // namespace tw::fuzz
