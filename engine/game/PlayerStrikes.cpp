/*
 * Rolls the damage of one strike: the struck creature's armor class is subtracted, down to zero;
 * without a creature RollAttackDamage decides alone.
 */
#include "engine/game/Player.h"

#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <algorithm>

int CPlayer::RollStrike(const CMonsterInstance* pCreature)
{
    if (!pCreature)
        return RollAttackDamage();
    const int nDamage = RollDamage(1);
    CountWeaponSkillUse();
    const int nArmor = pCreature->m_pType ? pCreature->m_pType->GetArmorClass() : 0;
    return std::max(0, nDamage - nArmor);
}
