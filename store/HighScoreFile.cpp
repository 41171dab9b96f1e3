#include "HighScoreFile.h"

#include "HighScoreFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString qtPath(const std::string& path) { return QString::fromStdString(path); }

// Qt's own reason, unless it has none worth showing.
std::string reason(const QFileDevice& file)
{
    QString text = file.errorString();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return "the file could not be written";
    return text.toStdString();
}

// A full disk first takes part of the line; writing the rest then brings
// the reason for the failure.
bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            return false;
        written += now;
    }
    return true;
}

} // namespace

HighScoreRecord HighScoreFile::Load(const std::string& path) const
{
    // A missing file is a first run; an unreadable one is treated alike.
    // Anything but a plain file (a pipe would block the game) is unreadable.
    QFile file(qtPath(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return ParseHighScore(file.read(ReadLimit));
}

std::optional<std::string> HighScoreFile::Save(const std::string& path, const std::string& name, double score) const
{
    // The new line goes to a file beside the old one and is renamed over it
    // only once it is all on disk, so a crash or a full disk leaves the old
    // record in place.
    QSaveFile file(qtPath(path));
    // Unbuffered: Qt's buffered flush takes a short write on a full disk for
    // success, and commit() would then put a cut-off line in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return reason(file);
    const QByteArray line = FormatHighScore(name, score);
    if (!writeAll(file, line)) {
        std::string why = reason(file); // cancelWriting() forgets it
        file.cancelWriting();
        return why;
    }
    if (!(commit_ ? commit_(file) : file.commit()))
        return reason(file);
    return std::nullopt;
}
