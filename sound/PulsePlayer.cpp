#include "PulsePlayer.h"
#include "SmallFile.h"

#include <pulse/context.h>
#include <pulse/mainloop-api.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <algorithm>

namespace {
// A server that takes longer than this to accept us is as good as none.
constexpr pa_usec_t ConnectTimeoutUs = 2 * PA_USEC_PER_SEC;
// Far beyond any roll sound; a larger file is not one.
constexpr std::size_t MaxFileBytes = 16u << 20;
} // namespace

PulsePlayer::~PulsePlayer()
{
    DropStream();
    DropContext();
}

void PulsePlayer::Step()
{
    if (stream_) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (drained_ || state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            DropStream();
    }
    if (context_) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED ||
            (state != PA_CONTEXT_READY && connectTimedOut_)) {
            // No server, or it went away: this roll is silent, the next one tries again.
            DropContext();
            wanted_.reset();
        }
    }
    if (!wanted_)
        return;
    if (!context_)
        Connect();
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY) {
        StopTimer();
        const std::string path = std::move(*wanted_);
        wanted_.reset();
        Play(path);
    }
}

void PulsePlayer::Connect()
{
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Pentaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "pentaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "io.github.pentaro.Pentaro");
    context_ = pa_context_new_with_proplist(api_, "Pentaro", props);
    pa_proplist_free(props);
    if (!context_) {
        wanted_.reset();
        return;
    }
    connectTimedOut_ = false;
    // A game has no business starting a sound server the desktop does not run.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        DropContext();
        wanted_.reset();
        return;
    }
    connectTimer_ = pa_context_rttime_new(
        context_, pa_rtclock_now() + ConnectTimeoutUs,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            static_cast<PulsePlayer*>(self)->connectTimedOut_ = true;
        },
        this);
}

void PulsePlayer::Play(const std::string& path)
{
    auto bytes = ReadSmallFile(path, MaxFileBytes);
    const std::optional<WavSound> parsed = bytes ? ParseWav(*bytes) : std::nullopt;
    if (!parsed)
        return;   // the sound playing goes on: a roll without a sound file does not silence it
    DropStream(); // a new roll cuts the previous rattle short rather than queueing behind it
    // Moving the bytes keeps their buffer, so the samples found in it stay where they are.
    file_ = std::move(*bytes);
    sound_ = *parsed;
    fed_ = 0;
    drained_ = false;

    const pa_sample_spec format{PA_SAMPLE_S16LE, sound_.rate, static_cast<std::uint8_t>(sound_.channels)};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    stream_ = pa_stream_new_with_proplist(context_, "Roll", &format, nullptr, props);
    pa_proplist_free(props);
    if (!stream_)
        return;
    pa_stream_set_write_callback(
        stream_, [](pa_stream*, std::size_t bytes, void* self) { static_cast<PulsePlayer*>(self)->Feed(bytes); }, this);
    if (pa_stream_connect_playback(stream_, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
        DropStream();
}

void PulsePlayer::Feed(std::size_t bytes)
{
    const std::size_t n = std::min(bytes, sound_.pcm.size() - fed_);
    if (n > 0 && pa_stream_write(stream_, sound_.pcm.data() + fed_, n, nullptr, 0, PA_SEEK_RELATIVE) == 0)
        fed_ += n;
    if (fed_ == sound_.pcm.size() && !drain_) {
        // All handed over: once it has been heard, the stream goes.
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        drain_ = pa_stream_drain(
            stream_, [](pa_stream*, int, void* self) { static_cast<PulsePlayer*>(self)->drained_ = true; }, this);
        if (!drain_)
            drained_ = true;
    }
}

void PulsePlayer::DropStream()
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

void PulsePlayer::StopTimer()
{
    if (connectTimer_) {
        api_->time_free(connectTimer_);
        connectTimer_ = nullptr;
    }
}

void PulsePlayer::DropContext()
{
    DropStream();
    StopTimer();
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
}
