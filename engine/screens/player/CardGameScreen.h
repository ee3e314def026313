#pragma once
#include "engine/game/GameScreens.h"

#include <cstdint>

// Screen 12: a card match between the player and an NPC for a bet.
class CCardGameScreen : public CGameScreen
{
public:
};
