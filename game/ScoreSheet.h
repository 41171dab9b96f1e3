#pragma once
// The score sheet, one entry a row, as the window's design gives it: the
// row's caption, where its toggle and its cell stand, and where its cell comes
// among the cells as the window builds them. The model takes the captions of
// its toggles from here and the window builds and places every row from here,
// so a row cannot be in one and missing from the other.

#include <array>
#include <cstdint>
#include <string_view>

// The rows of the score sheet by their index in chkScore and lblScore. An
// unscoped enum in a namespace, so that Row::Pentaro indexes a group as it is;
// named, so that a switch over Row::Name can be told to miss none.
// Here the upper section and the lower a line each; the table below says
// which total each row counts in.
// clang-format off
namespace Row {
enum Name : std::int16_t {
    Ones, Twos, Threes, Fours, Fives, Sixes,
    ThreeOfAKind, FourOfAKind, FullHouse, SmallStraight, LargeStraight, Pentaro, Chance,
};
} // namespace Row
// clang-format on

inline constexpr int CategoryCount = 13;

// A rectangle of the window, in twips (15 to a pixel at 96 dots per inch).
struct TwipRect {
    int Left, Top, Width, Height;
};

// The total a row counts in. No value is 0, so that an entry that leaves its
// section out is caught below.
enum class Section : std::uint8_t { Upper = 1, Lower };

struct SheetRow {
    std::int16_t Index; // of chkScore(Index) and lblScore(Index)
    Section Part;       // the upper total or the lower
    std::string_view Caption;
    TwipRect Toggle, Cell;
    int CellBuilt; // the cells are built in this order, 0 first
};

// In index order, which is the Tab order; the toggles are built in the
// reverse order, 12 first. The cells drift downwards against their toggles
// by up to 60 twips, and the lower column leaves the row at 4500 to the
// bonus toggle.
// clang-format off
inline constexpr auto SheetRows = std::to_array<SheetRow>({
    // index             section         caption           toggle                   cell                    built
    {Row::Ones,          Section::Upper, "1's",            {1200, 2700,  855, 255}, {2160, 2700, 465, 195}, 12},
    {Row::Twos,          Section::Upper, "2's",            {1200, 3000,  855, 255}, {2160, 3015, 465, 195}, 11},
    {Row::Threes,        Section::Upper, "3's",            {1200, 3300,  855, 255}, {2160, 3330, 465, 195},  9},
    {Row::Fours,         Section::Upper, "4's",            {1200, 3600,  855, 255}, {2160, 3630, 465, 195},  8},
    {Row::Fives,         Section::Upper, "5's",            {1200, 3900,  855, 255}, {2160, 3945, 465, 195}, 10},
    {Row::Sixes,         Section::Upper, "6's",            {1200, 4200,  855, 255}, {2160, 4260, 465, 195},  7},
    {Row::ThreeOfAKind,  Section::Lower, "3 of a kind",    {2760, 2700, 1155, 255}, {4020, 2700, 465, 195},  6},
    {Row::FourOfAKind,   Section::Lower, "4 of a kind",    {2760, 3000, 1155, 255}, {4020, 3015, 465, 195},  5},
    {Row::FullHouse,     Section::Lower, "Full house",     {2760, 3300, 1155, 255}, {4020, 3330, 465, 195},  3},
    {Row::SmallStraight, Section::Lower, "Small Straight", {2760, 3600, 1155, 255}, {4020, 3630, 465, 195},  2},
    {Row::LargeStraight, Section::Lower, "Large Straight", {2760, 3900, 1155, 255}, {4020, 3945, 465, 195},  4},
    {Row::Pentaro,       Section::Lower, "Pentaro",        {2760, 4200, 1155, 255}, {4020, 4260, 465, 195},  1},
    {Row::Chance,        Section::Lower, "Chance",         {2760, 4800, 1155, 255}, {4020, 4860, 465, 195},  0},
});
// clang-format on

// A row left out, given twice or out of place, or a row without its section,
// its caption or its place among the cells, stops the build here.
consteval bool EveryRowOnceInItsPlace()
{
    std::array<bool, CategoryCount> built{};
    for (int i = 0; i < CategoryCount; ++i) {
        const SheetRow& r = SheetRows[std::size_t(i)];
        if (r.Index != i || (r.Part != Section::Upper && r.Part != Section::Lower) || r.Caption.empty() ||
            r.Toggle.Width <= 0 || r.Cell.Width <= 0)
            return false;
        if (r.CellBuilt < 0 || r.CellBuilt >= CategoryCount || built[std::size_t(r.CellBuilt)])
            return false;
        built[std::size_t(r.CellBuilt)] = true;
    }
    return true;
}
static_assert(SheetRows.size() == CategoryCount, "one entry for every row of the sheet");
static_assert(Row::Chance == CategoryCount - 1, "Chance is the sheet's last row");
static_assert(EveryRowOnceInItsPlace(), "each row once, in index order, with its section, caption and place");

// The caption of row i, which its toggle shows.
constexpr std::string_view CategoryCaption(int i) { return SheetRows[std::size_t(i)].Caption; }
