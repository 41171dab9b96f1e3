#include "RecordStore.h"

#include <QFileInfo>
#include <QLockFile>

#include <filesystem>
#include <system_error>

namespace {

std::string lockFailure(const QLockFile& lock)
{
    const std::string path = lock.fileName().toStdString();
    switch (lock.error()) {
    case QLockFile::LockFailedError: return "another window is still saving a record (its lock " + path + " stays)";
    case QLockFile::PermissionError: return "the lock " + path + " could not be created: permission denied";
    default: return "the lock " + path + " could not be created";
    }
}

} // namespace

RecordStore::RecordStore(RecordLocation location, HighScoreFile file)
    : location_(std::move(location)), file_(std::move(file))
{
}

std::string RecordStore::Path() const { return location_.path.toStdString(); }

QString RecordStore::LockPath() const { return location_.path + QStringLiteral(".lock"); }

HighScoreRecord RecordStore::Load()
{
    if (location_.carryOver && !QFileInfo(location_.path).exists())
        return file_.Load(location_.carryOver->toStdString());
    return file_.Load(Path());
}

HighScoreSave RecordStore::SaveIfHigher(const std::string& name, double score)
{
    // The data folder appears with the first record.
    const std::filesystem::path folder = QFileInfo(location_.path).absolutePath().toStdString();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return HighScoreSave::Failed("the folder " + folder.string() + " could not be created: " + error.message());

    QLockFile lock(LockPath());
    lock.setStaleLockTime(StaleLockMillis);
    // Long enough to outlast a lock that is stale by its age alone.
    if (!lock.tryLock(StaleLockMillis + 2000))
        return HighScoreSave::Failed(lockFailure(lock));

    // The name was asked without the lock: whatever was saved meanwhile
    // shows now, and a record at least as high stays.
    HighScoreRecord onDisk = Load();
    if (onDisk.Score >= score)
        return HighScoreSave::Superseded(onDisk);
    if (auto failure = file_.Save(Path(), name, score))
        return HighScoreSave::Failed(*failure);
    return HighScoreSave::Saved();
}
