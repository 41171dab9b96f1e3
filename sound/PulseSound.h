#pragma once
// The sound seam on the sound server's own client library (PulseAudio, whose
// protocol PipeWire's pulse server speaks too). The library's threaded main
// loop talks to the server; the roll only hands it a file name and goes on.

#include "PulsePlayer.h"
#include "Seams.h"

#include <optional>
#include <string>

struct pa_defer_event;
struct pa_threaded_mainloop;

class PulseSound : public Sound {
public:
    PulseSound();
    ~PulseSound() override; // cuts a sound short and ends the thread

    // Never blocks. A missing or unplayable file, or no sound server, plays nothing.
    void PlayAsync(const std::string& path) override;

private:
    pa_threaded_mainloop* loop_;
    bool running_ = false; // the loop's thread is started by the first sound
    // Everything below is the loop's, touched only under its lock.
    pa_defer_event* rolled_ = nullptr;   // run on the loop's thread once a roll has named its file
    std::optional<std::string> request_; // the newest roll's file, not yet taken by the thread
    std::optional<PulsePlayer> player_;
};
