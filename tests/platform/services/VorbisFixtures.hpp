#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace quillory_test {

// One sample of a sound to encode: channel `channel` of frame `frame`, in
// -1..1.
using Waveform = std::function<float(long frame, int channel)>;

inline float silence(long, int) {
    return 0.0F;
}

// A 440 Hz tone at half the full scale, at `rate` frames a second.
inline Waveform tone(long rate) {
    return [rate](long frame, int) {
        return 0.5F * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(frame) / rate));
    };
}

// An Ogg Vorbis file of exactly `frames` frames, as an encoder writes it: the
// last page's granule position gives that count, which the decoder keeps to.
inline std::string encodeVorbis(long frames, int channels, long rate, const Waveform& wave = silence, int serial = 1) {
    std::string file;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1F) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the encoder takes no such stream");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_page page;
    const auto append = [&file](const ogg_page& p) {
        file.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
        file.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
    };

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    const auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append(page);
            }
        }
    };
    constexpr long STEP = 4096;
    for (long done = 0; done < frames;) {
        const long n = std::min(STEP, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (int c = 0; c < channels; ++c) {
            for (long i = 0; i < n; ++i) buffer[c][i] = wave(done + i, c);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        done += n;
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

// The CRC of an Ogg page: polynomial 0x04c11db7, starting at 0, bits taken
// most significant first, nothing added at the end.
inline std::uint32_t oggCrc(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= std::uint32_t{data[i]} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000U) ? (crc << 1) ^ 0x04C11DB7U : crc << 1;
    }
    return crc;
}

// The file with its last page's granule position (the frames it says the
// stream holds) set to `frames`, and the page's CRC made right again, so
// that nothing but the count itself is wrong.
inline std::string withLastGranule(std::string file, std::int64_t frames) {
    auto* bytes = reinterpret_cast<unsigned char*>(file.data());
    std::size_t last = std::string::npos;
    std::size_t lastSize = 0;
    // Page by page: "OggS", version, flags, granule (8), serial (4),
    // sequence (4), CRC (4), segment count, segment table, body.
    for (std::size_t at = 0; at + 27 <= file.size();) {
        if (file.compare(at, 4, "OggS") != 0) throw std::runtime_error("not an Ogg page");
        const std::size_t segments = bytes[at + 26];
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) body += bytes[at + 27 + s];
        last = at;
        lastSize = 27 + segments + body;
        at += lastSize;
    }
    if (last == std::string::npos) throw std::runtime_error("no Ogg page");
    for (int i = 0; i < 8; ++i)
        bytes[last + 6 + i] = static_cast<unsigned char>(static_cast<std::uint64_t>(frames) >> (8 * i));
    for (int i = 0; i < 4; ++i) bytes[last + 22 + i] = 0;
    const std::uint32_t crc = oggCrc(bytes + last, lastSize);
    for (int i = 0; i < 4; ++i) bytes[last + 22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    return file;
}

}  // namespace quillory_test
