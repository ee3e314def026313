#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

class CNpcType;

// Chooses the item to enchant or the wand to recharge.
class CEnchantItemForm : public CGameForm
{
public:
    void Setup(CNpcType* pEnchanter, int32_t nLevel, int32_t bRecharge);
};
