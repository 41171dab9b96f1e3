#include "HighScoreFile.h"
#include "AnotherUser.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class HighScoreFileTest : public testing::Test {
protected:
    std::string path(const QString& name = "HighScore.txt") const { return dir.filePath(name).toStdString(); }

    // Replaces whatever the file held, because WriteOnly truncates. The ASSERT macros return from
    // this helper alone, so the calling test goes on after a failure here. The file is closed on
    // return, before a test loads it.
    void write(const QByteArray& bytes) const
    {
        QFile file(dir.filePath("HighScore.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Gives an empty array both for an empty file and for one that cannot be opened, so it proves
    // something only against a non-empty expected value.
    QByteArray contents() const
    {
        QFile file(dir.filePath("HighScore.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Hidden and System bring in dot files, pipes and dangling links, which a plain listing would
    // pass over. Sorting by name gives a fixed order to compare with.
    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir dir;
    HighScoreFile store;
};

// A socket file at path, left there once its socket is closed.
void bindSocketAt(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(HighScoreFileTest, NamesReadBackAsSaved)
{
    struct Case {
        const char* what;
        std::string saved;
        std::string read;
    };
    // A double quote would end the quoted field, so it comes back as an apostrophe; CR, LF and tab
    // each come back as one space. The four-byte case makes a name of 40,000 bytes, which must
    // still fit within the read limit.
    const Case cases[] = {
        {"empty", "", ""},
        {"comma", "Ann, the Great", "Ann, the Great"},
        {"double quote", "Say \"hi\"", "Say 'hi'"},
        {"CR", "a\rb", "a b"},
        {"LF", "a\nb", "a b"},
        {"tab", "a\tb", "a b"},
        {"non-ASCII", "Zo\xC3\xAB \xC3\x98rsted \xE6\x97\xA5\xE6\x9C\xAC",
         "Zo\xC3\xAB \xC3\x98rsted \xE6\x97\xA5\xE6\x9C\xAC"},
        {"10,000 four-byte characters", repeat("\xF0\x9F\x8E\xB2", 10000), repeat("\xF0\x9F\x8E\xB2", 10000)},
        {"10,000 ASCII characters", std::string(10000, 'x'), std::string(10000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test on failure, since the load below would otherwise read the line left by
        // the case before.
        ASSERT_EQ(store.Save(path(), c.saved, 250), std::nullopt);
        HighScoreRecord record = store.Load(path());
        EXPECT_EQ(record.Name, c.read);
        EXPECT_EQ(record.Score, 250);
    }
}

TEST_F(HighScoreFileTest, EverySaveLeavesExactlyTheNewLine)
{
    for (int score = 1; score <= 5; ++score)
        ASSERT_EQ(store.Save(path(), "Player " + std::to_string(score), score * 100), std::nullopt);
    // The last line is shorter than the one before it: 11 bytes for Ann with 250 against 16 for
    // "Player 5" with 500. Overwriting in place without truncation would leave a tail. The score
    // is lower as well, so Save itself must not compare scores.
    ASSERT_EQ(store.Save(path(), "Ann", 250), std::nullopt);
    EXPECT_EQ(contents(), "\"Ann\",250\r\n");
    EXPECT_EQ(entries(), QStringList{"HighScore.txt"}); // no temporary left behind
}

// An absent file is no record; one that is there but cannot be read is a
// record the game cannot see, and says which file and why.
TEST_F(HighScoreFileTest, AFileThatCannotBeReadIsToldFromAMissingOne)
{
    write("\"Bob\",300\r\n");
    ASSERT_EQ(symlink(path().c_str(), path("link").c_str()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0); // opening it to read would wait for ever
    bindSocketAt(path("socket"));                     // opening it fails with "No such device or address"
    struct Case {
        const char* what;
        std::string file;
        int openError;      // the open fails with this, or 0
        int readError;      // the first read fails with this, or 0
        const char* reason; // nullptr: no record, with nothing to tell
    };
    const Case cases[] = {
        {"missing", path("none"), 0, 0, nullptr},
        {"in a missing folder", path("none/HighScore.txt"), 0, 0, nullptr},
        {"below a file", path("HighScore.txt/HighScore.txt"), 0, 0, nullptr},
        {"a link", path("link"), 0, 0, "symbolic link"},
        {"a folder", path("folder"), 0, 0, "Is a directory"},
        {"a pipe", path("pipe"), 0, 0, "not a regular file"},
        {"a socket", path("socket"), 0, 0, "not a regular file"},
        {"no permission", path(), EACCES, 0, "Permission denied"},
        {"too many open files", path(), EMFILE, 0, "Too many open files"},
        {"an I/O error on open", path(), EIO, 0, "Input/output error"},
        {"an I/O error on read", path(), 0, EIO, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemCalls calls = SystemCalls::Real();
        if (c.openError)
            calls.open = [&](const char*, int, mode_t) { return errno = c.openError, -1; };
        if (c.readError)
            calls.read = [&](int, void*, size_t) -> ssize_t { return errno = c.readError, -1; };
        HighScoreRecord record = HighScoreFile(calls).Load(c.file);
        EXPECT_EQ(record.Name, "");
        EXPECT_EQ(record.Score, 0);
        if (!c.reason) {
            EXPECT_EQ(record.Unreadable, std::nullopt);
            continue;
        }
        ASSERT_TRUE(record.Unreadable);
        EXPECT_NE(record.Unreadable->find(c.file), std::string::npos) << *record.Unreadable;
        EXPECT_NE(record.Unreadable->find(c.reason), std::string::npos) << *record.Unreadable;
    }
    EXPECT_EQ(contents(), "\"Bob\",300\r\n");
}

// Each step of a save failing as a sick or full disk makes it fail: the old
// record stays whole, no temporary file is left, and the system's reason is told.
TEST_F(HighScoreFileTest, EveryFailingStepOfASaveIsReportedAndTheOldRecordStays)
{
    const QByteArray previous = "\"Bob\",300\r\n";
    // The left field is what the file must hold after the failure. It is the previous line for
    // each step up to the rename and the new line once the rename has succeeded.
    struct Case {
        const char* step;
        std::function<void(SystemCalls&)> fail;
        const char* reason;
        QByteArray left;
    };
    // Takes arguments of whatever kind and number, so one helper can stand in for open, fdatasync,
    // rename and fsyncFolder although their signatures differ.
    auto failWith = [](int error) { return [error](auto&&...) { return errno = error, -1; }; };
    const Case cases[] = {
        {"create", [&](SystemCalls& c) { c.open = failWith(ENOSPC); }, "No space left on device", previous},
        {"write",
         [&](SystemCalls& c) { c.write = [](int, const void*, size_t) -> ssize_t { return errno = EIO, -1; }; },
         "Input/output error", previous},
        {"short write, then nothing",
         [&](SystemCalls& c) { c.write = [](int, const void*, size_t) -> ssize_t { return 0; }; },
         "No space left on device", previous},
        {"fdatasync", [&](SystemCalls& c) { c.fdatasync = failWith(EIO); }, "Input/output error", previous},
        {"close",
         [&](SystemCalls& c) {
             // Closes the descriptor for real before reporting failure, so the test does not leak
             // it.
             c.close = [](int fd) {
                 ::close(fd);
                 // Set after the real close, which could change errno itself.
                 return errno = EIO, -1;
             };
         },
         "Input/output error", previous},
        {"rename", [&](SystemCalls& c) { c.rename = failWith(EROFS); }, "Read-only file system", previous},
        // The new record is in place but may not outlive a power cut: told, not passed as saved.
        {"folder sync", [&](SystemCalls& c) { c.fsyncFolder = failWith(EIO); }, "Input/output error",
         "\"Ann\",400\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Each case starts again from Bob's record, so the outcome does not depend on what the
        // case before left.
        write(previous);
        SystemCalls calls = SystemCalls::Real();
        c.fail(calls);
        std::optional<std::string> reason = HighScoreFile(calls).Save(path(), "Ann", 400);
        ASSERT_TRUE(reason) << "reported as saved";
        EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
        EXPECT_EQ(contents(), c.left);
        EXPECT_EQ(entries(), QStringList{"HighScore.txt"});
    }
}

TEST_F(HighScoreFileTest, ALinkAtTheRecordsPlaceIsNeverWrittenThrough)
{
    {
        QFile victim(dir.filePath("victim"));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("someone else's file");
    }
    // Following the first link would overwrite a file; following the second would create one. The
    // final listing has no missing-target, which rules out the second.
    for (const char* target : {"victim", "missing-target"}) {
        SCOPED_TRACE(target);
        // Removes the link and not its target. On the first pass there is nothing to remove, so
        // the result is ignored.
        QFile::remove(dir.filePath("HighScore.txt"));
        ASSERT_EQ(symlink(path(target).c_str(), path().c_str()), 0);
        std::optional<std::string> reason = store.Save(path(), "Ann", 400);
        ASSERT_TRUE(reason);
        EXPECT_NE(reason->find("symbolic link"), std::string::npos) << *reason;
        // A rename onto this path would leave the victim alone but replace the link, so the link
        // itself is checked too.
        EXPECT_EQ(QFileInfo(dir.filePath("HighScore.txt")).symLinkTarget(), dir.filePath(target));
    }
    QFile victim(dir.filePath("victim"));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "someone else's file");
    EXPECT_EQ(entries(), (QStringList{"HighScore.txt", "victim"}));
}

TEST_F(HighScoreFileTest, RandomBytesReadAsCleanTextAndStayUntouched)
{
    // The fixed seed gives the same mebibyte of bytes on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    QByteArray bytes(1 << 20, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    write(bytes);

    HighScoreRecord record = store.Load(path());

    QString name = QString::fromStdString(record.Name);
    // Decoding turns invalid sequences into replacement characters, so a name that was not valid
    // UTF-8 would come back different.
    EXPECT_EQ(name.toStdString(), record.Name); // valid UTF-8
    for (QChar c : name)
        EXPECT_NE(c.category(), QChar::Other_Control);
    EXPECT_EQ(contents(), bytes);
}

TEST_F(HighScoreFileTest, HugeLineIsReadOnlyUpToTheLimit)
{
    write("\"" + QByteArray(4 << 20, 'a'));
    HighScoreRecord record = store.Load(path());
    // The opening quote uses up one byte of the limit, which leaves ReadLimit - 1 letters. The cut
    // comes before a score is reached, hence 0.
    EXPECT_EQ(record.Name.size(), std::size_t(HighScoreFile::ReadLimit - 1));
    EXPECT_EQ(record.Score, 0);
}

TEST_F(HighScoreFileTest, WriteFailureIsReportedAndNothingChanges)
{
    // As root the permission bits stop nothing, so put something in the way.
    ASSERT_TRUE(QDir(dir.path()).mkdir("HighScore.txt"));
    {
        QFile blocker(dir.filePath("folder"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QStringList before = entries();

    // The first target is itself a folder; the second has a plain file where its parent folder
    // should be.
    for (const std::string& target : {path(), path("folder/HighScore.txt")}) {
        SCOPED_TRACE(target);
        std::optional<std::string> reason = store.Save(target, "Ann", 250);
        ASSERT_TRUE(reason);
        EXPECT_NE(*reason, "");
        EXPECT_EQ(reason->find("Unknown error"), std::string::npos);
    }
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(QFileInfo(dir.filePath("HighScore.txt")).isDir());
}

// A full disk, as seen by the writer: the file-size limit makes writes fail
// part way, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        // Lowers the soft limit and keeps the hard one, so the destructor can raise it again
        // without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        // The default action of SIGXFSZ ends the process. With it ignored, the write returns an
        // error that the saver can report.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps after someone else had
    // changed them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(HighScoreFileTest, FullDiskKeepsThePreviousRecord)
{
    const QByteArray previous = "\"Bob\",300\r\n";
    write(previous);

    std::optional<std::string> reason;
    {
        // The line to save is 1008 bytes, so it cannot fit in 64. The limit holds for the whole
        // process, so the inner scope ends it before the checks, whose output may go to a file.
        FileSizeLimit limit(64);
        reason = store.Save(path(), std::string(1000, 'x'), 900);
    }

    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->find("Unknown error"), std::string::npos);
    EXPECT_EQ(contents(), previous);
    EXPECT_EQ(entries(), QStringList{"HighScore.txt"});
}

// A pipe or a socket put at the record's place after the game read a plain
// file there: the save itself refuses it and leaves it be.
TEST_F(HighScoreFileTest, APipeOrASocketAtTheRecordsPlaceIsRefusedBySaveItself)
{
    struct Case {
        const char* what;
        std::function<void()> make;
        mode_t type;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path().c_str(), 0644), 0); }, S_IFIFO},
        {"a socket", [&] { bindSocketAt(path()); }, S_IFSOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(path().c_str());
        c.make();
        std::optional<std::string> reason = store.Save(path(), "Ann", 400);
        ASSERT_TRUE(reason) << "reported as saved";
        EXPECT_NE(reason->find("not a regular file"), std::string::npos) << *reason;
        struct stat st{};
        ASSERT_EQ(lstat(path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << "replaced";
        EXPECT_EQ(entries(), QStringList{"HighScore.txt"});
    }
}

mode_t modeOf(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

mode_t umaskNow()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The player's own record keeps the read and write bits the player gave it,
// never a set-id, sticky or execute bit.
TEST_F(HighScoreFileTest, ThePlayersRecordKeepsItsReadAndWriteBitsOnly)
{
    const mode_t cases[][2] = {{0600, 0600}, {0644, 0644}, {0666, 0666}, {06755, 0644}, {01777, 0666}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        write("\"Bob\",300\r\n");
        ASSERT_EQ(chmod(path().c_str(), before), 0);
        ASSERT_EQ(store.Save(path(), "Ann", 400), std::nullopt);
        EXPECT_EQ(modeOf(path()), after);
    }
}

// A file system without Unix modes (FAT, exFAT, some FUSE and network ones)
// refuses the chmod that keeps the old record's mode: the save goes on with
// the mode that file system gives. A chmod that fails as a sick disk does
// still fails the save.
TEST_F(HighScoreFileTest, AChmodTheFileSystemRefusesIsNoReasonToFailTheSave)
{
    struct Case {
        int error;
        const char* reason; // nullptr: saved
    };
    const Case cases[] = {{EPERM, nullptr}, {EOPNOTSUPP, nullptr}, {ENOSYS, nullptr}, {EIO, "Input/output error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        write("\"Bob\",300\r\n");
        SystemCalls calls = SystemCalls::Real();
        int tried = 0;
        calls.fchmod = [&](int, mode_t) { return ++tried, errno = c.error, -1; };
        std::optional<std::string> reason = HighScoreFile(calls).Save(path(), "Ann", 400);
        EXPECT_EQ(tried, 1);
        if (c.reason) {
            ASSERT_TRUE(reason) << "reported as saved";
            EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
            EXPECT_EQ(contents(), "\"Bob\",300\r\n");
        } else {
            EXPECT_EQ(reason, std::nullopt) << *reason;
            EXPECT_EQ(contents(), "\"Ann\",400\r\n");
        }
        EXPECT_EQ(entries(), QStringList{"HighScore.txt"});
    }
}

// Where the unnamed new file cannot be had, the save makes a named one and
// leaves nothing beside the record: a file system without it says
// EOPNOTSUPP, a kernel before 3.11 takes O_TMPFILE for a directory opened to
// write (EISDIR), a few file systems say EINVAL. A refusal any file would
// get fails the save with its reason.
TEST_F(HighScoreFileTest, WithoutAnUnnamedNewFileTheSaveMakesANamedOne)
{
    struct Case {
        int error;
        const char* reason; // nullptr: saved
    };
    const Case cases[] = {{EOPNOTSUPP, nullptr}, {EISDIR, nullptr}, {EINVAL, nullptr}, {EACCES, "Permission denied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        write("\"Bob\",300\r\n");
        SystemCalls calls = SystemCalls::Real();
        int unnamed = 0, named = 0;
        calls.open = [&](const char* file, int flags, mode_t mode) {
            if ((flags & O_TMPFILE) == O_TMPFILE)
                return ++unnamed, errno = c.error, -1;
            named += (flags & O_CREAT) != 0;
            return ::open(file, flags, mode);
        };
        std::optional<std::string> reason = HighScoreFile(calls).Save(path(), "Ann", 400);
        EXPECT_EQ(unnamed, 1);
        if (c.reason) {
            ASSERT_TRUE(reason) << "reported as saved";
            EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
            EXPECT_EQ(named, 0) << "a named file was tried where no new file may be made";
            EXPECT_EQ(contents(), "\"Bob\",300\r\n");
        } else {
            EXPECT_EQ(reason, std::nullopt) << *reason;
            EXPECT_EQ(named, 1);
            EXPECT_EQ(contents(), "\"Ann\",400\r\n");
        }
        EXPECT_EQ(entries(), QStringList{"HighScore.txt"});
    }
}

// In a shared folder of the player's (mode 1777), another user plants the
// record with a mode that lets anyone write it: the new record is the
// player's, with the player's own mode.
TEST_F(HighScoreFileTest, ARecordPlantedByAnotherUserLendsTheNewOneNoMode)
{
    const std::string shared = path("shared"), record = shared + "/HighScore.txt";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(dir.path().toUtf8().constData(), 0755), 0);
    for (const char* planted : {"0666", "6777"}) {
        SCOPED_TRACE(planted);
        unlink(record.c_str());
        const AnotherUserRun run = RunAsAnotherUser("printf '\"Eve\",1\\r\\n' > " + ShellQuoted(record) + " && chmod " +
                                                    planted + " " + ShellQuoted(record));
        if (run.unavailable)
            GTEST_SKIP() << "SKIPPED: no other user to plant the record as: " << *run.unavailable;
        ASSERT_TRUE(run.done) << "the other user could not plant the record";
        struct stat st{};
        ASSERT_EQ(lstat(record.c_str(), &st), 0);
        ASSERT_NE(st.st_uid, geteuid());
        ASSERT_EQ(st.st_mode & 07777, mode_t(std::stoi(planted, nullptr, 8)));
        ASSERT_EQ(store.Save(record, "Ann", 400), std::nullopt);
        ASSERT_EQ(lstat(record.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~umaskNow());
    }
}

} // namespace
