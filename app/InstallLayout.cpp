#include "InstallLayout.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <link.h>
#include <sys/auxv.h>

// Set by the build from the install folders, relative to the executable's folder.
#ifndef PENTARO_MODULE_DIR_FROM_BIN
#error "the build must define PENTARO_MODULE_DIR_FROM_BIN"
#endif
#ifndef PENTARO_DATA_DIR_FROM_BIN
#error "the build must define PENTARO_DATA_DIR_FROM_BIN"
#endif

namespace {
constexpr const char* SoundFileName = "Rollsound.wav";

std::string Under(const std::string& folder, const std::string& relative)
{
    // Resolved as text, without touching the disk: "/opt/game/bin" with "../share" gives
    // "/opt/game/share". A trailing slash is then dropped, except from the root itself.
    std::string joined = (std::filesystem::path(folder) / relative).lexically_normal().native();
    while (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    return joined;
}

// Whether the kernel started the dynamic loader itself, which then loaded
// the game ("/lib64/ld-linux-x86-64.so.2 ./pentaro", as for a copy on a
// folder mounted noexec): the kernel then loaded no interpreter (AT_BASE is
// 0), though the game names one. /proc/self/exe names the loader, and the
// loader puts the path it opened the game by in AT_EXECFN.
bool StartedThroughLoader()
{
    if (getauxval(AT_BASE) != 0)
        return false;
    const auto* headers = reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));
    if (!headers)
        return false;
    return std::any_of(headers, headers + getauxval(AT_PHNUM),
                       [](const ElfW(Phdr) & header) { return header.p_type == PT_INTERP; });
}
} // namespace

InstallLayout DetectInstallLayout(const std::string& programFolder)
{
    InstallLayout layout;
    layout.programFolder = programFolder;
    // No folder at all: nothing lies beside the game, and nothing is looked
    // for relative to wherever it was started.
    if (programFolder.empty())
        return layout;
    // The layout, not the optional sound file, decides: a missing sound must
    // not move the record.
    const std::string dataFolder = Under(programFolder, PENTARO_DATA_DIR_FROM_BIN);
    std::error_code error;
    layout.portable = !std::filesystem::is_directory(dataFolder, error);
    if (layout.portable) {
        layout.soundFile = Under(programFolder, SoundFileName);
        layout.moduleFolder = programFolder;
    } else {
        layout.soundFile = Under(dataFolder, SoundFileName);
        layout.moduleFolder = Under(programFolder, PENTARO_MODULE_DIR_FROM_BIN);
    }
    return layout;
}

std::string ProgramFolder()
{
    std::error_code error;
    std::filesystem::path program;
    if (!StartedThroughLoader())
        program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (program.empty()) {
        // No /proc (a sandbox, a root that mounts none), or the loader's own
        // file in it: the path the program was opened by, which the kernel
        // (or the loader) hands to every program. A relative one is relative
        // to the folder the game started in, which it never leaves; its
        // links are followed as /proc's are. Unlike argv[0], the starter
        // cannot make it name another file.
        const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        const std::unique_ptr<char, decltype(&std::free)> real(started ? realpath(started, nullptr) : nullptr,
                                                               &std::free);
        if (!real)
            return {};
        program = real.get();
    }
    return program.parent_path().native();
}
