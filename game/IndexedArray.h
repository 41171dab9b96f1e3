#pragma once
// A fixed group of elements reached by index within its own bounds, as the
// window's element groups are: chkHold(1)..chkHold(5), chkScore(0)..chkScore(12).
// An index outside the bounds is a programming fault and fails loudly.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

template <class T, int Lo, int Hi> class IndexedArray {
    static_assert(Lo <= Hi);

public:
    static constexpr int LBound = Lo;
    static constexpr int UBound = Hi;

    T& operator()(int i) { return items_[Offset(i)]; }
    const T& operator()(int i) const { return items_[Offset(i)]; }

    bool operator==(const IndexedArray&) const = default;

private:
    static std::size_t Offset(int i)
    {
        if (i < Lo || i > Hi)
            throw std::out_of_range("index " + std::to_string(i) + " outside " + std::to_string(Lo) + ".." +
                                    std::to_string(Hi));
        return static_cast<std::size_t>(i - Lo);
    }

    std::array<T, Hi - Lo + 1> items_{};
};
