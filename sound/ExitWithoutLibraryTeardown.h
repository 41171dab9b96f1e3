#pragma once
// Ends the process once everything of ours is closed, without the libraries'
// exit handlers. Qt Multimedia 6.4 stops its sound-server thread from one of
// them while that thread may still be handling the server's last events (a
// sound just ended, a recording just stopped); now and then the process then
// aborts on its way out (pa_pdispatch_run, with the main thread in
// pa_threaded_mainloop_stop). By the time this runs the window, the sound and
// the record are all closed, so skipping that teardown loses nothing.

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

[[noreturn]] inline void ExitWithoutLibraryTeardown(int code)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check(); // it would have run among the skipped exit handlers
#endif
    std::_Exit(code);
}
