#pragma once
#include "engine/game/GameScreens.h"

// Screen 3 of the game: the services of an NPC with an interior. Left through "Leave" while its city-door
// flag is set, it plays the door's closing sound and clears both screens' flags.
class CNpcServicesScreen : public CGameScreen
{
public:
    CNpcServicesScreen() = default;
    ~CNpcServicesScreen() override = default;

    int m_bCityDoor = 0;
};
