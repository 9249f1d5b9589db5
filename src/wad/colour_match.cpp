#include "wad/colour_match.h"

#include <algorithm>

#include "wad/colour_match_quick.h"

namespace tamro {

namespace {

// The sRGB transfer curve, decoded: round(65535 * linear(i / 255)).
constexpr std::array<std::uint16_t, 256> LinearTable{
    0,     20,    40,    60,    80,    99,    119,   139,   159,   179,   199,   219,   241,   264,   288,   313,
    340,   367,   396,   427,   458,   491,   526,   562,   599,   637,   677,   718,   761,   805,   851,   898,
    947,   997,   1048,  1101,  1156,  1212,  1270,  1330,  1391,  1453,  1517,  1583,  1651,  1720,  1790,  1863,
    1937,  2013,  2090,  2170,  2250,  2333,  2418,  2504,  2592,  2681,  2773,  2866,  2961,  3058,  3157,  3258,
    3360,  3464,  3570,  3678,  3788,  3900,  4014,  4129,  4247,  4366,  4488,  4611,  4736,  4864,  4993,  5124,
    5257,  5392,  5530,  5669,  5810,  5953,  6099,  6246,  6395,  6547,  6700,  6856,  7014,  7174,  7335,  7500,
    7666,  7834,  8004,  8177,  8352,  8528,  8708,  8889,  9072,  9258,  9445,  9635,  9828,  10022, 10219, 10417,
    10619, 10822, 11028, 11235, 11446, 11658, 11873, 12090, 12309, 12530, 12754, 12980, 13209, 13440, 13673, 13909,
    14146, 14387, 14629, 14874, 15122, 15371, 15623, 15878, 16135, 16394, 16656, 16920, 17187, 17456, 17727, 18001,
    18277, 18556, 18837, 19121, 19407, 19696, 19987, 20281, 20577, 20876, 21177, 21481, 21787, 22096, 22407, 22721,
    23038, 23357, 23678, 24002, 24329, 24658, 24990, 25325, 25662, 26001, 26344, 26688, 27036, 27386, 27739, 28094,
    28452, 28813, 29176, 29542, 29911, 30282, 30656, 31033, 31412, 31794, 32179, 32567, 32957, 33350, 33745, 34143,
    34544, 34948, 35355, 35764, 36176, 36591, 37008, 37429, 37852, 38278, 38706, 39138, 39572, 40009, 40449, 40891,
    41337, 41785, 42236, 42690, 43147, 43606, 44069, 44534, 45002, 45473, 45947, 46423, 46903, 47385, 47871, 48359,
    48850, 49344, 49841, 50341, 50844, 51349, 51858, 52369, 52884, 53401, 53921, 54445, 54971, 55500, 56032, 56567,
    57105, 57646, 58190, 58737, 59287, 59840, 60396, 60955, 61517, 62082, 62650, 63221, 63795, 64372, 64952, 65535,
};

}  // namespace

std::int64_t cubeRootByHalving(std::uint64_t x) {
    std::uint64_t low = 0, high = 1u << 17;  // high^3 is past every x given
    while (high - low > 1) {
        const std::uint64_t mid = (low + high) / 2;
        (mid * mid * mid <= x ? low : high) = mid;
    }
    return static_cast<std::int64_t>(low);
}

namespace {

// OKLab's two matrices, times 2^14, rounded.
constexpr std::int64_t ToLms[3][3] = {{6754, 8787, 843}, {3472, 11153, 1760}, {1447, 4616, 10322}};
constexpr std::int64_t ToLab[3][3] = {{3448, 13003, -67}, {32408, -39790, 7383}, {424, 12825, -13249}};

}  // namespace

std::uint16_t linearLight(std::uint8_t srgb) { return LinearTable[srgb]; }

std::uint8_t srgbByte(std::uint32_t linear) {
    const auto above = std::lower_bound(LinearTable.begin(), LinearTable.end(), linear);
    if (above == LinearTable.end()) return 255;
    if (above == LinearTable.begin()) return 0;
    const std::uint32_t high = *above, low = *(above - 1);
    const auto index = static_cast<std::uint8_t>(above - LinearTable.begin());
    return linear - low <= high - linear ? static_cast<std::uint8_t>(index - 1) : index;
}

Lab okLab(Rgb colour) {
    const std::int64_t rgb[3] = {linearLight(colour.red), linearLight(colour.green), linearLight(colour.blue)};
    std::int64_t root[3];
    for (int i = 0; i < 3; ++i) {
        const std::int64_t lms = ToLms[i][0] * rgb[0] + ToLms[i][1] * rgb[1] + ToLms[i][2] * rgb[2];
        root[i] = cubeRootQuick(static_cast<std::uint64_t>(lms) << 18);  // at most 2^16
    }
    std::int64_t out[3];
    for (int i = 0; i < 3; ++i) out[i] = (ToLab[i][0] * root[0] + ToLab[i][1] * root[1] + ToLab[i][2] * root[2]) >> 10;
    return {out[0], out[1], out[2]};
}

std::uint8_t nearestByScan(const std::array<Lab, 256>& lab, const Lab& want, int last) {
    int best = 0;
    std::int64_t bestDistance = -1;
    for (int i = 0; i <= last; ++i) {
        const Lab& have = lab[static_cast<std::size_t>(i)];
        const std::int64_t dl = have.l - want.l, da = have.a - want.a, db = have.b - want.b;
        const std::int64_t distance = dl * dl + da * da + db * db;
        if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return static_cast<std::uint8_t>(best);
}

ColourMatcher::ColourMatcher(const Palette& palette) : lab_(std::make_unique<std::array<Lab, 256>>()) {
    for (std::size_t i = 0; i < 256; ++i) (*lab_)[i] = okLab(palette.colours[i]);
    lit_ = std::make_unique<LightnessOrder>(*lab_, FullBrightFirst - 1);
    all_ = std::make_unique<LightnessOrder>(*lab_, 255);
}

ColourMatcher::~ColourMatcher() = default;
ColourMatcher::ColourMatcher(ColourMatcher&&) noexcept = default;

std::uint8_t ColourMatcher::nearest(Rgb colour, Brightness brightness) {
    const bool fullBright = brightness == Brightness::FullBright;
    std::vector<std::uint64_t>& memo = memo_[fullBright ? 1 : 0];
    if (memo.empty()) memo.assign(MemoSlots, 0);
    const std::uint64_t key = std::uint64_t{colour.red} << 16 | std::uint64_t{colour.green} << 8 | colour.blue;
    // One slot a colour, by a multiplicative hash; a slot holds key + 1 and
    // the index, so an empty slot (0) matches no colour.
    std::uint64_t& slot = memo[static_cast<std::size_t>((key * 2654435761u) >> 8 & (MemoSlots - 1))];
    if (slot >> 8 == key + 1) return static_cast<std::uint8_t>(slot & 0xFF);
    const std::uint8_t index = (fullBright ? *all_ : *lit_).nearest(okLab(colour));
    slot = (key + 1) << 8 | index;
    return index;
}

}  // namespace tamro
