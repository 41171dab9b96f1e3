#pragma once
// The sound seam on the sound server's own client library (PulseAudio, whose
// protocol PipeWire's pulse server speaks too). The library's threaded main
// loop talks to the server: it connects when a sound is wanted, plays the
// newest roll's file on a stream of its own (cutting the one before short),
// and gives up quietly on anything that fails. The roll only hands it a file
// name and goes on.

#include "Seams.h"
#include "WavFile.h"

#include <optional>
#include <string>

struct pa_context;
struct pa_defer_event;
struct pa_mainloop_api;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

class PulseSound : public Sound {
public:
    PulseSound();
    ~PulseSound() override; // cuts a sound short and ends the thread

    // Never blocks. A missing or unplayable file, or no sound server, plays nothing.
    void PlayAsync(const std::string& path) override;

private:
    // These run on the loop's thread, or under its lock.
    void Play(const std::string& path);
    void Connect();
    void ContextChanged();
    void StartStream();
    void Feed(std::size_t bytes);
    void DropStream();
    void DropContext();
    void StopTimer();

    pa_threaded_mainloop* loop_;
    pa_mainloop_api* api_ = nullptr;
    bool running_ = false; // the loop's thread is started by the first sound
    // Everything below is the loop's, touched only under its lock.
    pa_defer_event* rolled_ = nullptr;   // run on the loop's thread once a roll has named its file
    std::optional<std::string> request_; // the newest roll's file, not yet taken by the thread
    pa_context* context_ = nullptr;
    pa_time_event* connectTimer_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* drain_ = nullptr;
    std::optional<WavSound> waiting_; // read, and waiting for the server to accept us
    WavSound playing_;
    std::size_t fed_ = 0; // bytes of playing_ handed to the server
};
