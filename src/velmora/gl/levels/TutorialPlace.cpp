#include "velmora/gl/levels/TutorialPlace.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace velmora::gl::levels {

namespace {

struct FolderPlaces {
    const char* folder;
    // The tutorial that takes the folder's upper place.
    const char* first;
    int island;
};

// In list order, top to bottom.
constexpr std::array<FolderPlaces, 4> FOLDERS = {{
    {"intro", "fundamental-1", 0},
    {"cap_cure", "capacity", 1},
    {"diagnostics_vampires", "vamp", 3},
    {"wait_para", "waiting", 5},
}};

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// The end of the run of non-separators that starts at `from`.
std::size_t runEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && !isSeparator(text[from])) ++from;
    return from;
}

// A folder between two forward slashes: the first slash at `slash`, the
// folder the run after it, which must end at a forward slash too. Returns
// the position of that second slash.
std::optional<std::size_t> folderAfter(std::string_view path, std::size_t slash) {
    const std::size_t end = runEnd(path, slash + 1);
    if (end >= path.size() || path[end] != '/') return std::nullopt;
    return end;
}

// The first match, from the left, of "anything but separators, a slash, a
// folder, a slash" and, when `tutorial` is set, "tutorial_", a name and
// ".xml" after it. The name runs to the last ".xml" before any line break.
// Only a forward slash may end a part; a backslash ends a part without
// being a slash. Returns the folder and the name.
std::optional<std::pair<std::string, std::string>> search(std::string_view path, bool tutorial) {
    constexpr std::string_view marker = "tutorial_";
    constexpr std::string_view extension = ".xml";
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        const auto second = folderAfter(path, slash);
        if (!second) continue;
        const std::string folder(path.substr(slash + 1, *second - slash - 1));
        if (!tutorial) return std::make_pair(folder, std::string());
        const std::size_t nameStart = *second + 1 + marker.size();
        if (path.substr(*second + 1, marker.size()) != marker) continue;
        const auto lineEnd = std::min(path.find_first_of("\r\n", nameStart), path.size());
        const auto tail = path.substr(nameStart, lineEnd - nameStart);
        const auto xml = tail.rfind(extension);
        if (xml == std::string_view::npos) continue;
        return std::make_pair(folder, std::string(tail.substr(0, xml)));
    }
    return std::nullopt;
}

}  // namespace

TutorialPlace TutorialPlace::of(const std::string& path) {
    TutorialPlace place;
    const auto match = search(path, true);
    if (!match) return place;
    place.matched = true;
    place.folder = match->first;
    place.name = match->second;
    for (std::size_t i = 0; i < FOLDERS.size(); ++i) {
        if (place.folder != FOLDERS[i].folder) continue;
        place.slot = static_cast<int>(2 * i) + (place.name == FOLDERS[i].first ? 0 : 1);
        place.y = TOP + STEP * place.slot;
        place.island = FOLDERS[i].island;
    }
    return place;
}

int TutorialPlace::folderIsland(const std::string& folder) {
    for (const auto& entry : FOLDERS) {
        if (folder == entry.folder) return entry.island;
    }
    return 0;
}

int TutorialPlace::lockIsland(const std::string& path) {
    const auto match = search(path, false);
    return match ? folderIsland(match->first) : 0;
}

}  // namespace velmora::gl::levels
