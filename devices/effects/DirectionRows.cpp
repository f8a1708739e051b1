/*
 * Moves marks across the four direction rows of the 23-column grid. Set marks a column in all four
 * rows at once. Expand and Trail work from a copy of the old rows, so a mark moves only one place
 * per call; At reads columns past either edge as 0.
 */
#include "devices/effects/DirectionRows.h"

namespace omni {

namespace {

uint8_t At(const DirectionRows::Row& row, int column) {
    return column >= 0 && column < DirectionRows::kColumns ? row[column] : 0;
}

}  // namespace

void DirectionRows::Set(int column, uint8_t bits) {
    if (column < 0 || column >= kColumns) return;
    a[column] |= bits;
    b[column] |= bits;
    c[column] |= bits;
    d[column] |= bits;
}

uint8_t DirectionRows::Union(int column) const {
    return static_cast<uint8_t>(At(a, column) | At(b, column) | At(c, column) | At(d, column));
}

bool DirectionRows::Empty() const {
    return *this == DirectionRows{};
}

void DirectionRows::Expand() {
    const DirectionRows old = *this;
    for (int col = 0; col < kColumns; ++col) {
        // Example: a[5] = 0b100 (row 2) gives row 1 in column 5 and row 2 in column 4. Bits
        // shifted past bit 7 are lost in the byte cast.
        a[col] = static_cast<uint8_t>((old.a[col] >> 1) | At(old.a, col + 1));
        b[col] = static_cast<uint8_t>((old.b[col] >> 1) | At(old.b, col - 1));
        c[col] = static_cast<uint8_t>((old.c[col] << 1) | At(old.c, col - 1));
        d[col] = static_cast<uint8_t>((old.d[col] << 1) | At(old.d, col + 1));
    }
}

void DirectionRows::Trail() {
    const DirectionRows old = *this;
    // Only B and D survive, each moved one column. Marks in the last or first column fall off the
    // grid.
    a.fill(0);
    c.fill(0);
    for (int col = 0; col < kColumns; ++col) {
        b[col] = At(old.b, col - 1);
        d[col] = At(old.d, col + 1);
    }
}

}  // namespace omni
