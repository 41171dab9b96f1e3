/*
 * Starts fontconfig on a second thread; the caller must keep the handle, since dropping it waits.
 */
#include "EarlyFonts.h"

#include <fontconfig/fontconfig.h>

std::jthread ReadFontConfigurationAside()
{
    return std::jthread([] { FcInit(); });
}
