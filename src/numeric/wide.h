// 128-bit unsigned values as two 64-bit words, for the exact intermediate
// results of the extended arithmetic and the fixed-point sine and cosine.
// Plain integer code, the same bits everywhere; the one product below may
// come from the compiler's 128-bit integer where it has one, which gives
// the same exact product.
#pragma once

#include <cstdint>

namespace tamro {

// The value hi * 2^64 + lo.
struct Wide {
    std::uint64_t hi = 0, lo = 0;
};

// Takes any two 64-bit values; gives their exact 128-bit product, made from
// four 32-by-32-bit products (no wider type). Never overflows. The path of
// every target without a 128-bit integer (32-bit ones, MSVC); the tests
// hold the two paths to the same bits where both exist.
constexpr Wide multiply64Portable(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return Wide{hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
}

#if defined(__SIZEOF_INT128__)
inline constexpr bool HasNativeProduct = true;
// The exact product of two values below 2^64 is below 2^128: it fits, and
// the two words are the portable path's.
constexpr Wide multiply64(std::uint64_t a, std::uint64_t b) {
    __extension__ using Unsigned128 = unsigned __int128;
    const Unsigned128 product = Unsigned128{a} * b;
    return Wide{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}
#else
inline constexpr bool HasNativeProduct = false;
constexpr Wide multiply64(std::uint64_t a, std::uint64_t b) { return multiply64Portable(a, b); }
#endif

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
