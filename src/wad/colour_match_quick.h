// The nearest palette colour without looking at every colour, and the two
// conversions it needs, each the plain model's (colour_match.h) result by a
// shorter way; tests/wad/colour_match_test.cpp compares them.
//
// The cube root. Past 2^12, x is cut to its top 10 to 12 bits i (a shift
// of 3k, so that the root shifts by k) and the root read from a table of
// cbrt(i) in 16 fraction bits, between i and i + 1 in a straight line. The
// estimate is never above the root and less than 3 * 2^(k - 16) below it
// (the proof is at cubeRootFrom), so its whole part is the root or one less,
// and one cube tells which.
//
// The cells. OKLab is cut into cubes of 2^14 units on a side (of about 2^20
// from black to white), and those into eighths of 2^17. For a cell B and a
// set S of palette colours that holds the nearest colours of every point of
// B: for p in S the squared distance to a point of B lies between near(p),
// the distance to B, and far(p), to its furthest corner. Let U be the least
// far(p) over S. The nearest colour to any point of B is at most U away
// (the p that gives U is), so p with near(p) > U is further off than that
// one for every point of B: never the nearest, nor equally near. Of the
// others, p is left out too when one of the four with the least far(q), q,
// is nearer than p to every point of B: |x - q|^2 - |x - p|^2 is linear in
// x, so its largest value over B is at a corner, and it must be below 0
// there (an equally near p stays). A colour that leaves another out is
// itself kept, or left out by one nearer still at every point (the relation
// is strict, so it has no circle): the nearest colours of B stay. The kept
// ones are B's candidates, in index order; they serve as S for any cell
// inside B. So a large cell takes its candidates from the whole palette, a
// small one from the large cell around it, and the scan of a small cell's
// candidates keeps the first of the nearest: the lowest index among all
// equally near colours of the whole palette, as nearestByScan gives. It
// takes the least of distance * 256 + index, no jumps on which is nearer. Cells
// are made the first time a colour falls in them; a colour outside the
// cells (there is none in sRGB) is scanned against the whole palette. A
// cell that keeps all of its larger cell's candidates shares their list,
// so that a palette of many equal colours costs no more than one list.
//
// A fence's range (0..254) and the lit one (0..223) have cells of their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "wad/colour_match.h"

namespace tamro {

// The largest r with r^3 <= x (x below 2^51), from the table as above, in
// integers only; cubeRootByHalving is the plain one.
std::int64_t cubeRootQuick(std::uint64_t x);

// okLab with cubeRootQuick.
Lab okLabQuick(Rgb colour);

// srgbByte for every linear value, from a table made once by srgbByte itself.
std::uint8_t srgbByteQuick(std::uint32_t linear);
// That table, srgbByte of each of 0..65535, for a loop to read without asking
// each time whether it is made.
const std::uint8_t* srgbByteTable();

// The cells for the palette indices 0..last.
class PaletteCells {
public:
    PaletteCells(const std::array<Lab, 256>& lab, int last);

    // nearestByScan(lab, want, last).
    std::uint8_t nearest(const Lab& want);

    // nearest(okLab(colour)) of `count` colours of four bytes each (red,
    // green, blue and one not read), into `out`; `roots` is the cube roots'
    // table.
    void nearestOfEach(const std::uint32_t* roots, const std::uint8_t* colours, std::size_t count, std::uint8_t* out);

private:
    static constexpr int SmallBits = 14, LargeBits = 17, ReachBits = 20;  // cells' sides, and the whole
    static constexpr std::size_t Judges = 4;                              // colours each candidate is held against
    static constexpr std::int64_t Offset = std::int64_t{1}
                                           << 19;  // added to a and b, which are below 2^19 apart from 0

    struct Cell {
        std::uint32_t first = 0;  // into candidates_
        std::uint16_t count = 0;  // 0 until made
    };

    // nearest, inlined where it is called.
    std::uint8_t nearestInline(const Lab& want);
    // Makes `cell`, of side 2^bits from `low` (l, a, b), from the candidates given.
    void make(Cell& cell, const std::int64_t low[3], int bits, std::uint32_t first, std::size_t count);
    // The index of the cell of side 2^bits around `at` (l, and a and b offset).
    static std::size_t cellIndex(const std::int64_t at[3], int bits);
    // Makes the small cell around `at` (l, and a and b offset), and the large one around it first if not yet.
    void makeSmall(Cell& small, const std::int64_t at[3]);

    const std::array<Lab, 256>& lab_;
    int last_;
    std::vector<Cell> small_, large_;
    std::vector<std::uint8_t> candidates_;
};

// The nearest colour for each brightness and kind of texture, as the plain
// model gives it.
class ColourMatcher {
public:
    explicit ColourMatcher(const Palette& palette);
    ~ColourMatcher();
    ColourMatcher(ColourMatcher&&) noexcept;

    // The index whose colour is nearest to `colour` in OKLab among 0..last
    // (lastIndex); the lowest index among equally near ones.
    std::uint8_t nearest(Rgb colour, int last);

    // nearest(colour, last) of `count` colours, each four bytes (red, green,
    // blue and one not read), into `out`: one call for a picture's pixels.
    void nearestOfEach(const std::uint8_t* colours, std::size_t count, int last, std::uint8_t* out);

private:
    std::unique_ptr<std::array<Lab, 256>> lab_;  // on the heap: the cells point into it
    const std::uint32_t* roots_;                 // the cube roots' table, looked up once
    std::unique_ptr<PaletteCells> lit_, fence_, all_;

    // The cells of 0..last, made if not yet; null for another range.
    PaletteCells* cellsOf(int last);
};

}  // namespace tamro
