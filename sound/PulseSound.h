#pragma once
// The sound seam on the sound server's own client library (PulseAudio, whose
// protocol PipeWire's pulse server speaks too). One thread of ours talks to
// the server; the roll only hands it a file name and goes on.

#include "Seams.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct pa_io_event;
struct pa_mainloop;

class PulseSound : public Sound {
public:
    PulseSound();
    ~PulseSound() override; // cuts a sound short and ends the thread

    // Never blocks. A missing or unplayable file, or no sound server, plays nothing.
    void PlayAsync(const std::string& path) override;

private:
    void Run();
    void Wake();

    pa_mainloop* loop_;
    // Our own wake-up for the thread: it stays readable until the thread has
    // read it, so one given just before the thread sleeps is not lost (the
    // main loop's own wake-up is cleared as the thread goes to sleep).
    int wake_ = -1;
    pa_io_event* wakeEvent_ = nullptr;
    std::mutex mutex_;
    std::optional<std::string> request_; // the newest roll's file, not yet taken by the thread
    bool stopping_ = false;
    std::thread thread_; // started by the first sound
};
