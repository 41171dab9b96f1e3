#pragma once
// A mount namespace of this process's own, for tests that change what /proc
// shows: as root, or in a user namespace of its own that keeps the player's
// ids. Its mounts are made private to it before any other mount, so that
// what the test mounts stays its own.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include <sched.h>
#include <unistd.h>

// Nothing once in it; otherwise why not.
inline std::optional<std::string> EnterPrivateMounts()
{
    const auto tell = [](const std::string& file, const std::string& line) {
        std::ofstream out("/proc/self/" + file);
        return bool(out << line << std::flush);
    };
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + std::strerror(errno);
    } else {
        // The same ids inside as outside, so that the files stay the player's.
        const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !tell("setgroups", "deny") ||
            !tell("uid_map", uid + " " + uid + " 1") || !tell("gid_map", gid + " " + gid + " 1"))
            return std::string("no user and mount namespace: ") + std::strerror(errno);
    }
    return std::nullopt;
}
