#pragma once
// The sound seam, with the sound library kept out of start-up: it and the
// libraries it pulls in load only once the window is on screen (or at the
// first roll, should that come sooner), from a module beside the game.

#include "Seams.h"

#include <memory>
#include <string>

class LazySound : public Sound {
public:
    explicit LazySound(std::string folder) : folder_(std::move(folder)) {}

    // Loads the sound module now; later calls do nothing. A module that is
    // missing or broken leaves the game silent, as a missing device would.
    void Load();

    void PlayAsync(const std::string& path) override;

private:
    std::string folder_;
    bool tried_ = false;
    std::unique_ptr<Sound> sound_;
};

// The module's one entry point.
extern "C" using CreateSoundFunction = Sound * (*)();
inline constexpr const char* SoundModuleName = "pentaro_sound";
inline constexpr const char* CreateSoundSymbol = "pentaro_create_sound";
