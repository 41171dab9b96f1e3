#include "PulseSound.h"

#include <pulse/thread-mainloop.h>

PulseSound::PulseSound() : loop_(pa_threaded_mainloop_new())
{
    if (!loop_)
        return; // silent: no sound thread is ever started
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    player_.emplace(api);
    rolled_ = api->defer_new(
        api,
        [](pa_mainloop_api* api, pa_defer_event* event, void* data) {
            auto* self = static_cast<PulseSound*>(data);
            api->defer_enable(event, 0);
            const std::string path = std::move(*self->request_);
            self->request_.reset();
            self->player_->Play(path);
        },
        this);
    api->defer_enable(rolled_, 0);
}

PulseSound::~PulseSound()
{
    if (!loop_)
        return;
    if (running_)
        pa_threaded_mainloop_lock(loop_);
    player_.reset();
    pa_threaded_mainloop_get_api(loop_)->defer_free(rolled_);
    if (running_) {
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
    }
    pa_threaded_mainloop_free(loop_);
}

void PulseSound::PlayAsync(const std::string& path)
{
    if (!loop_ || (!running_ && pa_threaded_mainloop_start(loop_) < 0))
        return;
    running_ = true;
    // The loop's lock is free while its thread waits, and held only briefly
    // while it answers the server, so a roll does not wait on it.
    pa_threaded_mainloop_lock(loop_);
    request_ = path; // a roll that the thread has not yet taken is overtaken by this one
    pa_threaded_mainloop_get_api(loop_)->defer_enable(rolled_, 1);
    pa_threaded_mainloop_unlock(loop_);
}
