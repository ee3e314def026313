// The starter kit's enchanter met through the editor's test player dialog: the enchanting dialogs opened
// from her talk close with the dialog, with "Meet again" and with a reload of the world, so that meeting
// her again shows the item selection of her NPC type as it is now.
#include "editor/MainFrame.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/ModalWaits.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

constexpr const char* kEnchanter = "demo_enchanter";
constexpr uint16_t kOk = 25; // Ok of the item selection and of the enchanting dialog
constexpr int kWaitTicks = 100;

class PlayDemoEnchanter : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoEnchanter() : ScreenTaps(m_pGame, ClickOnGameWindow()) {}

    CNpcType* Enchanter() const { return m_pGame->m_npcTypes.FindById(kEnchanter); }
    CConversationScreen* Talk() const
    {
        return dynamic_cast<CConversationScreen*>(m_pGame->GetScreen(kScreenConversation));
    }
    CEnchantItemForm& Selection() const { return Talk()->m_enchantItemForm; }

    // The test player dialog's own tick of the game.
    void DialogTicks(int nTicks)
    {
        for (int i = 0; i < nTicks && g_pTestPlayerDlg; ++i)
            g_pTestPlayerDlg->OnTimer();
    }
    // Taps the button of the top form that sends the command, then lets the dialog tick; false when there
    // is none.
    bool PressCommand(uint16_t nCommand)
    {
        if (!Tap(ByCommand(nCommand)))
            return false;
        DialogTicks(2);
        return true;
    }

    // An item of the first type the enchanter can enchant, in the backpack.
    void GiveEnchantableItem()
    {
        const CItemTypeTable& types = m_pGame->m_ItemTypeTable;
        for (int i = 0; i < types.GetItemTypeCount(); ++i)
        {
            const CItemType* pType = types.GetItemTypeAt(i);
            if (pType->m_nCategory >= kItemCategoryWeapon && pType->m_nCategory <= 4 && !pType->m_pEffects &&
                pType->m_nEnchantStorage > 0 && !(pType->m_nFlags & 0x10) &&
                CEnchantForm::HasEntryDialog(pType->GetEffectUsage()))
            {
                m_pGame->GetPlayer()->AddItems(pType->GetId().GetName(), 1, 0);
                return;
            }
        }
        FAIL() << "the kit has no item type to enchant";
    }

    // In the talk: "Enchant", the first row of the selection, Ok: the enchanting dialog over the selection.
    void OpenEnchanting()
    {
        for (int i = 0; i < kWaitTicks && !PressCommand(CConversationScreen::kCmdEnchant); ++i)
            DialogTicks(1);
        ASSERT_EQ(TopForm(), &Selection()) << "Enchant shows the item selection";
        EXPECT_EQ(Selection().m_pEnchanter, Enchanter());
        const CGameListBox& list = Selection().m_list;
        ASSERT_GT(list.m_items.GetCount(), 0) << "the item to enchant is listed";
        TapAt(list.m_nX + list.m_nWidth / 2, list.m_nY + list.m_nRowHeight / 2);
        DialogTicks(2);
        ASSERT_TRUE(PressCommand(kOk));
        ASSERT_EQ(TopForm(), &Selection().m_enchantForm) << "Ok shows the enchanting dialog";
        EXPECT_EQ(Selection().m_enchantForm.m_pEnchanter, Enchanter());
    }

    // The enchanter's test player dialog, as talking to her in test play opens it, with the steps; the
    // dialog's Ok closes it afterwards.
    void MeetEnchanter(const std::function<void(CTestPlayerDlg*)>& steps)
    {
        bool bSeen = false;
        testing_support::WhenModal<CTestPlayerDlg>(
            [&](CTestPlayerDlg* pDlg)
            {
                bSeen = true;
                steps(pDlg);
                if (auto* pOk = pDlg->findChild<QPushButton*>(QString::number(test_player_dlg::kUpperOkId)))
                    pOk->click();
            });
        m_pFrame->RunTalk(m_pFrame->m_pMap, Enchanter(), nullptr);
        EXPECT_TRUE(RunUntil([&] { return !m_pFrame->m_bTalkPending; }));
        EXPECT_TRUE(bSeen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // Nothing of the talk is left open: no modal child under the talk or the selection, and neither the
    // selection nor its dialogs keep the enchanter.
    void ExpectTalkClosed(const char* pWhen)
    {
        EXPECT_EQ(Talk()->m_pModal, nullptr) << pWhen;
        EXPECT_EQ(Selection().m_pModal, nullptr) << pWhen;
        EXPECT_EQ(Selection().m_pEnchanter, nullptr) << pWhen;
        EXPECT_EQ(Selection().m_enchantForm.m_pEnchanter, nullptr) << pWhen;
        EXPECT_EQ(Selection().m_enchantForm.m_pItem, nullptr) << pWhen;
    }
};

// The enchanting dialog left open by closing the test player dialog, by "Meet again" and by a reload of
// the world: the next meeting's "Enchant" shows the item selection of the enchanter loaded now, and its Ok
// the enchanting dialog with her, without reading the NPC type that the reload freed.
TEST_F(PlayDemoEnchanter, EnchantingFormsCloseWithTheDialogMeetAgainAndAWorldReload)
{
    GiveEnchantableItem();
    ASSERT_NE(Enchanter(), nullptr);

    MeetEnchanter(
        [&](CTestPlayerDlg* pDlg)
        {
            OpenEnchanting();
            // "Meet again" starts the talk afresh: the dialogs of the last one are gone.
            pDlg->findChild<QPushButton*>(QString::number(test_player_dlg::kMeetAgainId))->click();
            DialogTicks(2);
            EXPECT_EQ(TopForm(), Talk()) << "Meet again shows the talk";
            ExpectTalkClosed("after Meet again");
            OpenEnchanting();
        });
    ExpectTalkClosed("after the dialog's Ok");

    // File > Load of the same world frees the NPC types and loads them anew.
    ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));
    ExpectTalkClosed("after the reload");
    GiveEnchantableItem();
    MeetEnchanter([&](CTestPlayerDlg*) { OpenEnchanting(); });
}

} // namespace
