#include "HighScoreFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class HighScoreFileTest : public testing::Test {
protected:
    std::string path(const QString& name = "HighScore.txt") const { return dir.filePath(name).toStdString(); }

    void write(const QByteArray& bytes) const
    {
        QFile file(dir.filePath("HighScore.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray contents() const
    {
        QFile file(dir.filePath("HighScore.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
    HighScoreFile store;
};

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
    ASSERT_EQ(store.Save(path(), "Ann", 250), std::nullopt);
    EXPECT_EQ(contents(), "\"Ann\",250\r\n");
    EXPECT_EQ(entries(), QStringList{"HighScore.txt"}); // no temporary left behind
}

TEST_F(HighScoreFileTest, MissingOrUnreadableFileGivesEmptyRecord)
{
    for (const std::string& missing : {path(), path("no-such-folder/HighScore.txt")}) {
        HighScoreRecord record = store.Load(missing);
        EXPECT_EQ(record.Name, "");
        EXPECT_EQ(record.Score, 0);
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("HighScore.txt"));
    EXPECT_EQ(store.Load(path()).Name, "");
    EXPECT_TRUE(QFileInfo(dir.filePath("HighScore.txt")).isDir());
    // Opening a pipe with no writer would wait for ever.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(store.Load(path("pipe")).Name, "");
}

TEST_F(HighScoreFileTest, RandomBytesReadAsCleanTextAndStayUntouched)
{
    std::mt19937 random(20240611);
    QByteArray bytes(1 << 20, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    write(bytes);

    HighScoreRecord record = store.Load(path());

    QString name = QString::fromStdString(record.Name);
    EXPECT_EQ(name.toStdString(), record.Name); // valid UTF-8
    for (QChar c : name)
        EXPECT_NE(c.category(), QChar::Other_Control);
    EXPECT_EQ(contents(), bytes);
}

TEST_F(HighScoreFileTest, HugeLineIsReadOnlyUpToTheLimit)
{
    write("\"" + QByteArray(4 << 20, 'a'));
    HighScoreRecord record = store.Load(path());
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
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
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
        FileSizeLimit limit(64);
        reason = store.Save(path(), std::string(1000, 'x'), 900);
    }

    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->find("Unknown error"), std::string::npos);
    EXPECT_EQ(contents(), previous);
    EXPECT_EQ(entries(), QStringList{"HighScore.txt"});
}

} // namespace
