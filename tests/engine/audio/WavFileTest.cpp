/*
 * Checks reading and writing of WAVE files, from raw bytes up to clips loaded by the content
 * system. WavBuilder assembles files field by field, so the parser is tested independently of the
 * encoder; a separate round trip then ties the two together. Spoiled files must be refused with a
 * message that gives the reason. The last test writes files to a content folder and expects the
 * good one as a clip and the broken one as a logged error.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// Builds WAVE bytes by hand, so the reader is checked against files it did not write.
struct WavBuilder {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    bool extensible = false;
    std::vector<uint8_t> data;
    bool listChunkFirst = false;

    // WAVE numbers are little-endian, so the low byte goes first: 0xFFFE becomes FE FF.
    void Put16(std::vector<uint8_t>& o, uint16_t v) const {
        o.push_back(v & 0xFF);
        o.push_back(v >> 8);
    }
    void Put32(std::vector<uint8_t>& o, uint32_t v) const {
        for (int i = 0; i < 4; ++i) {
            o.push_back((v >> (8 * i)) & 0xFF);
        }
    }
    void Tag(std::vector<uint8_t>& o, const char* t) const {
        for (int i = 0; i < 4; ++i) {
            o.push_back(static_cast<uint8_t>(t[i]));
        }
    }
    // The body is built first because the RIFF header needs its size. That size counts from the
    // "WAVE" tag onwards and leaves out the 8 bytes of "RIFF" and the size field itself.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> body;
        Tag(body, "WAVE");
        if (listChunkFirst) {  // an odd-sized chunk the reader must skip, with its pad byte
            Tag(body, "LIST");
            // The stated size is 3 although 4 bytes follow: the pad byte is not counted. A reader
            // that moved on by 3 would look for the next chunk one byte early.
            Put32(body, 3);
            body.insert(body.end(), {'a', 'b', 'c', 0});
        }
        Tag(body, "fmt ");
        // The extensible form adds a 2-byte length and the 22 bytes it announces: 16 + 2 + 22 =
        // 40. The format code then only marks the form, and the real code moves into the
        // extension.
        Put32(body, extensible ? 40 : 16);
        Put16(body, extensible ? 0xFFFE : format);
        Put16(body, channels);
        Put32(body, rate);
        // Bytes per second, then bytes per frame: mono 16-bit at 22050 Hz gives 44100 and 2.
        Put32(body, rate * channels * (bits / 8));
        Put16(body, static_cast<uint16_t>(channels * (bits / 8)));
        Put16(body, bits);
        if (extensible) {
            Put16(body, 22);
            Put16(body, bits);
            // The speaker mask: 3 is front left plus front right, 4 is front centre.
            Put32(body, channels == 2 ? 3 : 4);
            Put16(body, format);  // the sub-format GUID starts with the plain code
            // Two bytes of code and these 14 make up the 16-byte GUID. They stay zero, so these
            // tests expect the reader to accept the file without matching the rest of the standard
            // GUID.
            for (int i = 0; i < 14; ++i) {
                body.push_back(0);
            }
        }
        Tag(body, "data");
        Put32(body, static_cast<uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
        std::vector<uint8_t> out;
        Tag(out, "RIFF");
        Put32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

std::vector<uint8_t> Raw(std::initializer_list<int> bytes) {
    std::vector<uint8_t> out;
    for (int b : bytes) {
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

// Copies the bits of each float in the machine's own byte order, which is the file's order on a
// little-endian machine.
std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float f : values) {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

TEST(WavFileTest, DecodesEverySupportedEncoding) {
    // Bits come before channels here, unlike in WavBuilder, so take care with the order when
    // adding a row.
    struct Case {
        const char* name;
        uint16_t format, bits, channels;
        bool extensible;
        std::vector<uint8_t> data;
        std::vector<float> expected;
    };
    // name, format code, bits, channels, extensible header, data bytes, decoded samples
    const std::vector<Case> cases = {
        {"8-bit is offset by 128", 1, 8, 1, false, Raw({128, 255, 0}), {0.0f, 127 / 128.0f, -1.0f}},
        {"16-bit little-endian", 1, 16, 1, false, Raw({0x00, 0x40, 0x00, 0x80}), {0.5f, -1.0f}},
        {"24-bit sign-extends", 1, 24, 1, false, Raw({0, 0, 0x40, 0, 0, 0xC0}), {0.5f, -0.5f}},
        {"32-bit integer", 1, 32, 1, false, Raw({0, 0, 0, 0x40}), {0.5f}},
        {"float, clipped to one", 3, 32, 1, false, FloatBytes({0.25f, -2.0f}), {0.25f, -1.0f}},
        {"stereo interleaved", 1, 16, 2, false, Raw({0x00, 0x40, 0x00, 0xC0}), {0.5f, -0.5f}},
        {"extensible PCM", 1, 16, 1, true, Raw({0x00, 0x20}), {0.25f}},
    };
    // Integer samples are divided by half their range. 8-bit 255 gives (255 - 128) / 128 =
    // 127/128; 16-bit bytes 00 40 are 0x4000 = 16384, and 16384 / 32768 = 0.5; 24-bit 0xC00000 has
    // its top bit set and becomes -4194304 / 8388608 = -0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavBuilder b;
        b.format = c.format;
        b.bits = c.bits;
        b.channels = c.channels;
        b.extensible = c.extensible;
        b.data = c.data;
        // Set for every case, so each encoding is also read from behind a chunk that has to be
        // skipped.
        b.listChunkFirst = true;
        WavData out;
        std::string error;
        ASSERT_TRUE(WavFile::Parse(b.Bytes(), out, error)) << error;
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.frequency, 22050);
        ASSERT_EQ(out.samples.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(out.samples[i], c.expected[i], 1e-6f) << "sample " << i;
        }
    }
}

TEST(WavFileTest, EncodeThenParseKeepsTheSoundWithinOneStep) {
    WavData in;
    in.frequency = 44100;
    in.channels = 2;
    for (int i = 0; i < 200; ++i) {
        in.samples.push_back(std::sin(i * 0.1f) * 0.9f);
    }
    // These two bring the count to 202, an even number, so the stereo data still ends on a whole
    // frame. They sit at indices 200 and 201.
    in.samples.push_back(3.0f);  // clipped on the way out
    in.samples.push_back(-3.0f);
    WavData out;
    std::string error;
    ASSERT_TRUE(WavFile::Parse(WavFile::Encode(in), out, error)) << error;
    EXPECT_EQ(out.frequency, 44100);
    EXPECT_EQ(out.channels, 2);
    ASSERT_EQ(out.samples.size(), in.samples.size());
    // Leaves out the two clipped samples, which cannot come back as they were. The tolerance is
    // two 16-bit steps: one for rounding and one for the different scales, 32767 on the way out
    // and 32768 on the way back.
    for (size_t i = 0; i + 2 < in.samples.size(); ++i) {
        EXPECT_NEAR(out.samples[i], in.samples[i], 2.0f / 32768.0f) << "sample " << i;
    }
    // 3.0 is clipped to 1.0 and stored as 32767; read back, it is divided by 32768 and falls just
    // short of one. The negative side mirrors it, so -32768 is not reached.
    EXPECT_NEAR(out.samples[200], 32767 / 32768.0f, 1e-6f);
    EXPECT_NEAR(out.samples[201], -32767 / 32768.0f, 1e-6f);
}

TEST(WavFileTest, RefusesWhatItCannotReadAndSaysWhy) {
    // name, how the good file is spoiled, fragment of the message
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
        const char* fragment;
    };
    // Turns a change to a valid builder into a function that makes the bytes when called. `change`
    // is captured by copy because the parameter is gone by the time that function runs.
    auto spoil = [](std::function<void(WavBuilder&)> change) {
        return [change] {
            WavBuilder b;
            b.data = Raw({0, 0, 0, 0});
            change(b);
            return b.Bytes();
        };
    };
    const std::vector<Case> cases = {
        {"no header",
         [] {
             // Twelve bytes, the full length of a RIFF header, so the wrong tag is there to be
             // found and not merely a short file.
             return Raw({'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0});
         },
         "not a WAVE file"},
        {"compressed", spoil([](WavBuilder& b) { b.format = 2; }), "unsupported sample encoding"},
        {"12-bit", spoil([](WavBuilder& b) { b.bits = 12; }), "12 bits"},
        {"six channels", spoil([](WavBuilder& b) { b.channels = 6; }), "6 channels"},
        {"silly rate", spoil([](WavBuilder& b) { b.rate = 10; }), "sample rate 10 Hz"},
        {"truncated data",
         [] {
             WavBuilder b;
             b.data = Raw({0, 0, 0, 0, 0, 0});
             auto bytes = b.Bytes();
             // The data chunk still announces 6 bytes, but only 3 are left.
             bytes.resize(bytes.size() - 3);
             return bytes;
         },
         "runs past the end"},
        {"no data chunk",
         [] {
             WavBuilder b;
             auto bytes = b.Bytes();
             // With no samples the data chunk is just its tag and a size of 0, 4 + 4 bytes at the
             // very end.
             bytes.resize(bytes.size() - 8);  // drop the empty data chunk's header
             return bytes;
         },
         "no 'data' chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavData out;
        std::string error;
        EXPECT_FALSE(WavFile::Parse(c.bytes(), out, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(WavFileTest, ContentLoadsWavFilesAsClipsAndNamesTheBrokenOnes) {
    RegisterAudioTypes(TypeRegistry::Get());
    ContentFolder content;
    WavData tone;
    tone.frequency = 8000;
    tone.channels = 1;
    tone.samples.assign(4000, 0.5f);
    std::string error;
    // ContentFolder::Add makes parent folders itself, but this file does not go through Add, so
    // the folder is made here.
    std::filesystem::create_directories(content.Path() / "Audio");
    ASSERT_TRUE(WavFile::Write(content.Path() / "Audio" / "Tone.wav", tone, error)) << error;
    // A valid 12-byte header followed by 4 stray bytes, too few for a chunk header, so no format
    // can be found.
    content.Add("Audio/Broken.wav", "RIFF....WAVEjunk");

    SceneHarness h(Options(content.Path()));
    auto clip = Resources::Load<AudioClip>("Audio/Tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Tone");
    EXPECT_EQ(clip->Frequency(), 8000);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);

    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/Broken"));
    // The log must give both the file and the reason, so that a broken file can be found and
    // mended from the message alone.
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Broken.wav"));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "no 'fmt ' chunk"));
}

}  // namespace
}  // namespace engine::testing
