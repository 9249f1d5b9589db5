#include "wad/colour_match_quick.h"

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

std::int64_t distance(const Lab& p, const Lab& q) {
    const std::int64_t dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

}  // namespace

std::int64_t cubeRootQuick(std::uint64_t x) {
    auto r = static_cast<std::uint64_t>(std::cbrt(static_cast<double>(x)));
    while (r > 0 && r * r * r > x) --r;
    while ((r + 1) * (r + 1) * (r + 1) <= x) ++r;
    return static_cast<std::int64_t>(r);
}

std::uint8_t srgbByteQuick(std::uint32_t linear) {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> bytes(65536);
        for (std::uint32_t v = 0; v < bytes.size(); ++v) bytes[v] = srgbByte(v);
        return bytes;
    }();
    return linear < table.size() ? table[linear] : 255;
}

LightnessOrder::LightnessOrder(const std::array<Lab, 256>& lab, int last) : lab_(lab) {
    for (int i = 0; i <= last; ++i) order_.push_back(static_cast<std::uint8_t>(i));
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint8_t x, std::uint8_t y) { return lab[x].l < lab[y].l; });
}

std::uint8_t LightnessOrder::nearest(const Lab& want) const {
    // The first colour at least as light as the wanted one.
    const auto start =
        std::partition_point(order_.begin(), order_.end(), [&](std::uint8_t i) { return lab_[i].l < want.l; });
    std::int64_t best = -1;
    std::uint8_t bestIndex = 0;
    const auto consider = [&](std::uint8_t i) {
        const std::int64_t d = distance(lab_[i], want);
        if (best < 0 || d < best || (d == best && i < bestIndex)) best = d, bestIndex = i;
    };
    const auto farOff = [&](std::uint8_t i) {
        const std::int64_t dl = lab_[i].l - want.l;
        return best >= 0 && dl * dl > best;
    };
    auto up = start;
    auto down = start;
    bool upOpen = up != order_.end(), downOpen = down != order_.begin();
    while (upOpen || downOpen) {
        if (upOpen) {
            if (farOff(*up)) {
                upOpen = false;
            } else {
                consider(*up);
                upOpen = ++up != order_.end();
            }
        }
        if (downOpen) {
            if (farOff(*(down - 1))) {
                downOpen = false;
            } else {
                consider(*--down);
                downOpen = down != order_.begin();
            }
        }
    }
    return bestIndex;
}

}  // namespace tamro
