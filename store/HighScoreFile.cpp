#include "HighScoreFile.h"

#include "HighScoreFormat.h"

#include <QByteArray>

#include <cerrno>
#include <random>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char TemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

HighScoreRecord unreadable(const std::string& path, const std::string& why)
{
    HighScoreRecord record;
    record.Unreadable = path + " cannot be read: " + why;
    return record;
}

std::string randomName(const std::string& path)
{
    static std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof TemporaryLetters - 2);
    std::string name = path + '.';
    for (std::size_t i = 0; i < HighScoreFile::TemporarySuffix; ++i)
        name += TemporaryLetters[letter(pick)];
    return name;
}

// Whether /proc/self/fd/N, through which an unnamed file open as fd is
// given a name, leads to that very file: without /proc (a container or chroot that
// mounts none, or an empty folder over it) it leads nowhere, and the link
// would fail after the write. linkat's AT_EMPTY_PATH needs no /proc, but a
// privilege a player seldom has.
bool nameableLater(int fd)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    struct stat opened{}, there{};
    return fstat(fd, &opened) == 0 && stat(self.c_str(), &there) == 0 && opened.st_dev == there.st_dev &&
           opened.st_ino == there.st_ino;
}

// A new, empty file of our own in the record's folder. Unnamed where the
// file system and /proc allow, so that a save killed while writing leaves
// nothing; otherwise named, made without following any link (O_EXCL fails
// on anything already there). 0666 less the umask, as any new file of the player's.
int makeTemporary(const SystemCalls& calls, const std::string& path, std::string& named)
{
    named.clear();
    int fd = calls.open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (nameableLater(fd))
            return fd;
        calls.close(fd); // unnamed, so closing it leaves nothing
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return fd;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = randomName(path);
        fd = calls.open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives an unnamed file its temporary name, just before the rename.
int nameTemporary(int fd, const std::string& path, std::string& named)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = randomName(path);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    named.clear();
    return -1;
}

// What a file system without Unix modes says to a chmod: FAT and exFAT
// refuse one they cannot store (EPERM where vfat is mounted without
// "quiet"), and a FUSE or network file system may not have the call at all.
// The file then has the mode the file system gives every file, so the save
// goes on; any other failure is a sick disk, and fails the save.
bool keepsNoModes(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Where the record stands: nothing, or a plain file. Anything else is refused.
std::optional<std::string> targetRefused(const std::string& path, struct stat& st, bool& exists)
{
    exists = false;
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(SystemReason(errno));
    exists = true;
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link, which the game never writes through";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    return std::nullopt;
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool HighScoreFile::IsTemporaryName(const std::string& path, const std::string& candidate)
{
    const std::string prefix = path + '.';
    if (candidate.size() != prefix.size() + TemporarySuffix || candidate.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < candidate.size(); ++i)
        if (std::string_view(TemporaryLetters).find(candidate[i]) == std::string_view::npos)
            return false;
    return true;
}

HighScoreRecord HighScoreFile::Load(const std::string& path) const
{
    // Non-blocking: a pipe at the record's place would otherwise wait for a writer.
    int fd = calls_.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {}; // no record yet
        return unreadable(path, OpenRefusal(path, error));
    }
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        calls_.close(fd);
        return unreadable(path, NotAPlainFile(st, error));
    }
    QByteArray bytes(ReadLimit, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        ssize_t now = calls_.read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
        if (now < 0 && errno == EINTR)
            continue;
        if (now < 0) {
            const int error = errno;
            calls_.close(fd);
            return unreadable(path, SystemReason(error));
        }
        if (now == 0)
            break;
        got += now;
    }
    calls_.close(fd); // read-only: nothing of ours can be lost here
    bytes.truncate(got);
    return ParseHighScore(bytes);
}

std::optional<std::string> HighScoreFile::Save(const std::string& path, const std::string& name, double score) const
{
    // The new line goes to a file of its own in the record's folder and is
    // renamed over the old one only once it is all on disk, so a crash, a
    // full disk or a failing disk leaves the old record in place.
    struct stat old{};
    bool exists = false;
    if (auto refused = targetRefused(path, old, exists))
        return *refused;

    std::string temporary; // its name, once it has one
    int fd = makeTemporary(calls_, path, temporary);
    if (fd < 0)
        return "a new file could not be made in " + FolderOf(path) + ": " + SystemReason(errno);
    auto fail = [&](const std::string& step, int error, bool open) -> std::optional<std::string> {
        if (open)
            calls_.close(fd);
        if (!temporary.empty())
            unlink(temporary.c_str());
        return step + ": " + SystemReason(error);
    };
    // The record keeps the permissions the player gave it; a file of
    // another user's (planted in a shared folder) lends it none, and no
    // record is ever set-id, sticky or executable. A new file's own mode is
    // the player's umask at work.
    if (exists && old.st_uid == geteuid() && calls_.fchmod(fd, old.st_mode & 0666) != 0 && !keepsNoModes(errno))
        return fail("its permissions could not be kept", errno, true);

    const QByteArray line = FormatHighScore(name, score);
    if (!WriteAll(calls_.write, fd, line.constData(), std::size_t(line.size())))
        return fail("writing failed", errno, true);
    if (calls_.fdatasync(fd) != 0)
        return fail("writing to the disk failed", errno, true);
    if (temporary.empty() && nameTemporary(fd, path, temporary) != 0)
        return fail("a new file could not be made in " + FolderOf(path), errno, true);
    if (calls_.close(fd) != 0)
        return fail("writing to the disk failed", errno, false);

    // A link planted meanwhile would be replaced by rename, not followed;
    // refuse it all the same, so that what was said above holds.
    if (auto refused = targetRefused(path, old, exists)) {
        unlink(temporary.c_str());
        return *refused;
    }
    if (calls_.rename(temporary.c_str(), path.c_str()) != 0)
        return fail("the new record could not replace the old one", errno, false);

    // The rename itself reaches the disk only with the folder.
    const std::string folder = FolderOf(path);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return "the record was written, but its folder " + folder +
               " could not be opened to sync it: " + SystemReason(errno);
    const int synced = calls_.fsyncFolder(dir);
    const int error = errno;
    ::close(dir);
    if (synced != 0)
        return "the record was written, but its folder " + folder +
               " could not be synced to the disk: " + SystemReason(error);
    return std::nullopt;
}
