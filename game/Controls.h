#pragma once
// The element kinds of the window model. They hold exactly the properties the
// game reads and writes; the Qt view copies them onto real widgets.

#include <cstdint>
#include <functional>
#include <string>

// Colours are held as the window toolkit's colour numbers: red + 256 * green
// + 65536 * blue. Red is therefore the single number 255.
using Color = std::uint32_t;
inline constexpr Color Black = 0;
inline constexpr Color Red = 255;
inline constexpr Color Rgb(int r, int g, int b) { return Color(r) | Color(g) << 8 | Color(b) << 16; }
inline constexpr int RedOf(Color c) { return int(c & 0xFF); }
inline constexpr int GreenOf(Color c) { return int(c >> 8 & 0xFF); }
inline constexpr int BlueOf(Color c) { return int(c >> 16 & 0xFF); }

// The classic 16-colour text-mode palette, entries 0 to 15.
Color QBColor(int index);

// A check box drawn as a push button. Any change of Value, by the player or by
// code, runs Click before the change returns; setting the value it already has
// changes nothing and runs nothing.
class ToggleButton {
public:
    std::string Caption;
    bool Enabled = true;
    bool Visible = true;
    std::function<void()> Click;

    int Value() const { return value_; }
    void SetValue(int value)
    {
        if (value == value_)
            return;
        value_ = value;
        if (Click)
            Click();
    }
    // What a player's press does: only an enabled, visible toggle moves.
    void Press()
    {
        if (Enabled && Visible)
            SetValue(value_ == 0 ? 1 : 0);
    }

private:
    int value_ = 0;
};

struct CommandButton {
    std::string Caption;
    bool Enabled = true;
    bool Visible = true;
};

// A score or totals cell. Tag is the cell's saved text.
struct Label {
    std::string Caption;
    Color ForeColor = Black;
    Color BackColor = Rgb(255, 255, 255);
    std::string Tag;
};

// Positions and sizes in twips, like the rest of the layout.
struct TextBox {
    std::string Text;
    bool Visible = true;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

inline constexpr int NoPicture = 0;

// A die box. Picture is the face it shows (1 to 6), or NoPicture.
struct PictureBox {
    std::int16_t Index = 0;
    int Picture = NoPicture;
    Color BackColor = Rgb(255, 255, 255);
    // Clearing removes only what was drawn on the box at run time. The game
    // draws nothing there, so the face picture stays on show.
    void Cls() {}
};

// A hidden holder of one face picture.
struct Image {
    int Picture = NoPicture;
};
