#include "platform/assets/AssetLibrary.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <vector>

#include "platform/assets/AssetFolder.hpp"
#include "platform/files/CappedRead.hpp"
#include "platform/trace/Trace.hpp"

namespace platform::assets {
namespace {

bool isFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

std::string readWhole(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return buffer.str();
}

}  // namespace

AssetLibrary& AssetLibrary::shared() {
    static AssetLibrary library(findRoot());
    return library;
}

std::filesystem::path AssetLibrary::findRoot() { return findAssetFolder(); }

std::optional<std::string> AssetLibrary::rootProblem() {
    const auto quoted = [](const std::filesystem::path& p) {
        return std::string("\"").append(platform::trace::printable(p.string())).append("\"");
    };
    const char* env = std::getenv("QUILLORY_ASSETS");
    const bool set = env && *env;
    const auto root = findRoot();
    if (root.empty()) {
        std::string looked;
        for (const auto& candidate : searchedFolders()) looked += (looked.empty() ? "" : ", ") + quoted(candidate);
        if (looked.empty()) looked = "nowhere (the program's own path is unknown)";
        return "no asset folder: QUILLORY_ASSETS is not set and none of " + looked +
               " exists; set QUILLORY_ASSETS to the game's assets folder";
    }
    const std::string whose = set ? " (QUILLORY_ASSETS)" : "";
    std::error_code ec;
    if (!std::filesystem::exists(root, ec)) {
        return "the asset folder " + quoted(root) + whose + " does not exist; set QUILLORY_ASSETS to the game's assets folder";
    }
    if (!isFolder(root)) return "the asset folder " + quoted(root) + whose + " is not a folder";
    if (!isFolder(root / "gfx")) {
        return "the asset folder " + quoted(root) + whose +
               " has no gfx/ folder: it is not the game's assets folder (gfx/, fonts/, sounds/, levels/)";
    }
    return std::nullopt;
}

AssetLibrary::AssetLibrary(std::filesystem::path root) : root_(std::move(root)) {}

bool AssetLibrary::isSafePath(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.find('\0') != std::string::npos) return false;
    const std::filesystem::path p(relativePath);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

bool AssetLibrary::exists(const std::string& relativePath) const {
    std::error_code ec;
    return isSafePath(relativePath) && std::filesystem::is_regular_file(root_ / relativePath, ec);
}

std::filesystem::path AssetLibrary::locate(const std::string& relativePath, const char* kind) {
    if (!isSafePath(relativePath)) {
        PLATFORM_TRACE("Asset path \"" + relativePath + "\" refused: it must stay inside the asset folder");
        return {};
    }
    if (!exists(relativePath)) {
        PLATFORM_TRACE(std::string("Missing ") + kind + " \"" + relativePath + "\" (looked in \"" + root_.string() +
                       "\")");
        return {};
    }
    return root_ / relativePath;
}

std::optional<std::string> AssetLibrary::load(const std::string& relativePath, const char* kind) {
    const auto file = locate(relativePath, kind);
    if (file.empty()) return std::nullopt;
    bool ok = false;
    auto content = readWhole(file, ok);
    if (!ok) {
        PLATFORM_TRACE("Asset file \"" + file.string() + "\" cannot be read");
        return std::nullopt;
    }
    return content;
}

std::shared_ptr<const std::string> AssetLibrary::bytes(const std::string& relativePath) {
    // Misses are kept too, so a missing file is reported once.
    if (auto it = bytes_.find(relativePath); it != bytes_.end()) return it->second;
    auto content = load(relativePath, "asset file");
    auto result = content ? std::make_shared<const std::string>(std::move(*content)) : nullptr;
    bytes_[relativePath] = result;
    return result;
}

std::optional<std::string> AssetLibrary::readUncached(const std::string& relativePath, std::size_t maxBytes,
                                                      std::string& problem) const {
    if (!isSafePath(relativePath)) {
        problem = "is refused: its path must stay inside the asset folder";
        return std::nullopt;
    }
    files::Refusal refusal;
    auto text = files::readCapped(root_ / relativePath, maxBytes, refusal);
    if (!text) problem = refusal.kind == files::Unread::Missing ? "is missing" : "cannot be read: " + refusal.reason;
    return text;
}

bool AssetLibrary::holds(const std::string& relativePath) const {
    const auto it = bytes_.find(relativePath);
    return it != bytes_.end() && it->second;
}

const std::string& AssetLibrary::text(const std::string& relativePath) {
    static const std::string empty;
    const auto b = bytes(relativePath);
    return b ? *b : empty;
}

std::shared_ptr<display::BitmapData> AssetLibrary::bitmapData(const std::string& relativePath) {
    if (auto it = bitmaps_.find(relativePath); it != bitmaps_.end()) return it->second;
    std::shared_ptr<display::BitmapData> result;
    if (const auto content = load(relativePath, "image file")) {
        result = display::BitmapData::fromPng(
            std::span(reinterpret_cast<const unsigned char*>(content->data()), content->size()));
        if (!result) PLATFORM_TRACE("Image \"" + relativePath + "\" is not a readable PNG file");
    }
    bitmaps_[relativePath] = result;
    return result;
}

std::filesystem::path AssetLibrary::fontFile(const std::string& relativePath) {
    return locate(relativePath, "font file");
}

std::shared_ptr<audio::Sound> AssetLibrary::sound(const std::string& relativePath) {
    if (auto it = sounds_.find(relativePath); it != sounds_.end()) return it->second;
    // Decoded into the mixer's own copy; the file's bytes are not kept.
    const auto content = load(relativePath, "sound file");
    auto result = content ? audio::Sound::effect(*content, relativePath) : audio::Sound::none();
    sounds_[relativePath] = result;
    return result;
}

std::shared_ptr<audio::Sound> AssetLibrary::music(const std::string& relativePath) {
    if (auto it = music_.find(relativePath); it != music_.end()) return it->second;
    const auto file = locate(relativePath, "music file");
    auto result = file.empty() ? audio::Sound::none() : audio::Sound::music(file);
    music_[relativePath] = result;
    return result;
}

}  // namespace platform::assets
