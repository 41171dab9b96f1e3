#include "InstallLayout.h"

#include <filesystem>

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
    std::string joined = (std::filesystem::path(folder) / relative).lexically_normal().native();
    while (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    return joined;
}
} // namespace

InstallLayout DetectInstallLayout(const std::string& programFolder)
{
    InstallLayout layout;
    layout.programFolder = programFolder;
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
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().native();
}
