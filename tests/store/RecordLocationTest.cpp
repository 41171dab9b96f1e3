// Where the record lives, for each kind of copy. Root writes anywhere, so as
// root CTest runs this under setpriv without the permission overrides; a
// read-only folder then stops this test as it stops a user.
#include "RecordLocation.h"
#include "AnotherUser.h"
#include "RecordFilesUnderLock.h"
#include "SystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RecordLocationTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("program"));
    }
    void TearDown() override { chmod(program().c_str(), 0755); } // so the folder can go

    // Ann's 400 saved to the record, counting the pauses of its wait for the lock.
    static HighScoreSave saveCountingPauses(const std::string& record, int& pauses)
    {
        return RecordFilesUnderLock({record, {}}, HighScoreFile(), [&](int) { ++pauses; }).SaveIfHigher("Ann", 400);
    }
    std::string program() const { return root.filePath("program").toStdString(); }
    std::string data() const { return root.filePath("home/.local/share/pentaro").toStdString(); }

    // The folder stays read-only until the caller or TearDown changes it back. A failed ASSERT
    // leaves this helper but not the test that called it.
    void makeReadOnly(const std::string& folder) const
    {
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        // What this test claims needs a folder this process cannot write.
        QFile probe(QString::fromStdString(folder) + "/probe");
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly))
            << "this process writes into a read-only folder (root with its overrides?); "
               "run it as a user or under setpriv --bounding-set -dac_override,-dac_read_search";
    }

    // Creates a file, so it has to run while the program's folder is still writable.
    void putRecordBeside() const
    {
        QFile record(QString::fromStdString(program()) + "/HighScore.txt");
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write("\"Bob\",300\r\n");
    }

    QTemporaryDir root;
};

TEST_F(RecordLocationTest, EachKindOfCopyKeepsTheRecordInItsPlace)
{
    // The expected place follows from two flags: the data folder is used when the copy is not
    // portable or its folder is read-only. A record already beside the program does not change
    // that.
    struct Case {
        const char* what;
        bool portable;
        bool readOnly;
        bool recordBeside;
        bool inDataFolder;
    };
    const Case cases[] = {
        {"portable, writable", true, false, false, false},
        {"portable, writable, with a record", true, false, true, false},
        {"portable, read-only", true, true, false, true},
        {"portable, read-only, with a record", true, true, true, true},
        {"installed, writable (as root: every installed copy)", false, false, false, true},
        {"installed, writable, with a record", false, false, true, true},
        {"installed, read-only", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the folder read-only, and removing a file needs write
        // permission on its folder. The mode is therefore reset before the unlink, which may find
        // nothing to remove.
        chmod(program().c_str(), 0755);
        unlink((program() + "/HighScore.txt").c_str());
        if (c.recordBeside)
            putRecordBeside();
        if (c.readOnly)
            makeReadOnly(program());

        RecordLocation where = ChooseRecordLocation(program(), c.portable, data());

        const std::string beside = program() + "/HighScore.txt", inData = data() + "/HighScore.txt";
        if (c.inDataFolder) {
            EXPECT_EQ(where.path, inData);
            // The place not chosen is listed whether or not a record exists there, so a record in
            // it is not forgotten.
            EXPECT_EQ(where.others, std::vector<std::string>{beside});
        } else {
            EXPECT_EQ(where.path, beside);
            EXPECT_EQ(where.others, std::vector<std::string>{inData});
        }
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(data()))) << "the data folder waits for the first save";
        // Deciding leaves nothing behind in the program's folder.
        EXPECT_EQ(QDir(QString::fromStdString(program()))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                      .size(),
                  c.recordBeside ? 1 : 0);
    }
}

TEST_F(RecordLocationTest, AWriteProtectedRecordMovesToTheDataFolder)
{
    putRecordBeside();
    // The folder stays writable, so a rename could still replace this file. Its own permission
    // bits must be looked at to respect the protection.
    ASSERT_EQ(chmod((program() + "/HighScore.txt").c_str(), 0444), 0);
    if (access((program() + "/HighScore.txt").c_str(), W_OK) == 0)
        FAIL() << "this process writes into write-protected files (root with its overrides?)";
    RecordLocation where = ChooseRecordLocation(program(), true, data());
    EXPECT_EQ(where.path, data() + "/HighScore.txt");
    EXPECT_EQ(where.others, std::vector<std::string>{program() + "/HighScore.txt"});
}

TEST_F(RecordLocationTest, TheDataFolderFollowsXdgDataHomeByteForByteAndNeverARelativeFolder)
{
    const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME");
    const passwd* user = getpwuid(getuid());
    const std::string passwordHome = user && user->pw_dir ? user->pw_dir : "";
    const std::string base = root.path().toStdString();
    struct Case {
        const char* what;
        std::optional<std::string> home, data;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", base + "/home", base + "/xdg", base + "/xdg/pentaro"},
        {"not UTF-8, trailing slash", base + "/home", base + "/caf\xE9/", base + "/caf\xE9/pentaro"},
        {"a relative XDG_DATA_HOME is ignored", base + "/home", "relative/data", base + "/home/.local/share/pentaro"},
        {"HOME, not UTF-8", base + "/h\xE9me", std::nullopt, base + "/h\xE9me/.local/share/pentaro"},
        {"a relative HOME counts as unset", "relhome", std::nullopt, passwordHome + "/.local/share/pentaro"},
        {"no HOME", std::nullopt, std::nullopt, passwordHome + "/.local/share/pentaro"},
        {"an empty HOME", "", "", passwordHome + "/.local/share/pentaro"},
    };
    ASSERT_EQ(passwordHome.substr(0, 1), "/") << "this user's home in the password database is not absolute";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.home ? setenv("HOME", c.home->c_str(), 1) : unsetenv("HOME");
        c.data ? setenv("XDG_DATA_HOME", c.data->c_str(), 1) : unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(UserDataFolder(), c.folder);
    }
    qputenv("HOME", savedHome);
    savedData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", savedData);
}

// With no data folder (no absolute home anywhere) the record has no place
// unless the program's folder can take it: said when a record would be
// saved, and nothing is written anywhere, least of all at /HighScore.txt.
TEST_F(RecordLocationTest, WithoutADataFolderThereIsNoPlaceUnlessBesideTheProgram)
{
    EXPECT_EQ(ChooseRecordLocation(program(), true, std::nullopt).path, program() + "/HighScore.txt");

    putRecordBeside();
    RecordLocation installed = ChooseRecordLocation(program(), false, std::nullopt);
    EXPECT_EQ(installed.path, std::nullopt);
    EXPECT_EQ(installed.others, std::vector<std::string>{program() + "/HighScore.txt"});
    RecordFilesUnderLock store(installed);
    EXPECT_EQ(store.Path(), std::nullopt);
    EXPECT_EQ(store.Load().Score, 300) << "the record beside the program still counts";
    HighScoreSave saved = store.SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find("no folder to keep it in"), std::string::npos) << saved.reason;
    EXPECT_NE(saved.reason.find("HOME"), std::string::npos) << saved.reason;
    EXPECT_EQ(QDir(QString::fromStdString(program())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"HighScore.txt"});
    EXPECT_EQ(RecordFilesUnderLock(installed).Load().Score, 300);
}

// A program folder of 4,082 bytes or more: its record's path is too long
// for the system to name, so it is no place for the record, and the data
// folder takes it. The folder is made one part at a time.
TEST_F(RecordLocationTest, AProgramFolderTooLongToNameARecordInSavesToTheDataFolder)
{
    // A folder of the given length under program(), made one part at a time:
    // "/" and up to 200 bytes a part, never leaving a single byte for the last one.
    auto longFolder = [&](std::size_t length) {
        std::string folder = program();
        while (folder.size() < length) {
            const std::size_t remaining = length - folder.size();
            const std::size_t part = remaining <= 201 ? remaining - 1 : remaining == 202 ? 199 : 200;
            folder += "/" + std::string(part, 'p');
            if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
                ADD_FAILURE() << SystemReason(errno);
        }
        return folder;
    };
    for (const std::size_t length : {std::size_t(4082), std::size_t(4085), std::size_t(4095)}) {
        SCOPED_TRACE(length);
        const std::string folder = longFolder(length);
        ASSERT_EQ(folder.size(), length);
        RecordLocation where = ChooseRecordLocation(folder, true, data());
        EXPECT_EQ(where.path, data() + "/HighScore.txt");
        EXPECT_TRUE(where.others.empty());
        RecordFilesUnderLock store(where);
        EXPECT_FALSE(store.Load().Unreadable);
        HighScoreSave saved = store.SaveIfHigher("Ann", 400);
        ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
        EXPECT_EQ(RecordFilesUnderLock(ChooseRecordLocation(folder, true, data())).Load().Score, 400);
        QFile::remove(QString::fromStdString(data() + "/HighScore.txt"));
    }
    // A data folder that long is no place either, even where the record's
    // own name would just fit (4076 to 4081 bytes) but a save's temporary
    // file beside it would not: the save says there is no place, and writes
    // nothing.
    for (const std::size_t length : {std::size_t(4078), std::size_t(4085)}) {
        SCOPED_TRACE(length);
        const std::string folder = longFolder(length);
        RecordLocation where = ChooseRecordLocation(program(), false, folder);
        EXPECT_EQ(where.path, std::nullopt);
        HighScoreSave saved = RecordFilesUnderLock(where).SaveIfHigher("Ann", 400);
        ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
        EXPECT_NE(saved.reason.find("no folder to keep it in"), std::string::npos) << saved.reason;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/HighScore.txt")));
    }
}

// A folder others may write is no place for the record unless it is the
// player's own: a record there could be planted or swapped.
TEST_F(RecordLocationTest, AFolderOthersMayWriteKeepsTheRecordOnlyWhenItIsThePlayers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "SKIPPED: giving a folder to another user needs root; this test runs as uid " << geteuid();
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
        bool besideInUse; // else the data folder
        bool besideRead;  // the record beside the program counts at all
    };
    const Case cases[] = {
        {"the player's, shared and sticky", 0, 01777, true, true},
        {"another user's, private (so not writable)", 65534, 0755, false, true},
        {"another user's, world-writable and sticky", 65534, 01777, false, false},
        {"another user's, group-writable", 65534, 0775, false, false},
    };
    const std::string beside = program() + "/HighScore.txt", inData = data() + "/HighScore.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chown(program().c_str(), c.owner, 0), 0);
        ASSERT_EQ(chmod(program().c_str(), c.mode), 0);
        RecordLocation where = ChooseRecordLocation(program(), true, data());
        EXPECT_EQ(where.path, c.besideInUse ? beside : inData);
        std::vector<std::string> read = where.others;
        read.push_back(where.path.value_or("<none>"));
        EXPECT_EQ(std::count(read.begin(), read.end(), beside), c.besideRead ? 1 : 0);
        EXPECT_EQ(std::count(read.begin(), read.end(), inData), 1);
    }
    ASSERT_EQ(chown(program().c_str(), 0, 0), 0);
}

// The program's folder turns read-only for a while and then writable again:
// the record moves to the data folder and back, and the higher one always counts.
TEST_F(RecordLocationTest, AProgramFolderReadOnlyForAWhileNeverSplitsTheRecord)
{
    auto game = [&](double score) {
        RecordFilesUnderLock store(ChooseRecordLocation(program(), true, data()));
        HighScoreRecord best = store.Load();
        if (best.Score >= score)
            return std::make_pair(store.Path().value_or("<none>"), false);
        HighScoreSave saved = store.SaveIfHigher("Ann", score);
        EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
        return std::make_pair(store.Path().value_or("<none>"), true);
    };
    const std::string beside = program() + "/HighScore.txt", inData = data() + "/HighScore.txt";
    EXPECT_EQ(game(300), std::make_pair(beside, true));
    makeReadOnly(program());
    EXPECT_EQ(game(200), std::make_pair(inData, false)) << "the record beside the program still counts";
    EXPECT_EQ(game(400), std::make_pair(inData, true));
    ASSERT_EQ(chmod(program().c_str(), 0755), 0);
    EXPECT_EQ(game(350), std::make_pair(beside, false)) << "the record in the data folder still counts";
    EXPECT_EQ(RecordFilesUnderLock(ChooseRecordLocation(program(), true, data())).Load().Score, 400);
}

// With the permissions a user meets: a record that cannot be read is not
// taken for none, and a folder the lock cannot be made in is named as such.
TEST_F(RecordLocationTest, PermissionsThatStopTheGameAreNamed)
{
    putRecordBeside();
    const std::string record = program() + "/HighScore.txt";
    ASSERT_EQ(chmod(record.c_str(), 0200), 0);
    RecordFilesUnderLock unreadable({record, {}});
    HighScoreRecord seen = unreadable.Load();
    ASSERT_TRUE(seen.Unreadable) << "this process reads a file of mode 0200 (root with its overrides?)";
    EXPECT_NE(seen.Unreadable->find("Permission denied"), std::string::npos) << *seen.Unreadable;
    EXPECT_EQ(unreadable.SaveIfHigher("Ann", 100).outcome, HighScoreSave::Outcome::Failed);
    ASSERT_EQ(chmod(record.c_str(), 0644), 0);

    // No lock there yet, and a lock left by a killed save (once the folder
    // turned read-only after the game started): either way the save fails
    // at once, with the reason, and never spins.
    for (const bool leftLock : {false, true}) {
        SCOPED_TRACE(leftLock ? "a killed save's lock" : "no lock");
        chmod(program().c_str(), 0755);
        unlink((record + ".lock").c_str());
        if (leftLock) {
            QFile lock(QString::fromStdString(record + ".lock"));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write("999999\npentaro\nsome-host\n");
        }
        makeReadOnly(program());
        int pauses = 0;
        HighScoreSave saved = saveCountingPauses(record, pauses);
        EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
        EXPECT_NE(saved.reason.find("Permission denied"), std::string::npos) << saved.reason;
        EXPECT_EQ(saved.reason.find("another window"), std::string::npos) << saved.reason;
        EXPECT_EQ(pauses, 0);
        EXPECT_EQ(RecordFilesUnderLock({record, {}}).Load().Score, 300);
    }
}

// A lock file the player made read-only, beside a record and in a folder
// both writable: the kernel locks it all the same, and the save goes on.
TEST_F(RecordLocationTest, AReadOnlyLockFileOfThePlayersStopsNoSave)
{
    putRecordBeside();
    const std::string record = program() + "/HighScore.txt", lock = record + ".lock";
    {
        QFile file(QString::fromStdString(lock));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(chmod(lock.c_str(), 0444), 0);
    QFile probe(QString::fromStdString(lock));
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "this process writes a read-only file (root with its overrides?)";

    int pauses = 0;
    HighScoreSave saved = saveCountingPauses(record, pauses);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(RecordFilesUnderLock({record, {}}).Load().Score, 400);
    struct stat st{};
    ASSERT_EQ(lstat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_size, 0);
}

// In the player's shared, sticky folder another user's file stands where the
// lock goes: it cannot be opened or removed, and the save says so at once.
TEST_F(RecordLocationTest, AnotherUsersLockInASharedFolderFailsTheSaveAtOnce)
{
    ASSERT_EQ(chmod(root.path().toUtf8().constData(), 0755), 0);
    ASSERT_EQ(chmod(program().c_str(), 01777), 0);
    putRecordBeside();
    const std::string record = program() + "/HighScore.txt", lock = record + ".lock";
    const AnotherUserRun planted = RunAsAnotherUser(": > " + ShellQuoted(lock) + " && chmod 0644 " + ShellQuoted(lock));
    if (planted.unavailable)
        GTEST_SKIP() << "SKIPPED: no other user to plant the lock as: " << *planted.unavailable;
    ASSERT_TRUE(planted.done) << "the other user could not plant the lock";
    struct stat st{};
    ASSERT_EQ(lstat(lock.c_str(), &st), 0);
    const uid_t other = st.st_uid;
    ASSERT_NE(other, geteuid());

    int pauses = 0;
    HighScoreSave saved = saveCountingPauses(record, pauses);
    EXPECT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find("Permission denied"), std::string::npos) << saved.reason;
    EXPECT_NE(saved.reason.find(lock), std::string::npos) << saved.reason;
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(RecordFilesUnderLock({record, {}}).Load().Score, 300);
    ASSERT_EQ(lstat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, other) << "the other user's file was replaced";
}

} // namespace
