// Two windows, one record: another process saves while this game is played
// or while its name prompt is open. A record at least as high survives, and
// the player is told.
#include "FakePlatform.h"
#include "LockIsFree.h"
#include "RecordFilesUnderLock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a command with its standard output on a pipe; with waitReady,
// returns once it has written there (the record writer does so when it
// holds the lock), or -1 if it ends first. A command given a `group` list
// runs in a process group of its own, listed there before the wait, so
// that it is ended however the wait goes.
pid_t spawn(std::vector<std::string> argv, bool waitReady, std::vector<pid_t>* group = nullptr)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (group)
            setpgid(0, 0);
        dup2(ready[1], STDOUT_FILENO);
        close(ready[0]);
        std::vector<char*> words;
        for (std::string& word : argv)
            words.push_back(word.data());
        words.push_back(nullptr);
        execvp(words[0], words.data());
        _exit(127);
    }
    close(ready[1]);
    if (group) {
        setpgid(pid, pid);
        group->push_back(pid);
    }
    if (waitReady) {
        char buffer[8] = {};
        if (read(ready[0], buffer, sizeof buffer) <= 0)
            pid = -1;
    }
    close(ready[0]);
    return pid;
}

// Starts the other window; with a hold time, returns once it holds the lock.
pid_t startWriter(const QString& file, const std::string& name, double score, std::optional<int> holdMillis)
{
    std::vector<std::string> argv{RECORD_WRITER_PATH, file.toStdString(), name, std::to_string(int(score))};
    if (holdMillis)
        argv.push_back(std::to_string(*holdMillis));
    return spawn(argv, holdMillis.has_value());
}

// Blocks until the process ends and reaps it; a process ended by a signal gives -1.
int exitCode(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Fake boxes whose name prompt lets something happen while it is open.
class PromptDialogs : public FakeDialogs {
public:
    std::function<void()> whileOpen;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override
    {
        // An empty std::function would throw when called. The callback runs before the answer is
        // returned, so the other window acts after this game decided to ask and before it saves.
        if (whileOpen)
            whileOpen();
        return FakeDialogs::InputBox(prompt, title, defaultText);
    }
};

class TwoWindowsTest : public testing::Test {
protected:
    // The table test also calls this itself, to replace the form and start a new game for each
    // case.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<Form1>(Platform{fake.random, dialogs, fake.sound, fake.clock, fake.text,
                                                fake.rollSoundLocation, fake.programEnd, store});
        form->Form_Load();
    }

    // Scores 62: 1 + 2 + 3 + 4 + 6 above, a small straight (30) and chance (16) below.
    void turn(int row)
    {
        // The upper rows give 16, the small straight 30 and chance 16, which makes the 62 in the
        // messages.
        ScriptRoll(fake.random, *form, {1, 2, 3, 4, 6});
        form->cmdRoll_Click();
        form->chkScore(row).Press();
        form->cmdSetScore_Click();
    }

    QByteArray record() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    std::vector<std::string> boxes() const
    {
        std::vector<std::string> shown;
        for (const MsgBoxCall& box : dialogs.boxes)
            shown.push_back(box.prompt);
        return shown;
    }

    QTemporaryDir dir;
    QString path = dir.filePath("HighScore.txt");
    FakePlatform fake;
    PromptDialogs dialogs;
    RecordFilesUnderLock store{{path.toStdString(), {}}};
    std::unique_ptr<Form1> form;
};

TEST_F(TwoWindowsTest, ARecordAtLeastAsHighSavedMeanwhileSurvives)
{
    const std::string over = "Game over, you have 62 points!", again = "Would you like to play again?";
    const std::string higher = "Meanwhile Zed has saved a high score of 900. Your 62 points are not a new "
                               "high score.";
    const std::string equal = "Meanwhile Zed has saved a high score of 62. Your 62 points are not a new high score.";
    struct Case {
        const char* what;
        bool whilePrompt;
        double score;
        std::optional<int> holdMillis; // the other window holds the lock this long before it writes
        bool asked;
        std::vector<std::string> shown;
        QByteArray left;
    };
    const Case cases[] = {
        {"higher, during the game", false, 900, std::nullopt, false, {over, higher, again}, "\"Zed\",900\r\n"},
        {"equal, during the game", false, 62, std::nullopt, false, {over, equal, again}, "\"Zed\",62\r\n"},
        {"lower, during the game", false, 10, std::nullopt, true, {over, again}, "\"Ann\",62\r\n"},
        {"higher, while the name is asked", true, 900, std::nullopt, true, {over, higher, again}, "\"Zed\",900\r\n"},
        {"equal, while the name is asked", true, 62, std::nullopt, true, {over, equal, again}, "\"Zed\",62\r\n"},
        {"higher, under a lock held as this game saves",
         true,
         900,
         300,
         true,
         {over, higher, again},
         "\"Zed\",900\r\n"},
        // A live holder is waited for, however long it takes, up to the wait's limit.
        {"lower, under a lock held for three seconds", true, 10, 3000, true, {over, again}, "\"Ann\",62\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        dialogs = PromptDialogs{};
        SetUp();
        for (int row = Row::Ones; row < Row::Chance; ++row)
            turn(row);

        pid_t other = -1;
        auto otherWindowSaves = [&] {
            other = startWriter(path, "Zed", c.score, c.holdMillis);
            if (!c.holdMillis && other > 0) {
                EXPECT_EQ(exitCode(other), 0) << "the other window could not save";
            }
        };
        if (c.whilePrompt)
            dialogs.whileOpen = otherWindowSaves;
        else
            otherWindowSaves();
        dialogs.names = {"Ann"};
        turn(Row::Chance);
        ASSERT_GT(other, 0) << "the other window did not start";
        if (c.holdMillis) {
            EXPECT_EQ(exitCode(other), 0) << "the other window could not save";
        }

        EXPECT_EQ(dialogs.inputs.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(boxes(), c.shown);
        EXPECT_EQ(record(), c.left);
        EXPECT_TRUE(LockIsFree(*store.LockPath()));
    }
}

TEST_F(TwoWindowsTest, ALockLeftByAKilledWindowDoesNotStopTheSave)
{
    for (int row = Row::Ones; row < Row::Chance; ++row)
        turn(row);
    pid_t other = startWriter(path, "Zed", 900, 60000);
    ASSERT_GT(other, 0);
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(*store.LockPath())))
        << "the killed window left no lock to test with";

    dialogs.names = {"Ann"};
    turn(Row::Chance);

    EXPECT_EQ(boxes(), (std::vector<std::string>{"Game over, you have 62 points!", "Would you like to play again?"}));
    EXPECT_EQ(record(), "\"Ann\",62\r\n");
    EXPECT_TRUE(LockIsFree(*store.LockPath()));
}

// The other window runs in a PID namespace of its own, as a sandboxed copy
// of the game does: there it is process 1, and its process cannot be seen
// from here. `unshare` makes the namespace (as root, or in a user namespace
// of its own otherwise); where it cannot, these tests skip and say so.
class OtherNamespaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (geteuid() == 0)
            prefix = {"unshare", "-pf", "--mount-proc", "--kill-child"};
        else
            prefix = {"unshare", "-rpf", "--mount-proc", "--kill-child"};
        pid_t probe = start({"true"}, false);
        if (probe < 0 || exitCode(probe) != 0)
            GTEST_SKIP() << "SKIPPED: this system cannot make a PID namespace (" << prefix[0] << " " << prefix[1]
                         << " failed), so a holder in another one cannot be tried";
    }
    void TearDown() override
    {
        for (pid_t group : started)
            kill(-group, SIGKILL);
        for (pid_t group : started)
            waitpid(group, nullptr, 0);
    }

    // Starts the command in a fresh PID namespace, in a process group of its
    // own; with waitLocked, returns once it says it holds the lock.
    pid_t start(const std::vector<std::string>& command, bool waitLocked)
    {
        std::vector<std::string> all = prefix;
        all.insert(all.end(), command.begin(), command.end());
        return spawn(all, waitLocked, &started);
    }

    QByteArray record() const
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    std::string path = dir.filePath("HighScore.txt").toStdString();
    std::vector<std::string> prefix;
    std::vector<pid_t> started;
};

TEST_F(OtherNamespaceTest, ALiveHolderThereIsWaitedForNeverTakenOver)
{
    const pid_t other = start({RECORD_WRITER_PATH, path, "Zed", "10", "1500"}, true);
    ASSERT_GT(other, 0) << "the other window did not take the lock";
    int pauses = 0;
    RecordFilesUnderLock store({path, {}}, HighScoreFile(), [&](int millis) {
        ++pauses;
        usleep(useconds_t(millis) * 1000);
    });
    HighScoreSave saved = store.SaveIfHigher("Ann", 62);
    EXPECT_EQ(exitCode(other), 0) << "the other window's save was spoilt";
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_GT(pauses, 0) << "took the lock while the other window held it";
    EXPECT_EQ(record(), "\"Ann\",62\r\n");
}

// Every game in a fresh namespace is process 1: a killed one's lock names
// the process id the next one has, and is taken over all the same.
TEST_F(OtherNamespaceTest, AKilledHoldersLockIsTakenAtOnceByTheNextProcessOne)
{
    const pid_t killed = start({RECORD_WRITER_PATH, path, "Zed", "900", "60000"}, true);
    ASSERT_GT(killed, 0) << "the first window did not take the lock";
    kill(-killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    // Its process ends with the namespace, just after the one waited for.
    for (int i = 0; i < 500 && !LockIsFree(path + ".lock"); ++i)
        usleep(10000);
    ASSERT_TRUE(LockIsFree(path + ".lock")) << "the killed window's lock is still held";

    const pid_t next = start({RECORD_WRITER_PATH, path, "Ann", "62"}, false);
    ASSERT_GT(next, 0);
    EXPECT_EQ(exitCode(next), 0) << "the next window could not save";
    EXPECT_EQ(record(), "\"Ann\",62\r\n");
}

} // namespace
