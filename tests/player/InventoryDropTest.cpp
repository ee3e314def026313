// Dropping from the inventory opened over play, through the screen's own buttons and grid: the worn twin
// of a stack stays worn, every item is in exactly one place after each drop, and the floor piles that the
// openings make do not pile up on the map.
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "platform/Clock.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/player/DemoGameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr uint16_t kInventoryCommand = 36; // the play screen's inventory command
constexpr uint32_t kDropCommand = 307;
constexpr uint32_t kCloseCommand = 330;
// How far the virtual clock moves between the two taps of a double tap; the test does not wait.
constexpr uint32_t kDoubleTapGap = 100;
constexpr const char* kSwordId = "base_longsword";
constexpr const char* kBreadId = "base_bread";
// Room A of the keep, away from the cyclops.
constexpr int kRoomX = 12;
constexpr int kRoomY = 12;

// Plays the demo keep and works the inventory as a player would. Opening it gives the party's cell
// a floor pile, reachable as m_pContainer; a drop moves one item from the backpack to that pile,
// and closing takes the pile off the map again if it is still empty. The grid helpers need the
// inventory open. A failed ASSERT only leaves the helper it stands in, so callers wrap these
// helpers in ASSERT_NO_FATAL_FAILURE.
class InventoryDrops : public testing_support::DemoGameFixture, protected testing_support::ScreenTaps
{
protected:
    InventoryDrops() : ScreenTaps(m_pPlayed) {}

    void SetUp() override
    {
        DemoGameFixture::SetUp();
        m_pPlayed = m_pGame.get();
        ASSERT_NO_FATAL_FAILURE(StartPlay("demo_keep", kRoomX, kRoomY, 0));
    }

    CInventoryScreen& Inventory() const
    {
        return *static_cast<CInventoryScreen*>(m_pGame->GetScreen(kScreenInventory));
    }
    CMapArea& Map() const { return *m_pScreen->m_pViewMap; }

    // Makes n separate items and returns their pointers, which the tests use as identities: swords
    // of one type look alike, but each pointer must turn up in one place. If an item can't be
    // made, the failure is recorded and the list comes back shorter.
    std::vector<const CItem*> Give(const char* pTypeId, int n)
    {
        std::vector<const CItem*> given;
        for (int i = 0; i < n; ++i)
        {
            CItem* pItem = m_pGame->m_ItemTypeTable.CreateItemById(pTypeId, 100);
            EXPECT_NE(pItem, nullptr) << pTypeId;
            if (!pItem)
                break;
            Player().m_backpack.AddItem(pItem);
            given.push_back(pItem);
        }
        return given;
    }

    void OpenInventory()
    {
        // The play screen answers the command with the id of the screen to show next, and the test
        // makes the switch itself.
        m_pGame->SwitchScreen(static_cast<uint32_t>(m_pScreen->OnCommand(kInventoryCommand)));
        ASSERT_TRUE(IsCurrent(kScreenInventory));
    }
    void CloseInventory()
    {
        ASSERT_TRUE(Tap(ByCommand(kCloseCommand)));
        ASSERT_EQ(Current(), m_pScreen);
    }
    // Checks only that the button took the tap. A drop that is refused, or one with nothing left
    // to drop, passes here, so callers check the piles themselves.
    void Drop() { ASSERT_TRUE(Tap(ByCommand(kDropCommand))); }
    // The words of the information panel, its lines joined.
    std::string InfoText() const
    {
        std::string text;
        for (int i = 0; i < Inventory().m_info.m_pages.GetCount(); ++i)
            text += Inventory().m_info.m_pages.GetAt(i)->GetString();
        // Lines are parted by '\r', so a sentence broken over two lines reads as one with a space
        // in between. The spaces that this leaves at the end are cut off below.
        for (char& c : text)
            c = c == '\r' ? ' ' : c;
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }

    // The first cell of the grid's first page that matches; -1 when none does.
    int FindCell(const std::function<bool(const CGameGridCell&)>& match) const
    {
        const CGameItemGrid& grid = Inventory().m_grid;
        // Stops at the end of the first page because TapCell works out its position without regard
        // to pages.
        for (int i = 0; i < grid.m_cells.GetCount() && i < grid.CellsPerPage(); ++i)
        {
            if (match(*grid.m_cells.GetAt(i)))
                return i;
        }
        return -1;
    }
    void TapCell(int nCell)
    {
        // Catches the -1 that FindCell returns when no cell matches.
        ASSERT_GE(nCell, 0);
        const CGameItemGrid& grid = Inventory().m_grid;
        const int nColumn = nCell % grid.m_nColumns;
        const int nRow = nCell / grid.m_nColumns;
        // Aims at the middle of the cell. Cells are numbered row by row, so in a grid of 4 columns
        // cell 5 is column 1, row 1; each step adds the cell's size and the frame beside it, and
        // half a cell leads to the centre.
        TapAt(
            grid.m_nCellOriginX + nColumn * (grid.m_nCellWidth + grid.m_nFrameWidth) + grid.m_nCellWidth / 2,
            grid.m_nCellOriginY + nRow * (grid.m_nCellHeight + grid.m_nFrameHeight) + grid.m_nCellHeight / 2);
        ASSERT_EQ(grid.m_nSelected, nCell);
    }
    // Two taps on the cell a moment apart: the item is used, a weapon wielded.
    void DoubleTapCell(int nCell)
    {
        ASSERT_NO_FATAL_FAILURE(TapCell(nCell));
        platform::AdvanceVirtualClock(kDoubleTapGap);
        // Checks the selection once more, so the cell number must still be the selected one after
        // the sword has been wielded.
        ASSERT_NO_FATAL_FAILURE(TapCell(nCell));
    }

    // Counts entries instead of asking HasItem, so an item entered twice in the same pile shows up
    // as 2.
    static int Occurrences(const CItemPile& pile, const CItem* pItem)
    {
        int n = 0;
        for (int i = 0; i < pile.GetItemCount(); ++i)
            n += pile.GetItem(i) == pItem ? 1 : 0;
        return n;
    }
    // Each item lies once in the backpack or once in one pile of the map; what is worn is in the backpack;
    // the grid's cells name items of the pile it shows and count all of them.
    void ExpectEachItemInOnePlace(const std::vector<const CItem*>& items, const std::string& step)
    {
        const CItemPile& backpack = Player().m_backpack;
        for (const CItem* pItem : items)
        {
            // The sum runs over the backpack and every pile of the map: 0 means the item was lost,
            // 2 that it was dropped and kept, or dropped twice.
            int nPlaces = Occurrences(backpack, pItem);
            for (int i = 0; i < Map().m_ItemPiles.GetCount(); ++i)
                nPlaces += Occurrences(*Map().m_ItemPiles.GetAt(i), pItem);
            EXPECT_EQ(nPlaces, 1) << step;
        }
        // Equipment slots only point to items in the backpack. An empty slot passes; a slot still
        // naming a dropped item does not.
        for (const CItem* pWorn : Player().m_pEquipment)
            EXPECT_TRUE(!pWorn || backpack.HasItem(pWorn)) << step << ": a slot holds an item not carried";
        CItemPile* pShown = Inventory().ShownPile();
        ASSERT_NE(pShown, nullptr);
        int nCounted = 0;
        const CGameItemGrid& grid = Inventory().m_grid;
        for (int i = 0; i < grid.m_cells.GetCount(); ++i)
        {
            EXPECT_TRUE(pShown->HasItem(grid.m_cells.GetAt(i)->m_pStack)) << step << ": cell " << i;
            // The counts must add up to the whole pile: with three swords, one of them worn, a
            // stack of 2 and a cell of 1 make 3. A worn item counted in the stack as well would
            // give 4.
            nCounted += grid.m_cells.GetAt(i)->m_nCount;
        }
        EXPECT_EQ(nCounted, pShown->GetItemCount()) << step;
    }

    bool IsSword(const CGameGridCell& cell) const
    {
        return cell.m_pType == m_pGame->m_ItemTypeTable.FindItemType(kSwordId);
    }

    // The cells of the play map where the party may open the inventory and a pile would be made: no pile,
    // no creature, no block that fills the place.
    std::vector<std::pair<int, int>> FreeCells() const
    {
        std::vector<std::pair<int, int>> cells;
        for (int y = 0; y < Map().GetHeight(); ++y)
        {
            for (int x = 0; x < Map().GetWidth(); ++x)
            {
                const CMapCell* pCell = Map().GetCell(x, y);
                // An m_nItemPile of 0 means that no pile lies on the cell. A cell without a block
                // is free too.
                if (pCell->m_nItemPile || pCell->m_nMonster1 || pCell->m_nMonster2 ||
                    (pCell->m_pBlock && (pCell->m_pBlock->m_nCatalogueFlags & kCatFillsPosition)))
                    continue;
                cells.emplace_back(x, y);
            }
        }
        return cells;
    }
    // Writes the position straight into the play screen, with no walking. Call it before
    // OpenInventory, so that the floor pile belongs to the new cell.
    void PutParty(int x, int y)
    {
        m_pScreen->m_playerX = x;
        m_pScreen->m_playerY = y;
    }

    CGame* m_pPlayed = nullptr;
};

} // namespace

TEST_F(InventoryDrops, SparesGoBeforeTheWornTwinAndNoItemIsDroppedTwice)
{
    const std::vector<const CItem*> swords = Give(kSwordId, 3);
    ASSERT_NO_FATAL_FAILURE(OpenInventory());
    ASSERT_NO_FATAL_FAILURE(DoubleTapCell(FindCell([&](const CGameGridCell& c) { return IsSword(c); })));
    // Read back rather than assumed, since any of the three swords in the stack could be the one
    // taken.
    const CItem* pWielded = Player().m_pEquipment[kSlotMainHand];
    ASSERT_NE(pWielded, nullptr) << "the sword was not wielded";
    CItemPile* pFloor = Inventory().m_pContainer;
    ASSERT_NE(pFloor, nullptr);

    // Wielding splits the stack: the worn sword gets a cell of its own with kCellEquipped set, and
    // the other two stay together in this one.
    const int nSpares =
        FindCell([&](const CGameGridCell& c) { return IsSword(c) && !(c.m_nFlags & kCellEquipped); });
    ASSERT_GE(nSpares, 0);
    ASSERT_EQ(Inventory().m_grid.m_cells.GetAt(nSpares)->m_nCount, 2);
    ASSERT_NO_FATAL_FAILURE(TapCell(nSpares));
    // One tap serves both drops, so the selection must stay on the spares when their count falls
    // from 2 to 1 and must not slip to the worn sword.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(Drop());
        ExpectEachItemInOnePlace(swords, "spare " + std::to_string(i + 1));
    }
    EXPECT_EQ(Player().m_pEquipment[kSlotMainHand], pWielded) << "the wielded sword was taken off";
    EXPECT_TRUE(Player().m_backpack.HasItem(pWielded));
    EXPECT_EQ(pFloor->GetItemCount(), 2);
    EXPECT_FALSE(pFloor->HasItem(pWielded));

    // The cell left is the worn sword's: the third drop takes it off and drops it, once.
    ASSERT_EQ(Inventory().m_grid.m_cells.GetCount(), 1);
    ASSERT_NO_FATAL_FAILURE(TapCell(0));
    ASSERT_NO_FATAL_FAILURE(Drop());
    ExpectEachItemInOnePlace(swords, "the worn sword");
    EXPECT_EQ(Player().m_pEquipment[kSlotMainHand], nullptr);
    EXPECT_EQ(pFloor->GetItemCount(), 3);
    EXPECT_EQ(Inventory().m_grid.m_cells.GetCount(), 0);
    // With an empty grid the button still takes the tap, but the floor must stay at three swords.
    ASSERT_NO_FATAL_FAILURE(Drop()); // nothing left to drop
    EXPECT_EQ(pFloor->GetItemCount(), 3);
    ASSERT_NO_FATAL_FAILURE(CloseInventory());
    // Closing removes only an empty pile; this one must still be found on the map under its id.
    EXPECT_EQ(Map().FindItemPile(pFloor->m_nId), pFloor) << "the pile holding the swords went";
}

TEST_F(InventoryDrops, EveryItemStaysInOnePlaceOverStackedWornAndSingleCells)
{
    // Drops, cell by cell: S an unworn sword cell of a stack, 1 an unworn sword cell of one, W the worn
    // sword's cell, B the bread's cell.
    struct Case
    {
        const char* name;
        int nSwords;
        int nBread;
        bool bWield;
        const char* drops;
    };
    // The letters follow the cells as they shrink. In "S1W" three swords with one worn leave a
    // stack of 2: S takes one of them, 1 takes the single one left, and W takes the worn sword. In
    // "WS1" the worn sword goes first and the stack of 2 is still whole. Each string empties the
    // backpack, as checked after the loop.
    const Case cases[] = {
        {"spares, then the worn sword", 3, 0, true, "S1W"},
        {"the worn sword, then the spares", 3, 0, true, "WS1"},
        {"one spare beside the worn sword", 2, 0, true, "1W"},
        {"a stack beside another stack", 2, 2, false, "BS B1"},
        {"bread, spares and the worn sword", 3, 1, true, "BSW1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player().m_backpack.DeleteAllItems();
        // The slots point into the backpack that was just emptied, so they're cleared with it.
        for (CItem*& pSlot : Player().m_pEquipment)
            pSlot = nullptr;
        std::vector<const CItem*> items = Give(kSwordId, c.nSwords);
        for (const CItem* pBread : Give(kBreadId, c.nBread))
            items.push_back(pBread);
        ASSERT_NO_FATAL_FAILURE(OpenInventory());
        CItemPile* pFloor = Inventory().m_pContainer;
        ASSERT_NE(pFloor, nullptr);
        if (c.bWield)
        {
            ASSERT_NO_FATAL_FAILURE(
                DoubleTapCell(FindCell([&](const CGameGridCell& cell) { return IsSword(cell); })));
        }
        const CItem* pWielded = Player().m_pEquipment[kSlotMainHand];
        ASSERT_EQ(pWielded != nullptr, c.bWield);

        int nCarried = Player().m_backpack.GetItemCount();
        for (const char* p = c.drops; *p; ++p)
        {
            // A space only separates groups for the reader. It still counts in the step number, so
            // the second B of "BS B1" is reported as drop 3.
            if (*p == ' ')
                continue;
            const char kind = *p;
            const int nCell = FindCell(
                [&](const CGameGridCell& cell)
                {
                    const bool bWorn = (cell.m_nFlags & kCellEquipped) != 0;
                    // The backpack holds only swords and bread here, so whatever is no sword is
                    // bread.
                    if (kind == 'B')
                        return !IsSword(cell);
                    if (kind == 'W')
                        return IsSword(cell) && bWorn;
                    // For S the count must be above 1, for 1 it must not be: with kind 1 and a
                    // count of 1 both sides are false, so the cell matches.
                    return IsSword(cell) && !bWorn && (kind == 'S') == (cell.m_nCount > 1);
                });
            const std::string step = std::string("drop ") + std::to_string(p - c.drops) + " (" + kind + ")";
            ASSERT_GE(nCell, 0) << step << ": no such cell";
            ASSERT_NO_FATAL_FAILURE(TapCell(nCell));
            ASSERT_NO_FATAL_FAILURE(Drop());
            --nCarried;
            EXPECT_EQ(Player().m_backpack.GetItemCount(), nCarried) << step;
            ExpectEachItemInOnePlace(items, step);
            // Only dropping the worn sword may empty the main hand; after any other drop the slot
            // must hold the same item as before.
            if (kind == 'W')
                pWielded = nullptr;
            EXPECT_EQ(Player().m_pEquipment[kSlotMainHand], pWielded) << step;
        }
        EXPECT_EQ(Player().m_backpack.GetItemCount(), 0);
        EXPECT_EQ(pFloor->GetItemCount(), static_cast<int>(items.size()));
        ASSERT_NO_FATAL_FAILURE(CloseInventory());
        // The next case drops onto the same cell's pile: it starts empty again.
        pFloor->DeleteAllItems();
    }
}

TEST_F(InventoryDrops, OpeningsOnManyCellsLeaveNoEmptyPileBehind)
{
    const int nPiles = Map().m_ItemPiles.GetCount();
    const std::vector<std::pair<int, int>> cells = FreeCells();
    // More openings than the 255 piles a map can hold, so piles left behind would use up the ids
    // before the loop ends.
    constexpr int kOpenings = 300;
    // One cell more than the openings need: cells[300] is kept for the drop at the end.
    ASSERT_GE(cells.size(), static_cast<size_t>(kOpenings + 1));
    for (int i = 0; i < kOpenings; ++i)
    {
        const auto [x, y] = cells[i];
        // A new cell each time, so no opening can reuse the pile of an earlier one.
        PutParty(x, y);
        ASSERT_NO_FATAL_FAILURE(OpenInventory());
        ASSERT_NE(Inventory().m_pContainer, nullptr) << "opening " << i << ": no floor pile";
        ASSERT_NO_FATAL_FAILURE(CloseInventory());
        ASSERT_EQ(Map().m_ItemPiles.GetCount(), nPiles) << "opening " << i << " left a pile";
        // The cell must let go of the pile as well, or it would name an id that no longer exists.
        ASSERT_EQ(Map().GetCell(x, y)->m_nItemPile, 0) << "opening " << i;
    }
    // As 0 stands for no pile in a cell, no pile may be found under that id.
    EXPECT_EQ(Map().FindItemPile(0), nullptr);

    // After them all, a drop still makes a pile that the view can show.
    const std::vector<const CItem*> bread = Give(kBreadId, 1);
    const auto [x, y] = cells[kOpenings];
    PutParty(x, y);
    ASSERT_NO_FATAL_FAILURE(OpenInventory());
    ASSERT_NO_FATAL_FAILURE(TapCell(0));
    ASSERT_NO_FATAL_FAILURE(Drop());
    ASSERT_NO_FATAL_FAILURE(CloseInventory());
    // Goes from the cell to the pile by id, which shows that the drop left both ends of the link
    // in place after closing.
    const CItemPile* pPile = Map().FindItemPile(Map().GetCell(x, y)->m_nItemPile);
    ASSERT_NE(pPile, nullptr);
    EXPECT_TRUE(pPile->HasItem(bread[0]));
    // The slot must lie between 1 and the capacity less one. Slots used up by the 300 openings and
    // never given back could push it out of that range.
    EXPECT_GT(pPile->m_nViewSlot, 0);
    EXPECT_LT(pPile->m_nViewSlot, CMainGameScreen::kItemListCapacity);
}

TEST_F(InventoryDrops, WithEveryPileIdTakenADropIsRefusedAndNothingIsLost)
{
    // Counts the piles the map already has, and adds only what is missing up to 255. After that
    // both ways of making a pile return null.
    while (Map().m_ItemPiles.GetCount() < 255)
        ASSERT_NE(Map().CreateItemPile(), nullptr);
    EXPECT_EQ(Map().CreatePlayItemPile(), nullptr);
    EXPECT_EQ(Map().CreateItemPile(), nullptr);

    const std::vector<const CItem*> swords = Give(kSwordId, 1);
    const std::vector<std::pair<int, int>> cells = FreeCells();
    ASSERT_FALSE(cells.empty());
    PutParty(cells[0].first, cells[0].second);
    ASSERT_NO_FATAL_FAILURE(OpenInventory());
    // The inventory opens all the same, only without a floor pile, so the drop below has to cope
    // with a null container.
    EXPECT_EQ(Inventory().m_pContainer, nullptr);
    ASSERT_NO_FATAL_FAILURE(TapCell(0));
    ASSERT_NO_FATAL_FAILURE(Drop());
    EXPECT_EQ(InfoText(), "There is no room for items here.");
    // A refused drop must leave the sword where it was; this is checked again after closing, along
    // with the pile count and the cell.
    EXPECT_TRUE(Player().m_backpack.HasItem(swords[0]));
    ASSERT_NO_FATAL_FAILURE(CloseInventory());
    EXPECT_EQ(Map().m_ItemPiles.GetCount(), 255);
    EXPECT_EQ(Map().FindItemPile(0), nullptr);
    EXPECT_EQ(Map().GetCell(cells[0].first, cells[0].second)->m_nItemPile, 0);
    EXPECT_TRUE(Player().m_backpack.HasItem(swords[0]));
}
