#include "WavFile.h"

#include <cstring>

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint32_t MaxRate = 384000; // the sound server's own limit

std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

bool Is(std::span<const std::uint8_t> b, std::size_t at, const char (&id)[5])
{
    return std::memcmp(b.data() + at, id, 4) == 0;
}

} // namespace

std::optional<WavSound> ParseWav(std::span<const std::uint8_t> file)
{
    constexpr std::size_t HeaderBytes = 12, ChunkHeaderBytes = 8;
    if (file.size() < HeaderBytes || !Is(file, 0, "RIFF") || !Is(file, 8, "WAVE"))
        return std::nullopt;
    // The RIFF size bounds the chunks; a file cut short bounds them sooner.
    const std::size_t end = std::min<std::uint64_t>(file.size(), std::uint64_t{Le(file, 4, 4)} + 8);
    if (end < HeaderBytes)
        return std::nullopt;

    std::optional<WavSound> format;
    for (std::size_t at = HeaderBytes; end - at >= ChunkHeaderBytes;) {
        const std::size_t body = at + ChunkHeaderBytes;
        const std::uint64_t size = Le(file, at + 4, 4);
        if (size > end - body)
            return std::nullopt; // a chunk that runs past the file: cut short or lying
        if (Is(file, at, "fmt ")) {
            if (format || size < 16)
                return std::nullopt;
            const auto tag = Le(file, body, 2), channels = Le(file, body + 2, 2), rate = Le(file, body + 4, 4),
                       byteRate = Le(file, body + 8, 4), blockAlign = Le(file, body + 12, 2),
                       bits = Le(file, body + 14, 2);
            if (tag != FormatPcm || bits != 16 || channels < 1 || channels > 2 || rate < 1 || rate > MaxRate ||
                blockAlign != channels * 2 || byteRate != rate * blockAlign)
                return std::nullopt;
            format = WavSound{rate, static_cast<std::uint16_t>(channels), {}};
        } else if (Is(file, at, "data")) {
            if (!format)
                return std::nullopt; // samples of a format not yet told
            const std::size_t frameBytes = format->channels * 2u;
            const std::size_t whole = static_cast<std::size_t>(size) / frameBytes * frameBytes;
            if (whole == 0)
                return std::nullopt;
            format->pcm = file.subspan(body, whole);
            return format;
        }
        // Chunks are padded to an even length; the pad of the last one may be missing.
        at = body + static_cast<std::size_t>(std::min<std::uint64_t>(size + (size & 1), end - body));
    }
    return std::nullopt;
}
