// Which files the game uses, found from the folder of its executable.
#include "InstallLayout.h"
#include "../RemovedByBytes.h"

#include <QtTest>

#include <unistd.h>

namespace {
// Opening for writing creates the file but not its folders, so the path is made first. The file
// stays empty and is closed when it goes out of scope.
bool MakeFile(const QString& path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly);
}
std::string Bytes(const QString& path) { return path.toStdString(); }
} // namespace

class InstallLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // The build folder and any copied folder: everything beside the game,
    // whether the optional sound is there or not, and whatever plain file
    // lies where an installed tree's data folder would be.
    void aFolderWithNoInstalledTreeIsPortable_data()
    {
        QTest::addColumn<bool>("withSound");
        QTest::addColumn<bool>("fileForDataFolder");
        QTest::newRow("with Rollsound.wav") << true << false;
        QTest::newRow("without Rollsound.wav") << false << false;
        QTest::newRow("a plain file named like the data folder") << true << true;
    }
    void aFolderWithNoInstalledTreeIsPortable()
    {
        QFETCH(bool, withSound);
        QFETCH(bool, fileForDataFolder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bin = dir.filePath("copy/" INSTALL_BINDIR);
        QVERIFY(QDir().mkpath(bin));
        if (withSound)
            QVERIFY(MakeFile(bin + "/Rollsound.wav"));
        if (fileForDataFolder)
            QVERIFY(MakeFile(dir.filePath("copy/" INSTALL_DATADIR "/pentaro")));
        const InstallLayout layout = DetectInstallLayout(Bytes(bin));
        QVERIFY(layout.portable);
        QCOMPARE(layout.programFolder, Bytes(bin));
        QCOMPARE(layout.soundFile, Bytes(bin + "/Rollsound.wav"));
        QCOMPARE(layout.moduleFolder, Bytes(bin));
    }

    // Installed under any prefix: the install folders below it, wherever it
    // was moved, even with a stray Rollsound.wav beside the game.
    void anInstalledTreeUsesItsFolders_data()
    {
        QTest::addColumn<bool>("soundBeside");
        QTest::newRow("nothing beside the game") << false;
        QTest::newRow("a Rollsound.wav beside the game") << true;
    }
    void anInstalledTreeUsesItsFolders()
    {
        QFETCH(bool, soundBeside);
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QString bin = prefix.filePath(INSTALL_BINDIR);
        QVERIFY(QDir().mkpath(bin));
        // This folder is all that sets the tree apart from a portable one. The library folder is
        // not made, yet its path is expected below.
        QVERIFY(QDir().mkpath(prefix.filePath(INSTALL_DATADIR "/pentaro")));
        if (soundBeside)
            QVERIFY(MakeFile(bin + "/Rollsound.wav"));
        const InstallLayout layout = DetectInstallLayout(Bytes(bin));
        QVERIFY(!layout.portable);
        QCOMPARE(layout.programFolder, Bytes(bin));
        // The comparison is of text, so the expected path is first rid of any "." or ".." parts
        // that the install macros bring in.
        QCOMPARE(layout.soundFile, Bytes(QDir::cleanPath(prefix.filePath(INSTALL_DATADIR "/pentaro/Rollsound.wav"))));
        QCOMPARE(layout.moduleFolder, Bytes(QDir::cleanPath(prefix.filePath(INSTALL_LIBDIR "/pentaro"))));
    }

    // A folder name that is not UTF-8 stays those bytes, in both layouts.
    void aFolderNameThatIsNotUtf8IsKept()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string prefix = Bytes(dir.path()) + "/caf\xE9";
        // Declared after dir and so destroyed before it: the oddly named folder is gone by the
        // time QTemporaryDir removes the rest.
        const RemovedByBytes cleanup{prefix};
        const std::string bin = prefix + "/" INSTALL_BINDIR;
        // The shell hands the bytes to mkdir unchanged, where a QString would have to decode them.
        QCOMPARE(system(("mkdir -p '" + bin + "'").c_str()), 0);
        InstallLayout layout = DetectInstallLayout(bin);
        QVERIFY(layout.portable);
        QCOMPARE(layout.soundFile, bin + "/Rollsound.wav");
        QCOMPARE(layout.moduleFolder, bin);
        // Adding the data folder changes the answer for the same bin, so a result kept from the
        // first call would fail here.
        QCOMPARE(system(("mkdir -p '" + prefix + "/" INSTALL_DATADIR "/pentaro'").c_str()), 0);
        layout = DetectInstallLayout(bin);
        QVERIFY(!layout.portable);
        QCOMPARE(layout.soundFile, prefix + "/" INSTALL_DATADIR "/pentaro/Rollsound.wav");
    }

    // A folder that cannot be found is no folder: nothing is looked for
    // relative to wherever the game was started.
    void anUnknownFolderHasNothingBesideIt()
    {
        const InstallLayout layout = DetectInstallLayout("");
        QVERIFY(!layout.portable);
        QCOMPARE(layout.programFolder, std::string());
        QCOMPARE(layout.soundFile, std::string());
        QCOMPARE(layout.moduleFolder, std::string());
    }

    // Holds only while the test executable is itself named InstallLayoutTest.
    void theProgramFolderIsThisExecutablesFolder()
    {
        char self[4096] = {};
        // readlink adds no terminator; the zeroed array and the byte held back supply it.
        QVERIFY(readlink("/proc/self/exe", self, sizeof self - 1) > 0);
        QCOMPARE(ProgramFolder() + "/InstallLayoutTest", std::string(self));
    }
};

QTEST_GUILESS_MAIN(InstallLayoutTest)
#include "InstallLayoutTest.moc"
