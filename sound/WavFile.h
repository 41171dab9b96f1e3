#pragma once
// The roll sound's file: a WAV of 16-bit PCM, read by libsndfile. Anything
// else (missing, not a regular file, too large, another sample type, cut
// short) is refused, quietly: the game then plays nothing, as it would
// without a sound device.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WavSound {
    int rate = 0;                      // frames a second
    int channels = 0;                  // interleaved
    std::vector<std::int16_t> samples; // whole frames, in the machine's byte order
};

// By the name's bytes as given: they need not be UTF-8.
std::optional<WavSound> ReadWav(const std::string& path);
