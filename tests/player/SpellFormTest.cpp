/*
 * Checks the spell book form through its pages: which rows a page lists, how they are worded, what
 * their keys hold and which commands reach the parent. The fixture starts a game, gives it a
 * hand-made layout for the book and puts spells and magic items straight into the player's lists
 * and backpack. A test then builds a page with Setup or SelectSchool and reads the list and the
 * message back, so the player has to be stocked before the page is built. The last test leaves the
 * fixture's form aside and goes through the play screen's own book.
 */
#include "engine/screens/player/SpellForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SpellTable.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/FormTestHelpers.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr uint8_t kScroll = 1;
// The spell sits in the item's own effects, not in its type's, so a scroll of this subtype without
// any counts as blank.
constexpr uint8_t kWrittenScroll = 3;
constexpr uint8_t kWand = 4;
// Takes its spell and its full charge from the item's own effects, where a plain wand takes both
// from its type.
constexpr uint8_t kChargedWand = 5;
// A bit in the type's flags that keeps a scroll or a wand off the magic items page even when it
// holds a spell and has charges left.
constexpr uint8_t kUnusable = 0x10;
constexpr uint8_t kSchoolProtection = 2;
// School numbers are page numbers too, and the tab is kSpellBookFirstTab plus the number less one:
// page 5 is reached with kSpellBookFirstTab + 4.
constexpr uint8_t kSchoolUndead = 5;

// The form's parent: records the commands handed up to it.
using RecordingParent = testing_support::CommandRecordingParent<uint16_t>;

// A started game without interface data, with the spell book attached to it under a recording parent.
class SpellFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        // Every control of the book in a 200 x 150 form.
        std::vector<testing_support::LayoutItemSpec> items = {
            {207, 0, 0, 200, 150},  {220, 4, 4, 192, 12},    {742, 4, 18, 192, 12}, {215, 4, 50, 150, 80},
            {216, 160, 50, 20, 12}, {217, 160, 118, 20, 12}, {218, 4, 134, 40, 12}, {219, 150, 134, 40, 12}};
        // Tabs 18 wide, set 20 apart: their left edges run from 4 to 124, so the row ends at 142,
        // inside the form's width of 200.
        for (uint16_t i = 0; i < 7; ++i)
            items.push_back({static_cast<uint16_t>(kSpellBookFirstTab + i), static_cast<uint16_t>(4 + 20 * i),
                             32, 18, 14});
        // The record has to be in place before a test builds the book, which takes its controls
        // from it. The eight items above and the seven tabs make the 15 controls that a later test
        // counts.
        testing_support::SetLayoutRecord(
            m_game, testing_support::MakeLayoutRecord({{kLayoutFormSpellBook, {{4, 200, 150, items}}}}));
        m_form.Attach(&m_game);
        m_form.m_pParent = &m_parent;
    }

    CPlayer& Player() { return *m_game.GetPlayer(); }

    // Puts the spell in the game's table only. Scrolls and wands need no more, since their effects
    // name a spell by id; a school's page lists it only after Know.
    CSpell* AddSpell(const char* pId, const char* pName, uint8_t nSchool, uint16_t nManaBase = 4)
    {
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_pName = strdup(pName);
        pSpell->m_nSchool = nSchool;
        pSpell->m_nManaBase = nManaBase;
        m_game.m_spells.Add(pSpell);
        return pSpell;
    }
    // Files the spell under its own school, so m_nSchool has to be set first. The player's list
    // gets the same pointer that the table holds.
    void Know(CSpell* pSpell) { Player().GetSpellList(pSpell->m_nSchool)->Add(pSpell); }

    // The effect names the spell by id, and its magnitude serves as a wand's full charge. Scrolls
    // pass 0.
    static CEffectList* CastList(const char* pSpellId, int16_t nMaxCharges)
    {
        auto* pEffect = new CEffect;
        pEffect->m_nKind = kEffectCastSpell;
        pEffect->SetArgument(pSpellId);
        pEffect->m_nMagnitudeBase = nMaxCharges;
        auto* pList = new CEffectList;
        pList->Add(pEffect);
        return pList;
    }
    // The counter gives each type an id of its own, so several types may share a name, as in the
    // wand cases.
    CItemType* AddType(const char* pName, uint8_t nSubtype, CEffectList* pEffects = nullptr,
                       uint8_t nFlags = 0)
    {
        auto* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName(("sf_" + std::to_string(m_nTypes++)).c_str());
        pType->SetName(pName);
        pType->m_nCategory = kItemCategoryMagic;
        pType->m_nSubtype = nSubtype;
        pType->m_nFlags = nFlags;
        pType->m_pEffects = pEffects;
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    // The order of the calls matters: an item's position in the backpack becomes the key of its
    // row. nCondition is the charge left in a wand, and pOwn holds effects that belong to this one
    // item.
    CItem* Carry(CItemType* pType, uint16_t nCondition = 0, CEffectList* pOwn = nullptr)
    {
        auto* pItem = new CItem;
        pItem->m_pType = pType;
        pItem->m_nCondition = nCondition;
        pItem->m_pEffects = pOwn;
        Player().m_backpack.AddItem(pItem);
        return pItem;
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < m_form.m_list.m_items.GetCount(); ++i)
            rows.emplace_back(m_form.m_list.m_items.GetAt(i)->m_Text.GetString());
        return rows;
    }
    // On the magic items page a key is a backpack index written as text; on a school's page it is
    // the spell's id.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (int i = 0; i < m_form.m_list.m_items.GetCount(); ++i)
            keys.emplace_back(m_form.m_list.m_items.GetAt(i)->m_Key.GetString());
        return keys;
    }
    std::string Message() const { return m_form.m_message.m_text.GetString(); }
    void ShowMagicItems()
    {
        m_form.SelectSchool(kSpellBookLastTab);
        ASSERT_EQ(m_form.m_nSchool, kSpellBookMagicItems);
    }

    CGame m_game;
    RecordingParent m_parent;
    CSpellForm m_form;
    int m_nTypes = 0;
};

// The three scrolls at 1, 2 and 3 fold into one row marked (3) under key 1, while the single
// scroll at 0 shows no count.
TEST_F(SpellFormTest, ScrollsOfOneTypeShareARowWithTheirCountAndTheFirstScrollsIndex)
{
    AddSpell("sf_sparks", "Sparks", kSchoolAttack);
    CItemType* pSparks = AddType("Sparks", kScroll, CastList("sf_sparks", 0));
    CItemType* pLight = AddType("Light", kScroll, CastList("sf_sparks", 0));
    Carry(pLight); // index 0
    Carry(pSparks);
    Carry(pSparks);
    Carry(pSparks);

    ShowMagicItems();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"\xB5Light", "\xB5Sparks (3)"}));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Message(), "");
}

// Grouping goes by type and not by spell: the scrolls at 1 and 2 hold different spells and still
// share a row.
TEST_F(SpellFormTest, WrittenScrollsOfOneTypeGroupUnderTheFirstScrollsSpell)
{
    AddSpell("sf_ward", "Ward", kSchoolProtection);
    AddSpell("sf_bolt", "Bolt", kSchoolAttack);
    CItemType* pBlank = AddType("Blank", kWrittenScroll);
    Carry(pBlank); // no spell written on it: not listed
    Carry(pBlank, 0, CastList("sf_ward", 0));
    Carry(pBlank, 0, CastList("sf_bolt", 0));

    ShowMagicItems();
    ASSERT_EQ(Rows().size(), 1u);
    // The count is four characters long, so finding it at size - 4 means that it ends the row.
    EXPECT_EQ(Rows()[0].rfind(" (2)"), Rows()[0].size() - 4) << Rows()[0];
    EXPECT_EQ(Keys()[0], "1");
}

TEST_F(SpellFormTest, WandsShowTheirChargesAndAnEmptyWandIsLeftOut)
{
    AddSpell("sf_bolt", "Bolt", kSchoolAttack);
    struct Case
    {
        uint16_t nCharges;
        const char* pWant; // null: not listed
    };
    // The charge left is set against the effect's magnitude of 5: a full wand shows one number, 2
    // shows as 2/5, and 0 drops the row, which leaves the page empty and brings up its message.
    for (const Case& c : {Case{5, "\xB6Wand (5 ch)"}, Case{2, "\xB6Wand (2/5 ch)"}, Case{0, nullptr}})
    {
        // Without this the wand of the case before would still be in the backpack and add a row of
        // its own.
        Player().m_backpack.DeleteAllItems();
        Carry(AddType("Wand", kWand, CastList("sf_bolt", 5)), c.nCharges);
        ShowMagicItems();
        if (c.pWant)
            EXPECT_EQ(Rows(), std::vector<std::string>{c.pWant}) << c.nCharges;
        else
        {
            EXPECT_TRUE(Rows().empty()) << c.nCharges;
            EXPECT_EQ(Message(), "You don't have any magical items.");
        }
    }
}

TEST_F(SpellFormTest, ChargedWandsAreListedOneByOneAfterTheScrolls)
{
    AddSpell("sf_bolt", "Bolt", kSchoolAttack);
    CItemType* pEmpty = AddType("Empty", kChargedWand);
    Carry(pEmpty, 3);                                          // nothing charged into it: not listed
    Carry(pEmpty, 3, CastList("sf_bolt", 4));                  // 1
    Carry(pEmpty, 4, CastList("sf_bolt", 4));                  // 2
    Carry(AddType("Scroll", kScroll, CastList("sf_bolt", 0))); // 3

    ShowMagicItems();
    // The scroll leads although it was carried last, at index 3. The two wands share a type but
    // keep separate rows, since their charges differ.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"3", "1", "2"}));
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_NE(Rows()[1].find(" (3/4 ch)"), std::string::npos) << Rows()[1];
    EXPECT_NE(Rows()[2].find(" (4 ch)"), std::string::npos) << Rows()[2];
}

TEST_F(SpellFormTest, ItemsThatCannotBeUsedOrAreNoMagicItemsAreNeverListed)
{
    AddSpell("sf_bolt", "Bolt", kSchoolAttack);
    Carry(AddType("Cursed", kScroll, CastList("sf_bolt", 0), kUnusable));
    // Fully charged, so that only the flag can be what keeps the wand out.
    Carry(AddType("Stuck", kWand, CastList("sf_bolt", 5), kUnusable), 5);
    // A spell effect alone does not make a row: subtype 2 is neither a scroll nor a wand.
    Carry(AddType("Tome", 2, CastList("sf_bolt", 0)));

    ShowMagicItems();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SpellFormTest, KnownSpellsOfTheSchoolWithTheirCostAtTheSkill)
{
    CSpell* pMend = AddSpell("sf_mend", "Mend", kSchoolHeal, 4);
    pMend->m_nManaPerLevel = 150;
    Know(pMend);
    Know(AddSpell("sf_bolt", "Bolt", kSchoolAttack, 7));
    const int nSkill = Player().GetSkillValue(pMend->GetSchoolSkill(&m_game));

    m_form.Setup();
    EXPECT_EQ(m_form.m_nSchool, 1u);
    // The cost is the base plus the skill times the mana per level in hundredths, cut to whole
    // points. A skill of 5 would give 4 + 750 / 100 = 11.
    EXPECT_EQ(Rows(), std::vector<std::string>{"Mend (" + std::to_string(4 + nSkill * 150 / 100) + " sp)"});
    EXPECT_EQ(Keys(), std::vector<std::string>{"sf_mend"});
    EXPECT_EQ(m_form.m_list.m_nSelection, 0);
    EXPECT_EQ(m_form.GetSelectedSpell(), pMend);
    EXPECT_TRUE(m_form.IsSpellSelected());
    EXPECT_EQ(m_form.GetSelectedItem(), nullptr);
}

TEST_F(SpellFormTest, TheRaceDecidesWhetherHealOrUndeadSpellsShow)
{
    Know(AddSpell("sf_mend", "Mend", kSchoolHeal));
    Know(AddSpell("sf_raise", "Raise", kSchoolUndead));
    struct Case
    {
        int nRace;
        uint16_t nTab;
        const char* pMessage;
        size_t nRows;
    };
    // The race comes before what the player knows: Mend and Raise are both known, yet the barred
    // page has no rows and says why. The last case has no bar of race and gets the plain message
    // of an empty school.
    for (const Case& c : {
             Case{kRaceUndead, kSpellBookFirstTab, "You can't have any heal spells, since you're undead.", 0},
             Case{0, kSpellBookFirstTab + 4, "You can't have any undead spells, since you aren't undead.", 0},
             Case{kRaceUndead, kSpellBookFirstTab + 4, "", 1},
             Case{0, kSpellBookFirstTab, "", 1},
             Case{0, kSpellBookFirstTab + 3, "You don't know any Mind spells.", 0},
         })
    {
        Player().m_nRace = c.nRace;
        m_form.SelectSchool(c.nTab);
        EXPECT_EQ(Message(), c.pMessage) << c.nRace << " " << c.nTab;
        EXPECT_EQ(Rows().size(), c.nRows) << c.nRace << " " << c.nTab;
    }
}

TEST_F(SpellFormTest, TheBookSitsInTheViewsBottomRightCornerWithItsControls)
{
    CMainGameScreen* pMain = m_game.GetMainGameScreen();
    ASSERT_NE(pMain, nullptr);
    pMain->m_viewRect[0] = 10;
    pMain->m_viewRect[1] = 5;
    pMain->m_viewRect[2] = 380;
    pMain->m_viewRect[3] = 320;
    Player().m_nMana = 17;
    m_form.Setup();
    // The view's origin plus its size, less the form's size, puts the corner at 190 and 175.
    EXPECT_EQ(m_form.m_nX, 10 + 380 - 200);
    EXPECT_EQ(m_form.m_nY, 5 + 320 - 150);
    EXPECT_EQ(m_form.m_controls.GetCount(), 15);
    EXPECT_EQ(std::string(m_form.m_spellPoints.m_text.GetString()), "You have 17 spell points.");
    EXPECT_EQ(Message(), "You don't know any Heal spells.");
    EXPECT_TRUE(m_form.m_tabs[0].IsChecked());
    EXPECT_EQ(m_form.m_close.m_bCommandOnPress, 0u);
    EXPECT_EQ(m_form.m_cast.m_bCommandOnPress, 1u);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// Left from page 1 leads to the magic items and right from there leads back to 1. The book turns
// its pages itself: the key answers 0 and the parent hears nothing.
TEST_F(SpellFormTest, TurningWrapsBetweenTheHealPageAndTheMagicItems)
{
    m_form.Setup();
    EXPECT_EQ(m_form.OnKey(1004), 0);
    EXPECT_EQ(m_form.m_nSchool, kSpellBookMagicItems);
    EXPECT_TRUE(m_form.m_tabs[6].IsChecked());
    EXPECT_FALSE(m_form.m_tabs[0].IsChecked());
    m_form.OnKey(1006);
    EXPECT_EQ(m_form.m_nSchool, 1u);
    m_form.OnKey(1006);
    EXPECT_EQ(m_form.m_nSchool, 2u);
    EXPECT_TRUE(m_parent.commands.empty());
}

TEST_F(SpellFormTest, AnotherPageStartsOnItsFirstRowAndReopeningKeepsTheRow)
{
    Know(AddSpell("sf_a", "A", kSchoolAttack));
    CSpell* pB = AddSpell("sf_b", "B", kSchoolAttack);
    Know(pB);
    m_form.SelectSchool(kSpellBookFirstTab + 2);
    m_form.m_list.SetSelection(1);
    m_form.Setup();
    EXPECT_EQ(m_form.GetSelectedSpell(), pB) << "a rebuild keeps the row";

    // Leaving the page and coming back drops the chosen row, unlike the Setup above, which rebuilt
    // the same page and kept row 1.
    m_form.SelectSchool(kSpellBookFirstTab + 1);
    m_form.SelectSchool(kSpellBookFirstTab + 2);
    EXPECT_EQ(m_form.m_list.m_nSelection, 0);
}

TEST_F(SpellFormTest, TheSpellKeyCastsAndTheAttackKeyClosesThroughTheParent)
{
    // A value that can be told from the book's own 0, so a 7 coming back from OnKey is the
    // parent's answer handed through.
    m_parent.nAnswer = 7;
    m_form.Setup();
    EXPECT_EQ(m_form.OnKey(3001), 7);
    EXPECT_EQ(m_form.OnKey(3000), 7);
    EXPECT_EQ(m_parent.commands, (std::vector<uint16_t>{kSpellBookCast, kSpellBookClose}));
    // Nothing to cast: both getters give nothing on any page.
    EXPECT_EQ(m_form.GetSelectedSpell(), nullptr);
    ShowMagicItems();
    EXPECT_EQ(m_form.GetSelectedItem(), nullptr);
    // With no row to act on, the list's command answers 0 and not the parent's 7.
    EXPECT_EQ(m_form.OnCommand(kSpellBookList), 0);
}

TEST_F(SpellFormTest, ASelectedItemThatLeftTheBackpackIsNotCast)
{
    AddSpell("sf_bolt", "Bolt", kSchoolAttack);
    CItem* pScroll = Carry(AddType("Scroll", kScroll, CastList("sf_bolt", 0)));
    ShowMagicItems();
    EXPECT_EQ(m_form.GetSelectedItem(), pScroll);
    EXPECT_FALSE(m_form.IsSpellSelected());
    // The page is not rebuilt after this, so its row is out of date. The getter has to check the
    // backpack again, or it would hand out an item that is gone.
    Player().m_backpack.DeleteAllItems();
    EXPECT_EQ(m_form.GetSelectedItem(), nullptr);
}

TEST_F(SpellFormTest, AnUnknownTabKeepsThePage)
{
    m_form.SelectSchool(kSpellBookFirstTab + 2);
    // No tab has this number: the page stays at 3, and the one debug halt that the call raises is
    // accounted for below.
    m_form.SelectSchool(300);
    EXPECT_EQ(m_form.m_nSchool, 3u);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(SpellFormTest, ThePlayScreenOpensItsOwnBookAndClosingOrCastingNothingEndsIt)
{
    CMainGameScreen* pMain = m_game.GetMainGameScreen();
    ASSERT_NE(pMain, nullptr);
    Player().m_nMana = 30;
    pMain->OnCommand(543);
    ASSERT_NE(pMain->m_spellForm, nullptr);
    EXPECT_EQ(pMain->m_popupForm, pMain->m_spellForm);
    EXPECT_EQ(pMain->m_popupState, kPopupSpell);
    EXPECT_EQ(pMain->m_spellForm->m_pParent, pMain);
    CSpellForm* pBook = pMain->m_spellForm;

    // The book's own buttons end it through the play screen: close, then cast with nothing chosen.
    for (uint16_t nCommand : {kSpellBookClose, kSpellBookCast})
    {
        // On the first pass the book is still open from above, so this also shows that opening it
        // again keeps the same popup. On the second pass it reopens the book that was just closed.
        pMain->OnCommand(543);
        ASSERT_EQ(pMain->m_popupForm, pBook) << nCommand;
        EXPECT_EQ(pBook->OnCommand(nCommand), 0);
        EXPECT_EQ(pMain->m_popupForm, nullptr) << nCommand;
        EXPECT_EQ(pMain->m_popupState, kPopupNone) << nCommand;
        EXPECT_FALSE(pMain->HasBlockingAction()) << nCommand;
    }
    // The player was given no spell or scroll, so the cast command had nothing to cast and must
    // not take mana.
    EXPECT_EQ(Player().m_nMana, 30);
    EXPECT_EQ(pMain->m_spellForm, pBook) << "one book for the screen's life";
}

} // namespace
