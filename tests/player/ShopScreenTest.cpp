/*
 * Drives a shop screen directly through its commands and compares the item grid, the gold, the
 * backpack, the stock pile and the info panel after each step. The fixture builds a game world
 * with one NPC and one player; a test fills the backpack, opens the shop, puts goods into its
 * stock and then sends commands. Buy and Sell each have two meanings: pressed while the other list
 * is showing, they switch to their own list, and pressed again they trade the selected cell. Goods
 * have to be stocked after opening, because opening restocks the pile. Prices are easy to follow
 * since the item types made here carry no maximum condition.
 */
#include "engine/screens/player/ShopScreen.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/screens/MessageBoxSlots.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/StillClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Font strips in the data folder before the game starts, so that the info panel lays its text out.
struct FontFirst
{
    // Runs as the constructor of the first fixture member, which is the only way to get the strips
    // written before the window fixture builds its game.
    FontFirst() { testing_support::WriteInterfaceDatabase(testing_support::SolidFontStrips(1)); }
};

// Widget id, then x, y, width and height for each part of the form. The grid (274) gets 250 by 264
// pixels, which later tests rely on as 20 cells a page.
std::vector<testing_support::LayoutItemSpec> ShopLayout()
{
    return {
        {19, 0, 0, 480, 320},     {293, 0, 40, 4, 280},    {305, 256, 232, 224, 4},  {564, 256, 40, 4, 280},
        {292, 0, 0, 480, 40},     {288, 8, 4, 32, 32},     {289, 48, 12, 300, 16},   {274, 4, 44, 250, 264},
        {322, 262, 44, 214, 150}, {331, 262, 198, 20, 12}, {332, 456, 198, 20, 12},  {320, 4, 308, 20, 12},
        {319, 234, 308, 20, 12},  {531, 452, 8, 24, 24},   {529, 262, 240, 70, 24},  {530, 340, 240, 70, 24},
        {532, 0, 206, 56, 22},    {533, 0, 206, 56, 22},   {294, 258, 274, 220, 44}, {22, 264, 280, 208, 32},
    };
}

// The text with digits as glyphs, as the screen shows trade messages.
std::string Glyphs(const std::string& text)
{
    // FormatNumberGlyphs rewrites the string in place, so expected texts pass through the same
    // conversion as the shown ones and tests can be written with plain digits.
    CGameString s(text.c_str());
    FormatNumberGlyphs(s);
    return s.GetString();
}

// Without line breaks and spaces, so that wrapping does not matter.
std::string Squeezed(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // Tabs are kept, because only carriage returns and spaces can differ with the wrapping.
        // Expected texts must be squeezed as well, or they never match what Info returns.
        if (c != '\r' && c != ' ')
            out += c;
    }
    return out;
}

// A dungeon map with a shopkeeper "Tobin" (an NPC map object) trading in weapons, light armour, books,
// potions, money and miscellaneous items, paying at most 1000 for one item; the shop screen of form 42,
// kind 4, current in the game.
class ShopScreenTest : public testing::Test
{
protected:
    ShopScreenTest() : slots(f.game)
    {
        // The record goes into the game before any test opens the shop, since opening is when the
        // widgets are placed and listed.
        testing_support::SetLayoutRecord(
            f.game, testing_support::MakeLayoutRecord({{kLayoutFormShop, {{4, 480, 320, ShopLayout()}}}}));
        map = f.AddMap("test_shop", false);
        f.Enter(map);
        object = map->CreateMapObject(0, 2, 2);
        const CItemTypeTable& table = f.game.m_ItemTypeTable;
        npc.m_pName = strdup("Tobin");
        npc.m_nShopGold = 1000;
        // Each category becomes one bit of the mask. Category 10 belongs to the set although coins
        // are never listed for sale, so the money test proves a rule of its own and not just a
        // missing bit.
        for (int c : {1, 3, 5, 8, 10, 13})
            npc.m_nCategories |= table.GetCategoryBit(c);
        player = f.game.GetPlayer();
        // Tests count items and gold from zero, so whatever the new player starts with has to go
        // first.
        player->m_backpack.DeleteAllItems();
        player->m_nGold = 0;
        screen.Attach(&f.game);
        f.game.m_pCurrentScreen = &screen;
    }
    // The screen is closed while the game, the NPC and the map object still exist, and the game's
    // pointer is cleared because the screen member is destroyed before the game is.
    ~ShopScreenTest() override
    {
        screen.Close();
        f.game.m_pCurrentScreen = nullptr;
        // A slot is a bare pointer to an item that also lies in the backpack, so none may be left
        // behind when the items go.
        for (CItem*& pSlot : player->m_pEquipment)
            pSlot = nullptr;
    }

    // The id is "test_" plus the name, and RemoveItems looks items up by that id: "Dagger" is
    // removed as "test_Dagger". Names should differ within a test to keep the ids apart.
    CItemType* AddType(const char* pName, int nCategory, uint32_t nValue, int nSubtype = 0,
                       uint8_t nFlags = 0)
    {
        auto* pType = new CItemType;
        pType->SetOwner(&f.game);
        pType->GetId().SetName((std::string("test_") + pName).c_str());
        pType->SetName(pName);
        pType->m_nCategory = static_cast<uint8_t>(nCategory);
        pType->m_nSubtype = static_cast<uint8_t>(nSubtype);
        pType->m_nValue = nValue;
        pType->m_nMaxCondition = 0; // prices unscaled by condition
        pType->m_nFlags = nFlags;
        f.game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    // The item belongs to nobody yet; the caller has to put it into a backpack or a pile at once.
    static CItem* NewItem(CItemType* pType, uint16_t nCondition)
    {
        auto* pItem = new CItem;
        pItem->m_pType = pType;
        pItem->m_nCondition = nCondition;
        return pItem;
    }
    // The returned pointer stays useful for identity checks after a sale, because trading moves
    // the item object itself and makes no copy.
    CItem* Give(CItemType* pType, uint16_t nCondition = 10)
    {
        CItem* pItem = NewItem(pType, nCondition);
        player->m_backpack.AddItem(pItem);
        return pItem;
    }
    // Puts items into the open shop's stock and shows it again.
    CItem* Stock(CItemType* pType, uint16_t nCondition = 10, bool bRefill = true)
    {
        CItem* pItem = NewItem(pType, nCondition);
        screen.m_pStock->AddItem(pItem);
        // Adding to the pile does not touch the grid. When several items go in, the refill can
        // wait for the last one, but until then the cells do not show the new goods.
        if (bRefill)
            screen.FillList();
        return pItem;
    }
    void Open() { screen.Open(0, &npc, object, 0); }
    // Sets the three figures that trading prices depend on. They are read as base values, so a
    // test that wants the undiscounted price passes zeros.
    void SetTrader(int nMercantile, int nPersuade, int nPersonality)
    {
        player->m_skillBase[kSkillMercantile] = static_cast<uint16_t>(nMercantile);
        player->m_skillBase[kSkillPersuade] = static_cast<uint16_t>(nPersuade);
        player->m_attributeBase[kAttributePersonality] = static_cast<uint16_t>(nPersonality);
    }
    int Command(uint16_t nCommand) { return screen.OnCommand(nCommand); }
    // Gives the stack size of each cell across all pages, not just the page in view. Identical
    // items share a cell, so two equal potions read {2} and not {1, 1}.
    std::vector<int> Counts() const
    {
        std::vector<int> counts;
        for (int i = 0; i < screen.m_grid.m_cells.GetCount(); ++i)
            counts.push_back(screen.m_grid.m_cells.GetAt(i)->m_nCount);
        return counts;
    }
    // Joins the pages of the panel's body text, so a message that spills onto a second page still
    // compares whole. The heading is not included; tests read m_heading for that.
    std::string Info() const
    {
        std::string text;
        for (int i = 0; i < screen.m_info.m_pages.GetCount(); ++i)
            text += screen.m_info.m_pages.GetAt(i)->GetString();
        return Squeezed(text);
    }
    // Looks for the widget's own address among the controls. A widget that is a member of the
    // screen but not in this list is not part of the form at that moment, as with Yes and No
    // outside a prompt.
    bool Listed(const CGameWidget& widget) const { return screen.m_controls.IndexOf(&widget) >= 0; }
    // Tells the confirmation box from the price cap prompt, which uses the Yes and No buttons of
    // the screen itself and opens no modal form.
    bool ConfirmationUp() const { return screen.m_pModal == &screen.m_confirmForm; }

    // Members are built in the order of their declaration, so this has to stay above the window
    // fixture. The message box slots take the game from that fixture and follow it for the same
    // reason.
    FontFirst font;
    window_testing::WindowFixture f;
    MessageBoxSlots slots;
    CMapArea* map = nullptr;
    CMapObject* object = nullptr;
    CNpcType npc;
    CPlayer* player = nullptr;
    CShopScreen screen;
    // The message's expiry is set against a clock that stands still.
    testing_support::StillClock stillClock;
};

} // namespace

// A price factor of 10 sells at the item's value: 100 without any skill, 75 with all three figures
// at 100. Doubling the factor doubles that to 150. The player's sale starts at half the value, 50,
// and rises with skill to 60, but the doubled factor lifts it merely to 62.
TEST_F(ShopScreenTest, PricesFollowThePriceFactorAndThePlayersTradingSkills)
{
    struct Case
    {
        int nFactor;
        int nMercantile, nPersuade, nPersonality;
        int nBuy, nSell;
    };
    CItemType* pSword = AddType("Sword", kItemCategoryWeapon, 100);
    for (const Case& c : {Case{10, 20, 10, 40, 94, 53}, Case{10, 100, 100, 100, 75, 60},
                          Case{10, 0, 0, 0, 100, 50}, Case{20, 100, 100, 100, 150, 62}})
    {
        // Gives 10020, 10100, 10000 and 20100 for the four cases, so a failure names its case.
        SCOPED_TRACE(c.nFactor * 1000 + c.nMercantile);
        npc.m_nPriceLevel = static_cast<uint8_t>(c.nFactor);
        SetTrader(c.nMercantile, c.nPersuade, c.nPersonality);
        // The sword of the case before is still in the backpack, since this test lists it but
        // never sells it. Left there, it would stack with the new one.
        player->m_backpack.DeleteAllItems();
        Give(pSword);
        Open();
        Stock(pSword);
        ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 1);
        EXPECT_EQ(screen.m_grid.m_cells.GetAt(0)->m_nValue, c.nBuy);
        // The stock is showing after Open, so this press switches to the player's items and trades
        // nothing. The one cell now holds the price offered to the player.
        Command(kShopKeySell);
        ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 1);
        EXPECT_EQ(screen.m_grid.m_cells.GetAt(0)->m_nValue, c.nSell);
        screen.Close();
    }
}

TEST_F(ShopScreenTest, BuyingMovesOneItemOfTheStackForItsPrice)
{
    CItemType* pPotion = AddType("Healing", 8, 30);
    Open();
    // Same type and same condition, so both potions fall into one cell. The grid is filled once,
    // after the second.
    Stock(pPotion, 1, false);
    Stock(pPotion, 1);
    ASSERT_EQ(Counts(), std::vector<int>{2});
    CItem* pFirst = screen.m_grid.m_pSelected->m_pStack;
    // Enough for one potion at 30 but not for two: 45 - 30 leaves 15, which the next purchase is
    // refused for.
    player->m_nGold = 45;

    EXPECT_EQ(Command(kShopKeyBuy), 0);
    EXPECT_EQ(player->m_nGold, 15u);
    EXPECT_EQ(player->m_backpack.GetItemCount(), 1);
    EXPECT_EQ(player->m_backpack.GetItem(0), pFirst) << "the item moves whole";
    EXPECT_EQ(screen.m_pStock->GetItemCount(), 1);
    EXPECT_EQ(Counts(), std::vector<int>{1});
    // The cell outlives the purchase but must point at the potion that is left, not at the one now
    // in the backpack.
    EXPECT_EQ(screen.m_grid.m_pSelected->m_pStack, screen.m_pStock->GetItem(0));
    // A completed trade counts as one use of the skill.
    EXPECT_EQ(player->m_skillUses[kSkillMercantile], 1);
    EXPECT_EQ(Info(), Squeezed(Glyphs("You have purchased a potion of Healing for 30 gold.")));

    Command(kShopKeyBuy);
    EXPECT_EQ(Info(), Squeezed("You don't have enough gold."));
    EXPECT_EQ(player->m_nGold, 15u);
    EXPECT_EQ(screen.m_pStock->GetItemCount(), 1);

    player->m_nGold = 30;
    Command(kShopKeyBuy);
    EXPECT_EQ(player->m_nGold, 0u) << "gold equal to the price is enough";
    EXPECT_TRUE(Counts().empty());
    EXPECT_EQ(screen.m_grid.m_pSelected, nullptr);
    // With the last potion gone there is no selected cell, and Buy has to cope with the null
    // pointer.
    Command(kShopKeyBuy);
    EXPECT_EQ(player->m_backpack.GetItemCount(), 2) << "nothing selected, nothing bought";
}

TEST_F(ShopScreenTest, ABuyTakesItsItemFromTheChosenStackOnly)
{
    CItemType* pSword = AddType("Sword", kItemCategoryWeapon, 10);
    Open();
    // The two conditions alternate in the pile, so a purchase that simply took the first sword of
    // the right type would hand over a worn one. Condition keeps the stacks apart: 3 and 9 give
    // two cells of two.
    CItem* pWorn = Stock(pSword, 3, false);
    Stock(pSword, 9, false);
    Stock(pSword, 3, false);
    Stock(pSword, 9);
    ASSERT_EQ(Counts(), (std::vector<int>{2, 2}));
    player->m_nGold = 100;
    // The order of the cells is left open. Whichever cell starts with the worn sword is avoided,
    // so the chosen stack is the one of condition 9.
    const int nChosen = screen.m_grid.m_cells.GetAt(0)->m_pStack == pWorn ? 1 : 0;
    screen.m_grid.SetSelection(nChosen);
    const uint16_t nCondition = screen.m_grid.m_pSelected->m_pStack->m_nCondition;
    Command(kShopKeyBuy);
    EXPECT_EQ(player->m_backpack.GetItem(0)->m_nCondition, nCondition);
    EXPECT_EQ(screen.m_grid.m_cells.GetAt(nChosen)->m_nCount, 1);
    EXPECT_EQ(screen.m_grid.m_cells.GetAt(nChosen)->m_pStack->m_nCondition, nCondition);
    // The other stack keeps both swords and its condition, which shows that nothing was taken from
    // it or merged into it.
    EXPECT_EQ(screen.m_grid.m_cells.GetAt(1 - nChosen)->m_nCount, 2);
    EXPECT_EQ(screen.m_grid.m_cells.GetAt(1 - nChosen)->m_pStack->m_nCondition, 3);
}

// Follows the selection through three sales. Removing a cell keeps the index if a cell has moved
// up to it, steps back to the last cell if not, and ends with no selection once the grid is empty.
TEST_F(ShopScreenTest, SellingMovesTheItemIntoTheStockAndSelectsTheNextCell)
{
    CItemType* pBook = AddType("Lore", 5, 100, 1);
    CItemType* pDagger = AddType("Dagger", kItemCategoryWeapon, 40);
    CItemType* pCloak = AddType("Cloak", 3, 80);
    Give(pBook);
    CItem* pDagger1 = Give(pDagger);
    Give(pCloak);
    Open();
    // Switches lists; the message naming the new list confirms that nothing has been sold yet.
    Command(kShopKeySell);
    EXPECT_EQ(Info(), Squeezed("Player items"));
    // The grid has its own order: the book was given first but stands last, so the indexes below
    // refer to cells and not to places in the backpack.
    ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 3); // dagger, cloak, book
    EXPECT_EQ(screen.m_grid.m_cells.GetAt(2)->m_nValue, 25) << "a book sells for a quarter";

    screen.m_grid.SetSelection(0);
    Command(kShopKeySell);
    EXPECT_EQ(player->m_nGold, 20u);
    EXPECT_EQ(screen.m_pStock->GetItemCount(), 1);
    EXPECT_EQ(screen.m_pStock->GetItem(0), pDagger1);
    EXPECT_EQ(player->m_skillUses[kSkillMercantile], 1);
    EXPECT_EQ(Info(), Squeezed(Glyphs("You have sold an item of Dagger for 20 gold.")));
    ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 2);
    EXPECT_EQ(screen.m_grid.m_nSelected, 0) << "the next cell at that index";
    EXPECT_EQ(screen.m_grid.m_pSelected->m_pType, pCloak);

    // Cloak and book are left at 0 and 1. Selling the book at index 1 leaves no cell there, so the
    // selection falls back to the cloak.
    screen.m_grid.SetSelection(1);
    Command(kShopKeySell);
    EXPECT_EQ(screen.m_grid.m_nSelected, 0) << "the last cell";
    Command(kShopKeySell);
    EXPECT_EQ(screen.m_grid.m_pSelected, nullptr);
    // Half of the dagger's 40 is 20, a quarter of the book's 100 is 25 and half of the cloak's 80
    // is 40, together 85.
    EXPECT_EQ(player->m_nGold, 20u + 25u + 40u);
    EXPECT_EQ(player->m_backpack.GetItemCount(), 0);

    // The stock list is built from the pile again, so the three items sold a moment ago appear in
    // it without reopening the shop.
    Command(kShopKeyBuy);
    EXPECT_EQ(Info(), Squeezed("Shop items"));
    EXPECT_EQ(screen.m_grid.m_cells.GetCount(), 3) << "what was sold is for sale";
}

TEST_F(ShopScreenTest, AWornItemSellsWithItsIdenticalItemsAndComesOffLast)
{
    CItemType* pSword = AddType("Sword", kItemCategoryWeapon, 40);
    // Where the worn sword stands among its two spares in the backpack.
    for (int nWornAt : {0, 1})
    {
        SCOPED_TRACE(nWornAt);
        player->m_backpack.DeleteAllItems();
        player->m_nGold = 0;
        // The braces evaluate from left to right, so swords[0] is the first one given and the
        // index matches the order of giving.
        CItem* swords[3] = {Give(pSword), Give(pSword), Give(pSword)};
        CItem* pWorn = swords[nWornAt];
        // The worn sword stays in the backpack too and counts toward the stack of three.
        player->m_pEquipment[kSlotMainHand] = pWorn;
        Open();
        Command(kShopKeySell);
        ASSERT_EQ(Counts(), std::vector<int>{3});
        // With the worn sword at the head of the stack, the cell's info describes it and starts
        // with "(wielded)". Grid is sent first because it puts the item info in place of the
        // "Player items" message.
        if (nWornAt == 0)
        {
            Command(kShopKeyGrid);
            EXPECT_EQ(Info().rfind("(wielded)", 0), 0u) << Info();
        }
        // The counts go from 3 to 2 to 1 while the worn sword stays in hand. With it at the head
        // of the stack, selling the head would strip the player at the first sale.
        for (int nLeft : {2, 1})
        {
            Command(kShopKeySell);
            EXPECT_EQ(player->m_pEquipment[kSlotMainHand], pWorn) << "a spare goes first";
            EXPECT_FALSE(screen.m_pStock->HasItem(pWorn));
            EXPECT_EQ(Counts(), std::vector<int>{nLeft});
        }
        // No spare is left, so this sale has to empty the hand slot before the sword changes
        // owner. A slot still pointing at it would let the player wield goods of the shop.
        Command(kShopKeySell);
        EXPECT_FALSE(player->IsEquipped(pWorn));
        EXPECT_EQ(player->m_pEquipment[kSlotMainHand], nullptr);
        EXPECT_TRUE(screen.m_pStock->HasItem(pWorn));
        EXPECT_EQ(player->m_backpack.GetItemCount(), 0);
        EXPECT_EQ(player->m_nGold, 3u * 20u);
        screen.Close();
    }
}

// The test player dialog's Remove takes an item out of the backpack while the shop lists it: the shop
// neither shows nor sells the item that is gone, and lists the backpack as it is.
TEST_F(ShopScreenTest, AnItemRemovedFromOutsideTheShopIsNeitherShownNorSold)
{
    CItemType* pDagger = AddType("Dagger", kItemCategoryWeapon, 40);
    CItemType* pCloak = AddType("Cloak", 3, 80);
    // Both commands use the selected cell, one to describe its item and one to sell it, so both
    // have to notice that the cell is out of date.
    for (uint16_t nCommand : {kShopKeyGrid, kShopKeySell})
    {
        SCOPED_TRACE(nCommand);
        player->m_backpack.DeleteAllItems();
        Give(pDagger);
        Give(pCloak);
        Open();
        Command(kShopKeySell);
        ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 2);
        screen.m_grid.SetSelection(0);
        ASSERT_EQ(screen.m_grid.m_pSelected->m_pType, pDagger);
        // Happens behind the screen's back: the grid is not told, and its selected cell still
        // refers to the dagger that has left the backpack.
        player->RemoveItems("test_Dagger", 1, 0);
        Command(nCommand);
        EXPECT_EQ(player->m_nGold, 0u);
        EXPECT_EQ(screen.m_pStock->GetItemCount(), 0);
        // The command rebuilds the list instead of acting on the old cell. Selling must not slip
        // over to the cloak that takes the dagger's place, hence the gold of 0 above.
        ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 1);
        EXPECT_EQ(screen.m_grid.m_pSelected->m_pType, pCloak);
        EXPECT_EQ(Info().find("Dagger"), std::string::npos) << Info();
        screen.Close();
    }
}

// The editor removes the shop's stock pile from its map while the shop shows it: the shop neither buys from
// it nor sells into it, and has no stock from then on.
TEST_F(ShopScreenTest, AStockPileThatTheEditorRemovedIsTradedWithNoMore)
{
    CItemType* pPotion = AddType("Healing", 8, 30);
    CItemType* pDagger = AddType("Dagger", kItemCategoryWeapon, 40);
    for (uint16_t nCommand : {kShopKeyBuy, kShopKeySell})
    {
        SCOPED_TRACE(nCommand);
        player->m_backpack.DeleteAllItems();
        player->m_nGold = 100;
        Give(pDagger);
        Open();
        CItem* pStocked = Stock(pPotion);
        // Buy can trade at once because the stock is showing; Sell needs a first press to bring up
        // the player's list. The command after the removal is then a real trade in both rounds.
        if (nCommand == kShopKeySell)
            Command(kShopKeySell);
        ASSERT_NE(screen.m_grid.m_pSelected, nullptr);
        // Keeps the address, because the screen drops its own pointer once it finds the pile
        // removed.
        const CItemPile* pStock = screen.m_pStock;
        map->DeleteItemPile(object->m_nItemPile);
        // A retired pile is out of the map but still in memory, which is what allows its item
        // count to be read further down.
        ASSERT_TRUE(f.game.IsRetired(pStock));

        Command(nCommand);
        EXPECT_EQ(player->m_nGold, 100u);
        EXPECT_FALSE(player->m_backpack.HasItem(pStocked));
        EXPECT_EQ(player->m_backpack.GetItemCount(), 1);
        // The potion is still in the pile and the dagger did not join it, so neither direction of
        // trade reached the removed pile.
        EXPECT_EQ(pStock->GetItemCount(), 1) << "the removed pile was traded with";
        EXPECT_EQ(screen.m_pStock, nullptr);
        screen.Close();
    }
}

// A sold item leaves the party: an action of play that still holds it (the knife thrown a moment ago, a
// cast from it) goes on without it.
TEST_F(ShopScreenTest, ASoldItemIsLetGoByTheActionsThatHoldIt)
{
    CItemType* pKnife = AddType("Knife", kItemCategoryWeapon, 40);
    CMainGameScreen* pPlay = f.game.GetMainGameScreen();
    // One round puts the item into the action's second slot, the other into its main slot, so both
    // references are covered.
    for (const bool bSecond : {true, false})
    {
        SCOPED_TRACE(bSecond ? "a thrown weapon in flight" : "a cast in progress");
        CItem* pItem = Give(pKnife);
        auto* pAction = new CGameAction;
        pAction->m_type = bSecond ? kActionMissile : kActionCastHands;
        (bSecond ? pAction->m_secondItem : pAction->m_mainItem) = pItem;
        pPlay->m_actions.Add(pAction);
        Open();
        Command(kShopKeySell);
        screen.m_grid.SetSelection(0);
        Command(kShopKeySell);
        ASSERT_TRUE(screen.m_pStock->HasItem(pItem));
        // Both fields are checked in both rounds: the one that held the knife has been cleared and
        // the other was null from the start.
        EXPECT_EQ(pAction->m_mainItem, nullptr);
        EXPECT_EQ(pAction->m_secondItem, nullptr);
        // The main screen outlives the round, so the action is taken out before the next round
        // adds its own.
        pPlay->m_actions.RemoveAll();
        screen.Close();
    }
}

// Covers two refusals that leave item, gold and stock alone: an item type flagged with 4, and a
// shop gold of 0. The first Sell brings up the list and the second gets the refusal, so such items
// are listed even though they can't be sold.
TEST_F(ShopScreenTest, RefusedSalesChangeNothing)
{
    struct Case
    {
        const char* pName;
        uint8_t nFlags;
        uint32_t nShopGold;
        const char* pWant;
    };
    for (const Case& c : {Case{"Relic", 4, 1000, "You can't sell this item."},
                          Case{"Vase", 0, 0, "Tobin doesn't purchase anything."}})
    {
        player->m_backpack.DeleteAllItems();
        npc.m_nShopGold = c.nShopGold;
        Give(AddType(c.pName, 13, 50, 0, c.nFlags));
        Open();
        Command(kShopKeySell);
        Command(kShopKeySell);
        EXPECT_EQ(Info(), Squeezed(c.pWant)) << c.pName;
        EXPECT_EQ(player->m_backpack.GetItemCount(), 1) << c.pName;
        EXPECT_EQ(player->m_nGold, 0u) << c.pName;
        EXPECT_EQ(screen.m_pStock->GetItemCount(), 0) << c.pName;
        screen.Close();
    }
}

// An axe worth 1000 would bring 500, above the shop's limit of 300, so the sale stops at a
// question. While it is open, trading, switching lists and leaving are swallowed, and only Yes or
// No go on.
TEST_F(ShopScreenTest, ThePriceCapPromptHoldsTheScreenUntilYesOrNo)
{
    CItemType* pAxe = AddType("Axe", kItemCategoryWeapon, 1000);
    Give(pAxe);
    Give(pAxe);
    npc.m_nShopGold = 300;
    // Confirmation is switched on to show that the cap prompt takes its place: the player is asked
    // once, not twice.
    f.game.m_Prefs.m_nBuySellConfirmation = 1;
    Open();
    Command(kShopKeySell);
    // The cell shows the full 500; the limit comes in when the item is sold.
    ASSERT_EQ(screen.m_grid.m_pSelected->m_nValue, 500);
    Command(kShopKeySell);
    EXPECT_EQ(screen.m_nPromptState, kShopPromptPriceCap);
    EXPECT_EQ(Info(), Squeezed("I can't pay you more than 300. Do we have a deal?"));
    EXPECT_TRUE(Listed(screen.m_yes) && Listed(screen.m_no));
    // Yes is centred in the info panel: its left edge is the panel's, plus half of the width left
    // over.
    EXPECT_EQ(screen.m_yes.m_nX, screen.m_info.m_nX + (screen.m_info.m_nWidth - screen.m_yes.m_nWidth) / 2);

    for (uint16_t nCommand : {kShopKeyBuy, kShopKeySell, kShopKeyExit, kShopKeyGrid})
        EXPECT_EQ(Command(nCommand), 0) << nCommand;
    EXPECT_EQ(screen.m_nPromptState, kShopPromptPriceCap);
    // Buy was among the swallowed commands, so the grid must not have switched to the stock behind
    // the prompt.
    EXPECT_FALSE(screen.m_bShowingStock);
    EXPECT_EQ(player->m_backpack.GetItemCount(), 2);

    Command(kShopKeyNo);
    EXPECT_EQ(screen.m_nPromptState, kShopPromptNone);
    EXPECT_FALSE(Listed(screen.m_yes) || Listed(screen.m_no));
    // No brings the item's own info back in place of the question.
    EXPECT_EQ(screen.m_info.m_heading.GetString(), std::string("Axe"));
    EXPECT_EQ(player->m_nGold, 0u);

    Command(kShopKeySell);
    Command(kShopKeyYes);
    EXPECT_FALSE(ConfirmationUp()) << "the deal skips the confirmation";
    EXPECT_EQ(player->m_nGold, 300u) << "exactly the maximum";
    EXPECT_EQ(player->m_backpack.GetItemCount(), 1);
    EXPECT_EQ(npc.m_nShopGold, 300u) << "a limit per item, not a purse";
}

// The confirmation box holds the trade back until it is answered. No and Cancel drop the trade and
// Yes carries it out; in each case the box closes and the prompt state returns to none, so the
// next trade can ask again.
TEST_F(ShopScreenTest, WithConfirmationEveryTradeAsksAndOnlyYesGoesOn)
{
    CItemType* pRing = AddType("Cloak", 3, 20);
    Give(pRing);
    player->m_nGold = 100;
    f.game.m_Prefs.m_nBuySellConfirmation = 1;
    Open();
    Stock(pRing);

    // nBackpack is the number of items in the backpack after the answer, so refusals repeat the
    // number before them.
    struct Step
    {
        uint16_t nTrade;
        uint32_t nAnswer;
        int nBackpack;
    };
    for (const Step& s : {Step{kShopKeyBuy, kMessageNo, 1}, Step{kShopKeyBuy, kMessageCancel, 1},
                          Step{kShopKeyBuy, kMessageYes, 2}})
    {
        Command(s.nTrade);
        ASSERT_TRUE(ConfirmationUp());
        EXPECT_EQ(screen.m_nPromptState, kShopPromptBuy);
        // The answer is given to the box itself, as its buttons would do, and the box passes it on
        // to the shop.
        screen.m_confirmForm.OnCommand(static_cast<uint16_t>(s.nAnswer));
        EXPECT_FALSE(ConfirmationUp());
        EXPECT_EQ(screen.m_nPromptState, kShopPromptNone);
        EXPECT_EQ(player->m_backpack.GetItemCount(), s.nBackpack) << s.nAnswer;
    }
    // Switching lists is not a trade and raises no box, so this press stands outside the loop.
    Command(kShopKeySell);
    for (const Step& s : {Step{kShopKeySell, kMessageNo, 2}, Step{kShopKeySell, kMessageYes, 1}})
    {
        Command(s.nTrade);
        ASSERT_TRUE(ConfirmationUp());
        EXPECT_EQ(screen.m_nPromptState, kShopPromptSell);
        screen.m_confirmForm.OnCommand(static_cast<uint16_t>(s.nAnswer));
        EXPECT_EQ(player->m_backpack.GetItemCount(), s.nBackpack) << s.nAnswer;
    }
}

// Gem and key lie outside the NPC's categories. Coins lie inside them and are still left out,
// which leaves the mug as the one cell.
TEST_F(ShopScreenTest, ThePlayerListHoldsOnlyWhatTheNpcTradesAndNeverMoney)
{
    Give(AddType("Coins", 10, 5));
    Give(AddType("Gem", 15, 5));
    Give(AddType("Key", kItemCategoryKey, 5));
    CItemType* pMug = AddType("Mug", 13, 5);
    Give(pMug);
    Open();
    Command(kShopKeySell);
    ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 1);
    EXPECT_EQ(screen.m_grid.m_cells.GetAt(0)->m_pType, pMug);
}

TEST_F(ShopScreenTest, EveryOpeningRestocksThePileOfTheNpc)
{
    CItemType* pSpear = AddType("Spear", kItemCategoryWeapon, 10);
    pSpear->m_nAutoStyle = 2;
    // The index is built after the spear is in the table with its style set, and before the first
    // Open stocks the pile.
    f.game.m_ItemTypeTable.BuildCategoryIndex();
    npc.m_nShopQuality = 2;
    npc.m_nCategories =
        static_cast<uint16_t>(f.game.m_ItemTypeTable.GetCategoryBit(kItemCategoryWeapon) | 128);

    // The map object has no pile yet, so this first visit has to create one and store its id in
    // the object.
    Open();
    ASSERT_NE(object->m_nItemPile, 0) << "the NPC gets a pile of the map";
    ASSERT_EQ(screen.m_pStock, map->FindItemPile(object->m_nItemPile));
    EXPECT_GT(screen.m_pStock->CountItemsOfType(pSpear), 0) << "a new pile is stocked at once";
    // However many spears were stocked, they share one cell.
    EXPECT_EQ(screen.m_grid.m_cells.GetCount(), 1);
    CItemType* pJunk = AddType("Junk", 13, 1);
    Stock(pJunk);
    screen.Close();

    // The junk put in by hand is gone while spears are there again, so reopening replaces the
    // contents and does not add to them.
    Open();
    EXPECT_EQ(screen.m_pStock, map->FindItemPile(object->m_nItemPile));
    EXPECT_EQ(screen.m_pStock->CountItemsOfType(pJunk), 0) << "sold goods are gone on the next visit";
    EXPECT_GT(screen.m_pStock->CountItemsOfType(pSpear), 0);

    // A quality of 0 leaves the pile in place but empty. The new value takes effect at the next
    // Open.
    npc.m_nShopQuality = 0;
    screen.Close();
    Open();
    EXPECT_EQ(screen.m_pStock->GetItemCount(), 0);
    player->m_nGold = 100;
    // Goes to the player's list and back, then tries to buy from the empty stock, with enough gold
    // that only the missing goods can stop the purchase.
    Command(kShopKeySell);
    Command(kShopKeyBuy);
    Command(kShopKeyBuy);
    EXPECT_EQ(player->m_nGold, 100u);
}

// Uses up the map's pile ids first. The shop then opens with a null stock: the player's items can
// still be listed, but both kinds of trade are refused with the same message, and no pile is
// created on the way.
TEST_F(ShopScreenTest, WithNoFreePileIdTheShopIsEmptyAndRefusesToTrade)
{
    while (map->CanAddItemPiles(1))
        map->CreateItemPile();
    const int nPiles = map->m_ItemPiles.GetCount();
    Give(AddType("Mug", 13, 5));
    player->m_nGold = 100;
    Open();
    EXPECT_EQ(object->m_nItemPile, 0);
    EXPECT_EQ(screen.m_pStock, nullptr);
    EXPECT_EQ(screen.m_grid.m_cells.GetCount(), 0);
    Command(kShopKeyBuy);
    EXPECT_EQ(Info(), Squeezed("There is no room for goods here."));
    Command(kShopKeySell);
    ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 1);
    Command(kShopKeySell);
    EXPECT_EQ(Info(), Squeezed("There is no room for goods here."));
    EXPECT_EQ(player->m_backpack.GetItemCount(), 1);
    EXPECT_EQ(player->m_nGold, 100u);
    EXPECT_EQ(map->m_ItemPiles.GetCount(), nPiles);
}

TEST_F(ShopScreenTest, ATimedMessageGivesWayToTheItemInfoWhenItEnds)
{
    Give(AddType("Mug", 13, 5));
    Open();
    Command(kShopKeySell);
    EXPECT_EQ(Info(), Squeezed("Player items"));
    screen.OnTimer(1);
    EXPECT_EQ(Info(), Squeezed("Player items")) << "not yet";
    // The test's clock stands still, so the first timer call could not reach the expiry. Moving
    // the expiry one tick into the past ends the message without waiting.
    screen.m_nMessageExpiry = GetTicks() - 1;
    screen.OnTimer(2);
    EXPECT_EQ(screen.m_info.m_heading.GetString(), std::string("Mug"));
    // The timer is off once the message has ended, so later ticks do not replace what the panel
    // shows.
    EXPECT_EQ(screen.m_bMessageTimerOn, 0);
}

TEST_F(ShopScreenTest, TheLayoutPlacesTheWidgetsAndTheCancelKeyLeaves)
{
    Open();
    const std::vector<const CGameWidget*> placed = {&screen.m_grid, &screen.m_info, &screen.m_buy,
                                                    &screen.m_sell, &screen.m_exit, &screen.m_goldLabel,
                                                    &screen.m_face, &screen.m_name};
    for (const CGameWidget* pWidget : placed)
        EXPECT_TRUE(Listed(*pWidget)) << pWidget->m_nId;
    // The layout has places for Yes and No, but they join the controls only while a price cap
    // prompt is open.
    EXPECT_FALSE(Listed(screen.m_yes));
    EXPECT_EQ(screen.m_name.m_text.GetString(), std::string("Tobin"));
    // The paging test depends on this product: the 21st cell starts the second page.
    EXPECT_EQ(screen.m_grid.m_nColumns * screen.m_grid.m_nRows, 20);
    EXPECT_EQ(screen.OnKey(3007), kScreenBack);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(ShopScreenTest, TheGoldLabelShowsGoldAndPack)
{
    player->m_nGold = 12345;
    Open();
    const std::string text = screen.m_goldLabel.m_text.GetString();
    // Compares the start of the label, since the figures after "Pack: " depend on the player.
    // 12345 gold is shortened to 12K.
    EXPECT_EQ(text.rfind(Glyphs("Gold: 12K\t     Pack: "), 0), 0u) << text;
}

// The pack line shows the party's gold and figures after every trade, in the inventory's format: a loaf
// of 0.1 reads "0.1/" and the capacity with its decimal, whatever the capacity.
TEST_F(ShopScreenTest, ThePackLineFollowsEveryTradeInTheInventorysFormat)
{
    CItemType* pLoaf = AddType("Loaf", 13, 2);
    // Weights count in hundredths: 10 / 100 is 0 and 10 % 100 / 10 is 1, which reads "0.1". Two
    // loaves read "0.2".
    pLoaf->m_nWeight = 10;
    player->m_attributeBase[1] = 30; // a capacity above 99.99
    // Works out the expected line from the player's present figures, so it has to be called anew
    // after each trade. It prints the gold in full, which agrees with the label because the
    // amounts here are too small to be shortened.
    const auto partys = [this]
    {
        const auto nWeight = static_cast<unsigned>(player->GetCarriedWeight());
        const auto nCapacity = static_cast<unsigned>(player->GetCarryCapacity());
        CGameString text;
        text.Format("Gold: %u\t     Pack: %u.%u/%u.%u", player->GetGold(), nWeight / 100, nWeight % 100 / 10,
                    nCapacity / 100, nCapacity % 100 / 10);
        return Glyphs(text.GetString());
    };
    // Makes sure that the capacity really is above 99.99, or the test would not cover the long
    // form.
    ASSERT_GT(player->GetCarryCapacity(), 9999);
    player->m_nGold = 10;
    Give(pLoaf);
    Open();
    EXPECT_EQ(screen.m_goldLabel.m_text.GetString(), partys());
    EXPECT_NE(std::string(screen.m_goldLabel.m_text.GetString()).find(Glyphs("Pack: 0.1/")),
              std::string::npos);
    Stock(pLoaf);
    Command(kShopKeyBuy);
    ASSERT_EQ(player->m_backpack.GetItemCount(), 2);
    EXPECT_EQ(screen.m_goldLabel.m_text.GetString(), partys()) << "buy";
    Command(kShopKeySell);
    screen.m_grid.SetSelection(0);
    Command(kShopKeySell);
    ASSERT_EQ(player->m_backpack.GetItemCount(), 1);
    EXPECT_EQ(screen.m_goldLabel.m_text.GetString(), partys()) << "sell";
}

// Opens the shop once without an NPC and once without a map object. Neither gives it a stock, and
// the commands must still return 0 and leave the mug in the backpack.
TEST_F(ShopScreenTest, MissingHandOverValuesNeverCrash)
{
    Give(AddType("Mug", 13, 5));
    screen.Open(0, nullptr, object, 0);
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(screen.m_pStock, nullptr);
    // Sell comes twice so that both its meanings, switching and selling, run without an NPC.
    for (uint16_t nCommand : {kShopKeyBuy, kShopKeySell, kShopKeySell, kShopKeyGrid})
        EXPECT_EQ(Command(nCommand), 0);
    screen.Close();
    screen.Open(0, &npc, nullptr, 0);
    EXPECT_EQ(screen.m_pStock, nullptr);
    EXPECT_EQ(player->m_backpack.GetItemCount(), 1);
}

// Conditions 0 to 20 differ, so no two mugs stack and the grid has 21 cells: 20 on the first page
// and one on the second. Turning the page moves the selection along, to cell 20.
TEST_F(ShopScreenTest, PageButtonsFollowTheGridPages)
{
    CItemType* pMug = AddType("Mug", 13, 5);
    Open();
    for (int i = 0; i < 21; ++i)
        Stock(pMug, static_cast<uint16_t>(i), i == 20);
    ASSERT_EQ(screen.m_grid.m_cells.GetCount(), 21);
    EXPECT_FALSE(screen.m_previousPage.IsEnabled());
    EXPECT_TRUE(screen.m_nextPage.IsEnabled());
    Command(kShopKeyNextPage);
    EXPECT_EQ(screen.m_grid.m_nFirstShown, 20);
    EXPECT_EQ(screen.m_grid.m_nSelected, 20);
    EXPECT_TRUE(screen.m_previousPage.IsEnabled());
    EXPECT_FALSE(screen.m_nextPage.IsEnabled());
    Command(kShopKeyPreviousPage);
    EXPECT_EQ(screen.m_grid.m_nFirstShown, 0);
    EXPECT_FALSE(screen.m_previousPage.IsEnabled());
}

// Repositioning lays the form out again in the middle of a question. The list shown, the selected
// cell and the question have to survive, and Yes must still complete the sale at the limit of 300
// and not at half the value, 500.
TEST_F(ShopScreenTest, RepositioningKeepsTheListTheSelectionAndAPendingPriceCapPrompt)
{
    CItemType* pAxe = AddType("Warhammer", kItemCategoryWeapon, 1000);
    Give(AddType("Dagger", kItemCategoryWeapon, 10));
    Give(pAxe);
    npc.m_nShopGold = 300;
    Open();
    Command(kShopKeySell);
    // Cell 1 is chosen because a selection that was reset would land on 0 and show up.
    screen.m_grid.SetSelection(1);
    ASSERT_EQ(screen.m_grid.m_pSelected->m_pType, pAxe);
    Command(kShopKeySell);
    ASSERT_EQ(screen.m_nPromptState, kShopPromptPriceCap);

    screen.Reposition();
    EXPECT_FALSE(screen.m_bShowingStock);
    EXPECT_EQ(screen.m_grid.m_nSelected, 1);
    EXPECT_EQ(screen.m_nPromptState, kShopPromptPriceCap);
    // The controls are listed anew, so the two buttons of the open prompt have to be put back as
    // well.
    EXPECT_TRUE(Listed(screen.m_yes) && Listed(screen.m_no));
    EXPECT_EQ(Info(), Squeezed("I can't pay you more than 300. Do we have a deal?"));
    Command(kShopKeyYes);
    EXPECT_EQ(player->m_nGold, 300u);
    EXPECT_EQ(player->m_backpack.GetItemCount(), 1);
}
