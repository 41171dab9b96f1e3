#pragma once
// A game window on scripted dice, with the real text measurement; the frame
// clock, message boxes, sound, the store and the program's end are fakes unless a
// test asks for the real ones.

#include "Binder.h"
#include "FakePlatform.h"
#include "Form1.h"
#include "Layout.h"
#include "LazySound.h"
#include "MainWindow.h"
#include "QtSeams.h"

#include <QColor>
#include <array>
#include <functional>

struct RealSeams {
    bool dialogs = false;
    bool sound = false;
    bool clock = false; // only where the test is about the roll's timing or what runs inside its waits
};

// The frame clock for tests that are not about timing: time moves only when
// the game waits. Each wait refreshes the window, as the real clock does, and
// then runs the test's probe, which sees the window between two frames.
class VirtualFrameClock : public FrameClock, public WindowAware {
public:
    double now = 1000.0;
    int waits = 0;
    std::function<void()> duringWait;

    double Now() override { return now; }
    void WaitUntilAfter(double deadline) override
    {
        refresh();
        ++waits;
        if (duringWait)
            duringWait();
        if (now <= deadline)
            now = deadline + 1e-6;
    }
};

// Draws that give sheet colour 11 (0,255,255): Int(0.6 * 2) * 8 + Int(0.35 * 7) + 1.
inline constexpr double SheetDraw1 = 0.6, SheetDraw2 = 0.35;
inline const QColor SheetColour(0, 255, 255);

class TestWindow {
public:
    explicit TestWindow(RealSeams real = {})
        : form(Platform{fake.random, real.dialogs ? static_cast<Dialogs&>(dialogs) : fake.dialogs,
                        real.sound ? static_cast<Sound&>(sound) : fake.sound,
                        real.clock ? static_cast<FrameClock&>(clock) : virtualClock, text, fake.rollSoundLocation,
                        fake.programEnd, fake.store}),
          window(form)
    {
        for (WindowAware* seam : std::initializer_list<WindowAware*>{&dialogs, &clock, &virtualClock})
            seam->attach(&window, [this] { window.refresh(); });
        fake.random.script = {SheetDraw1, SheetDraw2};
        form.Form_Load();
        window.refresh();
    }

    // The next roll ends with the dice that are not held on these faces.
    void scriptRoll(std::array<int, 5> faces) { ScriptRoll(fake.random, form, faces); }

    template <class T = QWidget> T* w(const QString& name) const { return window.element<T>(name); }

    FakePlatform fake;
    QtFrameClock clock;
    VirtualFrameClock virtualClock;
    QtDialogs dialogs;
    LazySound sound{PENTARO_BIN_DIR}; // the module the game loads, from the build
    QtTextMeasure text{WindowFont()};
    Form1 form;
    MainWindow window;
    InputBinder binder{form, window};
};
