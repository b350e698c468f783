/*
 * Locates the asset folder. A non-empty QUILLORY_ASSETS wins as given. Otherwise the first
 * existing folder is taken among assets/ beside the executable, the source tree's assets/ named by
 * a CMake cache beside it, and ../share/quillory/assets. The executable's folder comes from
 * /proc/self/exe.
 */
#include "platform/assets/AssetFolder.hpp"

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/files/CappedRead.hpp"

namespace platform::assets {
namespace {

bool isFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path, and then no folder is searched.
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::filesystem::path sourceTreeOf(const std::filesystem::path& buildFolder) {
    // Every program reads it at its start: a FIFO in its place must not
    // hold the start up. The caches of this project's build trees are
    // about 80 KB.
    constexpr std::size_t maxCacheBytes = 4 * 1024 * 1024;
    files::Refusal refusal;
    const auto cache = files::readCapped(buildFolder / "CMakeCache.txt", maxCacheBytes, refusal);
    if (!cache) return {};
    std::istringstream lines(*cache);
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::string line;
    while (std::getline(lines, line)) {
        // A prefix test, where the first matching line's remainder is the path:
        // CMAKE_HOME_DIRECTORY:INTERNAL=/work/game gives /work/game.
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return {};
}

std::vector<std::filesystem::path> searchedFolders() {
    const auto exe = executableFolder();
    if (exe.empty()) return {};
    std::vector<std::filesystem::path> folders{exe / "assets"};
    if (const auto source = sourceTreeOf(exe); !source.empty()) folders.push_back(source / "assets");
    folders.push_back(exe.parent_path() / "share" / "quillory" / "assets");
    return folders;
}

std::filesystem::path findAssetFolder() {
    // Returned without checking that it exists; rootProblem reports that.
    if (const char* env = std::getenv("QUILLORY_ASSETS"); env && *env) return env;
    for (const auto& candidate : searchedFolders()) {
        // is_directory follows symlinks, and an error counts as no folder.
        if (isFolder(candidate)) return candidate;
    }
    return {};
}

}  // namespace platform::assets
