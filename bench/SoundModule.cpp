// The game's own sound: its module beside the program, loaded late and
// played through the sound seam, as the game does it.
#include "LazySound.h"
#include "SoundCandidate.h"

#include <optional>

int main(int argc, char* argv[])
{
    std::optional<LazySound> sound;
    return runSoundCandidate(argc, argv, [&](const std::string& path) {
        sound.emplace(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
        sound->PlayAsync(path);
    });
}
