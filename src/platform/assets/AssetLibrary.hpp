#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Sound.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/files/SealedCopy.hpp"

namespace platform::assets {

// The game's files, read by relative path ("gfx/...", "fonts/...",
// "sounds/...", "levels/...") under one asset folder. Each file is read at
// most once per run and the same object comes back every time. A missing
// file gives one message naming it and the folder, and an empty result
// that draws or plays nothing.
//
// Every file is read whole by the one capped reader (files/CappedRead.hpp),
// with a cap for each kind: a file over it, a FIFO, a device or a directory
// in an asset's place is refused before a byte of it is read, with the same
// one message a missing file gets, saying why. Libraries that want a path
// or a stream (fontconfig and Pango for the font, the mixer for music) are
// handed the bytes that were read, never the file itself.
//
// What a picture or an effect decodes to is bounded as well, since a small
// file may decode to a gigabyte: a PNG by the pixels its header declares,
// judged before it is decoded, and an effect by how long it lasts, judged
// from what it declares and again as it is decoded.
class AssetLibrary {
public:
    // The most a file of each kind may hold. Each cap is far above the
    // largest file of its kind the game ships (measured below, and a test
    // keeps every shipped file at a sixteenth of its cap at most), so only
    // a file that is no asset of ours meets it: a sparse file of gigabytes
    // in the place of the backdrop was read whole before it was refused.
    static constexpr std::size_t MB = 1024 * 1024;
    // SVG art, read as text: the largest, gfx/logo_large.svg, is 13 195
    // bytes; a picture drawn by hand with many paths may be a hundred times
    // that. A picture it embeds is held to the PNG bound below, and nothing
    // it refers to outside itself is fetched (svg/SvgDocument.hpp): 1 MB of
    // text may embed the gigabyte of 16000 x 16000 pixels.
    static constexpr std::size_t MAX_TEXT_BYTES = 4 * MB;
    // PNG art: the largest, gfx/level_select_background.png (the island
    // map), is 1 565 045 bytes; the same picture at twice its size would
    // take four times that. Decoded, a picture may have at most
    // display::BitmapData::MAX_PNG_PIXELS: sixteen 1200 x 900 screens, 69 MB,
    // against the map's 1200 x 8280 (40 MB); a file of 775 KB may declare
    // 16000 x 16000, a gigabyte.
    static constexpr std::size_t MAX_IMAGE_BYTES = 32 * MB;
    // The font: fonts/Lato-Regular.ttf is 661 592 bytes; a face with every
    // script of a language family is 10-20 times that.
    static constexpr std::size_t MAX_FONT_BYTES = 16 * MB;
    // A sound effect, decoded whole into memory: the largest,
    // sounds/win_level.ogg, is 18 289 bytes, under two seconds of sound.
    // Decoded, an effect may last at most audio::EffectDecoder::MAX_SECONDS,
    // twenty seconds, 3.5 MB on the device: a file of 750 KB may hold ten
    // minutes of silence, 100 MB decoded, and one of this cap most of an
    // hour, 560 MB.
    static constexpr std::size_t MAX_SOUND_BYTES = 4 * MB;
    // A music track, kept in memory while it plays: the largest,
    // sounds/music2.ogg, is 1 656 876 bytes for 155 seconds.
    static constexpr std::size_t MAX_MUSIC_BYTES = 32 * MB;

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
    // file is missing, not a PNG, or declares more pixels than a picture may
    // have (then it is not decoded at all).
    std::shared_ptr<display::BitmapData> bitmapData(const std::string& relativePath);
    // A path to a font file's bytes as read (a sealed copy in memory, the
    // same for the whole run), for fontconfig and the text layout, which
    // only open fonts by path; empty after one message when the file is
    // missing or refused.
    std::filesystem::path fontFile(const std::string& relativePath);
    // A sound effect, decoded once; never null (a missing one, or one that
    // is no Ogg Vorbis effect or lasts too long, is silent after one
    // message).
    std::shared_ptr<audio::Sound> sound(const std::string& relativePath);
    // A music track, streamed as it plays from the bytes read; never null.
    std::shared_ptr<audio::Sound> music(const std::string& relativePath);

private:
    // The whole file, of at most `maxBytes`; nothing after one message.
    std::optional<std::string> load(const std::string& relativePath, const char* kind, std::size_t maxBytes);

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const std::string>> bytes_;
    std::map<std::string, std::shared_ptr<display::BitmapData>> bitmaps_;
    std::map<std::string, std::shared_ptr<audio::Sound>> sounds_;
    std::map<std::string, std::shared_ptr<audio::Sound>> music_;
    std::map<std::string, std::filesystem::path> fonts_;
    // The fonts' bytes that fonts_ name, kept for the rest of the run: the
    // text engine opens a font again whenever it likes.
    std::vector<files::SealedCopy> fontCopies_;
};

}  // namespace platform::assets
