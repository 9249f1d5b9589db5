/*
 * Wraps the inline arithmetic of extended_core.h in ordinary functions, for callers that include
 * only the interface.
 */
#include "geometry/extended_arith.h"

#include "geometry/extended_core.h"

namespace tamro {

Extended extendedFromInt16(std::int16_t value) { return detail::extendedFromInt16(value); }
// Without detail:: the name would find this function itself and recurse.
Extended extendedMul(const Extended& a, const Extended& b) { return detail::extendedMul(a, b); }
Extended extendedAdd(const Extended& a, const Extended& b) { return detail::extendedAdd(a, b); }
Extended extendedSub(const Extended& a, const Extended& b) { return detail::extendedSub(a, b); }
std::int16_t roundToInt16Wrapped(const Extended& value) { return detail::roundToInt16Wrapped(value); }

}  // namespace tamro
