/*
 * Converts colours between sRGB bytes, linear light and OKLab, and finds the nearest palette entry
 * by looking at each candidate. okLab() goes from the light table through coneResponse() and an
 * integer cube root to labOfRoots(); paletteLab() does this for a whole palette, and
 * nearestByScan() searches the result. The quicker matcher builds its palette here and falls back
 * on the scan, so its own roots and tie rule have to agree with these.
 */
#include "wad/colour_match.h"

#include <algorithm>

namespace tamro {

// The header's extern declaration gives this constant external linkage, so the include must come
// first. srgbByte() searches the table by halving and needs its values in ascending order.
constexpr std::array<std::uint16_t, 256> LinearLightTable{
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

std::int64_t cubeRootByHalving(std::uint64_t x) {
    std::uint64_t low = 0, high = 1u << 17;  // high^3 is past every x given
    // low^3 <= x < high^3 holds throughout, so low is the answer once the two are neighbours: 26
    // gives 2 and 27 gives 3.
    while (high - low > 1) {
        const std::uint64_t mid = (low + high) / 2;
        (mid * mid * mid <= x ? low : high) = mid;
    }
    return static_cast<std::int64_t>(low);
}

std::uint8_t srgbByte(std::uint32_t linear) {
    const auto above = std::lower_bound(LinearLightTable.begin(), LinearLightTable.end(), linear);
    if (above == LinearLightTable.end()) return 255;
    // Only 0 gets here, and there is no lower entry to compare it with.
    if (above == LinearLightTable.begin()) return 0;
    const std::uint32_t high = *above, low = *(above - 1);
    const auto index = static_cast<std::uint8_t>(above - LinearLightTable.begin());
    // For 30, between entries 20 and 40, both distances are 10 and the lower index 1 is returned;
    // 31 gives 2.
    return linear - low <= high - linear ? static_cast<std::uint8_t>(index - 1) : index;
}

Lab okLab(Rgb colour) {
    const std::int64_t linear[3] = {linearLight(colour.red), linearLight(colour.green), linearLight(colour.blue)};
    std::int64_t root[3];
    // The shift by 18 makes the root 2^6 times larger, keeping six more binary digits. For white
    // the first response is 16384 * 65535 and its root 65535.
    for (int i = 0; i < 3; ++i) root[i] = cubeRootByHalving(static_cast<std::uint64_t>(coneResponse(i, linear)) << 18);
    return labOfRoots(root);
}

std::uint8_t nearestByScan(const std::array<Lab, 256>& lab, const Lab& want, int last) {
    int best = 0;
    std::int64_t bestDistance = -1;
    for (int i = 0; i <= last; ++i) {
        const std::int64_t distance = labDistance(lab[static_cast<std::size_t>(i)], want);
        // The strict comparison keeps the lowest index among equal colours, as PaletteCells does;
        // -1 means nothing has been measured yet. last must stay within 0 to 255.
        if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return static_cast<std::uint8_t>(best);
}

std::array<Lab, 256> paletteLab(const Palette& palette) {
    std::array<Lab, 256> lab{};
    for (std::size_t i = 0; i < 256; ++i) lab[i] = okLab(palette.colours[i]);
    return lab;
}

}  // namespace tamro
