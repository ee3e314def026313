/*
 * Builds a started game around an inventory screen whose clock stands still until a test moves it.
 * SetUp writes the interface records, starts the game, supplies the page layouts and swaps the
 * game's inventory screen for the clocked one. A test then makes item types with AddType, puts
 * items into the backpack or m_pile with AddItem, opens the screen and sends it commands.
 * CellCount and CellStackCount read the result back from the grid.
 */
#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/InterfaceDataFixtures.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support
{

// The inventory screen on a clock that the test sets.
class CClockedInventoryScreen : public CInventoryScreen
{
public:
    // Time moves just when a test writes this field, so the gap between two commands is exactly
    // the difference the test sets.
    uint32_t m_nNow = 1000;

protected:
    uint32_t Now() const override { return m_nNow; }
};

// A started game over the complete interface database, whose screen 4 is a clocked inventory screen, with
// a layout of the items page for the desktop device kind.
class InventoryFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here makes gtest skip the test body, so no test runs against a game
        // without its interface records.
        ASSERT_TRUE(WriteInterfaceDatabase(CompleteInterfaceRecords()));
        m_game.Init(0);
        SetLayoutRecord(m_game,
                        MakeLayoutRecord({ItemsForm(), OtherPage(kLayoutFormQuests),
                                          OtherPage(kLayoutFormSpells), OtherPage(kLayoutFormStatusMain)}));
        // The slot owns its screen, so the old one is deleted before the pointer is overwritten;
        // otherwise it would leak.
        delete m_game.m_apScreens[kScreenInventory];
        m_pScreen = new CClockedInventoryScreen;
        m_game.m_apScreens[kScreenInventory] = m_pScreen;
        m_pScreen->Attach(&m_game);
    }
    void TearDown() override
    {
        // The slots hold plain pointers to items that also lie in a pile. They are emptied before
        // the members are destroyed, which happens in reverse order of declaration: m_pile goes
        // before m_game.
        for (CItem*& pSlot : Player().m_pEquipment)
            pSlot = nullptr;
    }

    // Form 33: the frame, then the items page. The doll stands above the information panel.
    static FormEntrySpec ItemsForm()
    {
        // Each entry is an id, then x, y, width and height. The doll (308) starts at y 70; the
        // panel (322) starts at y 190 and is 60 high. A panel covering both runs from 70 to 250,
        // which is the height of 180 that the page tests expect.
        std::vector<LayoutItemSpec> items = {
            {294, 0, 0, 80, 40},     {22, 2, 2, 76, 36},      {19, 0, 0, 320, 300},    {324, 0, 40, 80, 10},
            {325, 0, 50, 20, 20},    {326, 20, 50, 20, 20},   {327, 40, 50, 20, 20},   {328, 60, 50, 20, 20},
            {329, 0, 280, 20, 20},   {330, 300, 0, 20, 20},   {293, 80, 0, 10, 300},   {557, 90, 0, 10, 10},
            {305, 90, 10, 10, 10},   {564, 90, 20, 10, 10},   {274, 90, 30, 200, 250}, {308, 0, 70, 80, 120},
            {322, 0, 190, 80, 60},   {323, 0, 250, 20, 20},   {321, 20, 250, 20, 20},  {331, 40, 250, 20, 20},
            {332, 60, 250, 20, 20},  {320, 290, 30, 20, 20},  {319, 290, 60, 20, 20},  {306, 290, 90, 20, 20},
            {307, 290, 120, 20, 20}, {309, 290, 150, 20, 20},
        };
        // One button for each filter, with id 310 plus the filter's number, so command 316 picks
        // filter 6. The x positions run from 90 to 250.
        for (uint16_t i = 0; i < 9; ++i)
            items.push_back(
                {static_cast<uint16_t>(310 + i), static_cast<uint16_t>(90 + 20 * i), 282, 20, 18});
        return FormEntrySpec{kLayoutFormInventoryItems, {KindLayoutSpec{4, 320, 300, items}}};
    }

    // A page other than the items page: the frame alone.
    static FormEntrySpec OtherPage(uint16_t nFormId)
    {
        return FormEntrySpec{nFormId,
                             {KindLayoutSpec{4, 320, 300, {{19, 0, 0, 320, 300}, {330, 300, 0, 20, 20}}}}};
    }
    CPlayer& Player() { return *m_game.GetPlayer(); }
    CItemType* AddType(const char* pName, int nCategory, int nSubtype = 0, uint32_t nValue = 10,
                       uint16_t nWeight = 0)
    {
        auto* pType = new CItemType;
        pType->SetOwner(&m_game);
        // The counter gives ids inv_0, inv_1 and so on, so several types in one test may share a
        // display name and still be distinct.
        pType->GetId().SetName((std::string("inv_") + std::to_string(m_nTypes++)).c_str());
        pType->SetName(pName);
        pType->m_nCategory = static_cast<uint8_t>(nCategory);
        pType->m_nSubtype = static_cast<uint8_t>(nSubtype);
        pType->m_nValue = nValue;
        pType->m_nWeight = nWeight;
        pType->m_nMaxCondition = 0;
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    // The item goes into the pile; the returned pointer lets a test check which stack a cell or
    // slot stands for.
    static CItem* AddItem(CItemPile& pile, CItemType* pType, uint16_t nCondition = 0)
    {
        auto* pItem = new CItem;
        pItem->m_pType = pType;
        pItem->m_nCondition = nCondition;
        pile.AddItem(pItem);
        return pItem;
    }
    int CellCount() const { return m_pScreen->m_grid.m_cells.GetCount(); }
    int CellStackCount(int nIndex) const { return m_pScreen->m_grid.m_cells.GetAt(nIndex)->m_nCount; }

    CGame m_game;
    CClockedInventoryScreen* m_pScreen = nullptr; // owned by the game
    CItemPile m_pile;
    int m_nTypes = 0;
};

} // namespace testing_support
