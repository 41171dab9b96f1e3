#pragma once
// What the sound thread does with the sound server: connect when a sound is
// wanted, play the newest wanted file on a stream of its own (cutting the one
// before short), and give up quietly on anything that fails. It runs on the
// main loop's thread, or elsewhere under the main loop's lock.

#include "WavFile.h"

#include <optional>
#include <string>

struct pa_context;
struct pa_mainloop_api;
struct pa_operation;
struct pa_stream;
struct pa_time_event;

class PulsePlayer {
public:
    explicit PulsePlayer(pa_mainloop_api* api) : api_(api) {}
    ~PulsePlayer();
    PulsePlayer(const PulsePlayer&) = delete;
    PulsePlayer& operator=(const PulsePlayer&) = delete;

    // Reads the file and plays it once the server has accepted us. A file
    // that does not play leaves the sound before it playing.
    void Play(const std::string& path);

private:
    void Connect();
    void ContextChanged();
    void StartStream();
    void Feed(std::size_t bytes);
    void DropStream();
    void DropContext();
    void StopTimer();

    pa_mainloop_api* api_;
    pa_context* context_ = nullptr;
    pa_time_event* connectTimer_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* drain_ = nullptr;
    std::optional<WavSound> waiting_; // read, and waiting for the server to accept us
    WavSound playing_;
    std::size_t fed_ = 0; // bytes of playing_ handed to the server
};
