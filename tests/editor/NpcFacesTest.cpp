/*
 * Works the NPC face manager through its controls and checks the game's face table and picture
 * catalogue after each step. The fixture opens the dialog on its frame, and hooks installed before
 * a button press answer the modal prompts that follow. The first test closes the dialog before
 * each save and reload, so the values checked afterwards come from the reloaded world. The others
 * cover pictures of a wrong size, faces whose id has another world's prefix, and the menu item
 * that opens the manager.
 */
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/npc/NpcFacesDlg.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/editor/PictureEditorFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kListId = 1076;
constexpr int kAddId = 1073;
constexpr int kDeleteId = 1075;
constexpr int kPlayerFaceId = 1429;

class NpcFaces : public worldfiles_testing::MyWorldFixture
{
protected:
    void TearDown() override
    {
        // The dialog was built on the fixture's frame, so it is destroyed before the base class
        // tears down.
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    void Open()
    {
        dlg = std::make_unique<CManageNpcFacesDlg>(frame.get());
        // The dialog is not run modally here, so its initialisation is called directly. Both
        // control pointers belong to this dialog and go stale when it is reset; each Open fetches
        // them again.
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
        playerFace = Ctl<QCheckBox>(dlg.get(), kPlayerFaceId);
    }

    // Presses Add and answers the file dialog with <name>.gif of the data folder and, for a picture that
    // is taken, the id prompt with its proposal.
    void AddFace(const char* pName, int nWidth, int nHeight, bool bTaken = true)
    {
        const std::string path = testing_support::DataPath(std::string(pName) + ".gif");
        // A failing ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(testing_support::WriteGif8(path, testing_support::RampPicture(nWidth, nHeight)));
        // Hooks must be in place before the click, which returns only when the modal dialogs are
        // done. The id prompt's hook is set from inside the file dialog's, and only for a picture
        // expected to pass, since a refused one brings up no prompt.
        worldfiles_testing::WhenModal<QFileDialog>(
            [path, bTaken](QFileDialog* pFiles)
            {
                if (bTaken)
                    worldfiles_testing::WhenModal<CIdDlg>([](CIdDlg* pPrompt) { pPrompt->accept(); });
                testing_support::ChooseFiles(pFiles, QString::fromStdString(path));
            });
        Ctl<QPushButton>(dlg.get(), kAddId)->click();
    }

    // Looks the face up on each call, so no pointer is held across a reload or deletion. Null
    // means that the table has no such id.
    CNpcFace* Face(const char* pId) { return game()->m_npcFaces.FindById(pId); }
    const CPicture* Picture(const char* pId) { return game()->m_PictureCatalog.FindPicture(pId); }

    std::unique_ptr<CManageNpcFacesDlg> dlg;
    CXListCtrl* list = nullptr;
    QCheckBox* playerFace = nullptr;
};

TEST_F(NpcFaces, FaceIsAddedFlaggedAndDeletedAcrossSavesOfTheWorld)
{
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - NPC faces");
    AddFace("face", 50, 50);
    ASSERT_NE(Face("mywd_face"), nullptr);
    EXPECT_EQ(Face("mywd_face")->m_bPlayerFace, 0);
    EXPECT_EQ(testing_support::ListCurrentText(list), "mywd_face");
    QString info;
    // The expected text comes from the uploader itself; the check of its start and end then pins
    // the parts that matter here.
    CPictureUploader(nullptr).GetInfoText("mywd_face", info);
    EXPECT_EQ(list->GetItemText(list->GetCurSel(), 1), info);
    EXPECT_TRUE(info.startsWith("PAL, ") && info.endsWith(", 50x50")) << info.toStdString();
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), 1059)->HasPicture());
    ASSERT_TRUE(playerFace->isEnabled());
    // The click writes the flag straight into the face: it is read back with no OK in between.
    playerFace->click();
    EXPECT_EQ(Face("mywd_face")->m_bPlayerFace, 1);
    dlg.reset();

    SaveAndReload();
    ASSERT_NE(Face("mywd_face"), nullptr);
    EXPECT_EQ(Face("mywd_face")->m_bPlayerFace, 1);
    ASSERT_NE(Picture("mywd_face"), nullptr);
    EXPECT_EQ(Picture("mywd_face")->GetWidth(), 50);
    EXPECT_EQ(Picture("mywd_face")->GetHeight(), 50);
    Open();
    testing_support::SelectListRow(list, "mywd_face");
    EXPECT_TRUE(playerFace->isChecked());
    playerFace->click();
    EXPECT_EQ(Face("mywd_face")->m_bPlayerFace, 0);
    dlg.reset();

    SaveAndReload();
    ASSERT_NE(Face("mywd_face"), nullptr);
    EXPECT_EQ(Face("mywd_face")->m_bPlayerFace, 0);
    Open();
    testing_support::SelectListRow(list, "mywd_face");
    // No answer is queued for the question, and the deletion still goes through, so the
    // responder's default reply counts as yes.
    const size_t nBefore = responder.Messages().size();
    Ctl<QPushButton>(dlg.get(), kDeleteId)->click();
    ASSERT_EQ(responder.Messages().size(), nBefore + 1);
    EXPECT_EQ(responder.Messages().back().text, "Are you sure you want to delete the selected npc face?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(Face("mywd_face"), nullptr);
    // Deleting a face takes its picture out of the catalogue too.
    EXPECT_EQ(Picture("mywd_face"), nullptr);
    EXPECT_EQ(testing_support::ListRowTexts(list), Texts{});
    dlg.reset();

    SaveAndReload();
    EXPECT_EQ(Face("mywd_face"), nullptr);
    EXPECT_EQ(Picture("mywd_face"), nullptr);
}

TEST_F(NpcFaces, PicturesOtherThanFiftyByFiftyAreRefused)
{
    Open();
    // One too wide, one too short and far too narrow: either dimension being off is enough for a
    // refusal.
    for (const QSize size : {QSize(51, 50), QSize(50, 49), QSize(40, 50)})
    {
        AddFace("wrong", size.width(), size.height(), false);
        ASSERT_FALSE(responder.Messages().empty());
        EXPECT_EQ(responder.Messages().back().text, "The picture must be exactly 50x50.") << size.width();
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Stop);
        EXPECT_EQ(Face("mywd_wrong"), nullptr);
        EXPECT_EQ(Picture("mywd_wrong"), nullptr);
        EXPECT_EQ(testing_support::ListRowTexts(list), Texts{});
    }
}

TEST_F(NpcFaces, FacesOfOtherWorldsCanBeViewedButNotChanged)
{
    CNpcFace* pBaseFace = new CNpcFace;
    pBaseFace->GetId().SetName("base_elder");
    game()->m_npcFaces.Add(pBaseFace);
    Open();
    QComboBox* pFilter = Ctl<QComboBox>(dlg.get(), 1095);
    ASSERT_EQ(pFilter->count(), 4); // "(all)", bres, base, mywd
    // The list starts with the edited world's own faces, so base_elder is in the table but not
    // shown.
    EXPECT_EQ(testing_support::ListRowTexts(list), Texts{});
    // Entries 0, "(all)", and 2, base, are the filters that let base_elder appear.
    for (int nEntry : {0, 2})
    {
        pFilter->setCurrentIndex(nEntry);
        testing_support::SelectListRow(list, "base_elder");
        EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), kDeleteId)->isEnabled()) << nEntry;
        EXPECT_FALSE(playerFace->isEnabled()) << nEntry;
    }
}

TEST_F(NpcFaces, MenuItemOpensTheManagerAndMarksTheWorldChanged)
{
    // Cleared first, so that the flag checked at the end can only come from the menu action. No
    // face is changed in between.
    frame->SetModified(false);
    QAction* pItem = frame->FindMenuItem(163);
    ASSERT_NE(pItem, nullptr);
    ASSERT_TRUE(pItem->isEnabled());
    bool bShown = false;
    worldfiles_testing::WhenModal<CManageNpcFacesDlg>(
        [&bShown](CManageNpcFacesDlg* pManager)
        {
            bShown = true;
            // Controls are found by their id as object name. Pressing button 1 ends the modal run
            // and lets trigger() return.
            pManager->findChild<QPushButton*>("1")->click();
        });
    pItem->trigger();
    EXPECT_TRUE(bShown);
    EXPECT_TRUE(frame->m_bModified);
}

} // namespace
