// Writes the roll sound: half a second of dice rattling in a cup, a handful
// of knocks that fade as the dice settle. Synthesised here so the build needs
// no recording; a fixed seed gives the same file on every build.
//
// Usage: make_rollsound OUTPUT.wav

#include "Durations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr double Duration = Durations::RollSoundLength.count(); // seconds
constexpr double Peak = 0.5;                                    // of full scale: clearly audible, far from clipping

class Noise {
public:
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (m_gen() / 4294967296.0); }

private:
    std::mt19937 m_gen{20240611u}; // the engine's output is fixed by the standard; distributions are not
};

// One die striking: a short noise burst for the clack plus a damped ring
// for the body of the die.
void AddKnock(std::vector<double>& out, double when, double loudness, Noise& noise)
{
    const double ring = noise.Uniform(1400, 3600);
    const double low = noise.Uniform(250, 500);
    const auto start = static_cast<std::size_t>(when * SampleRate);
    const auto length = static_cast<std::size_t>(0.06 * SampleRate);
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double clack = noise.Uniform(-1, 1) * std::exp(-t / 0.003);
        const double body = 0.6 * std::sin(2 * std::numbers::pi * ring * t) * std::exp(-t / 0.010) +
                            0.4 * std::sin(2 * std::numbers::pi * low * t) * std::exp(-t / 0.020);
        out[start + i] += loudness * (clack + body);
    }
}

void PutLE(std::ofstream& f, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        f.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWav(const char* path, const std::vector<std::int16_t>& samples)
{
    std::ofstream f(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    PutLE(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    PutLE(f, 16, 4); // format chunk size
    PutLE(f, 1, 2);  // PCM
    PutLE(f, 1, 2);  // mono
    PutLE(f, SampleRate, 4);
    PutLE(f, SampleRate * 2, 4); // bytes per second
    PutLE(f, 2, 2);              // bytes per frame
    PutLE(f, 16, 2);             // bits per sample
    f.write("data", 4);
    PutLE(f, dataBytes, 4);
    for (std::int16_t s : samples)
        PutLE(f, static_cast<std::uint16_t>(s), 2);
    return static_cast<bool>(f.flush());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
        return 2;
    }

    Noise noise;
    std::vector<double> mix(static_cast<std::size_t>(Duration * SampleRate));
    // Each knock softer than the last, as the dice lose speed.
    double when = 0.005;
    double loudness = 1.0;
    while (when < Duration - 0.08) {
        AddKnock(mix, when, loudness, noise);
        if (noise.Uniform(0, 1) < 0.5) // two dice hitting almost at once
            AddKnock(mix, when + noise.Uniform(0.004, 0.012), loudness * 0.6, noise);
        when += noise.Uniform(0.03, 0.07);
        loudness *= 0.82;
    }

    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size());
    for (double v : mix)
        samples.push_back(static_cast<std::int16_t>(std::lround(v / peak * Peak * 32767)));

    if (!WriteWav(argv[1], samples)) {
        std::fprintf(stderr, "make_rollsound: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
