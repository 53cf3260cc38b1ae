#pragma once

#include <functional>

/** True when a and b hold the same number, for the places where exact equality is what
    is meant. Comparing through std::equal_to keeps -Wfloat-equal, which is there to flag
    the accidental exact comparisons, quiet for the intended ones.
*/
template <typename Float>
constexpr bool exactlyEqual (Float a, Float b) noexcept
{
    return std::equal_to<Float>() (a, b);
}
