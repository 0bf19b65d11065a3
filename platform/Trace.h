#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string_view>

namespace tw {

// The run trace: one JSON object per line, written only when a trace file was asked for.
class Trace {
public:
    Trace() = default;
    // Returns false (with a message on diag) when the file cannot be created.
    bool open(const std::filesystem::path& file, std::ostream& diag);
    bool enabled() const { return out_.is_open(); }
    void line(std::string_view json);

private:
    std::ofstream out_;
};

}  // namespace tw
