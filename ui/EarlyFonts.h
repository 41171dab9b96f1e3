#pragma once
// The font configuration, read on a thread of its own while the application
// object connects to the display. Reading it takes fontconfig a few
// milliseconds that Qt would otherwise spend on the window's thread before
// the first frame; FcInit may be called from any thread, and Qt's own call
// then finds the configuration loaded. The thread is joined when the
// returned handle goes.

#include <thread>

[[nodiscard]] std::jthread ReadFontConfigurationAside();
