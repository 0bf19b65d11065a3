#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace tw {

// The run trace: one JSON object per line, written only when a trace file was asked for.
// A line that cannot be written (a full disk) is reported once on diag, nothing more is
// written, and failed() stays true so the run can end with an error. A watcher (the balance
// simulator) may read the same lines in memory, with or without a file.
class Trace {
public:
    Trace() = default;
    // Returns false (with a message on diag) when the file cannot be created.
    bool open(const std::filesystem::path& file, std::ostream& diag);
    void watch(std::function<void(std::string_view)> watcher) { watcher_ = std::move(watcher); }
    bool enabled() const { return out_.is_open() || watcher_ != nullptr; }
    bool failed() const { return failed_; }
    void line(std::string_view json);

private:
    std::ofstream out_;
    std::filesystem::path file_;
    std::ostream* diag_ = nullptr;
    bool failed_ = false;
    std::function<void(std::string_view)> watcher_;
};

}  // namespace tw
