// The WAV reader against files that are well formed, and against the ways a
// file can lie about itself or not be a file at all. Run under the
// sanitizers, a read outside the file fails here even where the answer
// happens to come out right.
#include "WavFile.h"
#include "../RemovedByBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, lowest first, as RIFF stores numbers: 22050 (0x5622) in 4 bytes
// becomes 22 56 00 00. n must not exceed 4, the width of v.
void Put(Bytes& b, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put(Bytes& b, const std::string& id) { b.insert(b.end(), id.begin(), id.end()); }

// The claimed size is separate from the body so that a test can make them disagree. The pad byte
// follows the body's real length and is not part of the size: an honest 7-byte body gives 4 + 4 +
// 7 + 1 = 16 bytes.
Bytes Chunk(const std::string& id, const Bytes& body, std::uint32_t size)
{
    Bytes c;
    Put(c, id);
    Put(c, size, 4);
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() % 2)
        c.push_back(0);
    return c;
}
Bytes Chunk(const std::string& id, const Bytes& body)
{
    return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

struct Format {
    std::uint32_t tag = 1, channels = 1, rate = 22050, bits = 16;
    std::uint32_t blockAlign = 2, byteRate = 44100;
    std::size_t size = 16;
};
Bytes Fmt(const Format& f)
{
    Bytes b;
    Put(b, f.tag, 2);
    Put(b, f.channels, 2);
    Put(b, f.rate, 4);
    Put(b, f.byteRate, 4);
    Put(b, f.blockAlign, 2);
    Put(b, f.bits, 2);
    b.resize(f.size, 0);
    return Chunk("fmt ", b);
}

// Samples of the test's own: 16-bit little-endian, each frame told apart.
std::vector<std::int16_t> Ramp(std::size_t n)
{
    std::vector<std::int16_t> v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(static_cast<std::int16_t>((i % 2 ? -1 : 1) * static_cast<int>(100 * i + 7)));
    return v;
}
Bytes Samples(std::size_t bytes)
{
    Bytes b;
    for (std::int16_t s : Ramp((bytes + 1) / 2))
        Put(b, static_cast<std::uint16_t>(s), 2);
    b.resize(bytes);
    return b;
}

// Without riffSize the header tells the truth: "WAVE" plus all chunks, but not the 8 bytes of the
// RIFF id and the size itself.
Bytes Riff(const std::vector<Bytes>& chunks, std::optional<std::uint32_t> riffSize = {})
{
    Bytes body;
    Put(body, "WAVE");
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes file;
    Put(file, "RIFF");
    Put(file, riffSize.value_or(static_cast<std::uint32_t>(body.size())), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// 144 bytes: 12 of RIFF header, 24 of format chunk, 8 of data header and 100 of samples. The last
// is an even count, so there is no pad.
Bytes Good() { return Riff({Fmt({}), Chunk("data", Samples(100))}); }

class WavFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mkdtemp(dir_.path.data())) << "cannot make a folder in " << Tmp(); }
    static std::string Tmp() { return std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"; }
    std::string Path(const std::string& name) const { return dir_.path + "/" + name; }
    std::optional<WavSound> Read(const Bytes& file)
    {
        const std::string path = Path("sound.wav");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return ReadWav(path);
    }

    RemovedByBytes dir_{Tmp() + "/wav.XXXXXX"};
};

} // namespace

TEST_F(WavFile, ReadsMono16BitPcm)
{
    const auto wav = Read(Good());
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->rate, 22050);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->samples, Ramp(50));
}

TEST_F(WavFile, ReadsStereoPastOtherChunksOfOddLength)
{
    const Format stereo{.channels = 2, .rate = 48000, .blockAlign = 4, .byteRate = 192000, .size = 18};
    const auto wav = Read(
        Riff({Chunk("LIST", Samples(7)), Fmt(stereo), Chunk("fact", Samples(4)), Chunk("data", Samples(400))}));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->rate, 48000);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->samples, Ramp(200));
}

TEST_F(WavFile, KeepsWholeFramesOnly)
{
    const Format stereo{.channels = 2, .blockAlign = 4, .byteRate = 88200};
    const auto wav = Read(Riff({Fmt(stereo), Chunk("data", Samples(11))}));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples, Ramp(4));
}

TEST_F(WavFile, ToleratesAMissingPadByteAtTheEnd)
{
    Bytes file = Riff({Fmt({}), Chunk("data", Samples(101))});
    file.pop_back();
    file[4] -= 1; // the RIFF size as a writer that forgot the pad would give it
    const auto wav = Read(file);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples, Ramp(50));
}

TEST_F(WavFile, RefusesMalformedFiles)
{
    const Bytes good = Good();
    Bytes notRiff = good;
    notRiff[3] = 'X';
    Bytes notWave = good;
    notWave[11] = 'X';
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"shorter than the RIFF header", Bytes(good.begin(), good.begin() + 11)},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"a RIFF size past the end of the file", Riff({Fmt({}), Chunk("data", Samples(100))}, 137)},
        {"no chunks", Riff({})},
        {"no data chunk", Riff({Fmt({})})},
        {"no format chunk", Riff({Chunk("data", Samples(100))})},
        {"a format chunk of 14 bytes", Riff({Fmt({.size = 14}), Chunk("data", Samples(100))})},
        {"a format chunk claiming 4 GiB", Riff({Chunk("fmt ", Samples(16), 0xFFFFFFFF), Chunk("data", Samples(2))})},
        {"a chunk claiming 4 GiB before the format", Riff({Chunk("LIST", Samples(8), 0xFFFFFFFE), Fmt({})})},
        {"an empty data chunk", Riff({Fmt({}), Chunk("data", {})})},
        {"less than one frame of data", Riff({Fmt({}), Chunk("data", Samples(1))})},
        {"floating point samples",
         Riff({Fmt({.tag = 3, .bits = 32, .blockAlign = 4, .byteRate = 88200}), Chunk("data", Samples(100))})},
        {"an extensible format", Riff({Fmt({.tag = 0xFFFE, .size = 40}), Chunk("data", Samples(100))})},
        {"8-bit samples", Riff({Fmt({.bits = 8, .blockAlign = 1, .byteRate = 22050}), Chunk("data", Samples(100))})},
        {"24-bit samples", Riff({Fmt({.bits = 24, .blockAlign = 3, .byteRate = 66150}), Chunk("data", Samples(99))})},
        {"no channels", Riff({Fmt({.channels = 0, .blockAlign = 0, .byteRate = 0}), Chunk("data", Samples(100))})},
        {"a rate of 0", Riff({Fmt({.rate = 0, .byteRate = 0}), Chunk("data", Samples(100))})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Read(c.file)) << c.what;
}

// A sample size the frames do not have: read by the header's bit depth, the
// 16-bit frames would come out as noise.
TEST_F(WavFile, ASampleSizeOtherThanTheFramesIsRefusedOrReadAsTheFramesAre)
{
    for (std::uint32_t bits : {8u, 12u, 20u, 24u, 32u}) {
        const auto wav = Read(Riff({Fmt({.bits = bits}), Chunk("data", Samples(100))}));
        if (wav) {
            EXPECT_EQ(wav->samples, Ramp(50)) << bits << "-bit samples claimed in 16-bit frames";
        }
    }
}

// Sizes that promise more than the file holds, or less: only the samples
// that are really there play, never anything past them.
TEST_F(WavFile, PlaysOnlyTheSamplesTheFileHolds)
{
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"a data chunk claiming 4 GiB", Riff({Fmt({}), Chunk("data", Samples(100), 0xFFFFFFFF)})},
        {"a data chunk claiming one byte more", Riff({Fmt({}), Chunk("data", Samples(100), 101)})},
        {"a RIFF size of 0", Riff({Fmt({}), Chunk("data", Samples(100))}, 0)},
        {"a RIFF size that ends inside the data", Riff({Fmt({}), Chunk("data", Samples(100))}, 60)},
        {"a data chunk followed by another", Riff({Fmt({}), Chunk("data", Samples(100)), Chunk("LIST", Samples(9))})},
    };
    for (const auto& c : cases) {
        const auto wav = Read(c.file);
        ASSERT_TRUE(wav) << c.what;
        EXPECT_EQ(wav->samples, Ramp(50)) << c.what;
    }
}

// A file cut short anywhere (a copy broken off, a full disk) is refused,
// never read past its end.
TEST_F(WavFile, RefusesEveryTruncation)
{
    const Bytes good = Good();
    for (std::size_t n = 0; n < good.size(); ++n) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(Read(cut)) << "cut to " << n << " bytes";
    }
}

// What a broken install or a planted name can put where the sound should
// be: each is refused at once, without reading it (a pipe would block, a
// device would never end).
TEST_F(WavFile, RefusesWhatIsNotASmallRegularFile)
{
    ASSERT_EQ(mkfifo(Path("fifo.wav").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", Path("zero.wav").c_str()), 0);
    ASSERT_EQ(mkdir(Path("folder.wav").c_str(), 0700), 0);
    // Well formed throughout, so that only its size refuses it.
    constexpr std::uint32_t Huge = 17u << 20;
    Bytes header = Riff({Fmt({})}, Huge - 8);
    Put(header, "data");
    Put(header, Huge - 44, 4);
    {
        std::ofstream(Path("huge.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    }
    ASSERT_EQ(truncate(Path("huge.wav").c_str(), Huge), 0);

    for (const char* name : {"missing.wav", "fifo.wav", "zero.wav", "folder.wav", "huge.wav"})
        EXPECT_FALSE(ReadWav(Path(name))) << name;
}
