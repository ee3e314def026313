#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

// A smith repairs the damaged items of the backpack for gold.
class CSmithRepairForm : public CGameForm
{
public:
    void Setup(int32_t nPriceFactor);
};
