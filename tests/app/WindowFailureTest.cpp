// The one line the game gives when no window can be shown, from the messages
// Qt 6.4 and Qt 6.8 write on their way to the abort.
#include "WindowSystemCheck.h"

#include <gtest/gtest.h>

namespace {
// Expected back word for word as the cause, ahead of any cursor hint.
const QString NoDisplay = "could not connect to display :31999";
// Without a display name the expected cause gains "(DISPLAY is unset)".
const QString NoDisplayAtAll = "could not connect to display";
const QString CursorHint = "From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed to load the Qt xcb platform plugin.";
// Stands last in every row of the first test and is never the expected cause, since it says only
// that loading failed.
const QString NotLoaded = "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.";
// The text of the abort itself. Its first sentence supplies the cause, cut down to "no Qt platform
// plugin could be initialized", when no earlier warning explains more.
const QString NoPlugin = "This application failed to start because no Qt platform plugin could be initialized. "
                         "Reinstalling the application may fix this problem.\n\n"
                         "Available platform plugins are: eglfs, linuxfb, minimal, minimalegl, offscreen, vnc, xcb.";

// Gives every text the same type and category, even the QStandardPaths one, so the rows differ by
// their texts alone.
QtStartMessage Warning(const QString& text) { return {QtWarningMsg, "qt.qpa.plugin", text}; }

struct Case {
    const char* name;
    std::vector<QtStartMessage> before;
    bool cursorLibrary;
    const char* cause;
};
} // namespace

// The fourth and fifth rows have the same messages and differ only in cursorLibrary: false makes
// the hint the cause, true discards it and leaves the general sentence.
TEST(WindowFailure, TheCursorHintOnlyWhenTheLibraryIsWanting)
{
    // clang-format off
    const Case cases[] = {
        {"Qt 6.4, no X server", {Warning(NoDisplay), Warning(NotLoaded)}, true,
         "could not connect to display :31999"},
        {"Qt 6.8, no X server, the library there", {Warning(NoDisplay), Warning(CursorHint), Warning(NotLoaded)}, true,
         "could not connect to display :31999"},
        {"Qt 6.8, DISPLAY unset, the library there", {Warning(NoDisplayAtAll), Warning(CursorHint), Warning(NotLoaded)},
         true, "could not connect to display (DISPLAY is unset)"},
        {"Qt 6.8, the library missing", {Warning(CursorHint), Warning(NotLoaded)}, false,
         "From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed to load the Qt xcb platform plugin."},
        {"Qt 6.8, the library there but the plugin not loaded all the same", {Warning(CursorHint), Warning(NotLoaded)},
         true, "no Qt platform plugin could be initialized"},
        {"no session: the runtime folder's warning is no cause",
         {Warning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'"), Warning(NoDisplay),
          Warning(NotLoaded)}, true, "could not connect to display :31999"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(WindowFailureCause(c.before, NoPlugin, [&] { return c.cursorLibrary; }).toStdString(), c.cause)
            << c.name;
}

TEST(WindowFailure, NoScreenNamesThePlatformAndTheCauses)
{
    // The first warning must be left out, while the other two are joined by "; " in their order.
    const std::vector<QtStartMessage> before{Warning("QStandardPaths: wrong permissions on runtime directory /tmp"),
                                             Warning("Failed to open framebuffer /none (No such file or directory)"),
                                             Warning("linuxfb: Failed to initialize screen")};
    EXPECT_EQ(NoScreenCause(before, "linuxfb", [] { return true; }).toStdString(),
              "the platform 'linuxfb' has no screen: Failed to open framebuffer /none (No such file or directory); "
              "linuxfb: Failed to initialize screen");
    // With no warnings the sentence ends after "no screen", without a colon.
    EXPECT_EQ(NoScreenCause({}, "vnc", [] { return true; }).toStdString(), "the platform 'vnc' has no screen");
}

// Runs the real check instead of a lambda, so the result depends on the libraries installed.
TEST(WindowFailure, TheCursorLibraryOfThisMachineIsFound)
{
    // Debian 13's Qt depends on it; on Debian 12 the tests' packages bring it.
    // Were the check to miss it, the false hint would come back on Qt 6.8.
    EXPECT_TRUE(XcbCursorLibraryLoads());
}
