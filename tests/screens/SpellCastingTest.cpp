/*
 * Exercises spells on the play screen from the cast, through hands, flight and animation, to the
 * hit on creatures, walls or the player. The fixture swaps the game's play screen for one whose
 * spell clock moves only when a test changes it. A test casts or releases a spell, then advances
 * that clock and runs the queued actions, by hand or through RunToTheEnd. Outcomes are read from
 * hit points, the action list and the recorded events, sounds and messages. The party starts at
 * (10, 20) facing north, and y grows southward, so the cell ahead is (10, 19).
 */
#include "CombatFixture.h"
#include "WindowFixture.h"

#include "engine/game/Player.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "tests/support/CataloguePictures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using combat_testing::RecordingType;

// Sides of a cell, also used as directions of a cast. A spell flying north meets the south face of
// a wall block, and one flying south meets the north face.
constexpr int kNorth = 0;
constexpr int kSouth = 2;
// Event numbers as they arrive in DispatchEvent, where flags tell what was hit: 3 a wall, 4 the
// creature in the first slot, 12 the one in the second.
constexpr int kSpellEvent = 16;
constexpr int kDeathEvent = 64;
// Subtypes given to magic items. The value 2 is left out here and used directly in the test of
// items that cast nothing.
constexpr uint8_t kScroll = 1;
constexpr uint8_t kBlankScroll = 3;
constexpr uint8_t kWand = 4;
constexpr uint8_t kEmptyWand = 5;

// A play screen whose spell clock the test drives; it records the fight as the combat screen does.
class SpellScreen : public combat_testing::CombatScreen
{
public:
    // Time stands still between the test's own changes to now, so the number of runs an action
    // takes is exact.
    uint32_t GetSpellTicks() const override { return now; }
    void RefreshPlayerStatus(int, int) override { ++nStatusRefreshes; }
    int DispatchEvent(int nEvent, int nFlags, CMapArea* pMap, CMapCell* pCell, int x, int y, int nSide,
                      int bQuery, int* pOut) override
    {
        // The base class handles the event first, so the hit is recorded against the cell as it
        // was before the creature leaves it.
        const int nResult =
            CombatScreen::DispatchEvent(nEvent, nFlags, pMap, pCell, x, y, nSide, bQuery, pOut);
        // As a creature that leaves its cell when the spell hits it: the second one moves up.
        if (bLeaveOnSpell && nEvent == kSpellEvent && pCell)
        {
            // Cleared at the first use; otherwise the hit on the creature that moved up would
            // empty the cell as well.
            bLeaveOnSpell = false;
            // Only the cell's slots change. The creature that left still exists, so the test can
            // go on to check its hit points.
            pCell->m_nMonster1 = pCell->m_nMonster2;
            pCell->m_nMonster2 = 0;
        }
        return nResult;
    }

    uint32_t now = 10000;
    int nStatusRefreshes = 0;
    bool bLeaveOnSpell = false;
};

// The game's play screen is a spell screen showing the dungeon map "test_hall"; the party stands at
// (10, 20) facing north.
class SpellCasting : public ::testing::Test
{
protected:
    SpellCasting()
    {
        // The old screen is taken out of both of the game's pointers before it is deleted, so
        // neither is left pointing at freed memory. The current screen becomes null until the map
        // is entered.
        CMainGameScreen* pOld = f.game.m_pMainGameScreen;
        f.game.m_pMainGameScreen = &screen();
        f.game.m_pCurrentScreen = nullptr;
        delete pOld;
        // The window fixture keeps its own pointer to the play screen, which has to follow the
        // swap before the fixture is used to enter the map.
        f.screen = &screen();
        screen().Attach(&f.game);
        map = f.AddMap("test_hall", false);
        f.Enter(map);
        screen().m_playerX = 10;
        screen().m_playerY = 20;
        screen().m_facing = 0;
        player = f.game.GetPlayer();
        // The starting point for the damage sums in the tests below: a ray of power 10 leaves 30,
        // for example.
        player->m_nHp = 40;
    }

    SpellScreen& screen() { return *m_pScreen; }

    // The per-level value is narrowed to 16 bits. A radius of 0 makes an effect that harms its
    // target only.
    CEffect* Effect(uint8_t nKind, int nPerLevel, uint8_t nRadius = 0)
    {
        CEffect* pEffect = new CEffect;
        pEffect->m_nKind = nKind;
        pEffect->m_nMagnitudePerLevel = static_cast<int16_t>(nPerLevel);
        pEffect->m_nRadius = nRadius;
        return pEffect;
    }

    // A spell of the target kind that harms by its power (a splash with bArea); the animations are ids of
    // AddAnim.
    CSpell* AddSpell(const char* pId, uint8_t nTarget, bool bArea = false, const char* pEffectAnim = nullptr,
                     const char* pFlightAnim = nullptr)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nTargetMode = nTarget;
        pSpell->m_nSchool = kSchoolAttack;
        // A per-level value of 100 makes the damage equal to the power, so a release at power 10
        // takes 10 hit points. Radius 1 reaches the eight cells around the target.
        pSpell->AddEffect(Effect(kEffectDamageAll, 100, bArea ? 1 : 0));
        if (pEffectAnim)
            pSpell->m_pTargetAnim = strdup(pEffectAnim);
        if (pFlightAnim)
            pSpell->m_pMoveAnim = strdup(pFlightAnim);
        // Every spell made here carries this sound, which lets a test count how often the target
        // sound was played.
        pSpell->m_pTargetSound = strdup("test_boom");
        f.game.m_spells.Add(pSpell);
        return pSpell;
    }

    // An animation of nFrames catalogue pictures "<id>0", "<id>1", ...
    CSpellAnim* AddAnim(const char* pId, uint8_t nType, int nFrames)
    {
        // Each picture enters the catalogue before ResolveFrames looks the names up, and the
        // animation joins the table before that call because the table resolves its own entries.
        CSpellAnim* pAnim = new CSpellAnim;
        pAnim->GetId().SetName(pId);
        pAnim->m_nType = nType;
        for (int i = 0; i < nFrames; ++i)
        {
            const std::string name = pId + std::to_string(i);
            testing_support::AddCataloguePicture(f.game, name.c_str());
            pAnim->AddFrame(name.c_str());
        }
        f.game.m_spellAnims.Add(pAnim);
        f.game.m_spellAnims.ResolveFrames(&f.game.m_PictureCatalog);
        return pAnim;
    }

    // Makes a set of first-person pictures with frames named "<id>0", "<id>1" and so on. Unlike
    // AddAnim it adds no pictures to the catalogue.
    CFpsItem* AddSet(const char* pId, int nFrames)
    {
        CFpsItem* pSet = new CFpsItem;
        pSet->GetId().SetName(pId);
        for (int i = 0; i < nFrames; ++i)
            pSet->AddFrame(strdup((std::string(pId) + std::to_string(i)).c_str()));
        f.game.m_ItemTypeTable.AddFpsItem(pSet);
        return pSet;
    }

    // A magic item of the kind in the backpack, casting the spell at the power; blank scrolls and empty
    // wands carry the spell in their own effects.
    CItem* AddMagicItem(uint8_t nKind, const CSpell* pSpell, int nPower, uint16_t nCharges)
    {
        // All magic items share one base type, made with the first item; the check keeps later
        // calls from adding the same ids again.
        if (!f.game.m_ItemTypeTable.FindBaseItemType("test_wandbase"))
        {
            AddSet("test_wandfps", 4);
            CBaseItemType* pBase = new CBaseItemType;
            pBase->GetId().SetName("test_wandbase");
            pBase->SetFpsItem("test_wandfps");
            f.game.m_ItemTypeTable.AddBaseItemType(pBase);
        }
        CItemType* pType = new CItemType;
        pType->SetOwner(&f.game);
        // Each item gets a type of its own, so a test can change the effects of one item's type
        // without touching another's.
        pType->GetId().SetName(("test_magic" + std::to_string(++m_nItemTypes)).c_str());
        pType->m_nCategory = kItemCategoryMagic;
        pType->m_nSubtype = nKind;
        pType->SetBaseType("test_wandbase");
        f.game.m_ItemTypeTable.AddItemType(pType);
        CEffectList* pList = new CEffectList;
        CEffect* pEntry = Effect(kEffectCastSpell, nPower);
        pEntry->SetArgument(pSpell->GetId().GetName());
        pList->Add(pEntry);
        CItem* pItem = new CItem;
        pItem->m_pType = pType;
        // For wands the condition is the number of charges: one made with 5 holds 4 after a cast.
        pItem->m_nCondition = nCharges;
        (nKind == kBlankScroll || nKind == kEmptyWand ? pItem->m_pEffects : pType->m_pEffects) = pList;
        player->m_backpack.AddItem(pItem);
        return pItem;
    }

    // Each creature gets its own type, so its hit points and kind are independent of the others.
    // It takes the cell's first slot if that is free and the second otherwise; a third creature
    // would overwrite the second.
    CMonsterInstance* AddCreature(int x, int y, int nHp = 100, uint8_t nKind = 1)
    {
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        pType->SetOwner(&f.game);
        pType->m_nStats[kStatHitPoints] = static_cast<uint16_t>(nHp);
        pType->m_nKind = nKind;
        CMonsterInstance* pMonster = map->CreateMonster(pType, x, y);
        CMapCell* pCell = screen().GetCell(x, y);
        (pCell->m_nMonster1 ? pCell->m_nMonster2 : pCell->m_nMonster1) = pMonster->m_nId;
        return pMonster;
    }

    // A wall block at (x, y) whose face on the side records the events it gets.
    RecordingType* AddWall(int x, int y, int nSide)
    {
        // The block makes the cell solid and the face takes the spell event. Tests open the way
        // again by clearing the block alone, and the returned face is the one whose calls they
        // check.
        objectTypes.push_back(std::make_unique<RecordingType>(kKindWall, 0));
        CMapCell* pCell = screen().GetCell(x, y);
        pCell->m_pBlock = objectTypes.back().get();
        objectTypes.push_back(std::make_unique<RecordingType>(kKindWall, kSpellEvent));
        pCell->m_pWalls[nSide] = objectTypes.back().get();
        return objectTypes.back().get();
    }

    // Compares addresses without reading the item, because the question is also asked about
    // scrolls that have been used up.
    bool Holds(const CItem* pItem) const
    {
        for (int i = 0; i < player->m_backpack.GetItemCount(); ++i)
            if (player->m_backpack.GetItem(i) == pItem)
                return true;
        return false;
    }

    int CountActions(uint32_t nType)
    {
        int n = 0;
        for (int i = 0; i < screen().m_actions.GetCount(); ++i)
            n += screen().m_actions.GetAt(i)->m_type == nType ? 1 : 0;
        return n;
    }

    // Runs the actions every nStep ms of the spell clock until none but hit tokens is left; the runs.
    int RunToTheEnd(uint32_t nStep = 50, int nMaxRuns = 200)
    {
        // The clock moves before each run, so the result is the number of steps taken and is at
        // least 1, even when nothing was queued.
        for (int n = 1; n <= nMaxRuns; ++n)
        {
            screen().now += nStep;
            screen().RunActions();
            if (!screen().HasBlockingAction())
                return n;
        }
        // The limit turns an action that never finishes into a failed check instead of an endless
        // loop.
        return -1;
    }

    int CountSounds(const char* pId) const
    {
        int n = 0;
        for (const auto& sound : m_pScreen->sounds)
            n += sound.id == pId ? 1 : 0;
        return n;
    }

    // Declared before the game's fixture and so destroyed after it: the map's creatures and cells
    // hold plain pointers into these two lists. Holding each type through unique_ptr also keeps
    // its address fixed when a list grows.
    std::vector<std::unique_ptr<CMonsterType>> types;
    std::vector<std::unique_ptr<RecordingType>> objectTypes;
    window_testing::WindowFixture f;
    SpellScreen* m_pScreen = new SpellScreen; // owned by the game once the fixture starts
    CMapArea* map = nullptr;
    CPlayer* player = nullptr;
    int m_nItemTypes = 0;
};

TEST_F(SpellCasting, ScrollsAreUsedUpAndWandsLoseACharge)
{
    CSpell* pSpell = AddSpell("test_self", kSpellTargetSelf);
    struct Case
    {
        uint8_t nKind;
        bool bKept;
        uint16_t nChargesLeft;
        bool bWandHands;
    };
    // Both scrolls leave the backpack. Both wands stay, drop from 5 charges to 4 and show the
    // hands of their own picture set.
    for (const Case& c : {Case{kScroll, false, 0, false}, Case{kBlankScroll, false, 0, false},
                          Case{kWand, true, 4, true}, Case{kEmptyWand, true, 4, true}})
    {
        screen().sounds.clear();
        // Starts each case with an empty list, so that the action at index 0 is the cast under
        // test.
        screen().m_actions.RemoveAll();
        CItem* pItem = AddMagicItem(c.nKind, pSpell, 7, 5);
        screen().CastItemSpell(pItem);
        ASSERT_EQ(screen().m_actions.GetCount(), 1) << int{c.nKind};
        const CGameAction* pCast = screen().m_actions.GetAt(0);
        EXPECT_EQ(pCast->m_type, kActionCastHands);
        EXPECT_EQ(pCast->m_power, 7) << "the entry's per-level value";
        EXPECT_EQ(pCast->m_fromItem, c.bWandHands ? 1 : 0);
        EXPECT_EQ(pCast->m_mainSet,
                  c.bWandHands ? f.game.m_ItemTypeTable.FindFpsItem("test_wandfps") : nullptr)
            << "a scroll shows the casting hands, which this game lacks";

        EXPECT_GT(RunToTheEnd(), 0);
        EXPECT_EQ(CountSounds("bsnd_spellcast0"), 1) << int{c.nKind};
        EXPECT_EQ(Holds(pItem), c.bKept) << int{c.nKind};
        // The charge count is read only while the backpack still holds the item; a spent scroll
        // must not be read through the old pointer.
        if (c.bKept)
        {
            EXPECT_EQ(pItem->m_nCondition, c.nChargesLeft);
        }
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(SpellCasting, ItemsWithoutASpellCastNothing)
{
    CSpell* pSpell = AddSpell("test_self", kSpellTargetSelf);
    // The book names a spell that exists, so it is its subtype 2 that keeps it from casting.
    CItem* pBook = AddMagicItem(2, pSpell, 7, 1);
    CItem* pWand = AddMagicItem(kWand, pSpell, 7, 1);
    // Now the wand names a spell that was never added. With the null item this covers a wrong
    // kind, an unknown spell and no item at all.
    pWand->m_pType->m_pEffects->GetAt(0)->SetArgument("test_nothing");
    for (CItem* pItem : {pBook, pWand, static_cast<CItem*>(nullptr)})
        screen().CastItemSpell(pItem);
    EXPECT_EQ(screen().m_actions.GetCount(), 0);
}

TEST_F(SpellCasting, AParalysedPlayerCastsOnlySelfSpellsFromItems)
{
    player->m_nParalysed = 1;
    struct Case
    {
        uint8_t nTarget;
        uint32_t nAction;
    };
    // A self spell still starts the casting hands. Touch, target and line spells start a lunge in
    // their place, so one action is queued in each case.
    for (const Case& c : {Case{kSpellTargetSelf, kActionCastHands}, Case{kSpellTargetTouch, kActionLunge},
                          Case{kSpellTargetTarget, kActionLunge}, Case{kSpellTargetLine, kActionLunge}})
    {
        screen().m_actions.RemoveAll();
        CSpell* pSpell = AddSpell(("test_spell" + std::to_string(c.nTarget)).c_str(), c.nTarget);
        // Degrees and directions run opposite ways round: 90 degrees is west, which is direction
        // 3.
        screen().m_facing = 90;
        screen().CastItemSpell(AddMagicItem(kWand, pSpell, 5, 3));
        ASSERT_EQ(screen().m_actions.GetCount(), 1);
        EXPECT_EQ(screen().m_actions.GetAt(0)->m_type, c.nAction) << int{c.nTarget};
        if (c.nAction == kActionLunge)
        {
            EXPECT_EQ(screen().m_actions.GetAt(0)->m_dir, 3) << "facing west";
        }
    }
}

TEST_F(SpellCasting, KnownSpellPowerIsTheSchoolSkillRaisedByFortifyMagic)
{
    CSpell* pSpell = AddSpell("test_bolt", kSpellTargetTarget);
    const int nSkill = pSpell->GetSchoolSkill(&f.game);
    // The skill is asserted to be nonzero before it serves as an index, so the base value goes to
    // the skill of the spell's school.
    ASSERT_NE(nSkill, 0);
    player->m_skillBase[nSkill] = 40;
    struct Case
    {
        int nFortify;
        int nPower;
    };
    // The fortify value works as a percentage of the skill: 40 raised by 50 percent is 60.
    // Lowering it by 300 percent would give -80, and the power is held at 0.
    for (const Case& c : {Case{0, 40}, Case{50, 60}, Case{-300, 0}})
    {
        // Removes the effect of the case before, so the fortify values do not add up.
        player->ClearEffects();
        if (c.nFortify)
            player->AddEffect(kEffectSourceSpell, pSpell, c.nFortify, 10, kEffectFortifyMagic, 0, nullptr);
        screen().m_actions.RemoveAll();
        screen().CastKnownSpell(pSpell);
        ASSERT_EQ(screen().m_actions.GetCount(), 1);
        EXPECT_EQ(screen().m_actions.GetAt(0)->m_power, c.nPower) << c.nFortify;
    }
}

TEST_F(SpellCasting, TheCastingHandsRiseReleaseOnceAndReturn)
{
    CSpell* pSpell = AddSpell("test_self", kSpellTargetSelf);
    pSpell->m_pMoveSound = strdup("test_whoosh");
    // Supplies the casting hands for self spells, so the cast has pictures to raise and lower.
    AddSet("bres_fpscastself", 2);
    screen().CastKnownSpell(pSpell);
    int nMaxHeight = 0;
    int nRuns = 0;
    // Runs step by step instead of through RunToTheEnd, because the height of the hands has to be
    // read after each run. The bound of 100 ends the loop if the action never does.
    while (CountActions(kActionCastHands) > 0 && nRuns < 100)
    {
        screen().now += 50;
        screen().RunActions();
        ++nRuns;
        nMaxHeight = std::max<int>(nMaxHeight, screen().m_view.m_nRightHeight);
        // Once the cast is over the hands are at rest.
        if (CountActions(kActionCastHands) > 0)
        {
            EXPECT_EQ(screen().m_view.m_nLeftWidth, 96);
        }
    }
    // Up over frames 0..7, the release at 8, down to 0.
    EXPECT_EQ(nRuns, 17);
    EXPECT_EQ(nMaxHeight, 100);
    // Counts of exactly one over the whole rise and fall show that the spell is released in a
    // single run and not again on the way down.
    EXPECT_EQ(CountSounds("test_whoosh"), 1);
    EXPECT_EQ(CountSounds("bsnd_spellcast0"), 1);
    EXPECT_EQ(screen().nStatusRefreshes, 1);
}

TEST_F(SpellCasting, ATouchNeedsSomethingSolidInFront)
{
    CSpell* pSpell = AddSpell("test_touch", kSpellTargetTouch, false, "test_spark");
    AddAnim("test_spark", kSpellAnimTarget, 2);
    // With an empty cell ahead the release plays the casting sound and stops: no event is sent, no
    // action is queued and the result is null.
    EXPECT_EQ(screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0), nullptr);
    ASSERT_EQ(screen().sounds.size(), 1u);
    EXPECT_EQ(screen().sounds[0].id, "bsnd_spellcast0");
    EXPECT_TRUE(screen().dispatches.empty());
    EXPECT_EQ(screen().m_actions.GetCount(), 0);

    AddCreature(10, 19);
    CGameAction* pAction = screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0);
    // An action comes back this time because the spell has a target animation to play; the hit
    // itself has already been sent, without running the clock.
    ASSERT_NE(pAction, nullptr);
    ASSERT_EQ(screen().dispatches.size(), 1u);
    EXPECT_EQ(screen().dispatches[0].nEvent, kSpellEvent);
    EXPECT_EQ(screen().dispatches[0].nFlags, 4);
    EXPECT_EQ(screen().m_playerSpell, 1);
    // Drawn in the cell before the target, at its edge toward the target.
    EXPECT_EQ(pAction->m_cellX, 10);
    EXPECT_EQ(pAction->m_cellY, 20);
    // Positions inside a cell run from 0 to 0xFFFF, so 0x8000 is the middle across. A small y lies
    // near the north edge, the side toward the creature.
    EXPECT_EQ(pAction->m_subX, 0x8000);
    EXPECT_EQ(pAction->m_subY, 535);
}

TEST_F(SpellCasting, ATargetSpellWithoutFlightHitsTheFirstStopAtOnce)
{
    CSpell* pSpell = AddSpell("test_ray", kSpellTargetTarget);
    struct Case
    {
        int nWallY;
        int nCreatureY;
        int nHitY;
        int nFlags;
    };
    // A wall or a creature in the line; nothing within seven cells.
    for (const Case& c : {Case{17, 0, 17, 3}, Case{17, 19, 19, 4}, Case{12, 0, -1, 0}})
    {
        SCOPED_TRACE(c.nWallY * 100 + c.nCreatureY);
        screen().dispatches.clear();
        RecordingType* pFace = AddWall(10, c.nWallY, kSouth);
        if (c.nCreatureY)
            AddCreature(10, c.nCreatureY);
        // The spell has neither a flight nor a target animation, so the result is null even when
        // something is hit; the hit shows only in the dispatches.
        EXPECT_EQ(screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0), nullptr);
        EXPECT_EQ(CountActions(kActionSpellMissile), 0);
        if (c.nHitY < 0)
        {
            EXPECT_TRUE(screen().dispatches.empty());
            // Skips the clean-up at the end of the loop, which does no harm while the miss is the
            // last case. Another case after it would still find the wall at 12.
            continue;
        }
        ASSERT_FALSE(screen().dispatches.empty());
        EXPECT_EQ(screen().dispatches[0].nEvent, kSpellEvent);
        EXPECT_EQ(screen().dispatches[0].y, c.nHitY);
        EXPECT_EQ(screen().dispatches[0].nFlags, c.nFlags);
        if (c.nFlags == 3)
        {
            EXPECT_EQ(screen().dispatches[0].nSide, kSouth);
            ASSERT_EQ(pFace->calls.size(), 1u);
            EXPECT_EQ(pFace->calls[0].nEvent, kSpellEvent);
        }
        // Opens the cell again so that the next case starts with a free line; the type stays alive
        // in objectTypes.
        screen().GetCell(10, c.nWallY)->m_pBlock = nullptr;
        if (c.nCreatureY)
            screen().GetCell(10, c.nCreatureY)->m_nMonster1 = 0;
    }
}

TEST_F(SpellCasting, ALineSpellReachesTheCellsBeforeAWallOneAfterAnother)
{
    AddWall(10, 17, kSouth);
    AddAnim("test_flash", kSpellAnimTarget, 2);
    // With and without an animation at the cells.
    for (const char* pAnim : {"test_flash", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(pAnim ? pAnim : "none");
        screen().dispatches.clear();
        screen().m_playerSpell = 0;
        CSpell* pSpell = AddSpell(pAnim ? "test_line1" : "test_line2", kSpellTargetLine, false, pAnim);
        const uint32_t nStart = screen().now;
        screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0);
        // The wall at 17 leaves cells 19 and 18 for the spell, and each gets its own action, the
        // farther one starting 440 ms later.
        ASSERT_EQ(CountActions(kActionCellEffect), 2);
        EXPECT_EQ(screen().m_actions.GetAt(0)->m_mainTick, nStart);
        EXPECT_EQ(screen().m_actions.GetAt(1)->m_mainTick, nStart + 440);
        EXPECT_TRUE(screen().dispatches.empty()) << "nothing is hit before its time";

        std::vector<std::pair<uint32_t, int>> hits; // ms after the release, cell y
        // Steps of 10 ms are fine enough to measure the gap between the hits exactly, as 440 is a
        // multiple of 10. The upper limit ends the loop if an action never finishes.
        for (uint32_t t = 10; t <= 2000 && screen().HasBlockingAction(); t += 10)
        {
            screen().now = nStart + t;
            // Reset before each run, so that finding 1 after a hit proves that this very run set
            // it.
            screen().m_playerSpell = 0;
            screen().RunActions();
            for (const auto& dispatch : screen().dispatches)
                hits.push_back({t, dispatch.y});
            if (!screen().dispatches.empty())
            {
                EXPECT_EQ(screen().m_playerSpell, 1) << "the player's spell is applied";
            }
            // Emptied after each run so that a hit is listed once, with the time at which it
            // happened.
            screen().dispatches.clear();
        }
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].second, 19);
        EXPECT_EQ(hits[1].second, 18);
        EXPECT_EQ(hits[1].first - hits[0].first, 440u);
        EXPECT_FALSE(screen().HasBlockingAction());
    }
}

TEST_F(SpellCasting, AnAreaSpellSplashesHalfItsPowerOnTheNeighbours)
{
    CSpell* pSpell = AddSpell("test_fireball", kSpellTargetTouch, true);
    // At power 40 the target drops from 100 to 60. The neighbour at (11, 18) touches it diagonally
    // and loses 20, as does the player at (10, 20), while the creature at (10, 17) is two cells
    // away and loses nothing.
    CMonsterInstance* pTarget = AddCreature(10, 19);
    CMonsterInstance* pNeighbour = AddCreature(11, 18);
    CMonsterInstance* pFar = AddCreature(10, 17);
    screen().ReleaseSpell(pSpell, 40, 0, 0, 0, 0, 0);
    EXPECT_EQ(pTarget->m_nHp, 60);
    EXPECT_EQ(pNeighbour->m_nHp, 80);
    EXPECT_EQ(pFar->m_nHp, 100);
    EXPECT_EQ(player->m_nHp, 20) << "the player stands next to the target";

    // A spell without an area harms its target only.
    CSpell* pSingle = AddSpell("test_shock", kSpellTargetTouch);
    screen().ReleaseSpell(pSingle, 10, 0, 0, 0, 0, 0);
    EXPECT_EQ(pTarget->m_nHp, 50);
    EXPECT_EQ(pNeighbour->m_nHp, 80);
    EXPECT_EQ(player->m_nHp, 20);
}

TEST_F(SpellCasting, BothCreaturesOfACellAreHitAndOneMovingUpIsNotMissed)
{
    CSpell* pSpell = AddSpell("test_shock", kSpellTargetTouch);
    CMonsterInstance* pFirst = AddCreature(10, 19);
    // Alone in its cell, the creature is the one the player acts on.
    screen().m_useRight = 1;
    // Starting from 1 shows that the release itself resets the choice to 0 when the cell holds a
    // single creature. With two in the cell, the choice of 1 below is left alone.
    screen().ReleaseSpell(pSpell, 5, 0, 0, 0, 0, 0);
    EXPECT_EQ(screen().m_useRight, 0);
    EXPECT_EQ(pFirst->m_nHp, 95);

    pFirst->m_nHp = 100;
    screen().dispatches.clear();
    // Five hit points are fewer than the spell's power of 10, so this creature dies while the
    // first survives with 90.
    CMonsterInstance* pSecond = AddCreature(10, 19, 5);
    screen().m_useRight = 1;
    screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0);
    EXPECT_EQ(pFirst->m_nHp, 90);
    EXPECT_EQ(pSecond->m_nHp, 0);
    std::vector<int> events;
    // Folds event and flags into one number to compare the whole sequence at once: 1604 for the
    // first hit, 1612 for the second and 6412 for the death.
    for (const auto& dispatch : screen().dispatches)
        events.push_back(dispatch.nEvent * 100 + dispatch.nFlags);
    EXPECT_EQ(events,
              (std::vector<int>{kSpellEvent * 100 + 4, kSpellEvent * 100 + 12, kDeathEvent * 100 + 12}));
    EXPECT_EQ(screen().m_useRight, 1);
    // The killed creature has left its cell for good.
    EXPECT_EQ(screen().GetCell(10, 19)->m_nMonster2, 0);
    EXPECT_EQ(pSecond->m_nX, kObjectNoPosition);

    // The first creature leaves the cell when hit: the second, now in slot 0, still gets the spell.
    CMonsterInstance* pThird = AddCreature(10, 19, 100);
    pThird->m_nHp = 50;
    screen().dispatches.clear();
    // Makes the first creature give up its slot during its own hit. Going on to the second slot by
    // number would then find it empty and miss the creature that moved up.
    screen().bLeaveOnSpell = true;
    screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0);
    EXPECT_EQ(pFirst->m_nHp, 80);
    EXPECT_EQ(pThird->m_nHp, 40);
    ASSERT_EQ(screen().dispatches.size(), 2u);
    // Flag 4 and not 12, because the second creature stood in the first slot by the time it was
    // hit.
    EXPECT_EQ(screen().dispatches[1].nFlags, 4);
}

TEST_F(SpellCasting, AProjectileFliesUntilItHitsOrHasFlownSevenCells)
{
    AddAnim("test_orb", kSpellAnimMove, 3);
    CSpell* pSpell = AddSpell("test_orb", kSpellTargetTarget, false, nullptr, "test_orb");
    // The wall is in the third cell, whose middle the orb reaches at step 6; one more step ends
    // the action. Two steps are run by hand below, which leaves five for RunToTheEnd.
    RecordingType* pFace = AddWall(10, 17, kSouth);
    CGameAction* pAction = screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0);
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->m_type, kActionSpellMissile);

    // Step 2 reaches the middle of the first cell and draws the third frame there.
    screen().now += 50;
    screen().RunActions();
    screen().now += 50;
    screen().RunActions();
    const CViewCell* pView = screen().GetViewCell(10, 19);
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->m_nFreePicture, f.game.m_PictureCatalog.FindPictureIndex("test_orb2"));
    EXPECT_EQ(pView->m_nFreeY, 0x8000);
    EXPECT_EQ(pView->m_nFreeHeight, 4000);

    // Out, in: two steps a cell; the hit at the middle of the third cell, then one more step.
    EXPECT_EQ(RunToTheEnd(), 5);
    ASSERT_EQ(pFace->calls.size(), 1u);
    EXPECT_EQ(pFace->calls[0].nEvent, kSpellEvent);
    EXPECT_EQ(screen().GetViewCell(10, 17)->m_nFreePicture, 0) << "the last sprite is cleared";

    // Without anything in its way it ends after seven cells.
    screen().GetCell(10, 17)->m_pBlock = nullptr;
    // The face from the first flight is still in place, but without its block the cell no longer
    // stops the orb.
    pAction = screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0);
    ASSERT_NE(pAction, nullptr);
    // Seven cells of two steps each; the step into the eighth ends it.
    EXPECT_EQ(RunToTheEnd(), 15);
}

TEST_F(SpellCasting, ACreaturesSpellReachesThePlayer)
{
    AddAnim("test_orb", kSpellAnimMove, 1);
    CSpell* pRay = AddSpell("test_ray", kSpellTargetTarget);
    CSpell* pOrb = AddSpell("test_orb", kSpellTargetTarget, false, nullptr, "test_orb");
    CMonsterInstance* pCaster = AddCreature(10, 16);
    pCaster->m_pType->m_nStats[kStatIntelligence] = 4;
    // Checked first because the projectile's damage below rests on it: intelligence 4 gives skill
    // 8, which differs from the 10 passed to the cast.
    ASSERT_EQ(pCaster->m_pType->GetSpellSkill(map, pCaster), 8);
    // A ray hits at once, a projectile when it arrives.
    f.game.m_MonsterRulesHost.CastMonsterSpell(10, 16, kSouth, pCaster, pRay, 10);
    EXPECT_EQ(player->m_nHp, 30);
    EXPECT_EQ(screen().m_playerSpell, 0);

    f.game.m_MonsterRulesHost.CastMonsterSpell(10, 16, kSouth, pCaster, pOrb, 10);
    ASSERT_EQ(CountActions(kActionSpellMissile), 1);
    // The orb has only been launched, so the hit points are still those left by the ray. They drop
    // by 8 to 22 when it arrives.
    EXPECT_EQ(player->m_nHp, 30);
    RunToTheEnd();
    EXPECT_EQ(player->m_nHp, 22) << "a projectile's power is its caster's spell skill";

    // A wall in between stops the ray.
    AddWall(10, 18, kNorth);
    f.game.m_MonsterRulesHost.CastMonsterSpell(10, 16, kSouth, pCaster, pRay, 10);
    EXPECT_EQ(player->m_nHp, 22);
}

TEST_F(SpellCasting, SpellsInFlightEndWhenThePartyChangesMap)
{
    f.game.m_pSurface->BindRenderer(); // the map change draws this screen
    AddAnim("test_orb", kSpellAnimMove, 1);
    CSpell* pOrb = AddSpell("test_orb", kSpellTargetTarget, false, nullptr, "test_orb");
    ASSERT_NE(screen().ReleaseSpell(pOrb, 10, 0, 0, 0, 0, 0), nullptr);

    // The party leaves for another map at the same place: the orb does not fly on into it.
    CMapArea* pOther = f.AddMap("test_cellar", false);
    // Entering at the same coordinates matters: an orb left in the list would have the same line
    // ahead of it on the new map.
    screen().EnterMapDirect(f.world, pOther, 10, 20, 0, 0);
    ASSERT_EQ(f.world->GetCurrentMap(), pOther);
    // Has to follow the map change, since AddWall takes its cell from the map the screen is
    // showing.
    RecordingType* pFace = AddWall(10, 17, kSouth);
    // The count is not checked: with nothing left to run, the call returns after its first run.
    RunToTheEnd();
    EXPECT_TRUE(pFace->calls.empty());
    EXPECT_EQ(screen().m_actions.GetCount(), 0);
}

TEST_F(SpellCasting, OnlyThePlayersSpellsBringTheMessagesOfPeacefulCreatures)
{
    CSpell* pSpell = AddSpell("test_touch", kSpellTargetTouch);
    // The kind makes this creature a peaceful one; the caster behind it, at (10, 18), has the
    // default kind and reaches it by casting south.
    CMonsterInstance* pPerson = AddCreature(10, 19, 100, kMonsterKindCityNpc);
    CMonsterInstance* pCaster = AddCreature(10, 18);
    // The creature behind touches the person; then the player does.
    f.game.m_MonsterRulesHost.CastMonsterSpell(10, 18, kSouth, pCaster, pSpell, 10);
    // The creature casts first, while no message or crime has been recorded, so the zeros here
    // belong to its cast alone. The player's touch then brings the message and raises the crime to
    // 5.
    EXPECT_FALSE(f.game.m_MonsterRulesHost.IsPlayerCast());
    EXPECT_TRUE(screen().messages.empty());
    EXPECT_EQ(player->m_nCrime, 0u);

    screen().ReleaseSpell(pSpell, 10, 0, 0, 0, 0, 0);
    EXPECT_TRUE(f.game.m_MonsterRulesHost.IsPlayerCast());
    ASSERT_FALSE(screen().messages.empty());
    EXPECT_EQ(screen().messages[0], "You've tried to attack peaceful people!");
    EXPECT_EQ(player->m_nCrime, 5u);
    // Full hit points at the end show that neither the creature's touch nor the player's harmed
    // the person.
    EXPECT_EQ(pPerson->m_nHp, 100);
}

TEST_F(SpellCasting, ASpellCastAtThePlayerHitsThePlayersCell)
{
    AddAnim("test_flash", kSpellAnimMoveAndTarget, 3);
    CSpell* pSpell = AddSpell("test_trap", kSpellTargetTarget, false, "test_flash");
    // Set to 1 so that the 0 found afterwards must come from the cast, which does not count as the
    // player's own.
    screen().m_playerSpell = 1;
    screen().m_facing = 270; // east
    screen().CastSpellForPlayer(pSpell, 15);
    // The damage of 15 is applied within the call, before any action has run; the queued action
    // only shows the animation.
    EXPECT_EQ(player->m_nHp, 25);
    EXPECT_EQ(screen().m_playerSpell, 0);
    ASSERT_EQ(CountActions(kActionCellEffect), 1);
    const CGameAction* pAction = screen().m_actions.GetAt(screen().m_actions.GetCount() - 1);
    EXPECT_EQ(pAction->m_byPlayer, 0);
    EXPECT_EQ(pAction->m_mainFrame, 1) << "a move-and-target animation starts at its second frame";
    EXPECT_EQ(pAction->m_cellX, 10);
    // The picture is moved from the middle of the player's cell toward the side the party faces,
    // here east, so x grows and y stays in the middle.
    EXPECT_EQ(pAction->m_subX, 0x8000 + 16000);
    EXPECT_EQ(pAction->m_subY, 0x8000);
    // Frames 1 and 2 show, then it ends.
    EXPECT_EQ(RunToTheEnd(100), 3);
}

TEST_F(SpellCasting, SelfEffectsRunTheirAnimationOnly)
{
    AddAnim("test_glow", kSpellAnimSelf, 2);
    CSpell* pPotion = AddSpell("test_potion", kSpellTargetSelf, false, "test_glow");
    CSpell* pPlain = AddSpell("test_plain", kSpellTargetSelf);
    screen().StartSelfEffect(pPlain);
    EXPECT_EQ(screen().m_actions.GetCount(), 0);
    EXPECT_EQ(CountSounds("test_boom"), 1) << "without an animation only its sound";
    screen().StartSelfEffect(pPotion);
    ASSERT_EQ(CountActions(kActionSelfEffect), 1);
    // A power of 0 and unchanged hit points show that the action plays the picture and sound only,
    // although the spell carries a damage effect.
    EXPECT_EQ(screen().m_actions.GetAt(0)->m_power, 0);
    EXPECT_EQ(RunToTheEnd(100), 3);
    EXPECT_EQ(player->m_nHp, 40) << "nothing is applied";
    // The count runs on from the plain spell, so each of the two spells has played its sound once.
    EXPECT_EQ(CountSounds("test_boom"), 2);
}

} // namespace
