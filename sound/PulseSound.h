#pragma once
// The sound seam on the sound server's own client library (PulseAudio, whose
// protocol PipeWire's pulse server speaks too). One thread of ours talks to
// the server; the roll only hands it a file name and goes on.

#include "Seams.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct pa_mainloop;

class PulseSound : public Sound {
public:
    PulseSound();
    ~PulseSound() override; // cuts a sound short and ends the thread

    // Never blocks. A missing or unplayable file, or no sound server, plays nothing.
    void PlayAsync(const std::string& path) override;

private:
    void Run();

    pa_mainloop* loop_;
    std::mutex mutex_;
    std::optional<std::string> request_; // the newest roll's file, not yet taken by the thread
    bool stopping_ = false;
    std::thread thread_; // started by the first sound
};
