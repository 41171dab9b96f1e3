#pragma once
// What the sound benchmarks read off a process once its sound has played:
// its peak memory and that of any helper process it started (a sound
// library may start one), and how many shared libraries it has loaded.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// Peak resident memory (VmHWM) of the living children of this process.
inline long helperPeakKib()
{
    long total = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    while (dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream status("/proc/" + pid + "/status");
        long ppid = -1, hwm = 0;
        for (std::string line; std::getline(status, line);) {
            std::istringstream fields(line);
            std::string key;
            fields >> key;
            if (key == "PPid:")
                fields >> ppid;
            else if (key == "VmHWM:")
                fields >> hwm;
        }
        if (ppid == getpid())
            total += hwm;
    }
    closedir(proc);
    return total;
}

inline int loadedLibraries()
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            libraries.insert(line.substr(slash));
    }
    return static_cast<int>(libraries.size());
}

// Prints the figures and quits the event loop.
inline void reportSoundPeakAndQuit()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_kib %ld\n", usage.ru_maxrss + helperPeakKib());
    std::printf("libraries %d\n", loadedLibraries());
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// The timeline every sound benchmark follows from the first painted frame:
// settle, play (or not, for the reference), let the sound end, report.
constexpr int SoundSettleMs = 300;
constexpr int SoundPlayedMs = 1500; // the roll sound lasts half a second
