/*
 * Checks the inventory screen inside a game object: the saved state record, the gold and pack
 * label, the tabs, the ways of opening and closing, and the selection after a reposition. The
 * tests set the screen's fields or send it command numbers, then read the fields back. Two helpers
 * turn the state into bytes and back, so that a record built by hand can be compared with a saved
 * one or loaded in its place. Tests that change the global editor host put the old pointer back
 * before they end.
 */
#include "engine/base/Serializer.h"
#include "engine/game/EditorHost.h"
#include "engine/screens/MainGameScreen.h"
#include "tests/player/InventoryFixture.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::InventoryFixture;

namespace
{

class Inventory : public InventoryFixture
{
protected:
    // The bytes are copied out because the serializer is local to the function. A failed save is
    // reported with EXPECT, since gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    std::vector<uint8_t> Saved()
    {
        CSerializer ser(&m_game);
        ser.CreateForWrite(16);
        EXPECT_TRUE(m_pScreen->SaveState(&ser, 0));
        return std::vector<uint8_t>(ser.GetData(), ser.GetData() + ser.GetSize());
    }
    bool Load(const std::vector<uint8_t>& bytes)
    {
        CSerializer ser(&m_game);
        ser.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return m_pScreen->LoadState(&ser, 0);
    }
    // Builds the expected bytes by hand: the tag, three zero bytes, then each word with its low
    // byte first. Record(0x58, {258}) gives 58 00 00 00 02 01 00 00 in hex, and eight words make 4
    // + 8 * 4 = 36 bytes.
    static std::vector<uint8_t> Record(uint8_t nTag, std::vector<uint32_t> words)
    {
        std::vector<uint8_t> bytes = {nTag, 0, 0, 0};
        for (uint32_t n : words)
            bytes.insert(bytes.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
        return bytes;
    }
};

// An editor whose test player dialog hosts the screen, or not.
class HostingEditor : public CEditorHost
{
public:
    explicit HostingEditor(bool bHosting) : m_bHosting(bHosting) {}
    CGame* GetGame() override { return nullptr; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    // Keeps the result for the test and answers whether a dialog was there to end; the answer
    // decides what the screen's close command returns.
    bool EndTestPlayer(int nResult) override
    {
        m_results.push_back(nResult);
        return m_bHosting;
    }
    bool m_bHosting;
    std::vector<int> m_results;
};

} // namespace

TEST_F(Inventory, StateRecordIsATagAndEightWords)
{
    // Neighbouring fields get different values, so that two of them swapped in the record would be
    // noticed.
    m_pScreen->m_nPage = 2;
    m_pScreen->m_nRememberedPage = 1;
    m_pScreen->m_nStatusPage = 3;
    m_pScreen->m_bDescriptionMode = 0;
    m_pScreen->m_nFilter = 6;
    m_pScreen->m_nEffectsFilter = 2;
    m_pScreen->m_nZaredFilter = 1;
    m_pScreen->m_nSpellSchool = 7;
    EXPECT_EQ(Saved(), Record(0x58, {2, 1, 3, 0, 6, 2, 1, 7}));

    // These fields are moved off the recorded values first, so the checks after the load can't
    // pass on what was there before.
    m_pScreen->m_nPage = 3;
    m_pScreen->m_nFilter = 0;
    m_pScreen->m_bDescriptionMode = 1;
    ASSERT_TRUE(Load(Record(0x58, {2, 1, 3, 0, 6, 2, 1, 7})));
    EXPECT_EQ(m_pScreen->m_nPage, 0u); // a loaded game opens on the items page
    EXPECT_EQ(m_pScreen->m_nRememberedPage, 1u);
    EXPECT_EQ(m_pScreen->m_nStatusPage, 3u);
    EXPECT_EQ(m_pScreen->m_bDescriptionMode, 0u);
    EXPECT_EQ(m_pScreen->m_nFilter, 6u);
    EXPECT_EQ(m_pScreen->m_nEffectsFilter, 2u);
    EXPECT_EQ(m_pScreen->m_nZaredFilter, 1u);
    EXPECT_EQ(m_pScreen->m_nSpellSchool, 7u);
}

TEST_F(Inventory, DamagedStateRecordIsRefusedAndOutOfRangeValuesAreHeld)
{
    // Both values differ from what the refused records carry, so a partial load would change them.
    m_pScreen->m_bDescriptionMode = 1;
    m_pScreen->m_nSpellSchool = 3;
    // A foreign tag or a short record loads nothing.
    EXPECT_FALSE(Load(Record(0x57, {1, 0, 0, 0, 0, 0, 0, 1})));
    testing_support::ExpectDebugHalts(1, testing::Message() << "a foreign tag");
    // Seven words make 32 bytes; the one left out is the last, the spell school.
    EXPECT_FALSE(Load(Record(0x58, {1, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(m_pScreen->m_bDescriptionMode, 1u);
    EXPECT_EQ(m_pScreen->m_nSpellSchool, 3u);

    // Each word here is out of range and is held at the nearest limit: remembered page 9 becomes
    // 3, status page 5 becomes 4, description mode 2 becomes 1, the filters 9, 3 and 4 become 8, 2
    // and 3. The spell school runs from 1 to 7, so 0 becomes 1 and, in the next record, 8 becomes
    // 7. The page ends at 0, as it does for a valid record.
    ASSERT_TRUE(Load(Record(0x58, {77, 9, 5, 2, 9, 3, 4, 0})));
    EXPECT_EQ(m_pScreen->m_nPage, 0u);
    EXPECT_EQ(m_pScreen->m_nRememberedPage, 3u);
    EXPECT_EQ(m_pScreen->m_nStatusPage, 4u);
    EXPECT_EQ(m_pScreen->m_bDescriptionMode, 1u);
    EXPECT_EQ(m_pScreen->m_nFilter, 8u);
    EXPECT_EQ(m_pScreen->m_nEffectsFilter, 2u);
    EXPECT_EQ(m_pScreen->m_nZaredFilter, 3u);
    EXPECT_EQ(m_pScreen->m_nSpellSchool, 1u);
    ASSERT_TRUE(Load(Record(0x58, {0, 0, 0, 0, 0, 0, 0, 8})));
    EXPECT_EQ(m_pScreen->m_nSpellSchool, 7u);
}

TEST_F(Inventory, GoldAndPackLabel)
{
    struct Case
    {
        uint32_t gold;
        const char* goldText;
    };
    // The pack must hold nothing but the anvil, whose 1239 is the 12.3 in the expected text.
    Player().m_backpack.DeleteAllItems();
    AddItem(Player().m_backpack, AddType("Anvil", 13, 0, 1, 1239));
    const int nCapacity = Player().GetCarryCapacity();
    CGameString capacity;
    // Weights count in hundredths. For 1239 the whole part is 1239 / 100 = 12 and the decimal is
    // 39 / 10 = 3.
    capacity.Format("%u.%u", nCapacity / 100, nCapacity % 100 / 10);
    for (const Case& c : {Case{9999, "9999"}, Case{12345, "12K"}, Case{1000000, "1M"}})
    {
        Player().m_nGold = c.gold;
        CGameString text;
        m_pScreen->FormatGoldAndPack(text);
        // The weight is cut to one decimal, not rounded.
        const std::string want =
            std::string("Gold:\r") + c.goldText + "\x09\rPack:\r12.3/\r" + capacity.GetString();
        EXPECT_EQ(std::string(text.GetString()), want) << c.gold;
    }

    // The label shows the text in number glyphs: digits 14..23, K 24.
    Player().m_nGold = 12345;
    m_pScreen->Open(1, nullptr, nullptr, 0);
    const std::string label = m_pScreen->m_goldLabel.m_text.GetString();
    // A digit d is the glyph 14 + d, so 12K becomes 0x0F, 0x10, 0x18, while the words, the point
    // and the slash stay as they are. The 13 characters compared reach just into the word after
    // the gold.
    EXPECT_EQ(label.substr(0, 13), std::string("Gold:\r\x0F\x10\x18\x09\rPa"));
    EXPECT_NE(label.find("\r\x0F\x10.\x11/\r"), std::string::npos);
}

TEST_F(Inventory, TabsSwitchPagesAndOpeningOnALootListShowsTheItemsPage)
{
    m_pScreen->Open(1, nullptr, nullptr, 0);
    EXPECT_TRUE(m_pScreen->m_tabs[0].IsChecked());
    EXPECT_EQ(m_pScreen->m_nLayoutFormId, kLayoutFormInventoryItems);

    struct Case
    {
        uint16_t command;
        uint32_t page;
        int form;
    };
    // The page is the command less 325. The items tab comes last because the filter check after
    // the loop needs it to have cleared the 4 set in each pass.
    for (const Case& c : {Case{327, 2, kLayoutFormQuests}, Case{328, 3, kLayoutFormSpells},
                          Case{326, 1, kLayoutFormStatusMain}, Case{325, 0, kLayoutFormInventoryItems}})
    {
        m_pScreen->m_nFilter = 4;
        EXPECT_EQ(m_pScreen->OnCommand(c.command), 0);
        EXPECT_EQ(m_pScreen->m_nPage, c.page);
        EXPECT_EQ(m_pScreen->m_nLayoutFormId, c.form);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(m_pScreen->m_tabs[i].IsChecked(), i == c.page) << c.command;
        // The pages other than the items page show no grid yet.
        EXPECT_EQ(m_pScreen->m_controls.IndexOf(&m_pScreen->m_grid) >= 0, c.page == 0) << c.command;
    }
    EXPECT_EQ(m_pScreen->m_nFilter, 0u); // the items tab starts unfiltered

    // From the play screen the page of the last visit stays; a loot list opens on the items page.
    m_pScreen->OnCommand(327);
    m_pScreen->Close();
    m_pScreen->Open(1, nullptr, nullptr, 0);
    EXPECT_EQ(m_pScreen->m_nPage, 2u);
    m_pScreen->Close();
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    EXPECT_EQ(m_pScreen->m_nPage, 0u);
    EXPECT_EQ(m_pScreen->m_bPileView, 1u);
    EXPECT_EQ(m_pScreen->m_pContainer, &m_pile);
}

TEST_F(Inventory, CloseEndsTheHostingDialogOrGoesBack)
{
    m_pScreen->Open(1, nullptr, nullptr, 0);
    // The host is a global, and the editors below live for one pass of the loop each, so the old
    // pointer has to be back before the test ends.
    CEditorHost* pOld = g_pEditorHost;
    g_pEditorHost = nullptr;
    EXPECT_EQ(m_pScreen->OnCommand(330), static_cast<int>(kScreenBack));
    for (bool bHosting : {false, true})
    {
        HostingEditor editor(bHosting);
        g_pEditorHost = &editor;
        // The screen asks the editor first and falls back to the previous screen if no dialog was
        // ended; 0 means that no switch is wanted.
        EXPECT_EQ(m_pScreen->OnCommand(330), bHosting ? 0 : static_cast<int>(kScreenBack));
        EXPECT_EQ(editor.m_results, std::vector<int>{1});
    }
    g_pEditorHost = pOld;
}

TEST_F(Inventory, PlayScreenInventoryCommandOpensTheBackpackAndCloseReturns)
{
    CMainGameScreen* pMain = m_game.GetMainGameScreen();
    ASSERT_NE(pMain, nullptr);
    ASSERT_EQ(m_game.m_pCurrentScreen, pMain);
    CItemPile floor;
    // What the play screen leaves in these fields arrives in the inventory: the 1 opens it outside
    // pile view, and the floor pile becomes its container.
    pMain->m_nHandOver1 = 1;
    pMain->m_pHandOver2 = &floor;
    pMain->m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenInventory);
    ASSERT_EQ(m_game.m_pCurrentScreen, m_pScreen);
    EXPECT_EQ(m_pScreen->m_bPileView, 0u);
    EXPECT_EQ(m_pScreen->m_pContainer, &floor);

    CEditorHost* pOld = g_pEditorHost;
    g_pEditorHost = nullptr;
    // The command itself only returns the number of the next screen; the switch is made by the
    // caller, and it is the switch that closes the inventory and empties its controls.
    m_game.SwitchScreen(static_cast<uint32_t>(m_pScreen->OnCommand(330)));
    g_pEditorHost = pOld;
    EXPECT_EQ(m_game.m_pCurrentScreen, pMain);
    EXPECT_EQ(m_pScreen->m_controls.GetCount(), 0);
}

TEST_F(Inventory, RepositionKeepsTheSelection)
{
    CItemType* pRock = AddType("Rock", 13);
    for (int i = 0; i < 4; ++i)
        AddItem(m_pile, pRock, static_cast<uint16_t>(i));
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    // Cell 2 is neither the first nor the last of the four rocks, so a selection reset to either
    // end would be noticed.
    m_pScreen->m_grid.SetSelection(2);
    m_pScreen->m_nPage = kInventoryPageBook; // a modal page is rebuilt as the items page and kept
    m_pScreen->Reposition();
    EXPECT_EQ(m_pScreen->m_grid.m_nSelected, 2);
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageBook);
    EXPECT_EQ(m_pScreen->m_nLayoutFormId, kLayoutFormInventoryItems);
}
