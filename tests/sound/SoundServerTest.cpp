#include "../RemovedByBytes.h"
#include "LazySound.h"
#include "PulseSound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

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

// A steady tone of the test's own, 16-bit, peaking at half scale: unlike the
// rattle, it is loud all through. Mono at 22050 Hz unless told otherwise.
QByteArray Tone(double seconds, int rate = 22050, int channels = 1)
{
    QByteArray pcm;
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
        const auto s = static_cast<qint16>(16384 * std::sin(2 * std::numbers::pi * 440 * i / rate));
        for (int c = 0; c < channels; ++c)
            pcm.append(static_cast<char>(s & 0xff)).append(static_cast<char>((s >> 8) & 0xff));
    }
    QByteArray wav;
    const auto put = [&wav](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.append(static_cast<char>(v >> (8 * i)));
    };
    wav.append("RIFF");
    put(36 + pcm.size(), 4);
    wav.append("WAVEfmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * 2 * channels, 4);
    put(2 * channels, 2);
    put(16, 2);
    wav.append("data");
    put(pcm.size(), 4);
    return wav + pcm;
}

// The streams the test sound server plays now for this process (others may
// play there too): index and sample format ("s16le 1ch 22050Hz"), oldest first.
struct SinkInput {
    int index;
    QString format;
};
QList<SinkInput> SinkInputs()
{
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C"); // its headings in English
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"list", "sink-inputs"});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        qFatal("pactl list sink-inputs failed: %s", pactl.readAllStandardError().constData());
    QList<SinkInput> inputs;
    std::optional<SinkInput> input;
    const QString ours = QString("application.process.id = \"%1\"").arg(getpid());
    // The heading's line that gives the stream's format: "Sample ...: s16le 1ch 22050Hz".
    static const QRegularExpression SampleFormat("^Sample \\w+: (\\S+ \\d+ch \\d+Hz)$");
    for (const QString& raw : QString::fromUtf8(pactl.readAllStandardOutput()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith("Sink Input #"))
            input = SinkInput{line.mid(12).toInt(), {}};
        else if (const auto format = SampleFormat.match(line); input && format.hasMatch())
            input->format = format.captured(1);
        else if (input && line == ours)
            inputs.push_back(*std::exchange(input, std::nullopt));
    }
    return inputs;
}
// The server's newest stream of ours once it is newer than the one given
// (none: any), or nothing within a few seconds.
std::optional<SinkInput> NewStreamAfter(int index = -1)
{
    QElapsedTimer waited;
    waited.start();
    do {
        if (const QList<SinkInput> inputs = SinkInputs(); !inputs.isEmpty() && inputs.back().index > index)
            return inputs.back();
        QTest::qWait(20);
    } while (waited.elapsed() < 3 * ArrivesWithinMs);
    return std::nullopt;
}

// CPU time the sound's thread (the client library names it) has used, in
// clock ticks; none if there is no such thread.
std::optional<long> SoundThreadTicks()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        QFile comm(QString::fromStdString((task.path() / "comm").string()));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "threaded-ml")
            continue;
        QFile stat(QString::fromStdString((task.path() / "stat").string()));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the name in parentheses: state is field 3, utime and stime fields 14 and 15.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            return fields[11].toLong() + fields[12].toLong();
    }
    return std::nullopt;
}

// A socket that takes a connection and never says a word; gone with the object.
struct MuteServer {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    explicit MuteServer(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            qFatal("socket path too long: %s", path.c_str());
        std::copy(path.begin(), path.end(), address.sun_path);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0)
            qFatal("cannot listen at %s", path.c_str());
    }
    ~MuteServer() { close(fd); }
};

// Sets a variable for the life of the object, then puts back what was there.
struct EnvironmentSet {
    const char* name;
    QByteArray saved;
    bool was;
    EnvironmentSet(const char* n, const QByteArray& value)
        : name(n), saved(qgetenv(n)), was(qEnvironmentVariableIsSet(n))
    {
        qputenv(name, value);
    }
    ~EnvironmentSet() { was ? (void)qputenv(name, saved) : (void)qunsetenv(name); }
};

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

    // A roll cuts the rattle before it short: the long tone stops once the
    // rattle that replaced it has played.
    void aNewRollCutsThePreviousSoundShort()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string tone = Write(dir.filePath("tone.wav"), Tone(4));
        PulseSound sound;
        sound.PlayAsync(tone);
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
        sound.PlayAsync(ROLLSOUND_PATH);
        QTest::qWait(1200); // the rattle lasts half a second; the tone would go on for two more
        QVERIFY2(recorder_->PeakOver(SilenceMs) < Audible, "the tone played on past the roll");
    }

    // The same sound rolled again, before the first has ended: the second
    // stream replaces the first on the server rather than playing over it.
    void aSecondRollOfTheSameSoundEndsTheFirstStream()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string tone = Write(dir.filePath("tone.wav"), Tone(4));
        PulseSound sound;
        sound.PlayAsync(tone);
        const std::optional<SinkInput> first = NewStreamAfter();
        QVERIFY2(first, "the first roll's stream never reached the server");
        sound.PlayAsync(tone);
        const std::optional<SinkInput> second = NewStreamAfter(first->index);
        QVERIFY2(second, "the second roll's stream never reached the server");
        const QList<SinkInput> playing = SinkInputs();
        QCOMPARE(playing.size(), 1);
        QCOMPARE(playing.front().index, second->index);
    }

    // A roll sound replaced between two rolls, however it is replaced, is
    // the one the next roll plays: each replacement has a format of its own,
    // which the server's stream shows.
    void aReplacedSoundIsPlayedAtTheNextRoll_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("format");
        // The first file: a second of mono at 22050 Hz.
        QTest::newRow("renamed over") << "rename" << 44100 << 1 << "s16le 1ch 44100Hz";
        QTest::newRow("rewritten in place, same size") << "in place" << 16000 << 1 << "s16le 1ch 16000Hz";
        QTest::newRow("larger") << "larger" << 32000 << 1 << "s16le 1ch 32000Hz";
        QTest::newRow("stereo") << "rename" << 44100 << 2 << "s16le 2ch 44100Hz";
        // One that cannot be read leaves the sound read before to play.
        QTest::newRow("by one cut short") << "cut short" << 44100 << 1 << "s16le 1ch 22050Hz";
    }
    void aReplacedSoundIsPlayedAtTheNextRoll()
    {
        QFETCH(QString, how);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QString, format);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Rollsound.wav");
        const QByteArray first = Tone(1);
        Write(path, first);
        PulseSound sound;
        sound.PlayAsync(path.toStdString());
        std::optional<SinkInput> before = NewStreamAfter();
        QVERIFY2(before, "the first roll's stream never reached the server");
        QCOMPARE(before->format, QString("s16le 1ch 22050Hz"));

        // As many samples at another rate: the same size to the byte, so only the file's time tells.
        QByteArray replacement = Tone(how == "in place" ? (22050 + 0.5) / rate : 2, rate, channels);
        if (how == "cut short")
            replacement.chop(replacement.size() / 2);
        if (how == "in place") {
            QCOMPARE(replacement.size(), first.size());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.write(replacement) == replacement.size());
        } else if (how == "larger") {
            Write(path, replacement); // the same file, truncated and written anew
        } else {
            Write(dir.filePath("new.wav"), replacement);
            QVERIFY(std::rename(qPrintable(dir.filePath("new.wav")), qPrintable(path)) == 0);
        }
        sound.PlayAsync(path.toStdString());
        const std::optional<SinkInput> after = NewStreamAfter(before->index);
        QVERIFY2(after, "the roll after the replacement played nothing new");
        QCOMPARE(after->format, format);
    }

    // Once a roll's sound has played, its thread sleeps: over an idle second
    // it uses next to no processor time (a thread left spinning uses all of it).
    void theSoundsThreadSleepsAfterARoll()
    {
        PulseSound sound;
        sound.PlayAsync(ROLLSOUND_PATH);
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
        QVERIFY(WaitForSilence());
        const std::optional<long> before = SoundThreadTicks();
        QVERIFY2(before, "no sound thread found");
        QTest::qWait(1000);
        const long used = *SoundThreadTicks() - *before;
        const long perSecond = sysconf(_SC_CLK_TCK);
        QVERIFY2(
            used * 10 < perSecond,
            qPrintable(QString("the sound's thread used %1 of %2 ticks of an idle second").arg(used).arg(perSecond)));
    }

    // A roll whose file cannot be played leaves the sound playing alone.
    void aRollWithoutAPlayableFileLeavesTheSoundPlaying()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string tone = Write(dir.filePath("tone.wav"), Tone(4));
        const std::string text = Write(dir.filePath("text.wav"), "not a sound at all");
        PulseSound sound;
        sound.PlayAsync(tone);
        QVERIFY(recorder_->Hears(ArrivesWithinMs));
        sound.PlayAsync("/nonexistent/Rollsound.wav");
        sound.PlayAsync(text);
        QTest::qWait(300);
        QVERIFY2(recorder_->PeakOver(SilenceMs) >= Audible, "the tone stopped at a roll that had nothing to play");
    }

    // A server that takes the connection and never answers gets its 2 s and
    // no more: a roll once the real server is at that address, before the
    // 2 s are up, is still silent; one a little after them is heard.
    void aServerThatNeverAnswersIsGivenUpAfterItsTwoSeconds()
    {
        const QString realServer = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pulse/native";
        QVERIFY2(QFileInfo(realServer).exists(), qPrintable("the test sound server is not at " + realServer));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string address = dir.filePath("server").toStdString();
        const MuteServer mute(address); // open to the end: the connection it took stays unanswered
        const EnvironmentSet server("PULSE_SERVER", QByteArray("unix:") + address.c_str());

        QElapsedTimer sinceRoll;
        PulseSound sound;
        sound.PlayAsync(ROLLSOUND_PATH);
        sinceRoll.start();
        QTest::qWait(900);
        QVERIFY(unlink(address.c_str()) == 0 && symlink(realServer.toLocal8Bit().constData(), address.c_str()) == 0);
        sound.PlayAsync(ROLLSOUND_PATH);
        QVERIFY2(recorder_->PeakOver(SilenceMs) < Audible, "the silent server was given up before its 2 s");
        QTest::qWait(static_cast<int>(std::max<qint64>(0, 2500 - sinceRoll.elapsed())));
        sound.PlayAsync(ROLLSOUND_PATH);
        QVERIFY2(recorder_->Hears(ArrivesWithinMs), "the roll after the silent server's 2 s was not heard");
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
