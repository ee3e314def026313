/*
 * Exercises a single map object type at a time: script commands run on an object, operations the
 * base leaves idle, picture slots, target texts, wall placement words, ingredient lookup and the
 * stored record. The fixture holds a game, whose collection creates the types, and one object that
 * the commands change, so a later Run sees what an earlier one left there. Record tests pass
 * through WriteType and then ReadType with the same version number. Where misuse is expected, the
 * test ends by counting the debug halts it caused.
 */
#include "engine/world/MapObjectType.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/render/ViewRecords.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectTypes.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testing_support::AddCataloguePicture;
using testing_support::CatalogueIndex;

namespace
{

// googletest builds a new fixture for each test, so flags and catalogue entries do not carry over.
// Types from MakeType are locals of the test body and are destroyed before the game they point to.
class MapObjectTypeFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
    }

    // A new type of the kind made by the game's collection, with its empty picture slots.
    std::unique_ptr<CMapObjectType> MakeType(int nKind, bool bSlots = true)
    {
        // CreateType does not list the type in the collection, AddType does that, so the unique
        // pointer is its one owner.
        return std::unique_ptr<CMapObjectType>(m_game.m_MapObjectTypes.CreateType(nKind, bSlots));
    }

    // Runs one script command on the object; the result value, or -1 when the command gave none.
    int Run(CMapObjectType& type, int nOpcode, int nArg1 = 0, int* pChanged = nullptr,
            CMapArea* pArea = nullptr, const char* pText = nullptr)
    {
        // The number goes into both the first and the second argument. With pText the first
        // becomes an id and the number stays in the second, so command 139 with 3 and "test_herb"
        // asks for three herbs.
        CScriptValue first(nArg1);
        if (pText)
            first.SetString(pText);
        CScriptValue second(nArg1);
        CScriptValue third;
        CScriptValue* pResult = nullptr;
        int nChanged = -1;
        EXPECT_EQ(type.ScriptProperty(pArea, &m_object, 0, 0, nOpcode, &first, &second, &third, &pResult,
                                      &nChanged),
                  0);
        if (pChanged)
            *pChanged = nChanged;
        // ScriptProperty hands over an allocated result or leaves the pointer null, and the caller
        // has to free it. A real result of -1 would look the same as none.
        std::unique_ptr<CScriptValue> result(pResult);
        return result ? result->GetInt() : -1;
    }

    CGame m_game;
    CMapObject m_object;
};

using MapObjectTypeScript = MapObjectTypeFixture;

// A level is divided by ten, rounded down, and kept in four bits: 57 is stored as 5 and reads back
// as 50. From 160 on it wraps: 170 gives 17, and 17 & 15 is 1, which reads as 10. Commands 106 and
// 105 write and read bits 6 to 9, commands 108 and 107 bits 10 to 13.
TEST_F(MapObjectTypeScript, LockAndTrapLevelsAreStoredInTensInTheirFourBits)
{
    auto pType = MakeType(kKindContainer);
    struct Case
    {
        int nSet;
        uint16_t nBits;
        int nGet;
    };
    for (const Case& c :
         {Case{57, 5, 50}, Case{110, 11, 110}, Case{0, 0, 0}, Case{9, 0, 0}, Case{170, 1, 10}})
    {
        // With every bit set beforehand, a write that did not clear its field first would leave
        // ones behind, and one that cleared too much would fail the mask check against 0xFC3F.
        m_object.m_nState = 0xFFFF;
        Run(*pType, 106, c.nSet);
        EXPECT_EQ((m_object.m_nState >> 6) & 15, c.nBits) << c.nSet;
        EXPECT_EQ(m_object.m_nState & ~(15 << 6) & 0xFFFF, 0xFFFF & ~(15 << 6)) << "other bits kept";
        EXPECT_EQ(Run(*pType, 105), c.nGet) << c.nSet;

        m_object.m_nState = 0;
        Run(*pType, 108, c.nSet);
        EXPECT_EQ((m_object.m_nState >> 10) & 15, c.nBits) << c.nSet;
        EXPECT_EQ(Run(*pType, 107), c.nGet) << c.nSet;
    }
}

// Commands 104 and 114 set bit 0x02, and 103 and 113 clear it; the first of each pair reports no
// change of look, the second reports one. Commands 110 and 111 set and clear bit 0x01. The other
// bit is set in each starting value, so overwriting the whole byte would fail.
TEST_F(MapObjectTypeScript, FlagCommandsAndWhichOfThemChangeTheLook)
{
    auto pType = MakeType(kKindLever);
    struct Case
    {
        int nOpcode;
        uint8_t nFlagsBefore;
        uint8_t nFlagsAfter;
        int nChanged;
    };
    for (const Case& c : {Case{103, 0x03, 0x01, 0}, Case{104, 0x01, 0x03, 0}, Case{110, 0x02, 0x03, 1},
                          Case{111, 0x03, 0x02, 1}, Case{113, 0x03, 0x01, 1}, Case{114, 0x01, 0x03, 1}})
    {
        m_object.m_nFlags = c.nFlagsBefore;
        int nChanged = -1;
        EXPECT_EQ(Run(*pType, c.nOpcode, 0, &nChanged), -1) << c.nOpcode;
        EXPECT_EQ(m_object.m_nFlags, c.nFlagsAfter) << c.nOpcode;
        EXPECT_EQ(nChanged, c.nChanged) << c.nOpcode;
    }
}

// Commands 102 and 112 answer 1 while bit 0x02 is clear, and 109 answers 1 while bit 0x01 is set.
// Command 126 gives the masked bit itself, so flags 0x03 yield 2, and a comparison with 1 would
// not match.
TEST_F(MapObjectTypeScript, QueriesGiveTheirValues)
{
    auto pType = MakeType(kKindLever);
    struct Case
    {
        int nOpcode;
        uint8_t nFlags;
        int nWant;
    };
    for (const Case& c : {Case{102, 0x01, 1}, Case{102, 0x03, 0}, Case{112, 0x00, 1}, Case{112, 0x02, 0},
                          Case{109, 0x01, 1}, Case{109, 0x02, 0}, Case{126, 0x03, 2}, Case{126, 0x01, 0}})
    {
        m_object.m_nFlags = c.nFlags;
        int nChanged = -1;
        EXPECT_EQ(Run(*pType, c.nOpcode, 0, &nChanged), c.nWant) << c.nOpcode << " flags " << int(c.nFlags);
        EXPECT_EQ(nChanged, 0);
    }
}

TEST_F(MapObjectTypeScript, ScriptStateKeepsTheLowByte)
{
    auto pType = MakeType(kKindContainer);
    // 300 is 256 + 44, and only the 44 fits in the byte that command 115 reads back.
    Run(*pType, 116, 300);
    EXPECT_EQ(m_object.m_nScriptState, 44);
    EXPECT_EQ(Run(*pType, 115), 44);
}

TEST_F(MapObjectTypeScript, UnknownOpcodeIsAnAssertionWithNoResult)
{
    auto pType = MakeType(kKindLever);
    m_object.m_nFlags = 0x03;
    int nChanged = -1;
    EXPECT_EQ(Run(*pType, 150, 1, &nChanged), -1);
    EXPECT_EQ(nChanged, 0);
    EXPECT_EQ(m_object.m_nFlags, 0x03);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(MapObjectTypeScript, ItemCommandsWorkOnTheObjectsPileOnly)
{
    auto pType = MakeType(kKindContainer);
    CItemType* pHerb = new CItemType;
    pHerb->GetId().SetName("test_herb");
    m_game.m_ItemTypeTable.AddItemType(pHerb);
    CMapArea area;
    area.SetGame(&m_game);
    area.Create("test_cellar", "Cellar", false);

    // No pile: nothing is added and the count is 0.
    Run(*pType, 139, 3, nullptr, &area, "test_herb");
    EXPECT_EQ(Run(*pType, 141, 0, nullptr, &area, "test_herb"), 0);

    CItemPile* pPile = area.CreateItemPile();
    ASSERT_NE(pPile, nullptr);
    // The object refers to its pile by id, not by pointer, so the commands have to look the pile
    // up in the area they are given.
    m_object.m_nItemPile = pPile->m_nId;
    CScriptValue id("test_herb");
    CScriptValue three(3);
    CScriptValue none;
    // Both commands add three herbs, 3 + 3 = 6. The result and change pointers are null here, so
    // ScriptProperty must not write through them unchecked.
    for (int nOpcode : {138, 139})
        EXPECT_EQ(
            pType->ScriptProperty(&area, &m_object, 0, 0, nOpcode, &id, &three, &none, nullptr, nullptr), 0);
    EXPECT_EQ(pPile->CountItemsOfType(pHerb), 6);
    CScriptValue two(2);
    pType->ScriptProperty(&area, &m_object, 0, 0, 140, &id, &two, &none, nullptr, nullptr);
    EXPECT_EQ(Run(*pType, 141, 0, nullptr, &area, "test_herb"), 4);

    // An unknown item type changes nothing.
    CScriptValue unknown("test_nothing");
    pType->ScriptProperty(&area, &m_object, 0, 0, 139, &unknown, &three, &none, nullptr, nullptr);
    EXPECT_EQ(pPile->GetItemCount(), 4);
    EXPECT_EQ(DebugHaltCount(), 0);
}

using MapObjectTypeBase = MapObjectTypeFixture;

TEST_F(MapObjectTypeBase, OperationsOfTheBaseLeaveEverythingAlone)
{
    auto pType = MakeType(kKindTextureMask);
    CViewSprite sprite;
    // Distinct values go in first, so a base operation that reset or filled the sprite records
    // would change the 7, the 9 or the 44.
    sprite.m_nKind = 7;
    sprite.m_pictures[3] = 9;
    CViewWallSprites wall;
    wall.m_codes[2] = 44;
    uint16_t nLight = kViewLightNeutral;
    pType->InitAutoObject(&m_object);
    pType->BuildSprites(&m_object, nullptr, &sprite, &nLight);
    pType->BuildSpritesHigh(&m_object, nullptr, &sprite, &nLight);
    pType->BuildWallSprites(nullptr, nullptr, 1, &wall, &nLight);
    pType->BuildWallSpritesHigh(nullptr, nullptr, 1, &wall, &nLight);
    pType->UpdateAnimation(&m_object, nullptr, &sprite, &nLight);
    pType->UpdateAnimationHigh(&m_object, nullptr, &sprite, &nLight);
    pType->UpdateWallAnimation(&m_object, nullptr, 2, &wall, &nLight);
    pType->UpdateWallAnimationHigh(&m_object, nullptr, 2, &wall, &nLight);
    pType->AnimateDoor(&m_object, 3, 4, nullptr, &sprite, &nLight);
    // Unlike ScriptProperty, which writes 0 when nothing changed, the base OnEvent leaves the
    // caller's change flag alone, so the 5 survives.
    int nChanged = 5;
    EXPECT_EQ(pType->OnEvent(32, nullptr, &m_object, nullptr, 3, 4, &nChanged), 0);
    EXPECT_EQ(nChanged, 5);
    EXPECT_EQ(sprite.m_nKind, 7);
    EXPECT_EQ(sprite.m_pictures[3], 9);
    EXPECT_EQ(wall.m_codes[2], 44);
    EXPECT_EQ(nLight, kViewLightNeutral);
    EXPECT_EQ(m_object.m_nFlags, kObjectVisible);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// The base has no real answer to these questions: each call halts once and returns a neutral 0 or
// null, three halts in all.
TEST_F(MapObjectTypeBase, MovementAndSoundQuestionsReachingTheBaseAreAssertions)
{
    auto pType = MakeType(kKindTextureMask);
    EXPECT_EQ(pType->BlocksMovement(&m_object), 0);
    EXPECT_EQ(pType->GetAmbientSound(&m_object, nullptr), nullptr);
    EXPECT_EQ(pType->GetAmbientSoundHigh(&m_object, nullptr), nullptr);
    testing_support::ExpectDebugHalts(3);
}

TEST_F(MapObjectTypeBase, PictureSlots)
{
    auto pType = MakeType(kKindWallNpc);
    ASSERT_EQ(pType->GetPictureSlotCount(), 2);
    EXPECT_EQ(pType->CountPictures(), 0);
    EXPECT_EQ(pType->GetFirstPicture(), nullptr);
    EXPECT_EQ(pType->GetNpcFace(), nullptr);

    pType->SetPictureName(1, "test_face");
    // A null name leaves slot 0 empty and index 2 is one past the end, so only the call before
    // this one fills a slot.
    pType->SetPictureName(0, nullptr);
    pType->SetPictureName(2, "test_outside");
    EXPECT_EQ(pType->CountPictures(), 1);
    EXPECT_EQ(pType->GetFirstPicture(), pType->GetPictureSlot(1));
    EXPECT_STREQ(pType->GetNpcFace(), "test_face");
    EXPECT_EQ(pType->GetPictureSlot(-1), nullptr);
    EXPECT_EQ(pType->GetPictureName(2), nullptr);

    // The argument is the slot's own string. A setter that freed the old name before copying the
    // new one would read freed memory.
    pType->SetPictureName(1, pType->GetPictureName(1));
    EXPECT_STREQ(pType->GetPictureName(1), "test_face");
    pType->ClearPictureName(1);
    EXPECT_EQ(pType->GetPictureName(1), nullptr);

    auto pBlock = MakeType(kKindBlock);
    pBlock->SetPictureName(0, "test_statue");
    pBlock->SetPictureName(1, "test_face");
    EXPECT_EQ(pBlock->GetNpcFace(), nullptr) << "only an NPC at a wall has a face";
}

TEST_F(MapObjectTypeBase, AutomaticObjectsByCatalogueFlagOrFlowerWithASecondPicture)
{
    EXPECT_TRUE(MakeType(kKindLever)->NeedsAutoObject());
    EXPECT_FALSE(MakeType(kKindBlock)->NeedsAutoObject());
    auto pFlower = MakeType(kKindFlower);
    EXPECT_FALSE(pFlower->NeedsAutoObject());
    // Indexes are put in by hand in place of ResolvePictures. The slots still have no names, so
    // the answer comes from the resolved indexes, and it takes two of them.
    pFlower->m_pictureIndexes.Add(4);
    pFlower->m_pictureIndexes.Add(5);
    EXPECT_TRUE(pFlower->NeedsAutoObject());
}

// Only the first hash separates, so a#b#c gives a and b#c. Without a hash the whole text is the
// left part. A hash in first position leaves both parts empty, even with text after it, and null
// counts as an empty target.
TEST(MapObjectTypeTarget, SplitAtTheFirstHash)
{
    struct Case
    {
        const char* pTarget;
        const char* pLeft;
        const char* pRight;
    };
    for (const Case& c : {Case{"test_gate", "test_gate", ""}, Case{"#test_gate", "", ""},
                          Case{"test_map#test_gate", "test_map", "test_gate"}, Case{"a#b#c", "a", "b#c"},
                          Case{"", "", ""}, Case{nullptr, "", ""}, Case{"test_map#", "test_map", ""}})
    {
        CGameString left("old");
        CGameString right("old");
        CMapObjectType::SplitTarget(c.pTarget, left, right);
        EXPECT_STREQ(left.GetString(), c.pLeft) << (c.pTarget ? c.pTarget : "(null)");
        EXPECT_STREQ(right.GetString(), c.pRight) << (c.pTarget ? c.pTarget : "(null)");
    }
    CGameString joined;
    CMapObjectType::JoinTarget("test_map", "test_gate", joined);
    EXPECT_STREQ(joined.GetString(), "test_map#test_gate");
    CMapObjectType::JoinTarget("test_gate", nullptr, joined);
    EXPECT_STREQ(joined.GetString(), "test_gate");
}

// Each side adds a quarter turn around the cell's centre (16, 16), which takes (x, y) to (32 - y,
// x). From (5, 9) that gives (23, 5), then (27, 23), then (9, 27), while side 0 leaves the point
// alone.
TEST(MapObjectTypeWall, RotatePointBySide)
{
    struct Case
    {
        int nSide;
        int x;
        int y;
    };
    for (const Case& c : {Case{0, 5, 9}, Case{1, 23, 5}, Case{2, 27, 23}, Case{3, 9, 27}})
    {
        int x = 5;
        int y = 9;
        CMapObjectType::RotateWallPoint(c.nSide, x, y);
        EXPECT_EQ(x, c.x) << c.nSide;
        EXPECT_EQ(y, c.y) << c.nSide;
    }
}

// A word holds x from bit 0, y from bit 5 and the height from bit 10. The values expected for the
// four faces match RotateWallPoint with the opposite side: the south face needs no turn, the north
// face a half turn, the east and west faces a quarter turn in opposite directions.
TEST_F(MapObjectTypeBase, WallPlacementWords)
{
    auto pType = MakeType(kKindWallDecor);
    const uint16_t nWide = CatalogueIndex(AddCataloguePicture(m_game, "test_wide", 336, 240));
    const uint16_t nSmall = CatalogueIndex(AddCataloguePicture(m_game, "test_small", 120, 120));
    ASSERT_NE(nWide, 0);
    ASSERT_NE(nSmall, 0);

    // The words place the picture in the cell in front of the face, on its edge toward the wall: the south
    // face (side 2) of a wall is seen from the cell south of it, on that cell's north edge (y 1).
    // A full-width picture is centred at x 16 whatever x is asked for.
    EXPECT_EQ(pType->PackWallPlacement(2, nWide, 3, 1), 1 << 5 | 16 | 1 << 10);
    EXPECT_EQ(pType->PackWallPlacement(0, nWide, 3, 1), 31 << 5 | 16 | 1 << 10);
    // 0x421 is 1 | 1 << 5 | 1 << 10, so the 3 and 7 asked for do not show with a full-width
    // picture.
    EXPECT_EQ(pType->PackWallPosition(2, nWide, 0, 3, 7), 0x421);

    // 120 pixels: c = 15; x 32 -> (17 * 32 >> 5) + 7 = 24; height 20 -> (16 * 20 >> 5) + 1 = 11.
    EXPECT_EQ(pType->PackWallPlacement(2, nSmall, 32, 20), 1 << 5 | 24 | 11 << 10);
    // The north face turns (24, 1) into (8, 31), the east face into (1, 8), the west face into (31, 24).
    EXPECT_EQ(pType->PackWallPlacement(0, nSmall, 32, 20), 31 << 5 | 8 | 11 << 10);
    EXPECT_EQ(pType->PackWallPlacement(1, nSmall, 32, 20), 8 << 5 | 1 | 11 << 10);
    EXPECT_EQ(pType->PackWallPlacement(3, nSmall, 32, 20), 24 << 5 | 31 | 11 << 10);
    // x 16 stays exactly in the middle. The scaling used for x 32 would give (17 * 16 >> 5) + 7 =
    // 15, so the centre is a case of its own. Height 1 gives (16 * 1 >> 5) + 1 = 1.
    EXPECT_EQ(pType->PackWallPlacement(2, nSmall, 16, 1), 1 << 5 | 16 | 1 << 10);
    // Position: x 0 -> 7, y 32 -> 24 unless there is a second picture.
    EXPECT_EQ(pType->PackWallPosition(2, nSmall, 0, 0, 32), 24 << 5 | 7 | 0x400);
    // With a second picture y stays at the 32 asked for, while x is still scaled to 7.
    EXPECT_EQ(pType->PackWallPosition(2, nSmall, nWide, 0, 32), 32 << 5 | 7 | 0x400);
    EXPECT_EQ(pType->PackWallPosition(0, nSmall, 0, 0, 32), 8 << 5 | 25 | 0x400);
}

// Sizes are added first and then divided by 1024, rounding down: 810 + 310 = 1120 gives 1, where
// rounding each picture by itself would give 0. A name that is not in the catalogue adds nothing.
TEST_F(MapObjectTypeBase, PictureKilobytesSumTheFoundPictures)
{
    auto pType = MakeType(kKindTeleport);
    AddCataloguePicture(m_game, "test_a", 40, 20); // 810 bytes
    AddCataloguePicture(m_game, "test_b", 30, 10); // 310 bytes
    pType->SetPictureName(0, "test_a");
    pType->SetPictureName(1, "test_b");
    pType->SetPictureName(2, "test_missing");
    EXPECT_EQ(pType->GetPictureKilobytes(&m_game), 1);
    pType->ClearPictureName(1);
    EXPECT_EQ(pType->GetPictureKilobytes(&m_game), 0);
}

// The item wanted has category 7, the flower's second type id as its base type, and a matching
// inventory palette, where null matches an item without one. A flower with one picture gives null
// quietly, but asking a bush also halts.
TEST_F(MapObjectTypeBase, IngredientOfAFlowerByBaseTypeAndPalette)
{
    auto pFlower = MakeType(kKindFlower);
    pFlower->SetPictureName(0, "test_rose");
    pFlower->SetPictureName(1, "test_rosepicked");
    pFlower->m_pSecondTypeId = StrDup("test_petal");

    CPalette* pRed = m_game.m_PictureCatalog.CreatePalette("test_red", StrDup("Red"));
    CPalette* pOtherRed = m_game.m_PictureCatalog.CreatePalette("test_red2", StrDup("Red"));
    ASSERT_NE(pRed, nullptr);
    ASSERT_NE(pOtherRed, nullptr);
    auto addItem = [&](const char* pId, uint8_t nCategory, const char* pBase, const char* pPalette)
    {
        CItemType* pItem = new CItemType;
        pItem->GetId().SetName(pId);
        pItem->m_nCategory = nCategory;
        pItem->SetBaseType(pBase);
        pItem->SetInventoryPalette(pPalette);
        m_game.m_ItemTypeTable.AddItemType(pItem);
        return pItem;
    };
    // The sword fits in base type and palette and is added first, so without the category check it
    // could be returned in place of the petal.
    addItem("test_sword", 1, "test_petal", nullptr);
    CItemType* pRedPetal = addItem("test_redpetal", 7, "test_petal", "test_red");
    CItemType* pPetal = addItem("test_petal1", 7, "test_petal", nullptr);

    EXPECT_EQ(pFlower->FindIngredientItem(nullptr), pPetal);
    EXPECT_EQ(pFlower->FindIngredientItem(pOtherRed), pRedPetal) << "palettes compare by display name";

    pFlower->ClearPictureName(1);
    EXPECT_EQ(pFlower->FindIngredientItem(nullptr), nullptr) << "one picture gives nothing";
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_EQ(MakeType(kKindBush)->FindIngredientItem(nullptr), nullptr);
    testing_support::ExpectDebugHalts(1);
}

// The type record as the types record holds it.
std::vector<uint8_t> WriteType(CMapObjectType& type, int nVersion)
{
    CSerializer serializer(nullptr);
    serializer.CreateForWrite(64);
    type.Serialize(&serializer, nVersion, true);
    EXPECT_FALSE(serializer.HasFailed());
    return std::vector<uint8_t>(serializer.GetData(), serializer.GetData() + serializer.GetSize());
}

// Reads a record written by WriteType (past its leading kind byte) into a new type of the kind.
std::unique_ptr<CMapObjectType> ReadType(CGame& game, const std::vector<uint8_t>& bytes, int nVersion,
                                         bool& bOk)
{
    CSerializer serializer(nullptr);
    serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The kind byte comes first because it decides which type to create, and Serialize continues
    // right after it. The type is made without slots, since the record carries its own slot count
    // and names.
    uint8_t nKind = 0;
    serializer.Byte(nKind);
    std::unique_ptr<CMapObjectType> pType(game.m_MapObjectTypes.CreateType(nKind, false));
    pType->Serialize(&serializer, nVersion, false);
    // The read must also end exactly at the last byte: skipping a field would not make the
    // serializer fail, but would leave bytes over.
    bOk = !serializer.HasFailed() && serializer.GetOffset() == bytes.size();
    return pType;
}

using MapObjectTypeRecord = MapObjectTypeFixture;

// Fixes the byte layout. Texts end in a zero byte, numbers are stored low byte first, so -2 is FE
// FF and 0x2002 is 02 20, and both lists start with a 16-bit count. An empty slot still takes one
// zero byte, which keeps later slots at their index.
TEST_F(MapObjectTypeRecord, CurrentVersionBytes)
{
    auto pType = MakeType(kKindLever);
    pType->GetId().SetName("t_lv");
    pType->m_values[2] = -2;
    pType->SetPictureName(0, "t_on");
    pType->AddName("");
    pType->m_nTypeFlags = 0x2002;
    pType->m_nDefaultMoveMode = 3;
    const std::vector<uint8_t> want = {
        16, 't', '_', 'l', 'v',  0,    0,    16,   0, 0,       // kind, id, name, kind, animation id, pad
        0,  0,   0,   0,   0xFE, 0xFF, 0,    0,    0, 0, 0, 0, // values 0..5
        0,  0,   0,   0,   3,    0,    0x02, 0x20,             // second id, sounds 1-3, move mode, pad, flags
        4,  0,   't', '_', 'o',  'n',  0,    0,    0, 0,       // four slots
        1,  0,   0};                                           // palette names
    EXPECT_EQ(WriteType(*pType, 124), want);
}

TEST_F(MapObjectTypeRecord, RoundTripKeepsEveryStoredField)
{
    auto pType = MakeType(kKindWallDecor);
    pType->GetId().SetName("test_torch");
    pType->m_pName = StrDup("Torch");
    pType->m_pAnimationId = StrDup("test_flame");
    pType->m_pSecondTypeId = StrDup("test_second");
    pType->m_pSounds[0] = StrDup("bsnd_fire");
    pType->m_pSounds[2] = StrDup("bsnd_hiss");
    for (int i = 0; i < CMapObjectType::kValueCount; ++i)
        pType->m_values[i] = static_cast<int16_t>(i * 100 - 250);
    pType->m_nTypeFlags = 0x3002;
    pType->m_nDefaultMoveMode = 6;
    pType->SetPictureName(3, "test_torch3");
    pType->AddName("");
    pType->AddName("test_blue");

    bool bOk = false;
    // The record is a temporary that dies with this statement, so the checks below need the type
    // to hold its own copies of the texts.
    auto pRead = ReadType(m_game, WriteType(*pType, 124), 124, bOk);
    ASSERT_TRUE(bOk);
    EXPECT_STREQ(pRead->GetId().GetName(), "test_torch");
    EXPECT_STREQ(pRead->m_pName, "Torch");
    EXPECT_STREQ(pRead->m_pAnimationId, "test_flame");
    EXPECT_STREQ(pRead->m_pSecondTypeId, "test_second");
    EXPECT_STREQ(pRead->m_pSounds[0], "bsnd_fire");
    EXPECT_EQ(pRead->m_pSounds[1], nullptr);
    EXPECT_STREQ(pRead->m_pSounds[2], "bsnd_hiss");
    for (int i = 0; i < CMapObjectType::kValueCount; ++i)
        EXPECT_EQ(pRead->m_values[i], pType->m_values[i]);
    EXPECT_EQ(pRead->m_nTypeFlags, 0x3002);
    EXPECT_EQ(pRead->m_nDefaultMoveMode, 6);
    // Catalogue flags and event mask are not in the record; the type gets them from its kind when
    // ReadType creates it.
    EXPECT_EQ(pRead->m_nCatalogueFlags, 0x80100080u);
    EXPECT_EQ(pRead->m_nEventMask, 56);
    ASSERT_EQ(pRead->GetPictureSlotCount(), 16);
    EXPECT_STREQ(pRead->GetPictureName(3), "test_torch3");
    EXPECT_EQ(pRead->GetPictureName(2), nullptr);
    ASSERT_EQ(pRead->GetCount(), 2);
    EXPECT_EQ(pRead->GetName(0), nullptr) << "the empty base palette reads back as null";
    EXPECT_STREQ(pRead->GetName(1), "test_blue");
}

// Each row lists what survives when that version both writes and reads. Version 10 has the second
// id and the first sound, 58 keeps flag 0x40, 105 has the move mode, 107 the second sound and 108
// the third. Bit 0x4000 is not set beforehand; it comes back in each row because the type is a
// stair.
TEST_F(MapObjectTypeRecord, OlderVersionsLeaveOutLaterFields)
{
    auto pType = MakeType(kKindStair);
    pType->GetId().SetName("test_stair");
    pType->m_pSecondTypeId = StrDup("test_second");
    pType->m_pSounds[0] = StrDup("bsnd_1");
    pType->m_pSounds[1] = StrDup("bsnd_2");
    pType->m_pSounds[2] = StrDup("bsnd_3");
    pType->m_nDefaultMoveMode = 7;
    pType->m_nTypeFlags = 0x0041;
    struct Case
    {
        int nVersion;
        bool bSecond;
        int nSounds;
        bool bMoveMode;
        uint16_t nFlags;
    };
    for (const Case& c : {Case{7, false, 0, false, 0x4001}, Case{10, true, 1, false, 0x4001},
                          Case{58, true, 1, false, 0x4041}, Case{105, true, 1, true, 0x4041},
                          Case{107, true, 2, true, 0x4041}, Case{108, true, 3, true, 0x4041}})
    {
        pType->m_nTypeFlags = 0x0041;
        bool bOk = false;
        auto pRead = ReadType(m_game, WriteType(*pType, c.nVersion), c.nVersion, bOk);
        ASSERT_TRUE(bOk) << c.nVersion;
        EXPECT_EQ(pRead->m_pSecondTypeId != nullptr, c.bSecond) << c.nVersion;
        for (int i = 0; i < CMapObjectType::kSoundCount; ++i)
            EXPECT_EQ(pRead->m_pSounds[i] != nullptr, i < c.nSounds) << c.nVersion << " sound " << i;
        EXPECT_EQ(pRead->m_nDefaultMoveMode, c.bMoveMode ? 7 : 0) << c.nVersion;
        EXPECT_EQ(pRead->m_nTypeFlags, c.nFlags) << c.nVersion;
    }
}

// Bit 0x4000 is added to whatever flags these two kinds had, so 0x0002 goes in and 0x4002 comes
// out.
TEST_F(MapObjectTypeRecord, CityDoorsAndStairsAlwaysMayMoveThePlayer)
{
    for (int nKind : {int(kKindCityDoor), int(kKindStair)})
    {
        auto pType = MakeType(nKind);
        pType->GetId().SetName("test_exit");
        pType->m_nTypeFlags = 0x0002;
        const std::vector<uint8_t> bytes = WriteType(*pType, 124);
        bool bOk = false;
        auto pRead = ReadType(m_game, bytes, 124, bOk);
        ASSERT_TRUE(bOk);
        EXPECT_EQ(pRead->m_nTypeFlags, 0x4002) << nKind;
    }
}

TEST_F(MapObjectTypeRecord, ASecondKindByteThatDiffersFailsTheRecord)
{
    auto pType = MakeType(kKindLever);
    pType->GetId().SetName("t_lv");
    std::vector<uint8_t> bytes = WriteType(*pType, 124);
    // Byte 7 follows the kind byte, five bytes of id with its zero, and one zero for the missing
    // name. It repeats the kind, and both must agree.
    ASSERT_EQ(bytes[7], 16);
    bytes[7] = 17;
    bool bOk = true;
    ReadType(m_game, bytes, 124, bOk);
    EXPECT_FALSE(bOk);
}

} // namespace
