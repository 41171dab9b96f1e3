// Candidate: the desktop's event-sound library, which reads the WAV and
// plays it through its sound-server backend.
#include "SoundCandidate.h"

#include <canberra.h>

int main(int argc, char* argv[])
{
    ca_context* context = nullptr;
    const int code = runSoundCandidate(argc, argv, [&](const std::string& path) {
        if (ca_context_create(&context) == CA_SUCCESS)
            ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_MEDIA_ROLE, "game", nullptr);
    });
    if (context)
        ca_context_destroy(context);
    return code;
}
