// Reading and writing RIFF/WAVE sound files: integer PCM, 8 or 16 bits, mono or stereo.
// Stereo is mixed down to mono, 8-bit samples are widened to 16 bits.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

struct WavDecoded {
    std::vector<int16_t> samples; // mono
    int sampleRate = 0;
    std::string error;   // set when nothing could be read; samples are then empty
    std::string warning; // set when the file was read only in part (a cut-short data chunk)
    bool ok() const { return error.empty(); }
};

// Never throws and never reads past the buffer, whatever the bytes hold.
WavDecoded decodeWav(std::span<const uint8_t> bytes);

// A 16-bit mono PCM file.
std::vector<uint8_t> encodeWav(std::span<const int16_t> samples, int sampleRate);

} // namespace eng
