#include "RecordFilesUnderLock.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

RecordFilesUnderLock::RecordFilesUnderLock(RecordLocation location, HighScoreFile file, RecordLock::Pause pause,
                                           std::chrono::milliseconds lockLongestWait)
    : location_(std::move(location)), file_(std::move(file)), pause_(std::move(pause)),
      lockLongestWait_(lockLongestWait)
{
}

std::optional<std::string> RecordFilesUnderLock::Path() const { return location_.path; }

std::optional<std::string> RecordFilesUnderLock::LockPath() const
{
    if (!location_.path)
        return std::nullopt;
    return *location_.path + ".lock";
}

HighScoreRecord RecordFilesUnderLock::Load()
{
    HighScoreRecord best = location_.path ? file_.Load(*location_.path) : HighScoreRecord();
    std::optional<std::string> unreadable = best.Unreadable;
    for (const std::string& other : location_.others) {
        HighScoreRecord there = file_.Load(other);
        if (!unreadable)
            unreadable = there.Unreadable;
        if (there.Score > best.Score)
            best = std::move(there);
    }
    // A place that cannot be read may hold a higher record than any read:
    // whichever record is shown, the game must not replace what it cannot see.
    best.Unreadable = unreadable;
    return best;
}

// Temporary files of saves killed before their rename. Only while the lock
// is held: then no save of the game is writing one.
void RecordFilesUnderLock::removeLeftovers(const std::string& record) const
{
    const std::string folder = FolderOf(record);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat st{};
        if (HighScoreFile::IsTemporaryName(record, path) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid())
            unlink(path.c_str());
    }
    closedir(dir);
}

HighScoreSave RecordFilesUnderLock::SaveIfHigher(const std::string& name, double score)
{
    if (!location_.path)
        return HighScoreSave::Failed(NoPlaceForTheRecord);
    const std::string& record = *location_.path;
    // The data folder appears with the first record.
    const std::filesystem::path folder = FolderOf(record);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return HighScoreSave::Failed("the folder " + folder.string() + " could not be created: " + error.message());

    RecordLock lock(*LockPath(), lockLongestWait_, file_.Calls());
    if (auto failure = lock.Acquire(pause_))
        return HighScoreSave::Failed(*failure);
    removeLeftovers(record);

    // The name was asked without the lock: whatever was saved meanwhile
    // shows now, and a record at least as high stays. One that cannot be
    // read is never replaced.
    HighScoreRecord onDisk = Load();
    if (onDisk.Unreadable)
        return HighScoreSave::Failed(*onDisk.Unreadable);
    if (RecordStands(onDisk, score))
        return HighScoreSave::Superseded(onDisk);
    if (auto failure = file_.Save(record, name, score))
        return HighScoreSave::Failed(*failure);
    return HighScoreSave::Saved();
}
