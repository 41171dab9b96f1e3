// Candidate: the sound server's simple blocking API in a thread of its own,
// the samples read by the game's WAV reader.
#include "SoundCandidate.h"
#include "WavFile.h"

#include <pulse/simple.h>

#include <thread>

int main(int argc, char* argv[])
{
    std::thread player;
    const int code = runSoundCandidate(argc, argv, [&](const std::string& path) {
        player = std::thread([path] {
            const auto wav = ReadWav(path);
            if (!wav)
                return;
            const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(wav->rate),
                                        static_cast<std::uint8_t>(wav->channels)};
            int error = 0;
            pa_simple* s = pa_simple_new(nullptr, "Pentaro", PA_STREAM_PLAYBACK, nullptr, "Roll", &format, nullptr,
                                         nullptr, &error);
            if (!s)
                return;
            if (pa_simple_write(s, wav->samples.data(), wav->samples.size() * sizeof wav->samples[0], &error) == 0)
                pa_simple_drain(s, &error);
            pa_simple_free(s);
        });
    });
    if (player.joinable())
        player.join();
    return code;
}
