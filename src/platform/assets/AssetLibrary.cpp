/*
 * Serves the game's files by path relative to one asset folder, with one cache per kind of result
 * keyed by that path. Every cached getter first looks in its map, then goes through load. load
 * refuses paths that leave the folder, reads at most a per-kind cap through the capped reader and
 * traces one message on failure. The result, a failure included, is stored, so each file is read
 * and reported only once. readUncached applies the same checks without caching or tracing, and
 * rootProblem explains why the folder found cannot serve.
 */
#include "platform/assets/AssetLibrary.hpp"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "platform/assets/AssetFolder.hpp"
#include "platform/files/CappedRead.hpp"
#include "platform/files/SealedCopy.hpp"
#include "platform/trace/Trace.hpp"

namespace platform::assets {
namespace {

bool isFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

}  // namespace

AssetLibrary& AssetLibrary::shared() {
    // Built on the first call, so the root is fixed then; later changes to QUILLORY_ASSETS do not
    // move it.
    static AssetLibrary library(findRoot());
    return library;
}

std::filesystem::path AssetLibrary::findRoot() {
    return findAssetFolder();
}

std::optional<std::string> AssetLibrary::rootProblem() {
    const auto quoted = [](const std::filesystem::path& p) { return platform::trace::quotePath(p.string()); };
    const char* env = std::getenv("QUILLORY_ASSETS");
    const bool set = env && *env;
    const auto root = findRoot();
    // Reached only when the variable is unset, since a set one is returned as given; the message
    // lists every folder tried.
    if (root.empty()) {
        std::string looked;
        for (const auto& candidate : searchedFolders()) looked += (looked.empty() ? "" : ", ") + quoted(candidate);
        if (looked.empty()) looked = "nowhere (the program's own path is unknown)";
        return "no asset folder: QUILLORY_ASSETS is not set and none of " + looked +
               " exists; set QUILLORY_ASSETS to the game's assets folder";
    }
    const std::string whose = set ? " (QUILLORY_ASSETS)" : "";
    std::error_code ec;
    // Checks run from the broadest fault to the narrowest, so each message names the first one
    // met; a missing gfx/ marks a folder that exists but is not the asset folder.
    if (!std::filesystem::exists(root, ec)) {
        return "the asset folder " + quoted(root) + whose +
               " does not exist; set QUILLORY_ASSETS to the game's assets folder";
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
    // An embedded NUL would cut the path short once it reaches the system as a C string, so it is
    // refused.
    if (relativePath.empty() || relativePath.find('\0') != std::string::npos) return false;
    const std::filesystem::path p(relativePath);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Components are compared whole: gfx/../x.png is refused while gfx/a..b.png passes.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

bool AssetLibrary::exists(const std::string& relativePath) const {
    std::error_code ec;
    // Follows symlinks, and a stat error counts as absent.
    return isSafePath(relativePath) && std::filesystem::is_regular_file(root_ / relativePath, ec);
}

std::optional<std::string> AssetLibrary::load(const std::string& relativePath, const char* kind, std::size_t maxBytes) {
    if (!isSafePath(relativePath)) {
        PLATFORM_TRACE("Asset path " + trace::quotePath(relativePath) +
                       " refused: it must stay inside the asset folder");
        return std::nullopt;
    }
    // Refused at once, with its name, whatever is in its place: nothing,
    // a FIFO nobody writes to, a device, a folder, a file over the cap.
    files::Refusal refusal;
    auto content = files::readCapped(root_ / relativePath, maxBytes, refusal);
    // Missing files and refused ones get different wording; both give nothing.
    if (!content) {
        if (refusal.kind == files::Unread::Missing) {
            PLATFORM_TRACE(std::string("Missing ") + kind + " " + trace::quotePath(relativePath) + " (looked in " +
                           trace::quotePath(root_.string()) + ")");
        } else {
            std::string what = kind;
            // Capitalises the kind so it can start the message: image file becomes Image file.
            what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
            PLATFORM_TRACE(what + " " + trace::quotePath(relativePath) + " refused (in " +
                           trace::quotePath(root_.string()) + "): " + refusal.reason);
        }
    }
    return content;
}

std::shared_ptr<const std::string> AssetLibrary::bytes(const std::string& relativePath) {
    // Misses are kept too, so a missing file is reported once.
    if (auto it = bytes_.find(relativePath); it != bytes_.end()) return it->second;
    auto content = load(relativePath, "asset file", MAX_TEXT_BYTES);
    // A miss is stored as null, so holds() stays false for it and it is not read again.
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
    // Only a missing file gets its own wording; every other refusal carries the reader's reason.
    if (!text) problem = refusal.kind == files::Unread::Missing ? "is missing" : "cannot be read: " + refusal.reason;
    return text;
}

bool AssetLibrary::holds(const std::string& relativePath) const {
    const auto it = bytes_.find(relativePath);
    // False for a cached miss as well as for a file never asked for.
    return it != bytes_.end() && it->second;
}

const std::string& AssetLibrary::text(const std::string& relativePath) {
    static const std::string empty;
    const auto b = bytes(relativePath);
    // The reference stays valid while bytes_ keeps its shared pointer, since nothing here erases
    // entries; a miss gets the one shared empty string.
    return b ? *b : empty;
}

std::shared_ptr<display::BitmapData> AssetLibrary::bitmapData(const std::string& relativePath) {
    if (auto it = bitmaps_.find(relativePath); it != bitmaps_.end()) return it->second;
    std::shared_ptr<display::BitmapData> result;
    if (const auto content = load(relativePath, "image file", MAX_IMAGE_BYTES)) {
        // Judged by what it declares before it is decoded: a file of under a
        // megabyte may declare a gigabyte of pixels.
        std::string problem;
        result = display::BitmapData::fromPng(
            std::span(reinterpret_cast<const unsigned char*>(content->data()), content->size()),
            display::BitmapData::MAX_PNG_PIXELS, &problem);
        // A null result is cached below like a decoded one, so a bad picture is decoded and
        // reported once.
        if (!result) PLATFORM_TRACE("Image " + trace::quotePath(relativePath) + " " + problem);
    }
    bitmaps_[relativePath] = result;
    return result;
}

std::filesystem::path AssetLibrary::fontFile(const std::string& relativePath) {
    if (auto it = fonts_.find(relativePath); it != fonts_.end()) return it->second;
    std::filesystem::path result;
    if (const auto content = load(relativePath, "font file", MAX_FONT_BYTES)) {
        // Fontconfig, Pango and cairo open a font by its path, again and
        // again for as long as the program runs: they get the path of the
        // bytes just checked, which nothing can change.
        std::string error;
        if (auto copy =
                files::SealedCopy::of(*content, std::filesystem::path(relativePath).filename().string(), error)) {
            result = copy->path();
            // Moved into fontCopies_ so the copy behind the returned path outlives this call.
            fontCopies_.push_back(std::move(*copy));
        } else {
            // No memory file to be had (out of descriptors): the file itself,
            // a regular file within the cap a moment ago, is the next best.
            PLATFORM_TRACE("Font " + trace::quotePath(relativePath) +
                           " is handed over by its own path: no copy in memory (" + error + ")");
            result = root_ / relativePath;
        }
    }
    // An empty path is cached for a failed load, so its message comes once.
    fonts_[relativePath] = result;
    return result;
}

std::shared_ptr<audio::Sound> AssetLibrary::sound(const std::string& relativePath) {
    if (auto it = sounds_.find(relativePath); it != sounds_.end()) return it->second;
    // Decoded into the mixer's own copy; the file's bytes are not kept.
    const auto content = load(relativePath, "sound file", MAX_SOUND_BYTES);
    // A failed load gets audio::Sound::none(), cached like any other result.
    auto result = content ? audio::Sound::effect(*content, relativePath) : audio::Sound::none();
    sounds_[relativePath] = result;
    return result;
}

std::shared_ptr<audio::Sound> AssetLibrary::music(const std::string& relativePath) {
    if (auto it = music_.find(relativePath); it != music_.end()) return it->second;
    auto content = load(relativePath, "music file", MAX_MUSIC_BYTES);
    // Unlike an effect, the track takes the bytes themselves, moved in, since it is decoded as it
    // plays.
    auto result = content ? audio::Sound::music(std::move(*content), relativePath) : audio::Sound::none();
    music_[relativePath] = result;
    return result;
}

}  // namespace platform::assets
