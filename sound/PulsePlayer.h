#pragma once
// What the sound thread does with the sound server: connect when a sound is
// wanted, play the newest wanted file on a stream of its own (cutting the one
// before short), and give up quietly on anything that fails. It runs only on
// the thread that drives the main loop.

#include "WavFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

    void Want(std::string path) { wanted_ = std::move(path); }
    // Moves on as far as the server's answers so far allow; call it after
    // every turn of the main loop.
    void Step();

private:
    void Connect();
    void Play(const std::string& path);
    void Feed(std::size_t bytes);
    void DropStream();
    void DropContext();
    void StopTimer();

    pa_mainloop_api* api_;
    pa_context* context_ = nullptr;
    pa_time_event* connectTimer_ = nullptr;
    bool connectTimedOut_ = false;
    pa_stream* stream_ = nullptr;
    pa_operation* drain_ = nullptr;
    bool drained_ = false;
    std::optional<std::string> wanted_;
    std::vector<std::uint8_t> file_; // what sound_ points into
    WavSound sound_;
    std::size_t fed_ = 0; // bytes of sound_.pcm handed to the server
};
