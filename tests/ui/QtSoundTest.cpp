/*
 * Plays a sound file through QtSound directly and through LazySound, and measures what arrives at
 * the sink named by PENTARO_TEST_SINK. SinkRecorder runs parec on that sink's monitor, and
 * TakePeak drains the recording, so a peak covers only the time since the previous call. The tests
 * that listen start the recording before they play, and are skipped when no sink is named. The
 * tests for a missing file and a missing module measure nothing: they pass when the calls return.
 */
#include "LazySound.h"
#include "QtSound.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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
        // Each wait ends early when data arrives, so this gives up after about 5 s (50 waits of
        // 100 ms).
        for (int i = 0; i < 50 && m_parec.bytesAvailable() == 0; ++i)
            m_parec.waitForReadyRead(100);
        return m_parec.bytesAvailable() > 0;
    }
    // Peak amplitude (0..1) of everything recorded since the last call.
    double TakePeak()
    {
        m_parec.waitForReadyRead(100);
        const QByteArray data = m_parec.readAllStandardOutput();
        int peak = 0;
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
            // Low byte first, as s16le has it: bytes 0x00 0x40 give 16384, a peak of 0.5.
            const auto s = static_cast<qint16>(quint8(data[i]) | (quint8(data[i + 1]) << 8));
            // Widened to int before abs, because 32768, the magnitude of the lowest sample, does
            // not fit in 16 bits.
            peak = std::max(peak, std::abs(int{s}));
        }
        return peak / 32768.0;
    }

private:
    QProcess m_parec;
};

QString TestSink()
{
    return qEnvironmentVariable("PENTARO_TEST_SINK");
}

constexpr double Audible = 0.1; // the sound peaks near 0.5; the null sink is silent

} // namespace

class QtSoundTest : public QObject {
    Q_OBJECT
private slots:
    void missingFileIsIgnored()
    {
        QtSound sound;
        sound.PlayAsync("/nonexistent/Rollsound.wav");
        QTest::qWait(200);
        sound.PlayAsync("/nonexistent/Rollsound.wav"); // retried, still nothing to play
        QTest::qWait(200);
    }

    void playsTheRollSoundThroughTheSoundServer()
    {
        if (TestSink().isEmpty())
            QSKIP("PENTARO_TEST_SINK is not set: run under scripts/with-test-env to hear the sound");
        SinkRecorder recorder(TestSink());
        QVERIFY2(recorder.WaitUntilRecording(), "parec recorded nothing");
        QVERIFY(recorder.TakePeak() < Audible);

        QtSound sound;
        sound.PlayAsync(ROLLSOUND_PATH);
        QTest::qWait(1000);
        QVERIFY(recorder.TakePeak() > Audible);

        // A second roll replays the same effect.
        QTest::qWait(300);
        // The result is dropped on purpose: this empties the recording, so the next peak can't
        // come from the first play.
        recorder.TakePeak();
        sound.PlayAsync(ROLLSOUND_PATH);
        QTest::qWait(1000);
        QVERIFY(recorder.TakePeak() > Audible);
    }

    // The game plays through the module beside it, loaded on first use.
    void playsThroughTheSoundModule()
    {
        if (TestSink().isEmpty())
            QSKIP("PENTARO_TEST_SINK is not set: run under scripts/with-test-env to hear the sound");
        SinkRecorder recorder(TestSink());
        QVERIFY2(recorder.WaitUntilRecording(), "parec recorded nothing");
        LazySound sound(PENTARO_BIN_DIR);
        sound.PlayAsync(ROLLSOUND_PATH);
        QTest::qWait(1000);
        QVERIFY(recorder.TakePeak() > Audible);
    }

    void missingModuleLeavesTheGameSilent()
    {
        LazySound sound("/nonexistent");
        sound.Load();
        sound.PlayAsync(ROLLSOUND_PATH);
        sound.PlayAsync(ROLLSOUND_PATH);
    }

    void fileThatAppearsLaterPlays()
    {
        if (TestSink().isEmpty())
            QSKIP("PENTARO_TEST_SINK is not set: run under scripts/with-test-env to hear the sound");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Rollsound.wav");
        SinkRecorder recorder(TestSink());
        QVERIFY2(recorder.WaitUntilRecording(), "parec recorded nothing");

        QtSound sound;
        sound.PlayAsync(path.toStdString());
        QTest::qWait(500);
        // Besides proving silence, this drains the recording before the file exists. The same
        // QtSound object then gets the same path again, so a remembered failure would show.
        QVERIFY(recorder.TakePeak() < Audible);

        QVERIFY(QFile::copy(ROLLSOUND_PATH, path));
        sound.PlayAsync(path.toStdString());
        QTest::qWait(1000);
        QVERIFY(recorder.TakePeak() > Audible);
    }
};

QTEST_GUILESS_MAIN(QtSoundTest)
#include "QtSoundTest.moc"
