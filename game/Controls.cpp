/*
 * Looks colours up in a constant table and throws std::out_of_range for an index outside 0 to 15
 * rather than reading past it.
 */
#include "Controls.h"

#include <array>
#include <stdexcept>

Color QBColor(int index)
{
    // Entries 0 to 15, four to a line.
    // clang-format off
    static constexpr std::array<Color, 16> palette = {
        Rgb(0, 0, 0),       Rgb(0, 0, 128),     Rgb(0, 128, 0),     Rgb(0, 128, 128),
        Rgb(128, 0, 0),     Rgb(128, 0, 128),   Rgb(128, 128, 0),   Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(0, 0, 255),     Rgb(0, 255, 0),     Rgb(0, 255, 255),
        Rgb(255, 0, 0),     Rgb(255, 0, 255),   Rgb(255, 255, 0),   Rgb(255, 255, 255),
    };
    // clang-format on
    if (index < 0 || index >= int(palette.size()))
        throw std::out_of_range("palette index " + std::to_string(index));
    // Index 12 gives 255, equal to Red, which BeginNewGame relies on to reject a red sheet.
    return palette[static_cast<std::size_t>(index)];
}
