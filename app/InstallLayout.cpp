#include "InstallLayout.h"

#include <QDir>
#include <QFileInfo>

// Set by the build from the install folders, relative to the executable's folder.
#ifndef PENTARO_MODULE_DIR_FROM_BIN
#error "the build must define PENTARO_MODULE_DIR_FROM_BIN"
#endif
#ifndef PENTARO_DATA_DIR_FROM_BIN
#error "the build must define PENTARO_DATA_DIR_FROM_BIN"
#endif

namespace {
constexpr const char* SoundFileName = "Rollsound.wav";

QString Under(const QString& folder, const QString& relative) { return QDir::cleanPath(folder + "/" + relative); }
} // namespace

InstallLayout DetectInstallLayout(const QString& programFolder)
{
    InstallLayout layout;
    layout.programFolder = programFolder;
    const QString beside = Under(programFolder, SoundFileName);
    layout.portable = QFileInfo(beside).isFile();
    if (layout.portable) {
        layout.soundFile = beside;
        layout.moduleFolder = programFolder;
    } else {
        layout.soundFile = Under(Under(programFolder, PENTARO_DATA_DIR_FROM_BIN), SoundFileName);
        layout.moduleFolder = Under(programFolder, PENTARO_MODULE_DIR_FROM_BIN);
    }
    return layout;
}
