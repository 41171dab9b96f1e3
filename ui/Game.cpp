#include "Game.h"

#include "Layout.h"

#include <initializer_list>

Game::Game(FrameClock* rollClock)
    : text_(WindowFont()),
      form_(Platform{random_, dialogs_, sound_, rollClock ? *rollClock : clock_, text_, program_, store_}),
      window_(form_)
{
    for (WindowHook* hook : std::initializer_list<WindowHook*>{&dialogs_, &clock_, &program_})
        hook->attach(&window_, [this] { window_.refresh(); });
}

void Game::start()
{
    form_.Form_Load(); // before the first show: the window opens on a started game
    window_.refresh();
    window_.adjustSize();
    window_.centreOnScreen();
    window_.show();
}
