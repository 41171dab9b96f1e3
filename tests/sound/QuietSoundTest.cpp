// A missing roll sound says nothing: Qt would warn at every roll otherwise.
#include "QtSound.h"

#include <QtTest>

namespace {
QStringList warnings;
void Collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        warnings << message;
}
} // namespace

class QuietSoundTest : public QObject {
    Q_OBJECT
private slots:
    void missingFileWarnsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string missing = dir.filePath("Rollsound.wav").toStdString();
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(Collect);
        {
            QtSound sound;
            for (int roll = 0; roll < 3; ++roll) {
                sound.PlayAsync(missing);
                QTest::qWait(300); // a failed decode is reported from the event loop
            }
        }
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join("\n")));
    }
};

QTEST_GUILESS_MAIN(QuietSoundTest)
#include "QuietSoundTest.moc"
