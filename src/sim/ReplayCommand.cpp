/*
 * Parses replay scripts into ReplayCommand values. `parseScript` splits text into lines and
 * numbers them, refuses overlong ones, and hands each to `parse`. It stops at the first error and
 * prefixes that error with the line number. `parse` trims the line, skips blanks and '#' comments,
 * and splits it on whitespace. It then picks the command kind from the first word and reads
 * whole-number arguments from the rest.
 */
#include "sim/ReplayCommand.hpp"

#include <charconv>
#include <sstream>

#include "platform/trace/Trace.hpp"

namespace sim {
namespace {

std::string trim(const std::string& text) {
    // These are the six characters isspace accepts in the C locale; a line made only of them trims
    // to empty.
    const char* space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<std::string> words(const std::string& text) {
    // Stream extraction treats any run of whitespace as one separator, so "cure    2" has two
    // words.
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

std::string quote(const std::string& token) {
    return platform::trace::Trace::quote(token, platform::trace::Trace::QuoteMarks::WORD);
}

bool toNumber(const std::string& text, long long& value) {
    // The whole token must be consumed and in range: "12x", "+5" and "99999999999999999999" are
    // refused, while "-3" parses. Negative indices are left for Replay::act to refuse.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::optional<ReplayCommand> ReplayCommand::parse(const std::string& line, std::string& error) {
    error.clear();
    ReplayCommand command;
    command.text = trim(line);
    // A skipped line returns nothing with `error` left empty; `parseScript` tells this from a
    // failure by the empty error.
    if (command.text.empty() || command.text[0] == '#') return std::nullopt;
    const auto w = words(command.text);
    // The trimmed text is non-empty here, so there is always a first word.
    const auto& verb = w[0];
    auto numbers = [&](std::size_t from, std::initializer_list<long long*> into) {
        if (w.size() != from + into.size()) {
            // The count reported is the number of words after the verb. For "cure 1 2", from is 1
            // with one target, so it says 'cure' takes 1 argument(s).
            error = quote(verb) + " takes " + std::to_string(from - 1 + into.size()) + " argument(s)";
            return false;
        }
        std::size_t i = from;
        for (long long* target : into) {
            if (!toNumber(w[i], *target)) {
                error = quote(w[i]) + " is not a whole number";
                return false;
            }
            ++i;
        }
        return true;
    };
    if (verb == "build") {
        command.kind = Kind::BUILD;
        if (!numbers(1, {&command.index, &command.x, &command.y})) return std::nullopt;
    } else if (verb == "hallway") {
        command.kind = Kind::HALLWAY;
        // Hallway checks its own word count and direction letter first, so the numbers check below
        // never fails on count for it.
        if (w.size() != 4 || (w[1] != "h" && w[1] != "v")) {
            error = "'hallway' takes h or v, then X and Y";
            return std::nullopt;
        }
        command.horizontal = w[1] == "h";
        if (!numbers(2, {&command.x, &command.y})) return std::nullopt;
    } else if (verb == "cure") {
        command.kind = Kind::CURE;
        if (!numbers(1, {&command.index})) return std::nullopt;
    } else if (verb == "draw" || verb == "pass") {
        command.kind = verb == "draw" ? Kind::DRAW : Kind::PASS;
        // An empty target list demands that the verb stand alone: "draw now" is refused as taking
        // 0 argument(s).
        if (!numbers(1, {})) return std::nullopt;
    } else {
        error = "unknown command " + quote(verb);
        return std::nullopt;
    }
    return command;
}

bool ReplayCommand::parseScript(const std::string& text, std::vector<ReplayCommand>& commands, std::string& error) {
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Old Mac files end their lines with a lone CR.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end;
        // "\r\n" is skipped as one ending, so it is not counted as two lines. "a\r\rb" yields
        // three lines, the middle one empty. A final newline ends the loop without adding an empty
        // line.
        if (at < text.size()) at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        ++number;
        // The length is measured before trimming, so surrounding whitespace counts toward the
        // limit.
        if (line.size() > MAX_LINE_BYTES) {
            error = "line " + std::to_string(number) + ": longer than " + std::to_string(MAX_LINE_BYTES) + " bytes";
            return false;
        }
        std::string lineError;
        auto command = parse(line, lineError);
        if (!lineError.empty()) {
            error = "line " + std::to_string(number) + ": " + lineError;
            return false;
        }
        if (command) commands.push_back(std::move(*command));
    }
    return true;
}

}  // namespace sim
