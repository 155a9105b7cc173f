/*
 * Turns RIFF/WAVE bytes into 16-bit mono samples and writes such samples back out. decodeWav()
 * first walks the chunk list and remembers the first format and data chunks, then checks the
 * format, and only then reads samples, so the sample loop works with sizes already checked.
 * Failures come back as text in the result, while a cut-short data chunk still yields its whole
 * frames with a warning. encodeWav() writes a 44-byte header followed by the samples.
 */
#include "platform/audio/wav_file.hpp"
#include <cstring>
#include <optional>

namespace eng {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 384000;

// Builds the value from single bytes, so neither the host's byte order nor the pointer's alignment
// matters. The caller must make sure the bytes are there.
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift, as shifting a large top byte as an int would overflow.
// The bytes 44 AC 00 00 (hex) give 44100.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Chunk {
    size_t offset = 0; // of the chunk body
    size_t size = 0;   // bytes of the body that are really there
    // The size the header claims, which can exceed `size` in a truncated file.
    uint32_t declared = 0;
};

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Returns an empty string when the format is accepted, otherwise the reason. `f` may be half
// filled after a failure.
std::string checkFormat(std::span<const uint8_t> b, const Chunk& c, Format& f) {
    if (c.size < 16) return "the format chunk is too short";
    const uint8_t* p = b.data() + c.offset;
    f.tag = readU16(p);
    f.channels = readU16(p + 2);
    const uint32_t rate = readU32(p + 4);
    f.blockAlign = readU16(p + 12);
    f.bits = readU16(p + 14);
    if (f.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (c.size < 26) return "the extensible format chunk is too short";
        // Bytes 24 and 25 of the body, hence the minimum of 26.
        f.tag = readU16(p + 24);
    }
    if (f.tag != kFormatPcm)
        return "unsupported encoding " + std::to_string(f.tag) + " (only integer PCM is read)";
    if (f.channels != 1 && f.channels != 2)
        return "unsupported channel count " + std::to_string(f.channels) + " (mono or stereo only)";
    if (f.bits != 8 && f.bits != 16)
        return "unsupported sample size of " + std::to_string(f.bits) + " bits (8 or 16 only)";
    // Compared while still unsigned, so a huge value is refused before the cast to int.
    if (rate == 0 || rate > static_cast<uint32_t>(kMaxSampleRate))
        return "implausible sample rate " + std::to_string(rate);
    f.sampleRate = static_cast<int>(rate);
    // Stereo at 16 bits must give 4. This also rules out a block size of 0, by which decodeWav()
    // would otherwise divide.
    if (f.blockAlign != f.channels * f.bits / 8)
        return "the block size " + std::to_string(f.blockAlign) + " does not match " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return {};
}

int16_t sampleAt(const uint8_t* p, int bits) {
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    if (bits == 8) return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    return static_cast<int16_t>(readU16(p));
}

} // namespace

WavDecoded decodeWav(std::span<const uint8_t> b) {
    WavDecoded out;
    if (b.size() < 12) {
        out.error = "the file is too short to be a WAV file";
        return out;
    }
    if (std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        out.error = "not a RIFF/WAVE file";
        return out;
    }

    // Collect the chunks first: some writers put "data" before "fmt ".
    std::optional<Chunk> fmt, data;
    size_t pos = 12;
    // A whole 8-byte chunk header must fit, which also keeps `available` from wrapping below zero.
    while (pos + 8 <= b.size()) {
        Chunk c;
        c.declared = readU32(b.data() + pos + 4);
        c.offset = pos + 8;
        const size_t available = b.size() - c.offset;
        c.size = c.declared < available ? c.declared : available;
        // The first chunk of each kind wins; later duplicates are ignored.
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && !fmt) fmt = c;
        if (std::memcmp(b.data() + pos, "data", 4) == 0 && !data) data = c;
        // A chunk that reaches or passes the end is the last one. Stopping here also keeps the
        // step below from running past the buffer on a false size.
        if (c.declared >= available) break;
        pos = c.offset + c.declared + (c.declared & 1u); // chunks are padded to even sizes
    }
    if (!fmt) {
        out.error = "no format chunk";
        return out;
    }
    Format f;
    if (std::string e = checkFormat(b, *fmt, f); !e.empty()) {
        out.error = e;
        return out;
    }
    if (!data) {
        out.error = "no data chunk";
        return out;
    }

    // An incomplete last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
    const size_t frames = data->size / static_cast<size_t>(f.blockAlign);
    const size_t declaredFrames = data->declared / static_cast<size_t>(f.blockAlign);
    if (frames == 0) {
        out.error = declaredFrames == 0 ? "the file holds no samples"
                                        : "the data chunk is cut off before its first sample";
        return out;
    }
    // Compares whole frames, so losing only part of an incomplete last frame gives no warning.
    if (frames < declaredFrames)
        out.warning = "the data chunk is cut short: read " + std::to_string(frames) + " of " +
                      std::to_string(declaredFrames) + " samples";

    out.sampleRate = f.sampleRate;
    out.samples.resize(frames);
    const int bytesPerSample = f.bits / 8;
    const uint8_t* p = b.data() + data->offset;
    for (size_t i = 0; i < frames; ++i, p += f.blockAlign) {
        if (f.channels == 1) {
            out.samples[i] = sampleAt(p, f.bits);
        } else {
            // Summed as int, since two loud samples such as 30000 and 30000 overflow 16 bits
            // before the halving.
            const int l = sampleAt(p, f.bits);
            const int r = sampleAt(p + bytesPerSample, f.bits);
            out.samples[i] = static_cast<int16_t>((l + r) / 2);
        }
    }
    return out;
}

std::vector<uint8_t> encodeWav(std::span<const int16_t> samples, int sampleRate) {
    std::vector<uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    auto u16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(t[i]));
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto rate = static_cast<uint32_t>(sampleRate);
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and length: 44 - 8 = 36 plus the data.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(kFormatPcm);
    u16(1);
    u32(rate);
    // Bytes per second, then bytes per frame: one channel of 2 bytes, so 44100 Hz gives 88200 and
    // 2.
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (int16_t s : samples)
        u16(static_cast<uint16_t>(s));
    return out;
}

} // namespace eng
