#pragma once
// The roll sound's file: a WAV of 16-bit PCM, read by libsndfile. Anything
// else (missing, not a regular file, too large, another sample type, cut
// short) is refused, quietly: the game then plays nothing, as it would
// without a sound device.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

// What tells a file replaced or rewritten from the one read before: another
// inode (renamed over), or another size or time (written in place).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const struct stat& info);
// By the name, following links as a read does; none if it cannot be looked up.
std::optional<FileStamp> StampOf(const std::string& path);

struct WavSound {
    int rate = 0;                      // frames a second
    int channels = 0;                  // interleaved
    std::vector<std::int16_t> samples; // whole frames, in the machine's byte order
    FileStamp stamp;                   // of the file as it was read
};

// By the name's bytes as given: they need not be UTF-8.
std::optional<WavSound> ReadWav(const std::string& path);
