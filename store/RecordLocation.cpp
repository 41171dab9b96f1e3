#include "RecordLocation.h"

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
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}
} // namespace

bool RecordFolderIsWritable(const std::string& folder)
{
    const std::string record = folder + RecordName;
    struct stat st {};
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
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0)
        return false;
    return st.st_uid == geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

RecordLocation ChooseRecordLocation(const std::string& programFolder, bool portable, const std::string& dataFolder)
{
    const std::string beside = programFolder + RecordName, inData = dataFolder + RecordName;
    const bool besideIsSafe = RecordFolderIsThePlayers(programFolder);
    if (portable && besideIsSafe && RecordFolderIsWritable(programFolder))
        return {beside, {inData}};
    // A record kept beside the program until now still counts.
    if (besideIsSafe)
        return {inData, {beside}};
    return {inData, {}};
}

std::string UserDataFolder()
{
    // The generic folder, not an application one: no organisation in the path.
    // A relative XDG_DATA_HOME is ignored: relative to wherever the game was
    // started, it would put the record somewhere else at every start.
    std::string data = environment("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') {
        std::string home = environment("HOME");
        if (home.empty())
            if (const passwd* user = getpwuid(getuid()))
                home = user->pw_dir;
        data = withoutTrailingSlashes(home) + "/.local/share";
    }
    return withoutTrailingSlashes(data) + "/pentaro";
}
