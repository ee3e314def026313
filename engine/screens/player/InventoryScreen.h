#pragma once
#include "engine/game/GameScreens.h"

// Screen 4 of the game: the player's inventory and character sheet.
class CInventoryScreen : public CGameScreen
{
public:
    CInventoryScreen() = default;
    ~CInventoryScreen() override = default;
};
