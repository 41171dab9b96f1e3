#include "WavFile.h"

#include <sndfile.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any roll sound; a larger file is not one.
constexpr off_t MaxFileBytes = 16 << 20;

struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
};

// libsndfile plays a file cut short up to its cut; a roll sound cut short is
// a broken install, and silence says so better than half a rattle. The RIFF
// header's own size says how long the file was written.
bool CutShort(int fd, off_t size)
{
    std::uint8_t le[4];
    if (pread(fd, le, sizeof le, 4) != sizeof le)
        return true;
    const std::uint64_t written = 8 + (le[0] | le[1] << 8 | le[2] << 16 | std::uint64_t{le[3]} << 24);
    return written > static_cast<std::uint64_t>(size);
}

} // namespace

FileStamp StampOf(const struct stat& info)
{
    const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return {info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim)};
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

std::optional<WavSound> ReadWav(const std::string& path)
{
    // Not blocking: a pipe planted under the name would otherwise hold the
    // sound thread until someone writes into it.
    const Fd file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    struct stat info{};
    if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxFileBytes ||
        CutShort(file.fd, info.st_size))
        return std::nullopt;
    SF_INFO format{};
    const std::unique_ptr<SNDFILE, decltype(&sf_close)> sound(sf_open_fd(file.fd, SFM_READ, &format, SF_FALSE),
                                                              sf_close);
    // Only this type: libsndfile reads others by their content, and takes a
    // header's bit depth over its frame size, so a file that claims 24-bit
    // samples in 16-bit frames would otherwise come out as noise.
    if (!sound || format.format != (SF_FORMAT_WAV | SF_FORMAT_PCM_16) || format.frames <= 0)
        return std::nullopt;
    WavSound wav{format.samplerate, format.channels, {}, StampOf(info)};
    wav.samples.resize(static_cast<std::size_t>(format.frames) * static_cast<std::size_t>(format.channels));
    const sf_count_t frames = sf_readf_short(sound.get(), wav.samples.data(), format.frames);
    if (frames <= 0)
        return std::nullopt;
    wav.samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(format.channels));
    return wav;
}
