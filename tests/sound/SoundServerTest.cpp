#include "../RemovedByBytes.h"
#include "LazySound.h"
#include "PulseSound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr double Audible = 0.1; // the sound peaks near 0.5; the null sink is silent
// A sound that is played shows up on the sink within a tenth of a second
// here; waiting for it gives it ten times that, and silence is listened to
// for seven.
constexpr int ArrivesWithinMs = 1000;
constexpr int SilenceMs = 700;

QString TestSink() { return qEnvironmentVariable("PENTARO_TEST_SINK"); }

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path.toStdString();
}

// Records what reaches the test sound server's null sink.
class SinkRecorder {
public:
    explicit SinkRecorder(const QString& sink)
    {
        m_parec.start("parec", {"-d", sink + ".monitor", "--format=s16le", "--rate=22050", "--channels=1",
                                "--latency-msec=20"}); // else it hands over data in seconds-long chunks
    }
    ~SinkRecorder()
    {
        m_parec.kill();
        m_parec.waitForFinished(2000);
    }
    // The monitor streams silence too, so the first bytes mean the recording is live.
    bool WaitUntilRecording()
    {
        if (!m_parec.waitForStarted(5000))
            return false;
        for (int i = 0; i < 50 && m_parec.bytesAvailable() == 0; ++i)
            m_parec.waitForReadyRead(100);
        return m_parec.bytesAvailable() > 0;
    }
    // Peak amplitude (0..1) of everything recorded since the last call.
    double TakePeak()
    {
        m_parec.waitForReadyRead(100);
        return Peak(m_parec.readAllStandardOutput());
    }
    // Whether the sound arrives within the time given; it returns as soon as it does.
    bool Hears(int withinMs)
    {
        QElapsedTimer timer;
        timer.start();
        do {
            QTest::qWait(20);
            if (Peak(m_parec.readAllStandardOutput()) > Audible)
                return true;
        } while (timer.elapsed() < withinMs);
        return false;
    }
    // Peak of what is recorded over the whole time given, events running meanwhile.
    double PeakOver(int ms)
    {
        TakePeak();
        QTest::qWait(ms);
        return TakePeak();
    }

private:
    static double Peak(const QByteArray& data)
    {
        int peak = 0;
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
            const auto s = static_cast<qint16>(quint8(data[i]) | (quint8(data[i + 1]) << 8));
            peak = std::max(peak, std::abs(int{s}));
        }
        return peak / 32768.0;
    }

    QProcess m_parec;
};

} // namespace

class SoundServerTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        recorder_ = std::make_unique<SinkRecorder>(TestSink());
        QVERIFY2(recorder_->WaitUntilRecording(), "parec recorded nothing from the test sink");
        QVERIFY2(recorder_->TakePeak() < Audible, "the test sink is not silent to begin with");
    }
    void cleanup() { recorder_.reset(); }

    // Each silence below is followed by the sound heard through the same
    // recording, so a deaf recorder cannot pass for a silent game.
    void missingOrUnplayableFilesAreIgnored()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string text = Write(dir.filePath("text.wav"), "not a sound at all");
        QByteArray wide = ReadAll(ROLLSOUND_PATH);
        wide[34] = 32; // 32-bit samples: not a format the game plays
        const std::string wideWav = Write(dir.filePath("wide.wav"), wide);

        PulseSound sound;
        for (const std::string& path :
             {std::string("/nonexistent/Rollsound.wav"), text, wideWav, dir.path().toStdString()})
            sound.PlayAsync(path);
        QVERIFY(recorder_->PeakOver(SilenceMs) < Audible);
        sound.PlayAsync(ROLLSOUND_PATH); // and the next real file still plays
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
    }

    void playsTheRollSoundThroughTheSoundServer()
    {
        PulseSound sound;
        sound.PlayAsync(ROLLSOUND_PATH);
        QVERIFY(recorder_->Hears(ArrivesWithinMs));

        // A second roll plays again, once the first has died away.
        QVERIFY(WaitForSilence());
        sound.PlayAsync(ROLLSOUND_PATH);
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
    }

    // The name's bytes reach open(2) as they are: read as UTF-8 (or through
    // the locale's codec), the byte 0xE9 would name another folder.
    void playsFromAFolderWhoseNameIsNotUtf8()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/d\xe9s";
        const RemovedByBytes cleanup{folder};
        QVERIFY(mkdir(folder.c_str(), 0700) == 0);
        const std::string path = folder + "/Rollsound.wav";
        std::error_code error;
        std::filesystem::copy_file(ROLLSOUND_PATH, std::filesystem::path(path), error);
        QVERIFY2(!error, error.message().c_str());

        PulseSound sound;
        sound.PlayAsync(path);
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
    }

    // The game plays through the module beside it, loaded on first use.
    void playsThroughTheSoundModule()
    {
        LazySound sound(PENTARO_BIN_DIR);
        sound.PlayAsync(ROLLSOUND_PATH);
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
    }

    void missingModuleLeavesTheGameSilent()
    {
        LazySound sound("/nonexistent");
        sound.Load();
        sound.PlayAsync(ROLLSOUND_PATH);
        sound.PlayAsync(ROLLSOUND_PATH);
        QVERIFY(recorder_->PeakOver(SilenceMs) < Audible);
        LazySound beside(PENTARO_BIN_DIR);
        beside.PlayAsync(ROLLSOUND_PATH);
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
    }

    void fileThatAppearsLaterPlays()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Rollsound.wav");

        PulseSound sound;
        sound.PlayAsync(path.toStdString());
        QVERIFY(recorder_->PeakOver(SilenceMs) < Audible);

        QVERIFY(QFile::copy(ROLLSOUND_PATH, path));
        sound.PlayAsync(path.toStdString());
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
    }

private:
    // The roll sound lasts half a second.
    bool WaitForSilence()
    {
        for (int i = 0; i < 20; ++i)
            if (recorder_->PeakOver(100) < Audible)
                return true;
        return false;
    }

    std::unique_ptr<SinkRecorder> recorder_;
};

// Every check here listens on the test sound server. Without one the tests
// cannot observe anything, so the whole program reports itself skipped
// (CTest SKIP_RETURN_CODE) rather than passing.
constexpr int SkipReturnCode = 77;

int main(int argc, char* argv[])
{
    if (TestSink().isEmpty()) {
        std::fprintf(stderr, "SKIP: PENTARO_TEST_SINK is not set: run under scripts/with-test-env to hear the "
                             "sound\n");
        return SkipReturnCode;
    }
    int failed = 0;
    {
        QCoreApplication app(argc, argv);
        SoundServerTest test;
        failed = QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "SoundServerTest.moc"
