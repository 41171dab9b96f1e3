#include "RecordLocation.h"

#include "HighScoreFile.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* RecordName = "/HighScore.txt";

std::string withoutTrailingSlashes(std::string path)
{
    // A lone "/" stays whole, while "/home/ann//" becomes "/home/ann".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// A file the system can name: not too long as a whole, nor in any part.
bool nameable(const std::string& path)
{
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 || errno != ENAMETOOLONG;
}
} // namespace

bool RecordFolderIsWritable(const std::string& folder)
{
    const std::string record = folder + RecordName;
    struct stat st{};
    if (lstat(record.c_str(), &st) == 0 && access(record.c_str(), W_OK) != 0)
        return false;
    std::string probe = folder + "/.pentaro-probe-XXXXXX";
    int fd = mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool RecordFolderIsThePlayers(const std::string& folder)
{
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0)
        return false;
    return st.st_uid == geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

RecordLocation ChooseRecordLocation(const std::string& programFolder, bool portable,
                                    const std::optional<std::string>& dataFolder)
{
    const std::string beside = programFolder + RecordName;
    const bool besideIsSafe = nameable(beside) && RecordFolderIsThePlayers(programFolder);
    std::optional<std::string> inData;
    // A save there names its temporary file, the longest name it makes
    // (beside the program the probe, longer still, has seen to that).
    if (dataFolder && nameable(*dataFolder + RecordName + "." + std::string(HighScoreFile::TemporarySuffix, 'X')))
        inData = *dataFolder + RecordName;
    RecordLocation location;
    if (portable && besideIsSafe && RecordFolderIsWritable(programFolder)) {
        location.path = beside;
        if (inData)
            location.others.push_back(*inData);
        return location;
    }
    location.path = inData;
    // A record kept beside the program until now still counts.
    if (besideIsSafe)
        location.others.push_back(beside);
    return location;
}

std::optional<std::string> UserDataFolder()
{
    // The generic folder, not an application one: no organisation in the path.
    // A relative XDG_DATA_HOME or HOME is ignored: relative to wherever the
    // game was started, it would put the record somewhere else at every
    // start. A relative HOME counts as unset.
    const std::string data = environment("XDG_DATA_HOME");
    if (absolute(data))
        return withoutTrailingSlashes(data) + "/pentaro";
    std::string home = environment("HOME");
    if (!absolute(home)) {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir ? user->pw_dir : "";
    }
    if (!absolute(home))
        return std::nullopt;
    return withoutTrailingSlashes(home) + "/.local/share/pentaro";
}
