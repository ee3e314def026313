/*
 * Checks the quest and spell pages of the inventory screen through the rows they list and the text
 * they describe. The helpers put records into the game's tables and the player's own lists,
 * ShowPage fills the page from them, and commands then stand in for clicks on filters, tabs and
 * rows. Records must therefore be added before the page is shown. After setting a spell row
 * directly, the tests send the list's command before they read the heading. Some tests change the
 * player's belongings behind the screen's back to see how it copes with rows that have gone stale.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/ZaredTable.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The four filter commands are consecutive: 344 plus the filter number, so 346 asks for filter 2.
constexpr uint16_t kAllFilter = 344;
constexpr uint16_t kHealTab = kSpellBookFirstTab;
// The offset in the tab row is not the school number: this tab has offset 2, yet selecting it sets
// m_nSpellSchool to 3.
constexpr uint16_t kAttackTab = kSpellBookFirstTab + 2;
constexpr uint16_t kItemsTab = kSpellBookLastTab;

// A started game without interface data with its inventory screen, whose pages are filled without being
// placed.
class QuestsSpellsPages : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        using testing_support::LayoutItemSpec;
        std::vector<LayoutItemSpec> quests;
        // Lays out sixteen controls side by side, from x = 0 for key 333 to x = 150 for key 348.
        // The cast is needed because braces do not allow an int to be narrowed to uint16_t.
        for (uint16_t nKey = 333; nKey <= 348; ++nKey)
            quests.push_back({nKey, static_cast<uint16_t>(10 * (nKey - 333)), 40, 10, 10});
        std::vector<LayoutItemSpec> spells = {
            {207, 0, 0, 300, 280},  {349, 0, 0, 50, 10},      {350, 0, 40, 100, 100},
            {215, 2, 42, 96, 96},   {216, 100, 40, 10, 10},   {217, 100, 130, 10, 10},
            {568, 120, 30, 50, 10}, {351, 120, 40, 150, 200}, {352, 122, 42, 146, 196},
            {241, 270, 40, 10, 10}, {242, 270, 230, 10, 10},  {353, 0, 20, 100, 10}};
        // Seven tabs, 20 apart and 18 wide, so neighbours never overlap; the last starts at x =
        // 120.
        for (uint16_t i = 0; i < 7; ++i)
            spells.push_back(
                {static_cast<uint16_t>(kSpellBookFirstTab + i), static_cast<uint16_t>(20 * i), 10, 18, 10});
        const std::vector<LayoutItemSpec> frame = {{330, 300, 0, 20, 20}};
        testing_support::SetLayoutRecord(
            m_game, testing_support::MakeLayoutRecord({{kLayoutFormInventoryItems, {{4, 320, 300, frame}}},
                                                       {kLayoutFormQuests, {{4, 320, 300, quests}}},
                                                       {kLayoutFormSpells, {{4, 320, 300, spells}}}}));
        // The screen already exists once the game is started, so it is fetched and not created.
        // The cast does not check the type; the assertion below catches only an empty slot, and
        // then the test body is skipped.
        m_pScreen = static_cast<CInventoryScreen*>(m_game.m_apScreens[kScreenInventory]);
        ASSERT_NE(m_pScreen, nullptr);
        m_pScreen->Attach(&m_game);
    }

    CPlayer& Player() { return *m_game.GetPlayer(); }
    // Sets the page number directly and lets Refresh fill the lists. Calling it again for the same
    // page acts as a plain refresh, which one test uses to see that the selected row is kept.
    void ShowPage(uint32_t nPage)
    {
        m_pScreen->m_nPage = nPage;
        m_pScreen->Refresh();
    }

    // A quest is split in two: the game's table holds title and description, the player's entry
    // holds the state, and the shared id joins them. Passing false for bRecord leaves the player
    // with an entry that leads to no record.
    void AddZared(const char* pId, const char* pTitle, uint8_t nState, bool bRecord = true)
    {
        if (bRecord)
        {
            auto* pZared = new CZared;
            pZared->GetId().SetName(pId);
            pZared->SetTitle(pTitle);
            pZared->SetDescription((std::string("About ") + pTitle).c_str());
            m_game.m_quests.Add(pZared);
        }
        auto* pEntry = new CPlayerZared;
        pEntry->SetName(pId);
        pEntry->m_nState = nState;
        Player().m_quests.Add(pEntry);
    }
    // Puts one and the same spell object into the game's table and into the player's list for its
    // school. The name and description are heap copies, so the spell does not point at string
    // literals. The school given here decides which list the player gets it in, so it must match
    // the tab a test opens.
    CSpell* Know(const char* pId, const char* pName, uint8_t nSchool)
    {
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_pName = strdup(pName);
        pSpell->m_pDescription = strdup("Hurts.");
        pSpell->m_nSchool = nSchool;
        pSpell->m_nManaBase = 12;
        m_game.m_spells.Add(pSpell);
        Player().GetSpellList(nSchool)->Add(pSpell);
        return pSpell;
    }
    // A scroll reaches its spell by a chain: the item points to its type, the type has an effect
    // list, and the cast effect in it names the spell's id. Callers add that spell with Know
    // first. The type's id is built from the name, so scrolls in one test need different names.
    CItem* CarryScroll(const char* pName, const char* pSpellId, uint8_t nFlags = 0)
    {
        auto* pCast = new CEffect;
        pCast->m_nKind = kEffectCastSpell;
        pCast->SetArgument(pSpellId);
        auto* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName((std::string("qs_") + pName).c_str());
        pType->SetName(pName);
        pType->m_nCategory = kItemCategoryMagic;
        pType->m_nSubtype = 1;
        pType->m_nFlags = nFlags;
        pType->m_pEffects = new CEffectList;
        pType->m_pEffects->Add(pCast);
        m_game.m_ItemTypeTable.AddItemType(pType);
        auto* pItem = new CItem;
        pItem->m_pType = pType;
        Player().m_backpack.AddItem(pItem);
        return pItem;
    }

    static std::vector<std::string> Rows(const CGameListBox& list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.m_items.GetCount(); ++i)
            rows.emplace_back(list.m_items.GetAt(i)->m_Text.GetString());
        return rows;
    }
    std::string Heading() const { return m_pScreen->m_spellText.m_heading.GetString(); }
    // Formats the description anew from the present selection, while Heading reads what the text
    // control was last given. Using both checks the shown text and the current state.
    std::string Body() const
    {
        CGameString heading;
        CGameString body;
        m_pScreen->FormatSpellDescription(heading, body);
        return body.GetString();
    }
    // Expected texts with digits must pass through the same conversion as the screen's text, or
    // they would not match.
    static std::string Glyphs(const char* pText)
    {
        CGameString text(pText);
        FormatNumberGlyphs(text);
        return text.GetString();
    }

    CGame m_game;
    CInventoryScreen* m_pScreen = nullptr; // owned by the game
};

TEST_F(QuestsSpellsPages, TheFilterShowsQuestsByStateAndASolvedFailedQuestCountsAsSolved)
{
    // The states act as two bits, 1 for solved and 2 for failed, so 3 is both. Filter numbers
    // differ from states: filter 1 shows state 0, filter 2 shows states 1 and 3, and filter 3
    // shows state 2 alone.
    AddZared("qs_open", "Open", 0);
    AddZared("qs_won", "Won", 1);
    AddZared("qs_lost", "Lost", 2);
    AddZared("qs_both", "Both", 3);
    ShowPage(kInventoryPageQuests);
    struct Case
    {
        uint32_t nFilter;
        std::vector<std::string> rows;
    };
    for (const Case& c : {Case{0, {"Open", "Won", "Lost", "Both"}}, Case{1, {"Open"}},
                          Case{2, {"Won", "Both"}}, Case{3, {"Lost"}}})
    {
        m_pScreen->OnCommand(static_cast<uint16_t>(kAllFilter + c.nFilter));
        EXPECT_EQ(Rows(m_pScreen->m_zaredList), c.rows) << c.nFilter;
        EXPECT_EQ(m_pScreen->m_nZaredFilter, c.nFilter);
        // Exactly one filter button may be checked at a time, so the other three are tested as
        // well.
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(m_pScreen->m_zaredFilters[i].IsChecked(), i == c.nFilter) << c.nFilter;
    }
    m_pScreen->OnCommand(kAllFilter);
    std::vector<int> icons;
    for (int i = 0; i < m_pScreen->m_zaredList.m_items.GetCount(); ++i)
        icons.push_back(m_pScreen->m_zaredList.m_items.GetAt(i)->m_nIcon);
    // Rows are Open, Won, Lost, Both. The last has the same icon, 0, as Won, in line with the
    // filter that counts it as solved.
    EXPECT_EQ(icons, (std::vector<int>{2, 0, 1, 0}));
    // Row 0 is chosen and described.
    EXPECT_EQ(m_pScreen->m_zaredText.m_heading.GetString(), std::string("Open"));
}

TEST_F(QuestsSpellsPages, NoQuestsGiveAnEmptyListAndDescriptionAndAMissingRecordIsLeftOut)
{
    // With false the player's entry has no record behind it, so there is no title to list and the
    // page must look as if there were no quests.
    AddZared("qs_gone", "Gone", 0, false);
    ShowPage(kInventoryPageQuests);
    EXPECT_TRUE(Rows(m_pScreen->m_zaredList).empty());
    EXPECT_EQ(m_pScreen->m_zaredList.m_nSelection, -1);
    EXPECT_EQ(m_pScreen->m_zaredText.m_heading.GetString(), std::string());
    // With no text there is nothing to page through, so both paging buttons have to be off.
    EXPECT_FALSE(m_pScreen->m_zaredTextBack.IsEnabled());
    EXPECT_FALSE(m_pScreen->m_zaredTextForward.IsEnabled());
}

TEST_F(QuestsSpellsPages, AnUndeadPlayerReadsTheHealSpellsTheBookWouldNotCast)
{
    // The race is set before the page is filled, so any filtering by race would already show in
    // the rows.
    Player().m_nRace = kRaceUndead;
    Know("qs_mend", "Mend", kSchoolHeal);
    ShowPage(kInventoryPageSpells);
    m_pScreen->OnCommand(kHealTab);
    EXPECT_EQ(Rows(m_pScreen->m_spellList), std::vector<std::string>{"Mend"});
    EXPECT_TRUE(m_pScreen->m_schoolTabs[0].IsChecked());
    EXPECT_TRUE(m_pScreen->m_spellList.IsVisible());
    EXPECT_EQ(std::string(m_pScreen->m_schoolName.m_text.GetString()), "Heal spells");
}

TEST_F(QuestsSpellsPages, NoRowIsChosenAtFirstThenTheTabsKeepOrResetTheRow)
{
    Know("qs_a", "A", kSchoolAttack);
    Know("qs_b", "B", kSchoolAttack);
    // Sets the school directly because changing tabs by command selects row 0, as the last check
    // here shows, and this test needs the state with no row chosen.
    m_pScreen->m_nSpellSchool = kSchoolAttack;
    ShowPage(kInventoryPageSpells);
    EXPECT_EQ(Rows(m_pScreen->m_spellList), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(m_pScreen->m_spellList.m_nSelection, -1);
    EXPECT_EQ(Heading(), "");

    m_pScreen->m_spellList.SetSelection(1);
    m_pScreen->OnCommand(kSpellBookList);
    EXPECT_EQ(Heading(), "B");
    m_pScreen->OnCommand(kAttackTab);
    EXPECT_EQ(m_pScreen->m_spellList.m_nSelection, 1) << "the same tab keeps the row";
    ShowPage(kInventoryPageSpells);
    EXPECT_EQ(m_pScreen->m_spellList.m_nSelection, 1) << "a refresh keeps the row";
    // Leaves for another tab and returns. Row 1 was chosen before, so ending on row 0 proves that
    // the old row is not remembered for each tab.
    m_pScreen->OnCommand(kHealTab);
    m_pScreen->OnCommand(kAttackTab);
    EXPECT_EQ(m_pScreen->m_spellList.m_nSelection, 0) << "another tab starts on row 0";
}

TEST_F(QuestsSpellsPages, ASpellsDescriptionEndsWithItsCostAndAScrollsHasNone)
{
    CSpell* pBolt = Know("qs_bolt", "Bolt", kSchoolAttack);
    CarryScroll("Bolts", "qs_bolt");
    m_pScreen->m_nSpellSchool = kSchoolAttack;
    ShowPage(kInventoryPageSpells);
    m_pScreen->m_spellList.SetSelection(0);
    m_pScreen->OnCommand(kSpellBookList);
    EXPECT_EQ(Heading(), "Bolt");
    // The cost is worked out from the spell and the player's skill rather than written as a
    // number, so the test still holds if the base cost or the starting skill changes.
    const int nCost = pBolt->GetManaCostAt(Player().GetSkillValue(pBolt->GetSchoolSkill(&m_game)));
    // The carriage return puts the cost on its own line.
    const std::string cost = Glyphs(("\rCosts " + std::to_string(nCost) + " sp").c_str());
    const std::string body = Body();
    // Searching backwards from position 0 can match only at the start, so this tests that the body
    // begins with the description.
    EXPECT_EQ(body.rfind("Hurts.", 0), 0u) << body;
    // Guards the subtraction below: the sizes are unsigned, so a body shorter than the cost would
    // wrap to a huge position and substr would throw.
    ASSERT_GE(body.size(), cost.size());
    EXPECT_EQ(body.substr(body.size() - cost.size()), cost);

    m_pScreen->OnCommand(kItemsTab);
    // Switching tabs selects row 0 and describes it at once, so no list command is needed before
    // the heading is read.
    EXPECT_EQ(m_pScreen->m_spellList.m_nSelection, 0);
    EXPECT_EQ(Heading(), "Scroll of Bolts");
    EXPECT_EQ(Body().find("Costs"), std::string::npos) << Body();
}

TEST_F(QuestsSpellsPages, TheItemsTabListsScrollsThatCannotBeUsedAndForgetsAScrollThatIsGone)
{
    Know("qs_bolt", "Bolt", kSchoolAttack);
    // The 0x10 flag marks the scroll as unusable; it is still listed, with a marker character
    // before its name.
    CarryScroll("Cursed", "qs_bolt", 0x10);
    m_pScreen->m_nSpellSchool = kSpellBookMagicItems;
    ShowPage(kInventoryPageSpells);
    // The literal is split because C is a hex digit: written in one piece, the escape would run on
    // into the name.
    EXPECT_EQ(Rows(m_pScreen->m_spellList), std::vector<std::string>{"\xB5"
                                                                     "Cursed"});
    m_pScreen->m_spellList.SetSelection(0);
    // The page is not refreshed after this, so the row is still there while its scroll is gone.
    // Choosing it must give an empty heading and body.
    Player().m_backpack.DeleteAllItems();
    m_pScreen->OnCommand(kSpellBookList);
    EXPECT_EQ(Heading(), "");
    EXPECT_EQ(Body(), "");
}

TEST_F(QuestsSpellsPages, UnknownFilterAndTabKeepTheirValues)
{
    ShowPage(kInventoryPageQuests);
    // Chooses filter 2 first, so that an unchanged value can be told from a reset to 0.
    m_pScreen->OnCommand(kAllFilter + 2);
    testing_support::ExpectDebugHalts(0);
    m_pScreen->SetZaredFilter(9);
    EXPECT_EQ(m_pScreen->m_nZaredFilter, 2u);
    EXPECT_STREQ(DebugHaltLastMessage(), "CInventoryScreen::SetZaredFilter: no such filter");
    // Checks for the one halt just raised. The count has to start again from here, since the next
    // check expects 0.
    testing_support::ExpectDebugHalts(1);

    ShowPage(kInventoryPageSpells);
    m_pScreen->OnCommand(kAttackTab);
    testing_support::ExpectDebugHalts(0);
    // 300 lies outside the tabs, so the attack school chosen just before, number 3, must remain.
    m_pScreen->SelectSpellSchool(300);
    EXPECT_EQ(m_pScreen->m_nSpellSchool, 3u);
    EXPECT_STREQ(DebugHaltLastMessage(), "CInventoryScreen::SelectSpellSchool: no such tab");
    testing_support::ExpectDebugHalts(1);
}

// The player settings dialog's Remove forgets the chosen spell, the last of its tab: the rebuilt page
// chooses the row that is now last.
TEST_F(QuestsSpellsPages, AForgottenLastSpellLeavesTheNewLastRowChosen)
{
    Know("qs_a", "A", kSchoolAttack);
    CSpell* pB = Know("qs_b", "B", kSchoolAttack);
    m_pScreen->m_nSpellSchool = kSchoolAttack;
    ShowPage(kInventoryPageSpells);
    m_pScreen->m_spellList.SetSelection(1);
    m_pScreen->OnCommand(kSpellBookList);
    ASSERT_EQ(Heading(), "B");
    Player().ForgetSpell(pB->GetId().GetName(), 0);
    // Rebuilds the page while row 1 is still selected. Only one row is left, so the selection
    // falls back to 0, and the heading must follow without a list command.
    m_pScreen->Reposition();
    EXPECT_EQ(Rows(m_pScreen->m_spellList), (std::vector<std::string>{"A"}));
    EXPECT_EQ(m_pScreen->m_spellList.m_nSelection, 0);
    EXPECT_EQ(Heading(), "A");
}

} // namespace
