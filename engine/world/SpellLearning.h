#pragma once
#include "engine/world/SpellTable.h"

// A spell of a school that players learn: the spells of magic items, and a spell of no school, are no
// player's.
inline bool IsLearnableSpell(const CSpell* pSpell)
{
    return pSpell && pSpell->m_nSchool >= kSchoolHeal && pSpell->m_nSchool < kSchoolMagicItems;
}
