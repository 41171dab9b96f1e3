// Where the record lives, for each kind of copy. Root writes anywhere, so as
// root CTest runs this under setpriv without the permission overrides; a
// read-only folder then stops this test as it stops a user.
#include "RecordLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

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
    void TearDown() override { chmod(qPrintable(program()), 0755); } // so the folder can go

    QString program() const { return root.filePath("program"); }
    QString data() const { return root.filePath("home/.local/share/pentaro"); }

    void makeReadOnly(const QString& folder) const
    {
        ASSERT_EQ(chmod(qPrintable(folder), 0555), 0);
        // What this test claims needs a folder this process cannot write.
        QFile probe(folder + "/probe");
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly))
            << "this process writes into a read-only folder (root with its overrides?); "
               "run it as a user or under setpriv --bounding-set -dac_override,-dac_read_search";
    }

    void putRecordBeside() const
    {
        QFile record(program() + "/HighScore.txt");
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write("\"Bob\",300\r\n");
    }

    QTemporaryDir root;
};

TEST_F(RecordLocationTest, EachKindOfCopyKeepsTheRecordInItsPlace)
{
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
        chmod(qPrintable(program()), 0755);
        QFile::remove(program() + "/HighScore.txt");
        if (c.recordBeside)
            putRecordBeside();
        if (c.readOnly)
            makeReadOnly(program());

        RecordLocation where = ChooseRecordLocation(program(), c.portable, data());

        const QString beside = program() + "/HighScore.txt";
        if (c.inDataFolder) {
            EXPECT_EQ(where.path, data() + "/HighScore.txt");
            EXPECT_EQ(where.carryOver, std::optional<QString>(beside));
        } else {
            EXPECT_EQ(where.path, beside);
            EXPECT_EQ(where.carryOver, std::nullopt);
        }
        EXPECT_FALSE(QFileInfo::exists(data())) << "the data folder waits for the first save";
        // Deciding leaves nothing behind in the program's folder.
        EXPECT_EQ(QDir(program()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                  c.recordBeside ? 1 : 0);
    }
}

TEST_F(RecordLocationTest, AWriteProtectedRecordMovesToTheDataFolder)
{
    putRecordBeside();
    ASSERT_EQ(chmod(qPrintable(program() + "/HighScore.txt"), 0444), 0);
    if (access(qPrintable(program() + "/HighScore.txt"), W_OK) == 0)
        FAIL() << "this process writes into write-protected files (root with its overrides?)";
    RecordLocation where = ChooseRecordLocation(program(), true, data());
    EXPECT_EQ(where.path, data() + "/HighScore.txt");
    EXPECT_EQ(where.carryOver, std::optional<QString>(program() + "/HighScore.txt"));
}

TEST_F(RecordLocationTest, TheDataFolderFollowsXdgDataHome)
{
    const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(root.filePath("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("xdg")));
    EXPECT_EQ(UserDataFolder(), root.filePath("xdg/pentaro"));
    qputenv("XDG_DATA_HOME", "relative/data"); // invalid, so ignored
    EXPECT_EQ(UserDataFolder(), root.filePath("home/.local/share/pentaro"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder(), root.filePath("home/.local/share/pentaro"));
    qputenv("HOME", savedHome);
    if (!savedData.isNull())
        qputenv("XDG_DATA_HOME", savedData);
}

} // namespace
