#include "LazySound.h"

#include <QLibrary>
#include <QString>

LazySound::~LazySound() = default;

void LazySound::Load()
{
    if (tried_)
        return;
    tried_ = true;
    // Never unloaded: the effect it made lives as long as the game.
    QLibrary module(QString::fromStdString(folder_) + "/" + SoundModuleName);
    if (auto create = reinterpret_cast<CreateSoundFunction>(module.resolve(CreateSoundSymbol)))
        sound_.reset(create());
}

void LazySound::PlayAsync(const std::string& path)
{
    Load();
    if (sound_)
        sound_->PlayAsync(path);
}
