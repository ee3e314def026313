/*
 * Steps the attack animation of the player's two hands by hand and checks the frames, pictures,
 * sounds, strikes and missiles it produces, then does the same for the sway of the hands while
 * walking. A test adds its picture sets, wears the items, calls Start and repeats Step until the
 * attack reports its end. Steps are held back by time stamps kept in the action, so Step moves
 * those stamps into the past while the clock stands still. Sets and items must be in place before
 * Start, which picks the hands' pictures and modes from them.
 */
#include "CombatFixture.h"
#include "WindowFixture.h"

#include "engine/base/GameString.h"
#include "engine/game/Player.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/StillClock.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using combat_testing::CombatFixture;

namespace
{

// Ends a loop whose attack never finishes, so that a test fails instead of hanging. The fist of
// five pictures needs 13 steps.
constexpr int kMaxSteps = 60;
constexpr uint16_t kPerfectCondition = 1000; // an item type's maximum condition

// The tests name just the fields they change; designated initialisers must follow the order of
// declaration.
struct SetSpec
{
    int nFrames = 4;
    // With -1 the swings in these tests begin at frame 0. A value from 0 up is where the attack
    // begins: 0 for the bow, 2 for the spear.
    int nPierce = -1;
    int nDefault = 0;
    bool bSlash = false;
    int nSlideX = 0;
    int nSlideY = 0;
    int nAttachX = 0;
    int nAttachY = 0;
    uint16_t nWidth = 40; // of every frame picture
    const char* pSound = nullptr;
};

// The party at (10, 20) facing north with a creature ahead; picture sets, weapons and ammunition made on
// demand.
class HandAnimation : public CombatFixture
{
protected:
    HandAnimation()
    {
        screen.m_view.m_nViewWidth = 380;
        screen.m_view.m_nViewHeight = 320;
        // Stands one cell north of the party, within reach of a blow. A hit shows as hit points
        // below 1000.
        target = AddCreature(10, 19, 1000);
    }

    // A picture set whose frame i is the catalogue picture "<id>_<i>".
    CFpsItem* AddSet(const char* pId, const SetSpec& spec)
    {
        CFpsItem* pSet = new CFpsItem;
        pSet->GetId().SetName(pId);
        for (int i = 0; i < spec.nFrames; ++i)
        {
            const std::string name = std::string(pId) + "_" + std::to_string(i);
            testing_support::AddCataloguePicture(f.game, name.c_str(), spec.nWidth, 2);
            // The frame gets its own copy, since the local name is gone at the end of the round.
            pSet->AddFrame(StrDup(name.c_str()));
        }
        // The casts match the widths of the fields: the pierce frame and the slides have to lie
        // between -128 and 127, the default frame between 0 and 255.
        pSet->m_nPierceFrame = static_cast<int8_t>(spec.nPierce);
        pSet->m_nDefaultFrame = static_cast<uint8_t>(spec.nDefault);
        pSet->m_nSlash = spec.bSlash ? 1 : 0;
        pSet->m_nSlideX = static_cast<int8_t>(spec.nSlideX);
        pSet->m_nSlideY = static_cast<int8_t>(spec.nSlideY);
        pSet->m_nBaseX = static_cast<int16_t>(spec.nAttachX);
        pSet->m_nBaseY = static_cast<int16_t>(spec.nAttachY);
        if (spec.pSound)
            pSet->SetActionSound(spec.pSound);
        f.game.m_ItemTypeTable.AddFpsItem(pSet);
        sets.push_back(pSet);
        // New pictures renumber the catalogue: every set looks its frames up again.
        for (CFpsItem* pEach : sets)
            pEach->ResolveFrames(&f.game.m_PictureCatalog);
        return pSet;
    }

    // The catalogue index of frame i of the set made as pId.
    int16_t Frame(const char* pId, int i) const
    {
        // Looks the index up by name on each call, because adding pictures renumbers the
        // catalogue. An index kept from before a later AddSet may point at another picture.
        const std::string name = std::string(pId) + "_" + std::to_string(i);
        return static_cast<int16_t>(f.game.m_PictureCatalog.FindPictureIndex(name.c_str()));
    }

    // An item type of the category and kind whose base type shows the set (none for a null set id).
    CItemType* AddItemType(const char* pId, uint8_t nCategory, uint8_t nKind, const char* pSetId,
                           const char* pPalette = nullptr)
    {
        // Every item type gets a base type of its own, so two items in one test can show different
        // sets.
        const std::string baseId = std::string(pId) + "_base";
        CBaseItemType* pBase = new CBaseItemType;
        pBase->GetId().SetName(baseId.c_str());
        if (pSetId)
            pBase->SetFpsItem(pSetId);
        f.game.m_ItemTypeTable.AddBaseItemType(pBase);
        CItemType* pType = new CItemType;
        pType->SetOwner(&f.game);
        pType->GetId().SetName(pId);
        pType->m_nCategory = nCategory;
        pType->m_nSubtype = nKind;
        pType->SetBaseType(baseId.c_str());
        if (pPalette)
            pType->SetFpsPalette(pPalette);
        f.game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // A stack of the count in the backpack, worn in the slot; without a count, one item in perfect condition
    // (a worn out one breaks at its first strike).
    CItem* Wear(CItemType* pType, int nSlot, uint16_t nCount = kPerfectCondition)
    {
        // The condition field doubles as the count of a stack: a quiver worn with 5 holds 5 arrows
        // and has 4 after a shot. The backpack and the equipment slot refer to the same item.
        CItem* pStack = pType->CreateItem(-1);
        pStack->m_nCondition = nCount;
        player->m_backpack.AddItem(pStack);
        player->m_pEquipment[nSlot] = pStack;
        return pStack;
    }

    CGameAction* Start()
    {
        screen.StartAttack();
        // The attack is the first action and its missiles are added behind it, at index 1. Actions
        // left from an earlier attack would be returned instead, so the list must be empty before
        // the call.
        return screen.m_actions.GetCount() > 0 ? screen.m_actions.GetAt(0) : nullptr;
    }

    // One step of the attack as if its hands' last steps were long ago.
    int Step(CGameAction* pAction)
    {
        // A zero is left alone, since it lets the right hand step at once. Any other stamp is set
        // back by 1000 ms, far past the 150 ms for which a bow holds its draw.
        if (pAction->m_mainTick != 0)
            pAction->m_mainTick = GetTicks() - 1000;
        // The left hand's stamp is always set back, so its later start is skipped here. Tests of
        // that delay call RunAttack themselves.
        pAction->m_secondTick = GetTicks() - 1000;
        return screen.RunAttack(pAction);
    }

    int Missiles() const
    {
        // Step runs the attack alone, so a missile that has left stays in the list and goes on
        // being counted.
        int n = 0;
        for (int i = 0; i < screen.m_actions.GetCount(); ++i)
            n += screen.m_actions.GetAt(i)->m_type == kActionMissile ? 1 : 0;
        return n;
    }

    std::vector<CFpsItem*> sets; // owned by the item type table
    CMonsterInstance* target = nullptr;
    // The hands' ticks are set against a clock that stands still.
    testing_support::StillClock stillClock;
};

TEST_F(HandAnimation, AnEmptyRightHandSwingsTheFistFrameByFrameAndStrikesAtFrameThree)
{
    AddSet("bres_fpsfist", {.nFrames = 5, .nSlideX = 10, .nSlideY = 20});
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->m_type, kActionAttack);
    EXPECT_EQ(pAction->m_mainSlash, 1);
    EXPECT_EQ(pAction->m_secondMode, 2) << "an empty left hand is a still fist";

    std::vector<int> frames;
    std::vector<int16_t> pictures;
    int nStrikeFrame = -1;
    int bDone = 0;
    // The frame is noted before the step, so the list holds the frame that each step worked on,
    // the last one included.
    while (!bDone && frames.size() < kMaxSteps)
    {
        const int nFrame = pAction->m_mainFrame;
        const int nTurns = screen.nTurnStarts;
        frames.push_back(nFrame);
        bDone = Step(pAction);
        // The final step resets the view, so the picture and camera checks below do not apply to
        // it.
        if (bDone)
            break;
        if (screen.nTurnStarts != nTurns)
        {
            // Frame 3 is passed twice, on the fourth step going up and on the tenth coming back,
            // but the blow may fall just once.
            EXPECT_EQ(nStrikeFrame, -1) << "one strike only";
            nStrikeFrame = nFrame;
        }
        pictures.push_back(screen.m_view.m_nRightPicture);
        EXPECT_EQ(screen.m_cameraOffsetX, 0);
        // The shift follows the frame both ways: -6000 at frame 3, -12000 at the turning point 6,
        // then back toward 0.
        EXPECT_EQ(screen.m_cameraOffsetY, -2000 * nFrame) << "the view moves north with the blow";
        EXPECT_EQ(screen.m_view.m_bLeftMirrored, 1);
        EXPECT_EQ(screen.m_view.m_nLeftPicture, Frame("bres_fpsfist", 0));
        EXPECT_LE(screen.m_view.m_nLeftHeight, 100);
    }
    ASSERT_EQ(bDone, 1);
    EXPECT_EQ(nStrikeFrame, 3);
    EXPECT_LT(target->m_nHp, 1000);
    // Up through the five pictures and one past, turning at the sixth frame, back down to the default.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0}));
    const std::vector<int16_t> rising(pictures.begin(), pictures.begin() + 5);
    EXPECT_EQ(rising, (std::vector<int16_t>{Frame("bres_fpsfist", 0), Frame("bres_fpsfist", 1),
                                            Frame("bres_fpsfist", 2), Frame("bres_fpsfist", 3),
                                            Frame("bres_fpsfist", 4)}));
    EXPECT_EQ(screen.m_cameraOffsetY, 0) << "back in place at the end";
    EXPECT_EQ(pAction->m_secondMode, 0) << "the still left hand ends with the right";
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(HandAnimation, WithoutTheFistPicturesTheSwingStillStrikes)
{
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    // No fist set was added, so the hand has nothing to show. The frames still have to run,
    // because the strike hangs on them and not on the pictures.
    EXPECT_EQ(pAction->m_mainSet, nullptr);
    int nSteps = 0;
    while (!Step(pAction) && nSteps < kMaxSteps)
        ++nSteps;
    EXPECT_EQ(screen.nTurnStarts, 1);
    EXPECT_LT(target->m_nHp, 1000);
    EXPECT_EQ(screen.m_view.m_nRightPicture, 0);
    EXPECT_EQ(screen.m_view.m_nLeftPicture, 0);
}

TEST_F(HandAnimation, ASwingOfMorePicturesThanTheFrameCounterHoldsStillEnds)
{
    // 130 goes past 127, the top of a signed 8-bit number. The swing must turn back before that
    // instead of waiting for a frame it cannot reach.
    AddSet("bres_fpsfist", {.nFrames = 130});
    AddSet("test_daggerset", {.nFrames = 130});
    // The same length in the other hand, since each hand keeps a frame counter of its own.
    Wear(AddItemType("test_dagger", kItemCategoryWeapon, 1, "test_daggerset"), kSlotOffHand);
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    ASSERT_EQ(pAction->m_secondMode, 1);
    // The limit is 400 because a rise to about 127 and the way back already take some 250 steps,
    // far more than kMaxSteps.
    int nSteps = 0;
    while (!Step(pAction) && nSteps < 400)
        ++nSteps;
    EXPECT_LT(nSteps, 400);
    // Two armed hands still make one turn: the second weapon strikes along with the first.
    EXPECT_EQ(screen.nTurnStarts, 1);
}

TEST_F(HandAnimation, ABowOrCrossbowNeedsTheRightAmmunition)
{
    CItemType* pBow = AddItemType("test_bow", kItemCategoryWeapon, kWeaponShortBow, nullptr);
    CItemType* pCrossbow = AddItemType("test_crossbow", kItemCategoryWeapon, kWeaponCrossbow, nullptr);
    CItemType* pArrows = AddItemType("test_arrows", kItemCategoryWeapon, kWeaponQuiver, nullptr);
    CItemType* pBolts = AddItemType("test_bolts", kItemCategoryWeapon, kWeaponBoltQuiver, nullptr);
    struct Case
    {
        CItemType* pWeapon;
        CItemType* pAmmunition;
        const char* pMessage;
    };
    // Each weapon is tried with nothing in the ammunition slot and then with the other weapon's
    // ammunition, and each of the four has its own message.
    const Case cases[] = {
        {pBow, nullptr, "You need to select a quiver."},
        {pBow, pBolts, "You need to select arrows for the bow."},
        {pCrossbow, nullptr, "You need to select a bolt quiver."},
        {pCrossbow, pArrows, "You need to select a bolt quiver for the crossbow."},
    };
    for (const Case& c : cases)
    {
        screen.messages.clear();
        Wear(c.pWeapon, kSlotMainHand);
        // Assigning null matters as much as wearing: it removes the ammunition of the case before.
        player->m_pEquipment[kSlotAmmunition] =
            c.pAmmunition ? Wear(c.pAmmunition, kSlotAmmunition, 5) : nullptr;
        CGameAction* pAction = Start();
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(screen.messages, (std::vector<std::string>{c.pMessage}));
        // The action is created even when the attack is refused, but it is not running, so the
        // next RunActions takes it out of the list.
        EXPECT_EQ(pAction->m_mainRunning, 0);
        EXPECT_EQ(pAction->m_mainSet, nullptr) << "nothing is shown";
        screen.RunActions();
        EXPECT_EQ(screen.m_actions.GetCount(), 0) << c.pMessage;
    }
    EXPECT_EQ(screen.nTurnStarts, 0);
}

TEST_F(HandAnimation, AnEmptyQuiverOrThrownStackIsDroppedAndTheAttackStops)
{
    CItemType* pBow = AddItemType("test_bow", kItemCategoryWeapon, kWeaponLongBow, nullptr);
    CItemType* pArrows = AddItemType("test_arrows", kItemCategoryWeapon, kWeaponQuiver, nullptr);
    CItemType* pKnives = AddItemType("test_knives", kItemCategoryWeapon, kWeaponThrowing, nullptr);
    struct Case
    {
        CItemType* pWeapon;
        CItemType* pAmmunition;
        int nEmptied;
    };
    // In the first case the bow is fine and the quiver holds nothing; in the second the knives
    // themselves are the empty stack. The slot that must end up null differs accordingly.
    for (const Case& c : {Case{pBow, pArrows, kSlotAmmunition}, Case{pKnives, nullptr, kSlotMainHand}})
    {
        // The last argument is the count: 1 keeps the bow usable, 0 makes the knives an empty
        // stack.
        Wear(c.pWeapon, kSlotMainHand, c.pAmmunition ? 1 : 0);
        if (c.pAmmunition)
            Wear(c.pAmmunition, kSlotAmmunition, 0);
        CGameAction* pAction = Start();
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(player->m_pEquipment[c.nEmptied], nullptr) << c.nEmptied;
        EXPECT_EQ(pAction->m_mainRunning, 0);
        // Unlike a missing or wrong quiver, an empty one is taken off without a word.
        EXPECT_TRUE(screen.messages.empty());
        screen.RunActions();
        EXPECT_EQ(screen.m_actions.GetCount(), 0);
    }
}

TEST_F(HandAnimation, ABowHoldsItsDrawAndReleasesOneArrowAtFrameTwo)
{
    AddSet("test_bowset", {.nFrames = 4, .nPierce = 0, .pSound = "bsnd_bow"});
    // The attachment point of the arrows returns below as the left picture's numbers, 30 and 12,
    // while the arrow lies on the drawn bow.
    AddSet("test_arrowset", {.nFrames = 2, .nAttachX = 30, .nAttachY = 12});
    Wear(AddItemType("test_bow", kItemCategoryWeapon, kWeaponShortBow, "test_bowset"), kSlotMainHand);
    CItem* pArrows = Wear(AddItemType("test_arrows", kItemCategoryWeapon, kWeaponQuiver, "test_arrowset"),
                          kSlotAmmunition, 5);
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->m_isBow, 1);
    EXPECT_EQ(pAction->m_secondMode, 0) << "a bow takes both hands";
    EXPECT_EQ(pAction->m_mainFrame, 0) << "starts at the pierce frame";

    // Frame 0: the bow is drawn with the arrow attached.
    Step(pAction);
    ASSERT_EQ(screen.sounds.size(), 1u);
    EXPECT_EQ(screen.sounds[0].id, "bsnd_bow");
    EXPECT_EQ(screen.m_view.m_bAttached, 1);
    EXPECT_EQ(screen.m_view.m_nLeftPicture, Frame("test_arrowset", 0));
    EXPECT_EQ(screen.m_view.m_nLeftWidth, 30);
    EXPECT_EQ(screen.m_view.m_nLeftHeight, 12);
    EXPECT_EQ(screen.m_view.m_nRightWidth, 80);

    // Frame 1 holds for 150 ms from the draw.
    pAction->m_mainTick = GetTicks() - 100;
    // RunAttack is called directly, because Step would set the stamp back by 1000 ms and skip the
    // hold. At 100 ms the frame must stay, at 200 ms it moves on.
    screen.RunAttack(pAction);
    EXPECT_EQ(pAction->m_mainFrame, 1) << "held";
    pAction->m_mainTick = GetTicks() - 200;
    screen.RunAttack(pAction);
    EXPECT_EQ(pAction->m_mainFrame, 2);
    EXPECT_EQ(Missiles(), 0);

    // Frame 2: the arrow leaves, beside the party, and the attached picture goes.
    Step(pAction);
    ASSERT_EQ(Missiles(), 1);
    // Index 0 is still the attack, so the missile is the second action.
    const CGameAction* pMissile = screen.m_actions.GetAt(1);
    EXPECT_EQ(pMissile->m_isBow, 1);
    // A cell is 0x10000 wide in these units and 0x8000 is its middle. The arrow starts 20384 to
    // the side of it, at 53152.
    EXPECT_EQ(pMissile->m_subX, 0x8000 + 20384) << "toward the party's right, east";
    EXPECT_EQ(pArrows->m_nCondition, 4);
    EXPECT_EQ(screen.m_view.m_bAttached, 0);
    EXPECT_EQ(screen.m_view.m_nLeftPicture, 0);
    EXPECT_EQ(screen.m_view.m_nLeftWidth, 0);

    // The way back down passes frame 2 again without a second arrow.
    int nSteps = 0;
    // The swing has to run to its end, since coming back down it meets the release frame once
    // more.
    while (!Step(pAction) && nSteps < kMaxSteps)
        ++nSteps;
    EXPECT_EQ(pAction->m_mainRunning, 0);
    EXPECT_EQ(Missiles(), 1);
    EXPECT_EQ(pArrows->m_nCondition, 4);
    EXPECT_EQ(screen.nTurnStarts, 0) << "the bow itself strikes nothing";
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(HandAnimation, ACrossbowIsRaisedLoadedAndFiredFromTheMiddle)
{
    // The width of 60 feeds the centring check further down. Half the view, 190, plus half the
    // picture, 30, makes 220, and as a percentage of the picture's width that is 220 * 100 / 60 =
    // 366.
    AddSet("test_xbowset", {.nFrames = 3, .nPierce = 0, .nWidth = 60});
    AddSet("test_boltset", {.nFrames = 2, .nAttachX = 5, .nAttachY = 7});
    Wear(AddItemType("test_xbow", kItemCategoryWeapon, kWeaponCrossbow, "test_xbowset"), kSlotMainHand);
    Wear(AddItemType("test_bolts", kItemCategoryWeapon, kWeaponBoltQuiver, "test_boltset"), kSlotAmmunition,
         3);
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(screen.m_view.m_bUnscaled, 1);

    struct Want
    {
        int16_t nRightPicture;
        uint8_t bAttached;
        int16_t nLeftPicture;
        int nMissiles;
    };
    // The crossbow does not show the picture of the same number as its frame: frames 0 to 4 show
    // pictures 2, 0, 2, 1, 2. The bolt is attached from frame 1 to 3 and gone when the missile
    // appears.
    const Want wants[] = {
        {Frame("test_xbowset", 2), 0, 0, 0},                        // frame 0: raised
        {Frame("test_xbowset", 0), 1, Frame("test_boltset", 0), 0}, // 1: loaded
        {Frame("test_xbowset", 2), 1, Frame("test_boltset", 0), 0}, // 2
        {Frame("test_xbowset", 1), 1, Frame("test_boltset", 0), 0}, // 3: aimed
        {Frame("test_xbowset", 2), 0, 0, 1},                        // 4: fired
    };
    for (int i = 0; i < 5; ++i)
    {
        Step(pAction);
        EXPECT_EQ(screen.m_view.m_nRightPicture, wants[i].nRightPicture) << i;
        EXPECT_EQ(screen.m_view.m_bAttached, wants[i].bAttached) << i;
        EXPECT_EQ(screen.m_view.m_nLeftPicture, wants[i].nLeftPicture) << i;
        EXPECT_EQ(Missiles(), wants[i].nMissiles) << i;
    }
    EXPECT_EQ(screen.m_view.m_bUnscaled, 1);
    // No sideways shift here, in contrast to the bow's 20384.
    EXPECT_EQ(screen.m_actions.GetAt(1)->m_subX, 0x8000) << "a bolt leaves from the middle";
    // Raised to the middle: at frame 3 and beyond, the picture's centre sits at the view's centre.
    EXPECT_EQ(screen.m_view.m_nRightWidth, (190 + 30) * 100 / 60);
    EXPECT_EQ(screen.m_view.m_nRightHeight, 100);

    int nSteps = 0;
    while (!Step(pAction) && nSteps < kMaxSteps)
        ++nSteps;
    EXPECT_EQ(Missiles(), 1);
    // The crossbow runs down past frame 0 before it stops.
    EXPECT_EQ(pAction->m_mainFrame, -1);
}

TEST_F(HandAnimation, APierceThrustsOnceAtFrameFiveWithItsPierceFrame)
{
    // Three pictures only, yet the thrust strikes at frame 5. The frame works as a counter here,
    // and the picture stays at the pierce frame throughout.
    AddSet("test_spearset", {.nFrames = 3, .nPierce = 2, .nDefault = 0});
    CPalette* pPalette = f.game.m_PictureCatalog.CreatePalette("test_spearpal", StrDup("Spear"));
    f.game.m_PictureCatalog.RebuildIndex();
    // A palette without an index would leave the check in the loop comparing 0 with 0.
    ASSERT_NE(pPalette->m_nIndex, 0);
    Wear(AddItemType("test_spear", kItemCategoryWeapon, 2, "test_spearset", "test_spearpal"), kSlotMainHand);
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->m_mainSlash, 0);
    EXPECT_EQ(pAction->m_mainFrame, 2);

    std::vector<int> strikes;
    int nSteps = 0;
    int bDone = 0;
    while (!bDone && nSteps++ < kMaxSteps)
    {
        const int nFrame = pAction->m_mainFrame;
        const int nTurns = screen.nTurnStarts;
        bDone = Step(pAction);
        // The frame is the one from before the step, so the 5 expected below is the frame that the
        // striking step worked on.
        if (screen.nTurnStarts != nTurns)
            strikes.push_back(nFrame);
        if (!bDone)
        {
            EXPECT_EQ(screen.m_view.m_nRightPicture, Frame("test_spearset", 2)) << nFrame;
            // The palette is named by the item type and not by the picture set, so two items could
            // share a set in different colours.
            EXPECT_EQ(screen.m_view.m_nRightPalette, pPalette->m_nIndex);
        }
    }
    EXPECT_EQ(strikes, (std::vector<int>{5}));
    EXPECT_EQ(pAction->m_mainFrame, 1) << "a thrust ends at frame 1";
    EXPECT_EQ(screen.m_cameraOffsetY, 0);
}

TEST_F(HandAnimation, ASecondWeaponSwingsLaterAndEndsAtItsDefaultFrame)
{
    AddSet("test_swordset", {.nFrames = 4, .pSound = "bsnd_sword"});
    AddSet("test_daggerset", {.nFrames = 4, .nDefault = 1, .nSlideX = 20, .pSound = "bsnd_dagger"});
    Wear(AddItemType("test_sword", kItemCategoryWeapon, 1, "test_swordset"), kSlotMainHand);
    Wear(AddItemType("test_dagger", kItemCategoryWeapon, 1, "test_daggerset"), kSlotOffHand);
    // The clock is read on both sides of the start, so the left hand's stamp can be checked as 100
    // ms after it without knowing the exact moment.
    const uint32_t nBefore = GetTicks();
    CGameAction* pAction = Start();
    const uint32_t nAfter = GetTicks();
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->m_secondMode, 1);
    EXPECT_EQ(pAction->m_secondSlash, 1);
    EXPECT_GE(pAction->m_secondTick, nBefore + 100);
    EXPECT_LE(pAction->m_secondTick, nAfter + 100);

    // Its first step waits for 50 ms past that stamp: 150 ms after the attack started.
    pAction->m_secondTick = GetTicks() + 100;
    // A stamp in the future holds the left hand back while the right one already steps.
    screen.RunAttack(pAction);
    EXPECT_EQ(pAction->m_secondFrame, 0) << "not yet";
    EXPECT_EQ(pAction->m_mainFrame, 1) << "the right hand goes first";
    pAction->m_secondTick = GetTicks() - 20;
    // Stamping the right hand with the present keeps it still, so this part looks at the left hand
    // alone.
    pAction->m_mainTick = GetTicks();
    screen.RunAttack(pAction);
    EXPECT_EQ(pAction->m_secondFrame, 0) << "not yet";
    // 60 ms is past the 50 ms wait, whereas the 20 ms tried before was not.
    pAction->m_secondTick = GetTicks() - 60;
    screen.RunAttack(pAction);
    EXPECT_EQ(pAction->m_secondFrame, 1);
    // The step shows the picture of frame 0 and then moves the counter on, so the counter already
    // reads 1.
    EXPECT_EQ(screen.m_view.m_nLeftPicture, Frame("test_daggerset", 0));
    EXPECT_EQ(screen.m_view.m_nLeftWidth, 80);
    EXPECT_EQ(screen.m_view.m_bLeftMirrored, 1);

    std::vector<int> leftFrames;
    int nSteps = 0;
    // The mode leaves 1 when the left hand has finished, which ends the loop whatever the right
    // hand is doing.
    while (pAction->m_secondMode == 1 && nSteps++ < kMaxSteps)
    {
        leftFrames.push_back(pAction->m_secondFrame);
        Step(pAction);
    }
    // Two frames past the last picture it turns, two frames lower, and swings back to the default.
    EXPECT_EQ(leftFrames, (std::vector<int>{1, 2, 3, 4, 5, 6, 3, 2, 1}));
    EXPECT_EQ(pAction->m_secondFrame, 1) << "the default frame";
    // The strike sounded both weapons.
    std::vector<std::string> ids;
    for (const auto& sound : screen.sounds)
        ids.push_back(sound.id);
    // One sound from each weapon, the right hand's first, although both pass their frames again on
    // the way back.
    EXPECT_EQ(ids, (std::vector<std::string>{"bsnd_sword", "bsnd_dagger"}));
}

TEST_F(HandAnimation, AThrownWeaponLeavesAtOnceAndAShieldStaysStill)
{
    // The throwing motion and its sound come from this shared set and not from the knives' own
    // set.
    AddSet("bres_fpsthrow", {.nFrames = 3, .pSound = "bsnd_throw"});
    AddSet("test_knifeset", {.nFrames = 1});
    AddSet("test_shieldset", {.nFrames = 1});
    CItem* pKnives = Wear(AddItemType("test_knives", kItemCategoryWeapon, kWeaponThrowing, "test_knifeset"),
                          kSlotMainHand, 3);
    Wear(AddItemType("test_shield", kItemCategoryHeavyArmor, 3, "test_shieldset"), kSlotOffHand);
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->m_isThrown, 1);
    EXPECT_EQ(pAction->m_secondMode, 2);
    EXPECT_EQ(pAction->m_secondMirrored, 0) << "a shield is not mirrored";

    // No draw comes before a throw: the first step releases the knife and the stack goes from 3 to
    // 2.
    Step(pAction);
    EXPECT_EQ(Missiles(), 1);
    EXPECT_EQ(pKnives->m_nCondition, 2);
    ASSERT_FALSE(screen.sounds.empty());
    EXPECT_EQ(screen.sounds[0].id, "bsnd_throw");
    EXPECT_EQ(screen.m_view.m_nLeftPicture, Frame("test_shieldset", 0));
    // The shield gives way a little as the right hand rises (frame 1 of 3).
    EXPECT_EQ(screen.m_view.m_nLeftWidth, 70 - 5 / 3);
    // Whole-number division: 10 / 3 is 3, so the height is 77. In the same way 5 / 3 is 1, and the
    // width is 69.
    EXPECT_EQ(screen.m_view.m_nLeftHeight, 80 - 10 / 3);
    EXPECT_EQ(screen.m_cameraOffsetY, 0) << "only a blow moves the view";
    int nSteps = 0;
    while (!Step(pAction) && nSteps < kMaxSteps)
        ++nSteps;
    EXPECT_EQ(Missiles(), 1);
    // The missile does the harm later, so the throw itself starts no strike.
    EXPECT_EQ(screen.nTurnStarts, 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// A world saved since may have deleted the weapon's base type: the blow is struck without its pictures.
TEST_F(HandAnimation, AWeaponWithoutItsBaseTypeSwingsWithoutItsPictures)
{
    CItemType* pType = AddItemType("test_club", kItemCategoryWeapon, 1, nullptr);
    // Replaces the base type just made with a name that is not in the table, so the lookup of the
    // pictures finds nothing.
    pType->SetBaseType("test_nosuchbase");
    Wear(pType, kSlotMainHand);
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->m_mainSet, nullptr);
    int nSteps = 0;
    while (!Step(pAction) && nSteps < kMaxSteps)
        ++nSteps;
    // The loop must have ended by itself and not at the limit.
    EXPECT_LT(nSteps, kMaxSteps);
    EXPECT_EQ(screen.nTurnStarts, 1);
}

TEST_F(HandAnimation, AStrikeThatLeavesTheMapEndsTheRunWithoutTheAction)
{
    screen.bResetOnDispatch = true;
    // Start is not used, because the strike deletes the action and a kept pointer to it would
    // dangle.
    screen.StartAttack();
    int nRuns = 0;
    while (screen.m_actions.GetCount() > 0 && nRuns++ < kMaxSteps)
    {
        // The action is fetched afresh in every round, and the zero stamp lets it step without
        // waiting.
        screen.m_actions.GetAt(0)->m_mainTick = 0;
        screen.RunActions();
    }
    // Frames 0, 1, 2 and 3 take one run each. The fourth strikes and clears the list, and
    // RunActions must then leave the lost action alone.
    EXPECT_EQ(nRuns, 4) << "gone at the strike frame";
    EXPECT_EQ(screen.m_actions.GetCount(), 0);
}

TEST_F(HandAnimation, AParalysedPlayerOnlyLunges)
{
    player->m_nParalysed = 1;
    screen.m_facing = 270;
    CGameAction* pAction = Start();
    ASSERT_NE(pAction, nullptr);
    // The same call that starts an attack gives a lunge here, with no hands to animate.
    EXPECT_EQ(pAction->m_type, kActionLunge);
    EXPECT_EQ(pAction->m_dir, 1) << "east";
    EXPECT_EQ(pAction->m_mainTick, 0u);
}

} // namespace

namespace
{

using window_testing::RecordingScreen;
using window_testing::WindowFixture;

TEST(HandSway, AWalkOfFourStepsSwaysTheHandsInTurn)
{
    WindowFixture f;
    // Declared after the fixture whose game it is attached to, so it is destroyed first.
    RecordingScreen screen;
    screen.Attach(&f.game);
    f.world->SetCurrentMap(f.AddMap("test_hall", false));
    screen.m_playerX = 5;
    screen.m_playerY = 5;
    screen.LoadWindow();
    // 270 is east, so every step raises the column by one, from 5 to 9 over the whole walk.
    screen.m_facing = 270;
    screen.m_view.m_nViewWidth = 380;
    screen.m_view.m_nViewHeight = 320;
    // One above the 95 that a sway may start from, so the first step also covers the limit.
    screen.m_view.m_nRightWidth = 96;
    screen.m_view.m_nRightHeight = 100;
    screen.m_view.m_nLeftWidth = 60;
    screen.m_view.m_nLeftHeight = 80;

    struct Signs
    {
        int nWidth;
        int nHeight;
    };
    // One row per step, as signs for the right hand; the left hand moves the opposite way. Each
    // column adds up to 0, so a walk of four equal steps brings the hands back to where they
    // began.
    const Signs wants[] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    uint32_t now = 100000;
    for (int nStep = 0; nStep < 4; ++nStep)
    {
        // The expected start is limited as the sway limits it: 96 becomes 95, and the first tick
        // then makes it 96 again.
        const int nRightWidth = std::min<int>(screen.m_view.m_nRightWidth, 95);
        const int nRightHeight = screen.m_view.m_nRightHeight;
        const int nLeftWidth = screen.m_view.m_nLeftWidth;
        const int nLeftHeight = screen.m_view.m_nLeftHeight;
        ASSERT_EQ(screen.OnKey(kKeyForward), 0);
        ASSERT_EQ(screen.m_moving, 1) << nStep;
        std::vector<int> rightWidths;
        // Ten ticks are a limit against a step that never ends.
        for (int nTick = 0; nTick < 10 && screen.m_moving; ++nTick)
        {
            now += 30;
            // The clock alone advances; the tick count stays 0.
            screen.RunTick(0, now);
            // The tick that completes the step is left out, so the list has one entry for each
            // tick of swaying.
            if (screen.m_moving)
                rightWidths.push_back(screen.m_view.m_nRightWidth);
        }
        // The first sway tick moves by the tables' first entries, the right hand one way, the left the other.
        ASSERT_FALSE(rightWidths.empty());
        EXPECT_EQ(rightWidths[0], nRightWidth + wants[nStep].nWidth) << nStep;
        // Has to be 1 to 3, as it picks an entry of the arrays below. These hold the total offset
        // after that many ticks: after three, a right width of 95 is 98 and a left width of 60 is
        // 57.
        const int nSwing = static_cast<int>(rightWidths.size());
        const int nX[] = {1, 2, 3};
        const int nY[] = {1, 2, 3};
        EXPECT_EQ(screen.m_view.m_nRightWidth, nRightWidth + wants[nStep].nWidth * nX[nSwing - 1]) << nStep;
        EXPECT_EQ(screen.m_view.m_nRightHeight, nRightHeight + wants[nStep].nHeight * nY[nSwing - 1])
            << nStep;
        EXPECT_EQ(screen.m_view.m_nLeftWidth, nLeftWidth - wants[nStep].nWidth * nX[nSwing - 1]) << nStep;
        EXPECT_EQ(screen.m_view.m_nLeftHeight, nLeftHeight - wants[nStep].nHeight * nY[nSwing - 1]) << nStep;
        EXPECT_EQ(screen.m_view.m_nRightShownWidth, screen.m_view.m_nRightWidth);
    }
    EXPECT_EQ(screen.m_playerX, 9);
}

TEST(HandSway, AStepPastTheTablesLeavesTheHands)
{
    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    screen.m_view.m_nRightWidth = 50;
    screen.BeginHandSway();
    // Set after BeginHandSway so that the start of the sway does not undo it. A step number past
    // the tables must neither move a hand nor count further.
    screen.m_swayStep = 8;
    screen.HandSwayStep();
    EXPECT_EQ(screen.m_view.m_nRightWidth, 50);
    EXPECT_EQ(screen.m_swayStep, 8);
}

} // namespace
