#include "velmora/gl/levels/LevelPath.hpp"

#include <optional>
#include <string_view>

#include "velmora/gl/Random.hpp"
#include "velmora/gl/levels/LevelValues.hpp"

namespace velmora::gl::levels {

namespace {

constexpr std::string_view FOLDER = "levels/";
constexpr std::string_view EXTENSION = ".xml";

// Letters, digits, ".", "_" and "-": the names the game gives its own level
// files. Everything else (spaces, backslashes, control or non-ASCII bytes)
// is refused rather than guessed at.
bool isPlainSegment(std::string_view segment) {
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (const char c : segment) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// The end of the run of non-separators that starts at `from`.
std::size_t runEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && !isSeparator(text[from])) ++from;
    return from;
}

// Within the file name [from, end): the part between the last underscore that
// has a dot after it and the last dot.
std::optional<std::string_view> nameTail(std::string_view text, std::size_t from, std::size_t end) {
    const auto name = text.substr(from, end - from);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const auto underscore = name.rfind('_', dot - 1);
    if (underscore == std::string_view::npos) return std::nullopt;
    return name.substr(underscore + 1, dot - underscore - 1);
}

struct TypeMatch {
    std::string_view folder;
    std::string_view tail;
};

// The first match, from the left, of "levels", an optional separator, a
// folder, a separator and a file name "..._TAIL.ext", with the preferences of
// a backtracking matcher: at each "levels" the separator is taken when there
// is one, and the folder then runs to the next separator.
std::optional<TypeMatch> matchType(std::string_view path) {
    constexpr std::string_view word = "levels";
    for (auto at = path.find(word); at != std::string_view::npos; at = path.find(word, at + 1)) {
        const std::size_t after = at + word.size();
        const auto tryFolderAt = [&](std::size_t folderStart) -> std::optional<TypeMatch> {
            const std::size_t folderEnd = runEnd(path, folderStart);
            if (folderEnd >= path.size()) return std::nullopt;
            const std::size_t nameStart = folderEnd + 1;
            const auto tail = nameTail(path, nameStart, runEnd(path, nameStart));
            if (!tail) return std::nullopt;
            return TypeMatch{path.substr(folderStart, folderEnd - folderStart), *tail};
        };
        if (after < path.size() && isSeparator(path[after])) {
            if (auto match = tryFolderAt(after + 1)) return match;
        }
        if (auto match = tryFolderAt(after)) return match;
    }
    return std::nullopt;
}

}  // namespace

bool isValidLevelPath(const std::string& path) {
    std::string_view rest(path);
    if (rest.size() > MAX_LEVEL_PATH_BYTES || !rest.starts_with(FOLDER)) return false;
    rest.remove_prefix(FOLDER.size());
    std::string_view last;
    for (;;) {
        const auto slash = rest.find('/');
        const auto segment = rest.substr(0, slash);
        if (!isPlainSegment(segment)) return false;
        last = segment;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return last.size() > EXTENSION.size() && last.ends_with(EXTENSION);
}

std::string levelTypeText(const std::string& path) {
    if (const auto match = matchType(path)) {
        const std::string folder = match->folder.empty() ? std::string("Level") : std::string(match->folder);
        return upperCased(folder + "/" + std::string(match->tail));
    }
    std::string_view name(path);
    const auto lastSeparator = name.find_last_of("/\\");
    if (lastSeparator != std::string_view::npos) name.remove_prefix(lastSeparator + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return "LEVEL/" + upperCased(name);
}

bool isTutorialPath(const std::string& path) {
    constexpr std::string_view marker = "/tutorial_";
    const std::string_view text(path);
    for (auto at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
        const std::size_t nameStart = at + marker.size();
        const std::size_t nameEnd = runEnd(text, nameStart);
        if (text.substr(nameStart, nameEnd - nameStart).find(".xml") != std::string_view::npos) return true;
    }
    return false;
}

std::string levelSeed(const std::string& storedSeed, const std::string& path) {
    return Random::fromText(storedSeed + path).getRandomString("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8);
}

}  // namespace velmora::gl::levels
