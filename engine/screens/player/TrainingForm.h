#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

class CNpcType;

// A trainer raises one skill of the player for gold.
class CTrainingForm : public CGameForm
{
public:
    void Setup(CNpcType* pNpcType);
};
