/*
 * Follows an item grid from a pile of stacks to pixels: Fill filters, merges, sorts and prices the
 * stacks into cells, keys, pen and page calls move the selection and the page shown, and Draw
 * paints pictures, marks and frames. Setup comes before Fill, because the price factor and shop
 * flag it stores are used when the cells are made; a test that changes them fills again. The cells
 * and the player's equipment slots point to stacks held by the pile, so the pile has to outlast
 * their use.
 */
#include "engine/ui/ItemGrid.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using testing_support::AddCataloguePicture;

namespace
{

constexpr uint16_t kGridId = 61;
constexpr uint16_t kItemColour = 0x07E0;
// Handed to StartGame; it differs from the item and frame colours used in the tests.
constexpr uint16_t kUntouched = 0x1234;
constexpr int kGridX = 20;
constexpr int kGridY = 10;
constexpr int kCell = 50;

// A started game with a form, a grid of 3 x 2 cells of 50 pixels without frames, and item types whose
// base type shows a 50 x 50 catalogue picture.
class ItemGrid : public testing_support::UiFormFixture<>
{
protected:
    void SetUp() override
    {
        StartGame(kUntouched);
        m_grid.Attach(&m_form);
        // Without frames the grid is 150 x 100 pixels, exactly its six cells, so column n starts
        // at kGridX + n * 50.
        m_grid.SetRect(kGridX, kGridY, 3 * kCell, 2 * kCell);
        m_grid.m_nId = kGridId;
        // The last three arguments are the frame sides, the price factor in tenths and the shop
        // flag. A factor of 10 therefore leaves prices as they are.
        m_grid.Setup(1, 0, CFramePieces{}, CFramePieces{}, kCell, kCell, 3, 2, 0, 10, 0);
        AddCataloguePicture(m_game, "grid_pic", 50, 50, kItemColour);
        // The item types made by AddType refer to this base type by its name, so the spelling has
        // to agree in both places.
        auto* pBase = new CBaseItemType;
        pBase->GetId().SetName("grid_base");
        pBase->SetInventoryPicture("grid_pic");
        m_game.m_ItemTypeTable.AddBaseItemType(pBase);
    }
    // Equipment slots may still point to stacks of m_pile, so they are emptied before the base
    // fixture ends the game.
    void TearDown() override
    {
        // The reference to the pointer is needed; a copy would leave the slot itself unchanged.
        for (CItem*& pSlot : Player().m_pEquipment)
            pSlot = nullptr;
        UiFormFixture::TearDown();
    }

    CPlayer& Player() { return *m_game.GetPlayer(); }
    // The counter makes the id unique, as in "grid_Sword0", while the display name stays "Sword".
    // A test can thus add several types of the same name, and the sort by name is not affected by
    // the number.
    CItemType* AddType(const char* pName, int nCategory, int nSubtype = 0, uint32_t nValue = 100)
    {
        auto* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName((std::string("grid_") + pName + std::to_string(m_nTypes++)).c_str());
        pType->SetName(pName);
        pType->SetBaseType("grid_base");
        pType->m_nCategory = static_cast<uint8_t>(nCategory);
        pType->m_nSubtype = static_cast<uint8_t>(nSubtype);
        pType->m_nValue = nValue;
        pType->m_nMaxCondition = 0; // prices unscaled by condition
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    // The stack is handed to the pile, which deletes it in DeleteAllItems. The returned pointer is
    // good until then.
    CItem* AddStack(CItemType* pType, uint16_t nCondition = 10)
    {
        auto* pStack = new CItem;
        pStack->m_pType = pType;
        pStack->m_nCondition = nCondition;
        m_pile.AddItem(pStack);
        return pStack;
    }
    // Gives each stack a condition of its own, 0 to n - 1. Stacks of one type and equal condition
    // would merge, and n stacks would not yield n cells.
    void AddStacks(int n)
    {
        CItemType* pType = AddType("Rock", 10);
        for (int i = 0; i < n; ++i)
            AddStack(pType, static_cast<uint16_t>(i));
    }
    // The counts come in cell order, which is the grid's sorted order and not the order of adding.
    std::vector<int> Counts() const
    {
        std::vector<int> counts;
        for (int i = 0; i < m_grid.m_cells.GetCount(); ++i)
            counts.push_back(m_grid.m_cells.GetAt(i)->m_nCount);
        return counts;
    }
    // Uses the name as shown to the player, which can be longer than the type's name: "Healing"
    // comes out as "Healing potion".
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        CGameString name;
        for (int i = 0; i < m_grid.m_cells.GetCount(); ++i)
        {
            CellDisplayName(m_grid.m_cells.GetAt(i), name);
            names.emplace_back(name.GetString());
        }
        return names;
    }

    CGameItemGrid m_grid;
    CItemPile m_pile;
    int m_nTypes = 0;
};

} // namespace

TEST_F(ItemGrid, IdenticalStacksShareACellButAWornStackKeepsItsOwn)
{
    struct Case
    {
        int nWorn; // -1 none, else which of the two stacks the player wears
        std::vector<int> want;
    };
    for (const Case& c : {Case{-1, {2}}, Case{0, {1, 1}}, Case{1, {1, 1}}})
    {
        // Deletes the stacks of the previous case, one of which the slot may still name. The slot
        // is set again before Fill compares the stacks with it.
        m_pile.DeleteAllItems();
        CItemType* pSword = AddType("Sword", kItemCategoryWeapon);
        CItem* pStacks[2] = {AddStack(pSword), AddStack(pSword)};
        Player().m_pEquipment[kSlotMainHand] = c.nWorn >= 0 ? pStacks[c.nWorn] : nullptr;
        m_grid.Fill(&m_pile, 0, 0, nullptr);
        EXPECT_EQ(Counts(), c.want) << c.nWorn;
        // The condition on nWorn skips the loop when nothing is worn; pStacks[-1] must not be
        // read.
        for (int i = 0; c.nWorn >= 0 && i < m_grid.m_cells.GetCount(); ++i)
        {
            const CGameGridCell* pCell = m_grid.m_cells.GetAt(i);
            const bool bWorn = pCell->m_pStack == pStacks[c.nWorn];
            EXPECT_EQ((pCell->m_nFlags & kCellEquipped) != 0, bWorn) << c.nWorn;
        }
    }
    Player().m_pEquipment[kSlotMainHand] = nullptr;

    // Three rings of conditions 5, 6 and 5 give one cell of two and one of one. The test leaves
    // open which comes first.
    m_pile.DeleteAllItems();
    CItemType* pRing = AddType("Ring", 4);
    AddStack(pRing, 5);
    AddStack(pRing, 6);
    AddStack(pRing, 5);
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    EXPECT_THAT(Counts(), UnorderedElementsAre(2, 1)) << "conditions differ";
}

TEST_F(ItemGrid, CategoryFiltersAndTheMerchantsCategoriesChooseTheStacks)
{
    // One type for each category from 1 to 16, and a second type of category 9 below, make 17
    // stacks. They differ in type, so no two share a cell.
    for (int c = 1; c <= 16; ++c)
        AddStack(AddType(("c" + std::to_string(c)).c_str(), c, c == kItemCategoryMagic ? 1 : 0));
    AddStack(AddType("scroll", 9, 2));
    struct Case
    {
        int nFilter;
        std::vector<int> want; // categories of the cells, sorted
    };
    // A stack can pass more than one filter: filter 7 takes both types of category 9, and filter 4
    // takes one of them beside category 5.
    for (const Case& c : {Case{1, {1}}, Case{2, {2, 3}}, Case{3, {4}}, Case{4, {5, 9}}, Case{5, {6, 7}},
                          Case{6, {8}}, Case{7, {9, 9}}, Case{8, {10, 11, 12, 13, 14, 15, 16}}})
    {
        m_grid.Fill(&m_pile, c.nFilter, 0, nullptr);
        std::vector<int> categories;
        // The cells come out sorted by category, so they can be compared with the list without
        // sorting here.
        for (int i = 0; i < m_grid.m_cells.GetCount(); ++i)
            categories.push_back(m_grid.m_cells.GetAt(i)->m_nCategory);
        EXPECT_EQ(categories, c.want) << c.nFilter;
    }
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    EXPECT_EQ(m_grid.m_cells.GetCount(), 17);
    EXPECT_EQ(DebugHaltCount(), 0);
    m_grid.Fill(&m_pile, 9, 0, nullptr);
    EXPECT_EQ(m_grid.m_cells.GetCount(), 17) << "a bad filter takes everything";
    testing_support::ExpectDebugHalts(17, testing::Message() << "one for each stack");

    CNpcType merchant;
    // The categories are a bit set; bits 1 and 8 let two of the 17 stacks through although filter
    // 0 takes everything.
    merchant.m_nCategories =
        m_game.m_ItemTypeTable.GetCategoryBit(1) | m_game.m_ItemTypeTable.GetCategoryBit(8);
    m_grid.Fill(&m_pile, 0, 1, &merchant);
    ASSERT_EQ(m_grid.m_cells.GetCount(), 2);
    EXPECT_EQ(m_grid.m_cells.GetAt(0)->m_nCategory, 1);
    EXPECT_EQ(m_grid.m_cells.GetAt(1)->m_nCategory, 8);
}

TEST_F(ItemGrid, AFillWithoutAPileOnlyStoresTheBuyingFlag)
{
    AddStacks(2);
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    m_grid.SetSelection(1);
    // The arguments differ from the first Fill, yet cells and selection stay, so a caller can't
    // empty the grid by passing no pile.
    m_grid.Fill(nullptr, 0, 1, nullptr);
    EXPECT_EQ(m_grid.m_bBuying, 1);
    EXPECT_EQ(m_grid.m_cells.GetCount(), 2);
    EXPECT_EQ(m_grid.m_nSelected, 1);
}

TEST_F(ItemGrid, CellsSortByCategoryWithPotionsBeforeIngredientsThenSubtypeAndName)
{
    // Added out of order on purpose. Swordfish comes before Sword, so a sort that found the two
    // equal could leave them the wrong way round.
    AddStack(AddType("Root", 7));
    AddStack(AddType("Healing", 8));
    AddStack(AddType("Swordfish", 1, 2));
    AddStack(AddType("Sword", 1, 2));
    AddStack(AddType("Axe", 1, 2));
    AddStack(AddType("Dagger", 1, 1));
    AddStack(AddType("Mortar", 6));
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    // Dagger leads by its subtype 1, and the three of subtype 2 follow by name. Healing, of
    // category 8, goes before Root, of category 7, against the order of the numbers.
    EXPECT_THAT(Names(),
                ElementsAre("Dagger", "Axe", "Sword", "Swordfish", "Mortar", "Healing potion", "Root"));
    // The first four characters are packed with the first one highest: S, w, o, r are 0x53, 0x77,
    // 0x6F, 0x72. "Sword" gives the same key, so the rest of the name has to decide between them.
    // Shorter names are filled up with zeros.
    EXPECT_EQ(PackNameKey("Swordfish"), 0x53776F72u);
    EXPECT_EQ(PackNameKey("Ax"), 0x41780000u);
}

TEST_F(ItemGrid, PricesAreFactoredHalvedOrQuarteredAndHeldToSixtyPercentOfTheBuyingPrice)
{
    CItemType* pBread = AddType("Bread", 5, 1, 100);
    AddStack(pBread);
    struct Case
    {
        int bShop;
        int bBuying;
        int nMercantile;
        int32_t want;
    };
    // In a shop with factor 15: buy 150, sell 25, floor 90. Outside: buy = sell = 100, floor 60.
    for (const Case& c :
         {Case{1, 1, 0, 150}, Case{1, 1, 400, 90}, Case{1, 0, 0, 25}, Case{1, 0, 400, 39}, Case{0, 0, 0, 60}})
    {
        Player().m_skillBase[kSkillMercantile] = static_cast<uint16_t>(c.nMercantile);
        // Factor 15 means 100 * 15 / 10 = 150 when buying in a shop. Fill has to follow, as it
        // works out the cell's value.
        m_grid.Setup(1, 0, CFramePieces{}, CFramePieces{}, kCell, kCell, 3, 2, 0, 15, c.bShop);
        m_grid.Fill(&m_pile, 0, c.bBuying, nullptr);
        ASSERT_EQ(m_grid.m_cells.GetCount(), 1);
        EXPECT_EQ(m_grid.m_cells.GetAt(0)->m_nValue, c.want)
            << c.bShop << " " << c.bBuying << " " << c.nMercantile;
    }
    Player().m_skillBase[kSkillMercantile] = 0;

    m_pile.DeleteAllItems();
    // For throwing weapons the condition, here 24, counts the pieces: 24 darts are two dozen, and
    // at 100 a dozen they cost 200.
    AddStack(AddType("Dart", kItemCategoryWeapon, kWeaponThrowing, 100), 24);
    m_grid.Setup(1, 0, CFramePieces{}, CFramePieces{}, kCell, kCell, 3, 2, 0, 10, 1);
    m_grid.Fill(&m_pile, 0, 1, nullptr);
    EXPECT_EQ(m_grid.m_cells.GetAt(0)->m_nValue, 200) << "a dozen darts cost the value";
}

TEST_F(ItemGrid, OnKindSeventeenLargePricesLeaveTheCoinOut)
{
    CGameGridCell cell;
    CGameString text;
    struct Case
    {
        int nKind;
        int32_t nValue;
        bool bCoin;
    };
    for (const Case& c : {Case{17, 99999, true}, Case{17, 100000, false}, Case{4, 100000, true}})
    {
        m_game.SetDeviceKind(c.nKind);
        cell.m_nValue = c.nValue;
        m_grid.FormatPrice(&cell, text);
        // Character 9 is the coin; FindChar gives a negative index when it was left out.
        EXPECT_EQ(text.FindChar(9) >= 0, c.bCoin) << c.nKind << " " << c.nValue;
        // Digit d becomes character 14 + d, so 99999 starts with 23 and 100000 with 15.
        EXPECT_EQ(text.GetAt(0), 14 + (c.nValue == 99999 ? 9 : 1)) << "digits become number glyphs";
    }
}

TEST_F(ItemGrid, KeysMoveTheSelectionAndShowItsPage)
{
    // A page holds 3 x 2 = 6 cells, so the seventh stands alone on a second page that starts at
    // index 6.
    AddStacks(7);
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    ASSERT_EQ(m_grid.m_cells.GetCount(), 7);
    struct Case
    {
        int nFrom;
        uint16_t nKey;
        int nWant;
        int nWantFirstShown;
    };
    // Down and up move by a row of three and are held to the cells there are: 5 + 3 = 8 becomes 6,
    // and 1 - 3 becomes 0. With no selection, up selects the first cell.
    for (const Case& c :
         {Case{5, kGridKeyDown, 6, 6}, Case{2, kGridKeyDown, 5, 0}, Case{-1, kGridKeyUp, 0, 0},
          Case{1, kGridKeyUp, 0, 0}, Case{6, kGridKeyUp, 3, 0}, Case{0, kGridKeyLeft, 0, 0},
          Case{6, kGridKeyPrevious, 5, 0}, Case{6, kGridKeyRight, 6, 6}, Case{5, kGridKeyNext, 6, 6}})
    {
        m_grid.SetSelection(c.nFrom);
        // Puts the grid on the page of the starting cell, since the case begins from a selection
        // set directly and not reached by keys.
        m_grid.m_nFirstShown = c.nFrom >= 6 ? 6 : 0;
        // The grid answers with its id even when the selection can't move, as for left at cell 0.
        EXPECT_EQ(m_grid.OnKey(c.nKey), kGridId) << c.nFrom << " " << c.nKey;
        EXPECT_EQ(m_grid.m_nSelected, c.nWant) << c.nFrom << " " << c.nKey;
        EXPECT_EQ(m_grid.m_pSelected, m_grid.m_cells.GetAt(c.nWant)) << c.nFrom << " " << c.nKey;
        EXPECT_EQ(m_grid.m_nFirstShown, c.nWantFirstShown) << c.nFrom << " " << c.nKey;
    }
    EXPECT_EQ(m_grid.OnKey(1234), 0);

    // Without cells the same keys go unanswered, so the form can offer them to another widget.
    CGameItemGrid empty;
    empty.Attach(&m_form);
    empty.m_nId = kGridId;
    for (uint16_t nKey : {kGridKeyUp, kGridKeyDown, kGridKeyNext, kGridKeyUse})
        EXPECT_EQ(empty.OnKey(nKey), 0) << nKey;
}

TEST_F(ItemGrid, TheUseKeyAsksToEquipOrToUseOutsideTheShop)
{
    AddStack(AddType("Sword", kItemCategoryWeapon));
    AddStack(AddType("Bread", 5));
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    struct Case
    {
        int bShop;
        int nSelect;
        int bEquip;
        int bUse;
    };
    // Sorting puts the sword at index 0 and the bread at index 1. A weapon asks to be equipped,
    // food to be used; with no selection or in a shop neither request is made.
    for (const Case& c : {Case{0, 0, 1, 0}, Case{0, 1, 0, 1}, Case{0, -1, 0, 0}, Case{1, 0, 0, 0}})
    {
        m_grid.m_bShop = c.bShop;
        m_grid.SetSelection(c.nSelect);
        // A value other than the current tick, so the check below shows that the key press stored
        // the tick, even where no request was made.
        m_form.m_nOpenTick = 99;
        EXPECT_EQ(m_grid.OnKey(kGridKeyUse), kGridId);
        EXPECT_EQ(m_grid.m_bEquipRequest, c.bEquip) << c.bShop << " " << c.nSelect;
        EXPECT_EQ(m_grid.m_bUseRequest, c.bUse) << c.bShop << " " << c.nSelect;
        EXPECT_EQ(m_form.m_nOpenTick, m_game.m_nTick);
    }
    m_grid.OnKey(kGridKeyRight);
    EXPECT_EQ(m_grid.m_bEquipRequest | m_grid.m_bUseRequest, 0) << "any key clears the requests";
}

TEST_F(ItemGrid, PagesTurnWithTheSelection)
{
    AddStacks(7);
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    m_grid.SetSelection(2);
    m_grid.PageDown();
    // The page advances by six cells and the selection moves to the first cell of the new page,
    // not by six from cell 2.
    EXPECT_EQ(m_grid.m_nFirstShown, 6);
    EXPECT_EQ(m_grid.m_nSelected, 6);
    m_grid.PageDown();
    EXPECT_EQ(m_grid.m_nFirstShown, 6) << "no page after the last";
    m_grid.PageUp();
    EXPECT_EQ(m_grid.m_nFirstShown, 0);
    EXPECT_EQ(m_grid.m_nSelected, 0);
    m_grid.PageUp();
    EXPECT_EQ(m_grid.m_nFirstShown, 0);

    // Returns to the second page, so that PageUp has a page to turn without a selection.
    m_grid.PageDown();
    m_grid.SetSelection(-1);
    m_grid.PageUp();
    EXPECT_EQ(m_grid.m_nFirstShown, 0);
    EXPECT_EQ(m_grid.m_nSelected, -1) << "no selection to move back";
    EXPECT_EQ(m_grid.m_pSelected, nullptr);

    m_grid.SetSelection(50);
    EXPECT_EQ(m_grid.m_nSelected, 6) << "past the end: the last cell";
    CItem* pThird = m_grid.m_cells.GetAt(2)->m_pStack;
    // The cell is looked up by its stack, and the page that holds it is shown; index 2 lies on the
    // page that starts at 0.
    m_grid.SelectItem(pThird);
    EXPECT_EQ(m_grid.m_nSelected, 2);
    EXPECT_EQ(m_grid.m_nFirstShown, 0);
}

TEST_F(ItemGrid, APressOnACellSelectsItAndRedrawsTheOldAndNewCells)
{
    CPicture* pFrame = AddCataloguePicture(m_game, "sel", 2, 2, 0x001F);
    // One picture serves as all nine frame pieces, so any pixel along the cell's edge tells
    // whether the frame is drawn.
    CPicture* pPieces[9] = {pFrame, pFrame, pFrame, pFrame, pFrame, pFrame, pFrame, pFrame, pFrame};
    m_grid.Setup(1, 0, CFramePieces{pPieces}, CFramePieces{}, kCell, kCell, 3, 2, 0, 10, 0);
    AddStacks(4);
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    m_grid.SetSelection(0);
    m_grid.Draw();
    EXPECT_EQ(Pixel(kGridX, kGridY), 0x001F) << "the selection frame";

    m_form.m_nOpenTick = 99;
    EXPECT_EQ(m_grid.OnPen(kGridX + kCell + 5, kGridY + 5, 1, 1), 0) << "a drag";
    EXPECT_EQ(m_grid.OnPen(kGridX + kCell + 5, kGridY + 5, 0, 0), 0) << "a release";
    // Only a press that is not a drag is answered. No Draw call follows before the pixel checks,
    // so the press itself has to repaint both cells.
    EXPECT_EQ(m_grid.OnPen(kGridX + kCell + 5, kGridY + 5, 1, 0), kGridId);
    EXPECT_EQ(m_grid.m_nSelected, 1);
    EXPECT_EQ(m_grid.m_pSelected, m_grid.m_cells.GetAt(1));
    EXPECT_EQ(m_form.m_nOpenTick, m_game.m_nTick);
    EXPECT_EQ(Pixel(kGridX, kGridY), kItemColour) << "the old cell without its frame";
    EXPECT_EQ(Pixel(kGridX + kCell, kGridY), 0x001F) << "the new cell framed";

    // The third column of the second row is index 1 * 3 + 2 = 5, inside the grid but past its four
    // cells.
    EXPECT_EQ(m_grid.OnPen(kGridX + 2 * kCell + 5, kGridY + kCell + 5, 1, 0), 0) << "a cell past the count";
    EXPECT_EQ(m_grid.OnPen(kGridX - 1, kGridY, 1, 0), 0) << "outside the cells";
    EXPECT_EQ(m_grid.m_nSelected, 1);
}

TEST_F(ItemGrid, InventoryCellsShowTheirEquipmentMarkAndShopCellsNone)
{
    // The marks are 4 x 4 pixels in the cell's corner, each of its own colour. Offset 1 therefore
    // reads the mark and offset 5 the item picture beneath.
    m_game.m_apUiPictures[kEquippedMarkSlot] = AddCataloguePicture(m_game, "m316", 4, 4, 0x0001);
    m_game.m_apUiPictures[kEquippableMarkSlot] = AddCataloguePicture(m_game, "m317", 4, 4, 0x0002);
    m_game.m_apUiPictures[kUnusableMarkSlot] = AddCataloguePicture(m_game, "m318", 4, 4, 0x0003);
    CItemType* pSword = AddType("Sword", kItemCategoryWeapon);
    CItemType* pMail = AddType("Mail", kItemCategoryHeavyArmor);
    pMail->m_nAlignment = 1; // good: not for a player of ill fame
    CItemType* pCloak = AddType("Cloak", kItemCategoryLightArmor);
    // The slot is filled before Fill, which sets the equipped flag by comparing stacks with the
    // slots.
    Player().m_pEquipment[kSlotMainHand] = AddStack(pSword);
    AddStack(pMail);
    AddStack(pCloak);
    Player().m_nFame = -10;

    m_grid.Fill(&m_pile, 0, 0, nullptr);
    m_grid.Draw();
    EXPECT_THAT(Names(), ElementsAre("Sword", "Mail", "Cloak"));
    EXPECT_EQ(Pixel(kGridX + 1, kGridY + 1), 0x0001);
    EXPECT_EQ(Pixel(kGridX + kCell + 1, kGridY + 1), 0x0003);
    EXPECT_EQ(Pixel(kGridX + 2 * kCell + 1, kGridY + 1), 0x0002);
    EXPECT_EQ(Pixel(kGridX + 5, kGridY + 5), kItemColour);

    // Better fame makes the mail wearable and the empty slot frees the sword, so all three cells
    // should now carry the equippable mark.
    Player().m_nFame = 10;
    Player().m_pEquipment[kSlotMainHand] = nullptr;
    // Brings the flags of the existing cells up to date without another Fill and asks for a
    // redraw.
    m_grid.MarkEquipped();
    EXPECT_TRUE(m_grid.NeedsRedraw());
    m_grid.Draw();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pixel(kGridX + i * kCell + 1, kGridY + 1), 0x0002) << i;

    m_grid.Setup(1, 0, CFramePieces{}, CFramePieces{}, kCell, kCell, 3, 2, 0, 10, 1);
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    m_grid.Draw();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_grid.m_cells.GetAt(i)->m_nFlags & kCellEquippable, 0) << i;
        EXPECT_EQ(Pixel(kGridX + i * kCell + 1, kGridY + 1), kItemColour) << i;
    }
}

TEST_F(ItemGrid, SeparatorsAndTheOuterFrameLieBetweenAndAroundTheCells)
{
    std::vector<CPicture*> pieces;
    // The colour 0x100 + i names the piece, so a pixel shows which of the nine was drawn at that
    // place.
    for (int i = 0; i < 9; ++i)
        pieces.push_back(AddCataloguePicture(m_game, ("g" + std::to_string(i)).c_str(), 3, 3,
                                             static_cast<uint16_t>(0x100 + i)));
    // Three columns have four vertical lines and two rows have three horizontal ones, each 3
    // pixels wide: 162 x 109 in all.
    m_grid.SetRect(kGridX, kGridY, 3 * kCell + 4 * 3, 2 * kCell + 3 * 3);
    // The pointer comes from the filled vector; adding pieces after this could move the array away
    // from under the grid.
    m_grid.Setup(1, 0, CFramePieces{}, CFramePieces{pieces.data()}, kCell, kCell, 3, 2, kFrameSidesAll, 10,
                 0);
    // Setup takes the width from the pieces, and the first cell moves in by that much from the
    // grid's corner.
    EXPECT_EQ(m_grid.m_nFrameWidth, 3);
    EXPECT_EQ(m_grid.m_nCellOriginX, kGridX + 3);
    EXPECT_EQ(m_grid.m_nCellOriginY, kGridY + 3);
    AddStacks(6);
    m_grid.Fill(&m_pile, 0, 0, nullptr);
    m_grid.Draw();
    const int x0 = kGridX + 3;
    const int y0 = kGridY + 3;
    EXPECT_EQ(Pixel(kGridX, kGridY), 0x100) << "top-left corner";
    EXPECT_EQ(Pixel(x0 + kCell, y0 + 10), 0x101) << "first column gap";
    // Each column step is 50 + 3 pixels, so the second gap starts at 2 * 50 + 3 = 103 from the
    // first cell.
    EXPECT_EQ(Pixel(x0 + 2 * kCell + 3, y0 + 10), 0x101) << "second column gap";
    EXPECT_EQ(Pixel(x0 + 10, y0 + kCell), 0x103) << "row gap";
    EXPECT_EQ(Pixel(x0 + kCell + 3, y0 + kCell + 3), kItemColour) << "second row, second column";
}
