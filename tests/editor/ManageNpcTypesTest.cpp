/*
 * Checks the NPC type dialog in a freshly made world: its columns, the world filter, and adding,
 * editing, cloning and deleting. The fixture creates the world through the editor's own File New
 * command, so the filter starts on that world, abcd. Tests put types straight into the game, then
 * call Open, which builds the dialog and fetches the list and filter that the helpers use.
 * Handlers for the nested type dialog are set before the button press that opens it.
 */
#include "editor/dialogs/npc/ManageNpcTypesDlg.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "tests/editor/NpcTypesFixture.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/DialogControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kListId = 1150;
constexpr int kAddId = 1151;
constexpr int kEditId = 1152;
constexpr int kDeleteId = 1153;
constexpr int kCloneId = 1154;

// The editor with a new world "Smiths" (id abcd) on the kit's base worlds.
class ManageNpcTypes : public worldfiles_testing::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The answer is arranged first because OnFileNew asks for the world's properties in a
        // dialog and would otherwise wait there.
        worldfiles_testing::AnswerWorldProperties("Smiths", "abcd", "VelmoranSmiths", 1, false);
        frame->OnFileNew();
        ASSERT_NE(frame->m_pWorld, nullptr);
    }

    void TearDown() override
    {
        // The dialog was built on frame and has to go before the base fixture's teardown.
        dlg.reset();
        EditorFixture::TearDown();
    }

    CNpcType* AddType(const char* pId, const char* pName)
    {
        return npctypes_testing::AddNpcType(game(), pId, pName);
    }

    void Open()
    {
        dlg = std::make_unique<CManageNpcTypesDlg>(frame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
        filter = Ctl<QComboBox>(dlg.get(), 1095);
    }

    void ShowWorld(const char* pWorldId)
    {
        const CWorld* pWorld = game()->m_WorldList.FindWorld(pWorldId);
        // The filter's entries carry the world's address as a quintptr, so the search value must
        // be wrapped in the same type to match.
        filter->setCurrentIndex(
            filter->findData(QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(pWorld))));
    }

    Texts Rows() const { return testing_support::ListRowTexts(list); }
    Texts RowCells(int nRow) const
    {
        Texts cells;
        for (int nColumn = 0; nColumn < list->columnCount(); ++nColumn)
            cells.push_back(list->GetItemText(nRow, nColumn).toStdString());
        return cells;
    }
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }
    bool Enabled(int nId) const { return Ctl<QPushButton>(dlg.get(), nId)->isEnabled(); }

    std::unique_ptr<CManageNpcTypesDlg> dlg;
    CXListCtrl* list = nullptr;
    QComboBox* filter = nullptr;
};

TEST_F(ManageNpcTypes, ListsTheWorldsTypesWithTheirColumns)
{
    CNpcType* pSmith = AddType("abcd_smith", "Smith");
    pSmith->m_nRace = 2;
    pSmith->m_nServices = kNpcServiceShop | kNpcServiceRepairing | kNpcServiceTravel;
    // The fields take heap copies made by StrDup, so the type does not point at string literals.
    pSmith->m_pFaceId = StrDup("bres_headunknown");
    pSmith->m_pScriptId = StrDup("abcd_talk");
    CNpcType* pOdd = AddType("abcd_odd", "Odd");
    // No name is found for race 9, and the row must then show an empty race cell instead of
    // failing.
    pOdd->m_nRace = 9;
    pOdd->m_nServices = kNpcServiceTraining | kNpcServiceEnchanting;
    // This type belongs to the base world, so the filter must keep it out of the rows below.
    AddType("base_guard", "Guard");
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage NPC Types");
    Texts headings;
    for (int nColumn = 0; nColumn < list->columnCount(); ++nColumn)
        headings.push_back(list->horizontalHeaderItem(nColumn)->text().toStdString());
    EXPECT_EQ(headings, (Texts{"id", "name", "race", "shop", "train", "enchant", "repair", "travel", "face",
                               "script"}));
    EXPECT_EQ(Rows(), (Texts{"abcd_odd", "abcd_smith"}));
    // The name is read from the game's race table, so the expected row does not depend on the
    // wording of the data.
    const std::string race = game()->m_races.GetName(2);
    EXPECT_EQ(RowCells(1),
              (Texts{"abcd_smith", "Smith", race, "x", "-", "-", "x", "x", "bres_headunknown", "abcd_talk"}));
    // A missing face leaves its cell empty, while a missing script shows "-".
    EXPECT_EQ(RowCells(0), (Texts{"abcd_odd", "Odd", "", "-", "x", "x", "-", "-", "", "-"}));
}

// With abcd_smith and abcd_smith2 taken, the search for a free number ends at 3. Only the id is
// numbered; the name is copied unchanged as "Smith".
TEST_F(ManageNpcTypes, CloneTakesTheFirstFreeNumberedId)
{
    AddType("abcd_smith", "Smith");
    AddType("abcd_smith2", "Smith 2");
    Open();
    testing_support::SelectListRow(list, "abcd_smith");
    Press(kCloneId);
    CNpcType* pClone = game()->m_npcTypes.FindById("abcd_smith3");
    ASSERT_NE(pClone, nullptr);
    EXPECT_STREQ(pClone->m_pName, "Smith");
    EXPECT_EQ(Rows(), (Texts{"abcd_smith", "abcd_smith2", "abcd_smith3"}));
    EXPECT_EQ(testing_support::ListCurrentText(list), "abcd_smith3");
}

TEST_F(ManageNpcTypes, ABaseTypeOpensReadOnlyAndClonesIntoTheWorld)
{
    CNpcType* pGuard = AddType("base_guard", "Guard");
    Open();
    ShowWorld("base");
    EXPECT_EQ(Rows(), (Texts{"base_guard"}));
    EXPECT_FALSE(Enabled(kDeleteId));

    bool bForeign = false;
    // The handler types a new name and accepts, the strongest attempt at a change; the record must
    // still read "Guard" afterwards because the type is foreign to the edited world.
    worldfiles_testing::WhenModal<CNpcTypeDlg>(
        [&bForeign](CNpcTypeDlg* pType)
        {
            bForeign = pType->m_bForeign;
            pType->findChild<QLineEdit*>("1007")->setText("Changed");
            pType->accept();
        });
    Press(kEditId);
    EXPECT_TRUE(bForeign);
    EXPECT_STREQ(pGuard->m_pName, "Guard");

    // The clone swaps the prefix base for abcd and is numbered from 2, even though abcd_guard is
    // free. The filter moves to the edited world, as the new row would be hidden under base.
    Press(kCloneId);
    ASSERT_NE(game()->m_npcTypes.FindById("abcd_guard2"), nullptr);
    EXPECT_EQ(filter->currentText(), "Smiths (abcd)");
    EXPECT_EQ(Rows(), (Texts{"abcd_guard2"}));
}

TEST_F(ManageNpcTypes, AddStoresOnlyAConfirmedType)
{
    Open();
    // The cancelled round comes first: it must leave nothing behind, and the same id is then still
    // free for the confirmed round.
    for (bool bConfirm : {false, true})
    {
        worldfiles_testing::WhenModal<CNpcTypeDlg>(
            [bConfirm](CNpcTypeDlg* pType)
            {
                pType->findChild<QLineEdit*>("1060")->setText("abcd_baker");
                pType->findChild<QLineEdit*>("1007")->setText("Baker");
                bConfirm ? pType->accept() : pType->reject();
            });
        Press(kAddId);
        EXPECT_EQ(game()->m_npcTypes.FindById("abcd_baker") != nullptr, bConfirm);
    }
    EXPECT_EQ(Rows(), (Texts{"abcd_baker"}));
    EXPECT_STREQ(game()->m_npcTypes.FindById("abcd_baker")->m_pName, "Baker");
}

TEST_F(ManageNpcTypes, DeleteAsksWithTheQueryIcon)
{
    AddType("abcd_smith", "Smith");
    Open();
    // Only the first press has a queued answer. The second falls back to the responder's default,
    // which confirms the deletion.
    responder.QueueAnswer(platform::MessageButton::No);
    Press(kDeleteId);
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0].text, "Are you sure you want to delete this NPC type?");
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Question);
    EXPECT_NE(game()->m_npcTypes.FindById("abcd_smith"), nullptr);
    Press(kDeleteId);
    EXPECT_EQ(game()->m_npcTypes.FindById("abcd_smith"), nullptr);
    EXPECT_TRUE(Rows().empty());
}

} // namespace
