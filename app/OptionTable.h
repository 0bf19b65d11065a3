#pragma once

#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Excerpt.h"
#include "platform/PlainNumber.h"

namespace tw {

// The options of one command, a row each: the option's name, the value it takes, its lines in
// the help and what it does with the value. Every command reads its words with one of these,
// so that all of them refuse a wrong word in the same words, and its help is made from the
// same rows, so that it cannot leave an option out.
class OptionTable {
public:
    // Takes an option's value. Returns what is wrong with it, said after the option's name
    // ("takes a skill from 0 to 1, not 'x'"), or an empty text when it was taken.
    using Taker = std::function<std::string(const std::string& value)>;

    // `--name`: sets `given`.
    OptionTable& flag(std::string name, bool& given, std::string help);
    // `--name VALUE`: `valueName` is how the help writes the value ("N", "FILE").
    OptionTable& value(std::string name, std::string valueName, Taker take, std::string help);
    // A word that is not an option (`check-missions FILE`); each operand row takes one word,
    // in order, and is needed. `what` names it in a message: "needs WHAT", "takes only WHAT,
    // not also 'x'"; what `take` returns is the whole message.
    OptionTable& operand(std::string what, Taker take);

    // Reads `args` (the command's words, without the program's or the command's name). On the
    // first wrong one returns false and a one-line message in `error`: an unknown option, one
    // given twice (a second value would silently win over the first; a second flag hints at a
    // typo), one without its value, or the value's own fault. "-h" is "--help".
    bool parse(const std::vector<std::string>& args, std::string& error) const;

    // A line per option, its name and value then its help, wrapped to fit 80 columns.
    std::string help() const;

private:
    struct Row {
        std::string name;
        std::string valueName;  // empty for a flag; for an operand, what it is
        Taker take;
        std::string help;
    };
    const Row* find(std::string_view name) const;

    std::vector<Row> rows_;
    std::vector<Row> operands_;
};

// The message a Taker gives for a value it cannot use: "takes WHAT, not 'value'".
std::string takes(std::string_view what, std::string_view value);

// What a command prints for a wrong call: the message and where to read how it is called
// (not the whole help, which would scroll the message off a small terminal). `command` is
// empty for the game itself.
std::string usageError(std::string_view command, std::string_view error);
// Its last line: "try 'tumblewick COMMAND --help'".
std::string tryHelp(std::string_view command);

// `text` wrapped to `width` columns, every line after the first indented by `indent`.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width = 80);

// Takers for the usual values. `Slot` is the value's type or a std::optional of it.

// A path: neither empty nor the next option ("--trace --headless" forgot its path; a file
// really named so can be given as ./--headless).
template <class Slot>
OptionTable::Taker pathInto(Slot& slot) {
    return [&slot](const std::string& v) -> std::string {
        if (v.empty()) {
            return "needs a path";
        }
        if (v.starts_with("--")) {
            return "needs a path, not the option " + quotedExcerpt(v);
        }
        slot = std::filesystem::path(v);
        return {};
    };
}

// Plain decimal digits from `lowest` to `highest`, said to be `what`.
template <class T, class Slot>
OptionTable::Taker wholeInto(Slot& slot, std::string what, T lowest = std::numeric_limits<T>::min(),
                             T highest = std::numeric_limits<T>::max()) {
    return [&slot, what = std::move(what), lowest, highest](const std::string& v) -> std::string {
        T number{};
        if (!parsePlainWhole(v, number) || number < lowest || number > highest) {
            return takes(what, v);
        }
        slot = number;
        return {};
    };
}

// A plain decimal number ("30", "2.5"; never inf or nan) from `lowest` to `highest`.
template <class Slot>
OptionTable::Taker decimalInto(Slot& slot, std::string what, double lowest = 0,
                               double highest = std::numeric_limits<double>::max()) {
    return [&slot, what = std::move(what), lowest, highest](const std::string& v) -> std::string {
        double number = 0;
        if (!parsePlainDecimal(v, lowest < 0, number) || number < lowest || number > highest) {
            return takes(what, v);
        }
        slot = number;
        return {};
    };
}

}  // namespace tw
