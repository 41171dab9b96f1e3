#include "PulseSound.h"

#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <utility>

namespace {
// A server that takes longer than this to accept us is as good as none.
constexpr pa_usec_t ConnectTimeoutUs = 2 * PA_USEC_PER_SEC;

// The sound's format for the server; none if the server cannot play it.
std::optional<pa_sample_spec> FormatOf(const WavSound& sound)
{
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(sound.rate),
                                static_cast<std::uint8_t>(sound.channels)};
    if (!pa_sample_spec_valid(&format) || format.channels != sound.channels)
        return std::nullopt;
    return format;
}
} // namespace

PulseSound::PulseSound() : loop_(pa_threaded_mainloop_new())
{
    if (!loop_)
        return; // silent
    api_ = pa_threaded_mainloop_get_api(loop_);
    rolled_ = api_->defer_new(
        api_, [](pa_mainloop_api*, pa_defer_event*, void* self) { static_cast<PulseSound*>(self)->Rolled(); }, this);
    api_->defer_enable(rolled_, 0);
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr; // silent
    }
}

PulseSound::~PulseSound()
{
    if (!loop_)
        return;
    pa_threaded_mainloop_stop(loop_); // its thread gone, what it held is ours alone
    Disconnect();
    pa_threaded_mainloop_free(loop_); // the roll's event with it
}

void PulseSound::PlayAsync(const std::string& path)
{
    if (!loop_)
        return;
    // The loop's thread holds its lock only while it works (a file to read,
    // the server to answer), never while it waits, so a roll hardly waits on it.
    pa_threaded_mainloop_lock(loop_);
    request_ = path; // a roll that the thread has not yet taken is overtaken by this one
    // Enabled under the lock, the event is either seen by the loop before it
    // next sleeps or wakes it from that sleep: no roll is lost between the two.
    api_->defer_enable(rolled_, 1);
    pa_threaded_mainloop_unlock(loop_);
}

void PulseSound::Rolled()
{
    api_->defer_enable(rolled_, 0);
    std::optional<WavSound> sound = ReadWav(request_);
    if (!sound || !FormatOf(*sound))
        return;   // the sound playing goes on: a roll without a sound to play does not silence it
    DropStream(); // a new roll cuts the previous rattle short rather than queueing behind it
    sound_ = std::move(*sound);
    if (!context_)
        Connect(); // which plays it once the server has accepted us
    else if (pa_context_get_state(context_) == PA_CONTEXT_READY)
        StartStream();
}

void PulseSound::Connect()
{
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "pentaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "io.github.pentaro.Pentaro");
    context_ = pa_context_new_with_proplist(api_, "Pentaro", props); // the name is the application's
    pa_proplist_free(props);
    if (!context_)
        return;
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { static_cast<PulseSound*>(self)->ContextChanged(); }, this);
    // A game has no business starting a sound server the desktop does not run.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        Disconnect();
    else
        connectTimer_ = pa_context_rttime_new(
            context_, pa_rtclock_now() + ConnectTimeoutUs,
            [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
                auto* sound = static_cast<PulseSound*>(self);
                // No answer in time: this roll is silent, the next one tries again.
                if (pa_context_get_state(sound->context_) != PA_CONTEXT_READY)
                    sound->Disconnect();
            },
            this);
}

void PulseSound::ContextChanged()
{
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY)
        StartStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
        Disconnect(); // no server, or it went away: this roll is silent, the next one tries again
}

void PulseSound::StartStream()
{
    const pa_sample_spec format = *FormatOf(sound_);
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
    const auto* pcm = reinterpret_cast<const std::uint8_t*>(sound_.samples.data());
    const std::size_t size = sound_.samples.size() * sizeof sound_.samples[0];
    const std::size_t n = std::min(bytes, size - fed_);
    if (n > 0 && pa_stream_write(stream_, pcm + fed_, n, nullptr, 0, PA_SEEK_RELATIVE) == 0)
        fed_ += n;
    if (fed_ < size)
        return;
    // All handed over: once it has been heard, the stream goes.
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_operation* drain = pa_stream_drain(
        stream_,
        [](pa_stream* stream, int, void* self) {
            auto* sound = static_cast<PulseSound*>(self);
            // Not a stream that a roll has cut short meanwhile: the newer one plays on.
            if (stream == sound->stream_)
                sound->DropStream();
        },
        this);
    if (drain)
        pa_operation_unref(drain);
    else
        DropStream();
}

void PulseSound::DropStream()
{
    if (!stream_)
        return;
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(std::exchange(stream_, nullptr));
}

void PulseSound::Disconnect()
{
    DropStream();
    if (connectTimer_)
        api_->time_free(std::exchange(connectTimer_, nullptr));
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(std::exchange(context_, nullptr));
    }
}
