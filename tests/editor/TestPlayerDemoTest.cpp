// Test > Player on the demo world gives the player only what it can hold: the spell picker offers the spells
// the player can learn, and each one it offers is learnt; the item chooser describes the item as the player
// gets it.
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using testing_support::ModalScript;
using Texts = std::vector<std::string>;

constexpr int kOkId = 1;

class TestPlayerDemo : public testing_support::DemoEditorFixture
{
protected:
    CGame* Game() const { return m_pFrame->m_pGame.get(); }
    CPlayer* Player() const { return Game()->GetPlayer(); }

    // Test > Player: Add on the list of the kind, the picker's dialog answered, Ok.
    void AddThrough(int nKind, const char* pPickerClass, std::function<void(QDialog*)> pick)
    {
        ModalScript script({{"CTestPlayerDlg",
                             [nKind](QDialog* pDlg)
                             {
                                 auto* pKinds = Ctl<QComboBox>(pDlg, test_player_dlg::kListKindId);
                                 pKinds->setCurrentIndex(pKinds->findData(nKind));
                                 ModalScript::Press(pDlg, test_player_dlg::kAddId);
                             }},
                            {pPickerClass, std::move(pick)},
                            {"CTestPlayerDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, kOkId); }}});
        m_pFrame->OnTestPlayer();
        EXPECT_TRUE(script.Done()) << "a dialog of Test > Player did not come up";
    }
};

// The spells of magic items (the scroll's sparks) are no player's: the picker leaves them out, and every
// spell it offers (the fire trap's fireball among them) is learnt when added, without an engine halt.
TEST_F(TestPlayerDemo, TheSpellPickerOffersOnlySpellsThePlayerLearns)
{
    Texts firstOffer;
    for (int nRound = 0; nRound < 10; ++nRound)
    {
        Texts offered;
        std::string picked;
        AddThrough(test_player_dlg::kListSpells, "CAddTestObjectDlg",
                   [&](QDialog* pDlg)
                   {
                       auto* pList = Ctl<CXListCtrl>(pDlg, test_player_dlg::kAddObjectListId);
                       offered = testing_support::ListRowTexts(pList);
                       if (!offered.empty())
                       {
                           picked = offered.front();
                           ModalScript::Press(pDlg, kOkId);
                       }
                       else
                           pDlg->reject();
                   });
        if (nRound == 0)
            firstOffer = offered;
        if (picked.empty())
            break;
        EXPECT_TRUE(Player()->KnowsSpell(picked.c_str())) << picked << " was offered but not learnt";
    }
    EXPECT_EQ(firstOffer, (Texts{"base_spellfireball", "demo_firebolt"}));
    EXPECT_FALSE(Player()->KnowsSpell("base_sparks"));
}

// The item chooser's preview describes a new item of the type as the player gets it, condition and all.
TEST_F(TestPlayerDemo, TheItemChoosersPreviewDescribesTheItemThePlayerGets)
{
    for (const char* pTypeId : {"demo_lockpick", "demo_mortar", "demo_hammer", "base_longsword"})
    {
        SCOPED_TRACE(pTypeId);
        const CItemType* pType = Game()->m_ItemTypeTable.FindItemType(pTypeId);
        ASSERT_NE(pType, nullptr);
        Player()->m_backpack.DeleteAllItems();
        QString preview;
        AddThrough(test_player_dlg::kListItems, "CSelectItemTypeDlg",
                   [&](QDialog* pDlg)
                   {
                       using namespace select_item_type_dlg;
                       auto* pClass = Ctl<QComboBox>(pDlg, kClassId);
                       pClass->setCurrentIndex(pClass->findData(pType->m_nCategory));
                       auto* pSubclass = Ctl<QComboBox>(pDlg, kSubclassId);
                       pSubclass->setCurrentIndex(pSubclass->findData(pType->m_nSubtype));
                       testing_support::SelectListRow(Ctl<CXListCtrl>(pDlg, kListId), pTypeId);
                       preview = Ctl<QLabel>(pDlg, kDescriptionId)->text();
                       ModalScript::Press(pDlg, kOkId);
                   });
        const CItem* pItem = Player()->m_backpack.FindItem(pType);
        ASSERT_NE(pItem, nullptr) << "the player got no item";
        CGameString given;
        pType->FormatDescription(pItem, 0, &given, false);
        EXPECT_EQ(preview.toStdString(), QString::fromLatin1(given.GetString()).replace('\r', '\n').toStdString());
    }
}

} // namespace
