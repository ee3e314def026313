#pragma once
#include <algorithm>

// A percent value p is stored in an entry's magnitude shifted away from the exact values: p + 100 when
// p is 0 or more, p - 100 when it is negative. Magnitudes within -100..100 are exact values.
constexpr int EncodePercent(int nPercent)
{
    return nPercent < 0 ? nPercent - 100 : nPercent + 100;
}

constexpr int DecodePercent(int nMagnitude)
{
    return nMagnitude < -100 ? nMagnitude + 100 : nMagnitude - 100;
}

constexpr bool IsPercentMagnitude(int nMagnitude)
{
    return nMagnitude < -100 || nMagnitude > 100;
}

// The chance 0..100 of an on-hit entry: its magnitude read as a percent value; an exact or negative
// magnitude is no chance at all.
constexpr int DecodeHitChance(int nMagnitude)
{
    return std::clamp(DecodePercent(nMagnitude), 0, 100);
}
