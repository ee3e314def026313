// The spell book played on the starter kit's demo keep: the party stands west of the cyclops, learns a
// spell from the spellbook that the town's shelf offers, opens the spell book, turns to the spell's page
// and casts it at the cyclops.
#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "tests/player/DemoGameFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

constexpr int kEast = 270;
constexpr uint16_t kSpellCommand = 543;
constexpr uint16_t kTurnRight = 1006;
constexpr uint16_t kSpellKey = 3001;
constexpr uint16_t kAttackKey = 3000;
constexpr uint16_t kUseKey = 3006;
constexpr uint16_t kInventoryCommand = 36;
constexpr uint16_t kItemAction = 309;
constexpr uint16_t kInventoryClose = 330;
constexpr uint8_t kMagicSpellbook = 2;

class SpellFormDemo : public testing_support::DemoGameFixture
{
protected:
    void SetUp() override
    {
        DemoGameFixture::SetUp();
        if (HasFatalFailure())
            return;
        Enter("demo_keep", 22, 12, kEast);
    }

    const CMonsterInstance* Cyclops() const
    {
        CMonsterInstance* pMonster = nullptr;
        CMapArea* pMap = nullptr;
        m_pGame->m_pCurrentWorld->FindMapObjectAndMonster("demo_cyclops", pMonster, pMap);
        return pMonster;
    }

    // The spellbook that the town's shelf offers.
    CItemType* TownSpellbook() const { return m_pGame->m_ItemTypeTable.FindItemType("demo_fireboltbook"); }

    // Runs the play screen's actions on the spell clock until nothing blocks any more.
    void RunActions()
    {
        for (int i = 0; i < 400 && m_pScreen->HasBlockingAction(); ++i)
        {
            m_pScreen->m_nNow += 50;
            m_pScreen->RunActions();
        }
    }
};

TEST_F(SpellFormDemo, ASpellLearnedFromTheTownsSpellbookIsCastFromTheBookAtTheCyclops)
{
    CItemType* pSpellbook = TownSpellbook();
    ASSERT_NE(pSpellbook, nullptr);
    ASSERT_EQ(pSpellbook->m_nCategory, kItemCategoryMagic);
    ASSERT_EQ(pSpellbook->m_nSubtype, kMagicSpellbook);
    ASSERT_NE(pSpellbook->m_pEffects, nullptr);
    CSpell* pSpell = m_pGame->m_spells.FindById(pSpellbook->m_pEffects->GetAt(0)->GetArgument());
    ASSERT_NE(pSpell, nullptr);
    const char* pSpellId = pSpell->GetId().GetName();
    ASSERT_FALSE(Player().KnowsSpell(pSpellId));
    CItem* pStack = Player().GiveItems(pSpellbook, 1);
    ASSERT_NE(pStack, nullptr);

    // Reading it on the inventory's items page teaches the spell.
    m_pGame->SwitchScreen(kScreenMainGame);
    m_pGame->SwitchScreen(static_cast<uint32_t>(m_pScreen->OnCommand(kInventoryCommand)));
    auto* pInventory = dynamic_cast<CInventoryScreen*>(m_pGame->m_pCurrentScreen);
    ASSERT_NE(pInventory, nullptr);
    pInventory->m_grid.SelectItem(pStack);
    ASSERT_NE(pInventory->m_grid.m_pSelected, nullptr);
    pInventory->OnCommand(kItemAction);
    ASSERT_EQ(pInventory->m_nPage, kInventoryPageBook);
    EXPECT_EQ(pInventory->m_bookForm.m_pModal, &pInventory->m_bookForm.m_messageBox) << "no learning message";
    EXPECT_TRUE(Player().KnowsSpell(pSpellId));
    EXPECT_TRUE(Player().HasReadBook(pSpellbook->GetId().GetName()));
    // "Ok" on the message, the reader closes, then the inventory.
    ++m_pGame->m_nTick;
    pInventory->OnKey(kUseKey);
    ++m_pGame->m_nTick;
    pInventory->OnKey(kUseKey);
    ASSERT_EQ(pInventory->m_nPage, kInventoryPageItems);
    m_pGame->SwitchScreen(static_cast<uint32_t>(pInventory->OnCommand(kInventoryClose)));
    ASSERT_EQ(m_pGame->m_pCurrentScreen, m_pScreen);

    Player().m_nMana = 100;
    const CMonsterInstance* pCyclops = Cyclops();
    ASSERT_NE(pCyclops, nullptr);
    ASSERT_EQ(pCyclops->m_nX, 23);
    ASSERT_EQ(pCyclops->m_nY, 12);
    const int nHp = pCyclops->m_nHp;

    m_pScreen->OnCommand(kSpellCommand);
    ASSERT_NE(m_pScreen->m_spellForm, nullptr);
    ASSERT_EQ(m_pScreen->m_popupForm, m_pScreen->m_spellForm);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupSpell);
    CSpellForm& book = *m_pScreen->m_spellForm;
    EXPECT_EQ(book.m_nSchool, 1u);
    // Heal, Protection, Attack.
    m_pScreen->OnKey(kTurnRight);
    m_pScreen->OnKey(kTurnRight);
    ASSERT_EQ(book.m_nSchool, 3u);
    ASSERT_EQ(book.GetSelectedSpell(), pSpell);

    m_pScreen->OnKey(kSpellKey);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
    EXPECT_EQ(Player().m_nMana,
              100 - pSpell->GetManaCostAt(Player().GetSkillValue(pSpell->GetSchoolSkill(m_pGame.get()))));
    RunActions();
    const CMonsterInstance* pAfter = Cyclops();
    EXPECT_TRUE(!pAfter || pAfter->m_nHp < nHp) << "the cyclops keeps its " << nHp << " hit points";
}

TEST_F(SpellFormDemo, AScrollReadFromTheBookIsUsedUpAndClosingCastsNothing)
{
    CItemType* pScrollType = m_pGame->m_ItemTypeTable.FindItemType("base_sparkscroll");
    ASSERT_NE(pScrollType, nullptr);
    Player().GiveItems(pScrollType, 1);
    const int nItems = Player().m_backpack.GetItemCount();
    const uint16_t nMana = Player().m_nMana;

    // The attack key closes the book: nothing is cast.
    m_pScreen->OnCommand(kSpellCommand);
    ASSERT_EQ(m_pScreen->m_popupForm, m_pScreen->m_spellForm);
    m_pScreen->OnKey(kAttackKey);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    EXPECT_FALSE(m_pScreen->HasBlockingAction());

    // The book reopens on the page it showed; the magic items are one page left of Heal.
    m_pScreen->OnCommand(kSpellCommand);
    CSpellForm& book = *m_pScreen->m_spellForm;
    book.OnKey(1004);
    ASSERT_EQ(book.m_nSchool, kSpellBookMagicItems);
    ASSERT_NE(book.GetSelectedItem(), nullptr);
    m_pScreen->OnKey(kSpellKey);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    RunActions();
    EXPECT_EQ(Player().m_backpack.GetItemCount(), nItems - 1) << "the scroll is read";
    EXPECT_EQ(Player().m_nMana, nMana);
}

// A wall of the keep's corridor whose cell names an object that the map does not hold is drawn and stops the
// party's step; the sparks of a scroll read from the book stop at it too and leave the cyclops behind it
// unharmed.
TEST_F(SpellFormDemo, AWallWhoseObjectIsMissingStopsTheSparksAsItStopsTheParty)
{
    CMapArea* pKeep = m_pGame->m_pCurrentWorld->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    uint8_t nMissing = 255;
    while (nMissing > 0 && pKeep->FindMapObject(nMissing))
        --nMissing;
    ASSERT_GT(nMissing, 0);
    constexpr int kWallX = 20;
    constexpr int kPartyX = kWallX - 1;
    CMapCell* pCell = pKeep->GetCell(kWallX, 12);
    ASSERT_EQ(pCell->m_pBlock, nullptr);
    pCell->m_pBlock = m_pGame->m_MapObjectTypes.FindType("bres_wall");
    ASSERT_NE(pCell->m_pBlock, nullptr);
    pCell->m_nBlockObject = nMissing;
    Enter("demo_keep", kPartyX, 12, kEast);
    m_pGame->SwitchScreen(kScreenMainGame);
    const CViewSprite* pWall = m_pScreen->SpriteRecord(m_pScreen->GetViewCell(kWallX, 12)->m_nSprite);
    ASSERT_TRUE(pWall && pWall->m_nKind != 0) << "the wall is not drawn";

    m_pScreen->OnKey(kKeyForward);
    EXPECT_EQ(m_pScreen->m_bumping, 1) << "the party walks into the wall";

    for (int i = 0; i < 20 && m_pScreen->IsBusy(); ++i)
        TickBy(50);
    const CMonsterInstance* pCyclops = Cyclops();
    ASSERT_NE(pCyclops, nullptr);
    ASSERT_GT(pCyclops->m_nX, kWallX);
    const int nHp = pCyclops->m_nHp;
    CItemType* pScrollType = m_pGame->m_ItemTypeTable.FindItemType("base_sparkscroll");
    ASSERT_NE(pScrollType, nullptr);
    Player().GiveItems(pScrollType, 1);
    m_pScreen->OnCommand(kSpellCommand);
    ASSERT_EQ(m_pScreen->m_popupForm, m_pScreen->m_spellForm);
    m_pScreen->m_spellForm->OnKey(1004);
    ASSERT_EQ(m_pScreen->m_spellForm->m_nSchool, kSpellBookMagicItems);
    m_pScreen->OnKey(kSpellKey);
    RunActions();
    EXPECT_EQ(Cyclops()->m_nHp, nHp) << "the sparks went through the wall";
}

} // namespace
