#pragma once
// The sound seam on the sound server's own client library (PulseAudio, whose
// protocol PipeWire's pulse server speaks too). The library's threaded main
// loop talks to the server: it connects when a sound is wanted, plays the
// newest roll's file on a stream of its own (cutting the one before short),
// and gives up quietly on anything that fails. The roll only hands it a file
// name and goes on.

#include "Seams.h"
#include "WavFile.h"

#include <string>

struct pa_context;
struct pa_defer_event;
struct pa_mainloop_api;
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
    void Rolled();
    void Connect();
    void ContextChanged();
    void StartStream();
    void Feed(std::size_t bytes);
    void DropStream();
    void Disconnect();

    pa_threaded_mainloop* loop_; // none: silent
    pa_mainloop_api* api_ = nullptr;
    // Everything below is the loop's, touched only under its lock.
    pa_defer_event* rolled_ = nullptr; // run on the loop's thread once a roll has named its file
    std::string request_;              // the newest roll's file
    pa_context* context_ = nullptr;
    pa_time_event* connectTimer_ = nullptr;
    pa_stream* stream_ = nullptr;
    WavSound sound_;      // the newest roll's sound, played once the server has accepted us
    std::size_t fed_ = 0; // bytes of it handed to the server
};
