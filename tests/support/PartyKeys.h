#pragma once
#include "engine/screens/MainGameScreen.h"

#include <cstdint>
#include <cstdlib>

namespace testing_support
{

// The key that takes a party facing the direction (0 north, 90 west, 180 south, 270 east) on against a
// creature dx, dy cells away: a strike when it stands in front, a turn towards it when it stands beside, else
// a step towards it (along the row first).
inline uint16_t KeyTowards(int nFacing, int dx, int dy)
{
    int nWanted = 0;
    if (dx != 0)
        nWanted = dx > 0 ? 270 : 90;
    else
        nWanted = dy > 0 ? 180 : 0;
    if (nFacing != nWanted)
        return (nFacing + 90) % 360 == nWanted ? kKeyTurnLeft : kKeyTurnRight;
    return std::abs(dx) + std::abs(dy) == 1 ? kKeyAttack : kKeyForward;
}

} // namespace testing_support
