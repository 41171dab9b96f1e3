#include "RecordStore.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

RecordStore::RecordStore(RecordLocation location, HighScoreFile file, RecordLock::Pause pause)
    : location_(std::move(location)), file_(std::move(file)), pause_(std::move(pause))
{
}

std::string RecordStore::Path() const { return location_.path; }

std::string RecordStore::LockPath() const { return location_.path + ".lock"; }

HighScoreRecord RecordStore::Load()
{
    HighScoreRecord best = file_.Load(location_.path);
    for (const std::string& other : location_.others) {
        HighScoreRecord there = file_.Load(other);
        if (there.Unreadable && !best.Unreadable)
            best.Unreadable = there.Unreadable;
        if (there.Score > best.Score) {
            best.Name = there.Name;
            best.Score = there.Score;
        }
    }
    return best;
}

// Temporary files of saves killed before their rename. Only while the lock
// is held: then no save of the game is writing one.
void RecordStore::removeLeftovers() const
{
    const std::string folder = FolderOf(location_.path);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (HighScoreFile::IsTemporaryName(location_.path, path) && lstat(path.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == geteuid())
            unlink(path.c_str());
    }
    closedir(dir);
}

HighScoreSave RecordStore::SaveIfHigher(const std::string& name, double score)
{
    // The data folder appears with the first record.
    const std::filesystem::path folder = FolderOf(location_.path);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return HighScoreSave::Failed("the folder " + folder.string() + " could not be created: " + error.message());

    RecordLock lock(LockPath());
    if (auto failure = lock.Acquire(pause_))
        return HighScoreSave::Failed(*failure);
    removeLeftovers();

    // The name was asked without the lock: whatever was saved meanwhile
    // shows now, and a record at least as high stays. One that cannot be
    // read is never replaced.
    HighScoreRecord onDisk = Load();
    if (onDisk.Unreadable)
        return HighScoreSave::Failed(*onDisk.Unreadable);
    if (onDisk.Score >= score)
        return HighScoreSave::Superseded(onDisk);
    if (auto failure = file_.Save(Path(), name, score))
        return HighScoreSave::Failed(*failure);
    return HighScoreSave::Saved();
}
