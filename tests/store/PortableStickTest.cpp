// A portable copy on a USB stick: saves on file systems without Unix modes.
// A real exFAT image is mounted through a loop device by the FUSE exFAT
// driver (this kernel may have no FAT drivers of its own); a folder mounted
// by bindfs with every chmod denied stands for a FAT stick that refuses to
// store a mode, as vfat mounted without "quiet" does. Each mount lives in a
// mount namespace of this test's own, and its driver ends with the test.
#include "RecordFilesUnderLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program by name, on PATH or in the system's own folders (an ordinary
// user's PATH may lack /usr/sbin).
std::optional<std::string> tool(const std::string& name)
{
    std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
    folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string path = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(path.c_str(), X_OK) == 0)
            return path;
        start = end + 1;
    }
    return std::nullopt;
}

// Starts a program, its output dropped; it is sent SIGTERM should this test die first.
pid_t start(std::vector<std::string> argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> words;
        for (std::string& word : argv)
            words.push_back(word.data());
        words.push_back(nullptr);
        execv(words[0], words.data());
        _exit(127);
    }
    return pid;
}

bool runs(const std::vector<std::string>& argv)
{
    const pid_t pid = start(argv);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QByteArray contents(const std::string& path)
{
    QFile file(QFile::decodeName(path.c_str()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class PortableStickTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (geteuid() != 0)
            GTEST_SKIP() << "SKIPPED: mounting a stick's file system here needs root (CI runs as root)";
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "SKIPPED: no /dev/fuse: " << SystemReason(errno);
        // Mounts made from here on are seen by this process and its children only.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "SKIPPED: no mount namespace of the test's own: " << SystemReason(errno);
        ASSERT_EQ(mkdir(stick().c_str(), 0755), 0);
    }

    void TearDown() override
    {
        if (driver > 0) {
            umount2(stick().c_str(), MNT_DETACH);
            // The driver ends once its file system is gone; one that does not is ended.
            int status = 0;
            for (int i = 0; i < 500 && waitpid(driver, &status, WNOHANG) == 0; ++i)
                usleep(10000);
            if (kill(driver, SIGKILL) == 0)
                waitpid(driver, &status, 0);
        }
        if (loop >= 0)
            close(loop);
    }

    std::string stick() const { return dir.filePath("stick").toStdString(); }
    std::string image() const { return dir.filePath("stick.img").toStdString(); }

    // Whether the driver has its file system at the stick's place, waited for a while.
    bool mounted()
    {
        struct stat parent{}, point{};
        for (int i = 0; i < 500; ++i) {
            if (stat(dir.path().toUtf8().constData(), &parent) == 0 && stat(stick().c_str(), &point) == 0 &&
                parent.st_dev != point.st_dev)
                return true;
            int status = 0;
            if (waitpid(driver, &status, WNOHANG) == driver) {
                driver = -1;
                return false;
            }
            usleep(10000);
        }
        return false;
    }

    // A loop device over the image that lets go of itself once its last user closes it.
    std::optional<std::string> attachLoop(std::string& why)
    {
        const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int backing = open(image().c_str(), O_RDWR | O_CLOEXEC);
        std::optional<std::string> device;
        for (int attempt = 0; attempt < 10 && control >= 0 && backing >= 0 && !device; ++attempt) {
            const int number = ioctl(control, LOOP_CTL_GET_FREE);
            const std::string path = "/dev/loop" + std::to_string(number);
            loop = number < 0 ? -1 : open(path.c_str(), O_RDWR | O_CLOEXEC);
            loop_config config{};
            config.fd = unsigned(backing);
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (loop >= 0 && ioctl(loop, LOOP_CONFIGURE, &config) == 0)
                device = path;
            else if (loop >= 0) {
                close(loop);
                loop = -1;
            }
            if (!device && errno != EBUSY)
                break; // taken by another in the meantime: try the next free one
        }
        why = SystemReason(errno);
        if (control >= 0)
            close(control);
        if (backing >= 0)
            close(backing);
        return device;
    }

    // Two saves, the second over the first (where the old mode is carried
    // over), then a lower score that the record keeps out.
    void savesAsOnAnyDisk()
    {
        const std::string record = stick() + "/HighScore.txt";
        RecordFilesUnderLock store({record, {}});
        HighScoreSave saved = store.SaveIfHigher("Bob", 300);
        ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
        saved = store.SaveIfHigher("Ann", 400);
        ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
        EXPECT_EQ(contents(record), "\"Ann\",400\r\n");
        EXPECT_EQ(store.SaveIfHigher("Cy", 200).outcome, HighScoreSave::Outcome::Superseded);
        const HighScoreRecord read = store.Load();
        EXPECT_EQ(read.Name, "Ann");
        EXPECT_EQ(read.Score, 400);
        EXPECT_EQ(read.Unreadable, std::nullopt);
        EXPECT_EQ(QDir(QFile::decodeName(stick().c_str()))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
                  (QStringList{"HighScore.txt", "HighScore.txt.lock"}));
    }

    QTemporaryDir dir;
    pid_t driver = -1;
    int loop = -1;
};

TEST_F(PortableStickTest, ASaveOnAnExfatStickGoesOn)
{
    const auto format = tool("mkfs.exfat"), exfat = tool("mount.exfat-fuse");
    if (!format || !exfat)
        GTEST_SKIP() << "SKIPPED: mkfs.exfat (package exfatprogs) or mount.exfat-fuse (package exfat-fuse) is missing";
    {
        QFile file(QString::fromStdString(image()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(8 << 20));
    }
    ASSERT_TRUE(runs({*format, image()})) << "mkfs.exfat failed";
    std::string why;
    const std::optional<std::string> device = attachLoop(why);
    if (!device)
        GTEST_SKIP() << "SKIPPED: no loop device for the exFAT image: " << why;
    // -d keeps the driver in the foreground, so that it is this test's child.
    driver = start({*exfat, "-d", *device, stick()});
    ASSERT_TRUE(mounted()) << "the exFAT image could not be mounted";
    close(loop); // the driver holds the device now; it lets go of itself after
    loop = -1;

    savesAsOnAnyDisk();
}

TEST_F(PortableStickTest, ASaveWhereTheFileSystemRefusesEveryChmodGoesOn)
{
    const auto bindfs = tool("bindfs");
    if (!bindfs)
        GTEST_SKIP() << "SKIPPED: bindfs (package bindfs) is missing";
    const std::string folder = dir.filePath("folder").toStdString();
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    driver = start({*bindfs, "-f", "--chmod-deny", folder, stick()});
    ASSERT_TRUE(mounted()) << "bindfs could not mount " << folder;
    // What this test claims needs a chmod refused as a stick refuses it.
    const std::string probe = stick() + "/probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << SystemReason(errno);
    EXPECT_NE(fchmod(fd, 0600), 0);
    EXPECT_EQ(errno, EPERM);
    close(fd);
    ASSERT_EQ(unlink(probe.c_str()), 0);

    savesAsOnAnyDisk();
}

} // namespace
