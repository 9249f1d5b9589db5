/*
 * Hashes a radian value to one slot and, when that slot is empty or holds another key, recomputes
 * and overwrites it, so colliding values evict each other.
 */
#include "geometry/trig_cache.h"

namespace tamro {

SineCosine TrigCache::lookup(const Real6& radians) {
    std::uint32_t hash = 2166136261u;  // FNV-1a over the six bytes
    for (std::uint8_t byte : radians.bytes) hash = (hash ^ byte) * 16777619u;
    Entry& entry = entries_[hash % Slots];
    if (!entry.used || entry.key != radians) {
        entry.value = sineCosine(real6ToExtended(radians));
        entry.key = radians;
        entry.used = true;
        ++computed_;
    }
    return entry.value;
}

}  // namespace tamro
