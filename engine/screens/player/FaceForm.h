#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

// Lets the player choose a face for the portrait.
class CFaceForm : public CGameForm
{
public:
    void Setup();
};
