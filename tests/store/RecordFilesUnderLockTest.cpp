#include "RecordFilesUnderLock.h"
#include "../RemovedByBytes.h"
#include "AnotherUser.h"
#include "LockIsFree.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <pwd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RecordFilesUnderLockTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string at(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    static void put(const std::string& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).absolutePath()));
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        close(fd);
    }
    static QByteArray bytes(const std::string& path)
    {
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return "<missing>";
        QByteArray all(4096, '\0');
        ssize_t got = read(fd, all.data(), std::size_t(all.size()));
        close(fd);
        all.truncate(got < 0 ? 0 : got);
        return all;
    }
    static QStringList entries(const std::string& folder)
    {
        return QDir(QFile::decodeName(folder.c_str()))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Back-dates a file, as if written that many milliseconds ago.
    static void age(const std::string& path, int millis)
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        long long nanos = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - (long long)millis * 1000000LL;
        timespec times[2] = {{nanos / 1000000000LL, nanos % 1000000000LL},
                             {nanos / 1000000000LL, nanos % 1000000000LL}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // The installed layout: the record in the data folder, one beside the program read too.
    RecordLocation installed() const { return {at("data/pentaro/HighScore.txt"), {at("program/HighScore.txt")}}; }
    RecordLocation here() const { return {at("HighScore.txt"), {}}; }

    QTemporaryDir dir;
};

TEST_F(RecordFilesUnderLockTest, ARecordBesideTheProgramCountsBeforeAndAfterTheFirstSave)
{
    put(at("program/HighScore.txt"), "\"Bob\",300\r\n");
    RecordFilesUnderLock store(installed());
    EXPECT_EQ(store.Path(), at("data/pentaro/HighScore.txt"));

    HighScoreRecord before = store.Load();
    EXPECT_EQ(before.Name, "Bob");
    EXPECT_EQ(before.Score, 300);
    EXPECT_EQ(store.SaveIfHigher("Cy", 300).outcome, HighScoreSave::Outcome::Superseded);

    HighScoreSave saved = store.SaveIfHigher("Ann", 301);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(bytes(at("data/pentaro/HighScore.txt")), "\"Ann\",301\r\n");
    EXPECT_EQ(bytes(at("program/HighScore.txt")), "\"Bob\",300\r\n");
    EXPECT_EQ(store.Load().Name, "Ann");
    // The lock stays, free for the next save.
    EXPECT_EQ(entries(at("data/pentaro")), (QStringList{"HighScore.txt", "HighScore.txt.lock"}));
    EXPECT_TRUE(LockIsFree(at("data/pentaro/HighScore.txt.lock")));
}

TEST_F(RecordFilesUnderLockTest, TheHighestRecordOfBothPlacesCountsAndATieGoesToThePlaceInUse)
{
    struct Case {
        QByteArray inUse, other;
        std::string name;
        double score;
    };
    const Case cases[] = {
        {"\"Ann\",400\r\n", "\"Bob\",300\r\n", "Ann", 400},
        {"\"Ann\",300\r\n", "\"Bob\",400\r\n", "Bob", 400},
        {"\"Ann\",300\r\n", "\"Bob\",300\r\n", "Ann", 300},
        {"<missing>", "\"Bob\",300\r\n", "Bob", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inUse.toStdString() + " / " + c.other.toStdString());
        unlink(at("data/pentaro/HighScore.txt").c_str());
        if (c.inUse != "<missing>")
            put(at("data/pentaro/HighScore.txt"), c.inUse);
        put(at("program/HighScore.txt"), c.other);
        HighScoreRecord record = RecordFilesUnderLock(installed()).Load();
        EXPECT_EQ(record.Name, c.name);
        EXPECT_EQ(record.Score, c.score);
    }
}

TEST_F(RecordFilesUnderLockTest, ARecordAtLeastAsHighOnDiskStays)
{
    struct Case {
        double onDisk;
        double score;
        HighScoreSave::Outcome outcome;
        QByteArray left;
    };
    const Case cases[] = {
        {900, 278, HighScoreSave::Outcome::Superseded, "\"Zed\",900\r\n"},
        {278, 278, HighScoreSave::Outcome::Superseded, "\"Zed\",278\r\n"},
        {277, 278, HighScoreSave::Outcome::Saved, "\"Ann\",278\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onDisk);
        put(at("HighScore.txt"), "\"Zed\"," + QByteArray::number(c.onDisk) + "\r\n");
        RecordFilesUnderLock store(here());
        HighScoreSave saved = store.SaveIfHigher("Ann", c.score);
        EXPECT_EQ(saved.outcome, c.outcome) << saved.reason;
        if (c.outcome == HighScoreSave::Outcome::Superseded) {
            EXPECT_EQ(saved.record.Name, "Zed");
            EXPECT_EQ(saved.record.Score, c.onDisk);
        }
        EXPECT_EQ(bytes(at("HighScore.txt")), c.left);
    }
}

TEST_F(RecordFilesUnderLockTest, ARecordThatCannotBeReadIsNeverReplaced)
{
    // A link and a folder stand for every record there that cannot be read;
    // the reader's own tests go through the system's reasons one by one.
    put(at("elsewhere"), "\"Bob\",900\r\n");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a link", [&] { ASSERT_EQ(symlink(at("elsewhere").c_str(), at("HighScore.txt").c_str()), 0); },
         "symbolic link"},
        {"a folder", [&] { ASSERT_EQ(mkdir(at("HighScore.txt").c_str(), 0755), 0); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(at("HighScore.txt").c_str());
        rmdir(at("HighScore.txt").c_str());
        c.make();
        RecordFilesUnderLock store(here());
        HighScoreRecord record = store.Load();
        ASSERT_TRUE(record.Unreadable);
        EXPECT_NE(record.Unreadable->find(at("HighScore.txt")), std::string::npos) << *record.Unreadable;
        EXPECT_NE(record.Unreadable->find(c.reason), std::string::npos) << *record.Unreadable;

        HighScoreSave saved = store.SaveIfHigher("Ann", 100);
        EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
        EXPECT_NE(saved.reason.find(c.reason), std::string::npos) << saved.reason;
        EXPECT_EQ(bytes(at("elsewhere")), "\"Bob\",900\r\n");
        EXPECT_EQ(entries(dir.path().toStdString()), (QStringList{"HighScore.txt", "HighScore.txt.lock", "elsewhere"}))
            << "nothing written beside it but the lock";
    }
}

// Another user plants a link to the player's file in a shared, sticky folder.
TEST_F(RecordFilesUnderLockTest, ALinkPlantedByAnotherUserInASharedFolderIsRefused)
{
    const std::string shared = at("shared"), victim = at("victim");
    put(victim, "\"Bob\",900\r\n");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(dir.path().toUtf8().constData(), 0755), 0);
    const AnotherUserRun planted = RunAsAnotherUser("ln -s " + ShellQuoted(victim) + " " +
                                                    ShellQuoted(shared + "/HighScore.txt"));
    if (planted.unavailable)
        GTEST_SKIP() << "SKIPPED: no other user to plant the link as: " << *planted.unavailable;
    ASSERT_TRUE(planted.done) << "the other user could not plant the link";
    struct stat st{};
    ASSERT_EQ(lstat((shared + "/HighScore.txt").c_str(), &st), 0);
    ASSERT_NE(st.st_uid, geteuid());

    RecordFilesUnderLock store({shared + "/HighScore.txt", {}});
    EXPECT_TRUE(store.Load().Unreadable);
    HighScoreSave saved = store.SaveIfHigher("Ann", 100);
    EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find("symbolic link"), std::string::npos) << saved.reason;
    EXPECT_EQ(bytes(victim), "\"Bob\",900\r\n");
    EXPECT_EQ(entries(shared), (QStringList{"HighScore.txt", "HighScore.txt.lock"}));
}

TEST_F(RecordFilesUnderLockTest, AFolderNameThatIsNotUtf8IsKeptByteForByte)
{
    const std::string folder = at("caf\xE9"), record = folder + "/HighScore.txt";
    const RemovedByBytes cleanup{folder};
    RecordFilesUnderLock store({record, {}});
    HighScoreSave saved = store.SaveIfHigher("Ann", 250);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(bytes(record), "\"Ann\",250\r\n");
    EXPECT_EQ(store.Load().Score, 250);
    std::vector<std::string> names; // by their bytes: Qt's listing would decode them
    DIR* listing = opendir(dir.path().toStdString().c_str());
    ASSERT_TRUE(listing);
    while (const dirent* entry = readdir(listing))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(listing);
    EXPECT_EQ(names, std::vector<std::string>{"caf\xE9"}) << "no second folder with a look-alike name";
}

TEST_F(RecordFilesUnderLockTest, EveryLockFailureNamesItsRealCause)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    const std::string longName = at(std::string(252, 'n')); // the record fits in 255 bytes, its lock does not
    put(longName, "\"Bob\",300\r\n");
    struct Case {
        const char* what;
        std::string record;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder at the lock's place", at("HighScore.txt"),
         [&] { ASSERT_EQ(mkdir(at("HighScore.txt.lock").c_str(), 0755), 0); }, "Is a directory"},
        {"a link at the lock's place", at("HighScore.txt"),
         [&] { ASSERT_EQ(symlink(at("elsewhere").c_str(), at("HighScore.txt.lock").c_str()), 0); }, "symbolic link"},
        {"a lock name too long", longName, [] {}, "File name too long"},
        // O_NONBLOCK keeps a pipe from blocking the open, so it is seen for what it is.
        {"a pipe at the lock's place", at("HighScore.txt"),
         [&] { ASSERT_EQ(mkfifo(at("HighScore.txt.lock").c_str(), 0644), 0); }, "not a regular file"},
        {"a socket at the lock's place", at("HighScore.txt"),
         [&] {
             int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(at("HighScore.txt.lock").size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, at("HighScore.txt.lock").c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(fd);
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rmdir(at("HighScore.txt.lock").c_str());
        unlink(at("HighScore.txt.lock").c_str());
        c.make();
        int pauses = 0;
        RecordFilesUnderLock store({c.record, {}}, HighScoreFile(), [&](int) { ++pauses; });
        HighScoreSave saved = store.SaveIfHigher("Ann", 400);
        EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
        EXPECT_NE(saved.reason.find(c.reason), std::string::npos) << saved.reason;
        EXPECT_EQ(saved.reason.find("another window"), std::string::npos) << saved.reason;
        EXPECT_EQ(pauses, 0) << "waited for a lock that no window holds";
        EXPECT_EQ(bytes(c.record), "\"Bob\",300\r\n");
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere")));
}

// Whatever a lock file says, it is held only while someone holds the
// kernel's lock on it: one left by a killed save is taken at once, even when
// it names a live process of the game (a game in a fresh process namespace
// is process 1 every time, and earlier releases wrote their process id there).
TEST_F(RecordFilesUnderLockTest, ALockFileHeldByNoOneIsTakenAtOnceWhateverItSays)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // This very process, by the name the kernel gives it: a lock read by its
    // text would take it for a live holder.
    std::string program;
    std::getline(std::ifstream("/proc/self/comm"), program);
    ASSERT_FALSE(program.empty());
    const std::string self = std::to_string(getpid()) + "\n" + program + "\n" + host + "\n";
    struct Case {
        const char* what;
        QByteArray text;
        int ageMillis;
    };
    const Case cases[] = {
        {"empty, just made", "", 0},
        {"garbage, just made", "garbage\n", 0},
        {"another host's, just made", "1\npentaro\nanother-host.example\n", 0},
        {"naming process 1 of this host", QByteArray("1\npentaro\n") + host + "\n", 0},
        {"naming this live process", QByteArray::fromStdString(self), 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(at("HighScore.txt"), "\"Bob\",300\r\n");
        int pauses = 0;
        RecordFilesUnderLock counted(here(), HighScoreFile(), [&](int) { ++pauses; });
        put(*counted.LockPath(), c.text);
        age(*counted.LockPath(), c.ageMillis);
        HighScoreSave saved = counted.SaveIfHigher("Ann", 400);
        ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
        EXPECT_EQ(pauses, 0) << "waited for a lock that no one holds";
        EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
        EXPECT_TRUE(LockIsFree(*counted.LockPath()));
    }
}

// A holder in another process: waited for while it holds the kernel's lock,
// whoever took it (the game, or Qt's QLockFile, which takes the same lock);
// a holder that never lets go ends the wait at its limit, with the reason.
TEST_F(RecordFilesUnderLockTest, ALiveHolderIsWaitedForAndAStuckOneEndsTheWaitAtItsLimit)
{
    using Hold = std::function<bool(const std::string& lock)>; // holds it until the child is told to let go
    const Hold byFlock = [](const std::string& lock) {
        int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        return fd >= 0 && flock(fd, LOCK_EX) == 0;
    };
    const Hold byQLockFile = [](const std::string& lock) {
        static QLockFile* held = nullptr; // lives until the child ends
        held = new QLockFile(QString::fromStdString(lock));
        return held->tryLock(0);
    };
    struct Case {
        const char* what;
        Hold holder;
        bool letsGo;
    };
    const Case cases[] = {
        {"the game's own kind of lock", byFlock, true},
        {"a lock taken by Qt's QLockFile", byQLockFile, true},
        {"a holder that never lets go", byFlock, false},
    };
    constexpr std::chrono::milliseconds LongestWait{1000}; // the store's limit here, for a short test
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(at("HighScore.txt"), "\"Bob\",300\r\n");
        const std::string lock = *RecordFilesUnderLock(here()).LockPath();
        unlink(lock.c_str());
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t child = fork();
        if (child == 0) {
            alarm(60); // never outlives a test that lost it
            close(ready[0]);
            close(go[1]);
            char byte = c.holder(lock) ? 'x' : '-';
            _exit(write(ready[1], &byte, 1) == 1 && read(go[0], &byte, 1) == 1 ? 0 : 1);
        }
        close(ready[1]);
        close(go[0]);
        char byte = 0;
        const bool locked = read(ready[0], &byte, 1) == 1 && byte == 'x';
        close(ready[0]);

        int pauses = 0;
        RecordFilesUnderLock counted(
            here(), HighScoreFile(),
            [&](int millis) {
                // The holder lets go (and ends) at the third pause.
                if (++pauses == 3 && c.letsGo && write(go[1], "x", 1) == 1)
                    waitpid(child, nullptr, 0);
                usleep(useconds_t(millis) * 1000);
            },
            LongestWait);
        HighScoreSave saved = locked ? counted.SaveIfHigher("Ann", 400) : HighScoreSave::Failed("not tried");
        close(go[1]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        ASSERT_TRUE(locked) << "the holder could not take the lock";
        if (c.letsGo) {
            ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
            EXPECT_GE(pauses, 3) << "saved while another process held the lock";
            EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
        } else {
            ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
            EXPECT_NE(saved.reason.find("another window of the game is still saving"), std::string::npos)
                << saved.reason;
            EXPECT_NE(saved.reason.find(lock), std::string::npos) << saved.reason;
            // Paced: one try a pause, and the wait ends at its limit.
            EXPECT_LE(pauses, LongestWait.count() / RecordLock::PauseMillis + 1);
            EXPECT_EQ(bytes(at("HighScore.txt")), "\"Bob\",300\r\n");
        }
        EXPECT_TRUE(LockIsFree(lock)) << "the lock stays held after the save";
    }
}

// The kernel's lists number a flock by the process that took it; when that
// one has ended and a child of its keeps the lock, the child is named.
TEST_F(RecordFilesUnderLockTest, ALockKeptByTheChildOfItsEndedTakerNamesTheChild)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    const std::string lock = *RecordFilesUnderLock(here()).LockPath();
    int told[2], go[2];
    ASSERT_EQ(pipe(told), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t taker = fork();
    if (taker == 0) {
        close(told[0]);
        close(go[1]);
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0)
            _exit(1);
        if (fork() == 0) {
            alarm(60); // never outlives a test that lost it
            const pid_t self = getpid();
            char byte = 0;
            _exit(write(told[1], &self, sizeof self) == sizeof self && read(go[0], &byte, 1) >= 0 ? 0 : 1);
        }
        _exit(0);
    }
    close(told[1]);
    close(go[0]);
    pid_t keeper = -1;
    const bool kept = read(told[0], &keeper, sizeof keeper) == sizeof keeper;
    close(told[0]);
    waitpid(taker, nullptr, 0);

    HighScoreSave saved = kept ? RecordFilesUnderLock(
                                     here(), HighScoreFile(), [](int millis) { usleep(useconds_t(millis) * 1000); },
                                     std::chrono::milliseconds(500))
                                     .SaveIfHigher("Ann", 400)
                               : HighScoreSave::Failed("not tried");
    close(go[1]); // the keeper ends
    for (int i = 0; i < 500 && !LockIsFree(lock); ++i)
        usleep(10000);
    ASSERT_TRUE(kept) << "the taker's child did not keep the lock";
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find("held by process " + std::to_string(keeper) + " ("), std::string::npos) << saved.reason;
    EXPECT_TRUE(LockIsFree(lock));
}

// A save that fails while the store holds the lock: failed, with the
// system's reason, the old record whole, and the lock free for the next save.
TEST_F(RecordFilesUnderLockTest, ASaveThatFailsUnderTheLockLetsGoOfIt)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    SystemCalls full = SystemCalls::Real();
    full.write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; };
    HighScoreSave saved = RecordFilesUnderLock(here(), HighScoreFile(full)).SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find("No space left on device"), std::string::npos) << saved.reason;
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Bob\",300\r\n");
    EXPECT_TRUE(LockIsFree(at("HighScore.txt.lock")));

    int pauses = 0;
    saved = RecordFilesUnderLock(here(), HighScoreFile(), [&](int) { ++pauses; }).SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
}

TEST_F(RecordFilesUnderLockTest, ASaveRemovesTheLeftoversOfKilledSavesAndOnlyThose)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    RecordFilesUnderLock store(here());
    for (const char* left : {"HighScore.txt.k3Xq9Z", "HighScore.txt.AAAAAA"})
        put(at(left), "\"Eve\",999\r\n");
    put(at("HighScore.txt.lock"), ""); // left by a killed save: it stays, as every lock does
    // Not ours: other names, another kind of file.
    const QStringList kept = {"HighScore.txt.bak", "HighScore.txt.k3Xq9",  "HighScore.txt.k3Xq9Z1",
                              "Other.txt.k3Xq9Z",  "HighScore.txt.k3-q9Z", "HighScore.txt.folder"};
    for (const QString& name : kept)
        put(at(name.toStdString()), "keep");
    unlink(at("HighScore.txt.folder").c_str());
    ASSERT_EQ(mkdir(at("HighScore.txt.Fo1der").c_str(), 0755), 0);
    QStringList expected = kept;
    expected.removeAll("HighScore.txt.folder");
    expected << "HighScore.txt.Fo1der";
    EXPECT_EQ(store.Load().Name, "Bob");

    int pauses = 0;
    RecordFilesUnderLock counted(here(), HighScoreFile(), [&](int) { ++pauses; });
    HighScoreSave saved = counted.SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(pauses, 0) << "waited on a lock left by a killed save";
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
    expected << "HighScore.txt"
             << "HighScore.txt.lock";
    expected.sort();
    QStringList left = entries(dir.path().toStdString());
    left.sort();
    EXPECT_EQ(left, expected);
}

// A file named like a killed save's, but another user's (in a folder others
// may write): not the game's to remove.
TEST_F(RecordFilesUnderLockTest, AnotherUsersFileNamedLikeALeftoverIsLeftAlone)
{
    // A folder others may write, not sticky: nothing but the store's own
    // check keeps the player's save from removing the other user's file.
    const std::string shared = at("shared"), theirs = shared + "/HighScore.txt.Other1";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.path().toUtf8().constData(), 0755), 0);
    put(shared + "/HighScore.txt", "\"Bob\",300\r\n");
    put(shared + "/HighScore.txt.Mine01", "\"Eve\",999\r\n");
    const AnotherUserRun planted = RunAsAnotherUser("printf 'another user' > " + ShellQuoted(theirs));
    if (planted.unavailable)
        GTEST_SKIP() << "SKIPPED: no other user to leave a file as, so the check that a save leaves such a file "
                        "alone did not run: "
                     << *planted.unavailable;
    ASSERT_TRUE(planted.done) << "the other user could not leave its file";
    struct stat st{};
    ASSERT_EQ(lstat(theirs.c_str(), &st), 0);
    ASSERT_NE(st.st_uid, geteuid());

    HighScoreSave saved = RecordFilesUnderLock({shared + "/HighScore.txt", {}}).SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(bytes(theirs), "another user");
    EXPECT_EQ(entries(shared), (QStringList{"HighScore.txt", "HighScore.txt.Other1", "HighScore.txt.lock"}));
}

TEST_F(RecordFilesUnderLockTest, ADataFolderThatCannotBeCreatedIsNamedAndTheOldRecordStays)
{
    put(at("program/HighScore.txt"), "\"Bob\",300\r\n");
    put(at("data"), "a file where the data folder's parent should be");
    RecordFilesUnderLock store(installed());

    HighScoreSave saved = store.SaveIfHigher("Ann", 400);

    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find(at("data/pentaro")), std::string::npos) << saved.reason;
    EXPECT_NE(saved.reason.find("Not a directory"), std::string::npos) << saved.reason;
    EXPECT_EQ(bytes(at("program/HighScore.txt")), "\"Bob\",300\r\n");
    EXPECT_EQ(store.Load().Score, 300);
}

// The record read from each place, merged: the higher record comes whole
// from its own file, whatever fields a record has, with the mark of a place
// that cannot be read carried over.
TEST_F(RecordFilesUnderLockTest, TheHigherRecordIsTakenWholeAndAnUnreadablePlaceMarksIt)
{
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string higher;     // the file whose record comes out
        std::string unreadable; // the place that cannot be read, or ""
    };
    const std::string inUse = at("data/pentaro/HighScore.txt"), other = at("program/HighScore.txt");
    const Case cases[] = {
        {"the other place higher",
         [&] {
             put(inUse, "\"Ann\",300\r\n");
             put(other, "\"Bob\",400\r\n");
         },
         other, ""},
        {"the place in use higher",
         [&] {
             put(inUse, "\"Ann\",400\r\n");
             put(other, "\"Bob\",300\r\n");
         },
         inUse, ""},
        {"the place in use a folder",
         [&] {
             ASSERT_EQ(mkdir(inUse.c_str(), 0755), 0);
             put(other, "\"Bob\",300\r\n");
         },
         other, inUse},
        {"the other place a folder",
         [&] {
             put(inUse, "\"Ann\",300\r\n");
             ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
         },
         inUse, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& place : {inUse, other}) {
            unlink(place.c_str());
            rmdir(place.c_str());
        }
        c.make();
        HighScoreRecord expected = HighScoreFile().Load(c.higher);
        ASSERT_FALSE(expected.Unreadable);
        if (!c.unreadable.empty())
            expected.Unreadable = HighScoreFile().Load(c.unreadable).Unreadable;
        const HighScoreRecord merged = RecordFilesUnderLock(installed()).Load();
        EXPECT_TRUE(merged == expected) << merged.Name << " " << merged.Score << " "
                                        << merged.Unreadable.value_or("readable");
    }
}

// A hard link at the lock's place, to the record or to any other file: the
// lock writes into nothing, so the record stays as the save leaves it and
// the other file stays as it was.
TEST_F(RecordFilesUnderLockTest, AHardLinkAtTheLocksPlaceChangesNoFile)
{
    struct Case {
        const char* linkedTo;
        double score;
        HighScoreSave::Outcome outcome;
        QByteArray record;
    };
    const Case cases[] = {
        {"HighScore.txt", 400, HighScoreSave::Outcome::Saved, "\"Ann\",400\r\n"},
        {"HighScore.txt", 200, HighScoreSave::Outcome::Superseded, "\"Bob\",300\r\n"},
        {"notes.txt", 400, HighScoreSave::Outcome::Saved, "\"Ann\",400\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.linkedTo) + " " + std::to_string(int(c.score)));
        put(at("HighScore.txt"), "\"Bob\",300\r\n");
        put(at("notes.txt"), "the player's own notes\n");
        unlink(at("HighScore.txt.lock").c_str());
        ASSERT_EQ(link(at(c.linkedTo).c_str(), at("HighScore.txt.lock").c_str()), 0);
        const QByteArray linked = bytes(at(c.linkedTo));

        RecordFilesUnderLock store(here());
        HighScoreSave saved = store.SaveIfHigher("Ann", c.score);
        EXPECT_EQ(saved.outcome, c.outcome) << saved.reason;
        EXPECT_EQ(bytes(at("HighScore.txt")), c.record);
        EXPECT_EQ(store.Load().Score, std::max(c.score, 300.0));
        EXPECT_EQ(bytes(at("notes.txt")), "the player's own notes\n");
        EXPECT_EQ(bytes(at("HighScore.txt.lock")), linked) << "the lock wrote into the file linked to it";
    }
}

// The lock's open, made to refuse writing as a read-only lock file of the
// player's does for a user (root ignores the mode itself).
SystemCalls lockReadOnly()
{
    SystemCalls calls = SystemCalls::Real();
    calls.open = [](const char* path, int flags, mode_t mode) {
        if (std::string_view(path).ends_with(".lock") && (flags & O_ACCMODE) != O_RDONLY)
            return errno = EACCES, -1;
        return ::open(path, flags, mode);
    };
    return calls;
}

// The kernel's lock needs no write access on a local disk: a read-only lock
// file of the player's keeps no save from going on. A disk that locks only
// files open for writing (NFS) refuses it, and the save says why.
TEST_F(RecordFilesUnderLockTest, AReadOnlyLockFileOfThePlayersLocksAllTheSame)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    put(at("HighScore.txt.lock"), "");
    ASSERT_EQ(chmod(at("HighScore.txt.lock").c_str(), 0444), 0);
    int pauses = 0;
    HighScoreSave saved = RecordFilesUnderLock(here(), HighScoreFile(lockReadOnly()), [&](int) {
                              ++pauses;
                          }).SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");

    SystemCalls network = lockReadOnly();
    network.flock = [](int fd, int operation) {
        // As the NFS client answers an exclusive lock on a descriptor not open for writing.
        const int mode = fcntl(fd, F_GETFL);
        if ((operation & LOCK_EX) && (mode & O_ACCMODE) == O_RDONLY)
            return errno = EBADF, -1;
        return ::flock(fd, operation);
    };
    saved = RecordFilesUnderLock(here(), HighScoreFile(network), [&](int) { ++pauses; }).SaveIfHigher("Cy", 500);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find(at("HighScore.txt.lock")), std::string::npos) << saved.reason;
    EXPECT_NE(saved.reason.find("read-only"), std::string::npos) << saved.reason;
    EXPECT_NE(saved.reason.find("Bad file descriptor"), std::string::npos) << saved.reason;
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
}

// Between the lock's open and its lock another program (a build from before
// the kernel lock clearing what it took for a leftover) puts a new file at
// the lock's place: the lock then taken is on a file no other save will
// open, so the save must look again and lock the file that stands there.
TEST_F(RecordFilesUnderLockTest, ALockFileReplacedBetweenItsOpenAndItsLockIsLockedAnew)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    const std::string lock = at("HighScore.txt.lock");
    SystemCalls calls = SystemCalls::Real();
    int locks = 0;
    calls.flock = [&](int fd, int operation) {
        if ((operation & LOCK_EX) && ++locks == 1) {
            put(lock + ".new", "");
            rename((lock + ".new").c_str(), lock.c_str());
        }
        return ::flock(fd, operation);
    };
    bool heldWhileWriting = false;
    calls.write = [&](int fd, const void* data, size_t size) {
        heldWhileWriting = !LockIsFree(lock);
        return ::write(fd, data, size);
    };
    int pauses = 0;
    HighScoreSave saved = RecordFilesUnderLock(here(), HighScoreFile(calls), [&](int) {
                              ++pauses;
                          }).SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(locks, 2) << "the replaced file was not locked anew";
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(heldWhileWriting) << "the record was written while the file at the lock's place was free to take";
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
    EXPECT_TRUE(LockIsFree(lock));
}

// Another user's program holds the lock on a lock file all may open: the
// message names that user, and takes it for no window of the player's.
TEST_F(RecordFilesUnderLockTest, ALockHeldByAnotherUserIsSaidToBeTheirs)
{
    const std::string shared = at("shared"), record = shared + "/HighScore.txt", lock = record + ".lock";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(dir.path().toUtf8().constData(), 0755), 0);
    put(record, "\"Bob\",300\r\n");
    put(lock, "");
    ASSERT_EQ(chmod(lock.c_str(), 0666), 0);
    const std::string ready = shared + "/ready", go = shared + "/go";
    ASSERT_EQ(mkfifo(go.c_str(), 0666), 0);
    ASSERT_EQ(chmod(go.c_str(), 0666), 0);
    // The holder lets go once told on the FIFO, or after 20 s if the test is lost.
    const AnotherUserRun started = RunAsAnotherUser(
        "flock -n " + ShellQuoted(lock) + " timeout 20 sh -c " +
        ShellQuoted("touch " + ShellQuoted(ready) + "; read line < " + ShellQuoted(go)) + " >/dev/null 2>&1 &");
    if (started.unavailable)
        GTEST_SKIP() << "SKIPPED: no other user to hold the lock as: " << *started.unavailable;
    ASSERT_TRUE(started.done) << "the other user's holder did not start";
    struct stat theirs{};
    for (int i = 0; i < 500 && lstat(ready.c_str(), &theirs) != 0; ++i)
        usleep(10000);
    std::optional<HighScoreSave> saved;
    if (lstat(ready.c_str(), &theirs) == 0)
        saved = RecordFilesUnderLock(
                    {record, {}}, HighScoreFile(), [](int millis) { usleep(useconds_t(millis) * 1000); },
                    std::chrono::milliseconds(1000))
                    .SaveIfHigher("Ann", 400);
    // The holder ends: told once it listens, and waited for until the lock is free.
    int release = -1;
    for (int i = 0; i < 500 && release < 0; ++i)
        if ((release = open(go.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
            usleep(10000);
    if (release >= 0) {
        EXPECT_EQ(::write(release, "\n", 1), 1);
        close(release);
    }
    for (int i = 0; i < 500 && !LockIsFree(lock); ++i)
        usleep(10000);
    EXPECT_TRUE(LockIsFree(lock)) << "the other user's holder did not end";
    ASSERT_TRUE(saved) << "the other user's holder never took the lock";
    ASSERT_NE(theirs.st_uid, geteuid());

    ASSERT_EQ(saved->outcome, HighScoreSave::Outcome::Failed);
    EXPECT_EQ(saved->reason.find("another window"), std::string::npos) << saved->reason;
    EXPECT_NE(saved->reason.find(lock), std::string::npos) << saved->reason;
    const passwd* user = getpwuid(theirs.st_uid);
    const std::string name = user ? user->pw_name : std::to_string(theirs.st_uid);
    EXPECT_NE(saved->reason.find("of user " + name), std::string::npos) << saved->reason;
    EXPECT_EQ(bytes(record), "\"Bob\",300\r\n");
}

} // namespace
