#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/Sound.hpp"
#include "platform/display/BitmapData.hpp"

namespace platform::assets {

// The game's files, read by relative path ("gfx/...", "fonts/...",
// "sounds/...", "levels/...") under one asset folder. Each file is read at
// most once per run and the same object comes back every time. A missing
// file gives one message naming it and the folder, and an empty result
// that draws or plays nothing.
class AssetLibrary {
public:
    // The library over the folder findRoot() gives.
    static AssetLibrary& shared();

    // The asset folder findAssetFolder() finds (AssetFolder.hpp): the
    // setting, else beside the executable, its source tree's or the
    // installed one. Empty when none exists.
    static std::filesystem::path findRoot();
    // Why the folder findRoot() gives cannot serve as the asset folder (it
    // is not there, or holds no gfx/ folder), naming the folder or, when
    // none was found, every place looked in; nothing when it can.
    static std::optional<std::string> rootProblem();

    explicit AssetLibrary(std::filesystem::path root);
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Relative, with no ".." segment: paths that would leave the folder are
    // refused.
    static bool isSafePath(const std::string& relativePath);
    bool exists(const std::string& relativePath) const;

    // The file's bytes; null when the file is missing or refused.
    std::shared_ptr<const std::string> bytes(const std::string& relativePath);
    // The file's bytes read afresh for a caller that keeps what it makes of
    // them (a level file, parsed once), so the library holds nothing of
    // them, through the reader the tools share (files/CappedRead.hpp).
    // Nothing when the file is missing, refused, not a regular file, larger
    // than `maxBytes` or unreadable; `problem` then says which, as words that
    // follow the file's name ("is missing", "cannot be read: it is larger
    // than 32 MB", "cannot be read: it is a directory", ...).
    std::optional<std::string> readUncached(const std::string& relativePath, std::size_t maxBytes,
                                            std::string& problem) const;
    // Whether the library keeps the bytes of this file.
    bool holds(const std::string& relativePath) const;
    // The file's bytes as text; empty when missing.
    const std::string& text(const std::string& relativePath);
    // A PNG image decoded once and shared; null (after one message) when the
    // file is missing or not a PNG.
    std::shared_ptr<display::BitmapData> bitmapData(const std::string& relativePath);
    // Where a font file is, for the text layout to register; empty when
    // missing.
    std::filesystem::path fontFile(const std::string& relativePath);
    // A sound effect, decoded once; never null (a missing one is silent).
    std::shared_ptr<audio::Sound> sound(const std::string& relativePath);
    // A music track, streamed from its file; never null.
    std::shared_ptr<audio::Sound> music(const std::string& relativePath);

private:
    // The full path of a present, allowed file; empty after one message.
    std::filesystem::path locate(const std::string& relativePath, const char* kind);
    // The whole file; nothing after one message.
    std::optional<std::string> load(const std::string& relativePath, const char* kind);

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const std::string>> bytes_;
    std::map<std::string, std::shared_ptr<display::BitmapData>> bitmaps_;
    std::map<std::string, std::shared_ptr<audio::Sound>> sounds_;
    std::map<std::string, std::shared_ptr<audio::Sound>> music_;
};

}  // namespace platform::assets
