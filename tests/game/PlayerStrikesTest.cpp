/*
 * Checks how much damage a player's strike does and what it costs the weapon and the skill
 * counters. The fixture registers an item type, creates one item of it and puts it in the main
 * hand; the tests then pass RollStrike a creature or null. The weapon's range leaves one possible
 * roll, so exact numbers can be compared.
 */
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "tests/game/PlayerFixture.h"

#include <gtest/gtest.h>

#include <numeric>

using testing_support::PlayerFixture;

namespace
{

constexpr uint8_t kWeapon = 1;
constexpr uint8_t kHeavyWeaponKind = 3;

// A player whose heavy weapon strikes for exactly 12: a 10..10 weapon with skills of 33 (the weapon's
// own range) plus strength and dexterity 15 (15 / 10 + 15 / 10 on the minimum, 15 / 8 + 15 / 8 on the
// maximum).
class PlayerStrikes : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        for (int nSkill : {2, 3, 4, 7})
            m_player.m_skillBase[nSkill] = 33;
        CItemType* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName("mine_axe");
        pType->SetName("axe");
        pType->m_nCategory = kWeapon;
        pType->m_nSubtype = kHeavyWeaponKind;
        // Equal bounds take chance out of the roll. The divisions drop fractions, so both ends
        // come to 10 + 1 + 1 = 12.
        pType->m_nMinDamage = 10;
        pType->m_nMaxDamage = 10;
        m_game.m_ItemTypeTable.AddItemType(pType);
        m_pAxe = pType->CreateItem(-1);
        m_pAxe->m_nCondition = 1000;
        // Backpack and hand slot refer to the same item, not to two copies.
        m_player.m_backpack.AddItem(m_pAxe);
        m_player.m_pEquipment[kSlotMainHand] = m_pAxe;
    }

    int TotalSkillUses() const
    {
        return std::accumulate(std::begin(m_player.m_skillUses), std::end(m_player.m_skillUses), 0);
    }

    CItem* m_pAxe = nullptr;
};

TEST_F(PlayerStrikes, ACreaturesArmourIsTakenOffTheRollButNeverBelowZero)
{
    struct Case
    {
        uint16_t nArmour;
        int want;
    };
    // Armour 5 leaves 12 - 5 = 7, and 40 would give -28 but must yield 0.
    for (const Case& c : {Case{0, 12}, Case{5, 7}, Case{12, 0}, Case{40, 0}})
    {
        CMonsterType type;
        type.m_nStats[kStatArmorClass] = c.nArmour;
        CMonsterInstance creature;
        creature.m_pType = &type;
        EXPECT_EQ(m_player.RollStrike(&creature), c.want) << c.nArmour;
    }
}

TEST_F(PlayerStrikes, OnlyAStrikeOnACreatureWearsTheWeaponAndCountsItsSkills)
{
    EXPECT_EQ(m_player.RollStrike(nullptr), 12);
    EXPECT_EQ(m_pAxe->m_nCondition, 1000);
    EXPECT_EQ(TotalSkillUses(), 0);

    CMonsterType type;
    CMonsterInstance creature;
    creature.m_pType = &type;
    m_player.RollStrike(&creature);
    EXPECT_EQ(m_pAxe->m_nCondition, 1000 - 12);
    int nPrimary = 0;
    int nSecondary = 0;
    m_pAxe->m_pType->GetSkills(nPrimary, nSecondary);
    EXPECT_EQ(m_player.m_skillUses[nPrimary], 1);
    // Together with the primary count of 1, a total of 1 shows that no other skill, the secondary
    // included, was counted.
    EXPECT_EQ(TotalSkillUses(), 1);
}

} // namespace
