#pragma once
// The sound seam on Qt Multimedia. QSoundEffect decodes the WAV itself and
// plays through the sound server, with no media backend to load.

#include "Seams.h"

#include <map>
#include <memory>
#include <string>

class QSoundEffect;

class QtSound : public Sound {
public:
    QtSound();
    ~QtSound() override;

    // Never blocks; a missing file or an absent sound device is ignored.
    void PlayAsync(const std::string& path) override;

private:
    struct Effect {
        std::unique_ptr<QSoundEffect> effect;
        int loads = 0;
    };
    // One effect per file, decoded once and replayed at every roll.
    std::map<std::string, Effect> m_effects;
};
