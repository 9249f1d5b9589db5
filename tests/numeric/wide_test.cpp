// The 64-by-64-bit product: the portable four-part path against a product
// made digit by digit here, and the compiler's 128-bit path, where the
// target has one, against the portable one, on random words and on the
// words where carries between the parts meet.
#include "numeric/wide.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace tamro {
namespace {

// a * b by 16-bit digits, schoolbook, carrying by hand.
Wide schoolbook(std::uint64_t a, std::uint64_t b) {
    std::array<std::uint64_t, 8> digits{};
    for (int i = 0; i < 4; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            const std::uint64_t t = ((a >> (16 * i)) & 0xFFFFu) * ((b >> (16 * j)) & 0xFFFFu) + digits[i + j] + carry;
            digits[i + j] = t & 0xFFFFu;
            carry = t >> 16;
        }
        digits[i + 4] += carry;
    }
    Wide w;
    for (int k = 3; k >= 0; --k) {
        w.hi = (w.hi << 16) | digits[k + 4];
        w.lo = (w.lo << 16) | digits[k];
    }
    return w;
}

void expectProducts(std::uint64_t a, std::uint64_t b) {
    const Wide expected = schoolbook(a, b), portable = multiply64Portable(a, b), used = multiply64(a, b);
    ASSERT_EQ(portable.hi, expected.hi) << a << " * " << b;
    ASSERT_EQ(portable.lo, expected.lo) << a << " * " << b;
    ASSERT_EQ(used.hi, portable.hi) << a << " * " << b << (HasNativeProduct ? " (128-bit path)" : "");
    ASSERT_EQ(used.lo, portable.lo) << a << " * " << b;
}

TEST(WideProduct, EdgeWords) {
    const std::uint64_t all = ~std::uint64_t{0};
    const std::array<std::uint64_t, 12> words{0,
                                              1,
                                              2,
                                              0xFFFFFFFFu,
                                              0x100000000u,
                                              all,
                                              all - 1,
                                              all >> 1,
                                              std::uint64_t{1} << 63,
                                              0x8000000080000000u,
                                              0xFFFFFFFF00000000u,
                                              0x00000000FFFFFFFFu | (all << 48)};
    for (const std::uint64_t a : words) {
        for (const std::uint64_t b : words) {
            expectProducts(a, b);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(WideProduct, RandomWordsOfEveryWidth) {
    std::mt19937_64 rng(23);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t a = rng() >> (rng() % 64), b = rng() >> (rng() % 64);
        expectProducts(a, b);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tamro
