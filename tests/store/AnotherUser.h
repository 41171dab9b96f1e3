#pragma once
// Runs a shell command as another user, for the tests of what a save must
// leave alone in a folder it shares with others. As root the command runs as
// nobody (65534). As an ordinary user it runs as root of a user namespace
// mapped onto the user's subordinate ids (/etc/subuid, through newuidmap of
// the Debian package uidmap): outside that namespace, someone else. Either
// way the command is refused what the player's own files refuse others, and
// the folders it writes in must be open to others (and their parents
// searchable). Where no other user can be had, the run says why, and the test
// skips saying it.
#include <optional>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

struct AnotherUserRun {
    std::optional<std::string> unavailable; // no other user here: why
    bool done = false;                      // otherwise: whether the command succeeded
};

inline AnotherUserRun RunAsAnotherUser(const std::string& shellCommand)
{
    const bool root = geteuid() == 0;
    // The command's own failure is 3, apart from unshare's 1 (no namespace).
    const std::string command = "{ " + shellCommand + "\n} || exit 3";
    const pid_t pid = fork();
    if (pid == 0) {
        if (root) {
            const gid_t none[1] = {65534};
            if (setgroups(1, none) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(125);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        } else {
            execlp("unshare", "unshare", "--map-auto", "--setuid", "0", "--setgid", "0", "--", "/bin/sh", "-c",
                   command.c_str(), static_cast<char*>(nullptr));
        }
        _exit(126);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return {"the test could not start a process", false};
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (code == 125 || code == 126 || (!root && code == 1))
        return {root ? std::string("root could not become nobody (65534)")
                     : "this user (uid " + std::to_string(geteuid()) +
                           ") has no subordinate ids to become another user with: `unshare --map-auto` needs "
                           "newuidmap (package uidmap) and an entry in /etc/subuid and /etc/subgid",
                false};
    return {std::nullopt, code == 0};
}

// A path as one word of a shell command.
inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
