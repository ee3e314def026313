#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

class CItem;

// Repairs the damaged items of the backpack with a hammer.
class CRepairForm : public CGameForm
{
public:
    void Setup(CItem* pHammer);
};
