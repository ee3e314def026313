/*
 * Checks how a map area keeps effects and diseases for one monster, from adding entries to
 * totalling them, running them down, removing them and describing them as text. The fixture's
 * set-up builds a game, a map and a single monster, and the tests then address that monster by its
 * id. An update both applies poison and shortens durations, so its results are read from the
 * monster, from the entries left and from the creature record that the recording screen holds for
 * it. The tests share no state, as each gets a fresh fixture.
 */
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include "tests/support/MainGameScreenDouble.h"
#include "tests/support/RecordingMainGameScreen.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::RecordingMainGameScreen;

namespace
{

constexpr int kPoison = 26;
constexpr int kCurse = 27;
constexpr int kParalysis = 28;
constexpr int kPoisonResistance = 15;

// A game with a map holding one monster of 10 hit points drawn by a recorded creature record, and the
// disease "test_pox" (a -150 poison resistance).
class MapAreaEffectsTest : public ::testing::Test
{
protected:
    // The order matters: the game is initialised before its main screen is replaced, and the map
    // gets its game before it is created and asked for a monster.
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        m_pScreen = new RecordingMainGameScreen;
        testing_support::ReplaceMainGameScreen(m_game, m_pScreen);
        m_type.SetOwner(&m_game);
        m_type.m_nStats[kStatHitPoints] = 50;
        m_map.SetGame(&m_game);
        m_map.Create("test_map", "Map", false);
        m_pMonster = m_map.CreateMonster(&m_type, 2, 3);
        // Set apart from the type's 50, so current hit points and the type's stat cannot be
        // confused in the expected values.
        m_pMonster->m_nHp = 10;
        m_nId = m_pMonster->m_nId;
        // Ties the monster to a record the fixture owns, so wound flashes and palette changes made
        // during an update can be read back from m_sprite.
        m_pScreen->m_creatures[m_pMonster] = &m_sprite;

        m_pPox = new CDisease;
        m_pPox->GetId().SetName("test_pox");
        m_pPox->SetName("Pox");
        CEffect* pEffect = new CEffect;
        pEffect->m_nKind = kPoisonResistance;
        // Below -100 on purpose: the sums count only the part beyond 100, so this disease
        // contributes -50.
        pEffect->m_nMagnitudeBase = -150;
        m_pPox->AddEffect(pEffect);
        m_game.m_diseases.Add(m_pPox);
    }

    // Removes the monsters while m_sprite and m_type still exist; m_sprite is declared after the
    // map and would otherwise be destroyed before it.
    void TearDown() override { m_map.DeleteAllMonsters(); }

    std::string Describe()
    {
        CGameString text;
        m_map.DescribeActiveEffects(m_nId, text);
        return text.GetString();
    }

    // Members are destroyed in reverse order, so the map goes before the type and the game it
    // points to.
    CGame m_game;
    RecordingMainGameScreen* m_pScreen = nullptr;
    CMonsterType m_type;
    CMapArea m_map;
    CMonsterInstance* m_pMonster = nullptr;
    uint8_t m_nId = 0;
    CCreatureState m_sprite;
    CDisease* m_pPox = nullptr;
};

TEST_F(MapAreaEffectsTest, StrongerOrLongerEffectReplacesTheOneWithTheSameKeys)
{
    m_map.AddTimedEffect(m_nId, 5, 3, kPoison, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 4, kPoison, 0, nullptr);
    // A longer duration does not help a weaker value: 4 for 9 rounds loses to 5 for 4 rounds.
    // Duration decides only between equal values, which is why 5 for 2 rounds is ignored too.
    m_map.AddTimedEffect(m_nId, 4, 9, kPoison, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 2, kPoison, 0, nullptr);

    ASSERT_EQ(m_map.FindActiveEffects(m_nId)->GetCount(), 1);
    const CActiveEffect* pEffect = m_map.FindActiveEffect(m_nId, kPoison, 0, nullptr);
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(pEffect->m_nValue, 5);
    EXPECT_EQ(pEffect->m_nDuration, 4);
    EXPECT_EQ(pEffect->m_nSource, kActiveEffectTimed);

    // A stronger value wins even with a shorter duration. The entry is overwritten in place, so
    // the pointer fetched earlier shows the new numbers.
    m_map.AddTimedEffect(m_nId, 8, 1, kPoison, 0, nullptr);
    EXPECT_EQ(pEffect->m_nValue, 8);
    EXPECT_EQ(pEffect->m_nDuration, 1);
}

TEST_F(MapAreaEffectsTest, KeysSeparateEntries)
{
    m_map.AddTimedEffect(m_nId, 5, 3, 1, 4, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 3, 1, 5, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 3, 17, 0, "test_pox");
    m_map.AddTimedEffect(m_nId, 5, 3, 17, 0, "test_flu");
    // Has the same kind, second key and id as the third entry, so it raises that one from 5 to 6
    // and the count stays at 4.
    m_map.AddTimedEffect(m_nId, 6, 3, 17, 0, "test_pox");

    EXPECT_EQ(m_map.FindActiveEffects(m_nId)->GetCount(), 4);
    EXPECT_EQ(m_map.FindActiveEffect(m_nId, 17, 0, "test_pox")->m_nValue, 6);
    // A null id is a key of its own here and does not match entries that carry an id.
    EXPECT_EQ(m_map.FindActiveEffect(m_nId, 17, 0, nullptr), nullptr);
    EXPECT_EQ(m_map.FindActiveEffect(m_nId, 1, 6, nullptr), nullptr);
}

TEST_F(MapAreaEffectsTest, MonsterWithoutAListHasNothing)
{
    EXPECT_EQ(m_map.FindActiveEffect(m_nId, kPoison, 0, nullptr), nullptr);
    EXPECT_EQ(m_map.GetEffectTotal(m_nId, kPoison), 0);
    EXPECT_EQ(m_map.SumEffectValues(m_nId, kPoison, 0, nullptr), 0);
    EXPECT_EQ(m_map.RemoveTimedEffects(m_nId, kPoison), 0);
    EXPECT_EQ(m_map.UpdateMonsterEffects(m_nId, 1), 0);
    EXPECT_FALSE(m_map.IsMonsterCursed(m_nId));
    EXPECT_FALSE(m_map.IsMonsterParalyzed(m_nId));
    EXPECT_FALSE(m_map.HasMonsterDisease(m_nId, nullptr));
    m_map.CureMonsterDisease(m_nId, m_pPox);
    // Neither the queries nor the update, removal and cure above create a list as a side effect.
    EXPECT_EQ(m_map.FindActiveEffects(m_nId), nullptr);
    EXPECT_EQ(m_pMonster->m_nHp, 10);
}

TEST_F(MapAreaEffectsTest, TotalsAddValuesExceptPresenceKinds)
{
    m_map.AddTimedEffect(m_nId, 3, 5, kPoison, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 4, 5, kPoison, 1, nullptr);
    m_map.AddTimedEffect(m_nId, 7, 5, kCurse, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 0, 5, kCurse, 1, nullptr);

    EXPECT_EQ(m_map.GetMonsterPoison(m_nId), 7);
    EXPECT_EQ(m_map.GetMonsterEffect(m_nId, kPoison), 7);
    // A curse counts as present or absent: values 7 and 0 total 1, whereas poison of 3 and 4 adds
    // up to 7.
    EXPECT_EQ(m_map.GetEffectTotal(m_nId, kCurse), 1);
    EXPECT_TRUE(m_map.IsMonsterCursed(m_nId));
    EXPECT_FALSE(m_map.IsMonsterParalyzed(m_nId));
}

TEST_F(MapAreaEffectsTest, PoisonTakesHitPointsButLeavesOne)
{
    struct Case
    {
        int nPoison;
        int nHpLeft;
    };
    for (const Case& c : {Case{12, 1}, Case{10, 1}, Case{3, 7}})
    {
        m_pMonster->m_nHp = 10;
        // Needed between cases, since a weaker poison would not replace the stronger one left by
        // the case before.
        m_map.RemoveTimedEffects(m_nId, kPoison);
        m_map.AddTimedEffect(m_nId, c.nPoison, 0, kPoison, 0, nullptr);
        m_map.UpdateMonsterEffects(m_nId, 1);
        EXPECT_EQ(m_pMonster->m_nHp, c.nHpLeft) << c.nPoison;
    }
}

TEST_F(MapAreaEffectsTest, PoisonFlashesLikeAMeleeHit)
{
    struct Case
    {
        int nPoison;
        int nFlash;
    };
    // From 10 to 59 the flash is 50 plus 2 for each point above 10, so 11 gives 52 and 59 gives
    // 148. At 10 or less it is 50, and the cases from 60 up give 100. Hit points are not reset
    // between cases, so the flash follows the poison value, not the points actually lost.
    for (const Case& c :
         {Case{59, 148}, Case{60, 100}, Case{200, 100}, Case{10, 50}, Case{1, 50}, Case{11, 52}})
    {
        m_map.RemoveTimedEffects(m_nId, kPoison);
        m_map.AddTimedEffect(m_nId, c.nPoison, 0, kPoison, 0, nullptr);
        m_sprite = CCreatureState();
        m_sprite.m_nFlags = kCreatureMirrored;
        m_pMonster->m_nFlags = 0x7F;
        m_pMonster->m_nActionCounter = 0;

        m_map.UpdateMonsterEffects(m_nId, 1);

        EXPECT_EQ(m_sprite.m_nWound, c.nFlash) << c.nPoison;
        EXPECT_EQ(m_sprite.m_nFlags, kCreatureMirrored | kCreatureSecondWound) << c.nPoison;
        // 0x7F becomes 0x9F: bits 0x20 and 0x40 are cleared, 0x80 is set and the low five bits are
        // kept.
        EXPECT_EQ(m_pMonster->m_nFlags, 0x9F) << c.nPoison;
        EXPECT_EQ(m_pMonster->m_nActionCounter, 10) << c.nPoison;
    }
}

TEST_F(MapAreaEffectsTest, WithoutPoisonTheMonsterIsUntouched)
{
    m_map.AddTimedEffect(m_nId, 5, 3, kCurse, 0, nullptr);
    // Includes 0x20, a bit that a poison hit would clear, so an unwanted hit would show.
    m_pMonster->m_nFlags = 0x21;
    m_map.UpdateMonsterEffects(m_nId, 1);
    EXPECT_EQ(m_pMonster->m_nHp, 10);
    EXPECT_EQ(m_pMonster->m_nFlags, 0x21);
    EXPECT_EQ(m_sprite.m_nWound, 0);
}

TEST_F(MapAreaEffectsTest, DurationsRunDownAndExpiredEntriesGo)
{
    m_map.AddTimedEffect(m_nId, 5, 2, kCurse, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 0, kCurse, 1, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 7, kCurse, 2, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 3, kCurse, 3, nullptr);
    m_map.AddMonsterDisease(m_nId, m_pPox);

    // The result is the number of entries left: the curses with second keys 1 and 2, and the
    // disease.
    EXPECT_EQ(m_map.UpdateMonsterEffects(m_nId, 3), 3);

    EXPECT_EQ(m_map.FindActiveEffect(m_nId, kCurse, 0, nullptr), nullptr);
    // A starting duration of 0 means the entry does not run out, unlike the last curse, which goes
    // when its 3 rounds reach 0.
    EXPECT_EQ(m_map.FindActiveEffect(m_nId, kCurse, 1, nullptr)->m_nDuration, 0);
    EXPECT_EQ(m_map.FindActiveEffect(m_nId, kCurse, 2, nullptr)->m_nDuration, 4);
    EXPECT_EQ(m_map.FindActiveEffect(m_nId, kCurse, 3, nullptr), nullptr);
    EXPECT_TRUE(m_map.HasMonsterDisease(m_nId, m_pPox));
}

TEST_F(MapAreaEffectsTest, EndOfParalysisRestoresTheNormalPalette)
{
    m_type.m_nPaletteIndex = 5;
    m_type.m_nParalysedPaletteIndex = 9;
    // Puts the record in the paralysed palette by hand, so that the change back to 5 can come only
    // from the update.
    m_sprite.m_nPalette = 9;
    m_map.AddTimedEffect(m_nId, 1, 1, kParalysis, 0, nullptr);

    EXPECT_EQ(m_map.UpdateMonsterEffects(m_nId, 1), 0);
    EXPECT_FALSE(m_map.IsMonsterParalyzed(m_nId));
    EXPECT_EQ(m_sprite.m_nPalette, 5);
}

TEST_F(MapAreaEffectsTest, RemovingByKindLeavesOthers)
{
    m_map.AddTimedEffect(m_nId, 5, 2, kCurse, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 2, kCurse, 1, nullptr);
    m_map.AddTimedEffect(m_nId, 5, 2, kPoison, 0, nullptr);
    m_map.AddMonsterDisease(m_nId, m_pPox);

    // Returns how many entries went, whatever their second key.
    EXPECT_EQ(m_map.RemoveTimedEffects(m_nId, kCurse), 2);
    EXPECT_FALSE(m_map.IsMonsterCursed(m_nId));
    EXPECT_EQ(m_map.GetMonsterPoison(m_nId), 5);
}

TEST_F(MapAreaEffectsTest, DiseasesAreAddedOnceAndCured)
{
    CDisease flu;
    flu.GetId().SetName("test_flu");

    m_map.AddMonsterDisease(m_nId, m_pPox);
    m_map.AddMonsterDisease(m_nId, m_pPox);
    EXPECT_EQ(m_map.FindActiveEffects(m_nId)->GetCount(), 1);
    EXPECT_TRUE(m_map.HasMonsterDisease(m_nId, m_pPox));
    // A null disease asks whether the monster has any disease at all.
    EXPECT_TRUE(m_map.HasMonsterDisease(m_nId, nullptr));
    EXPECT_FALSE(m_map.HasMonsterDisease(m_nId, &flu));

    m_map.CureMonsterDisease(m_nId, &flu);
    EXPECT_TRUE(m_map.HasMonsterDisease(m_nId, m_pPox));
    m_map.CureMonsterDisease(m_nId, m_pPox);
    EXPECT_FALSE(m_map.HasMonsterDisease(m_nId, nullptr));
}

TEST_F(MapAreaEffectsTest, SumsCountPercentagesAndDiseaseEffects)
{
    m_map.AddTimedEffect(m_nId, 130, 3, kPoisonResistance, 0, nullptr);
    // A value above 100 counts as its excess, so 130 gives 30; exactly 100 or -100, as below,
    // counts in full.
    EXPECT_EQ(m_map.SumEffectValues(m_nId, kPoisonResistance, 0, nullptr), 30);
    m_map.AddTimedEffect(m_nId, -100, 3, kPoisonResistance, 1, nullptr);
    EXPECT_EQ(m_map.SumEffectValues(m_nId, kPoisonResistance, 1, nullptr), -100);
    m_map.AddTimedEffect(m_nId, 100, 3, kPoisonResistance, 2, nullptr);
    EXPECT_EQ(m_map.SumEffectValues(m_nId, kPoisonResistance, 2, nullptr), 100);

    m_map.AddMonsterDisease(m_nId, m_pPox);
    // The disease's -150 counts as -50 and joins the timed entry, giving -20.
    EXPECT_EQ(m_map.SumEffectValues(m_nId, kPoisonResistance, 0, nullptr), 30 - 50);
    EXPECT_EQ(m_map.SumEffectValues(m_nId, kPoisonResistance, 0, "x"), 0);

    // A disease that no longer exists adds nothing.
    m_game.m_diseases.Remove(m_pPox);
    m_pPox = nullptr;
    // The monster was not cured, yet the sum is back to 30, so a disease's effects count only
    // while the game's table holds it.
    EXPECT_EQ(m_map.SumEffectValues(m_nId, kPoisonResistance, 0, nullptr), 30);
}

TEST_F(MapAreaEffectsTest, DescriptionListsEveryEntry)
{
    EXPECT_EQ(Describe(), "none\r");

    m_map.AddMonsterDisease(m_nId, m_pPox);
    m_map.AddTimedEffect(m_nId, 3, 1, 1, 1, nullptr);
    m_map.AddTimedEffect(m_nId, -2, 4, 5, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 130, 2, kPoisonResistance, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 40, 2, 17, 0, "test_pox");
    // Yields no line in the expected text, because no disease with this id is in the table.
    m_map.AddTimedEffect(m_nId, 40, 2, 17, 0, "test_missing");
    m_map.AddTimedEffect(m_nId, 12, 0, kPoison, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 1, 1, kCurse, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 1, 2, kParalysis, 0, nullptr);
    m_map.AddTimedEffect(m_nId, 1, 2, 53, 0, nullptr);
    // Kind 3 adds no line either, so eleven entries give nine lines.
    m_map.AddTimedEffect(m_nId, 1, 2, 3, 0, nullptr);

    // Read from the game's table so that the test does not depend on the skill's wording.
    const std::string skill = m_game.m_skills.GetName(1);
    EXPECT_EQ(Describe(), "\rPox disease\r+3 " + skill +
                              " (1 round)\r-2 hp (4 rounds)\r+30% poison resistance (2 rounds)\r"
                              "+40% Pox resistance (2 rounds)\rPoisoned, 12 hp\rCursed, 1 turn\r"
                              "Paralyzed, 2 turns\rLevel drop\r");
}

TEST_F(MapAreaEffectsTest, DescriptionAppends)
{
    m_map.AddTimedEffect(m_nId, 150, 1, 22, 0, nullptr);
    CGameString text("Effects:");
    m_map.DescribeActiveEffects(m_nId, text);
    // The text already in the string is kept, and 150 is shown as its excess over 100.
    EXPECT_STREQ(text.GetString(), "Effects:\r+50% magic resistance (1 round)\r");
}

} // namespace
