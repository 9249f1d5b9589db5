#include "numeric/real6.h"

#include "base/fatal.h"

namespace tamro {

namespace {

// Real6 exponent e and extended exponent E relate as E = e + 16254.
constexpr int ExponentShift = ExtendedBias - 129;

}  // namespace

Extended real6ToExtended(const Real6& value) {
    const auto& b = value.bytes;
    if (b[0] == 0) return Extended{};
    std::uint64_t fraction = std::uint64_t{b[5] & 0x7Fu} << 32 | std::uint64_t{b[4]} << 24 | std::uint64_t{b[3]} << 16 |
                             std::uint64_t{b[2]} << 8 | b[1];
    return Extended{
        .negative = (b[5] & 0x80u) != 0,
        .exponent = static_cast<std::uint16_t>(b[0] + ExponentShift),
        .significand = std::uint64_t{1} << 63 | fraction << 24,
    };
}

Real6 extendedToReal6(const Extended& value) {
    int e = int{value.exponent} - ExponentShift;
    if (e <= 0) return Real6{};  // zero, subnormals and everything below 2^-128
    if (e >= 256) fatalError(errnum::Real6Overflow, Site::Real6Overflow);

    // Keep bits 63..24 and add the first dropped bit: nearest, ties away from zero.
    std::uint64_t kept = value.significand >> 24;
    kept += (value.significand >> 23) & 1u;
    if (kept >> 40 != 0) {  // carried out: 1.111...1 rounded up to 10.000...0
        kept = std::uint64_t{1} << 39;
        ++e;
        if (e >= 256) fatalError(errnum::Real6Overflow, Site::Real6Overflow);
    }
    const std::uint64_t fraction = kept & ((std::uint64_t{1} << 39) - 1);
    Real6 result;
    result.bytes[0] = static_cast<std::uint8_t>(e);
    result.bytes[1] = static_cast<std::uint8_t>(fraction);
    result.bytes[2] = static_cast<std::uint8_t>(fraction >> 8);
    result.bytes[3] = static_cast<std::uint8_t>(fraction >> 16);
    result.bytes[4] = static_cast<std::uint8_t>(fraction >> 24);
    result.bytes[5] = static_cast<std::uint8_t>((fraction >> 32) | (value.negative ? 0x80u : 0u));
    return result;
}

}  // namespace tamro
