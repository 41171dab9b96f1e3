// Saving the record where /proc is not mounted, as in a container or a
// chroot that mounts none: each test hides it under an empty folder in a
// mount namespace of its own (as root, or in a user namespace of its own).
#include "LockIsFree.h"
#include "PrivateMounts.h"
#include "RecordFilesUnderLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class WithoutProcTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (const std::optional<std::string> why = EnterPrivateMounts())
            GTEST_SKIP() << "SKIPPED: nowhere to hide /proc in: " << *why;
        ASSERT_EQ(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(mount("none", "/proc", "tmpfs", 0, nullptr), 0) << std::strerror(errno);
        hidden = true;
        ASSERT_NE(access("/proc/self", F_OK), 0) << "/proc is still there";
    }
    void TearDown() override
    {
        if (hidden)
            umount2("/proc", MNT_DETACH); // the sanitizers' run-time reads it at exit
    }

    QByteArray record() const
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir dir;
    std::string path = dir.filePath("HighScore.txt").toStdString();
    bool hidden = false;
};

TEST_F(WithoutProcTest, ARecordIsSavedAndReplacedLeavingNoOtherFile)
{
    RecordFilesUnderLock store({path, {}});
    HighScoreSave first = store.SaveIfHigher("Ann", 62);
    ASSERT_EQ(first.outcome, HighScoreSave::Outcome::Saved) << first.reason;
    EXPECT_EQ(record(), "\"Ann\",62\r\n");

    // The player's own permissions carry over to the new file, as with /proc.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    HighScoreSave second = store.SaveIfHigher("Bob", 90);
    ASSERT_EQ(second.outcome, HighScoreSave::Outcome::Saved) << second.reason;
    EXPECT_EQ(record(), "\"Bob\",90\r\n");
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    EXPECT_EQ(entries(), (QStringList{"HighScore.txt", "HighScore.txt.lock"}));
    EXPECT_TRUE(LockIsFree(*store.LockPath()));
}

// The kernel's list of locks is in /proc: without it the holder cannot be
// named, and the message says why instead of guessing who it is.
TEST_F(WithoutProcTest, AHeldLockSaysItsHolderCannotBeNamedAndWhy)
{
    RecordFilesUnderLock store({path, {}}, HighScoreFile(), {}, std::chrono::milliseconds(500));
    ASSERT_EQ(store.SaveIfHigher("Ann", 62).outcome, HighScoreSave::Outcome::Saved);
    // Another open of the lock file holds it against the save, as another window would.
    const int other = open(store.LockPath()->c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

    HighScoreSave refused = store.SaveIfHigher("Bob", 90);
    close(other);
    ASSERT_EQ(refused.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(refused.reason.find("the lock " + *store.LockPath() +
                                  " is held by another process, which the game "
                                  "cannot name: the kernel's list of locks /proc/locks cannot be read (No such "
                                  "file or directory)"),
              std::string::npos)
        << refused.reason;
    EXPECT_EQ(record(), "\"Ann\",62\r\n");
}

} // namespace
