#include "RecordStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecordStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString at(const QString& name) const { return dir.filePath(name); }

    static void put(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The installed layout: the record in the data folder, one beside the program carried over.
    RecordLocation installed() const { return {at("data/pentaro/HighScore.txt"), at("program/HighScore.txt")}; }

    QTemporaryDir dir;
};

TEST_F(RecordStoreTest, ARecordBesideTheProgramCarriesOverUntilTheFirstSave)
{
    put(at("program/HighScore.txt"), "\"Bob\",300\r\n");
    RecordStore store(installed());
    EXPECT_EQ(store.Path(), at("data/pentaro/HighScore.txt").toStdString());

    HighScoreRecord before = store.Load();
    EXPECT_EQ(before.Name, "Bob");
    EXPECT_EQ(before.Score, 300);

    HighScoreSave saved = store.SaveIfHigher("Ann", 301);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(bytes(at("data/pentaro/HighScore.txt")), "\"Ann\",301\r\n");
    EXPECT_EQ(bytes(at("program/HighScore.txt")), "\"Bob\",300\r\n");
    EXPECT_EQ(store.Load().Name, "Ann");
    EXPECT_EQ(entries(at("data/pentaro")), QStringList{"HighScore.txt"}); // no lock left behind
}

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
        put(at("HighScore.txt"), "\"Zed\"," + QByteArray::number(c.onDisk) + "\r\n");
        RecordStore store({at("HighScore.txt"), std::nullopt});
        HighScoreSave saved = store.SaveIfHigher("Ann", c.score);
        EXPECT_EQ(saved.outcome, c.outcome) << saved.reason;
        if (c.outcome == HighScoreSave::Outcome::Superseded) {
            EXPECT_EQ(saved.record.Name, "Zed");
            EXPECT_EQ(saved.record.Score, c.onDisk);
        }
        EXPECT_EQ(bytes(at("HighScore.txt")), c.left);
    }
}

TEST_F(RecordStoreTest, ADataFolderThatCannotBeCreatedIsNamedAndTheOldRecordStays)
{
    put(at("program/HighScore.txt"), "\"Bob\",300\r\n");
    put(at("data"), "a file where the data folder's parent should be");
    RecordStore store(installed());

    HighScoreSave saved = store.SaveIfHigher("Ann", 400);

    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_NE(saved.reason.find(at("data/pentaro").toStdString()), std::string::npos) << saved.reason;
    EXPECT_NE(saved.reason.find("Not a directory"), std::string::npos) << saved.reason;
    EXPECT_EQ(bytes(at("program/HighScore.txt")), "\"Bob\",300\r\n");
    EXPECT_EQ(store.Load().Score, 300);
}

TEST_F(RecordStoreTest, LeftoversOfAKilledSaveAreTakenOverOrIgnored)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    RecordStore store({at("HighScore.txt"), std::nullopt});
    // A lock no process of ours could have written, from long ago, and a
    // temporary file of the kind a save leaves when killed in the rename.
    put(store.LockPath(), "garbage\n");
    QFile lock(store.LockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lock.close();
    put(at("HighScore.txt.k3Xq9Z"), "\"Eve\",999\r\n");

    EXPECT_EQ(store.Load().Name, "Bob");
    HighScoreSave saved = store.SaveIfHigher("Ann", 400);
    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Saved) << saved.reason;
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Ann\",400\r\n");
    EXPECT_FALSE(QFileInfo::exists(store.LockPath()));
}

TEST_F(RecordStoreTest, AFailedCommitIsReportedAndTheOldRecordStays)
{
    put(at("HighScore.txt"), "\"Bob\",300\r\n");
    // The rename that puts the new record in place fails, as on a disk gone read-only.
    RecordStore store({at("HighScore.txt"), std::nullopt}, HighScoreFile([](QSaveFile& file) {
                          file.cancelWriting();
                          return file.commit();
                      }));

    HighScoreSave saved = store.SaveIfHigher("Ann", 400);

    ASSERT_EQ(saved.outcome, HighScoreSave::Outcome::Failed);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(saved.reason.find("Unknown error"), std::string::npos) << saved.reason;
    EXPECT_EQ(bytes(at("HighScore.txt")), "\"Bob\",300\r\n");
    EXPECT_EQ(entries(dir.path()), QStringList{"HighScore.txt"});
}

} // namespace
