#include "platform/assets/AssetFolder.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform::assets {
namespace {

bool isFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// A CMake build tree names its source tree in CMakeCache.txt.
std::filesystem::path sourceTreeOf(const std::filesystem::path& buildFolder) {
    std::ifstream cache(buildFolder / "CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::string line;
    while (std::getline(cache, line)) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return {};
}

}  // namespace

std::vector<std::filesystem::path> searchedFolders() {
    const auto exe = executableFolder();
    if (exe.empty()) return {};
    std::vector<std::filesystem::path> folders{exe / "assets"};
    if (const auto source = sourceTreeOf(exe); !source.empty()) folders.push_back(source / "assets");
    folders.push_back(exe.parent_path() / "share" / "quillory" / "assets");
    return folders;
}

std::filesystem::path findAssetFolder() {
    if (const char* env = std::getenv("QUILLORY_ASSETS"); env && *env) return env;
    for (const auto& candidate : searchedFolders()) {
        if (isFolder(candidate)) return candidate;
    }
    return {};
}

}  // namespace platform::assets
