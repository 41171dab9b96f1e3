// Which files the game uses, found from the folder of its executable.
#include "InstallLayout.h"

#include <QtTest>

namespace {
bool MakeFile(const QString& path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly);
}
} // namespace

class InstallLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // The build folder and any copied folder: everything beside the game.
    void soundFileBesideTheGameMakesItPortable()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(MakeFile(dir.filePath("Rollsound.wav")));
        const InstallLayout layout = DetectInstallLayout(dir.path());
        QVERIFY(layout.portable);
        QCOMPARE(layout.programFolder, dir.path());
        QCOMPARE(layout.soundFile, dir.filePath("Rollsound.wav"));
        QCOMPARE(layout.moduleFolder, dir.path());
    }

    // Installed under any prefix: the install folders below it, wherever it was moved.
    void otherwiseTheInstalledFoldersUnderTheSamePrefix_data()
    {
        QTest::addColumn<bool>("folderNamedLikeTheSound"); // not a file, so not portable
        QTest::newRow("nothing beside the game") << false;
        QTest::newRow("a folder called Rollsound.wav") << true;
    }
    void otherwiseTheInstalledFoldersUnderTheSamePrefix()
    {
        QFETCH(bool, folderNamedLikeTheSound);
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QString bin = prefix.filePath(INSTALL_BINDIR);
        QVERIFY(QDir().mkpath(bin));
        if (folderNamedLikeTheSound)
            QVERIFY(QDir().mkpath(bin + "/Rollsound.wav"));
        const InstallLayout layout = DetectInstallLayout(bin);
        QVERIFY(!layout.portable);
        QCOMPARE(layout.programFolder, bin);
        QCOMPARE(layout.soundFile, QDir::cleanPath(prefix.filePath(INSTALL_DATADIR "/pentaro/Rollsound.wav")));
        QCOMPARE(layout.moduleFolder, QDir::cleanPath(prefix.filePath(INSTALL_LIBDIR "/pentaro")));
    }
};

QTEST_GUILESS_MAIN(InstallLayoutTest)
#include "InstallLayoutTest.moc"
