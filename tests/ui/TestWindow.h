#pragma once
// A game window on scripted dice, with the real frame clock and text
// measurement; message boxes, sound, the store and the program are fakes
// unless a test asks for the real ones.

#include "Binder.h"
#include "FakePlatform.h"
#include "Form1.h"
#include "Layout.h"
#include "MainWindow.h"
#include "QtSeams.h"
#include "LazySound.h"

#include <QColor>
#include <array>

struct RealSeams {
    bool dialogs = false;
    bool sound = false;
};

// Draws that give sheet colour 11 (0,255,255): Int(0.6 * 2) * 8 + Int(0.35 * 7) + 1.
inline constexpr double SheetDraw1 = 0.6, SheetDraw2 = 0.35;
inline const QColor SheetColour(0, 255, 255);

class TestWindow {
public:
    explicit TestWindow(RealSeams real = {})
        : form(Platform{fake.random, real.dialogs ? static_cast<Dialogs&>(dialogs) : fake.dialogs,
                        real.sound ? static_cast<Sound&>(sound) : fake.sound, clock, text, fake.program,
                        fake.store}),
          window(form)
    {
        for (WindowHook* hook : std::initializer_list<WindowHook*>{&dialogs, &clock})
            hook->attach(&window, [this] { window.refresh(); });
        fake.random.script = {SheetDraw1, SheetDraw2};
        form.Form_Load();
        window.refresh();
    }

    // The next roll ends with the dice that are not held on these faces.
    void scriptRoll(std::array<int, 5> faces) { ScriptRoll(fake.random, form, faces); }

    template <class T = QWidget> T* w(const QString& name) const { return window.element<T>(name); }

    FakePlatform fake;
    QtFrameClock clock;
    QtDialogs dialogs;
    LazySound sound{PENTARO_BIN_DIR}; // the module the game loads, from the build
    QtTextMeasure text{WindowFont()};
    Form1 form;
    MainWindow window;
    InputBinder binder{form, window};
};
