#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

class CItem;

// Mixes potions from the ingredients of the backpack with an alchemy tool.
class CAlchemyForm : public CGameForm
{
public:
    void Setup(CItem* pTool);
};
