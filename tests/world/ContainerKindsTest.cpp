/*
 * Checks how map object kinds such as containers, stands, flowers and groups draw themselves,
 * answer events and run item commands. A test makes a type with MakeType, usually puts it on the
 * map with Place, then calls the type directly or through Event and Command. Results are read from
 * the sprite and wall members, or from the lists that the fixture's player and screen fill. Those
 * members outlive a single call, so a test that draws or opens twice clears them in between.
 */
#include "engine/world/ContainerKinds.h"

#include "engine/world/ItemPile.h"
#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>

using kind_testing::KindFixture;

namespace
{
constexpr uint8_t kOn = kObjectVisible;
// Visible and off are separate bits, so an object can be switched off and still be drawn. A picked
// flower ends up in this state.
constexpr uint8_t kOff = kObjectVisible | kObjectOff;

class ContainerKinds : public ::testing::Test, public KindFixture
{
protected:
    // Id, category and base type are set before the type goes into the game's table, where the
    // code under test looks it up. A null pBaseType leaves the type without a base.
    CItemType* AddItemType(const char* pId, uint8_t nCategory = 0, const char* pBaseType = nullptr)
    {
        auto* pType = new CItemType;
        pType->GetId().SetName(pId);
        pType->m_nCategory = nCategory;
        if (pBaseType)
            pType->SetBaseType(pBaseType);
        game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // A flower of two pictures whose ingredient is an item of base type "test_petal", on a cell without a
    // block palette.
    CMapObjectType* MakeFlower()
    {
        CMapObjectType* pFlower = MakeType(kKindFlower, "test_flower", {61, 62});
        pFlower->m_pSecondTypeId = StrDup("test_petal");
        Place(pFlower);
        cell->m_pBlockPalette = nullptr;
        return pFlower;
    }

    CViewSprite sprite;
    CViewWallSprites wall;
};

// Both kinds take the palette from the face asked for, here face 2 with index 4, but read their
// position from different values. The container passes values 4 and 5 on in that order, while the
// shelf passes value 4 before value 3 and sets 0x8000. Only the shelf fills the second picture.
TEST_F(ContainerKinds, ContainerAndShelfFacesCarryTheirWallCodes)
{
    CPalette facePalette;
    facePalette.m_nIndex = 4;
    cell->m_pWallPalettes[2] = &facePalette;

    CMapObjectType* pContainer = MakeType(kKindContainer, "test_vase", {51, 52});
    pContainer->m_values[4] = 10;
    pContainer->m_values[5] = 20;
    pContainer->BuildWallSprites(nullptr, cell, 2, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[0], 51);
    EXPECT_EQ(wall.m_pictures2[0], 0);
    EXPECT_EQ(wall.m_palettes[0], 4);
    EXPECT_EQ(wall.m_codes[0], 11);
    EXPECT_EQ(wall.m_placement[0], pContainer->PackWallPosition(2, 51, 0, 10, 20));

    CMapObjectType* pShelf = MakeType(kKindShelf, "test_shelf", {53, 54});
    pShelf->m_values[3] = 6;
    pShelf->m_values[4] = 16;
    // Wipes the container's results, so that none of them can pass for the shelf's.
    wall.Clear(-1);
    pShelf->BuildWallSprites(nullptr, cell, 2, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[0], 53);
    EXPECT_EQ(wall.m_pictures2[0], 54);
    EXPECT_EQ(wall.m_codes[0], 29);
    EXPECT_EQ(wall.m_placement[0], pShelf->PackWallPlacement(2, 53, 16, 6) | 0x8000);
    EXPECT_EQ(pShelf->GetAmbientSound(nullptr, cell), nullptr);
}

// With picture 0 there is no picture to take a size from. The build must still finish without
// raising a debug halt, which the count would show.
TEST_F(ContainerKinds, AFaceWithoutAPictureIsPlacedWithoutASize)
{
    for (int nKind : {kKindContainer, kKindShelf})
    {
        CMapObjectType* pBare = MakeType(nKind, "test_bare", {0, 0});
        wall.Clear(-1);
        pBare->BuildWallSprites(nullptr, cell, 2, &wall, nullptr);
        EXPECT_EQ(wall.m_pictures[0], 0) << nKind;
        EXPECT_EQ(DebugHaltCount(), 0) << nKind;
    }
}

TEST_F(ContainerKinds, UsingAContainerOrShelfOpensItsPile)
{
    for (int nKind : {kKindContainer, kKindShelf})
    {
        CMapObjectType* pType = MakeType(nKind, "test_box", {51, 52});
        Place(pType);
        // The screen is shared by both rounds, so the list is emptied to let each kind show
        // exactly one opened pile.
        screen->openedPiles.clear();
        EXPECT_EQ(Event(pType, kEventUse), 1);
        ASSERT_EQ(screen->openedPiles.size(), 1u);
        EXPECT_EQ(screen->openedPiles[0], object);
        EXPECT_EQ(Event(pType, kEventHit), 0);
        EXPECT_EQ(screen->openedPiles.size(), 1u);
    }
}

TEST_F(ContainerKinds, StandBlocksWhileVisibleAndShowsWhatIsOnIt)
{
    CMapObjectType* pStand = MakeType(kKindStand, "test_stand", {71, 72});
    EXPECT_EQ(pStand->BlocksMovement(nullptr), 1);
    Place(pStand);
    object->m_nFlags = kOn;
    EXPECT_EQ(pStand->BlocksMovement(object), 1);
    // Only the off bit is set here, so the object is not visible and no longer blocks. With no
    // object at all, the stand does block.
    object->m_nFlags = kObjectOff;
    EXPECT_EQ(pStand->BlocksMovement(object), 0);

    struct Case
    {
        CMapObject* pObject;
        uint8_t nFlags;
        uint16_t nPicture;
    };
    // The second picture, 72, stands for the on state. A stand that is off, or that has no object,
    // falls back to the first picture, 71.
    for (const Case& c : {Case{object, kOn, 72}, Case{object, kOff, 71}, Case{nullptr, 0, 71}})
    {
        if (c.pObject)
            c.pObject->m_nFlags = c.nFlags;
        sprite.Clear();
        pStand->BuildSprites(c.pObject, cell, &sprite, nullptr);
        EXPECT_EQ(sprite.m_nKind, kSpriteBlock);
        EXPECT_EQ(sprite.m_pictures[0], c.nPicture);
        EXPECT_EQ(sprite.m_palettes[0], 7);
        EXPECT_EQ(sprite.m_nTag, 35);
    }
}

TEST_F(ContainerKinds, PickingAFlowerGivesOneIngredientOnce)
{
    // The flower names a base type, not an item. The rose is what the player receives because it
    // has that base type and also the ingredient category.
    AddItemType("test_rose", kItemCategoryIngredient, "test_petal");
    CMapObjectType* pFlower = MakeFlower();
    object->m_nFlags = kOn;
    EXPECT_EQ(Event(pFlower, kEventUse), 1);
    EXPECT_EQ(object->m_nFlags, kOff);
    ASSERT_EQ(player->added.size(), 1u);
    EXPECT_EQ(player->added[0].id, "test_rose");
    EXPECT_EQ(player->added[0].n, 1);
    EXPECT_EQ(player->added[0].bNotify, 0);
    ASSERT_EQ(screen->messages.size(), 1u);
    EXPECT_EQ(screen->messages[0], "You have found a red flower.");
    EXPECT_EQ(screen->messageSounds[0], "") << "no click";
    EXPECT_EQ(screen->messageFlags[0], 1);

    // The first use left the object off, and that flag is what stops a second ingredient from
    // being handed out.
    EXPECT_EQ(Event(pFlower, kEventUse), 0) << "picked already";
    EXPECT_EQ(player->added.size(), 1u);

    pFlower->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 62);
    EXPECT_EQ(sprite.m_nTag, 18);
    EXPECT_EQ(pFlower->BlocksMovement(object), 0);
}

TEST_F(ContainerKinds, AFlowerWithoutIngredientOrObjectIsNotPicked)
{
    // The stone has the right base type but category 0, so the search finds no ingredient. The
    // flower must then stay on, with no message shown.
    AddItemType("test_stone", 0, "test_petal");
    CMapObjectType* pFlower = MakeFlower();
    object->m_nFlags = kOn;
    EXPECT_EQ(Event(pFlower, kEventUse), 0);
    EXPECT_EQ(object->m_nFlags, kOn);
    EXPECT_TRUE(screen->messages.empty());

    // Without an object there is no flag to record the picking, so nothing is given and nChanged
    // keeps its 0.
    int nChanged = 0;
    pFlower->OnEvent(kEventUse, &map, nullptr, cell, kX, kY, &nChanged);
    EXPECT_EQ(nChanged, 0);
    EXPECT_TRUE(player->added.empty());
}

TEST_F(ContainerKinds, GroupDrawsTheFirstFourOccupiedPositions)
{
    CMapObjectType* pBush = MakeType(kKindBush, "test_bush", {81});
    CMapObjectType* pGroup = MakeType(kKindGroup, "test_group");
    cell->m_pBlock = pBush;
    // The low bits mark occupied positions: 0, 2, 4, 5 and 6 here. Sprite slots are filled in bit
    // order without gaps, so slot 2 holds position 4, and the four slots run out before position
    // 6.
    cell->m_nBlockOption = 0x80 | 0x01 | 0x04 | 0x10 | 0x20 | 0x40;
    pGroup->BuildSprites(nullptr, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteGroup);
    const int positions[4] = {0, 2, 4, 5};
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(sprite.m_pictures[j], 81) << j;
        EXPECT_EQ(sprite.m_palettes[j], 7) << j;
        EXPECT_EQ(sprite.m_x[j], game.m_groupPositionX[positions[j]]) << j;
        EXPECT_EQ(sprite.m_y[j], game.m_groupPositionY[positions[j]]) << j;
    }
    EXPECT_EQ(sprite.m_pictures[4], 0) << "position 6 is not drawn";
    EXPECT_EQ(sprite.m_x[2], 8192 * 2);
    EXPECT_EQ(sprite.m_y[2], 8192 * 5);
}

TEST_F(ContainerKinds, GroupedAnimatedLightIsDarkByDayUntilTheNextStep)
{
    CMapObjectType* pLamp = MakeType(kKindBlockAnim, "test_lamp", {91, 92, 93});
    pLamp->m_nTypeFlags |= kTypeFlagLightSource;
    CMapObjectType* pGroup = MakeType(kKindGroup, "test_group");
    cell->m_pBlock = pLamp;
    // Bits 0 and 1 occupy two positions, so the lamp is drawn twice, which lets the test see that
    // neighbours show different frames.
    cell->m_nBlockOption = 0x80 | 0x03;
    screen->m_gameMinutes = 12 * 60;
    game.m_nAnimationCounterA = 1;
    pGroup->BuildSprites(nullptr, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 0);
    EXPECT_EQ(sprite.m_pictures[1], 0);

    // The animation step does not look at the time of day: at noon it still writes frames. Counter
    // 1 gives picture index 1 (92) to the first lamp and index 2 (93) to the second.
    pGroup->UpdateAnimation(nullptr, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 92) << "frame A";
    EXPECT_EQ(sprite.m_pictures[1], 93) << "frame A + 1";

    screen->m_gameMinutes = 23 * 60;
    sprite.Clear();
    pGroup->BuildSprites(nullptr, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 92);
}

TEST_F(ContainerKinds, GroupedFlowerShowsItsPickedPicture)
{
    CMapObjectType* pFlower = MakeType(kKindFlower, "test_flower", {61, 62});
    CMapObjectType* pGroup = MakeType(kKindGroup, "test_group");
    Place(pFlower);
    // One occupied position is enough. The object's off flag has to reach the flower through the
    // group for 62 to be drawn instead of 61.
    cell->m_nBlockOption = 0x80 | 0x01;
    object->m_nFlags = kOff;
    pGroup->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 62);
}

TEST_F(ContainerKinds, GroupItemCommandsWorkOnThePileWhereThePartyStands)
{
    AddItemType("test_coin");
    CMapObjectType* pGroup = MakeType(kKindGroup, "test_group");
    Place(pGroup);
    screen->m_playerX = 8;
    screen->m_playerY = 9;
    EXPECT_EQ(Command(pGroup, kCmdHasItem, 0, nullptr, "test_coin"), 0) << "no pile where the party stands";
    // With no pile to put them on, these two coins are lost. The count of 5 further down, not 7,
    // proves it.
    Command(pGroup, kCmdReceiveItem, 2, nullptr, "test_coin");

    CItemPile* pPile = map.CreateItemPile();
    ASSERT_NE(pPile, nullptr);
    // A cell refers to its pile by id. From here on the commands reach the pile: 2 found plus 3
    // received make 5, and removing 4 leaves 1.
    map.GetCell(8, 9)->m_nItemPile = pPile->m_nId;
    Command(pGroup, kCmdFindItem, 2, nullptr, "test_coin");
    Command(pGroup, kCmdReceiveItem, 3, nullptr, "test_coin");
    EXPECT_EQ(Command(pGroup, kCmdHasItem, 0, nullptr, "test_coin"), 5);
    Command(pGroup, kCmdRemoveItem, 4, nullptr, "test_coin");
    EXPECT_EQ(Command(pGroup, kCmdHasItem, 0, nullptr, "test_coin"), 1);
    EXPECT_EQ(Command(pGroup, kCmdHasItem, 0, nullptr, "test_nothing"), 0);
    // Starts at -1 so that the 1 written by the base command can be told from an untouched value.
    int nChanged = -1;
    EXPECT_EQ(Command(pGroup, kCmdSetOff, 0, &nChanged), -1) << "other commands go to the base";
    EXPECT_EQ(nChanged, 1);
}

// The sound comes from the group's own first sound slot, but the cell's block decides whether it
// is heard: a bush gives none, an animated block does, and an object that is off silences it
// again.
TEST_F(ContainerKinds, GroupSoundsOnlyOverAnAnimatedBlock)
{
    CMapObjectType* pGroup = MakeType(kKindGroup, "test_group");
    pGroup->m_pSounds[0] = StrDup("test_crackle");
    CMapObjectType* pBush = MakeType(kKindBush, "test_bush", {81});
    CMapObjectType* pFire = MakeType(kKindBlockAnim, "test_fire", {91, 92});
    cell->m_pBlock = pBush;
    EXPECT_EQ(pGroup->GetAmbientSound(nullptr, cell), nullptr);
    cell->m_pBlock = pFire;
    EXPECT_STREQ(pGroup->GetAmbientSound(nullptr, cell), "test_crackle");
    Place(pFire);
    object->m_nFlags = kOff;
    EXPECT_EQ(pGroup->GetAmbientSound(object, cell), nullptr);
    EXPECT_EQ(pGroup->BlocksMovement(nullptr), 0);
}

} // namespace
