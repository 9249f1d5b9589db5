// Fixed-point numbers and constants of the quick sine and cosine (trig.cpp),
// in a header of their own so that the tests can check every constant.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/extended_core.h"

namespace tamro::detail {

// value = (hi * 2^64 + lo) / 2^127; every value used here lies in [0, 2).
struct Fixed {
    // The top bit of hi weighs one and the 127 bits below it are the fraction, so one unit of lo
    // is 2^-127. There is no sign bit: the sine and cosine code keeps signs in separate flags and
    // passes magnitudes only.
    std::uint64_t hi = 0, lo = 0;
};

inline constexpr Fixed FixedOne{std::uint64_t{1} << 63, 0};

// The high words decide unless they are equal. trig.cpp relies on this order before it subtracts,
// both to pick the larger operand and to refuse a value no greater than its error bound.
constexpr bool operator<(const Fixed& a, const Fixed& b) {
    return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

// The sum must stay below 2, since a carry out of hi has no place to go and would be lost.
constexpr Fixed operator+(const Fixed& a, const Fixed& b) {
    const std::uint64_t lo = a.lo + b.lo;
    // Unsigned addition wraps, so a low sum smaller than one of its operands means a carry: lo
    // words 2^64 - 1 and 1 give 0, and 1 goes into hi.
    return Fixed{a.hi + b.hi + (lo < a.lo ? 1u : 0u), lo};
}

// a - b for a >= b.
constexpr Fixed operator-(const Fixed& a, const Fixed& b) {
    // The low words borrow from hi when a.lo is the smaller: {1, 0} - {0, 1} gives {0, 2^64 - 1}.
    // With a < b the result would wrap to a large positive value instead of a negative one.
    return Fixed{a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo};
}

// The product of two values of at most 1, truncated: less than 3 units
// (of 2^-127) below the exact product (the low-by-low word is left out).
inline Fixed operator*(const Fixed& a, const Fixed& b) {
    // Schoolbook product of two-word numbers. In the 256-bit result hh starts at the third word,
    // and hl and lh at the second. The omitted low-by-low product is below 2^128, under 2 units of
    // the result; cutting the final bits loses less than one more.
    const Wide hh = multiply64(a.hi, b.hi), hl = multiply64(a.hi, b.lo), lh = multiply64(a.lo, b.hi);
    // s1, s2 and s3 are the second, third and fourth words of the full product, counted from the
    // least significant.
    const std::uint64_t s1 = hl.lo + lh.lo;
    const std::uint64_t c1 = s1 < hl.lo ? 1u : 0u;
    // Four terms meet in this word, so up to three carries can arise. Each addition is tested at
    // once against a term just added, because a later sum could hide an earlier wrap.
    std::uint64_t s2 = hh.lo + hl.hi;
    std::uint64_t c2 = s2 < hh.lo ? 1u : 0u;
    s2 += lh.hi;
    c2 += s2 < lh.hi ? 1u : 0u;
    s2 += c1;
    c2 += s2 < c1 ? 1u : 0u;
    // This cannot overflow, as the whole product fits in 256 bits. For FixedOne times FixedOne, s3
    // is 2^62 and the shift by one below makes it 2^63, which is FixedOne again.
    const std::uint64_t s3 = hh.hi + c2;
    // (s3, s2, s1) * 2^64 / 2^127
    return Fixed{(s3 << 1) | (s2 >> 63), (s2 << 1) | (s1 >> 63)};
}

// floor(a / d), by 32-bit steps.
constexpr Fixed divide(const Fixed& a, std::uint32_t d) {
    // Long division in base 2^32, most significant digit first. d must not be zero.
    const std::array<std::uint64_t, 4> parts{a.hi >> 32, a.hi & 0xFFFFFFFFu, a.lo >> 32, a.lo & 0xFFFFFFFFu};
    std::array<std::uint64_t, 4> q{};
    std::uint64_t rest = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The remainder is below d, hence below 2^32, so it fits above the next digit without
        // losing bits, and the quotient digit stays below 2^32. FixedOne by 3 starts with 2^31 / 3
        // = 0x2AAAAAAA, remainder 2; then 2 * 2^32 / 3 = 0xAAAAAAAA, remainder 2 again, and so on.
        const std::uint64_t current = rest << 32 | parts[i];
        q[i] = current / d;
        rest = current % d;
    }
    // The digits do not overlap when joined, since each is below 2^32. The last remainder is
    // dropped, which makes the result a floor.
    return Fixed{q[0] << 32 | q[1], q[2] << 32 | q[3]};
}

// 1/n! rounded down, less than one unit below: floor(floor(x / a) / b) is
// floor(x / (a * b)).
inline constexpr std::array<Fixed, 14> InverseFactorial = [] {
    std::array<Fixed, 14> table{};
    table[0] = FixedOne;
    // Each entry is made from the one before, so the order matters: entry 2 has hi = 2^62, one
    // half, and entry 3 has hi = 0x1555555555555555, one sixth. The cosine series reads even
    // entries and the sine series odd ones.
    for (std::uint32_t n = 1; n < table.size(); ++n) table[n] = divide(table[n - 1], n);
    return table;
}();

// sin(j/64) and cos(j/64) for j = 0..51, each rounded to nearest (half a
// unit at most); tests/geometry/fast_paths_test.cpp checks them against MPFR.
struct SineCosineFixed {
    // Holds table entries as well as the results of smallSineCosine. Both members are magnitudes
    // of at most 1, as the multiplication requires.
    Fixed sine, cosine;
};
// Each row gives the sine and then the cosine, each as hi and lo. The caller checks its index
// against the size and leaves larger ones to MPFR.
inline constexpr std::array<SineCosineFixed, 52> Steps{{
    {{0x0000000000000000, 0x0000000000000000}, {0x8000000000000000, 0x0000000000000000}},  // 0/64
    {{0x01FFFAAAAEEEED4E, 0xD549C6560F889EE5}, {0x7FFC000555527D28, 0xA28A03A5EF356723}},  // 1/64
    {{0x03FFD555DDDD0DD1, 0x95FC826EDA8F232B}, {0x7FF00055549F4AC4, 0xABB6D2764A4A37DD}},  // 2/64
    {{0x05FF70040CBEEA2A, 0x66420B916686623B}, {0x7FDC01AFF7E67B3A, 0x6254FCDB950A0C1B}},  // 3/64
    {{0x07FEAABBBB53B6AD, 0x2E92CD97B496A565}, {0x7FC0055527D34D32, 0x8387B99426F10ADC}},  // 4/64
    {{0x09FD658968BAAD4D, 0xBCDD5ACD72E93C65}, {0x7F9C0D04A7BDBB8D, 0x02F320DA41A5F031}},  // 5/64
    {{0x0BFB808192A8720D, 0x7E168C00280D0804}, {0x7F701AFDF9AE6D31, 0x902B535F8DB59470}},  // 6/64
    {{0x0DF8DBC2B41C8EBD, 0x23083BD4998F94AC}, {0x7F3C32003A66C47A, 0x8F5E1B461AB08D95}},  // 7/64
    {{0x0FF5577743771AE5, 0x034D43390FC4FC2D}, {0x7F005549F56F4DB6, 0x8F35094EFB78C673}},  // 8/64
    {{0x11F0D3D7AFCEAEA4, 0x41ABD9A2596D28BD}, {0x7EBC8898F12F4BD5, 0xAA63D98BB12E9661}},  // 9/64
    {{0x13EB312C5D66CB51, 0xF599AD9B2E43EACA}, {0x7E70D029F310A1C5, 0xB6B063B74622DF85}},  // 10/64
    {{0x15E44FCFA126F2A4, 0x2EF3E701D928A4A9}, {0x7E1D30B87BB3D639, 0xAEB1ECCD4EA1CF0F}},  // 11/64
    {{0x17DC102FBAF2B515, 0xAB50E23C97C2B12C}, {0x7DC1AF7E7B386E96, 0x737F3C9234BF750A}},  // 12/64
    {{0x19D252D0CEC31233, 0x887B016226FA7D29}, {0x7D5E5233FD9E5C78, 0xE834F80EC7519D6F}},  // 13/64
    {{0x1BC6F84EDC619967, 0x0695A9EC32AC1723}, {0x7CF31F0ECF45B7B7, 0x9714B5D72DAF6CE1}},  // 14/64
    {{0x1DB9E15FB5A5CFB3, 0x477CA4CE40F86CB3}, {0x7C801CC219927CDC, 0xA020B60CC25B65F7}},  // 15/64
    {{0x1FAAEED4F31576BA, 0x89DEBDC7351E8B1B}, {0x7C05527DF7BA85D3, 0xC1E99E5CAFCA7C52}},  // 16/64
    {{0x219A019DE6C86B30, 0x27AF9B60EA5C2229}, {0x7B82C7EF03C46FE4, 0x02DC7F443C4F27A1}},  // 17/64
    {{0x2386FAC98D70ECA3, 0x03B7F06E7FA3FF19}, {0x7AF8853DDBBE9EFD, 0x060ED45ABC213C19}},  // 18/64
    {{0x2571BB887D693E45, 0x54E267CB601A8CDD}, {0x7A66930E9F360ADD, 0x9B4E43AC31869560}},  // 19/64
    {{0x275A252ED3A7B001, 0x03D550487839A714}, {0x79CCFA8064F4FE9B, 0xD74CAB931ED5C43C}},  // 20/64
    {{0x294019361E7A40C1, 0x1DD35D8475641610}, {0x792BC52CA9126E97, 0x35FD17597CCE633A}},  // 21/64
    {{0x2B23793F45EB2E5F, 0x1D2EB0FF832B9148}, {0x7882FD26B35B03D3, 0x3EA2702139290222}},  // 22/64
    {{0x2D04271471AFED13, 0xBB6FEDDDAA98EBA6}, {0x77D2ACFAF61D761D, 0x2758198C93C516A1}},  // 23/64
    {{0x2EE204AAEC8427A4, 0x54A33AD124C6F2EC}, {0x771ADFAE65644829, 0x66C8EEDB9A69D23F}},  // 24/64
    {{0x30BCF42504D292C5, 0x2074DAFD6701F293}, {0x765BA0BDC6A771FF, 0x61BD5D2039D52479}},  // 25/64
    {{0x3294D7D3EA8D894B, 0x18F60CBE05420509}, {0x7594FC1CF900FE89, 0xDC9BCB413C8B53C8}},  // 26/64
    {{0x346992398A1993CB, 0x9DE3895E62666EE2}, {0x74C6FE3635F018F3, 0x06E9844E5EE8C53B}},  // 27/64
    {{0x363B060A642C2D28, 0xEDE9A33057362956}, {0x73F1B3E94AB67D8B, 0x5B5508F2A0CE6803}},  // 28/64
    {{0x3809162F62814646, 0x7F99D5FA7E9A0666}, {0x73152A8ACA5CB853, 0xB858AEA0EA607242}},  // 29/64
    {{0x39D3A5C7A94A3DB4, 0x0DD7B494759FD811}, {0x72316FE3386A10D5, 0x9E8D0AC8091478A3}},  // 30/64
    {{0x3B9A982A65393486, 0xA6370B8FECCF359D}, {0x7146922E2C5D77B9, 0x112F11955E001E22}},  // 31/64
    {{0x3D5DD0E8960BDFD0, 0xEC9786C9FB06F6CD}, {0x7054A0196DF53E76, 0xDEEECED17D7D6CC3}},  // 32/64
    {{0x3F1D33CED5792E33, 0xB2A15E5A014684B2}, {0x6F5BA8C40A53D498, 0xDDE6446084E6A0E3}},  // 33/64
    {{0x40D8A4E71A6552D2, 0x73287C684FEA6B55}, {0x6E5BBBBD62103828, 0xB4798F1F5BC0674E}},  // 34/64
    {{0x4290087A78400290, 0x9BC5EC6EB0A3A9E8}, {0x6D54E90430413831, 0xFEF28E04F42AF4CA}},  // 35/64
    {{0x44434312DA70EDD9, 0x1899880998112939}, {0x6C4741058A93188E, 0xEAB0F7DE060D4D2A}},  // 36/64
    {{0x45F2397CBBB6C04D, 0x795C40B8921EB1EB}, {0x6B32D49BDA77958F, 0xB6A8DD6B6CC45221}},  // 37/64
    {{0x479CD0C8D95D3091, 0x51FD27A0EAD1FFEA}, {0x6A17B50DCF80B466, 0xF818E17B1E46C982}},  // 38/64
    {{0x4942EE4DE22EECF5, 0x1E8122BDE672CE21}, {0x68F5F40D4AF73A97, 0x245135E6996B7491}},  // 39/64
    {{0x4AE477AA21087605, 0xC8E24DE95504F429}, {0x67CDA3B644BE12E2, 0xDFF3A86E9F984758}},  // 40/64
    {{0x4C8152C522F13DF6, 0xB42095A135B3AF6B}, {0x669ED68DA9945172, 0x2CFCC9FA7A88440D}},  // 41/64
    {{0x4E1965D158A0AB77, 0x8292B627C2BCC8E5}, {0x65699F8032C7F2F4, 0x1025DE079D335073}},  // 42/64
    {{0x4FAC974DB354E7C8, 0x351E3D51E080CCC2}, {0x642E11E1376BDB78, 0x0A77AA3623C94B41}},  // 43/64
    {{0x513ACE073CE1AAC1, 0x293E195AAFAA02E1}, {0x62EC416977240186, 0x3E03E9474C0F1A40}},  // 44/64
    {{0x52C3F11AAADD8404, 0x36815CE33166E94A}, {0x61A44235DE9B1899, 0xC7FF15FF4EE89C0D}},  // 45/64
    {{0x5447E7F5ECD46EA3, 0xF179E3B77CF121CD}, {0x605628C645B57388, 0x5D1BD1F75C8658AD}},  // 46/64
    {{0x55C69A59B566CC39, 0x08769A1F632EBF1D}, {0x5F0209FC27953B8E, 0x30A4A354465FA6D1}},  // 47/64
    {{0x573FF05AFE3C3596, 0xCB370EB578A05244}, {0x5DA7FB1954847B9F, 0x60A8C1CE5CECC9DA}},  // 48/64
    {{0x58B3D26486B1E212, 0x267AA49DBE611DEA}, {0x5C4811BE9DD9E142, 0x5B0A5029C80B5FD1}},  // 49/64
    {{0x5A2229384D2CBA94, 0x82C89BB2A1A52CE9}, {0x5AE263EA7BED748A, 0xD63C3667A58D24C7}},  // 50/64
    {{0x5B8ADDF102F78378, 0xC6B3D40295674893}, {0x597707F7AE32E7CD, 0x07C9719907116807}},  // 51/64
}};

// pi/2 * 2^192 rounded to nearest, least significant word first.
inline constexpr std::array<std::uint64_t, 4> HalfPi192{0x52049C1114CF98E8u, 0x898CC51701B839A2u,
                                                 0x921FB54442D18469u, 0x0000000000000001u};
// 2/pi * 2^64, rounded down: only picks the quarter turn; any choice that
// leaves the remainder within the table is exact.
inline constexpr std::uint64_t TwoOverPi64 = 0xA2F9836E4E441529u;

}  // namespace tamro::detail
