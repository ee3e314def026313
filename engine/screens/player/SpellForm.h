#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

// The spell book: known spells and magic items by school, one chosen for casting.
class CSpellForm : public CGameForm
{
public:
    void Setup();
};
