/*
 * Drives the dialog that edits an interior picture, a 240 x 240 base with smaller frames over it,
 * and the manager that lists such records. The edit dialog changes a working copy, m_pWork, while
 * uploads go straight into the game's picture catalogue. Much of the checking is therefore that
 * record and catalogue still agree after Ok, Cancel, Delete or Unfinalize. The manager stores an
 * accepted copy in the table and drops pictures that the record no longer names. Answers and
 * handlers for modal dialogs are set up before the press that needs them.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/mapobjects/InteriorPicturesDlg.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/InteriorPictureTable.h"
#include "tests/editor/ObjectPicturesFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace interior_picture_dlg;
using testing_support::Ctl;
using Texts = std::vector<std::string>;

// The manager's control ids. Those of the edit dialog come from the interior_picture_dlg
// namespace, and Ok is the literal 1.
constexpr int kManagerList = 1226;
constexpr int kManagerAdd = 1296;
constexpr int kManagerEdit = 1297;
constexpr int kManagerDelete = 1298;

class InteriorPicturesTest : public testing_support::ObjectPicturesFixture
{
protected:
    // Both dialogs were built on the frame, so they go before the base fixture is taken down.
    void TearDown() override
    {
        dlg.reset();
        manager.reset();
        ObjectPicturesFixture::TearDown();
    }

    CPictureCatalog& Catalog() { return game()->m_PictureCatalog; }

    // A record in the table with a 240 x 240 base and a 20 x 30 frame at (5, 6).
    CInteriorPicture* TableRecord(const char* pId)
    {
        CInteriorPicture* pRecord = new CInteriorPicture;
        pRecord->GetId().SetName(pId);
        // Cuts off the five characters of "mywd_": mywd_inn gives the stem inn and the pictures
        // mywd_innbase and mywd_innanim. The id must have at least five characters, since substr
        // throws when it starts past the end.
        const std::string stem = std::string(pId).substr(5);
        for (const auto& [pSuffix, nWidth, nHeight] :
             {std::tuple{"base", 240, 240}, std::tuple{"anim", 20, 30}})
        {
            CInteriorPicturePart* pPart = new CInteriorPicturePart;
            pPart->SetPicture(StorePicture((stem + pSuffix).c_str(), nWidth, nHeight).c_str());
            pRecord->AddPart(pPart);
        }
        // Part 0 is the base and keeps its initial position; only the frame over it is moved.
        pRecord->GetPart(1)->m_nX = 5;
        pRecord->GetPart(1)->m_nY = 6;
        game()->m_interiorPictures.Add(pRecord);
        return pRecord;
    }

    // A second call replaces the earlier dialog, so frames is fetched again here, and pointers
    // taken from the old dialog or its working copy must not be used afterwards. A null record
    // with bNew set opens the dialog for a new picture.
    void Open(const CInteriorPicture* pRecord, bool bNew)
    {
        dlg = std::make_unique<CInteriorPictureDlg>(frame.get(), pRecord, bNew);
        dlg->OnInitDialog();
        frames = Ctl<CXListCtrl>(dlg.get(), kFrameList);
    }

    // bTaken is the caller's expectation whether the dialog will accept the picture; it does not
    // influence the dialog.
    void AddFrame(const char* pName, int nWidth, int nHeight, bool bTaken)
    {
        UploadThrough(Ctl<QPushButton>(dlg.get(), kAddButton), pName, nWidth, nHeight, bTaken);
    }

    // Goes through the button's click, which does nothing while the button is disabled.
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }
    bool Enabled(int nId) { return Ctl<QWidget>(dlg.get(), nId)->isEnabled(); }
    CEditBox* Edit(int nId) { return Ctl<CEditBox>(dlg.get(), nId); }
    CPictureCtrl* Preview() { return Ctl<CPictureCtrl>(dlg.get(), kPreview); }
    QComboBox* Music() { return Ctl<QComboBox>(dlg.get(), kMusicCombo); }

    std::unique_ptr<CInteriorPictureDlg> dlg;
    std::unique_ptr<CManageInteriorPicturesDlg> manager;
    // Borrowed from the current dialog and valid only until the next Open or the reset in
    // TearDown.
    CXListCtrl* frames = nullptr;
};

TEST_F(InteriorPicturesTest, BaseMustBe240SquareAndOtherFramesUpTo240)
{
    Open(nullptr, true);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Edit interior picture");
    EXPECT_EQ(Edit(kIdEdit)->text(), "mywd_");
    struct Case
    {
        const char* pName;
        int nWidth;
        int nHeight;
        const char* pRefusal; // null: taken
        int nParts;
    };
    // The cases run in order on one dialog, and nParts is the running count. "wide" and "over"
    // have the same size but get different messages, since only the latter comes after a base was
    // taken. The limits are inclusive: 10 and 240 pass, 9 and 241 do not.
    const Case cases[] = {
        {"small", 100, 100, "The picture must be exactly 240x240.", 0},
        {"wide", 241, 100, "The picture must be exactly 240x240.", 0},
        {"hall", 240, 240, nullptr, 1},
        {"tiny", 9, 9, "The picture must be at least 10x10.", 1},
        {"over", 241, 100, "The picture mustn't be larger than 240x240.", 1},
        {"spark", 10, 10, nullptr, 2},
        {"flame", 240, 240, nullptr, 3},
    };
    for (const Case& c : cases)
    {
        const size_t nBefore = responder.Messages().size();
        AddFrame(c.pName, c.nWidth, c.nHeight, c.pRefusal == nullptr);
        ASSERT_EQ(dlg->m_pWork->GetPartCount(), c.nParts) << c.pName;
        const std::string id = std::string("mywd_") + c.pName;
        if (c.pRefusal)
        {
            ASSERT_EQ(responder.Messages().size(), nBefore + 1) << c.pName;
            EXPECT_EQ(responder.Messages().back().text, c.pRefusal);
            EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Stop);
            // A refused upload must not leave its picture behind in the catalogue.
            EXPECT_EQ(Catalog().FindPicture(id.c_str()), nullptr);
            continue;
        }
        EXPECT_EQ(responder.Messages().size(), nBefore) << c.pName;
        // A taken frame is appended, so it is the last part, and its row becomes the current one.
        const CInteriorPicturePart* pPart = dlg->m_pWork->GetPart(c.nParts - 1);
        EXPECT_EQ(pPart->GetPicture(), id);
        EXPECT_EQ(pPart->m_nDelay, kDefaultFrameDelay);
        EXPECT_EQ(frames->GetCurSel(), c.nParts - 1);
        EXPECT_EQ(frames->GetItemText(c.nParts - 1, 0).toStdString(), id);
        EXPECT_EQ(frames->GetItemText(c.nParts - 1, 2), "0,0");
        // Column 2 holds the position and column 3 the delay; 50 is the default delay as shown in
        // the list.
        EXPECT_EQ(frames->GetItemText(c.nParts - 1, 3), "50");
    }
    EXPECT_EQ(frames->GetItemText(0, 0), "mywd_hall");
    EXPECT_TRUE(frames->GetItemText(0, 1).endsWith("240x240")) << frames->GetItemText(0, 1).toStdString();
}

TEST_F(InteriorPicturesTest, FramesAreShownOverTheBaseAndTypedPositionsMoveThemAtOnce)
{
    Open(TableRecord("mywd_inn"), false);
    ASSERT_EQ(frames->GetItemCount(), 2);
    // The base is selected first. Its position cannot be changed, so both position fields are off,
    // and the preview has nothing laid over it.
    EXPECT_EQ(frames->GetCurSel(), 0);
    EXPECT_FALSE(Enabled(kPosXEdit));
    EXPECT_FALSE(Enabled(kPosYEdit));
    EXPECT_TRUE(Enabled(kDelayEdit));
    EXPECT_EQ(Edit(kDelayEdit)->text(), "50");
    EXPECT_TRUE(Preview()->HasPicture());
    EXPECT_EQ(Preview()->GetPictureWidth(), 240);
    EXPECT_FALSE(Preview()->HasOverlay(0));

    frames->SetCurSel(1);
    EXPECT_TRUE(Enabled(kPosXEdit));
    EXPECT_TRUE(Enabled(kPosYEdit));
    EXPECT_EQ(Edit(kPosXEdit)->text(), "5");
    EXPECT_EQ(Edit(kPosYEdit)->text(), "6");
    // With a frame selected, the preview shows it as overlay 0.
    EXPECT_TRUE(Preview()->HasOverlay(0));
    EXPECT_EQ(frames->GetItemText(1, 2), "5,6");

    // The part takes each typed number at once, clamped to its 16 bits; the field keeps what was typed.
    CInteriorPicturePart* pPart = dlg->m_pWork->GetPart(1);
    struct Case
    {
        int nEdit;
        const char* pTyped;
        const char* pRow;
        int nColumn;
    };
    // The cases build on one another. 70000 is cut to 65535, which is still in the row when -3
    // then becomes 0 for x. The last case changes the delay, in column 3.
    for (const Case& c : {Case{kPosXEdit, "12", "12,6", 2}, Case{kPosYEdit, "70000", "12,65535", 2},
                          Case{kPosXEdit, "-3", "0,65535", 2}, Case{kDelayEdit, "125", "125", 3}})
    {
        // Setting the text is enough to update part and row. The update must neither write the
        // clamped number back into the field nor move the selection.
        Edit(c.nEdit)->setText(c.pTyped);
        EXPECT_EQ(frames->GetItemText(1, c.nColumn), c.pRow) << c.pTyped;
        EXPECT_EQ(Edit(c.nEdit)->text(), c.pTyped);
        EXPECT_EQ(frames->GetCurSel(), 1);
    }
    EXPECT_EQ(pPart->m_nX, 0);
    EXPECT_EQ(pPart->m_nY, 65535);
    EXPECT_EQ(pPart->m_nDelay, 125);
    // The record itself waits for the manager.
    EXPECT_EQ(dlg->m_pOriginal->GetPart(1)->m_nX, 5);
}

TEST_F(InteriorPicturesTest, MusicThatNoMusicCarriesShowsNoneAndIsGoneAfterOk)
{
    CInteriorPicture* pRecord = TableRecord("mywd_inn");
    struct Case
    {
        const char* pStored;
        const char* pShown;
        const char* pChosen; // null: left as shown
        const char* pAfterOk;
    };
    // One record is used throughout and gets its stored music anew in each case. bmus_gone matches
    // no entry, so the list falls back to (none), and Ok then clears the name instead of keeping
    // it.
    for (const Case& c :
         {Case{"bmus_gone", "(none)", nullptr, nullptr}, Case{"bmus_main", "bmus_main", nullptr, "bmus_main"},
          Case{nullptr, "(none)", "bmus_dungeon", "bmus_dungeon"},
          Case{"bmus_main", "bmus_main", "(none)", nullptr}})
    {
        pRecord->SetMusic(c.pStored);
        Open(pRecord, false);
        EXPECT_EQ(Music()->itemText(0), "(none)");
        EXPECT_EQ(Music()->currentText(), c.pShown);
        if (c.pChosen)
            Music()->setCurrentIndex(Music()->findText(c.pChosen));
        // Testing and stopping the music before Ok must not alter the choice that Ok stores.
        Press(kTestButton);
        Press(kStopButton);
        // An existing record opens finalized, so Ok goes through without a Finalize step.
        Press(1);
        ASSERT_EQ(dlg->result(), QDialog::Accepted);
        // EXPECT_STREQ tells a null pointer from an empty string, so having no music must mean
        // null here.
        EXPECT_STREQ(dlg->m_pWork->GetMusic(), c.pAfterOk);
    }
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(InteriorPicturesTest, OkChecksTheIdThenUniquenessThenFinalizing)
{
    TableRecord("mywd_taken");
    struct Case
    {
        const char* pId;
        bool bFinalized;
        std::string message;
        platform::MessageKind kind;
    };
    // mywd_taken is also not finalized, yet it gets the message about the duplicate, which proves
    // that uniqueness is checked before finalizing. The bare prefix is as invalid as an empty id
    // or one with another world's prefix.
    const Case cases[] = {
        {"", true, InvalidRecordIdMessage(), platform::MessageKind::Plain},
        {"mywd_", true, InvalidRecordIdMessage(), platform::MessageKind::Plain},
        {"bres_inn", true, InvalidRecordIdMessage(), platform::MessageKind::Plain},
        {"mywd_taken", false, "Another interior picture exists with the same ID.",
         platform::MessageKind::Stop},
        {"mywd_inn", false, "The pictures must be finalized.", platform::MessageKind::Plain},
    };
    for (const Case& c : cases)
    {
        Open(nullptr, true);
        // Set directly, without the Finalize button, so the cases need no uploaded frames.
        dlg->m_bFinalized = c.bFinalized;
        Edit(kIdEdit)->setText(c.pId);
        const size_t nBefore = responder.Messages().size();
        Press(1);
        ASSERT_EQ(responder.Messages().size(), nBefore + 1) << c.pId;
        EXPECT_EQ(responder.Messages().back().text, c.message) << c.pId;
        EXPECT_EQ(responder.Messages().back().kind, c.kind) << c.pId;
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        // A refused Ok must not have written the typed id into the working copy.
        EXPECT_TRUE(dlg->m_pWork->GetId().IsEmpty());
    }
    // Goes on with the dialog of the last case, which lacked only the finalizing. A refusal leaves
    // it usable, and the next Ok is accepted.
    dlg->m_bFinalized = true;
    Edit(kIdEdit)->setText("mywd_inn");
    Press(1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(dlg->m_pWork->GetId().GetName(), "mywd_inn");
}

TEST_F(InteriorPicturesTest, LoadedRecordOpensFinalizedAndUnfinalizesAndFinalizesItsFrames)
{
    Open(TableRecord("mywd_inn"), false);
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kFinalizeButton)->text(), "Unfinalize");
    // While the pictures are finalized, frames can be neither added nor deleted; Unfinalize has to
    // come first.
    EXPECT_FALSE(Enabled(kAddButton));
    EXPECT_FALSE(Enabled(kDeleteButton));
    EXPECT_TRUE(Enabled(kFinalizeButton));
    EXPECT_TRUE(Enabled(kCancelButton));

    // The uploaded data is still there: no question.
    Press(kFinalizeButton);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kFinalizeButton)->text(), "Finalize");
    EXPECT_TRUE(Enabled(kAddButton));
    EXPECT_TRUE(Enabled(kDeleteButton));
    Press(1);
    EXPECT_EQ(responder.Texts(), Texts{"The pictures must be finalized."});

    // Registered before the press because Finalize opens its own dialog; the handler presses Ok
    // there.
    worldfiles_testing::WhenModal<CFinalizePicturesDlg>([](CFinalizePicturesDlg* pDialog)
                                                        { pDialog->GetDlgItem<QPushButton>(1)->click(); });
    Press(kFinalizeButton);
    EXPECT_TRUE(dlg->m_bFinalized);
    // Looks at the stored data and not only at the flag: once finalized, the base picture's data
    // is of another kind than kPictureKindPal.
    EXPECT_NE(PictureBlobTypeOf(Catalog().FindPicture("mywd_innbase")->m_pData), kPictureKindPal);
    Press(1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(InteriorPicturesTest, CancelKeepsRecordAndCatalogueTogether)
{
    // A new record's Cancel closes at once and takes its uploads away.
    Open(nullptr, true);
    AddFrame("hall", 240, 240, true);
    ASSERT_EQ(dlg->m_pWork->GetPartCount(), 1);
    // Shown so that the isVisible check after Cancel has a meaning; a dialog not shown would pass
    // it anyway.
    dlg->show();
    Press(kCancelButton);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(Catalog().FindPicture("mywd_hall"), nullptr);

    // The frame's Delete asks first.
    Open(nullptr, true);
    AddFrame("hall", 240, 240, true);
    responder.QueueAnswer(platform::MessageButton::Yes);
    Press(kDeleteButton);
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to delete this frame?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(dlg->m_pWork->GetPartCount(), 0);
    // No stored record names this picture, so deleting the frame takes it out of the catalogue at
    // once. The existing record further down behaves differently.
    EXPECT_EQ(Catalog().FindPicture("mywd_hall"), nullptr);

    // An existing record can always be left: Cancel gives back its pictures as they were and takes away
    // what was uploaded for it.
    CInteriorPicture* pRecord = TableRecord("mywd_inn");
    const CPicture* pBase = Catalog().FindPicture("mywd_innbase");
    // Copies the bytes, since finalizing later changes the picture's data. The pointer is kept as
    // well, to check that Cancel restores this same picture object.
    const std::vector<uint8_t> baseData(pBase->m_pData, pBase->m_pData + pBase->m_nDataSize);
    Open(pRecord, false);
    dlg->show();
    Press(kFinalizeButton);
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_TRUE(Enabled(kCancelButton));
    frames->SetCurSel(1);
    // The answer No leaves both parts in place.
    responder.QueueAnswer(platform::MessageButton::No);
    Press(kDeleteButton);
    EXPECT_EQ(dlg->m_pWork->GetPartCount(), 2);
    // No answer is queued for this press and the frame goes, so the responder's default confirms
    // the question.
    Press(kDeleteButton);
    EXPECT_EQ(dlg->m_pWork->GetPartCount(), 1);
    // The record still shows the frame's picture until the manager stores the working copy.
    EXPECT_NE(Catalog().FindPicture("mywd_innanim"), nullptr);
    EXPECT_EQ(pRecord->GetPartCount(), 2);
    AddFrame("lamp", 20, 20, true);
    ASSERT_NE(Catalog().FindPicture("mywd_lamp"), nullptr);
    worldfiles_testing::WhenModal<CFinalizePicturesDlg>([](CFinalizePicturesDlg* pDialog)
                                                        { pDialog->GetDlgItem<QPushButton>(1)->click(); });
    Press(kFinalizeButton);
    ASSERT_TRUE(dlg->m_bFinalized);
    // Makes sure that the data really changed; otherwise the comparison after Cancel would prove
    // nothing.
    ASSERT_NE(std::vector<uint8_t>(pBase->m_pData, pBase->m_pData + pBase->m_nDataSize), baseData);

    Press(kCancelButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // Cancel removes the lamp uploaded in this session but keeps mywd_innanim, which the untouched
    // record still names although the working copy had dropped it.
    EXPECT_EQ(Catalog().FindPicture("mywd_lamp"), nullptr);
    EXPECT_NE(Catalog().FindPicture("mywd_innanim"), nullptr);
    EXPECT_EQ(Catalog().FindPicture("mywd_innbase"), pBase);
    EXPECT_EQ(std::vector<uint8_t>(pBase->m_pData, pBase->m_pData + pBase->m_nDataSize), baseData);
    EXPECT_EQ(pRecord->GetPartCount(), 2);
}

// Unfinalize on pictures loaded from the world deletes them after its question: the dialog can still be
// left, with Cancel or Escape, and the record names none of the deleted pictures, also after a save and load.
TEST_F(InteriorPicturesTest, AnUnfinalizeThatDeletedThePicturesCanBeLeftAndNoRecordNamesThem)
{
    TableRecord("mywd_inn");
    TableRecord("mywd_hall");
    // After the reload the uploaded data is no longer at hand, so Unfinalize must ask and delete.
    // Without this step it would succeed without a question, as for a record whose uploads are
    // still there.
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    struct Case
    {
        const char* pRecord;
        const char* pHow;
    };
    // Each way out gets its own record, because the first pass deletes the pictures it works on.
    for (const Case& c : {Case{"mywd_inn", "Cancel"}, Case{"mywd_hall", "Escape"}})
    {
        SCOPED_TRACE(c.pHow);
        manager = std::make_unique<CManageInteriorPicturesDlg>(frame.get());
        manager->OnInitDialog();
        testing_support::SelectListRow(Ctl<CXListCtrl>(manager.get(), kManagerList), c.pRecord);
        // Captured by reference below. That is sound because the handler runs during the Edit
        // click, while this variable is still alive.
        bool bLeft = false;
        worldfiles_testing::WhenModal<CInteriorPictureDlg>(
            [&](CInteriorPictureDlg* pDialog)
            {
                // Queued before the click, which asks the question while it is being handled.
                responder.QueueAnswer(platform::MessageButton::Yes);
                pDialog->GetDlgItem<QPushButton>(kFinalizeButton)->click();
                EXPECT_EQ(responder.Texts().back(),
                          "The picture(s) cannot be unfinalized.They must be deleted, so you can upload them "
                          "again. This process will also delete all the palettes you may have. Proceed?");
                EXPECT_EQ(pDialog->m_pWork->GetPartCount(), 0);
                if (std::string(c.pHow) == "Cancel")
                    pDialog->GetDlgItem<QPushButton>(kCancelButton)->click();
                else
                {
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(pDialog, &escape);
                }
                bLeft = !pDialog->isVisible();
                // If the way out under test did not close the dialog, it is closed here, so the
                // test fails at the check of bLeft instead of waiting in the modal dialog.
                if (!bLeft)
                    pDialog->done(QDialog::Rejected);
            });
        Ctl<QPushButton>(manager.get(), kManagerEdit)->click();
        EXPECT_TRUE(bLeft);
        const CInteriorPicture* pRecord = game()->m_interiorPictures.FindById(c.pRecord);
        ASSERT_NE(pRecord, nullptr);
        // Whatever parts are left must name pictures that exist. A record without parts passes as
        // well.
        for (int i = 0; i < pRecord->GetPartCount(); ++i)
            EXPECT_NE(Catalog().FindPicture(pRecord->GetPart(i)->GetPicture()), nullptr)
                << pRecord->GetPart(i)->GetPicture();
        // The manager goes before the world is saved and loaded again, so it does not outlive the
        // records it lists.
        manager.reset();
    }

    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    for (const char* pId : {"mywd_inn", "mywd_hall"})
    {
        const CInteriorPicture* pRecord = game()->m_interiorPictures.FindById(pId);
        ASSERT_NE(pRecord, nullptr) << pId;
        // The same check on the loaded records: a name without a picture must not have reached the
        // saved world either.
        for (int i = 0; i < pRecord->GetPartCount(); ++i)
            EXPECT_NE(Catalog().FindPicture(pRecord->GetPart(i)->GetPicture()), nullptr)
                << pRecord->GetPart(i)->GetPicture();
    }
}

TEST_F(InteriorPicturesTest, RecordOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    // Built under the world's own prefix, which TableRecord cuts off for the picture names, and
    // renamed afterwards. The prefix bres_ then makes it a record of another world.
    CInteriorPicture* pForeign = TableRecord("mywd_inn");
    pForeign->GetId().SetName("bres_inn");
    // A music that the list cannot show. In an editable record Ok would clear it; here the name
    // must survive.
    pForeign->SetMusic("bmus_gone");
    Open(pForeign, false);
    EXPECT_EQ(Edit(kIdEdit)->text(), "bres_inn");
    for (int nId :
         {kIdEdit, kMusicCombo, kAddButton, kDeleteButton, kFinalizeButton, kPosXEdit, kPosYEdit, kDelayEdit})
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_TRUE(Enabled(kTestButton));
    EXPECT_TRUE(Enabled(kStopButton));
    // In a record of this world, selecting a frame enables the position fields; here they must
    // stay disabled.
    frames->SetCurSel(1);
    EXPECT_FALSE(Enabled(kPosXEdit));
    EXPECT_FALSE(Enabled(kDelayEdit));
    Press(1);
    // Rejected is also the initial result of a QDialog, so this shows only that Ok did not accept.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(pForeign->GetMusic(), "bmus_gone");
    EXPECT_EQ(pForeign->GetPart(1)->m_nX, 5);
}

TEST_F(InteriorPicturesTest, ManagerAddsEditsAndDeletesRecords)
{
    CInteriorPicture* pInn = TableRecord("mywd_inn");
    // A record without frames: the list shows "-" for its picture and 0 for the number of parts.
    CInteriorPicture* pEmpty = new CInteriorPicture;
    pEmpty->GetId().SetName("mywd_empty");
    game()->m_interiorPictures.Add(pEmpty);
    manager = std::make_unique<CManageInteriorPicturesDlg>(frame.get());
    manager->OnInitDialog();
    EXPECT_EQ(manager->windowTitle(), "Velmoran Editor - Manage interior pictures");
    CXListCtrl* pList = Ctl<CXListCtrl>(manager.get(), kManagerList);
    ASSERT_EQ(testing_support::ListRowTexts(pList), (Texts{"mywd_empty", "mywd_inn"}));
    EXPECT_EQ(pList->GetItemText(0, 1), "-");
    EXPECT_EQ(pList->GetItemText(0, 2), "0");
    EXPECT_EQ(pList->GetItemText(1, 1), "mywd_innbase");
    EXPECT_EQ(pList->GetItemText(1, 2), "2");
    // Controls are found by their id as the object name; the manager has no control 1299.
    EXPECT_EQ(manager->findChild<QWidget*>("1299"), nullptr);

    worldfiles_testing::WhenModal<CInteriorPictureDlg>(
        [](CInteriorPictureDlg* pDialog)
        {
            // A new picture has to be finalized before Ok. Setting the flag directly avoids an
            // upload, and a record without frames is accepted.
            pDialog->m_bFinalized = true;
            pDialog->GetDlgItem<CEditBox>(kIdEdit)->setText("mywd_cellar");
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    Ctl<QPushButton>(manager.get(), kManagerAdd)->click();
    ASSERT_NE(game()->m_interiorPictures.FindById("mywd_cellar"), nullptr);
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_cellar");

    // A frame deleted in the dialog leaves the catalogue once the record no longer names it.
    testing_support::SelectListRow(pList, "mywd_inn");
    worldfiles_testing::WhenModal<CInteriorPictureDlg>(
        [this](CInteriorPictureDlg* pDialog)
        {
            // Changes the working copy directly, without the Delete button and its question. The
            // dialog opened finalized, so Ok then accepts it.
            pDialog->m_pWork->RemovePart(game(), pDialog->m_pWork->GetPart(1));
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    Ctl<QPushButton>(manager.get(), kManagerEdit)->click();
    // pInn was taken before the edit and already shows the change: the manager updates the record
    // in place.
    EXPECT_EQ(pInn->GetPartCount(), 1);
    EXPECT_EQ(Catalog().FindPicture("mywd_innanim"), nullptr);
    EXPECT_NE(Catalog().FindPicture("mywd_innbase"), nullptr);
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_inn");
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 2), "1");

    // Delete leaves the row at the old position current when there is one.
    testing_support::SelectListRow(pList, "mywd_empty");
    // The rows are cellar, empty and inn. Removing row 1 moves inn up to row 1, where it becomes
    // current. No answer is queued, so the responder's default confirms.
    Ctl<QPushButton>(manager.get(), kManagerDelete)->click();
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to remove this picture?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_inn");
    // Acts on inn, the row the previous deletion left current. Its base picture goes with it, as
    // no record names it any more.
    Ctl<QPushButton>(manager.get(), kManagerDelete)->click();
    EXPECT_EQ(game()->m_interiorPictures.FindById("mywd_inn"), nullptr);
    EXPECT_EQ(Catalog().FindPicture("mywd_innbase"), nullptr);
    EXPECT_EQ(testing_support::ListRowTexts(pList), Texts{"mywd_cellar"});
    // With No as the answer, the last record must stay in the table.
    responder.QueueAnswer(platform::MessageButton::No);
    testing_support::SelectListRow(pList, "mywd_cellar");
    Ctl<QPushButton>(manager.get(), kManagerDelete)->click();
    EXPECT_NE(game()->m_interiorPictures.FindById("mywd_cellar"), nullptr);

    QComboBox* pFilter = Ctl<QComboBox>(manager.get(), 1095);
    // Finds the filter entry by its data, 0, and not by its text. Under that entry the selected
    // record can still be opened but not deleted.
    pFilter->setCurrentIndex(pFilter->findData(QVariant::fromValue<quintptr>(0)));
    EXPECT_TRUE(Ctl<QPushButton>(manager.get(), kManagerEdit)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(manager.get(), kManagerDelete)->isEnabled());
}

} // namespace
