#include "PulseSound.h"

#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <semaphore>
#include <stdio_ext.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace {

// A server that takes longer than this to accept us is as good as none.
constexpr pa_usec_t ConnectTimeoutUs = 2 * PA_USEC_PER_SEC;

// How long the game's end waits for the sound's thread to let go of the
// server. A thread that answers at all does so in well under a millisecond;
// one that has not by then is stuck in a read or a connect, and the game
// ends without it.
constexpr auto LetGoWait = std::chrono::milliseconds(250);

// libpulse hands a server's host name to its resolver helper in one request
// of about 10 KiB and aborts when the name does not fit (10,200 bytes did).
// No real server's address, nor a list of them, comes near this.
constexpr std::size_t MaxServerBytes = 4096;

// The sound's format for the server; none if the server cannot play it.
std::optional<pa_sample_spec> FormatOf(const WavSound& sound)
{
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(sound.rate),
                                static_cast<std::uint8_t>(sound.channels)};
    if (!pa_sample_spec_valid(&format) || format.channels != sound.channels)
        return std::nullopt;
    return format;
}

// The newest roll's file, handed from the window's thread to the sound's by
// the exchange of one pointer: neither side holds anything the other could
// wait for. A roll the sound's thread has not taken yet is overtaken.
//
// The mailbox rings the loop's bell itself, after the pointer is in place,
// and the loop clears the bell before it looks: a bell rung before the post
// could be answered by a look that finds nothing, and the roll would wait
// for the next one. An eventfd never blocks its writer; what it holds wakes
// the loop until read, so the loop must read it at every wake-up, or it
// would be woken again at once, for ever.
class Mailbox {
public:
    Mailbox() : bell_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Mailbox()
    {
        Take();
        if (bell_ >= 0)
            close(bell_);
    }
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    int Bell() const { return bell_; } // the loop watches it; none (negative) if it could not be made

    void Post(std::string path)
    {
        std::unique_ptr<std::string> overtaken(
            slot_.exchange(std::make_unique<std::string>(std::move(path)).release(), std::memory_order_acq_rel));
        Ring();
    }
    // With nothing posted: the game's end.
    void Ring() { eventfd_write(bell_, 1); }

    // The loop's, at its wake-up.
    std::unique_ptr<std::string> Take()
    {
        eventfd_t ignored;
        eventfd_read(bell_, &ignored);
        return std::unique_ptr<std::string>(slot_.exchange(nullptr, std::memory_order_acq_rel));
    }

private:
    int bell_;
    std::atomic<std::string*> slot_{nullptr};
};

// Sound threads started and not yet joined, stuck ones left behind among
// them: while there is one, the process's end must not wait for anything
// that thread may hold.
std::atomic<int> threadsRunning{0};

} // namespace

class PulsePlayer {
public:
    explicit PulsePlayer(PulseSound::Reader read);
    ~PulsePlayer(); // once its thread is gone

    bool Running() const { return loop_ != nullptr; }

    // From the window's thread: neither waits on the sound's.
    void Post(std::string path) { mailbox_.Post(std::move(path)); }
    // Asks the thread to let go of the server and waits a moment for it: true
    // once the thread has ended, false if it is stuck and left running.
    bool End();

    PulsePlayer* nextLeftBehind = nullptr;

private:
    // These run on the loop's thread, holding its lock, which the window's thread
    // takes only once the loop has let go of everything (End).
    void Woken();
    void Roll(const std::string& path);
    void Connect();
    void ContextChanged();
    void StartStream();
    void Feed(std::size_t bytes);
    void DropStream();
    void Disconnect();

    PulseSound::Reader read_;
    Mailbox mailbox_;
    pa_threaded_mainloop* loop_ = nullptr; // none: silent
    pa_mainloop_api* api_ = nullptr;
    // Which side decides the thread's end: the window's (which then joins it)
    // if the thread lets go in time, else the thread itself, left behind.
    enum class Stage { Playing, Ending, LetGo, LeftBehind };
    std::atomic<Stage> stage_{Stage::Playing};
    std::binary_semaphore letGo_{0}; // the thread has let go of the server and is leaving its loop

    // The loop's thread's alone.
    bool leaving_ = false;
    std::string decodedPath_;
    std::optional<WavSound> decoded_; // the roll's sound, read once, played once the server has accepted us
    pa_context* context_ = nullptr;
    pa_time_event* connectTimer_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::size_t fed_ = 0; // bytes of the sound handed to the server
};

PulsePlayer::PulsePlayer(PulseSound::Reader read) : read_(std::move(read))
{
    if (mailbox_.Bell() < 0 || !(loop_ = pa_threaded_mainloop_new()))
        return; // silent
    api_ = pa_threaded_mainloop_get_api(loop_);
    // Before the thread starts, so no lock is needed yet.
    const pa_io_event* woken = api_->io_new(
        api_, mailbox_.Bell(), PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
            static_cast<PulsePlayer*>(self)->Woken();
        },
        this);
    ++threadsRunning; // before the thread can hold anything
    if (!woken || pa_threaded_mainloop_start(loop_) < 0) {
        --threadsRunning;
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr; // silent
    }
}

PulsePlayer::~PulsePlayer()
{
    if (loop_)
        pa_threaded_mainloop_free(loop_); // its events with it
}

bool PulsePlayer::End()
{
    stage_.store(Stage::Ending);
    mailbox_.Ring();
    if (!letGo_.try_acquire_for(LetGoWait)) {
        Stage ending = Stage::Ending;
        if (stage_.compare_exchange_strong(ending, Stage::LeftBehind))
            return false;
        // It let go just now.
    }
    pa_threaded_mainloop_stop(loop_); // the loop has been told to quit: this only joins its thread
    --threadsRunning;
    return true;
}

void PulsePlayer::Woken()
{
    const std::unique_ptr<std::string> path = mailbox_.Take(); // a roll or an end after this rings again
    if (stage_.load() != Stage::Playing) {
        if (!std::exchange(leaving_, true)) {
            Disconnect();
            api_->quit(api_, 0);
            Stage ending = Stage::Ending;
            if (stage_.compare_exchange_strong(ending, Stage::LetGo))
                letGo_.release();
            else
                pthread_detach(pthread_self()); // left behind: nobody joins this thread, so it cleans up after itself
        }
        return;
    }
    if (path)
        Roll(*path);
}

void PulsePlayer::Roll(const std::string& path)
{
    // Every roll of a game plays the same file, so it is read once; a look at
    // its stamp (a stat, on this thread) tells whether it has been replaced
    // or rewritten since, and then it is read again. A file that cannot be
    // read plays nothing and is tried again at the next roll (a sound put in
    // place meanwhile then plays); one that replaced a sound read before
    // leaves that sound to play.
    if (!decoded_ || path != decodedPath_ || StampOf(path) != decoded_->stamp) {
        std::optional<WavSound> sound = read_(path);
        if (stage_.load() != Stage::Playing)
            return; // the game ended while the file was read
        if (sound && FormatOf(*sound)) {
            decoded_ = std::move(sound);
            decodedPath_ = path;
        } else if (!decoded_ || path != decodedPath_) {
            return; // the sound playing goes on: a roll without a sound to play does not silence it
        }
    }
    DropStream(); // a new roll cuts the previous rattle short rather than playing over it
    if (!context_)
        Connect(); // which plays it once the server has accepted us
    else if (pa_context_get_state(context_) == PA_CONTEXT_READY)
        StartStream();
}

void PulsePlayer::Connect()
{
    // A name the client library cannot take would abort the game in its own
    // check: such a server is none.
    if (const char* server = std::getenv("PULSE_SERVER"); server && std::strlen(server) > MaxServerBytes)
        return;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "pentaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "io.github.pentaro.Pentaro");
    // It reads the client configuration, which may stall: only this thread waits for it.
    context_ = pa_context_new_with_proplist(api_, "Pentaro", props); // the name is the application's
    pa_proplist_free(props);
    if (!context_)
        return;
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { static_cast<PulsePlayer*>(self)->ContextChanged(); }, this);
    // A game has no business starting a sound server the desktop does not run.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        Disconnect();
    else if (context_) // its state may have turned to failed, and the context gone, inside the call
        connectTimer_ = pa_context_rttime_new(
            context_, pa_rtclock_now() + ConnectTimeoutUs,
            [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
                auto* player = static_cast<PulsePlayer*>(self);
                // No answer in time: this roll is silent, the next one tries again.
                if (pa_context_get_state(player->context_) != PA_CONTEXT_READY)
                    player->Disconnect();
            },
            this);
}

void PulsePlayer::ContextChanged()
{
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY)
        StartStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
        Disconnect(); // no server, or it went away: this roll is silent, the next one tries again
}

void PulsePlayer::StartStream()
{
    const pa_sample_spec format = *FormatOf(*decoded_);
    fed_ = 0;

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
    const auto* pcm = reinterpret_cast<const std::uint8_t*>(decoded_->samples.data());
    const std::size_t size = decoded_->samples.size() * sizeof decoded_->samples[0];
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
            auto* player = static_cast<PulsePlayer*>(self);
            // Not a stream that a roll has cut short meanwhile: the newer one plays on.
            if (stream == player->stream_)
                player->DropStream();
        },
        this);
    if (drain)
        pa_operation_unref(drain);
    else
        DropStream();
}

void PulsePlayer::DropStream()
{
    if (!stream_)
        return;
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(std::exchange(stream_, nullptr));
}

void PulsePlayer::Disconnect()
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

namespace {
// Players whose thread was stuck at the game's end. That thread may still
// wake and use its player until the process ends, so a player left behind
// is never freed: held from here (a plain pointer, which no destructor
// clears at exit) it stays reachable, kept rather than lost.
PulsePlayer* leftBehind = nullptr;

// Whether a standard stream is written out, or has nothing to write, without
// waiting: not for its lock, which a sound thread may hold for good (the
// client library writes its complaints to stderr through it, and a stderr
// nobody reads blocks that write), nor for a reader that takes nothing. A
// pipe or terminal with room for a write takes the game's little output at
// once (a stream's buffer is a page at most, and a pipe's room comes in pages).
constexpr int StreamWaitMs = 100;
bool WrittenOut(std::FILE* stream)
{
    if (ftrylockfile(stream) != 0)
        return false;
    bool done = __fpending(stream) == 0;
    if (!done) {
        pollfd out{fileno(stream), POLLOUT, 0};
        done = poll(&out, 1, StreamWaitMs) == 1 && out.revents == POLLOUT && fflush_unlocked(stream) == 0;
    }
    funlockfile(stream);
    return done;
}

// Every exit() of the process once it has had a sound: the game's own end,
// Qt's exit(1) when the display goes, the program's end on SIGTERM. A sound
// thread still running (stuck, or never asked to end because exit() came
// from inside the event loop) may hold the lock of a stream that the rest of
// the exit would wait for: stderr's while it writes a complaint, or from
// glibc 2.41, which locks every stream to flush it at exit, that of the
// client configuration it is reading. So the standard streams, the only
// ones the game writes, are written out here without waiting, and the
// process ends here when they could not be or while a sound thread runs.
// Otherwise the exit goes on as usual, with the library teardown and the
// sanitizers' checks. Registered with the first sound, so that it runs
// after the exit handlers registered since, and instead of those from
// before (the sanitizers' among them, which would wait on that thread too).
void EndWithoutWaitingForTheSound(int status, void*)
{
    const bool out = WrittenOut(stdout);
    const bool err = WrittenOut(stderr);
    if (!out || !err || threadsRunning.load() > 0)
        _exit(status);
}

} // namespace

PulseSound::PulseSound(Reader read) : player_(std::make_unique<PulsePlayer>(std::move(read)))
{
    [[maybe_unused]] static const int registered = on_exit(EndWithoutWaitingForTheSound, nullptr);
}

PulseSound::~PulseSound()
{
    if (player_->Running() && !player_->End()) {
        player_->nextLeftBehind = leftBehind; // only the window's thread ends a sound
        leftBehind = player_.release();
    }
}

void PulseSound::PlayAsync(const std::string& path)
{
    if (player_->Running())
        player_->Post(path);
}
