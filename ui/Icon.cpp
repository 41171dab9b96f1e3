/*
 * Turns two character drawings into ARGB32 images and joins them in one icon. FromArt walks a
 * square drawing, gets each character's colour from PaletteColor and writes it as a pixel; the two
 * image functions pass it the large and the small art, and PentaroIcon turns their results into
 * pixmaps. Nothing is cached, so each call draws again. QPixmap needs a QGuiApplication, so
 * PentaroIcon must wait for the application object.
 */
#include "Icon.h"

#include <array>
#include <string_view>

namespace {

// One character per pixel, each standing for a colour of the classic
// 16-colour palette; '.' is transparent.
QRgb PaletteColor(char c)
{
    // qRgb sets alpha to 255, so the four letters are opaque. Any other character, not just '.',
    // gets alpha 0: a mistyped letter leaves a hole in the icon.
    switch (c) {
    case 'K': return qRgb(0, 0, 0);       // black
    case 'D': return qRgb(128, 128, 128); // grey
    case 'S': return qRgb(192, 192, 192); // silver
    case 'G': return qRgb(0, 255, 0);     // green
    default: return qRgba(0, 0, 0, 0);
    }
}

// clang-format off
constexpr std::array<std::string_view, 32> Drum32{{
    "................................",
    "................................",
    "................................",
    "................................",
    ".............KKKKKKKKKKK........",
    "...........KKSSSSSSSSSSSKK......",
    "..........KSSSSSDDDDDSSSSSK.....",
    "..........KSSSSDDDDDDDSSSSK.....",
    "..........KSSSSSDDDDDSSSSSK.....",
    "..........KKSSSSSSSSSSSSSKK.....",
    "..........KGKKSSSSSSSSSKKGK.....",
    "..........KGGGKKKKKKKKKGGGK.....",
    "..........KGGGGGGGGGGGGGGGK.....",
    "..........KGGGGGGGGGGGGGGGK.....",
    "..........KGGGGKGGGGGKGGGGK.....",
    ".........KKGGGKKGGGGGKKGGGKK....",
    "..........KGGKKKKGGGKKKKGGK.....",
    "..........KGGKKKKGGGKKKKGGK.....",
    "..........KGKKKKGGKGGKKKKGK.....",
    "..........KGKKKKGKKKGKKKKGK.....",
    "..........KGGGGGGGKGGGGGGGK.....",
    "..........KGGGGGGGGGGGGGGGK.....",
    "..........KGGGGGGKKKGGGGGGK.....",
    "..........KGGGGGKKKKKGGGGGK.....",
    ".........KKGGGGGKKKKKGGGGGKK....",
    "..........KGGGGGGKKKGGGGGGK.....",
    "..........KGGGGGGGGGGGGGGGK.....",
    "..........KKGGGGGGGGGGGGGKK.....",
    "...........KKGGGGGGGGGGGKK......",
    ".............KKKKKKKKKKK........",
    "................................",
    "................................",
}};

constexpr std::array<std::string_view, 16> Drum16{{
    "................",
    "................",
    "......KKKKKK....",
    "....KKSSSSSSKK..",
    "....KSSDDDDSSK..",
    "....KKSSSSSSKK..",
    "....KGKKKKKKGK..",
    "...KKGKKGGKKGKK.",
    "....KGKKGGKKGK..",
    "....KGGGKKGGGK..",
    "....KGGGGGGGGK..",
    "....KGGGKKGGGK..",
    "...KKGGKKKKGGKK.",
    "....KKGGGGGGKK..",
    "......KKKKKK....",
    "................",
}};
// clang-format on

template <std::size_t N> constexpr bool IsSquare(const std::array<std::string_view, N>& art)
{
    // N is both the number of rows and the length each must have. An initialiser with too few rows
    // leaves empty views at the end, and their size of 0 fails here too.
    for (std::string_view row : art)
        if (row.size() != N)
            return false;
    return true;
}
static_assert(IsSquare(Drum32) && IsSquare(Drum16), "every row of the art is one pixel per column");

template <std::size_t N> QImage FromArt(const std::array<std::string_view, N>& art)
{
    const int size = static_cast<int>(N);
    // The new image starts uninitialised, so the loops write the transparent pixels too. Indexing
    // the art is unchecked and relies on the IsSquare assertion, which a new drawing must join.
    QImage img(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            img.setPixel(x, y, PaletteColor(art[y][x]));
    }
    return img;
}

} // namespace

QImage PentaroIconImage32() { return FromArt(Drum32); }

QImage PentaroIconImage16() { return FromArt(Drum16); }

QIcon PentaroIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(PentaroIconImage32()));
    icon.addPixmap(QPixmap::fromImage(PentaroIconImage16()));
    return icon;
}
