#include "missions/JsonPositions.h"

#include <nlohmann/json.hpp>

namespace tw {

namespace {

// Deeper values are passed over without positions: a catalogue needs four levels, and a text
// nested a million deep must not exhaust the stack.
constexpr int kDeepest = 16;

// A key as the parser reads it: "mission\u005fid" is "mission_id".
std::string keyName(std::string_view quoted) {
    if (quoted.find('\\') == std::string_view::npos) {
        return std::string(quoted.substr(1, quoted.size() - 2));
    }
    return nlohmann::json::parse(quoted).get<std::string>();
}

}  // namespace

JsonPositions::JsonPositions(std::string_view text) : text_(text) {
    // The parser skips a UTF-8 byte order mark; it is not a column of the first line.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
        at_ = 3;
    }
    skipSpace();
    walkValue("", 0);
}

std::optional<JsonPositions::Position> JsonPositions::value(const std::string& pointer) const {
    const auto found = values_.find(pointer);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<JsonPositions::Position> JsonPositions::key(const std::string& pointer) const {
    const auto found = keys_.find(pointer);
    return found == keys_.end() ? std::nullopt : std::optional(found->second);
}

std::string JsonPositions::child(const std::string& base, std::string_view token) {
    std::string out = base + "/";
    for (const char c : token) {
        out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return out;
}

void JsonPositions::advance() {
    if (at_ >= text_.size()) {
        return;
    }
    if (text_[at_] == '\n') {
        ++here_.line;
        here_.column = 1;
    } else {
        ++here_.column;
    }
    ++at_;
}

void JsonPositions::skipSpace() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') {
        advance();
    }
}

void JsonPositions::walkString() {
    advance();  // the opening quote
    while (at_ < text_.size() && peek() != '"') {
        if (peek() == '\\') {
            advance();  // an escaped quote or backslash does not end the string
        }
        advance();
    }
    advance();  // the closing quote
}

void JsonPositions::skipNested() {
    int open = 0;
    do {
        if (peek() == '"') {
            walkString();
            continue;
        }
        if (peek() == '[' || peek() == '{') {
            ++open;
        } else if (peek() == ']' || peek() == '}') {
            --open;
        }
        advance();
    } while (open > 0 && at_ < text_.size());
}

void JsonPositions::walkValue(const std::string& pointer, int depth) {
    values_[pointer] = here_;
    const char c = peek();
    if ((c == '[' || c == '{') && depth >= kDeepest) {
        skipNested();
    } else if (c == '"') {
        walkString();
    } else if (c == '[') {
        advance();
        skipSpace();
        for (std::size_t i = 0; at_ < text_.size() && peek() != ']'; ++i) {
            walkValue(child(pointer, std::to_string(i)), depth + 1);
            skipSpace();
            if (peek() == ',') {
                advance();
                skipSpace();
            }
        }
        advance();
    } else if (c == '{') {
        advance();
        skipSpace();
        while (at_ < text_.size() && peek() != '}') {
            const Position keyAt = here_;
            const std::size_t from = at_;
            walkString();
            const std::string name = keyName(text_.substr(from, at_ - from));
            const std::string member = child(pointer, name);
            if (const auto seen = keys_.find(member); seen != keys_.end()) {
                repeats_.push_back({member, seen->second, keyAt});
            }
            keys_[member] = keyAt;
            skipSpace();
            advance();  // the colon
            skipSpace();
            walkValue(member, depth + 1);
            skipSpace();
            if (peek() == ',') {
                advance();
                skipSpace();
            }
        }
        advance();
    } else {
        // A number or true, false, null: runs to the next separator.
        while (at_ < text_.size() && peek() != ',' && peek() != ']' && peek() != '}' &&
               peek() != ' ' && peek() != '\t' && peek() != '\n' && peek() != '\r') {
            advance();
        }
    }
}

}  // namespace tw
