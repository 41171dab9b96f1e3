#include "LazySound.h"

#include <dlfcn.h>

void LazySound::Load()
{
    if (tried_)
        return;
    tried_ = true;
    // By its bytes: a folder's name need not be UTF-8. Never unloaded: the
    // effect it made lives as long as the game.
    const std::string file = folder_ + "/" + SoundModuleName + ".so";
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return;
    if (auto create = reinterpret_cast<CreateSoundFunction>(dlsym(module, CreateSoundSymbol)))
        sound_.reset(create());
}

void LazySound::PlayAsync(const std::string& path)
{
    Load();
    if (sound_)
        sound_->PlayAsync(path);
}
