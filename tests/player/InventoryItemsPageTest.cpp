/*
 * Drives the items page through command ids and checks three things after each step: the grid
 * cells, the piles and gold behind them, and the text of the information panel. A first argument
 * of 1 to Open shows the backpack, while 0 shows the pile passed as the second argument. Commands
 * act on the grid's current selection and on the screen's clock, so a test sets both before it
 * sends a command that depends on them. Most expected numbers follow from the fixture's layout and
 * from the items the test has just added.
 */
#include "engine/base/GameString.h"
#include "tests/player/InventoryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing_support::InventoryFixture;

namespace
{

// These match ids in the fixture's layout: 274 is the 200 by 250 area of the grid, 306 and 307 are
// two of the small buttons at its right.
constexpr uint16_t kTap = 274;
constexpr uint16_t kTake = 306;
constexpr uint16_t kDrop = 307;

class InventoryItems : public InventoryFixture
{
protected:
    void SetUp() override
    {
        // The base class must run first, because Player() needs the started game. Emptying the
        // backpack and the gold afterwards lets the tests compare absolute counts instead of
        // differences.
        InventoryFixture::SetUp();
        Player().m_backpack.DeleteAllItems();
        Player().m_nGold = 0;
    }
    // Joins the heading and the panel's pages, so a test finds a phrase wherever the page breaks
    // fall.
    std::string InfoText() const
    {
        std::string text = m_pScreen->m_info.m_heading.GetString();
        for (int i = 0; i < m_pScreen->m_info.m_pages.GetCount(); ++i)
            text += m_pScreen->m_info.m_pages.GetAt(i)->GetString();
        // The panel breaks its lines with CRs; the words are what counts.
        for (char& c : text)
            c = c == '\r' ? ' ' : c;
        // A closing line break has become a blank by now. Left in place, it would defeat the exact
        // comparisons and the checks on how a text ends.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    void TapAt(int nCell, uint32_t nNow)
    {
        // Clock and selection come before the command, since whether it counts as a second tap
        // depends on the time and the cell at that moment.
        m_pScreen->m_nNow = nNow;
        m_pScreen->m_grid.SetSelection(nCell);
        m_pScreen->OnCommand(kTap);
    }
};

} // namespace

// Three potions and a gem make two cells. Each take moves one potion, so the stack goes from 3 to
// 2 to 1 and then its cell disappears.
TEST_F(InventoryItems, TakeFromAStackLeavesTheRestSelectedAndTheLastGoes)
{
    CItemType* pPotion = AddType("Potion", 8);
    CItemType* pGem = AddType("Gem", 15);
    for (int i = 0; i < 3; ++i)
        AddItem(m_pile, pPotion);
    AddItem(m_pile, pGem);
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    ASSERT_EQ(CellCount(), 2);
    // The order of the cells is not assumed; the potion's index is looked up.
    const int nPotionCell = m_pScreen->m_grid.m_cells.GetAt(0)->m_pType == pPotion ? 0 : 1;
    m_pScreen->m_grid.SetSelection(nPotionCell);

    m_pScreen->OnCommand(kTake);
    ASSERT_EQ(CellCount(), 2);
    EXPECT_EQ(CellStackCount(nPotionCell), 2);
    EXPECT_EQ(m_pScreen->m_grid.m_nSelected, nPotionCell);
    EXPECT_EQ(m_pile.CountItemsOfType(pPotion), 2);
    EXPECT_EQ(Player().m_backpack.CountItemsOfType(pPotion), 1);
    // The cell stands for a stack still in the pile.
    EXPECT_EQ(m_pile.GetItemCount(), 3);
    EXPECT_EQ(m_pile.FindItem(pPotion), m_pScreen->m_grid.m_pSelected->m_pStack);
    EXPECT_NE(InfoText().find("You have taken "), std::string::npos);

    m_pScreen->OnCommand(kTake);
    // The third potion is gone after this, and the gem's cell is the one left. Its index is 0
    // whichever of the two cells came first.
    m_pScreen->OnCommand(kTake);
    EXPECT_EQ(CellCount(), 1);
    EXPECT_EQ(m_pScreen->m_grid.m_nSelected, 0); // the cell now at that index, or the last one
    EXPECT_EQ(m_pScreen->m_grid.m_pSelected->m_pType, pGem);
    EXPECT_EQ(Player().m_backpack.CountItemsOfType(pPotion), 3);
    m_pScreen->OnCommand(kTake);
    EXPECT_EQ(CellCount(), 0);
    EXPECT_EQ(m_pScreen->m_grid.m_pSelected, nullptr);
    m_pScreen->OnCommand(kTake); // nothing selected: nothing happens
    // Three potions and the gem; the take on an empty grid has added nothing.
    EXPECT_EQ(Player().m_backpack.GetItemCount(), 4);
}

// A take adds the value of one coin item, not of the whole stack: 100 + 250 = 350, then 350 + 250
// = 600.
TEST_F(InventoryItems, MoneyAddsToTheGoldAndNeverEntersTheBackpack)
{
    CItemType* pCoins = AddType("Coins", 10, 0, 250);
    AddItem(m_pile, pCoins);
    AddItem(m_pile, pCoins);
    Player().m_nGold = 100;
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    m_pScreen->OnCommand(kTake);
    EXPECT_EQ(Player().m_nGold, 350u);
    EXPECT_EQ(Player().m_backpack.GetItemCount(), 0);
    EXPECT_EQ(m_pile.GetItemCount(), 1);
    EXPECT_EQ(CellStackCount(0), 1);
    // The message is in number glyphs: 250 is glyphs 16, 19, 14.
    EXPECT_EQ(InfoText(), std::string("You have taken \x10\x13\x0E gold."));
    m_pScreen->OnCommand(kTake);
    EXPECT_EQ(Player().m_nGold, 600u);
    EXPECT_EQ(m_pile.GetItemCount(), 0);
    EXPECT_EQ(Player().m_backpack.GetItemCount(), 0);
}

// A take in the backpack view or a drop in the pile view only changes the view. The item moves on
// the next command, once the matching list is shown.
TEST_F(InventoryItems, TakeAndDropSwitchViewsFirstAndNeedAContainer)
{
    CItemType* pSword = AddType("Sword", 1);
    AddItem(Player().m_backpack, pSword);
    AddItem(Player().m_backpack, pSword);

    // Opened from the play screen: the backpack; take switches to the (new, empty) floor pile.
    m_pScreen->Open(1, &m_pile, nullptr, 0);
    EXPECT_EQ(m_pScreen->m_bPileView, 0u);
    EXPECT_EQ(CellCount(), 1);
    m_pScreen->OnCommand(kTake);
    EXPECT_EQ(m_pScreen->m_bPileView, 1u);
    EXPECT_EQ(CellCount(), 0);
    // Both swords are still here, which shows that the take only switched the view.
    EXPECT_EQ(Player().m_backpack.GetItemCount(), 2);
    m_pScreen->OnCommand(kDrop);
    EXPECT_EQ(m_pScreen->m_bPileView, 0u);
    EXPECT_EQ(CellCount(), 1);

    m_pScreen->m_grid.SetSelection(0);
    // The view is already the backpack, so this drop moves one of the two swords.
    m_pScreen->OnCommand(kDrop);
    EXPECT_EQ(m_pile.GetItemCount(), 1);
    EXPECT_EQ(Player().m_backpack.GetItemCount(), 1);
    EXPECT_EQ(CellStackCount(0), 1);
    // The cell must now point at the sword that stayed, not at the one that left for the pile.
    EXPECT_EQ(m_pScreen->m_grid.m_pSelected->m_pStack, Player().m_backpack.GetItem(0));
    EXPECT_NE(InfoText().find("You have dropped "), std::string::npos);

    // A worn item is taken off when dropped.
    Player().m_pEquipment[kSlotMainHand] = Player().m_backpack.GetItem(0);
    m_pScreen->OnCommand(kDrop);
    EXPECT_EQ(Player().m_pEquipment[kSlotMainHand], nullptr);
    EXPECT_EQ(m_pile.GetItemCount(), 2);
    EXPECT_EQ(CellCount(), 0);

    // Without a container neither command does anything.
    AddItem(Player().m_backpack, pSword);
    m_pScreen->Close();
    m_pScreen->Open(1, nullptr, nullptr, 0);
    m_pScreen->OnCommand(kTake);
    EXPECT_EQ(m_pScreen->m_bPileView, 0u);
    m_pScreen->OnCommand(kDrop);
    EXPECT_EQ(Player().m_backpack.GetItemCount(), 1);

    // A loot list that is null shows an empty grid, not the backpack's cells.
    m_pScreen->Close();
    m_pScreen->Open(0, nullptr, nullptr, 0);
    EXPECT_EQ(CellCount(), 0);
    // Elsewhere a drop in the pile view switches to the backpack; with no container the flag stays
    // at 1.
    m_pScreen->OnCommand(kDrop);
    EXPECT_EQ(m_pScreen->m_bPileView, 1u);
}

// The second tap takes the item when it comes 1 to 400 milliseconds after the first, both ends
// included. A gap of 401 is too late, and a gap of 0 does not count as a second tap.
TEST_F(InventoryItems, DoubleTapTakesWithinFourHundredMilliseconds)
{
    struct Case
    {
        uint32_t gap;
        bool taken;
    };
    CItemType* pGem = AddType("Gem", 15);
    for (const Case& c : {Case{400, true}, Case{401, false}, Case{0, false}, Case{1, true}})
    {
        m_pile.DeleteAllItems();
        AddItem(m_pile, pGem);
        m_pScreen->Close();
        m_pScreen->Open(0, &m_pile, nullptr, 0);
        TapAt(0, 5000);
        TapAt(0, 5000 + c.gap);
        EXPECT_EQ(m_pile.GetItemCount(), c.taken ? 0 : 1) << c.gap;
    }

    // Taps on two different cells are two single taps.
    m_pile.DeleteAllItems();
    // Two types give two cells. The taps are only 100 milliseconds apart, well inside the window,
    // so the different cell is the one thing that prevents a take.
    AddItem(m_pile, pGem);
    AddItem(m_pile, AddType("Rock", 13));
    m_pScreen->Close();
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    TapAt(0, 5000);
    TapAt(1, 5100);
    EXPECT_EQ(m_pile.GetItemCount(), 2);
}

// The buttons that are enabled depend on what the opened list contains. Filter 0 stays enabled and
// checked after opening, even in the last case, where the backpack is empty.
TEST_F(InventoryItems, FilterButtonsFollowTheShownList)
{
    struct Case
    {
        std::vector<std::pair<int, int>> items; // category, subtype
        std::vector<int> enabled;               // filters 1..8 whose buttons are enabled
    };
    // There is not one filter for each item: the second case has three categories but two enabled
    // buttons, the fourth has five and three.
    const std::vector<Case> cases = {
        {{{1, 1}, {8, 0}}, {1, 6}},
        {{{2, 1}, {3, 4}, {4, 2}}, {2, 3}},
        {{{9, 2}}, {7}}, // a spellbook alone leaves the books button disabled
        {{{5, 1}, {6, 0}, {7, 0}, {10, 0}, {16, 0}}, {4, 5, 8}},
        {{}, {}},
    };
    for (size_t n = 0; n < cases.size(); ++n)
    {
        Player().m_backpack.DeleteAllItems();
        for (auto [nCategory, nSubtype] : cases[n].items)
            AddItem(Player().m_backpack, AddType("Thing", nCategory, nSubtype));
        m_pScreen->Close();
        m_pScreen->Open(1, &m_pile, nullptr, 0);
        EXPECT_TRUE(m_pScreen->m_filterButtons[0].IsEnabled()) << n;
        EXPECT_TRUE(m_pScreen->m_filterButtons[0].IsChecked()) << n;
        for (int i = 1; i < kInventoryFilterCount; ++i)
        {
            // Comparing both ways catches a button that is enabled without cause as well as one
            // that is missing.
            const bool bWant =
                std::find(cases[n].enabled.begin(), cases[n].enabled.end(), i) != cases[n].enabled.end();
            EXPECT_EQ(m_pScreen->m_filterButtons[i].IsEnabled(), bWant) << n << " filter " << i;
        }
    }

    Player().m_backpack.DeleteAllItems();
    AddItem(Player().m_backpack, AddType("Sword", 1));
    AddItem(Player().m_backpack, AddType("Potion", 8));
    m_pScreen->Close();
    m_pScreen->Open(1, &m_pile, nullptr, 0);
    // 316 is 310 + 6. Of the sword and the potion, filter 6 keeps the potion, whose category is 8.
    m_pScreen->OnCommand(316);
    EXPECT_EQ(m_pScreen->m_nFilter, 6u);
    EXPECT_EQ(CellCount(), 1);
    EXPECT_TRUE(m_pScreen->m_filterButtons[6].IsChecked());
    EXPECT_FALSE(m_pScreen->m_filterButtons[0].IsChecked());
}

// A message set at 10000 is still shown at 13000 and gone at 13001, so it lasts 3000 milliseconds
// with the last one included.
TEST_F(InventoryItems, MessageGivesWayAtTheFirstTickPastItsTime)
{
    // Two items, so that one is still selected after the take and its description can replace the
    // message.
    AddItem(m_pile, AddType("Gem", 15));
    AddItem(m_pile, AddType("Rock", 13));
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    m_pScreen->m_nNow = 10000;
    m_pScreen->OnCommand(kTake);
    const std::string message = InfoText();
    ASSERT_NE(message.find("You have taken "), std::string::npos);

    m_pScreen->m_nNow = 13000;
    m_pScreen->OnTimer(0);
    EXPECT_EQ(InfoText(), message);
    m_pScreen->m_nNow = 13001;
    m_pScreen->OnTimer(0);
    EXPECT_EQ(m_pScreen->m_bMessageShown, 0u);
    const CItemType* pLeft = m_pScreen->m_grid.m_pSelected->m_pType;
    // rfind with position 0 can match at the very start only, so this checks that the text begins
    // with the item's name.
    EXPECT_EQ(InfoText().rfind(pLeft->GetName(), 0), 0u) << InfoText();
}

// With the pile view opened, the panel takes the doll's area in either description mode. In the
// backpack view the mode decides: 0 shows the doll with the panel below it, 1 hides the doll and
// moves the panel up to y 70.
TEST_F(InventoryItems, PileViewShowsThePanelInTheDollsPlace)
{
    AddItem(Player().m_backpack, AddType("Sword", 1));
    for (uint32_t nMode : {0u, 1u})
    {
        // The mode is written before Open, so that opening the screen lays out the page by it.
        m_pScreen->m_bDescriptionMode = nMode;
        m_pScreen->Close();
        m_pScreen->Open(0, &m_pile, nullptr, 0);
        EXPECT_FALSE(m_pScreen->m_doll.IsVisible()) << nMode;
        EXPECT_TRUE(m_pScreen->m_dollOn.IsVisible()) << nMode;
        EXPECT_EQ(m_pScreen->m_info.m_nY, 70) << nMode; // the doll's top, down to the panel's bottom
        EXPECT_EQ(m_pScreen->m_info.m_nHeight, 180) << nMode;
    }

    // In the backpack view the doll mode gives the panel its own place and the heading alone.
    m_pScreen->m_bDescriptionMode = 0;
    m_pScreen->Close();
    m_pScreen->Open(1, &m_pile, nullptr, 0);
    EXPECT_TRUE(m_pScreen->m_doll.IsVisible());
    EXPECT_FALSE(m_pScreen->m_dollOn.IsVisible());
    EXPECT_EQ(m_pScreen->m_info.m_nY, 190);
    // An exact match, because in this mode the panel must hold the heading and no body text.
    EXPECT_EQ(InfoText(), "Sword");
    m_pScreen->OnCommand(323);
    EXPECT_EQ(m_pScreen->m_bDescriptionMode, 1u);
    EXPECT_FALSE(m_pScreen->m_doll.IsVisible());
    EXPECT_EQ(m_pScreen->m_info.m_nY, 70);

    // Switching views by take keeps the layout; the body still follows the description mode.
    m_pScreen->OnCommand(321);
    m_pScreen->OnCommand(kTake);
    EXPECT_EQ(m_pScreen->m_bPileView, 1u);
    EXPECT_TRUE(m_pScreen->m_doll.IsVisible());
}

// The worn sword has a twin of the same type and condition. The test therefore checks the stack
// behind the selected cell and not only its type.
TEST_F(InventoryItems, DollTapFiltersAndSelectsTheWornItem)
{
    CItemType* pSword = AddType("Sword", 1);
    AddItem(Player().m_backpack, AddType("Potion", 8));
    CItem* pWorn = AddItem(Player().m_backpack, pSword);
    AddItem(Player().m_backpack, pSword);
    Player().m_pEquipment[kSlotMainHand] = pWorn;
    m_pScreen->Open(1, &m_pile, nullptr, 0);
    // The slot is set by hand and 308, the doll's id in the layout, is sent as its command, in
    // place of a real tap on the picture.
    m_pScreen->m_doll.m_nSelectedSlot = kSlotMainHand;
    m_pScreen->OnCommand(308);
    EXPECT_EQ(m_pScreen->m_nFilter, 1u);
    ASSERT_NE(m_pScreen->m_grid.m_pSelected, nullptr);
    EXPECT_EQ(m_pScreen->m_grid.m_pSelected->m_pStack, pWorn);

    m_pScreen->m_doll.m_nSelectedSlot = kSlotHelm; // an empty slot
    m_pScreen->OnCommand(308);
    // Tapping a slot with nothing in it leaves the earlier selection as it was.
    EXPECT_EQ(m_pScreen->m_grid.m_pSelected->m_pStack, pWorn);
}

TEST_F(InventoryItems, AfterTakingACellStandsForAnotherStackOfItsOwnKind)
{
    // Two cells of one type in different conditions: taking from the pair must not leave the pair's cell
    // pointing at the stack of the other cell, which would then be taken twice.
    CItemType* pPotion = AddType("Potion", 8);
    // Conditions 5, 9 and 5: the first and third potion share a cell with a count of 2, and the
    // second has a cell of its own.
    CItem* pFirst = AddItem(m_pile, pPotion, 5);
    CItem* pOther = AddItem(m_pile, pPotion, 9);
    CItem* pSecond = AddItem(m_pile, pPotion, 5);
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    ASSERT_EQ(CellCount(), 2);
    m_pScreen->m_grid.SelectItem(pFirst);
    const int nPair = m_pScreen->m_grid.m_nSelected;
    ASSERT_EQ(CellStackCount(nPair), 2);
    m_pScreen->OnCommand(kTake);
    // pOther was added before pSecond, so a search by type alone could settle on it. The condition
    // has to match too.
    EXPECT_EQ(m_pScreen->m_grid.m_cells.GetAt(nPair)->m_pStack, pSecond);
    m_pScreen->OnCommand(kTake);
    EXPECT_EQ(m_pile.GetItemCount(), 1);
    // Both takes came from the pair, so the potion in condition 9 is the one left.
    EXPECT_EQ(m_pile.GetItem(0), pOther);
}

// Checks the closing sentence of the description for a spellbook, a scroll, a wand and two books,
// first for a player who knows nothing of them, then after learning and reading, and last after a
// change of race.
TEST_F(InventoryItems, DescriptionEndsWithWhatThePlayerKnowsOfABookOrASpell)
{
    // The spell is registered under the id inv_heal, the same string that the effects below carry
    // as their argument and that LearnSpell receives.
    auto* pSpell = new CSpell;
    pSpell->GetId().SetName("inv_heal");
    pSpell->m_pName = StrDup("Mend");
    pSpell->m_nSchool = kSchoolHeal;
    m_game.m_spells.Add(pSpell);
    // Each type carries one effect: the spell it teaches or casts, or the skill a book trains.
    auto withEffect = [](CItemType* pType, uint8_t nKind, uint8_t nSubIndex)
    {
        auto* pEffect = new CEffect;
        pEffect->m_nKind = nKind;
        pEffect->m_nSubIndex = nSubIndex;
        if (nKind == kEffectCastSpell)
        {
            pEffect->m_nMode = kEffectModeCastSpell;
            pEffect->SetArgument("inv_heal");
        }
        pType->m_pEffects = new CEffectList;
        pType->m_pEffects->Add(pEffect);
        return pType;
    };
    // These three share the name Mend and category 9 and differ by subtype, so the test tells
    // their cells apart by the type pointer.
    CItemType* pSpellbook = withEffect(AddType("Mend", 9, 2), kEffectCastSpell, 0);
    CItemType* pScroll = withEffect(AddType("Mend", 9, 1), kEffectCastSpell, 0);
    CItemType* pWand = withEffect(AddType("Mend", 9, 4), kEffectCastSpell, 0);
    CItemType* pBook = withEffect(AddType("Lore", 5, 1), kEffectFortifySkill, 2);
    CItemType* pTale = AddType("Tale", 5, 1); // a book that names no skill
    for (CItemType* pType : {pSpellbook, pScroll, pBook, pTale})
        AddItem(Player().m_backpack, pType);
    // In condition 0 the wand is reported as unusable; raising it to 3 further down removes that
    // sentence.
    CItem* pWandItem = AddItem(Player().m_backpack, pWand, 0);
    // Mode 0 would show the heading alone, with no sentence to check.
    m_pScreen->m_bDescriptionMode = 1;
    m_pScreen->Open(1, &m_pile, nullptr, 0);

    uint32_t nNow = 1000;
    // Finds the type's cell, taps it and returns the panel's text. The clock advances by 1000 on
    // each tap, beyond the 400 that make a double tap, so describing one item twice does not take
    // it.
    auto describe = [&](const CItemType* pType)
    {
        for (int i = 0; i < CellCount(); ++i)
        {
            if (m_pScreen->m_grid.m_cells.GetAt(i)->m_pType == pType)
                TapAt(i, nNow += 1000); // taps far apart: one selects, none takes
        }
        return InfoText();
    };
    // The expected endings begin with a blank: it stands for the gap before the last sentence,
    // since line breaks have been turned into blanks.
    auto endsWith = [](const std::string& text, const std::string& end)
    { return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0; };

    EXPECT_TRUE(endsWith(describe(pSpellbook), " You don't know this spell.")) << describe(pSpellbook);
    EXPECT_TRUE(endsWith(describe(pTale), " You haven't read this book yet.")) << describe(pTale);
    // The test player's Light Weapon stands at twice its governing attribute.
    EXPECT_TRUE(endsWith(describe(pBook), " You can't learn from this book.")) << describe(pBook);
    EXPECT_TRUE(endsWith(describe(pWand), " You can't use this wand.")) << describe(pWand);
    // Not knowing the spell is no obstacle to a scroll, so no refusal appears.
    EXPECT_EQ(describe(pScroll).find("You can't"), std::string::npos);

    Player().LearnSpell("inv_heal", 0);
    Player().MarkBookRead(pBook->GetId().GetName());
    pWandItem->m_nCondition = 3;
    EXPECT_TRUE(endsWith(describe(pSpellbook), " You already know this spell.")) << describe(pSpellbook);
    // The same book could not be learned from above; once it is marked as read, that sentence
    // takes precedence.
    EXPECT_TRUE(endsWith(describe(pBook), " You have already read this book.")) << describe(pBook);
    EXPECT_EQ(describe(pWand).find("You can't"), std::string::npos);

    // The undead may neither learn nor read heal spells.
    Player().m_nRace = 1;
    // The spell was learned above, yet the text no longer says so: the refusal by race outranks
    // what the player already knows.
    EXPECT_TRUE(endsWith(describe(pSpellbook), " You can't learn this spell.")) << describe(pSpellbook);
    EXPECT_TRUE(endsWith(describe(pScroll), " You can't read this scroll.")) << describe(pScroll);
}
