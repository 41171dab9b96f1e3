#include "PulseSound.h"
#include "PulsePlayer.h"

#include <pulse/mainloop.h>

PulseSound::PulseSound() : loop_(pa_mainloop_new()) {}

PulseSound::~PulseSound()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (thread_.joinable()) {
        pa_mainloop_wakeup(loop_);
        thread_.join();
    }
    pa_mainloop_free(loop_);
}

void PulseSound::PlayAsync(const std::string& path)
{
    {
        std::lock_guard lock(mutex_);
        request_ = path; // a roll that the thread has not yet taken is overtaken by this one
        if (!thread_.joinable())
            thread_ = std::thread(&PulseSound::Run, this);
    }
    pa_mainloop_wakeup(loop_); // thread-safe; a wake-up before the thread waits is kept
}

void PulseSound::Run()
{
    PulsePlayer player(pa_mainloop_get_api(loop_));
    for (;;) {
        std::optional<std::string> next;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            next.swap(request_);
        }
        if (next)
            player.Want(std::move(*next));
        player.Step();
        // Sleeps until the server or a new roll has something for us.
        if (pa_mainloop_iterate(loop_, 1, nullptr) < 0)
            return;
    }
}
