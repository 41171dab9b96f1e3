#pragma once
// The sound seam on the sound server's own client library (PulseAudio, whose
// protocol PipeWire's pulse server speaks too). The library's threaded main
// loop talks to the server: it reads the roll's file once (again only once
// the file has been replaced or rewritten), connects when a sound is wanted,
// plays the newest roll on a stream of its own (cutting the one before
// short), and gives up quietly on anything that fails.
//
// The window's thread never waits on that thread: a roll leaves its file's
// name in a mailbox and wakes the loop, taking no lock, so a file that stalls
// on its disk or a client configuration that never ends being read holds up
// the sound alone. At the game's end the loop is given a moment to let go of
// the server; one stuck in such a read is left behind, and no exit() of the
// process waits for anything a sound thread holds.

#include "Seams.h"
#include "WavFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PulsePlayer; // what the sound's thread works on (PulseSound.cpp)

class PulseSound : public Sound {
public:
    // How the sound's thread reads a roll's file: tests stand in one that stalls.
    using Reader = std::function<std::optional<WavSound>(const std::string& path)>;

    explicit PulseSound(Reader read = ReadWav);
    ~PulseSound() override; // cuts a sound short and ends the thread, or leaves a stuck one behind
    PulseSound(const PulseSound&) = delete;
    PulseSound& operator=(const PulseSound&) = delete;

    // Never waits. A missing or unplayable file, or no sound server, plays nothing.
    void PlayAsync(const std::string& path) override;

private:
    std::unique_ptr<PulsePlayer> player_; // let go of, never freed, when its thread is stuck at the end
};
