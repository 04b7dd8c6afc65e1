/*
 * Converts between the bytes of a WAVE file and interleaved float samples. Parse walks the chunks,
 * remembers the format chunk, and on reaching the data chunk checks that format and decodes the
 * samples; Read feeds it a whole file. Encode goes the other way, building a 16-bit PCM file in
 * memory that Write stores on disk. Reading accepts more encodings than writing produces, so a
 * round trip can lose precision.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Numbers are assembled byte by byte, low byte first as the format demands, so neither the
// machine's byte order nor the alignment of p matters.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    }
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

// Relies on Parse having accepted the format and size: float is taken to be 32 bits, and the
// default case is 32-bit PCM.
float DecodeSample(const uint8_t* p, uint16_t format, uint16_t bits) {
    if (format == kFormatFloat) {
        uint32_t raw = U32(p);
        float f;
        std::memcpy(&f, &raw, sizeof f);
        // NaN and infinity become silence, because clamp would let a NaN through into the mix.
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned with 128 as silence, so 0 gives -1 and 255 gives 127/128;
            // the wider sizes are signed.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 24: {
            int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
            // Extends the sign of the 24-bit value by hand: 0xFFFFFF is 16777215, and taking off
            // 16777216 leaves -1.
            if (v & 0x800000) {
                v -= 0x1000000;
            }
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            // Divided as a double, since a float cannot hold all 32 bits; rounding then happens
            // once, on return.
            return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
}

}  // namespace

// Fields of out are assigned only after the checks have passed, so a refused file leaves it as it
// was. Parsing stops at the first data chunk, and fewer than 8 stray bytes at the end are ignored.
bool WavFile::Parse(std::span<const uint8_t> bytes, WavData& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file (no RIFF/WAVE header)";
        return false;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        // Comparing with the remaining bytes avoids an overflow in body + size; the loop condition
        // guarantees that body is within the file.
        if (size > bytes.size() - body) {
            error = Format("chunk '{0}' at byte {1} runs past the end of the file",
                           std::string(reinterpret_cast<const char*>(chunk), 4), pos);
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "the 'fmt ' chunk is shorter than 16 bytes";
                return false;
            }
            const uint8_t* f = bytes.data() + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == kFormatExtensible) {
                if (size < 40) {
                    error = "the extensible 'fmt ' chunk is shorter than 40 bytes";
                    return false;
                }
                // The sub-format GUID begins with the plain format code.
                format = U16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the 'data' chunk comes before any 'fmt ' chunk";
                return false;
            }
            if (format != kFormatPcm && format != kFormatFloat) {
                error = Format("unsupported sample encoding {0:#06x} (PCM or 32-bit float only)",
                               format);
                return false;
            }
            const bool bitsOk = format == kFormatFloat
                                    ? bits == 32
                                    : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!bitsOk) {
                error = Format("unsupported sample size of {0} bits", bits);
                return false;
            }
            if (channels < 1 || channels > 2) {
                error = Format("{0} channels; only mono and stereo are supported", channels);
                return false;
            }
            if (rate < 1000 || rate > 384000) {
                error = Format("sample rate {0} Hz is outside 1000 to 384000", rate);
                return false;
            }
            const uint16_t bytesPerSample = bits / 8;
            // The decoder steps through tightly packed samples, so frames with padding between
            // samples are refused here.
            if (blockAlign != bytesPerSample * channels) {
                error = Format("block alignment {0} does not match {1} channels of {2} bits",
                               blockAlign, channels, bits);
                return false;
            }
            // Drops a trailing partial sample and then a partial frame: 11 bytes of 16-bit stereo
            // hold 5 samples, of which 4, or two frames, are kept.
            const size_t count = size / bytesPerSample / channels * channels;
            out.frequency = static_cast<int>(rate);
            out.channels = channels;
            out.samples.resize(count);
            const uint8_t* d = bytes.data() + body;
            for (size_t i = 0; i < count; ++i) {
                out.samples[i] = DecodeSample(d + i * bytesPerSample, format, bits);
            }
            return true;
        }
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    error = haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk";
    return false;
}

bool WavFile::Read(const std::filesystem::path& file, WavData& out, std::string& error) {
    const FileContents read = ReadFile(file);
    if (!read) {
        error = read.Problem();
        return false;
    }
    return Parse({reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size()}, out,
                 error);
}

std::vector<uint8_t> WavFile::Encode(const WavData& data) {
    const uint16_t channels = static_cast<uint16_t>(std::max(1, data.channels));
    const uint32_t dataBytes = static_cast<uint32_t>(data.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size leaves out the tag and the size field themselves, 8 of the 44 header bytes: 1000
    // samples take 2000 bytes, giving 2036 here and a file of 2044.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(data.frequency));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    Put32(out, static_cast<uint32_t>(data.frequency) * channels * 2);
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : data.samples) {
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps 1.0 inside the 16-bit range, where 32768 would not fit. Parse
        // divides by 32768, so a full-scale sample reads back slightly below 1.
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

bool WavFile::Write(const std::filesystem::path& file, const WavData& data, std::string& error) {
    const std::vector<uint8_t> bytes = Encode(data);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create the file";
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushed before the check, since an error while writing buffered bytes would otherwise
    // surface only in the destructor and be lost. A failure here can leave a partial file behind.
    out.flush();
    if (!out) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

}  // namespace engine
