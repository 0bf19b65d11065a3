#include "app/OptionTable.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tw {

namespace {

constexpr std::size_t kHelpColumn = 20;  // where an option's help starts
constexpr std::size_t kEchoedValue = 16;  // a longer value is not echoed in a hint

}  // namespace

OptionTable& OptionTable::flag(std::string name, bool& given, std::string help) {
    rows_.push_back({std::move(name),
                     {},
                     [&given](const std::string&) {
                         given = true;
                         return std::string();
                     },
                     std::move(help)});
    return *this;
}

OptionTable& OptionTable::value(std::string name, std::string valueName, Taker take,
                                std::string help) {
    rows_.push_back({std::move(name), std::move(valueName), std::move(take), std::move(help)});
    return *this;
}

OptionTable& OptionTable::operand(std::string what, Taker take) {
    operands_.push_back({{}, std::move(what), std::move(take), {}});
    return *this;
}

const OptionTable::Row* OptionTable::find(std::string_view name) const {
    const auto row =
        std::find_if(rows_.begin(), rows_.end(), [name](const Row& r) { return r.name == name; });
    return row == rows_.end() ? nullptr : &*row;
}

bool OptionTable::parse(const std::vector<std::string>& args, std::string& error) const {
    std::set<std::string> given;
    std::size_t operand = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const std::string name = word == "-h" ? "--help" : word;
        const Row* row = find(name);
        if (row == nullptr && !word.starts_with("-") && !operands_.empty()) {
            if (operand == operands_.size()) {
                error = "takes only " + operands_.back().valueName + ", not also " +
                        quotedExcerpt(word);
                return false;
            }
            if (const std::string wrong = operands_[operand].take(word); !wrong.empty()) {
                error = wrong;
                return false;
            }
            ++operand;
            continue;
        }
        if (row == nullptr) {
            error = "unknown option " + quotedExcerpt(word);
            // "--level=5" is a habit from other programs: say how ours are written.
            if (const auto equals = word.find('=');
                word.starts_with("--") && equals != std::string::npos) {
                const Row* meant = find(std::string_view(word).substr(0, equals));
                if (meant != nullptr && !meant->valueName.empty()) {
                    // A long value is not worth echoing twice: the message stays one line.
                    const std::string value = word.substr(equals + 1);
                    error +=
                        "; write the value after a space: " +
                        quotedExcerpt(meant->name + " " +
                                      (value.size() <= kEchoedValue ? value : meant->valueName));
                }
            }
            return false;
        }
        if (!given.insert(row->name).second) {
            error = row->name + " given twice";
            return false;
        }
        std::string value;
        if (!row->valueName.empty()) {
            if (i + 1 >= args.size()) {
                error = word + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (const std::string wrong = row->take(value); !wrong.empty()) {
            error = word + " " + wrong;
            return false;
        }
    }
    // Asking how to call a command needs none of its operands.
    if (operand < operands_.size() && !given.contains("--help")) {
        error = "needs " + operands_[operand].valueName;
        return false;
    }
    return true;
}

std::string OptionTable::help() const {
    std::string text;
    for (const Row& row : rows_) {
        std::string head = "  " + row.name + (row.valueName.empty() ? "" : " " + row.valueName);
        if (head.size() + 1 > kHelpColumn) {
            text += head + "\n";
            head.clear();
        }
        head.resize(kHelpColumn, ' ');
        text += head + wrapped(row.help, kHelpColumn) + "\n";
    }
    return text;
}

std::string takes(std::string_view what, std::string_view value) {
    return "takes " + std::string(what) + ", not " + quotedExcerpt(value);
}

std::string usageError(std::string_view command, std::string_view error) {
    return "tumblewick: " + (command.empty() ? std::string() : std::string(command) + ": ") +
           std::string(error) + "\n" + tryHelp(command);
}

std::string tryHelp(std::string_view command) {
    return "try 'tumblewick " + (command.empty() ? std::string() : std::string(command) + " ") +
           "--help'\n";
}

std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    std::string out;
    std::size_t column = indent;
    bool lineStart = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (word.empty()) {
            continue;
        }
        if (!lineStart && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    return out;
}

}  // namespace tw
