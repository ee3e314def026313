#pragma once
#include "engine/game/GameScreens.h"

// Screen 5 of the game: buying from and selling to an NPC's shop.
class CShopScreen : public CGameScreen
{
public:
    CShopScreen() = default;
    ~CShopScreen() override = default;
};
