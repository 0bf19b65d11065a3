#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tw {

// Where each value and object key of a JSON text starts, by JSON pointer ("/list/3/name"), as a
// 1-based line and a 1-based byte column. The parser tells values but not where they were,
// so this walks the text once more; it expects text the parser has already accepted.
class JsonPositions {
public:
    struct Position {
        std::size_t line = 1;
        std::size_t column = 1;
    };
    // A key written more than once in one object: the parser keeps the last value.
    struct Repeat {
        std::string pointer;  // of the key's value
        Position first;       // of the first key
        Position again;       // of the key written again
    };

    explicit JsonPositions(std::string_view text);

    // Where the value at `pointer` starts; nullopt when the text has no such value.
    std::optional<Position> value(const std::string& pointer) const;
    // Where the key of the member at `pointer` starts.
    std::optional<Position> key(const std::string& pointer) const;
    const std::vector<Repeat>& repeats() const { return repeats_; }

    // `base` + "/" + `token`, with "~" and "/" in the token escaped as a JSON pointer has them.
    static std::string child(const std::string& base, std::string_view token);

private:
    void skipSpace();
    void walkValue(const std::string& pointer, int depth);
    void walkString();
    void skipNested();
    void advance();
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    std::string_view text_;
    std::size_t at_ = 0;
    Position here_;
    std::unordered_map<std::string, Position> values_;
    std::unordered_map<std::string, Position> keys_;
    std::vector<Repeat> repeats_;
};

}  // namespace tw
