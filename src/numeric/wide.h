// 128-bit unsigned values as two 64-bit words, for the exact intermediate
// results of the extended arithmetic and the fixed-point sine and cosine.
// Plain integer code: no compiler extension, the same bits everywhere.
#pragma once

#include <cstdint>

namespace tamro {

// The value hi * 2^64 + lo.
struct Wide {
    std::uint64_t hi = 0, lo = 0;
};

// Takes any two 64-bit values; gives their exact 128-bit product, made from
// four 32-by-32-bit products (no wider type). Never overflows.
inline Wide multiply64(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return Wide{hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
}

// Takes any `dist`, 0 and 128 or more included; gives x >> dist with every
// bit shifted out OR-ed into bit 0 ("jamming"), so that a later rounding
// still sees that something non-zero was below: for dist >= 128 the result
// is 1 when x is not zero, else 0.
inline Wide shiftRightJam(Wide x, std::uint32_t dist) {
    if (dist == 0) return x;
    if (dist < 64) {
        const bool lost = (x.lo << (64 - dist)) != 0;
        return Wide{x.hi >> dist, (x.hi << (64 - dist)) | (x.lo >> dist) | (lost ? 1u : 0u)};
    }
    if (dist < 128) {
        const std::uint32_t d = dist - 64;
        const bool lost = x.lo != 0 || (d != 0 && (x.hi << (64 - d)) != 0);
        return Wide{0, (d == 0 ? x.hi : x.hi >> d) | (lost ? 1u : 0u)};
    }
    return Wide{0, (x.hi | x.lo) != 0 ? 1u : 0u};
}

// Takes `dist` from 0 to 127 (128 and more must not be given); gives
// x << dist, the bits shifted past bit 127 lost.
inline Wide shiftLeft(Wide x, std::uint32_t dist) {
    if (dist == 0) return x;
    if (dist < 64) return Wide{(x.hi << dist) | (x.lo >> (64 - dist)), x.lo << dist};
    return Wide{x.lo << (dist - 64), 0};
}

}  // namespace tamro
