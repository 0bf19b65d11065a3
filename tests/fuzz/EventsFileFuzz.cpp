#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sqlite/EventQueue.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzText.h"

namespace tw::fuzz {

std::string checkEventsFile(std::string_view bytes) {
    const Scratch scratch;
    const auto file = scratch.write("events.db", bytes);
    std::ostringstream diag;
    const std::vector<EventQueue::Event> sent = {
        {0, "primary", "level_1_started", R"({"level":1,"text":"a\nb"})",
         "2026-01-01T00:00:00+0000"},
        {0, "social", "activate_app", "{}", "2026-01-01T00:00:01+0000"}};
    bool stored = false;
    {
        EventQueue queue(diag);
        queue.open(file);
        for (const auto& e : sent) {
            queue.append(e.service, e.name, e.parameters, e.localTime);
        }
        stored = queue.pendingCount() == 0;
    }

    std::string error;
    const std::optional<std::vector<EventQueue::Event>> read = EventQueue::read(file, 0, error);
    if (!read) {
        if (stored) {
            return "the events were stored but the file cannot be read back: " + error;
        }
        if (error.empty() || !isOneLine(error)) {
            return "an unreadable events file is not explained on one clean line: " +
                   shownBytes(error);
        }
        return {};
    }
    if (stored) {
        // The file numbers the events; they come last, in order, with every field as sent.
        if (read->size() < sent.size()) {
            return "stored events are missing from the file";
        }
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const auto& got = (*read)[read->size() - sent.size() + i];
            if (got.service != sent[i].service || got.name != sent[i].name ||
                got.parameters != sent[i].parameters || got.localTime != sent[i].localTime) {
                return "stored event " + std::to_string(i) + " reads back as " + got.service + " " +
                       shownBytes(got.name) + " " + shownBytes(got.parameters);
            }
            if (i > 0 && got.sequence <= (*read)[read->size() - sent.size() + i - 1].sequence) {
                return "stored events are not numbered in order";
            }
        }
    }
    std::istringstream lines(diag.str());
    for (std::string line; std::getline(lines, line);) {
        if (!isOneLine(line)) {
            return "an events message is not one clean line: " + shownBytes(line);
        }
    }
    return {};
}

}  // namespace tw::fuzz
