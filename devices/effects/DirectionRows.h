#pragma once

#include <array>
#include <cstdint>

namespace omni {

// Four rows of one byte per key-grid column; bit r stands for grid row r
// (0 at the top). Bits 6 and 7 are carried but never shown. Together the rows
// trace marks across the grid: A up and to the left, B up and to the right,
// C down and to the right, D down and to the left.
struct DirectionRows {
    static constexpr int kColumns = 23;
    using Row = std::array<uint8_t, kColumns>;

    Row a{}, b{}, c{}, d{};

    // Sets `bits` in one column of all four rows; a column outside the grid
    // changes nothing.
    void Set(int column, uint8_t bits);
    // The bits of one column in any of the four rows.
    uint8_t Union(int column) const;
    bool Empty() const;
    void Clear() { *this = {}; }

    // One step outwards from every mark (each row from its old values; a
    // missing neighbour column counts as 0).
    void Expand();
    // A and C cleared; B one column to the right, D one column to the left.
    void Trail();

    bool operator==(const DirectionRows&) const = default;
};

}  // namespace omni
