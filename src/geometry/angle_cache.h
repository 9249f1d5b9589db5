// The turns of the angles seen last, kept by the angle's six bytes: levels
// repeat their angles, and a turn costs a sine and a cosine.
//
// Why a kept turn is the turn that would be computed: the turn of an angle
// (degToRad, then the sine and cosine) is a function of the angle's six
// bytes alone, with no state and no other input, so equal bytes give equal
// turns. A slot is marked empty before a turn is computed into it and filled
// only when the computation has returned; one that ends in a fatal error
// leaves the slot empty, so the same angle is computed, and fails, again
// the next time, at the same brush as without the cache. The slots
// are compared on all six bytes, so two angles that share a slot never
// take each other's turn. The cache writes only its own slots: the slot
// number is masked to the array's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "numeric/real6.h"

namespace tamro {

template <class Turn, std::size_t Slots>
class AngleCache {
    static_assert(Slots > 0 && (Slots & (Slots - 1)) == 0, "a power of two, so that a mask picks the slot");

public:
    // The turn of `angle`: the one kept for its bytes, else compute(angle),
    // kept for next time.
    template <class Compute>
    const Turn& turnOf(const Real6& angle, Compute compute) {
        Slot& slot = slots_[slotOf(angle)];
        if (!slot.filled || !(slot.angle == angle)) {
            slot.filled = false;
            slot.turn = compute(angle);  // may end the run, the slot left empty
            slot.angle = angle;
            slot.filled = true;
        }
        return slot.turn;
    }

private:
    struct Slot {
        bool filled = false;
        Real6 angle{};
        Turn turn{};
    };

    static std::size_t slotOf(const Real6& angle) {
        std::uint32_t h = 0;
        for (const std::uint8_t byte : angle.bytes) h = h * 131u + byte;
        return static_cast<std::size_t>(h ^ (h >> 7)) & (Slots - 1);
    }

    std::array<Slot, Slots> slots_{};
};

}  // namespace tamro
