/*
 * Pins the storage and price figures of effects: CEffect::GetCosts for a single effect,
 * CEffectList::GetCosts for the sum over a list, and CEffectList::GetChargedPrice for a partly
 * used wand. The game passed in supplies the spells, diseases and monster types that an effect's
 * argument names by id, so the fixture registers them before a test asks for costs. An argument
 * that finds no record costs zero without a debug halt, whereas a kind that has no costs raises
 * one.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace
{

// The cost tables fill this by position, so reordering the members would silently change the
// meaning of their rows.
struct Entry
{
    uint8_t nKind;
    int16_t m = 0;
    int16_t P = 0;
    uint8_t R = 0;
    const char* pArgument = nullptr;
};

// The caller owns the result and must either delete it or hand it to a spell or list.
CEffect* MakeEffect(const Entry& e)
{
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = e.nKind;
    pEffect->m_nMagnitudeBase = e.m;
    pEffect->m_nMagnitudePerLevel = e.P;
    pEffect->m_nRadius = e.R;
    pEffect->SetArgument(e.pArgument);
    return pEffect;
}

// A game with a skill-dependent spell and a skill-free one of price 20, a disease of seriousness 50 and
// a base monster type.
class EffectCostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        // Kind 25 makes this spell skill-dependent and kind 46 makes the next one skill-free,
        // which is why a wand with a skill of 40 costs 40 and 66 for base_fire but 20 and 33 for
        // base_mark.
        AddSpell("base_fire", 25);
        AddSpell("base_mark", 46);
        CDisease* pDisease = new CDisease;
        pDisease->GetId().SetName("base_plague");
        pDisease->m_nSeriousness = 50;
        m_game.m_diseases.Add(pDisease);
        CBaseMonsterType* pOrc = new CBaseMonsterType;
        pOrc->GetId().SetName("base_orc");
        m_game.m_MonsterTypeTable.AddBaseMonsterType(pOrc);
    }

    void AddSpell(const char* pId, uint8_t nEffectKind)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nPrice = 20;
        pSpell->AddEffect(MakeEffect({nEffectKind}));
        m_game.m_spells.Add(pSpell);
    }

    CGame m_game;
};

TEST_F(EffectCostTest, StorageAndPriceByKindAndUsage)
{
    struct Case
    {
        Entry e;
        int nUsage;
        int nStorage;
        int nPrice;
    };
    // Magnitudes up to 100 are plain and larger ones are percentages, so kind 25 drops from 6050
    // at 100 to 54 at 101, and the sign makes no difference at -101. Usage scales the price but
    // not the storage: kind 1 with 10 costs 1000 at usage 2 and half of that at usage 15.
    const Case cases[] = {
        {{2, 5}, 7, 0, 0},
        {{1, 10}, 2, 250, 1000},
        {{1, 10}, 15, 250, 500},
        {{3, 10}, 6, 12, 16},
        {{15, 10}, 2, 2040, 32700},
        {{15, 150}, 2, 660, 10300},
        {{25, 10}, 3, 200, 900},
        {{25, 10, 0, 1}, 5, 400, 2900},
        {{25, 100}, 3, 6050, 52200},
        {{25, 101}, 3, 54, 205},
        {{25, -101}, 3, 54, 205},
        {{29, 0, 0, 1}, 5, 1000, 10000},
        {{29, 1, 0, 1}, 5, 10, 50},
        {{30, 0}, 5, 200, 2000},
        {{31, 5, 40, 0, "base_fire"}, 10, 40, 66},
        {{31, 5, 0, 0, "base_fire"}, 10, 20, 33},
        {{31, 5, 40, 0, "base_mark"}, 10, 20, 33},
        {{31, 1, 30, 0, "base_fire"}, 11, 6, 10},
        {{31, 1, 0, 0, "base_fire"}, 12, 4, 40},
        {{31, 5, 40, 0, "base_none"}, 10, 0, 0},
        {{17, 110, 0, 0, "base_plague"}, 2, 600, 5500},
        {{17, 110, 0, 0, "base_none"}, 2, 0, 0},
        {{32, 0, 0, 0, "base_plague"}, 3, 205, 625},
        {{32, 120, 0, 1, "base_plague"}, 5, 2700, 63000},
        {{23, 10, 0, 0, "base_orc"}, 3, 135, 720},
        {{23, 10, 0, 0, "base_none"}, 3, 0, 0},
        {{24, 110}, 15, 80, 135},
        {{18, 150}, 1, 0, 0},
        {{39}, 6, 400, 666},
        {{57, 115}, 6, 15, 10},
        {{58, -3}, 2, 50, 118},
    };
    for (const Case& c : cases)
    {
        // Starting at -1 shows that GetCosts writes both results even where the expected cost is
        // 0.
        int nStorage = -1;
        int nPrice = -1;
        CEffect* pEffect = MakeEffect(c.e);
        pEffect->GetCosts(&m_game, c.nUsage, &nStorage, &nPrice);
        delete pEffect;
        EXPECT_EQ(nStorage, c.nStorage)
            << "kind " << int(c.e.nKind) << " m " << c.e.m << " usage " << c.nUsage;
        EXPECT_EQ(nPrice, c.nPrice) << "kind " << int(c.e.nKind) << " m " << c.e.m << " usage " << c.nUsage;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(EffectCostTest, KindWithoutCostsIsAConsistencyFailureAndCostsNothing)
{
    for (uint8_t nKind : {0, 37, 42, 54, 59})
    {
        int nStorage = -1;
        int nPrice = -1;
        CEffect* pEffect = MakeEffect({nKind, 10});
        pEffect->GetCosts(&m_game, 2, &nStorage, &nPrice);
        delete pEffect;
        EXPECT_EQ(nStorage, 0) << int(nKind);
        EXPECT_EQ(nPrice, 0) << int(nKind);
        // Checked inside the loop so that a kind with no halt, or with more than one, is named.
        testing_support::ExpectDebugHalts(1, testing::Message() << int(nKind));
    }
}

TEST_F(EffectCostTest, LargeMagnitudesWrapAroundInThirtyTwoBits)
{
    int nStorage = 0;
    int nPrice = 0;
    CEffect* pEffect = MakeEffect({1, 32767});
    pEffect->GetCosts(&m_game, 2, &nStorage, &nPrice);
    delete pEffect;
    // 32767 x 32767 = 1,073,676,289; times 8 passes 2^31 and wraps to -524,280.
    EXPECT_EQ(nStorage, 1073676439);
    // The constants are those of small magnitudes: 10 x 10 + 150 = 250 and 10 x 10 x 8 + 200 =
    // 1000. Here 200 is added after the wrap.
    EXPECT_EQ(nPrice, -524080);
}

TEST_F(EffectCostTest, ListSumsItsEntriesForOneUsage)
{
    CEffectList list;
    int nStorage = -1;
    int nPrice = -1;
    // An empty list must overwrite the -1 values with zero.
    list.GetCosts(&m_game, 6, &nStorage, &nPrice);
    EXPECT_EQ(nStorage, 0);
    EXPECT_EQ(nPrice, 0);
    list.Add(MakeEffect({1, 10}));
    list.Add(MakeEffect({3, 10}));
    list.GetCosts(&m_game, 6, &nStorage, &nPrice);
    EXPECT_EQ(nStorage, 250 + 12);
    // At usage 6 the price of kind 1 is two thirds of 1000, truncated to 666 before the sum.
    EXPECT_EQ(nPrice, 666 + 16);
}

TEST_F(EffectCostTest, ChargedPriceIsTheWandPriceShareOfTheRemainingCharges)
{
    CEffectList empty;
    EXPECT_EQ(empty.GetChargedPrice(&m_game, 3), 0);

    CEffectList wand;
    wand.Add(MakeEffect({31, 5, 40, 0, "base_fire"}));
    // 66 x 3 / 5 is 39.6, which truncates to 39; multiplying before dividing matters in integers.
    EXPECT_EQ(wand.GetChargedPrice(&m_game, 3), 39);
    EXPECT_EQ(wand.GetChargedPrice(&m_game, 5), 66);
    EXPECT_EQ(wand.GetChargedPrice(&m_game, 0), 0);

    // Without a full number of charges the price counts per charge.
    CEffectList noCharges;
    // Magnitude 0 leaves no full number to divide by, so the price of 666 is taken twice for two
    // charges.
    noCharges.Add(MakeEffect({39, 0}));
    EXPECT_EQ(noCharges.GetChargedPrice(&m_game, 2), 1332);
}

} // namespace
