/*
 * Builds WAV files byte by byte and checks how Resources turns them into AudioClip objects, first
 * in memory and then from disk. The small writers feed Chunk and FmtBody, Riff joins chunks into a
 * file, and Parse hands the bytes to Resources::ParseWav, which returns a clip or null with a
 * reason. The ResourcesFiles fixture adds a scratch directory with an assets root inside it and a
 * log capture, so its tests can check lookup, caching, folder listing and the refusal of paths
 * that leave the root. The last two tests cover the choice of default root and the sounds in the
 * source assets folder.
 */
#include "platform/scene/Resources.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace rc {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::byte>;

// Little-endian writers for hand-made WAV files.
void Put(Bytes& out, std::string_view text) {
    for (char c : text) out.push_back(static_cast<std::byte>(c));
}
// Writes the low 16 bits and drops the rest. The shift puts the lowest byte first whatever the
// host's byte order: 0x1234 becomes 34 12.
void Put16(Bytes& out, uint32_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
}
// Used for the chunk sizes, the rates and the bits of float samples, which WAV stores lowest byte
// first.
void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
}
// Takes ints so that test data can be listed as plain numbers, since std::byte has no implicit
// conversion from them. Values are expected in 0..255; the cast keeps just the low byte.
Bytes Raw(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::byte>(v));
    return out;
}

// A chunk with its pad byte when the body is odd. `declared` lies about the size when set.
Bytes Chunk(std::string_view tag, const Bytes& body, std::optional<uint32_t> declared = std::nullopt) {
    Bytes out;
    Put(out, tag);
    // The size field counts the body alone, neither the 8 header bytes nor the pad byte.
    Put32(out, declared.value_or(static_cast<uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    // With a declared size the body is written exactly as given and no pad follows, even if the
    // declared size is the true one. That is how a test builds an odd final chunk without padding.
    if (body.size() % 2 == 1 && !declared) out.push_back(std::byte{0});
    return out;
}

// Values for a 'fmt ' body. The constructor lets a case list four numbers, or five when the block
// align has to disagree with the channels and bits.
struct Format {
    Format(uint16_t code, uint16_t channels, uint32_t rate, uint16_t bits,
           std::optional<uint16_t> blockAlign = std::nullopt)
        : code(code), channels(channels), rate(rate), bits(bits), blockAlign(blockAlign) {}
    uint16_t code;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    std::optional<uint16_t> blockAlign;  // by default channels * bits / 8
};

// Lays out the 16-byte PCM form of the 'fmt ' body; the field order is fixed by the format, so the
// writes can't be reordered.
Bytes FmtBody(const Format& f) {
    Bytes out;
    // Stereo 24-bit gives 2 * 24 / 8 = 6 bytes a frame. The integer division rounds down: mono
    // 12-bit would give 1 and mono 4-bit 0, so those cases pass an align of their own and are
    // refused for the reason they are about.
    const uint16_t align = f.blockAlign.value_or(static_cast<uint16_t>(f.channels * f.bits / 8));
    Put16(out, f.code);
    Put16(out, f.channels);
    Put32(out, f.rate);
    // Bytes per second, in 32-bit unsigned arithmetic that wraps. The case with a rate of
    // 4000000000 and an align of 2 stores 3705032704 here, without undefined behaviour.
    Put32(out, f.rate * align);
    Put16(out, align);
    Put16(out, f.bits);
    return out;
}

// WAVE_FORMAT_EXTENSIBLE around `subCode`; `tail` replaces the standard GUID tail when given.
Bytes ExtensibleFmtBody(Format f, uint16_t subCode, std::optional<Bytes> tail = std::nullopt) {
    // The outer code says that the real one is in the GUID further on. `f` is a copy, so the
    // caller's format keeps its own code.
    f.code = 0xFFFE;
    Bytes out = FmtBody(f);
    // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of GUID.
    // With the 16 basic bytes and this field the body is 40 bytes long.
    Put16(out, 22);
    Put16(out, f.bits);
    Put32(out, 0x4);  // front centre
    // The first two bytes of the subformat GUID hold the actual format code; the 14 bytes of the
    // tail complete it.
    Put16(out, subCode);
    // A tail given by a test should also be 14 bytes long, or the extension no longer matches the
    // 22 written above.
    const Bytes guidTail = tail.value_or(
        Raw({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}));
    out.insert(out.end(), guidTail.begin(), guidTail.end());
    return out;
}

// Joins finished chunks in the order given and adds nothing between them, so padding has to be in
// each chunk already.
Bytes Riff(std::initializer_list<Bytes> chunks) {
    Bytes body;
    Put(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes out;
    Put(out, "RIFF");
    // Counts "WAVE" and the chunks but not the 8 bytes of "RIFF" and this field, so the file is 8
    // bytes longer than the number says.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Wav(const Format& f, const Bytes& data) {
    return Riff({Chunk("fmt ", FmtBody(f)), Chunk("data", data)});
}
// Silent data of the given size, for tests where the amount matters and the content does not: the
// vector starts out zeroed.
Bytes Wav(const Format& f, std::size_t dataBytes) {
    return Wav(f, Bytes(dataBytes));
}

// For tests that don't look at the clip's name. On failure the result is null and `error` holds
// the reason.
std::shared_ptr<AudioClip> Parse(const Bytes& bytes, std::string& error) {
    return Resources::ParseWav("clip", bytes, error);
}

// Length is frames divided by rate, and a frame is one sample for each channel. For stereo 24-bit
// at 48000 Hz, 72000 bytes / 6 = 12000 frames, and 12000 / 48000 = 0.25 s. A file with an empty
// data chunk is still valid and has length 0.
TEST(ResourcesWav, LengthComesFromTheHeader) {
    struct Case {
        const char* what;
        Format format;
        std::size_t dataBytes;
        float length;
        std::size_t frames;
    };
    const Case cases[] = {
        {"1 s of 44100 Hz mono 16-bit", {1, 1, 44100, 16}, 88200, 1.0f, 44100},
        {"0.5 s of 8000 Hz stereo 8-bit", {1, 2, 8000, 8}, 8000, 0.5f, 4000},
        {"0.25 s of 48000 Hz stereo 24-bit", {1, 2, 48000, 24}, 72000, 0.25f, 12000},
        {"2 s of 11025 Hz mono float", {3, 1, 11025, 32}, 88200, 2.0f, 22050},
        {"empty data", {1, 1, 22050, 16}, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = Resources::ParseWav("tone", Wav(c.format, c.dataBytes), error);
        // An ASSERT, because the checks below dereference the clip and a null one would crash the
        // whole test program.
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_FLOAT_EQ(clip->length, c.length) << c.what;
        EXPECT_EQ(clip->SampleFrames(), c.frames) << c.what;
        // `samples` holds single values, not frames: 4000 stereo frames make 8000 entries.
        EXPECT_EQ(clip->samples.size(), c.frames * c.format.channels) << c.what;
        EXPECT_EQ(clip->channels, c.format.channels) << c.what;
        EXPECT_EQ(clip->frequency, static_cast<int>(c.format.rate)) << c.what;
        // The depth of the source file is reported, although the samples themselves are stored as
        // 16-bit.
        EXPECT_EQ(clip->bitsPerSample, c.format.bits) << c.what;
        EXPECT_EQ(clip->name, "tone");
    }
}

// Expected values by depth: 8-bit is centred on 128 and scaled by 256, so 0xFF gives 127 * 256 =
// 32512. 24-bit bytes 56 34 12 form 0x123456, whose low byte is dropped to leave 0x1234. Floats
// scale by 32767, so 0.5 gives 16383.5 and rounds to 16384, -1 gives -32767 rather than -32768,
// and NaN becomes 0. In the last case 6 bytes hold one 4-byte stereo frame, and the 2 left over
// are ignored.
TEST(ResourcesWav, SamplesAreConvertedTo16Bit) {
    auto floatBytes = [](std::initializer_list<float> values) {
        Bytes out;
        for (float v : values) {
            uint32_t raw;
            // Copies the bit pattern, which a cast to an integer would not do, as it converts the
            // value. Put32 then stores it in file order.
            std::memcpy(&raw, &v, sizeof raw);
            Put32(out, raw);
        }
        return out;
    };
    struct Case {
        const char* what;
        Format format;
        Bytes data;
        std::vector<int16_t> samples;
    };
    const Case cases[] = {
        {"8-bit is unsigned", {1, 1, 8000, 8}, Raw({0x00, 0x80, 0xFF}), {-32768, 0, 32512}},
        {"16-bit", {1, 1, 8000, 16}, Raw({0x34, 0x12, 0xFE, 0xFF}), {0x1234, -2}},
        {"24-bit keeps the top 16 bits",
         {1, 1, 8000, 24},
         Raw({0x56, 0x34, 0x12, 0x00, 0x00, 0x80}),
         {0x1234, -32768}},
        {"32-bit int keeps the top 16 bits", {1, 1, 8000, 32}, Raw({0x78, 0x56, 0x34, 0x12}), {0x1234}},
        {"float scales and clamps",
         {3, 1, 8000, 32},
         floatBytes({1.0f, -1.0f, 0.5f, 2.0f, -7.0f, std::numeric_limits<float>::quiet_NaN()}),
         {32767, -32767, 16384, 32767, -32767, 0}},
        {"stereo stays interleaved", {1, 2, 8000, 16}, Raw({1, 0, 2, 0, 3, 0, 4, 0}), {1, 2, 3, 4}},
        {"a trailing partial frame is dropped", {1, 2, 8000, 16}, Raw({1, 0, 2, 0, 3, 0}), {1, 2}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = Parse(Wav(c.format, c.data), error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->samples, c.samples) << c.what;
    }
}

// Each case wraps the same two samples, 7 and 8, in a different but acceptable layout, so one
// expectation serves them all. The 3-byte LIST and 1-byte junk chunks carry a pad byte; a reader
// that did not skip it would look for the next tag one byte too early.
TEST(ResourcesWav, OddChunksUnknownChunksAndExtensibleAreAccepted) {
    const Format mono16{1, 1, 8000, 16};
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"unknown chunks, one of odd size, before fmt and data",
         Riff({Chunk("LIST", Raw({1, 2, 3})), Chunk("fmt ", FmtBody(mono16)), Chunk("junk", Raw({9})),
               Chunk("data", Raw({7, 0, 8, 0}))})},
        {"data before fmt", Riff({Chunk("data", Raw({7, 0, 8, 0})), Chunk("fmt ", FmtBody(mono16))})},
        {"extensible PCM", Riff({Chunk("fmt ", ExtensibleFmtBody(mono16, 1)), Chunk("data", Raw({7, 0, 8, 0}))})},
        {"fmt with an empty extension", [&] {
             Bytes fmt = FmtBody(mono16);
             // An extension size of 0 makes the body 18 bytes, which must be accepted although the
             // format code is plain PCM.
             Put16(fmt, 0);
             return Riff({Chunk("fmt ", fmt), Chunk("data", Raw({7, 0, 8, 0}))});
         }()},
        {"a RIFF size that disagrees with the file", [&] {
             Bytes file = Wav(mono16, Raw({7, 0, 8, 0}));
             // Changes the low byte of the RIFF size from 40 to 255, far more than the file holds.
             // The parser has to go by the real buffer, not by this field.
             file[4] = std::byte{0xFF};
             return file;
         }()},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = Parse(c.file, error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->samples, (std::vector<int16_t>{7, 8})) << c.what;
    }

    std::string error;
    const Format monoFloat{3, 1, 8000, 32};
    // The subformat code 3 must select float decoding: the bytes 00 00 80 3F are 1.0f, which
    // becomes 32767. Read as a 32-bit integer they would give 0x3F80.
    auto floats =
        Parse(Riff({Chunk("fmt ", ExtensibleFmtBody(monoFloat, 3)), Chunk("data", Raw({0, 0, 0x80, 0x3F}))}),
              error);
    ASSERT_TRUE(floats) << error;
    EXPECT_EQ(floats->samples, (std::vector<int16_t>{32767}));

    // An odd data chunk that ends the file may leave out its pad byte.
    auto unpadded =
        Parse(Riff({Chunk("fmt ", FmtBody({1, 1, 8000, 8})), Chunk("data", Raw({0x80}), 1)}), error);
    ASSERT_TRUE(unpadded) << error;
    EXPECT_EQ(unpadded->samples, (std::vector<int16_t>{0}));
}

// Each case has one defect, and the reason must appear somewhere in the error, so a case may quote
// just the telling part of a longer message.
TEST(ResourcesWav, MalformedInputIsRejectedWithAReason) {
    const Format mono16{1, 1, 8000, 16};
    const Bytes data = Raw({1, 0, 2, 0});
    const Bytes fmt = Chunk("fmt ", FmtBody(mono16));
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    };
    // Four characters with no terminating zero, so the string_view made from it needs its length
    // spelled out. The message must show the unprintable ones as '?'.
    const char unprintableTag[] = {'\x01', '\x02', 'a', 'b'};
    auto withFormat = [&](Format f) { return Wav(f, data); };
    // The 12 bytes that open a file, with a size of 4 that covers the form type alone. It lets a
    // case vary either tag or add a broken chunk after them.
    auto header = [](std::string_view riff, std::string_view wave) {
        Bytes out;
        Put(out, riff);
        Put32(out, 4);
        Put(out, wave);
        return out;
    };
    // Sizes are chosen to sit just past a limit. A 16-byte body declared as 17 is one byte short,
    // and a 14-byte 'fmt ' lacks its bits field. A size of 0xFFFFFFFF would wrap if it were added
    // to an offset in 32 bits, and could then seem to fit.
    const Case cases[] = {
        {"empty", {}, "truncated header (0 bytes)"},
        {"shorter than the RIFF header",
         [&] {
             Bytes file = Wav(mono16, data);
             // One byte less than the 12 that the RIFF header needs.
             file.resize(11);
             return file;
         }(),
         "truncated header (11 bytes)"},
        {"big-endian RIFX", header("RIFX", "WAVE"), "not a RIFF file"},
        {"not WAVE", header("RIFF", "AVI "), "not a WAVE file"},
        {"no chunks", header("RIFF", "WAVE"), "no 'fmt ' chunk"},
        {"a cut-off chunk header",
         [&] {
             // Six of the eight bytes of a chunk header: the tag and half of the size. The
             // remainder can't be a chunk, so the expected complaint is that 'fmt ' was not found.
             Bytes out = header("RIFF", "WAVE");
             Put(out, "fmt ");
             Put16(out, 16);
             return out;
         }(),
         "no 'fmt ' chunk"},
        {"no data", Riff({fmt}), "no 'data' chunk"},
        {"no fmt", Riff({Chunk("data", data)}), "no 'fmt ' chunk"},
        {"data past the end", Riff({fmt, Chunk("data", data, 1000)}),
         "chunk 'data' of 1000 bytes runs past the end"},
        {"fmt past the end", Riff({Chunk("fmt ", FmtBody(mono16), 17)}),
         "chunk 'fmt ' of 17 bytes runs past the end"},
        {"a chunk size near 2^32", Riff({Chunk("LIST", Raw({1, 2}), 0xFFFFFFFFu), fmt, Chunk("data", data)}),
         "chunk 'LIST' of 4294967295 bytes runs past the end"},
        {"an unprintable chunk id past the end", Riff({Chunk(std::string_view(unprintableTag, 4), {}, 50)}),
         "chunk '??ab' of 50 bytes runs past the end"},
        {"fmt too short",
         Riff({Chunk("fmt ", Raw({1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 2, 0})), Chunk("data", data)}),
         "'fmt ' chunk too short (14 bytes)"},
        {"ADPCM", withFormat({2, 1, 8000, 4, 256}),
         "unsupported format code 0x0002 (only PCM and IEEE float are read)"},
        {"MP3", withFormat({0x55, 1, 8000, 16}), "unsupported format code 0x0055"},
        {"extensible cut short",
         Riff({Chunk("fmt ",
                     [&] {
                         Bytes b = ExtensibleFmtBody(mono16, 1);
                         // Keeps the outer code and the extension size but cuts the GUID after 6
                         // of its 16 bytes, so the subformat can't be checked.
                         b.resize(30);
                         return b;
                     }()),
               Chunk("data", data)}),
         "extensible 'fmt ' chunk too short"},
        {"extensible ADPCM", Riff({Chunk("fmt ", ExtensibleFmtBody(mono16, 2)), Chunk("data", data)}),
         "unsupported format code 0x0002"},
        {"extensible with a foreign GUID",
         Riff({Chunk("fmt ", ExtensibleFmtBody(mono16, 1, Bytes(14, std::byte{0x11}))), Chunk("data", data)}),
         "unknown extensible subformat"},
        {"12-bit PCM", withFormat({1, 1, 8000, 12, 2}), "unsupported PCM sample size of 12 bits"},
        {"64-bit float", withFormat({3, 1, 8000, 64}), "unsupported float sample size of 64 bits"},
        {"no channels", withFormat({1, 0, 8000, 16, 2}), "no channels"},
        {"zero sample rate", withFormat({1, 1, 0, 16}), "zero sample rate"},
        {"absurd sample rate", withFormat({1, 1, 4000000000u, 16}),
         "sample rate of 4000000000 Hz is out of range"},
        {"zero block align", withFormat({1, 1, 8000, 16, 0}), "zero block align"},
        {"block align not matching", withFormat({1, 2, 8000, 16, 2}),
         "block align 2 does not match 2 channels of 16 bits"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = Parse(c.file, error);
        EXPECT_FALSE(clip) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": got '" << error << "'";
    }
}

// Every cut of a valid file lands inside some chunk; each must be refused without reading past the cut
// (the sanitizers see any stray read, since every prefix is a buffer of its own).
TEST(ResourcesWav, EveryTruncationIsRefused) {
    // The data chunk comes last and has an even size, so the file ends in a byte that counts. With
    // an odd one, dropping the pad byte would leave a file that is still accepted, and the longest
    // prefix would not be refused.
    const Bytes full =
        Riff({Chunk("LIST", Raw({1, 2, 3})), Chunk("fmt ", ExtensibleFmtBody({1, 2, 8000, 16}, 1)),
              Chunk("data", Raw({1, 0, 2, 0, 3, 0, 4, 0}))});
    std::string error;
    // Shows that the uncut file is valid; otherwise the refusals below would prove nothing about
    // the cut.
    ASSERT_TRUE(Parse(full, error)) << error;
    for (std::size_t size = 0; size < full.size(); ++size) {
        const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        // Without this the message from the previous size would satisfy the check that a reason
        // was given.
        error.clear();
        EXPECT_FALSE(Parse(prefix, error)) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
}

// Gives each test a directory tree of its own. `root` is the assets folder and lies one level
// below `base`, so a test can also place files outside the root that are still removed at the end.
class ResourcesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so tests of this fixture don't share files.
        base = rc::testing::ScratchDir() / (std::string("rc_resources_") + info->name());
        // Clears what an interrupted earlier run may have left; a stale clip would upset the
        // listing tests.
        fs::remove_all(base);
        root = base / "assets";
        fs::create_directories(root / "Sounds");
    }
    // Removes symbolic links themselves and does not follow them, so the links one test makes are
    // no obstacle.
    void TearDown() override { fs::remove_all(base); }

    // Creates missing folders on the way. The stream is closed when the function returns, so the
    // file is complete before a test loads it.
    static void Write(const fs::path& path, const Bytes& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A mono 16-bit clip at 1000 Hz whose length in seconds is frames / 1000.
    static Bytes Clip(int frames) { return Wav({1, 1, 1000, 16}, static_cast<std::size_t>(frames) * 2); }

    static std::vector<std::string> Names(const std::vector<std::shared_ptr<const AudioClip>>& clips) {
        std::vector<std::string> names;
        for (const auto& clip : clips) names.push_back(clip->name);
        return names;
    }

    fs::path base;
    fs::path root;
    // GoogleTest makes a new fixture object for each test, so the counts and lines seen here
    // belong to one test.
    LogCapture log;
};

TEST_F(ResourcesFiles, LoadsWithOrWithoutExtensionAndCaches) {
    Write(root / "Sounds/beep.wav", Clip(250));
    Resources resources(root);
    EXPECT_EQ(resources.Root(), root);

    auto clip = resources.LoadAudioClip("Sounds/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "beep");
    EXPECT_FLOAT_EQ(clip->length, 0.25f);
    // Compares pointers, not contents: the spellings with an extension and with "./" must lead to
    // the same cache entry.
    EXPECT_EQ(resources.LoadAudioClip("Sounds/beep.wav"), clip);
    EXPECT_EQ(resources.LoadAudioClip("Sounds/./beep"), clip);

    // With the file gone, just the cache can still provide the clip.
    fs::remove(root / "Sounds/beep.wav");
    EXPECT_EQ(resources.LoadAudioClip("Sounds/beep"), clip) << "a loaded clip stays cached";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesFiles, MissingAndMalformedFilesLogAnErrorAndAreNotCached) {
    Resources resources(root);
    EXPECT_FALSE(resources.LoadAudioClip("Sounds/later"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Resources: cannot load audio clip 'Sounds/later': no such file"));

    Write(root / "Sounds/later.wav", Clip(10));
    EXPECT_TRUE(resources.LoadAudioClip("Sounds/later")) << "a failure must not be remembered";

    // Four bytes are enough for the tag but not for the header, so the parser's reason has to come
    // through in the log message.
    Write(root / "Sounds/broken.wav", Raw({'R', 'I', 'F', 'F'}));
    EXPECT_FALSE(resources.LoadAudioClip("Sounds/broken"));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "Resources: cannot load audio clip 'Sounds/broken': truncated header (4 bytes)"));

    // A folder whose name looks like a clip: it is not enough that the path exists.
    fs::create_directories(root / "Sounds/folder.wav");
    EXPECT_FALSE(resources.LoadAudioClip("Sounds/folder"));
    EXPECT_FALSE(resources.LoadAudioClip("Sounds/"));
    EXPECT_FALSE(resources.LoadAudioClip(""));
    // One error for each failed load: later, broken, folder, "Sounds/" and the empty path.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
}

TEST_F(ResourcesFiles, LoadAllIsSortedSkipsBadFilesAndIgnoresTheRest) {
    Write(root / "Sounds/b.wav", Clip(2));
    Write(root / "Sounds/a.wav", Clip(1));
    Write(root / "Sounds/C.wav", Clip(3));
    Write(root / "Sounds/a2.WAV", Clip(4));
    // Thirteen bytes get past the check for a 12-byte header, so the file fails on its tag
    // instead.
    Write(root / "Sounds/bad.wav", Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    Write(root / "Sounds/notes.txt", Raw({'h', 'i'}));
    Write(root / "Sounds/deeper/d.wav", Clip(5));
    Write(root / "top.wav", Clip(6));
    Resources resources(root);

    const auto clips = resources.LoadAllAudioClips("Sounds");
    // Upper case sorts before lower case, as in a plain byte comparison. The extension matches in
    // either case, the subfolder is not entered, and the text file is passed over without an
    // error.
    EXPECT_EQ(Names(clips), (std::vector<std::string>{"C", "a", "a2", "b"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Resources: cannot load audio clip 'Sounds/bad.wav': not a RIFF file"));
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(resources.LoadAudioClip("Sounds/a"), clips[1]) << "LoadAll shares the cache";

    // For a listing the empty path means the root itself, whereas loading a single clip by an
    // empty path fails.
    EXPECT_EQ(Names(resources.LoadAllAudioClips("")), (std::vector<std::string>{"top"}));
    EXPECT_EQ(Names(resources.LoadAllAudioClips("Sounds/deeper/")), (std::vector<std::string>{"d"}));
}

TEST_F(ResourcesFiles, LoadAllOfAMissingFolderIsAnError) {
    Resources resources(root);
    EXPECT_TRUE(resources.LoadAllAudioClips("Music").empty());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Resources: cannot list audio clips in 'Music': no such folder"));
}

TEST_F(ResourcesFiles, PathsOutsideTheRootAreRefused) {
    // These files exist and are valid, so a load that fails below was refused for its path and not
    // for a missing file.
    Write(base / "outside.wav", Clip(1));
    Write(base / "elsewhere/far.wav", Clip(1));
    Write(root / "Sounds/inside.wav", Clip(1));
    fs::create_directory_symlink(base / "elsewhere", root / "Sounds/linkOut");
    fs::create_symlink(root / "Sounds/inside.wav", root / "Sounds/linkIn.wav");
    Resources resources(root);

    const std::string absolute = (base / "outside.wav").string();
    // The absolute path must stay last: the log is cleared on each pass, and the check after the
    // loop looks for the message of that final one.
    for (const std::string& path : {std::string("../outside"), std::string("Sounds/../../outside.wav"),
                                    std::string("Sounds/linkOut/far"), absolute}) {
        log.Clear();
        EXPECT_FALSE(resources.LoadAudioClip(path)) << path;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << path;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Resources: cannot load audio clip '" + absolute +
                                                  "': absolute paths are not allowed"));
    // ".." is allowed as long as the resolved path ends up inside the root.
    EXPECT_TRUE(resources.LoadAudioClip("Sounds/../Sounds/inside"));
    EXPECT_TRUE(resources.LoadAudioClip("Sounds/linkIn")) << "a link that stays inside the root is followed";

    log.Clear();
    EXPECT_TRUE(resources.LoadAllAudioClips("..").empty());
    EXPECT_TRUE(resources.LoadAllAudioClips("Sounds/linkOut").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error,
                     "Resources: cannot list audio clips in '..': the path leads outside the assets folder"));
}

TEST(ResourcesRoot, DefaultRootIsTheRepositoryAssetsUnlessOverridden) {
    const char* previous = std::getenv("ROCKETCITY_ASSETS");
    // Copied into a string because the pointer from getenv may not survive the setenv and unsetenv
    // calls below.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;

    unsetenv("ROCKETCITY_ASSETS");
    EXPECT_EQ(Resources::DefaultRoot(), fs::path(RC_SOURCE_ASSETS_DIR));
    // A variable that is set but empty counts as unset.
    setenv("ROCKETCITY_ASSETS", "", 1);
    EXPECT_EQ(Resources::DefaultRoot(), fs::path(RC_SOURCE_ASSETS_DIR));
    setenv("ROCKETCITY_ASSETS", "/tmp/other-assets", 1);
    EXPECT_EQ(Resources::DefaultRoot(), fs::path("/tmp/other-assets"));

    // Puts the environment back for later tests in this process. The checks above are EXPECTs, so
    // this still runs when one of them fails.
    if (saved)
        setenv("ROCKETCITY_ASSETS", saved->c_str(), 1);
    else
        unsetenv("ROCKETCITY_ASSETS");
}

TEST(ResourcesShipped, SampleSoundsLoad) {
    Resources resources{fs::path(RC_SOURCE_ASSETS_DIR)};
    LogCapture log;
    const auto clips = resources.LoadAllAudioClips("Sounds");
    // No output at all means that each .wav file in the folder was read without complaint, not
    // just the two examined below.
    EXPECT_TRUE(log.Lines().empty());
    struct Case {
        const char* path;
        float length;
    };
    for (const Case c : {Case{"Sounds/beep", 0.2f}, Case{"Sounds/engine", 1.0f}}) {
        auto clip = resources.LoadAudioClip(c.path);
        ASSERT_TRUE(clip) << c.path;
        EXPECT_FLOAT_EQ(clip->length, c.length) << c.path;
        EXPECT_EQ(clip->frequency, 22050) << c.path;
        EXPECT_EQ(clip->channels, 1) << c.path;
        EXPECT_EQ(clip->bitsPerSample, 16) << c.path;
        // Adding 0.5 makes the cast round to the nearest frame: 0.2 s * 22050 gives 4410 even if
        // the float product falls slightly short.
        EXPECT_EQ(clip->SampleFrames(), static_cast<std::size_t>(c.length * 22050 + 0.5f)) << c.path;
    }
}

}  // namespace
}  // namespace rc
