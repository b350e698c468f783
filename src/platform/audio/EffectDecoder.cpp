#include "platform/audio/EffectDecoder.hpp"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/trace/Trace.hpp"

namespace platform::audio {
namespace {

// The file's bytes, as vorbisfile reads and seeks in them.
struct MemoryFile {
    std::string_view bytes;
    std::size_t offset = 0;
};

std::size_t readMemory(void* into, std::size_t size, std::size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (file->bytes.size() - file->offset) / size);
    std::memcpy(into, file->bytes.data() + file->offset, items * size);
    file->offset += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    const auto size = static_cast<ogg_int64_t>(file->bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(file->offset);
    } else if (whence == SEEK_END) {
        base = size;
    } else if (whence != SEEK_SET) {
        return -1;
    }
    if (offset < -base || offset > size - base) return -1;
    file->offset = static_cast<std::size_t>(base + offset);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->offset);
}

// One of vorbisfile's error codes in our own words.
std::string reason(long code) {
    const char* text = nullptr;
    switch (code) {
        case OV_EREAD:
            text = "the data could not be read";
            break;
        case OV_EFAULT:
            text = "the decoder failed";
            break;
        case OV_EIMPL:
            text = "it uses a feature the decoder lacks";
            break;
        case OV_EINVAL:
            text = "invalid data";
            break;
        case OV_ENOTVORBIS:
            text = "no Vorbis data";
            break;
        case OV_EBADHEADER:
            text = "broken Vorbis headers";
            break;
        case OV_EVERSION:
            text = "an unknown Vorbis version";
            break;
        case OV_ENOTAUDIO:
            text = "not audio";
            break;
        case OV_EBADPACKET:
            text = "a broken packet";
            break;
        case OV_EBADLINK:
            text = "a broken link between its sections";
            break;
        case OV_ENOSEEK:
            text = "it cannot be searched";
            break;
        case OV_HOLE:
            text = "data missing or damaged in the middle";
            break;
        default:
            break;
    }
    return text ? text : "error " + std::to_string(code);
}

std::string sdlReason() {
    return trace::reason(SDL_GetError());
}

std::string seconds(std::int64_t frames, long rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(frames) / static_cast<double>(rate));
    return text;
}

// A file that is cleared however decoding ends, once it is open (one that
// fails to open is cleared by vorbisfile itself).
struct OpenFile {
    OggVorbis_File vorbis{};
    bool open = false;
    ~OpenFile() {
        if (open) ov_clear(&vorbis);
    }
};

// A little room over the frames a conversion should give, for the
// resampler's rounding at the ends.
constexpr std::int64_t SLACK_FRAMES = 1024;

}  // namespace

EffectDecoder::Result EffectDecoder::decode(std::string_view bytes, const SampleFormat& device, int maxSeconds) {
    Result result;
    const auto refuse = [&result](std::string why) {
        result.samples = {};
        result.problem = std::move(why);
        return std::move(result);
    };
    const std::string notVorbis = "is not an Ogg Vorbis sound";
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return refuse(notVorbis);

    MemoryFile source{bytes};
    const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    OpenFile file;
    const int opened = ov_open_callbacks(&source, &file.vorbis, nullptr, 0, callbacks);
    if (opened != 0) return refuse(opened == OV_ENOTVORBIS ? notVorbis : notVorbis + " (" + reason(opened) + ")");
    file.open = true;
    OggVorbis_File* vorbis = &file.vorbis;

    // The file is searchable, so vorbisfile has read the headers of every
    // section it holds and the position of its end: all of it can be judged
    // before a sample is decoded.
    const vorbis_info* info = ov_info(vorbis, 0);
    if (!info) return refuse(notVorbis);
    const int channels = info->channels;
    const long rate = info->rate;
    if (channels > MAX_CHANNELS) {
        return refuse("is refused: it has " + std::to_string(channels) + " channels, and an effect at most " +
                      std::to_string(MAX_CHANNELS));
    }
    if (rate > MAX_RATE) {
        return refuse("is refused: it is sampled at " + std::to_string(rate) + " Hz, and an effect at most " +
                      std::to_string(MAX_RATE) + " Hz");
    }
    const std::string midway = "is refused: it changes its channels or sampling rate midway";
    const auto sameAsFirst = [&](const vorbis_info* section) {
        return section && section->channels == channels && section->rate == rate;
    };
    for (long link = 1; link < ov_streams(vorbis); ++link) {
        if (!sameAsFirst(ov_info(vorbis, static_cast<int>(link)))) return refuse(midway);
    }
    const std::int64_t mostFrames = std::int64_t{std::max(maxSeconds, 0)} * rate;
    const std::string tooLong =
        "is refused: it lasts more than " + std::to_string(maxSeconds) + " seconds, the most an effect may last";
    // What the last page says; a lie is caught as the frames are counted.
    const std::int64_t declared = std::max<std::int64_t>(ov_pcm_total(vorbis, -1), 0);
    if (declared > mostFrames) return refuse(tooLong + " (it declares " + seconds(declared, rate) + " s)");

    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate), device.format,
                           static_cast<Uint8>(std::clamp(device.channels, 0, 255)), device.rate),
        &SDL_FreeAudioStream);
    if (!stream) return refuse("cannot be converted to the mixer's format: " + sdlReason());
    const std::size_t frameBytes =
        static_cast<std::size_t>(SDL_AUDIO_BITSIZE(device.format) / 8) * static_cast<std::size_t>(device.channels);
    // The device's bytes for so many of the file's frames.
    const auto deviceBytes = [&](std::int64_t frames) {
        const std::int64_t converted = (frames * device.rate + rate - 1) / rate + SLACK_FRAMES;
        return static_cast<std::size_t>(converted) * frameBytes;
    };
    const std::size_t mostBytes = deviceBytes(mostFrames);

    // Room for what the file declares, the usual case, taken once.
    std::vector<std::uint8_t> samples;
    samples.reserve(deviceBytes(declared));
    result.peakBytes = samples.capacity();
    // Moves what the stream has converted so far to the end of `samples`;
    // false when that would pass the bound.
    const auto collect = [&]() {
        const int available = SDL_AudioStreamAvailable(stream.get());
        if (available <= 0) return true;
        const std::size_t at = samples.size();
        const std::size_t size = at + static_cast<std::size_t>(available);
        if (size > mostBytes) return false;
        if (size > samples.capacity()) {
            // The file holds more than it declared: room for the longest an
            // effect may be, once, instead of doubling past it.
            std::vector<std::uint8_t> larger;
            larger.reserve(mostBytes);
            result.peakBytes = std::max(result.peakBytes, samples.capacity() + larger.capacity());
            larger.assign(samples.begin(), samples.end());
            samples.swap(larger);
        }
        samples.resize(size);
        const int got = SDL_AudioStreamGet(stream.get(), samples.data() + at, available);
        samples.resize(at + static_cast<std::size_t>(std::max(got, 0)));
        return true;
    };

    std::array<char, 8192> block{};
    std::int64_t frames = 0;
    int current = -1;
    for (;;) {
        int section = 0;
        const long got = ov_read(vorbis, block.data(), static_cast<int>(block.size()), SDL_BYTEORDER == SDL_BIG_ENDIAN,
                                 2, 1, &section);
        if (got == 0) break;
        if (got < 0) return refuse("cannot be decoded: " + reason(got));
        if (section != current) {
            if (!sameAsFirst(ov_info(vorbis, -1))) return refuse(midway);
            current = section;
        }
        frames += got / (2 * channels);
        if (frames > mostFrames) {
            return refuse(tooLong + " (it declares " + seconds(declared, rate) + " s, and holds more)");
        }
        if (SDL_AudioStreamPut(stream.get(), block.data(), static_cast<int>(got)) != 0) {
            return refuse("cannot be converted to the mixer's format: " + sdlReason());
        }
        if (!collect()) return refuse(tooLong + " (it holds more once converted)");
    }
    SDL_AudioStreamFlush(stream.get());
    if (!collect()) return refuse(tooLong + " (it holds more once converted)");
    if (samples.empty()) return refuse("is refused: it holds no sound");
    result.samples = std::move(samples);
    return result;
}

}  // namespace platform::audio
