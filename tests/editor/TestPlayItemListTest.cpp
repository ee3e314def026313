/*
 * Plays through using a chest in the demo world, from the key press to the item list and back to
 * play. The expected items are worked out from the chest's fill entries, then compared with the
 * pile the dialog shows and with what the chest holds after closing. The list is modal: the use
 * key opens it, a callback set up beforehand inspects and closes it, and the state checks follow
 * once the key call has returned.
 */
#include "editor/MainFrame.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/WorldFilesFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int kFacingSouth = 180;
// Index into a cell's face objects. The chest is on the north face of the wall cell (23,15), which
// the party sees when it looks south from (23,14).
constexpr int kNorth = 0;

class TestPlayItemList : public testing_support::DemoEditorFixture
{
};

TEST_F(TestPlayItemList, UsingTheDemoChestShowsItsItemsAndClosingReturnsToPlay)
{
    CMainGameScreen* pScreen = m_pFrame->m_pGame->GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    m_pFrame->SetActiveMap(pKeep, true);
    // Room B's south wall holds the chest; the party stands in front of it.
    m_pFrame->SetActivePosition(23, 14);
    m_pFrame->MoveTestPartyHere();
    // Set after the move, so that it holds whatever facing the move leaves.
    pScreen->m_facing = kFacingSouth;

    // The chest's random-fill list names each of its items for sure.
    const CMapCell* pChestCell = pKeep->GetCell(23, 15);
    ASSERT_NE(pChestCell, nullptr);
    const CMapObject* pChest = pKeep->FindMapObject(pChestCell->m_faceObjects[kNorth]);
    ASSERT_NE(pChest, nullptr);
    // The pile has fill entries, each with a type, a chance and a count, and apart from them the
    // items actually in it.
    const CItemPile* pChestPile = pKeep->FindItemPile(pChest->m_nItemPile);
    ASSERT_NE(pChestPile, nullptr);
    std::vector<std::string> expected;
    for (int i = 0; i < pChestPile->GetEntryCount(); ++i)
    {
        const CItemEntry* pEntry = pChestPile->GetEntry(i);
        // Only a chance of 100 makes the outcome predictable; each entry then adds its type
        // m_nCount times, in entry order.
        ASSERT_EQ(pEntry->m_nChance, 100);
        for (int n = 0; n < pEntry->m_nCount; ++n)
            expected.push_back(pEntry->GetItemType());
    }
    ASSERT_FALSE(expected.empty());

    bool bSeen = false;
    std::vector<std::string> items;
    // This has to come before the key, since the dialog is opened and closed within OnKey.
    worldfiles_testing::WhenModal<CTestPlayerDlg>(
        [&](CTestPlayerDlg* pDialog)
        {
            bSeen = true;
            EXPECT_EQ(g_pTestPlayerDlg, pDialog);
            EXPECT_EQ(pDialog->m_bSettings, 0);
            EXPECT_TRUE(m_pFrame->m_bTestPaused);
            ASSERT_NE(pDialog->m_pItemPile, nullptr);
            for (int i = 0; i < pDialog->m_pItemPile->GetItemCount(); ++i)
                items.push_back(pDialog->m_pItemPile->GetItem(i)->m_pType->GetId().GetName());
            // As a screen of the dialog would, which narrows the view.
            pScreen->m_view.m_nViewWidth = 200;
            // The dialog's buttons are found by their control id, written as the object name.
            pDialog->findChild<QPushButton*>(QString::number(test_player_dlg::kUpperOkId))->click();
        });
    pScreen->OnKey(kKeyUse);

    EXPECT_TRUE(bSeen);
    EXPECT_EQ(items, expected);
    // The chest was filled once when the party came onto the map; closing the list leaves in it what the
    // list held.
    std::vector<std::string> kept;
    for (int i = 0; i < pChestPile->GetItemCount(); ++i)
        kept.push_back(pChestPile->GetItem(i)->m_pType->GetId().GetName());
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(g_pTestPlayerDlg, nullptr);
    EXPECT_FALSE(m_pFrame->m_bTestPaused);
    EXPECT_EQ(m_pFrame->m_pGame->m_pCurrentScreen, static_cast<CGameScreen*>(pScreen));
    // The width of 200 set while the list was open must not last into play.
    EXPECT_EQ(pScreen->m_view.m_nViewWidth, kSurfaceViewWidth);
    EXPECT_EQ(pScreen->m_popupState, kPopupNone);
}

} // namespace
