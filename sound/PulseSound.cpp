#include "PulseSound.h"
#include "PulsePlayer.h"

#include <pulse/mainloop.h>

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

PulseSound::PulseSound() : loop_(pa_mainloop_new()), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!loop_ || wake_ < 0)
        return; // silent: no sound thread is ever started
    pa_mainloop_api* api = pa_mainloop_get_api(loop_);
    wakeEvent_ = api->io_new(
        api, wake_, PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void*) {
            std::uint64_t count;
            while (read(fd, &count, sizeof count) > 0) {
            }
        },
        nullptr);
}

PulseSound::~PulseSound()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (thread_.joinable()) {
        Wake();
        thread_.join();
    }
    if (wakeEvent_)
        pa_mainloop_get_api(loop_)->io_free(wakeEvent_);
    if (loop_)
        pa_mainloop_free(loop_);
    if (wake_ >= 0)
        close(wake_);
}

void PulseSound::Wake()
{
    const std::uint64_t one = 1;
    // Fails only when the count is already at its top: the thread is woken anyway.
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

void PulseSound::PlayAsync(const std::string& path)
{
    if (!wakeEvent_)
        return;
    {
        std::lock_guard lock(mutex_);
        request_ = path; // a roll that the thread has not yet taken is overtaken by this one
        if (!thread_.joinable())
            thread_ = std::thread(&PulseSound::Run, this);
    }
    Wake();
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
