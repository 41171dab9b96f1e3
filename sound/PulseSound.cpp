#include "PulseSound.h"

#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>

namespace {
// A server that takes longer than this to accept us is as good as none.
constexpr pa_usec_t ConnectTimeoutUs = 2 * PA_USEC_PER_SEC;
} // namespace

PulseSound::PulseSound() : loop_(pa_threaded_mainloop_new())
{
    if (!loop_)
        return; // silent: no sound thread is ever started
    api_ = pa_threaded_mainloop_get_api(loop_);
    rolled_ = api_->defer_new(
        api_,
        [](pa_mainloop_api* api, pa_defer_event* event, void* self) {
            api->defer_enable(event, 0);
            auto* sound = static_cast<PulseSound*>(self);
            const std::string path = std::move(*sound->request_);
            sound->request_.reset();
            sound->Play(path);
        },
        this);
    api_->defer_enable(rolled_, 0);
}

PulseSound::~PulseSound()
{
    if (!loop_)
        return;
    if (running_)
        pa_threaded_mainloop_lock(loop_);
    DropContext();
    api_->defer_free(rolled_);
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
    // The loop's thread holds its lock only while it answers the server,
    // never while it waits, so a roll does not wait on it.
    pa_threaded_mainloop_lock(loop_);
    request_ = path; // a roll that the thread has not yet taken is overtaken by this one
    // Enabled under the lock, the event is either seen by the loop before it
    // next sleeps or wakes it from that sleep: no roll is lost between the two.
    api_->defer_enable(rolled_, 1);
    pa_threaded_mainloop_unlock(loop_);
}

void PulseSound::Play(const std::string& path)
{
    std::optional<WavSound> sound = ReadWav(path);
    if (!sound)
        return; // the sound playing goes on: a roll without a sound file does not silence it
    waiting_ = std::move(sound);
    if (!context_)
        Connect();
    else if (pa_context_get_state(context_) == PA_CONTEXT_READY)
        StartStream();
}

void PulseSound::Connect()
{
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Pentaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "pentaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "io.github.pentaro.Pentaro");
    context_ = pa_context_new_with_proplist(api_, "Pentaro", props);
    pa_proplist_free(props);
    if (!context_) {
        waiting_.reset();
        return;
    }
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { static_cast<PulseSound*>(self)->ContextChanged(); }, this);
    // A game has no business starting a sound server the desktop does not run.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        DropContext();
        waiting_.reset();
        return;
    }
    connectTimer_ = pa_context_rttime_new(
        context_, pa_rtclock_now() + ConnectTimeoutUs,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            // No answer in time: this roll is silent, the next one tries again.
            auto* sound = static_cast<PulseSound*>(self);
            sound->DropContext();
            sound->waiting_.reset();
        },
        this);
}

void PulseSound::ContextChanged()
{
    switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
        StopTimer();
        if (waiting_)
            StartStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // No server, or it went away: this roll is silent, the next one tries again.
        DropContext();
        waiting_.reset();
        break;
    default: break;
    }
}

void PulseSound::StartStream()
{
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(waiting_->rate),
                                static_cast<std::uint8_t>(waiting_->channels)};
    if (!pa_sample_spec_valid(&format) || format.channels != waiting_->channels) {
        waiting_.reset();
        return; // a rate or a number of channels the server cannot play
    }
    DropStream(); // a new roll cuts the previous rattle short rather than queueing behind it
    playing_ = std::move(*waiting_);
    waiting_.reset();
    fed_ = 0;

    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    stream_ = pa_stream_new_with_proplist(context_, "Roll", &format, nullptr, props);
    pa_proplist_free(props);
    if (!stream_)
        return;
    pa_stream_set_write_callback(
        stream_, [](pa_stream*, std::size_t bytes, void* self) { static_cast<PulseSound*>(self)->Feed(bytes); }, this);
    if (pa_stream_connect_playback(stream_, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
        DropStream();
}

void PulseSound::Feed(std::size_t bytes)
{
    const auto* pcm = reinterpret_cast<const std::uint8_t*>(playing_.samples.data());
    const std::size_t size = playing_.samples.size() * sizeof playing_.samples[0];
    const std::size_t n = std::min(bytes, size - fed_);
    if (n > 0 && pa_stream_write(stream_, pcm + fed_, n, nullptr, 0, PA_SEEK_RELATIVE) == 0)
        fed_ += n;
    if (fed_ < size || drain_)
        return;
    // All handed over: once it has been heard, the stream goes.
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    drain_ = pa_stream_drain(
        stream_,
        [](pa_stream*, int, void* self) {
            auto* sound = static_cast<PulseSound*>(self);
            pa_operation_unref(sound->drain_);
            sound->drain_ = nullptr;
            sound->DropStream();
        },
        this);
    if (!drain_)
        DropStream();
}

void PulseSound::DropStream()
{
    if (drain_) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    if (stream_) {
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
}

void PulseSound::StopTimer()
{
    if (connectTimer_) {
        api_->time_free(connectTimer_);
        connectTimer_ = nullptr;
    }
}

void PulseSound::DropContext()
{
    DropStream();
    StopTimer();
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
}
