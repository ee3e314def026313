/*
 * Drives the spell animation dialog and its manager through their controls and checks the working
 * copy, the animation table and the picture catalogue afterwards. A test opens a dialog with Open
 * or builds the manager, clicks buttons, and compares rows, button states and the messages caught
 * by the responder. Modal windows are answered by handlers that must be registered before the
 * click that opens them. Edits to the record go to the dialog's working copy, whereas pictures are
 * added to and removed from the shared catalogue at once, and several tests turn on that
 * difference.
 */
#include "editor/dialogs/rules/SpellAnimationDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/editor/PictureEditorFixture.h"
#include "tests/support/CataloguePictures.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace spell_anim_dlg;

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kListId = 1265;
constexpr int kManagerAdd = 1266;
constexpr int kManagerEdit = 1267;
constexpr int kManagerDelete = 1268;

// Holds the dialog or manager under test. The frames pointer belongs to the dialog in dlg, so it
// is valid only after Open and until that dialog is destroyed.
class SpellAnimationDlgTest : public worldfiles_testing::MyWorldFixture
{
protected:
    void TearDown() override
    {
        // Both windows have the fixture's frame as parent and work on the game's tables, so they
        // are destroyed before the base class clears up.
        dlg.reset();
        manager.reset();
        MyWorldFixture::TearDown();
    }

    CSpellAnimTable& Anims() { return game()->m_spellAnims; }
    CPictureCatalog& Catalog() { return game()->m_PictureCatalog; }

    // An animation in the table whose frames are pictures of the catalogue.
    CSpellAnim* AddAnim(const char* pId, uint8_t nType, std::initializer_list<const char*> frames)
    {
        auto* pAnim = new CSpellAnim;
        pAnim->GetId().SetName(pId);
        pAnim->m_nType = nType;
        pAnim->AddName("");
        for (const char* pFrame : frames)
        {
            // The picture goes into the catalogue before a frame names it, so the dialog finds a
            // picture for each frame when it opens.
            testing_support::AddCataloguePicture(*game(), pFrame);
            pAnim->AddFrame(pFrame);
        }
        Anims().Add(pAnim);
        // The pointer is still used after Add, so that tests can compare the record itself with
        // the dialog's working copy.
        return pAnim;
    }

    // Pass null and true for a new animation, or a record and false to edit it. OnInitDialog is
    // called directly since the dialog is not run modally, and frames is fetched anew because each
    // dialog has its own list.
    void Open(const CSpellAnim* pAnim, bool bNew)
    {
        dlg = std::make_unique<CSpellAnimDlg>(frame.get(), pAnim, bNew);
        dlg->OnInitDialog();
        frames = Ctl<CXListCtrl>(dlg.get(), kFrameList);
    }

    QPushButton* Button(int nId) const { return Ctl<QPushButton>(dlg.get(), nId); }
    void Type(int nId, const char* pText) { Ctl<CEditBox>(dlg.get(), nId)->setText(pText); }
    void PressOk() { Button(1)->click(); }

    // Presses Add and answers the file dialog with <name>.gif and the id prompt with its proposal.
    void AddFrame(const char* pName)
    {
        const std::string path = testing_support::DataPath(std::string(pName) + ".gif");
        // The picture measures 16 by 24, which a later test looks for in the list. A failure here
        // returns from this helper only.
        ASSERT_TRUE(testing_support::WriteGif8(path, testing_support::RampPicture(16, 24)));
        // The click at the end does not return until the windows are closed, so the answer is
        // registered first. The prompt's answer is registered inside the file dialog's handler,
        // before the choice is made, because the prompt opens only after that.
        worldfiles_testing::WhenModal<QFileDialog>(
            [path](QFileDialog* pFiles)
            {
                worldfiles_testing::WhenModal<CIdDlg>([](CIdDlg* pPrompt) { pPrompt->accept(); });
                testing_support::ChooseFiles(pFiles, QString::fromStdString(path));
            });
        Button(kAddButton)->click();
    }

    // Call this only while the button reads "Finalize"; once the pictures are finalized, the same
    // button unfinalizes them and this dialog does not open.
    void Finalize()
    {
        worldfiles_testing::WhenModal<CFinalizePicturesDlg>(
            [](CFinalizePicturesDlg* pDialog) { pDialog->GetDlgItem<QPushButton>(1)->click(); });
        Button(kFinalizeButton)->click();
    }

    // Each row's "name" and "picture" cells.
    Texts FrameRows() const
    {
        Texts rows;
        for (int nRow = 0; nRow < frames->GetItemCount(); ++nRow)
            rows.push_back(frames->GetItemText(nRow, 0).toStdString() + " " +
                           frames->GetItemText(nRow, 1).toStdString());
        return rows;
    }

    // Enabled states of Add, Remove and the finalize button, and the finalize button's text.
    std::string ButtonStates() const
    {
        // Gives one digit per button and then the caption: "100 Finalize" means Add is enabled
        // while Remove and the finalize button are not.
        std::string states;
        for (int nId : {kAddButton, kRemoveButton, kFinalizeButton})
            states += Button(nId)->isEnabled() ? "1" : "0";
        return states + " " + Button(kFinalizeButton)->text().toStdString();
    }

    std::unique_ptr<CSpellAnimDlg> dlg;
    std::unique_ptr<CManageSpellAnimsDlg> manager;
    CXListCtrl* frames = nullptr;
};

TEST_F(SpellAnimationDlgTest, NewAnimationNeedsAValidIdAndFinalizedPictures)
{
    Open(nullptr, true);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Spell effect");
    // Controls are found by their id written as the object name, so exactly one widget may carry
    // each number. 1 and 2 are OK and Cancel.
    for (int nId :
         {kIdEdit, kTypeCombo, kFrameList, kAddButton, kRemoveButton, kFinalizeButton, kPreview, 1, 2})
        EXPECT_EQ(dlg->findChildren<QWidget*>(QString::number(nId)).size(), 1) << nId;
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdEdit)->text(), "mywd_");
    QComboBox* pType = Ctl<QComboBox>(dlg.get(), kTypeCombo);
    ASSERT_EQ(pType->count(), 4);
    EXPECT_EQ(pType->itemText(1), "move and target");
    EXPECT_EQ(pType->currentText(), "move");
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(ButtonStates(), "100 Finalize");

    // The bare prefix "mywd_" is not a valid id, so the first OK stops there. The second gets past
    // the id and is refused for the pictures, even though the list is empty.
    PressOk();
    Type(kIdEdit, "mywd_bolt");
    PressOk();
    EXPECT_EQ(responder.Texts(), (Texts{InvalidRecordIdMessage(), "The pictures must be finalized."}));
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    // A refused OK must not have written the typed id into the working copy.
    EXPECT_TRUE(dlg->m_pWork->GetId().IsEmpty());
}

TEST_F(SpellAnimationDlgTest, FramesAreUploadedFinalizedUnfinalizedAndRemoved)
{
    Open(nullptr, true);
    AddFrame("boltA");
    AddFrame("boltB");
    AddFrame("boltC");
    // The proposed id is the world's prefix plus the file name. Rows are numbered from 1, while
    // the selection counts from 0, so index 2 is the frame added last.
    EXPECT_EQ(FrameRows(), (Texts{"1 mywd_boltA", "2 mywd_boltB", "3 mywd_boltC"}));
    EXPECT_EQ(frames->GetCurSel(), 2);
    EXPECT_TRUE(frames->GetItemText(2, 2).endsWith("16x24")) << frames->GetItemText(2, 2).toStdString();
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), kPreview)->HasPicture());
    EXPECT_EQ(ButtonStates(), "111 Finalize");

    Finalize();
    EXPECT_TRUE(dlg->m_bFinalized);
    // Finalized pictures lock the list: only the button that undoes it stays enabled.
    EXPECT_EQ(ButtonStates(), "001 Unfinalize");
    // Finalizing replaces the picture data with another kind of blob, and unfinalizing has to
    // bring the palette kind back.
    EXPECT_NE(PictureBlobTypeOf(Catalog().FindPicture("mywd_boltA")->m_pData), kPictureKindPal);

    // Every picture kept its upload: Unfinalize asks nothing.
    Button(kFinalizeButton)->click();
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(ButtonStates(), "111 Finalize");
    EXPECT_EQ(PictureBlobTypeOf(Catalog().FindPicture("mywd_boltA")->m_pData), kPictureKindPal);
    EXPECT_TRUE(responder.Texts().empty());

    // Removing frame 2 renumbers the others; No keeps the picture.
    frames->SetCurSel(1);
    // Only the first press has a queued answer. The second falls back on the responder's default,
    // which lets the removal go ahead.
    responder.QueueAnswer(platform::MessageButton::No);
    Button(kRemoveButton)->click();
    EXPECT_EQ(FrameRows().size(), 3u);
    Button(kRemoveButton)->click();
    // The parentheses build two equal strings, so the question must have come up on both presses.
    EXPECT_EQ(responder.Texts(), (Texts(2, "Do you really want to remove this picture?")));
    EXPECT_EQ(FrameRows(), (Texts{"1 mywd_boltA", "2 mywd_boltC"}));
    EXPECT_EQ(Catalog().FindPicture("mywd_boltB"), nullptr);

    // The pictures were unfinalized above, so without this step OK would be refused.
    Finalize();
    Type(kIdEdit, "mywd_bolt");
    Ctl<QComboBox>(dlg.get(), kTypeCombo)->setCurrentIndex(3);
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(dlg->m_pWork->GetId().GetName(), "mywd_bolt");
    EXPECT_EQ(dlg->m_pWork->m_nType, kSpellAnimSelf);
    ASSERT_EQ(dlg->m_pWork->GetFrameCount(), 2);
    // Frame indexes start at 0: index 1 is the row shown as "2", which was the third upload before
    // the removal.
    EXPECT_STREQ(dlg->m_pWork->GetFrame(1), "mywd_boltC");
}

TEST_F(SpellAnimationDlgTest, UnfinalizingPicturesWithoutTheirUploadDeletesThemOnlyOnYes)
{
    CSpellAnim* pAnim = AddAnim("mywd_fire", kSpellAnimTarget, {"mywd_fire1", "mywd_fire2"});
    // As after saving and loading the world again.
    CPicture* pSecond = Catalog().FindPicture("mywd_fire2");
    // Freed and set to null together with its size, so that nothing later reads or releases the
    // old buffer. Only the second picture loses its copy, which is enough to make the dialog ask.
    std::free(pSecond->m_pRawCopy);
    pSecond->m_pRawCopy = nullptr;
    pSecond->m_nRawCopySize = 0;
    Open(pAnim, false);
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(ButtonStates(), "001 Unfinalize");

    responder.QueueAnswer(platform::MessageButton::No);
    Button(kFinalizeButton)->click();
    ASSERT_EQ(responder.Texts().size(), 1u);
    EXPECT_EQ(responder.Texts()[0],
              "The picture(s) cannot be unfinalized.They must be deleted, so you can upload "
              "them again. This process will also delete all the palettes you may have. "
              "Proceed?");
    // After No nothing may have changed: the flag and both frames are as they were.
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(FrameRows().size(), 2u);

    // No answer is queued this time, so the default agrees. Both pictures go, not only the one
    // whose raw copy was missing.
    Button(kFinalizeButton)->click();
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_TRUE(FrameRows().empty());
    EXPECT_EQ(dlg->m_pWork->GetFrameCount(), 0);
    EXPECT_EQ(Catalog().FindPicture("mywd_fire1"), nullptr);
    EXPECT_EQ(Catalog().FindPicture("mywd_fire2"), nullptr);
    EXPECT_EQ(ButtonStates(), "100 Finalize");
    // The record keeps its frames until the opener copies the working copy.
    EXPECT_EQ(pAnim->GetFrameCount(), 2);
}

TEST_F(SpellAnimationDlgTest, FrameAddedToAFinalizedAnimationWithoutFramesMustBeFinalized)
{
    CSpellAnim* pAnim = AddAnim("mywd_empty", kSpellAnimMove, {});
    Open(pAnim, false);
    // Without frames there is nothing to unfinalize, so a stored animation starts with the same
    // buttons as a new one.
    EXPECT_EQ(ButtonStates(), "100 Finalize");
    AddFrame("spark");
    // Adding a frame has to clear the finalized state; otherwise OK would accept a picture that
    // was never finalized.
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(ButtonStates(), "111 Finalize");
    PressOk();
    EXPECT_EQ(responder.Texts(), Texts{"The pictures must be finalized."});
}

TEST_F(SpellAnimationDlgTest, AnimationOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    // The "base_" prefix marks another world. Type 9 has no entry in the four-item combo, so it
    // shows whether the dialog replaces a value it cannot display.
    CSpellAnim* pAnim = AddAnim("base_ice", 9, {"base_ice1"});
    Open(pAnim, false);
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdEdit)->text(), "base_ice");
    EXPECT_FALSE(Ctl<CEditBox>(dlg.get(), kIdEdit)->isEnabled());
    EXPECT_FALSE(Ctl<QComboBox>(dlg.get(), kTypeCombo)->isEnabled());
    // Only the three digits are compared; the caption does not matter while the buttons are
    // disabled.
    EXPECT_EQ(ButtonStates().substr(0, 3), "000");
    EXPECT_EQ(dlg->m_pWork->m_nType, 9);
    EXPECT_EQ(FrameRows(), Texts{"1 base_ice1"});
    PressOk();
    // OK closes the dialog as if it were cancelled, and without a message, so an opener that
    // copies only after acceptance leaves the record alone.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_EQ(pAnim->m_nType, 9);
}

TEST_F(SpellAnimationDlgTest, ManagerListsAddsEditsAndDeletes)
{
    AddAnim("mywd_fire", kSpellAnimMoveAndTarget, {"mywd_fire1", "mywd_fire2"});
    AddAnim("base_ice", kSpellAnimSelf, {"base_ice1"});
    manager = std::make_unique<CManageSpellAnimsDlg>(frame.get());
    manager->OnInitDialog();
    CXListCtrl* pList = Ctl<CXListCtrl>(manager.get(), kListId);
    QComboBox* pFilter = Ctl<QComboBox>(manager.get(), 1095);
    EXPECT_EQ(manager->windowTitle(), "Velmoran Editor - Manage spell effects");
    EXPECT_NE(pFilter->findText("(all)"), -1);
    for (const char* pWorld : {"bres", "base"})
        EXPECT_TRUE(pFilter->findText(QString("(%1)").arg(pWorld), Qt::MatchEndsWith) != -1) << pWorld;
    EXPECT_EQ(pFilter->findText("(bsnd)", Qt::MatchEndsWith), -1);
    // Two animations exist but one row shows: the filter starts out hiding the one from another
    // world. Column 2 holds the number of frames.
    ASSERT_EQ(pList->GetItemCount(), 1);
    EXPECT_EQ(pList->GetItemText(0, 1), "move and target");
    EXPECT_EQ(pList->GetItemText(0, 2), "2");

    // Delete follows the selection whatever the filter shows, but is never offered for an animation of
    // another world, which would come back at the next load.
    pFilter->setCurrentIndex(pFilter->findText("(all)"));
    testing_support::SelectListRow(pList, "base_ice");
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 1), "self");
    // An animation of another world can still be opened for viewing, so Edit stays enabled while
    // Delete does not.
    EXPECT_FALSE(Ctl<QPushButton>(manager.get(), kManagerDelete)->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(manager.get(), kManagerEdit)->isEnabled());
    testing_support::SelectListRow(pList, "mywd_fire");
    EXPECT_TRUE(Ctl<QPushButton>(manager.get(), kManagerDelete)->isEnabled());
    Ctl<QPushButton>(manager.get(), kManagerDelete)->click();
    EXPECT_EQ(responder.Texts(), Texts{"Are you sure you want to delete this spell effect?"});
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Question);
    EXPECT_EQ(Anims().FindById("mywd_fire"), nullptr);
    EXPECT_NE(Anims().FindById("base_ice"), nullptr);

    // A new animation is appended with the base palette, so that palettes can be made for it.
    worldfiles_testing::WhenModal<CSpellAnimDlg>(
        [](CSpellAnimDlg* pDialog)
        {
            pDialog->GetDlgItem<CEditBox>(kIdEdit)->setText("mywd_wind");
            pDialog->m_bFinalized = true;
            pDialog->accept();
        });
    Ctl<QPushButton>(manager.get(), kManagerAdd)->click();
    const CSpellAnim* pWind = Anims().FindById("mywd_wind");
    ASSERT_NE(pWind, nullptr);
    EXPECT_EQ(pWind->GetCount(), 1);
    // The new animation must also be the current row, so that Edit and Delete act on it next.
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_wind");
}

TEST_F(SpellAnimationDlgTest, CancelledEditDropsTheFramesWhosePicturesWereRemoved)
{
    CSpellAnim* pAnim = AddAnim("mywd_fire", kSpellAnimTarget, {"mywd_fire1", "mywd_fire2"});
    manager = std::make_unique<CManageSpellAnimsDlg>(frame.get());
    manager->OnInitDialog();
    worldfiles_testing::WhenModal<CSpellAnimDlg>(
        [](CSpellAnimDlg* pDialog)
        {
            // As if unfinalized: frame 1 is removed from the world, then the edit is cancelled.
            pDialog->m_bFinalized = false;
            // Setting the flag does not refresh the buttons. Remove would stay disabled, and a
            // click on a disabled button does nothing.
            pDialog->UpdateFrameButtons();
            pDialog->GetDlgItem<CXListCtrl>(kFrameList)->SetCurSel(0);
            // The question about removing the picture gets the responder's default answer, which
            // agrees.
            pDialog->GetDlgItem<QPushButton>(kRemoveButton)->click();
            pDialog->reject();
        });
    Ctl<QPushButton>(manager.get(), kManagerEdit)->click();
    EXPECT_EQ(Catalog().FindPicture("mywd_fire1"), nullptr);
    // Cancelling throws the working copy away, but the picture is already gone from the catalogue.
    // The manager therefore has to drop that frame from the record as well, or it would name a
    // missing picture; the former second frame moves to index 0.
    ASSERT_EQ(pAnim->GetFrameCount(), 1);
    EXPECT_STREQ(pAnim->GetFrame(0), "mywd_fire2");
}

} // namespace
