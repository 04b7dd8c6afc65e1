#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Decoded contents of a RIFF/WAVE file.
struct WavData {
    int frequency = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, [-1, 1]
};

// Reads and writes WAVE files: PCM of 8, 16, 24 or 32 bits and 32-bit float, plain or
// extensible headers, one or two channels.
class WavFile {
public:
    // False with `error` saying what is wrong (and where in the file) when the bytes are not a
    // WAVE file this reader understands.
    static bool Parse(std::span<const uint8_t> bytes, WavData& out, std::string& error);
    static bool Read(const std::filesystem::path& file, WavData& out, std::string& error);
    // 16-bit PCM; samples outside [-1, 1] are clipped.
    static std::vector<uint8_t> Encode(const WavData& data);
    static bool Write(const std::filesystem::path& file, const WavData& data, std::string& error);
};

}  // namespace engine
