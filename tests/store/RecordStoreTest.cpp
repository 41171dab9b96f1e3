/*
 * Runs RecordStore against real files in a temporary folder and checks both the outcome it reports
 * and the bytes and names left on disk. The fixture builds paths, writes and reads raw bytes,
 * lists folders and back-dates files; the tests use it to plant records, links, locks or
 * leftovers, call Load or SaveIfHigher, and look at the folder again. Tests about locks hand the
 * store a pause callback that counts, which tells a save that waited from one that went ahead at
 * once. Table cases of one test share a folder, so each round must clear or overwrite what the
 * last one left.
 */
#include "RecordStore.h"
#include "../RemovedByBytes.h"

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
#include <functional>
#include <vector>

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// GoogleTest builds a new fixture for each TEST_F, so tests never see each other's files;
// QTemporaryDir deletes the folder when the fixture is destroyed.
class RecordStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Joins plain bytes and leaves Qt's file name encoding out of it, so a name that is not valid
    // UTF-8 reaches the system calls unchanged.
    std::string at(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // Makes missing parent folders, then replaces the whole file through system calls, so line
    // ends land exactly as given. A failed ASSERT returns only from this helper: the test is
    // marked as failed but runs on.
    static void put(const std::string& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).absolutePath()));
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        close(fd);
    }
    // Returns a marker when the file cannot be opened, so a missing file and an empty one compare
    // differently. It makes one read of at most 4096 bytes, which is plenty for these short
    // records but would cut a longer file.
    static QByteArray bytes(const std::string& path)
    {
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return "<missing>";
        QByteArray all(4096, '\0');
        ssize_t got = read(fd, all.data(), std::size_t(all.size()));
        close(fd);
        // A folder can be opened read-only but not read; it then gives an empty array, not the
        // marker.
        all.truncate(got < 0 ? 0 : got);
        return all;
    }
    // Hidden and System bring in dot files and dangling links, which Qt leaves out by default;
    // without them a stray file could go unnoticed.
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
        // The subtraction is done on one count of nanoseconds so that the borrow from the seconds
        // comes out right: 100.2 s less 1500 ms is 98.7 s, split below into 98 and 700000000.
        // Subtracting from the nanosecond field alone could make it negative, which utimensat
        // refuses.
        long long nanos = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - (long long)millis * 1000000LL;
        timespec times[2] = {{nanos / 1000000000LL, nanos % 1000000000LL},
                             {nanos / 1000000000LL, nanos % 1000000000LL}};
        // Sets access and modification time alike, and on a link changes the link itself, not its
        // target.
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // The installed layout: the record in the data folder, one beside the program read too.
    RecordLocation installed() const { return {at("data/pentaro/HighScore.txt"), {at("program/HighScore.txt")}}; }
    // No second place to read, so one file alone decides the outcome.
    RecordLocation here() const { return {at("HighScore.txt"), {}}; }

    QTemporaryDir dir;
};

// Only the second place holds a record at first, and data/pentaro does not exist, so the
// successful save also has to create that folder. The new record goes there and the file beside
// the program keeps its bytes.
TEST_F(RecordStoreTest, ARecordBesideTheProgramCountsBeforeAndAfterTheFirstSave)
{
    put(at("program/HighScore.txt"), "\"Bob\",300\r\n");
    RecordStore store(installed());
    EXPECT_EQ(store.Path(), at("data/pentaro/HighScore.txt"));

    HighScoreRecord before = store.Load();
    EXPECT_EQ(before.Name, "Bob");
    EXPECT_EQ(before.Score, 300);
    // A tie is not higher. The 300 to beat comes from the second place, although the file to be
    // written does not exist yet.
    EXPECT_EQ(store.SaveIfHigher("Cy", 300).outcome, HighScoreSave::Outcome::Superseded);

    HighScoreSave saved = store.SaveIfHigher("Ann", 301);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(bytes(at("data/pentaro/HighScore.txt")), "\"Ann\",301\r\n");
    EXPECT_EQ(bytes(at("program/HighScore.txt")), "\"Bob\",300\r\n");
    // Both places now hold a record, and Ann's 301 beats Bob's 300.
    EXPECT_EQ(store.Load().Name, "Ann");
    EXPECT_EQ(entries(at("data/pentaro")), QStringList{"HighScore.txt"}); // no lock left behind
}

TEST_F(RecordStoreTest, TheHighestRecordOfBothPlacesCountsAndATieGoesToThePlaceInUse)
{
    struct Case {
        // The marker as inUse means that no file is put in the data folder for that case.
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
        // The previous round's file must go, or the last case would still find Ann's 300 there,
        // tie with Bob and expect the wrong name. In the first round there is nothing to remove
        // and the error is ignored.
        unlink(at("data/pentaro/HighScore.txt").c_str());
        if (c.inUse != "<missing>")
            put(at("data/pentaro/HighScore.txt"), c.inUse);
        put(at("program/HighScore.txt"), c.other);
        HighScoreRecord record = RecordStore(installed()).Load();
        EXPECT_EQ(record.Name, c.name);
        EXPECT_EQ(record.Score, c.score);
    }
}

// Tries a score below, equal to and one above the record on disk: 278 leaves 900 and 278 alone and
// replaces only 277.
TEST_F(RecordStoreTest, ARecordAtLeastAsHighOnDiskStays)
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
        // QByteArray::number writes a whole double such as 278.0 without a decimal point, so the
        // file matches the text in `left`.
        put(at("HighScore.txt"), "\"Zed\"," + QByteArray::number(c.onDisk) + "\r\n");
        RecordStore store(here());
        // No Load comes first, so the save itself has to read what is on disk to compare.
        HighScoreSave saved = store.SaveIfHigher("Ann", c.score);
        EXPECT_EQ(saved.outcome, c.outcome) << saved.reason;
        // A superseded save hands back the record that stood in its way, so the caller can name
        // its holder and score.
        if (c.outcome == HighScoreSave::Outcome::Superseded) {
            EXPECT_EQ(saved.record.Name, "Zed");
            EXPECT_EQ(saved.record.Score, c.onDisk);
        }
        EXPECT_EQ(bytes(at("HighScore.txt")), c.left);
    }
}

// An unreadable record may be the higher one: behind the link stands 900, and the score offered is
// 100. The save must therefore fail with the system's reason and leave the link, its target and
// the folder as they were.
TEST_F(RecordStoreTest, ARecordThatCannotBeReadIsNeverReplaced)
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
        // Unlink removes the link but not a folder, and rmdir does the opposite, so one of them
        // clears the last round whichever case it was. Without that, symlink and mkdir would fail
        // because the name exists.
        unlink(at("HighScore.txt").c_str());
        rmdir(at("HighScore.txt").c_str());
        c.make();
        RecordStore store(here());
        HighScoreRecord record = store.Load();
        // This has to be an ASSERT, since the next lines dereference the optional.
        ASSERT_TRUE(record.Unreadable);
        EXPECT_NE(record.Unreadable->find(at("HighScore.txt")), std::string::npos) << *record.Unreadable;
        EXPECT_NE(record.Unreadable->find(c.reason), std::string::npos) << *record.Unreadable;

        HighScoreSave saved = store.SaveIfHigher("Ann", 100);
        EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
        EXPECT_NE(saved.reason.find(c.reason), std::string::npos) << saved.reason;
        EXPECT_EQ(bytes(at("elsewhere")), "\"Bob\",900\r\n");
        // The outer parentheses keep the comma between the braces from splitting the macro's
        // arguments. Capitals sort before small letters, hence this order.
        EXPECT_EQ(entries(dir.path().toStdString()), (QStringList{"HighScore.txt", "elsewhere"}))
            << "nothing written beside it";
    }
}

// Another user plants a link to the player's file in a shared, sticky folder.
TEST_F(RecordStoreTest, ALinkPlantedByAnotherUserInASharedFolderIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "SKIPPED: planting a link as another user needs root, and this test runs as uid " << geteuid();
    const std::string shared = at("shared"), victim = at("victim");
    put(victim, "\"Bob\",900\r\n");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // The umask cuts the mode given to mkdir, for example 0777 to 0755 under 022, and the other
    // user could then create nothing here. chmod is not cut and also sets the sticky bit.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    // QTemporaryDir gives access to its owner only; the other user must be able to pass through it
    // to reach the shared folder.
    ASSERT_EQ(chmod(dir.path().toUtf8().constData(), 0755), 0);
    const uid_t other = 65534;
    // The child gives up root for good, so the switch happens in a process of its own. It leaves
    // by _exit, which runs no exit handlers and does not print output buffered before the fork a
    // second time. Status 77 means that the switch was refused and leads to a skip; 1 means that
    // the link could not be made and fails the test.
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once setuid has given up root, setgid would be refused.
        if (setgid(other) != 0 || setuid(other) != 0)
            _exit(77);
        _exit(symlink(victim.c_str(), (shared + "/HighScore.txt").c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "SKIPPED: this system does not let the test become uid " << other;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not plant the link";
    struct stat st {};
    // lstat looks at the link itself; stat would report the owner of the victim file, which is
    // root.
    ASSERT_EQ(lstat((shared + "/HighScore.txt").c_str(), &st), 0);
    ASSERT_EQ(st.st_uid, other);

    RecordStore store({shared + "/HighScore.txt", {}});
    EXPECT_TRUE(store.Load().Unreadable);
    HighScoreSave saved = store.SaveIfHigher("Ann", 100);
    EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find("symbolic link"), std::string::npos) << saved.reason;
    EXPECT_EQ(bytes(victim), "\"Bob\",900\r\n");
    EXPECT_EQ(entries(shared), QStringList{"HighScore.txt"});
}

// The byte E9 with nothing after it is not valid UTF-8, so decoding the path to a QString and
// encoding it again would lead to a different folder.
TEST_F(RecordStoreTest, AFolderNameThatIsNotUtf8IsKeptByteForByte)
{
    const std::string folder = at("caf\xE9"), record = folder + "/HighScore.txt";
    const RemovedByBytes cleanup{folder};
    RecordStore store({record, {}});
    HighScoreSave saved = store.SaveIfHigher("Ann", 250);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(bytes(record), "\"Ann\",250\r\n");
    EXPECT_EQ(store.Load().Score, 250);
    std::vector<std::string> names; // by their bytes: Qt's listing would decode them
    DIR* listing = opendir(dir.path().toStdString().c_str());
    ASSERT_TRUE(listing);
    // readdir gives names as raw bytes. The dot check skips the folder's entries for itself and
    // its parent, along with any hidden file.
    while (const dirent* entry = readdir(listing))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(listing);
    EXPECT_EQ(names, std::vector<std::string>{"caf\xE9"}) << "no second folder with a look-alike name";
}

// None of these obstacles goes away by waiting, so the save must fail at once, give the system's
// reason and keep the record. It must not blame another window.
TEST_F(RecordStoreTest, EveryLockFailureNamesItsRealCause)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    // 252 bytes and the five of ".lock" make 257.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder needs rmdir and a link needs unlink; the call that does not fit fails and is
        // ignored.
        rmdir(at("HighScore.txt.lock").c_str());
        unlink(at("HighScore.txt.lock").c_str());
        c.make();
        int pauses = 0;
        // The callback returns at once, so a save that wrongly waited would show up in the count.
        RecordStore store({c.record, {}}, HighScoreFile(), [&](int) { ++pauses; });
        HighScoreSave saved = store.SaveIfHigher("Ann", 400);
        EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
        EXPECT_NE(saved.reason.find(c.reason), std::string::npos) << saved.reason;
        EXPECT_EQ(saved.reason.find("another window"), std::string::npos) << saved.reason;
        EXPECT_EQ(pauses, 0) << "waited for a lock that no window holds";
        EXPECT_EQ(bytes(c.record), "\"Bob\",300\r\n");
    }
    // The planted link dangles, and opening the lock through it with O_CREAT would have created
    // this file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere")));
}

// When nobody can say whether the holder lives, age decides. A lock 1500 ms short of the limit
// makes the save pause until it is stale, one 1500 ms past it is taken over without a pause, and
// both saves succeed in the end. The lock of the other host names process 1, which also runs here,
// so a check that ignored the host line would ask about the wrong process.
TEST_F(RecordStoreTest, ALockWhoseHolderCannotBeCheckedIsWaitedForUntilStale)
{
    struct Case {
        const char* what;
        QByteArray holder;
        int ageMillis;
        bool waits;
    };
    const int stale = RecordLock::StaleMillis;
    const Case cases[] = {
        {"garbage, a little younger than stale", "garbage\n", stale - 1500, true},
        {"garbage, a little older than stale", "garbage\n", stale + 1500, false},
        {"another host, a little younger", "1\npentaro\nanother-host.example\n", stale - 1500, true},
        {"another host, a little older", "1\npentaro\nanother-host.example\n", stale + 1500, false},
        {"empty, left by a save killed as it began", "", 60000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(at("HighScore.txt"), "\"Bob\",300\r\n");
        int pauses = 0;
        // The pause really sleeps, because the younger locks have to grow stale in real time while
        // the save waits.
        RecordStore counted(here(), HighScoreFile(), [&](int millis) {
            ++pauses;
            usleep(useconds_t(millis) * 1000);
        });
        put(counted.LockPath(), c.holder);
        // Comes after put, since writing the file sets its time to now.
        age(counted.LockPath(), c.ageMillis);
        HighScoreSave saved = counted.SaveIfHigher("Ann", 400);
        ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
        EXPECT_EQ(pauses > 0, c.waits) << pauses << " pauses";
        EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(counted.LockPath())));
    }
}

// A lock that names a live process of this host: waited for while that
// process is the game, however old the lock and whatever made it; taken over
// at once when the process id now belongs to another program.
TEST_F(RecordStoreTest, ALockOfALiveProcessIsWaitedForOnlyWhileThatProcessIsTheGame)
{
    char host[256] = {};
    // One byte is held back so that the name stays terminated even if it is cut to fit.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string self; // the kernel's name for this test, which its children share
    {
        int fd = open("/proc/self/comm", O_RDONLY);
        ASSERT_GE(fd, 0);
        char name[64] = {};
        ASSERT_GT(read(fd, name, sizeof name - 1), 0);
        close(fd);
        // The kernel ends the name with a line break, which must not get into the lock text.
        self = std::string(name, strcspn(name, "\n"));
    }
    // The holder, in a child: takes the lock, ages it past stale, says so on
    // `ready`, and lets go once a byte arrives on `go` (the save's first pause
    // sends it).
    using Hold = std::function<bool(const std::string& lock, int ready, int go)>;
    // Tells the parent that the lock is in place, then blocks. Read returns 0 and the result is
    // false if the parent closes its end without sending a byte.
    auto signalAndWait = [](int ready, int go) {
        char byte = 'x';
        return write(ready, &byte, 1) == 1 && read(go, &byte, 1) == 1;
    };
    auto byHand = [&](const std::string& program) -> Hold {
        // This body runs after the fork, so getpid gives the child's own id. The program name is
        // captured by value because it is a parameter of byHand, which has returned by then.
        return [&, program](const std::string& lock, int ready, int go) {
            const std::string text = std::to_string(getpid()) + "\n" + program + "\n" + host + "\n";
            // O_EXCL makes this fail if a lock is already there, so a leftover from an earlier
            // round is not mistaken for a new one.
            int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size()))
                return false;
            close(fd);
            // Five seconds past stale, so age alone would let the save take over; only the live
            // holder can make it wait.
            age(lock, RecordLock::StaleMillis + 5000);
            const bool told = signalAndWait(ready, go);
            unlink(lock.c_str());
            return told;
        };
    };
    struct Case {
        const char* what;
        Hold holder;
        bool waits;
    };
    const Case cases[] = {
        {"the game's own lock", byHand(self), true},
        // pid, the executable's name and the host, then two lines of its own
        {"a lock made by Qt's QLockFile",
         [&](const std::string& lock, int ready, int go) {
             QLockFile qtLock(QString::fromStdString(lock));
             // Zero means a single try without waiting.
             if (!qtLock.tryLock(0))
                 return false;
             age(lock, RecordLock::StaleMillis + 5000);
             const bool told = signalAndWait(ready, go);
             qtLock.unlock();
             return told;
         },
         true},
        {"a process id now used by another program", byHand("some-editor"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(at("HighScore.txt"), "\"Bob\",300\r\n");
        const std::string lock = RecordStore(here()).LockPath();
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t child = fork();
        if (child == 0) {
            alarm(60); // never outlives a test that lost it
            close(ready[0]);
            close(go[1]);
            // The holder runs wholly inside the child, and _exit keeps the child from going on
            // with the parent's test loop.
            _exit(c.holder(lock, ready[1], go[0]) ? 0 : 1);
        }
        // While the parent kept this write end open, its read below would never see the end of the
        // pipe, and would hang if the child died before signalling.
        close(ready[1]);
        close(go[0]);
        char byte = 0;
        const bool locked = read(ready[0], &byte, 1) == 1;
        close(ready[0]);

        int pauses = 0;
        RecordStore counted(here(), HighScoreFile(), [&](int millis) {
            // Only the first pause sends the byte, as the holder reads just one. Where no wait is
            // due nothing is sent, and the holder keeps blocking until it is killed.
            if (pauses++ == 0 && write(go[1], "x", 1) != 1)
                ADD_FAILURE() << "the holder could not be told to let go";
            usleep(useconds_t(millis) * 1000);
        });
        HighScoreSave saved = locked ? counted.SaveIfHigher("Ann", 400) : HighScoreSave::Failed("not tried");
        // Zero means that the child is still running. This has to be asked before go[1] is closed,
        // because closing it ends the child's read and lets it exit.
        const bool alive = waitpid(child, nullptr, WNOHANG) == 0;
        close(go[1]);
        // The child and its lock are cleared away before the first ASSERT, which would leave the
        // test at once and strand both.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        unlink(lock.c_str());

        ASSERT_TRUE(locked) << "the holder could not take the lock";
        ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
        EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
        if (c.waits)
            EXPECT_GT(pauses, 0) << "saved while a live game held the lock";
        else {
            EXPECT_EQ(pauses, 0) << "waited for a process that is not the game";
            // Shows that the lock was taken over while its process still ran, not because it had
            // ended.
            EXPECT_TRUE(alive);
        }
    }
}

// A leftover is a regular file of the same owner, named after the record plus a dot and six
// letters or digits. The kept names each miss one of these points: five or seven characters, a
// hyphen, another record's name, a folder, or another owner.
TEST_F(RecordStoreTest, ASaveRemovesTheLeftoversOfKilledSavesAndOnlyThose)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    RecordStore store(here());
    for (const char* left : {"HighScore.txt.k3Xq9Z", "HighScore.txt.AAAAAA", "HighScore.txt.lock"})
        put(at(left), "\"Eve\",999\r\n");
    // Replaces the text the loop above put there. An empty lock names no holder to ask about, and
    // at five seconds old it must be taken over without a pause.
    put(at("HighScore.txt.lock"), ""); // killed before it named its holder
    age(at("HighScore.txt.lock"), 5000);
    // Not ours: other names, another kind of file, another owner's file.
    const QStringList kept = {"HighScore.txt.bak", "HighScore.txt.k3Xq9",  "HighScore.txt.k3Xq9Z1",
                              "Other.txt.k3Xq9Z",  "HighScore.txt.k3-q9Z", "HighScore.txt.folder"};
    for (const QString& name : kept)
        put(at(name.toStdString()), "keep");
    // "folder" has six letters and would itself match as a file, so it is swapped for a real
    // folder whose name matches too. That one has to survive for its kind alone.
    unlink(at("HighScore.txt.folder").c_str());
    ASSERT_EQ(mkdir(at("HighScore.txt.Fo1der").c_str(), 0755), 0);
    QStringList expected = kept;
    expected.removeAll("HighScore.txt.folder");
    expected << "HighScore.txt.Fo1der";
    // Giving a file away takes root, so the case of another owner is tested only then.
    if (geteuid() == 0) {
        put(at("HighScore.txt.Other1"), "another user's");
        ASSERT_EQ(chown(at("HighScore.txt.Other1").c_str(), 65534, 65534), 0);
        expected << "HighScore.txt.Other1";
    }
    // The leftovers hold 999, but they do not count as records.
    EXPECT_EQ(store.Load().Name, "Bob");

    int pauses = 0;
    RecordStore counted(here(), HighScoreFile(), [&](int) { ++pauses; });
    HighScoreSave saved = counted.SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(pauses, 0) << "waited on a lock left by a killed save";
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
    expected << "HighScore.txt";
    // Both lists go through the same sort, so the comparison does not hang on the order of Qt's
    // listing.
    expected.sort();
    QStringList left = entries(dir.path().toStdString());
    left.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(RecordStoreTest, ADataFolderThatCannotBeCreatedIsNamedAndTheOldRecordStays)
{
    put(at("program/HighScore.txt"), "\"Bob\",300\r\n");
    // A regular file stands where a folder is needed, so creating data/pentaro fails with "Not a
    // directory".
    put(at("data"), "a file where the data folder's parent should be");
    RecordStore store(installed());

    HighScoreSave saved = store.SaveIfHigher("Ann", 400);

    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find(at("data/pentaro")), std::string::npos) << saved.reason;
    EXPECT_NE(saved.reason.find("Not a directory"), std::string::npos) << saved.reason;
    EXPECT_EQ(bytes(at("program/HighScore.txt")), "\"Bob\",300\r\n");
    // The path in use cannot be reached at all, yet Load still finds the 300 beside the program.
    EXPECT_EQ(store.Load().Score, 300);
}

} // namespace
