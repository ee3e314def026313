/*
 * Checks what a monster shows on the map and how it attacks: sprite height, palette, picture and
 * mirroring, the countdown from wind-up through strike, and the choice between melee, spell and
 * throw. The fixture supplies one type and one monster, and the tests call the type's methods
 * directly with the map, monster and host. State carries over between calls in the monster's flags
 * and action counter and in the step bits of the host's sprite, so the order of calls within a
 * test matters. Results are read back from the sprite or from the hits, casts and launches the
 * host records.
 */
#include "engine/world/ItemTypeTable.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/MonsterFixture.h"

#include <gtest/gtest.h>

#include <vector>

using monster_testing::MonsterTest;

namespace
{

// Frame indexes of the fixture's base type: slot i shows picture 10 + i.
constexpr int kStep1 = 10;
// A standing monster shows this at steps 1 and 3; steps 0 and 2 show the two step pictures.
constexpr int kStand = 11;
constexpr int kStep2 = 12;
constexpr int kAttack = 13;
constexpr int kAttack2 = 14;
// Comes from slot 5, so a base type with fewer than six slots has no picture for a hurt monster.
constexpr int kDamage = 15;

// The action sits in bits 5 and 6 of the monster's flags, and bit 7 marks a hurt monster. Walking
// sets both action bits, 0x20 | 0x40 = 0x60, so testing one bit cannot tell walking from a wind-up
// or a strike: mask with 0x60 and compare.
constexpr uint8_t kWindUp = 0x20;
constexpr uint8_t kStrike = 0x40;
constexpr uint8_t kWalking = 0x60;

// Starts each test with a type of 40 hit points and one monster of it, and unpacks the step and
// mirror bits of the host's sprite.
class MonsterAnimation : public MonsterTest
{
protected:
    MonsterAnimation()
    {
        m_pType = AddType("test_orc", 40);
        m_pMonster = m_map.CreateMonster(m_pType, 5, 6);
    }

    CCreatureState& Sprite() { return m_host.m_sprite; }
    int Step() const { return (m_host.m_sprite.m_nFlags & kCreatureStepMask) >> kCreatureStepShift; }
    bool Mirrored() const { return (m_host.m_sprite.m_nFlags & kCreatureMirrored) != 0; }

    // Replaces the step bits and keeps the other flags. The step is not masked here, so it has to
    // fit its field; the tests pass 0 to 3.
    void SetStep(int nStep)
    {
        Sprite().m_nFlags =
            static_cast<uint16_t>((Sprite().m_nFlags & ~kCreatureStepMask) | (nStep << kCreatureStepShift));
    }

    CMonsterType* m_pType = nullptr;
    CMonsterInstance* m_pMonster = nullptr;
};

TEST_F(MonsterAnimation, SpriteSetUpAtTheCellCentreAtTheBaseAltitude)
{
    m_pType->m_nPaletteIndex = 7;
    struct Case
    {
        int nAltitude;
        int nHeight;
    };
    // The height is altitude * 65535 / 31, rounded to nearest: 16 gives 33824.5 and so 33825, and
    // 31 reaches the 16-bit maximum exactly.
    for (const Case& c : {Case{1, 2114}, Case{16, 33825}, Case{31, 65535}})
    {
        m_pBase->m_nAltitude = static_cast<uint8_t>(c.nAltitude);
        Sprite().Clear();
        m_pType->InitSprite(&m_map, m_pMonster, &Sprite(), &m_host);
        EXPECT_EQ(Sprite().m_nHeight, c.nHeight) << c.nAltitude;
    }
    // 0x8000 is half of 0x10000, the middle of a cell when positions within it are 16-bit
    // fractions.
    EXPECT_EQ(Sprite().m_nX, 0x8000);
    EXPECT_EQ(Sprite().m_nY, 0x8000);
    EXPECT_EQ(Sprite().m_nPalette, 7);
    EXPECT_EQ(Sprite().m_nPicture, kStep1);
    EXPECT_EQ(m_host.m_usedPictures.front(), kStep1);

    CBaseMonsterType* pPeople = AddBase("test_people", kMonsterKindCityNpc, kCityNpcFrameSlots);
    pPeople->m_nAltitude = 1;
    CMonsterType* pCitizen = AddType("test_citizen", 12, kMonsterKindCityNpc, "test_people");
    // Emptied so that front() is a picture reported for the citizen. A new city NPC reports 16
    // first, which is 10 + slot 6, the first of the forward frames.
    m_host.m_usedPictures.clear();
    pCitizen->InitSprite(&m_map, m_map.CreateMonster(pCitizen, 2, 2), &Sprite(), &m_host);
    EXPECT_EQ(m_host.m_usedPictures.front(), 16);
}

TEST_F(MonsterAnimation, FrameIndexesComeFromTheCatalogue)
{
    using testing_support::AddCataloguePicture;
    using testing_support::CatalogueIndex;
    const uint16_t nStand = CatalogueIndex(AddCataloguePicture(m_game, "test_beast_frame1"));
    const uint16_t nFace = CatalogueIndex(AddCataloguePicture(m_game, "test_beast_frame6"));
    ASSERT_NE(nStand, 0);
    // Slots 1 and 6 keep their pictures, which are now in the catalogue. The emptied slots must
    // give index 0 without counting as a failure.
    for (int i = 0; i < kMonsterFrameSlots; ++i)
    {
        if (i != 1 && i != 6)
            m_pBase->SetPictureSlot(i, nullptr);
    }
    m_pBase->m_nBottomCorrection = 9;
    // Indexed by picture, so one more entry than the highest index used here. The rebuild writes
    // the base type's bottom correction, 9, at both of its pictures.
    std::vector<uint8_t> bottoms(nFace + 1u);
    m_game.m_MonsterTypeTable.RebuildPictureIndexes(bottoms.data(), static_cast<int>(bottoms.size()));
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_EQ(m_pBase->GetFrameIndex(0), 0);
    EXPECT_EQ(m_pBase->GetFrameIndex(1), nStand);
    EXPECT_EQ(m_pBase->GetFrameIndex(6), nFace);
    EXPECT_EQ(bottoms[nStand], 9);
    EXPECT_EQ(bottoms[nFace], 9);
    EXPECT_EQ(m_pType->m_nPaletteIndex, 0);

    // A frame picture missing from the catalogue is a consistency failure and shows nothing.
    m_pBase->SetPictureSlot(0, "test_missing");
    // The bottoms array is optional: null with size 0 still rebuilds the indexes.
    m_game.m_MonsterTypeTable.RebuildPictureIndexes(nullptr, 0);
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(m_pBase->GetFrameIndex(0), 0);
}

TEST_F(MonsterAnimation, ParalysedMonsterShowsTheParalysedPalette)
{
    m_pType->m_nPaletteIndex = 7;
    m_pType->m_nParalysedPaletteIndex = 9;
    // Value 0 and duration 3 of effect 28. The palette follows the presence of the effect, not its
    // value.
    m_pType->AddTimedEffect(&m_map, m_pMonster, 0, 3, 28, 0, nullptr);
    m_pType->RefreshSprite(&m_map, m_pMonster, &m_host);
    EXPECT_EQ(Sprite().m_nPalette, 9);
    m_pType->RemoveTimedEffects(&m_map, m_pMonster, 28);
    // The sprite is refreshed again after the removal, which brings back the ordinary palette.
    m_pType->RefreshSprite(&m_map, m_pMonster, &m_host);
    EXPECT_EQ(Sprite().m_nPalette, 7);
}

TEST_F(MonsterAnimation, WalkingAlternatesTheStepPicturesAndMirrorsWithoutASecondStep)
{
    m_pMonster->m_nFlags = kWalking;
    std::vector<int> pictures;
    // Each call moves the step on by one, modulo 4, and the pictures come in pairs. From step 0
    // the steps run 1, 2, 3, 0, which gives step1, step2, step2, step1.
    for (int i = 0; i < 4; ++i)
    {
        m_pType->ChooseFrame(m_pMonster, &Sprite(), &m_host);
        pictures.push_back(Sprite().m_nPicture);
        EXPECT_FALSE(Mirrored());
    }
    EXPECT_EQ(pictures, (std::vector<int>{kStep1, kStep2, kStep2, kStep1}));

    // Without a picture in slot 2 the second half of the walk reuses slot 0 mirrored. Step 1
    // advances to 2, the first step that needs the replacement.
    m_pBase->SetPictureSlot(2, nullptr);
    SetStep(1);
    m_pType->ChooseFrame(m_pMonster, &Sprite(), &m_host);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Sprite().m_nPicture, kStep1);
    EXPECT_TRUE(Mirrored());
}

TEST_F(MonsterAnimation, StandingMonsterShowsItsStepFrameAndResetsTheFlash)
{
    struct Case
    {
        int nStep;
        int nPicture;
    };
    for (const Case& c : {Case{0, kStep1}, Case{1, kStand}, Case{2, kStep2}, Case{3, kStand}})
    {
        SetStep(c.nStep);
        // Any value but 0 would do; it shows that choosing a standing frame clears the flash.
        Sprite().m_nWound = 80;
        m_pType->ChooseFrame(m_pMonster, &Sprite(), &m_host);
        EXPECT_EQ(Sprite().m_nPicture, c.nPicture) << c.nStep;
        EXPECT_EQ(Sprite().m_nWound, 0);
    }
    // The hurt bit takes precedence over the step frame, and the flash has to survive while the
    // hurt picture is up.
    m_pMonster->m_nFlags |= 0x80;
    Sprite().m_nWound = 80;
    m_pType->ChooseFrame(m_pMonster, &Sprite(), &m_host);
    EXPECT_EQ(Sprite().m_nPicture, kDamage);
    EXPECT_EQ(Sprite().m_nWound, 80);
}

TEST_F(MonsterAnimation, FrameOutsideTheSlotsShowsPictureZero)
{
    // Three slots, 0 to 2, while the hurt frame is slot 5. The lookup must check the range and
    // give 0, also for a negative index.
    CBaseMonsterType* pSmall = AddBase("test_small", 2, 3);
    CMonsterType* pType = AddType("test_imp", 5, 2, "test_small");
    m_pMonster->m_pType = pType;
    m_pMonster->m_nFlags = 0x80;
    pType->ChooseFrame(m_pMonster, &Sprite(), &m_host);
    EXPECT_EQ(Sprite().m_nPicture, 0);
    EXPECT_EQ(pSmall->GetFrameIndex(-1), 0);
    EXPECT_EQ(pSmall->GetFrameIndex(12), 0);
}

TEST_F(MonsterAnimation, CityNpcFrameByItsDirectionSeenFromTheView)
{
    AddBase("test_people", kMonsterKindCityNpc, kCityNpcFrameSlots);
    CMonsterType* pCitizen = AddType("test_citizen", 12, kMonsterKindCityNpc, "test_people");
    CMonsterInstance* pMonster = m_map.CreateMonster(pCitizen, 2, 2);
    struct Case
    {
        int nDirection;
        int nFacing;
        int nPicture;
        bool bMirrored;
    };
    // Frames 0-2 back, 3-5 side, 6-8 forward, pictures 10 + frame; the walk step is 0.
    for (const Case& c : {Case{0, 0, 10, false}, Case{0, 100, 13, true}, Case{1, 90, 10, false},
                          Case{2, 0, 16, false}, Case{1, 0, 13, false}, Case{0, 340, 10, false}})
    {
        // The direction is held in bits 3 and 4 as quarter turns, compared with the view angle in
        // degrees. Direction 1 is 90, so a view of 90 sees the back and a view of 0 sees the side;
        // direction 0 at 340 is 20 degrees off and still counts as the back. The side frame is
        // mirrored when the difference goes the other way, as with 0 against 100.
        pMonster->m_nFlags = static_cast<uint8_t>(c.nDirection << 3);
        m_host.m_nFacing = c.nFacing;
        Sprite().Clear();
        pCitizen->ChooseFrame(pMonster, &Sprite(), &m_host);
        EXPECT_EQ(Sprite().m_nPicture, c.nPicture) << c.nDirection << " " << c.nFacing;
        EXPECT_EQ(Mirrored(), c.bMirrored) << c.nDirection << " " << c.nFacing;
    }

    // Walking: the step moves on at counters divisible by 4 and is 1 at counter 1.
    pMonster->m_nFlags = kWalking;
    m_host.m_nFacing = 0;
    Sprite().Clear();
    // From step 0, counters 8 and 4 move the step to 2, 3 leaves it, and 1 sets it to 1. Without
    // the rule for counter 1 the result would be 2.
    for (int nCounter : {8, 4, 3, 1})
    {
        pMonster->m_nActionCounter = static_cast<uint8_t>(nCounter);
        pCitizen->ChooseFrame(pMonster, &Sprite(), &m_host);
    }
    EXPECT_EQ(Step(), 1);
    pCitizen->StepAnimation(pMonster, &Sprite(), &m_host);
    EXPECT_EQ(Step(), 1);
}

TEST_F(MonsterAnimation, WindUpStrikesOnceAtZeroAndTheStrikeLastsFiveTicks)
{
    m_pMonster->m_nFlags = kWindUp;
    // Traced: the counter goes to 5 with the step picture, then 4 to 1 with the attack picture. At
    // 0 the strike begins and sets the counter to 5, so the loop goes on; the second attack
    // picture shows at 5 to 1, and the last call returns to standing. That makes 1 + 4 + 5 + 1 =
    // 11 pictures.
    m_pMonster->m_nActionCounter = 6;
    std::vector<int> pictures;
    while (m_pMonster->m_nActionCounter)
    {
        m_pType->CountDownAction(&m_map, m_pMonster, &Sprite(), &m_host);
        pictures.push_back(Sprite().m_nPicture);
    }
    EXPECT_EQ(pictures, (std::vector<int>{kStep1, kAttack, kAttack, kAttack, kAttack, kAttack2, kAttack2,
                                          kAttack2, kAttack2, kAttack2, kStep1}));
    EXPECT_EQ(m_host.m_nMeleeHits, 1);
    EXPECT_EQ(m_pMonster->m_nFlags & 0xE0, 0);
}

// A stored attack kind of 0 is "none", and a damaged record may hold any byte: the strike comes and does
// nothing.
TEST_F(MonsterAnimation, StrikeOfAMonsterWithoutAnAttackKindDoesNothing)
{
    for (uint8_t nKind : {uint8_t{0}, uint8_t{9}})
    {
        m_pType->m_nAttackKind = nKind;
        m_host.SetTurn(5, 7);
        m_pMonster->m_nFlags = kWindUp;
        // One tick is left, so the single call below reaches zero and starts the strike.
        m_pMonster->m_nActionCounter = 1;
        m_pType->CountDownAction(&m_map, m_pMonster, &Sprite(), &m_host);
        EXPECT_EQ(m_pMonster->m_nFlags & kWalking, kStrike) << int(nKind);
        EXPECT_EQ(m_host.m_nMeleeHits, 0) << int(nKind);
        EXPECT_EQ(m_host.m_casts.size() + m_host.m_launches.size(), 0u) << int(nKind);
        EXPECT_EQ(DebugHaltCount(), 0) << int(nKind) << ": " << DebugHaltLastMessage();
    }
}

TEST_F(MonsterAnimation, MeleeSpellMonsterStrikesNextToThePartyAndCastsFromADiagonal)
{
    m_pType->m_nAttackKind = kAttackMeleeSpell;
    m_pType->m_nStats[kStatIntelligence] = 20;
    CSpell* pBolt = AddSpell("test_bolt", kSpellTargetTarget, {MakeEffect(25, 0, 5)});
    m_pType->AddEffect(MakeEffect(31, kEffectModeCastSpell, 0, 0, "test_bolt"));

    // No turn has been set yet, so the attack must neither hit nor cast.
    m_pType->Attack(&m_map, m_pMonster, &m_host);
    EXPECT_EQ(m_host.m_nMeleeHits + static_cast<int>(m_host.m_casts.size()), 0);

    m_host.SetTurn(17, 16);
    m_pType->Attack(&m_map, m_pMonster, &m_host);
    EXPECT_EQ(m_host.m_nMeleeHits, 1);

    m_host.SetTurn(18, 16, 3, true);
    // A spell needs a radius to count when the monster is not in line with the party, as the spell
    // choice test below shows.
    pBolt->GetEffect(0)->m_nRadius = 1;
    m_pType->Attack(&m_map, m_pMonster, &m_host);
    ASSERT_EQ(m_host.m_casts.size(), 1u);
    EXPECT_EQ(m_host.m_casts[0].pSpell, pBolt);
    // The cast goes opposite to the turn's direction: (3 + 2) % 4 = 1.
    EXPECT_EQ(m_host.m_casts[0].nDirection, 1);
    // Skill is twice the intelligence here: 2 * 20 = 40.
    EXPECT_EQ(m_host.m_casts[0].nSkill, 40);
    EXPECT_FALSE(m_host.m_bHasTurn);
}

TEST_F(MonsterAnimation, SpellChoiceByTargetAndDesirability)
{
    // Kind 2 is not undead, so a heal restores hit points instead of taking them.
    m_pType->m_nKind = 2;
    CSpell* pTouch = AddSpell("test_touch", kSpellTargetTouch, {MakeEffect(25, 0, 5)});
    CSpell* pHeal = AddSpell("test_heal", kSpellTargetSelf, {MakeEffect(3, 0, 5)});
    CSpell* pCure = AddSpell("test_cure", kSpellTargetSelf, {MakeEffect(12, 0)});
    AddSpell("test_nothing", kSpellTargetSelf, {MakeEffect(45, 0)});
    // The first two entries must be passed over: one spell scores nothing and the other is not in
    // the spell table.
    m_pType->AddEffect(MakeEffect(31, kEffectModeCastSpell, 0, 0, "test_nothing"));
    m_pType->AddEffect(MakeEffect(31, kEffectModeCastSpell, 0, 0, "test_missing"));
    m_pType->AddEffect(MakeEffect(31, kEffectModeCastSpell, 0, 0, "test_touch"));

    // Two cells away a touch spell is never chosen.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_pType->ChooseSpell(17, 15, &m_map, m_pMonster, false, &m_host), nullptr);
    EXPECT_EQ(m_pType->ChooseSpell(17, 16, &m_map, m_pMonster, false, &m_host), pTouch);

    // A cure of poison (90 when poisoned, else 0) against a heal at full hit points (10).
    m_pType->AddEffect(MakeEffect(31, kEffectModeCastSpell, 0, 0, "test_heal"));
    m_pType->AddEffect(MakeEffect(31, kEffectModeCastSpell, 0, 0, "test_cure"));
    EXPECT_EQ(m_pType->ChooseSpell(17, 14, &m_map, m_pMonster, false, &m_host), pHeal);
    // Poison raises the cure to 90 against the heal's 10. The highest score must win each time; a
    // pick weighted 90 to 10 would return the heal at least once in 20 tries with a chance of
    // about 88 %.
    m_pType->AddTimedEffect(&m_map, m_pMonster, 3, 0, 26, 0, nullptr);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_pType->ChooseSpell(17, 14, &m_map, m_pMonster, false, &m_host), pCure);

    // Stepping aside only area spells count.
    EXPECT_EQ(m_pType->ChooseSpell(17, 14, &m_map, m_pMonster, true, &m_host), nullptr);
    EXPECT_FALSE(m_pType->HasChanceSpell());
    // The radius turns the heal into an area spell, which is what both HasChanceSpell and the
    // choice with the flag set look for.
    pHeal->GetEffect(0)->m_nRadius = 1;
    EXPECT_TRUE(m_pType->HasChanceSpell());
    EXPECT_EQ(m_pType->ChooseSpell(17, 14, &m_map, m_pMonster, true, &m_host), pHeal);
}

TEST_F(MonsterAnimation, SpellAttackWithoutAScoringSpellStillEndsTheTurn)
{
    AddSpell("test_cure", kSpellTargetSelf, {MakeEffect(12, 0)});
    // The monster is not poisoned, so its one spell scores 0 and nothing is cast.
    m_pType->AddEffect(MakeEffect(31, kEffectModeCastSpell, 0, 0, "test_cure"));
    m_host.SetTurn(17, 14);
    m_pType->SpellAttack(m_pMonster, false, &m_host);
    EXPECT_TRUE(m_host.m_casts.empty());
    EXPECT_FALSE(m_host.m_bHasTurn);
}

TEST_F(MonsterAnimation, ThrowLaunchesTheBaseTypesItemBackTowardTheParty)
{
    m_pType->m_nAttackKind = kAttackThrow;
    // The base type has no throw item yet: nothing is launched, but the turn is still used up.
    m_host.SetTurn(17, 12, 0);
    m_pType->Attack(&m_map, m_pMonster, &m_host);
    EXPECT_TRUE(m_host.m_launches.empty());
    EXPECT_FALSE(m_host.m_bHasTurn);

    CFpsItem* pSpear = new CFpsItem;
    pSpear->GetId().SetName("test_spear");
    m_game.m_ItemTypeTable.AddFpsItem(pSpear);
    m_pBase->SetThrowItem("test_spear");
    // An unknown missile palette does not stop the throw; the launch carries a null palette.
    m_pType->SetMissilePaletteId("test_missing");
    m_host.SetTurn(17, 12, 3);
    m_pType->Attack(&m_map, m_pMonster, &m_host);
    ASSERT_EQ(m_host.m_launches.size(), 1u);
    EXPECT_EQ(m_host.m_launches[0].x, 17);
    EXPECT_EQ(m_host.m_launches[0].y, 12);
    EXPECT_EQ(m_host.m_launches[0].nDirection, 1);
    EXPECT_EQ(m_host.m_launches[0].pItem, pSpear);
    EXPECT_EQ(m_host.m_launches[0].pPalette, nullptr);
}

} // namespace
