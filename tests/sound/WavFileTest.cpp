// The WAV reader against files that are well formed, and against the ways a
// file can lie about itself. Run under the sanitizers, a read outside the
// file fails here even where the answer happens to come out right.
#include "WavFile.h"

#include <gtest/gtest.h>

#include <string>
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

// The defaults agree with each other: one 16-bit channel makes a 2-byte frame, and 22050 frames a
// second make 44100 bytes. Nothing is recalculated, so a test that changes channels, rate or bits
// must also set blockAlign and byteRate, unless the mismatch is what it tests.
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
    // The fields above fill 16 bytes. A size of 14 cuts off the bits field, while 18 or 40 appends
    // zeros.
    b.resize(f.size, 0);
    return Chunk("fmt ", b);
}
Bytes Samples(std::size_t n) { return Bytes(n, 0x11); }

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

} // namespace

TEST(WavFile, ReadsMono16BitPcm)
{
    const Bytes file = Good();
    const auto wav = ParseWav(file);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->rate, 22050u);
    EXPECT_EQ(wav->channels, 1u);
    // The result points into the file's own bytes rather than at a copy, so the file must outlive
    // any use of pcm.
    EXPECT_EQ(wav->pcm.data(), file.data() + 44); // the samples of the canonical 44-byte header
    EXPECT_EQ(wav->pcm.size(), 100u);
}

TEST(WavFile, ReadsStereoPastOtherChunksOfOddLength)
{
    const Format stereo{.channels = 2, .rate = 48000, .blockAlign = 4, .byteRate = 192000, .size = 18};
    // The 7-byte LIST body is followed by a pad; a reader that did not skip it would look for the
    // next chunk one byte too early.
    const Bytes file = Riff(
        {Chunk("LIST", Samples(7)), Fmt(stereo), Chunk("fact", Samples(4)), Chunk("data", Samples(400))});
    const auto wav = ParseWav(file);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->rate, 48000u);
    EXPECT_EQ(wav->channels, 2u);
    EXPECT_EQ(wav->pcm.size(), 400u);
    EXPECT_EQ(wav->pcm.data() + wav->pcm.size(), file.data() + file.size());
}

TEST(WavFile, KeepsWholeFramesOnly)
{
    const Format stereo{.channels = 2, .blockAlign = 4, .byteRate = 88200};
    // The file is a temporary and gone after this statement, so only the size of pcm may be looked
    // at below.
    const auto wav = ParseWav(Riff({Fmt(stereo), Chunk("data", Samples(11))}));
    ASSERT_TRUE(wav);
    // 11 bytes hold two whole 4-byte frames; the last 3 bytes are dropped.
    EXPECT_EQ(wav->pcm.size(), 8u);
}

TEST(WavFile, ToleratesAMissingPadByteAtTheEnd)
{
    Bytes file = Riff({Fmt({}), Chunk("data", Samples(101))});
    file.pop_back();
    // Lowering the first byte alone is enough: the size goes from 138 to 137, with no borrow from
    // the next byte.
    file[4] -= 1; // the RIFF size as a writer that forgot the pad would give it
    const auto wav = ParseWav(file);
    ASSERT_TRUE(wav);
    // The odd 101st byte is half a 16-bit sample and is dropped.
    EXPECT_EQ(wav->pcm.size(), 100u);
}

TEST(WavFile, RefusesMalformedFiles)
{
    const Bytes good = Good();
    Bytes notRiff = good;
    notRiff[3] = 'X';
    Bytes notWave = good;
    notWave[11] = 'X';
    // Each case should break one rule and keep the rest, or it could be refused for another
    // reason: the 24-bit case also sets a 3-byte frame, a byte rate of 66150 and 99 bytes of data.
    // The RIFF size of 60 stops 24 bytes into the samples, which start 36 bytes after the size
    // field.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"shorter than the RIFF header", Bytes(good.begin(), good.begin() + 11)},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"a RIFF size of 0", Riff({Fmt({}), Chunk("data", Samples(100))}, 0)},
        {"a RIFF size of 3", Riff({Fmt({}), Chunk("data", Samples(100))}, 3)},
        {"a RIFF size that ends inside the data", Riff({Fmt({}), Chunk("data", Samples(100))}, 60)},
        {"no chunks", Riff({})},
        {"no data chunk", Riff({Fmt({})})},
        {"no format chunk", Riff({Chunk("data", Samples(100))})},
        {"data before the format", Riff({Chunk("data", Samples(100)), Fmt({})})},
        {"two format chunks", Riff({Fmt({}), Fmt({}), Chunk("data", Samples(100))})},
        {"a format chunk of 14 bytes", Riff({Fmt({.size = 14}), Chunk("data", Samples(100))})},
        {"a format chunk claiming 4 GiB", Riff({Chunk("fmt ", Samples(16), 0xFFFFFFFF), Chunk("data", Samples(2))})},
        {"a data chunk claiming 4 GiB", Riff({Fmt({}), Chunk("data", Samples(100), 0xFFFFFFFF)})},
        {"a data chunk claiming one byte more", Riff({Fmt({}), Chunk("data", Samples(100), 101)})},
        {"a chunk claiming 4 GiB before the format", Riff({Chunk("LIST", Samples(8), 0xFFFFFFFE), Fmt({})})},
        {"an empty data chunk", Riff({Fmt({}), Chunk("data", {})})},
        {"less than one frame of data", Riff({Fmt({}), Chunk("data", Samples(1))})},
        {"floating point samples", Riff({Fmt({.tag = 3}), Chunk("data", Samples(100))})},
        {"an extensible format", Riff({Fmt({.tag = 0xFFFE, .size = 40}), Chunk("data", Samples(100))})},
        {"8-bit samples", Riff({Fmt({.bits = 8, .blockAlign = 1, .byteRate = 22050}), Chunk("data", Samples(100))})},
        {"24-bit samples", Riff({Fmt({.bits = 24, .blockAlign = 3, .byteRate = 66150}), Chunk("data", Samples(99))})},
        {"no channels", Riff({Fmt({.channels = 0, .blockAlign = 0, .byteRate = 0}), Chunk("data", Samples(100))})},
        {"three channels",
         Riff({Fmt({.channels = 3, .blockAlign = 6, .byteRate = 132300}), Chunk("data", Samples(120))})},
        {"a rate of 0", Riff({Fmt({.rate = 0, .byteRate = 0}), Chunk("data", Samples(100))})},
        {"a rate past the server's limit",
         Riff({Fmt({.rate = 400000, .byteRate = 800000}), Chunk("data", Samples(100))})},
        {"a block size that is not a frame", Riff({Fmt({.blockAlign = 4}), Chunk("data", Samples(100))})},
        {"a byte rate that is not rate times frame", Riff({Fmt({.byteRate = 22050}), Chunk("data", Samples(100))})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ParseWav(c.file)) << c.what;
}

// A file cut short anywhere is refused, never read past its end.
TEST(WavFile, RefusesEveryTruncation)
{
    const Bytes good = Good();
    // The whole file is left out, being valid. With no pad at its end, even the cut to 143 bytes
    // loses part of a sample.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // A vector of just n bytes, not a view of the good file, lets a sanitizer notice a read
        // past the cut.
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ParseWav(cut)) << "cut to " << n << " bytes";
    }
}
