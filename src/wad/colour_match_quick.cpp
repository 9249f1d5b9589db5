#include "wad/colour_match_quick.h"

#include <algorithm>
#include <bit>

namespace tamro {

namespace {

constexpr int TableBits = 12;  // 16 KiB: close at hand

// floor(cbrt(i) * 2^16) for i up to 2^12: the integer cube root of i * 2^48.
const std::vector<std::uint32_t>& rootTable() {
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> roots((std::size_t{1} << TableBits) + 1);
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const std::uint64_t x = std::uint64_t{i} << 48;
            std::uint64_t low = 0, high = std::uint64_t{1} << 21;  // x <= 2^60 < high^3 < 2^64
            while (high - low > 1) {
                const std::uint64_t mid = (low + high) / 2;
                (mid * mid * mid <= x ? low : high) = mid;
            }
            roots[i] = static_cast<std::uint32_t>(low);
        }
        return roots;
    }();
    return table;
}

// The root from the table. Past 2^12, x >> 3k = i has 10 to 12 bits, and
// with t = rest / 2^3k in [0, 1), cbrt(x) = 2^k cbrt(i + t). The table is
// below cbrt by less than one of its units (2^-16), and the straight line
// between i and i + 1 below the curve (which bends down) by less than
// f''/8 = (2/9) i^(-5/3) / 8, under 2^-20 for i >= 2^9; the product's floor
// loses one unit more. So the estimate e (16 fraction bits, times 2^k) lies
// below 2^16 cbrt(x) by less than 3 * 2^k units, and never above it. With
// 3 * 2^k below 2^16 (k <= 13 for x < 2^51), its whole part r is the root or
// one less, and (r + 1)^3 <= x tells which. Up to 2^12, k is 0 and rest 0,
// and e is the table's own entry. No jumps: how large x is, and which way
// the last test goes, the processor would mostly guess wrong for colours.
inline std::int64_t cubeRootFrom(const std::uint32_t* table, std::uint64_t x) {
    const int width = std::bit_width(x);
    const int k = std::max(0, (width - TableBits + 2) / 3);
    const std::uint64_t i = x >> (3 * k), rest = x - (i << (3 * k));
    // i + 1 is at most 2^12, the table's last entry. Past 2^12 i is at least
    // 2^9, where a step of the table is below 2^9: rest * step stays below
    // 2^(3k + 9), under 2^64 for every k here.
    const std::uint64_t estimate = (table[i] + ((rest * (table[i + 1] - table[i])) >> (3 * k))) << k;
    const std::uint64_t r = estimate >> 16;
    return static_cast<std::int64_t>(r + ((r + 1) * (r + 1) * (r + 1) <= x ? 1 : 0));
}

}  // namespace

std::int64_t cubeRootQuick(std::uint64_t x) { return cubeRootFrom(rootTable().data(), x); }

namespace {

inline Lab okLabFrom(const std::uint32_t* table, Rgb colour) {
    const std::int64_t linear[3] = {linearLight(colour.red), linearLight(colour.green), linearLight(colour.blue)};
    std::int64_t root[3];
    for (int i = 0; i < 3; ++i)
        root[i] = cubeRootFrom(table, static_cast<std::uint64_t>(coneResponse(i, linear)) << 18);
    return labOfRoots(root);
}

}  // namespace

Lab okLabQuick(Rgb colour) { return okLabFrom(rootTable().data(), colour); }

const std::uint8_t* srgbByteTable() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> bytes(65536);
        for (std::uint32_t v = 0; v < bytes.size(); ++v) bytes[v] = srgbByte(v);
        return bytes;
    }();
    return table.data();
}

std::uint8_t srgbByteQuick(std::uint32_t linear) { return linear <= 65535 ? srgbByteTable()[linear] : 255; }

namespace {

// Whether q is nearer than p to every point from low to high: the largest
// value of |x - q|^2 - |x - p|^2 = |q|^2 - |p|^2 + 2 x.(p - q), linear in x,
// is at the corner that takes, axis by axis, the end whose product with
// (p - q) is larger, and it must be below 0 there.
bool nearerEverywhere(const Lab& q, const Lab& p, const std::int64_t low[3], const std::int64_t high[3]) {
    const std::int64_t w[3] = {p.l - q.l, p.a - q.a, p.b - q.b};
    std::int64_t most = (q.l * q.l + q.a * q.a + q.b * q.b) - (p.l * p.l + p.a * p.a + p.b * p.b);
    for (int k = 0; k < 3; ++k) most += 2 * std::max(w[k] * low[k], w[k] * high[k]);
    return most < 0;
}

}  // namespace

PaletteCells::PaletteCells(const std::array<Lab, 256>& lab, int last)
    : lab_(lab),
      last_(last),
      small_(std::size_t{1} << (3 * (ReachBits - SmallBits))),
      large_(std::size_t{1} << (3 * (ReachBits - LargeBits))) {
    // The whole palette first: the candidates of every large cell.
    for (int i = 0; i <= last; ++i) candidates_.push_back(static_cast<std::uint8_t>(i));
}

void PaletteCells::make(Cell& cell, const std::int64_t low[3], int bits, std::uint32_t first, std::size_t count) {
    const std::int64_t high[3] = {low[0] + (std::int64_t{1} << bits) - 1, low[1] + (std::int64_t{1} << bits) - 1,
                                  low[2] + (std::int64_t{1} << bits) - 1};
    std::array<std::int64_t, 256> nearBox{}, farBox{};
    std::int64_t bound = -1;  // U: the least distance to the cell's furthest corner
    for (std::size_t n = 0; n < count; ++n) {
        const Lab& p = lab_[candidates_[first + n]];
        const std::int64_t v[3] = {p.l, p.a, p.b};
        std::int64_t nearSum = 0, farSum = 0;
        for (int k = 0; k < 3; ++k) {
            const std::int64_t outside = v[k] < low[k] ? low[k] - v[k] : v[k] > high[k] ? v[k] - high[k] : 0;
            const std::int64_t furthest = std::max(v[k] - low[k], high[k] - v[k]);
            nearSum += outside * outside;
            farSum += furthest * furthest;
        }
        nearBox[n] = nearSum;
        farBox[n] = farSum;
        if (bound < 0 || farSum < bound) bound = farSum;
    }
    std::array<bool, 256> keep{};
    std::array<std::size_t, 256> byFar{};
    std::size_t kept = 0;
    for (std::size_t n = 0; n < count; ++n) {
        keep[n] = nearBox[n] <= bound;
        if (keep[n]) byFar[kept++] = n;
    }
    // The dominance test against the few kept colours nearest the far corners.
    const std::size_t judges = std::min<std::size_t>(kept, Judges);
    std::partial_sort(byFar.begin(), byFar.begin() + static_cast<std::ptrdiff_t>(judges),
                      byFar.begin() + static_cast<std::ptrdiff_t>(kept),
                      [&](std::size_t x, std::size_t y) { return farBox[x] < farBox[y]; });
    for (std::size_t n = 0; n < count; ++n) {
        if (!keep[n]) continue;
        const Lab& p = lab_[candidates_[first + n]];
        for (std::size_t j = 0; j < judges && keep[n]; ++j) {
            if (byFar[j] == n) continue;
            const Lab& q = lab_[candidates_[first + byFar[j]]];
            if (nearerEverywhere(q, p, low, high)) keep[n] = false;
        }
    }
    kept = static_cast<std::size_t>(std::count(keep.begin(), keep.begin() + static_cast<std::ptrdiff_t>(count), true));
    cell.count = static_cast<std::uint16_t>(kept);
    if (kept == count) {  // the same list: shared, not copied
        cell.first = first;
        return;
    }
    cell.first = static_cast<std::uint32_t>(candidates_.size());
    for (std::size_t n = 0; n < count; ++n) {
        if (keep[n]) candidates_.push_back(candidates_[first + n]);
    }
}

std::size_t PaletteCells::cellIndex(const std::int64_t at[3], int bits) {
    const int per = ReachBits - bits;
    return static_cast<std::size_t>((at[0] >> bits) << (2 * per) | (at[1] >> bits) << per | at[2] >> bits);
}

void PaletteCells::makeSmall(Cell& small, const std::int64_t at[3]) {
    const auto lowOf = [&](int bits, std::int64_t low[3]) {
        low[0] = at[0] >> bits << bits;
        low[1] = (at[1] >> bits << bits) - Offset;
        low[2] = (at[2] >> bits << bits) - Offset;
    };
    Cell& large = large_[cellIndex(at, LargeBits)];
    std::int64_t low[3];
    if (large.count == 0) {
        lowOf(LargeBits, low);
        make(large, low, LargeBits, 0, static_cast<std::size_t>(last_) + 1);
    }
    lowOf(SmallBits, low);
    make(small, low, SmallBits, large.first, large.count);
}

inline std::uint8_t PaletteCells::nearestInline(const Lab& want) {
    const std::int64_t at[3] = {want.l, want.a + Offset, want.b + Offset};
    constexpr std::int64_t Reach = std::int64_t{1} << ReachBits;
    if (at[0] < 0 || at[0] >= Reach || at[1] < 0 || at[1] >= Reach || at[2] < 0 || at[2] >= Reach) {
        return nearestByScan(lab_, want, last_);
    }
    Cell& small = small_[cellIndex(at, SmallBits)];
    if (small.count == 0) makeSmall(small, at);
    const std::uint8_t* candidate = candidates_.data() + small.first;
    if (small.count == 1) return candidate[0];
    // The distance and the index in one number, distance * 256 + index (in
    // the cells' reach the distance is below 3 * 2^40): the least of them is the least distance and,
    // among equally near colours, the lowest index, as the scan keeps. A
    // minimum is no jump, where "is it nearer?" is one the processor mostly
    // guesses wrong.
    std::int64_t least = labDistance(lab_[candidate[0]], want) << 8 | candidate[0];
    for (std::size_t n = 1; n < small.count; ++n) {
        least = std::min(least, labDistance(lab_[candidate[n]], want) << 8 | candidate[n]);
    }
    return static_cast<std::uint8_t>(least & 0xFF);
}

std::uint8_t PaletteCells::nearest(const Lab& want) { return nearestInline(want); }

void PaletteCells::nearestOfEach(const std::uint32_t* roots, const std::uint8_t* colours, std::size_t count,
                                 std::uint8_t* out) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = nearestInline(okLabFrom(roots, {colours[4 * i], colours[4 * i + 1], colours[4 * i + 2]}));
    }
}

ColourMatcher::ColourMatcher(const Palette& palette)
    : lab_(std::make_unique<std::array<Lab, 256>>(paletteLab(palette))), roots_(rootTable().data()) {}

ColourMatcher::~ColourMatcher() = default;
ColourMatcher::ColourMatcher(ColourMatcher&&) noexcept = default;

PaletteCells* ColourMatcher::cellsOf(int last) {
    std::unique_ptr<PaletteCells>* cells = last == FullBrightFirst - 1 ? &lit_
                                           : last == FenceHole - 1     ? &fence_
                                           : last == 255               ? &all_
                                                                       : nullptr;
    if (cells == nullptr) return nullptr;
    if (!*cells) *cells = std::make_unique<PaletteCells>(*lab_, last);
    return cells->get();
}

std::uint8_t ColourMatcher::nearest(Rgb colour, int last) {
    PaletteCells* cells = cellsOf(last);
    if (cells == nullptr) return nearestByScan(*lab_, okLabQuick(colour), last);
    return cells->nearest(okLabFrom(roots_, colour));
}

void ColourMatcher::nearestOfEach(const std::uint8_t* colours, std::size_t count, int last, std::uint8_t* out) {
    if (PaletteCells* cells = cellsOf(last); cells != nullptr) {
        cells->nearestOfEach(roots_, colours, count, out);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = nearestByScan(*lab_, okLabQuick({colours[4 * i], colours[4 * i + 1], colours[4 * i + 2]}), last);
    }
}

}  // namespace tamro
