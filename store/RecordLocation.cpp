#include "RecordLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
const QString RecordName = QStringLiteral("HighScore.txt");
} // namespace

bool RecordFolderIsWritable(const QString& folder)
{
    QFileInfo existing(folder + '/' + RecordName);
    if (existing.exists() && !existing.isWritable())
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.pentaro-probe-XXXXXX")); // removed when it goes
    return probe.open();
}

RecordLocation ChooseRecordLocation(const QString& programFolder, bool portable, const QString& dataFolder)
{
    const QString beside = programFolder + '/' + RecordName;
    if (portable && RecordFolderIsWritable(programFolder))
        return {beside, std::nullopt};
    // A record kept beside the program until now carries over.
    return {dataFolder + '/' + RecordName, beside};
}

QString UserDataFolder()
{
    // The generic folder, not the application one: the latter would take the
    // application's name ("Pentaro") and an organisation into the path.
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say; Qt would take it.
    if (QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/pentaro"));
}
