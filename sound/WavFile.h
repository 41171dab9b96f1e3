#pragma once
// The roll sound's file format, read by hand: RIFF/WAVE with a 'fmt ' chunk
// of 16-bit PCM before its 'data' chunk. Anything else is refused, quietly:
// the game then plays nothing, as it would without a sound device.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct WavSound {
    std::uint32_t rate = 0;            // frames a second
    std::uint16_t channels = 0;        // 1 or 2, interleaved
    std::span<const std::uint8_t> pcm; // 16-bit little-endian samples, whole frames, inside the file's bytes
};

// Never reads outside `file`; the result points into it.
std::optional<WavSound> ParseWav(std::span<const std::uint8_t> file);
