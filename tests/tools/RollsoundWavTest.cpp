/*
 * Checks a WAV file at ROLLSOUND_PATH by its decoded samples rather than by its bytes. ReadWav
 * loads the whole file and collects format fields and samples, Peak reduces a span of samples to a
 * fraction of full scale, and both tests judge loudness from that. A file that can't be opened
 * reads as empty, so it fails the header check and leaves the rate at zero, where each test's
 * ASSERT stops before dividing or stepping by it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Wav {
    int format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Builds the value from the highest address down, so bytes 10 27 (hex) give 0x2710, 10000. at()
// throws on a field that runs past the end.
std::uint32_t LE(const std::vector<unsigned char>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b.at(at + i);
    return v;
}

// Walks the chunks rather than assuming a 44-byte header, as a player would.
Wav ReadWav(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(f), {}};
    Wav w;
    // The size test must come first: it keeps the iterators in range and b.size() - 8 from
    // wrapping.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || LE(b, 4, 4) != b.size() - 8) {
        ADD_FAILURE() << "not a RIFF/WAVE file of the right length: " << path;
        return w;
    }
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const std::size_t size = LE(b, at + 4, 4), body = at + 8;
        if (id == "fmt ") {
            w.format = LE(b, body, 2);
            w.channels = LE(b, body + 2, 2);
            w.rate = LE(b, body + 4, 4);
            w.byteRate = LE(b, body + 8, 4);
            w.blockAlign = LE(b, body + 12, 2);
            w.bits = LE(b, body + 14, 2);
        } else if (id == "data") {
            for (std::size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(static_cast<std::int16_t>(LE(b, body + i, 2)));
        }
        // Chunks are padded to even length and the size field leaves the pad out: a 5-byte body
        // advances 6.
        at = body + size + (size & 1);
    }
    return w;
}

double Peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    int peak = 0;
    // Widened to int first, so -32768 has a positive counterpart and yields exactly 1.0.
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(int{s[i]}));
    return peak / 32768.0;
}

} // namespace

TEST(RollsoundWav, IsShortAudible16BitMonoPcm)
{
    const Wav w = ReadWav(ROLLSOUND_PATH);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.blockAlign, 2);
    EXPECT_EQ(w.byteRate, w.rate * 2);
    ASSERT_GE(w.rate, 8000);

    const double seconds = static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_GE(seconds, 0.3);
    EXPECT_LE(seconds, 0.8);

    const auto ms = [&](double m) { return static_cast<std::size_t>(m * w.rate / 1000); };
    EXPECT_GE(Peak(w.samples, 0, w.samples.size()), 0.4);
    EXPECT_LE(Peak(w.samples, 0, w.samples.size()), 0.7);
    // The rattle starts as the button is pressed and dies away without a click at the end.
    EXPECT_GE(Peak(w.samples, 0, ms(20)), 0.2);
    EXPECT_LE(Peak(w.samples, w.samples.size() - ms(10), w.samples.size()), 0.01);
}

// Several knocks, not one long blare: count the bursts that rise out of quiet.
TEST(RollsoundWav, IsARattleOfSeveralKnocks)
{
    const Wav w = ReadWav(ROLLSOUND_PATH);
    ASSERT_GT(w.rate, 0);
    const std::size_t window = w.rate / 200; // 5 ms
    int bursts = 0;
    bool loud = false;
    for (std::size_t at = 0; at + window <= w.samples.size(); at += window) {
        const double p = Peak(w.samples, at, at + window);
        // A burst needs a window above 0.05 right after one at or below 0.02, or at the start.
        // Peaks 0.01, 0.3, 0.03, 0.2, 0.01, 0.1 count as two, since 0.03 doesn't end the first.
        if (!loud && p > 0.05)
            ++bursts;
        loud = p > 0.02;
    }
    EXPECT_GE(bursts, 4);
}
