// Corners of a box brush computed plainly from its stored bytes, sharing
// nothing with the product's geometry: the fuzzer and the fault tests hold
// the converter's output against it. All arithmetic is MPFR at a 64-bit
// significand: every product, sum and difference rounded to nearest with
// ties to even, sine and cosine correctly rounded, the radian value and
// every new coordinate narrowed to 40 bits (nearest, ties away from zero) on
// the way through the six-byte format.
#pragma once

#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "geometry/box_corner.h"
#include "level/records.h"

namespace tamro::reference {

// Corners 1..8 as signs of the half-extents.
inline constexpr std::array<std::array<int, 3>, 8> Signs{{
    {-1, +1, +1},
    {+1, +1, +1},
    {+1, +1, -1},
    {-1, +1, -1},
    {-1, -1, +1},
    {+1, -1, +1},
    {+1, -1, -1},
    {-1, -1, -1},
}};

inline std::int16_t wrap16(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

// A brush's fields read straight from its stored bytes, apart from the
// product's decoding, so that a decoding fault shows up in the map.
struct RawBrush {
    std::array<int, 3> centre, half;
    std::array<Real6, 3> angles;
    unsigned owner;
    std::string_view texture;  // a length above the room of 17 takes the whole room
};

inline int i16At(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
}

// `bytes` must outlive the texture view.
inline RawBrush rawBrush(const BrushBytes& bytes) {
    RawBrush raw{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        raw.centre[axis] = i16At(&bytes[2 * axis]);
        raw.half[axis] = i16At(&bytes[6 + 2 * axis]);
        std::copy_n(&bytes[12 + 6 * axis], 6, raw.angles[axis].bytes.begin());
    }
    raw.owner = bytes[30] | unsigned{bytes[31]} << 8;
    raw.texture = {reinterpret_cast<const char*>(&bytes[33]), std::min<std::size_t>(bytes[32], 17)};
    return raw;
}

// One set of MPFR working values, reused for every brush.
class Reference {
public:
    Reference() {
        for (mpfr_ptr v : {degreeFactor_, radians_, sine_, cosine_, a_, b_, t1_, t2_, newA_, newB_}) {
            mpfr_init2(v, 64);
        }
        mpfr_set_str(degreeFactor_, "3.14159", 10, MPFR_RNDN);
        mpfr_div_ui(degreeFactor_, degreeFactor_, 180, MPFR_RNDN);
    }
    ~Reference() {
        for (mpfr_ptr v : {degreeFactor_, radians_, sine_, cosine_, a_, b_, t1_, t2_, newA_, newB_}) {
            mpfr_clear(v);
        }
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // The eight corners, or nothing when a radian value is 2^64 or more.
    std::optional<std::array<Point, 8>> corners(const RawBrush& brush) {
        std::array<std::array<int, 3>, 8> c{};
        for (std::size_t k = 0; k < 8; ++k) {
            for (std::size_t axis = 0; axis < 3; ++axis) c[k][axis] = wrap16(Signs[k][axis] * brush.half[axis]);
        }
        // About X the pair is (Y, Z), about Y it is (X, Z), about Z (X, Y).
        constexpr std::size_t pairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            setReal6(radians_, brush.angles[axis]);
            mpfr_mul(radians_, radians_, degreeFactor_, MPFR_RNDN);
            narrowToReal6(radians_);
            if (mpfr_zero_p(radians_)) continue;
            if (mpfr_get_exp(radians_) > 64) return std::nullopt;  // |r| >= 2^64
            mpfr_sin_cos(sine_, cosine_, radians_, MPFR_RNDN);
            for (auto& corner : c) {
                int& a = corner[pairs[axis][0]];
                int& b = corner[pairs[axis][1]];
                mpfr_set_si(a_, a, MPFR_RNDN);
                mpfr_set_si(b_, b, MPFR_RNDN);
                mpfr_mul(t1_, a_, cosine_, MPFR_RNDN);
                mpfr_mul(t2_, b_, sine_, MPFR_RNDN);
                mpfr_sub(newA_, t1_, t2_, MPFR_RNDN);
                mpfr_mul(t1_, a_, sine_, MPFR_RNDN);
                mpfr_mul(t2_, b_, cosine_, MPFR_RNDN);
                mpfr_add(newB_, t1_, t2_, MPFR_RNDN);
                a = settle(newA_);
                b = settle(newB_);
            }
        }
        std::array<Point, 8> points{};
        for (std::size_t k = 0; k < 8; ++k) {
            points[k] = Point{wrap16(brush.centre[0] + c[k][0]), wrap16(brush.centre[1] + c[k][1]),
                              wrap16(brush.centre[2] + c[k][2])};
        }
        return points;
    }

private:
    static void setReal6(mpfr_ptr out, const Real6& value) {
        const auto& b = value.bytes;
        if (b[0] == 0) {
            mpfr_set_zero(out, 1);
            return;
        }
        const std::uint64_t mantissa = std::uint64_t{1} << 39 | std::uint64_t{b[5] & 0x7Fu} << 32 |
                                       std::uint64_t{b[4]} << 24 | std::uint64_t{b[3]} << 16 |
                                       std::uint64_t{b[2]} << 8 | b[1];
        mpfr_set_uj(out, mantissa, MPFR_RNDN);
        mpfr_mul_2si(out, out, long{b[0]} - 129 - 39, MPFR_RNDN);
        if ((b[5] & 0x80u) != 0) mpfr_neg(out, out, MPFR_RNDN);
    }

    // The value of the six-byte real nearest to x: 40 significant bits, ties
    // away from zero; zero below 2^-128. The values met here never overflow.
    static void narrowToReal6(mpfr_ptr x) {
        if (mpfr_zero_p(x)) {
            mpfr_set_zero(x, 1);
            return;
        }
        long e = mpfr_get_exp(x);  // |x| = f * 2^e, 1/2 <= f < 1
        if (e + 128 <= 0) {
            mpfr_set_zero(x, 1);
            return;
        }
        const bool negative = mpfr_signbit(x) != 0;
        mpfr_abs(x, x, MPFR_RNDN);
        mpfr_mul_2si(x, x, 64 - e, MPFR_RNDN);
        const std::uint64_t significand = mpfr_get_uj(x, MPFR_RNDN);  // exact: 64 bits
        std::uint64_t kept = (significand >> 24) + ((significand >> 23) & 1u);
        if (kept >> 40 != 0) {
            kept >>= 1;
            ++e;
        }
        if (e + 128 >= 256) throw std::overflow_error("a value too large for six bytes");
        mpfr_set_uj(x, kept, MPFR_RNDN);
        mpfr_mul_2si(x, x, e - 40, MPFR_RNDN);
        if (negative) mpfr_neg(x, x, MPFR_RNDN);
    }

    // Through six bytes, then the nearest integer with ties to even, wrapped.
    static int settle(mpfr_ptr x) {
        narrowToReal6(x);
        mpfr_rint(x, x, MPFR_RNDN);
        return wrap16(static_cast<int>(mpfr_get_si(x, MPFR_RNDN) & 0xFFFF));
    }

    mpfr_t degreeFactor_, radians_, sine_, cosine_, a_, b_, t1_, t2_, newA_, newB_;
};

}  // namespace tamro::reference
