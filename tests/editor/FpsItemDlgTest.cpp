/*
 * Drives the dialog that edits one fps item set, and the manager that lists such sets, through
 * their controls, and checks what reaches the set, the picture catalog and the item type table. A
 * test makes its sets, opens the dialog on one, works buttons and combos by their ids and reads
 * the set back. Questions and messages go to a responder that records them and can have an answer
 * queued beforehand; a nested modal dialog is answered by a handler that has to be registered
 * before the click that opens it. Button 1 is the dialog's Ok, whose checks and stored values most
 * of the tests are about.
 */
#include "editor/dialogs/items/FpsItemDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/ObjectPicturesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using namespace fps_item_dlg;
using testing_support::Ctl;
using Texts = std::vector<std::string>;

// The manager's controls by number; the ids of the edit dialog come from fps_item_dlg.
constexpr int kManagerList = 1286;
constexpr int kManagerAdd = 1287;
constexpr int kManagerEdit = 1288;
constexpr int kManagerDelete = 1289;

// Holds at most one edit dialog and one manager, with shortcuts to their controls. A test can call
// Open again to see how the dialog starts from what the previous one stored.
class FpsItemDlgTest : public testing_support::ObjectPicturesFixture
{
protected:
    void TearDown() override
    {
        // The dialogs are built on the main frame and work on the game's records, so they go
        // before the base fixture takes its own things down.
        dlg.reset();
        manager.reset();
        ObjectPicturesFixture::TearDown();
    }

    // A set of the table with stored frames of the given names.
    CFpsItem* TableSet(const char* pId, uint8_t nKind, const std::vector<const char*>& frames)
    {
        CFpsItem* pSet = new CFpsItem;
        pSet->GetId().SetName(pId);
        pSet->m_nKind = nKind;
        // StorePicture returns the stored picture's full name, "mywd_chop" for "chop". That string
        // ends with the statement, so the set is given a heap copy.
        for (const char* pFrame : frames)
            pSet->AddFrame(StrDup(StorePicture(pFrame, 16, 20).c_str()));
        // A set made in the dialog also starts its names with an empty one, as the first test
        // checks; palette names come after it.
        pSet->AddName("");
        game()->m_ItemTypeTable.AddFpsItem(pSet);
        return pSet;
    }

    // Opens the dialog without a modal loop: OnInitDialog is called directly, so the test goes on
    // at once and can press buttons itself. An earlier dialog is gone before the new one fills its
    // controls.
    void Open(CFpsItem* pSet, bool bCancelAllowed)
    {
        dlg = std::make_unique<CFpsItemDlg>(frame.get(), pSet, bCancelAllowed);
        dlg->OnInitDialog();
        // Fetched anew at each opening, as the list belongs to the dialog and the previous one
        // went with it.
        frames = Ctl<CXListCtrl>(dlg.get(), kFrameList);
    }

    // Qt ignores click() on a disabled button, so a press that changes nothing can mean that the
    // button was off; tests check Enabled where that matters.
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }
    bool Enabled(int nId) { return Ctl<QWidget>(dlg.get(), nId)->isEnabled(); }
    CEditBox* Edit(int nId) { return Ctl<CEditBox>(dlg.get(), nId); }
    QComboBox* Combo(int nId) { return Ctl<QComboBox>(dlg.get(), nId); }
    // The text must match exactly. An unknown text gives index -1, which clears the combo and
    // shows up only in the checks that follow.
    void ChooseText(int nId, const char* pText) { Combo(nId)->setCurrentIndex(Combo(nId)->findText(pText)); }
    static Texts ComboTexts(QComboBox* pCombo)
    {
        Texts texts;
        for (int i = 0; i < pCombo->count(); ++i)
            texts.push_back(pCombo->itemText(i).toStdString());
        return texts;
    }

    std::unique_ptr<CFpsItemDlg> dlg;
    std::unique_ptr<CManageFpsItemsDlg> manager;
    // Points into dlg; good until the next Open or dlg.reset().
    CXListCtrl* frames = nullptr;
};

// A new set from empty to accepted: Ok is refused before the finalize, uploads fill the list and
// the combos, and after the finalize Ok stores the id and the chosen frame.
TEST_F(FpsItemDlgTest, NewSetNeedsFinalizedFramesBeforeOk)
{
    CFpsItem set;
    Open(&set, true);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Edit fps item");
    EXPECT_EQ(Edit(kIdEdit)->text(), "mywd_");
    ASSERT_EQ(Combo(kTypeCombo)->count(), 14);
    EXPECT_EQ(Combo(kTypeCombo)->currentText(), "weapon-attack");
    EXPECT_EQ(Combo(kTypeCombo)->itemText(13), "crossbow-arrow");
    EXPECT_TRUE(Enabled(kCancelButton));
    EXPECT_TRUE(Enabled(kAddButton));
    EXPECT_FALSE(Enabled(kDeleteButton));
    EXPECT_FALSE(Enabled(kFinalizeButton));
    Edit(kIdEdit)->setText("mywd_sword");
    // The id is valid by now, so this refusal is about the pictures alone. A set without frames is
    // refused too, although its Finalize button is still off.
    Press(1);
    EXPECT_EQ(responder.Texts(), Texts{"The pictures must be finalized."});

    UploadThrough(Ctl<QPushButton>(dlg.get(), kAddButton), "swing", 30, 40, true);
    // One pixel over the limit in width alone is enough for the refusal. The picture does not
    // become a frame: the set ends up with two, swing and hit.
    UploadThrough(Ctl<QPushButton>(dlg.get(), kAddButton), "huge", 1025, 2, false);
    EXPECT_EQ(responder.Texts().back(), "The picture mustn't be larger than 1024x1024.");
    UploadThrough(Ctl<QPushButton>(dlg.get(), kAddButton), "hit", 30, 40, true);
    ASSERT_EQ(set.GetFrameCount(), 2);
    EXPECT_STREQ(set.GetFrameName(1), "mywd_hit");
    ASSERT_EQ(set.GetCount(), 1);
    EXPECT_STREQ(set.GetName(0), "");
    // The list is sorted by name while the set keeps the order of upload: row 0 is mywd_hit, which
    // is frame 1. A row number must not be used as a frame number.
    EXPECT_EQ(testing_support::ListRowTexts(frames), (Texts{"mywd_hit", "mywd_swing"}));
    EXPECT_EQ(testing_support::ListCurrentText(frames), "mywd_hit");
    EXPECT_TRUE(frames->GetItemText(0, 1).endsWith("30x40")) << frames->GetItemText(0, 1).toStdString();
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), kPreview)->HasPicture());
    EXPECT_EQ(ComboTexts(Combo(kDefaultFrameCombo)), (Texts{"1. mywd_swing", "2. mywd_hit"}));
    // The combos number frames from 1, the set from 0. The pierce combo has "no pierce" in front,
    // so its entries stand one place further down than those of the default frame combo.
    EXPECT_EQ(ComboTexts(Combo(kPierceCombo)), (Texts{"no pierce", "1. mywd_swing", "2. mywd_hit"}));

    // Palettes made in the item type dialog are derived again from the finalized frames.
    CPalette* pRed = game()->m_PictureCatalog.CreatePaletteWithColours(
        "mywd_sword_red", static_cast<uint16_t*>(std::calloc(1, sizeof(uint16_t))), 1);
    ASSERT_NE(pRed, nullptr);
    // The set refers to its palettes by name; without this entry nothing would tie the palette to
    // these frames.
    set.AddName("mywd_sword_red");
    // Registered before the press, as the finalize dialog is modal: Press returns only after the
    // handler has closed it with button 1.
    worldfiles_testing::WhenModal<CFinalizePicturesDlg>([](CFinalizePicturesDlg* pDialog)
                                                        { pDialog->GetDlgItem<QPushButton>(1)->click(); });
    Press(kFinalizeButton);
    EXPECT_TRUE(dlg->m_bFinalized);
    // The palette was made with one colour, so a higher count shows that the finalize filled it
    // again.
    EXPECT_GT(pRed->m_nColorCount, 1);
    EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kFinalizeButton)->text(), "Unfinalize");
    EXPECT_FALSE(Enabled(kAddButton));
    EXPECT_FALSE(Enabled(kDeleteButton));
    EXPECT_NE(PictureBlobTypeOf(game()->m_PictureCatalog.FindPicture("mywd_hit")->m_pData), kPictureKindPal);
    ChooseText(kDefaultFrameCombo, "2. mywd_hit");
    Press(1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(set.GetId().GetName(), "mywd_sword");
    // The combo's "2. mywd_hit" is stored as frame 1.
    EXPECT_EQ(set.m_nDefaultFrame, 1);
    // The two messages are the refused Ok and the picture that was too large; neither the finalize
    // nor the accepted Ok added one.
    EXPECT_EQ(responder.Texts().size(), 2u);
}

// Frames of unlike sizes, one deleted and one uploaded again before the finalize: Cancel leaves the uploads;
// Ok shares one codebook that a save and load keep byte for byte.
TEST_F(FpsItemDlgTest, FramesChangedBeforeFinalizeKeepTheirSharedEncodingThroughSaveAndLoad)
{
    // On the heap, as the table gets the set after Ok and it has to outlive the dialog.
    auto* pSet = new CFpsItem;
    Open(pSet, true);
    QPushButton* pAdd = Ctl<QPushButton>(dlg.get(), kAddButton);
    for (const auto& [pName, nWidth, nHeight] :
         {std::tuple{"wide", 240, 160}, std::tuple{"tiny", 2, 2}, std::tuple{"tall", 30, 300},
          std::tuple{"one", 4, 6}, std::tuple{"two", 10, 6}, std::tuple{"three", 22, 6}})
        UploadThrough(pAdd, pName, nWidth, nHeight, true);
    for (const char* pId : {"mywd_tall", "mywd_tiny"})
    {
        testing_support::SelectListRow(frames, pId);
        // Queued before the press, as the question comes up during the click.
        responder.QueueAnswer(platform::MessageButton::Yes);
        Press(kDeleteButton);
        // Deleting a frame takes its picture out of the catalog as well, which frees the id
        // mywd_tiny for the upload below.
        EXPECT_EQ(game()->m_PictureCatalog.FindPicture(pId), nullptr);
    }
    UploadThrough(pAdd, "tiny", 8, 2, true);
    // Six uploads less two deleted plus one uploaded again. The new mywd_tiny is 8x2 instead of
    // 2x2, so anything kept from its first upload would no longer fit.
    ASSERT_EQ(pSet->GetFrameCount(), 5);
    // Copies the bytes, so they can be compared after the catalog's picture has been encoded anew
    // or loaded again. A missing picture gives an empty vector, which fails the comparison with
    // real data instead of reading through null.
    const auto dataOf = [this](const char* pId)
    {
        const CPicture* pPicture = game()->m_PictureCatalog.FindPicture(pId);
        return pPicture ? std::vector<uint8_t>(pPicture->m_pData, pPicture->m_pData + pPicture->m_nDataSize)
                        : std::vector<uint8_t>{};
    };
    const std::vector<uint8_t> uploaded = dataOf("mywd_wide");

    // Button 2 cancels the finalize: the set stays unfinalized and the uploaded bytes stay as they
    // were.
    worldfiles_testing::WhenModal<CFinalizePicturesDlg>([](CFinalizePicturesDlg* pDialog)
                                                        { pDialog->GetDlgItem<QPushButton>(2)->click(); });
    Press(kFinalizeButton);
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(dataOf("mywd_wide"), uploaded);

    worldfiles_testing::WhenModal<CFinalizePicturesDlg>([](CFinalizePicturesDlg* pDialog)
                                                        { pDialog->GetDlgItem<QPushButton>(1)->click(); });
    Press(kFinalizeButton);
    ASSERT_TRUE(dlg->m_bFinalized);
    Edit(kIdEdit)->setText("mywd_mixed");
    Press(1);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // The edit dialog fills the set but leaves adding it to its caller. The save must find it in
    // the table.
    game()->m_ItemTypeTable.AddFpsItem(pSet);
    dlg.reset();
    // Names and bytes are copied out, so the comparison after the reload needs neither pSet nor
    // its name pointers.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> finalized;
    for (int i = 0; i < pSet->GetFrameCount(); ++i)
    {
        finalized.emplace_back(pSet->GetFrameName(i), dataOf(pSet->GetFrameName(i)));
        EXPECT_EQ(PictureBlobTypeOf(finalized.back().second.data()), kPictureKindVq8)
            << finalized.back().first;
    }

    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    for (const auto& [id, data] : finalized)
        EXPECT_EQ(dataOf(id.c_str()), data) << id;
}

// The set has no frames and is not finalized, so the last check would refuse each of these ids;
// the message that comes shows which check is reached first.
TEST_F(FpsItemDlgTest, OkChecksTheIdThenUniquenessThenFinalizing)
{
    TableSet("mywd_taken", 1, {});
    struct Case
    {
        const char* pId;
        std::string message;
        platform::MessageKind kind;
    };
    // An empty id and one with another world's prefix fail as invalid. "mywd_taken" is well formed
    // but in the table already. "mywd_axe" passes both checks and fails on the finalize.
    const Case cases[] = {
        {"", InvalidRecordIdMessage(), platform::MessageKind::Plain},
        {"bres_axe", InvalidRecordIdMessage(), platform::MessageKind::Plain},
        {"mywd_taken", "Another fps item exists with the same ID.", platform::MessageKind::Stop},
        {"mywd_axe", "The pictures must be finalized.", platform::MessageKind::Plain},
    };
    CFpsItem set;
    Open(&set, true);
    for (const Case& c : cases)
    {
        Edit(kIdEdit)->setText(c.pId);
        const size_t nBefore = responder.Messages().size();
        Press(1);
        // Exactly one more message: the first failed check ends the Ok.
        ASSERT_EQ(responder.Messages().size(), nBefore + 1) << c.pId;
        EXPECT_EQ(responder.Messages().back().text, c.message) << c.pId;
        EXPECT_EQ(responder.Messages().back().kind, c.kind) << c.pId;
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        // The id typed reaches the set only when Ok goes through.
        EXPECT_TRUE(set.GetId().IsEmpty());
    }
}

// An existing set unfinalizes and loses a frame; Ok waits for the finalize, Cancel closes at once and gives
// the set its frames and their pictures back.
TEST_F(FpsItemDlgTest, ExistingSetUnfinalizesItsFramesAndCancelGivesThemBack)
{
    CFpsItem* pSet = TableSet("mywd_axe", 1, {"chop", "lift"});
    const CPicture* pChop = game()->m_PictureCatalog.FindPicture("mywd_chop");
    ASSERT_NE(pChop, nullptr);
    // A copy, as deleting the frame below takes the picture out of the catalog and pChop must not
    // be read after that.
    const std::vector<uint8_t> chop(pChop->m_pData, pChop->m_pData + pChop->m_nDataSize);
    Open(pSet, false);
    // Shown so that isVisible can tell an open dialog from a closed one. A QDialog's result is
    // Rejected from the start and could not show that Cancel closed it.
    dlg->show();
    // This set with stored frames opens as finalized, without a run of the finalize dialog.
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kFinalizeButton)->text(), "Unfinalize");
    EXPECT_TRUE(Enabled(kCancelButton));

    Press(kFinalizeButton);
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_TRUE(Enabled(kDeleteButton));
    // Delete needs a chosen row besides an unfinalized set.
    frames->SetCurSel(-1);
    EXPECT_FALSE(Enabled(kDeleteButton));

    testing_support::SelectListRow(frames, "mywd_chop");
    responder.QueueAnswer(platform::MessageButton::No);
    Press(kDeleteButton);
    EXPECT_EQ(pSet->GetFrameCount(), 2);
    // With no answer queued, the responder's own answer lets the removal go through.
    Press(kDeleteButton);
    EXPECT_EQ(responder.Texts().back(), "Do you really want to remove this picture?");
    ASSERT_EQ(pSet->GetFrameCount(), 1);
    // The frames after the deleted one move up: mywd_lift goes from 1 to 0.
    EXPECT_STREQ(pSet->GetFrameName(0), "mywd_lift");
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture("mywd_chop"), nullptr);
    Press(1);
    EXPECT_EQ(responder.Texts().back(), "The pictures must be finalized.");
    EXPECT_TRUE(dlg->isVisible());
    Press(kCancelButton);
    EXPECT_FALSE(dlg->isVisible());
    // Cancel undoes the removal in the set too, with mywd_chop back in its old place 0 and not at
    // the end.
    ASSERT_EQ(pSet->GetFrameCount(), 2);
    EXPECT_STREQ(pSet->GetFrameName(0), "mywd_chop");
    // Looked up again and compared by its bytes, since the picture given back need not be the same
    // object.
    pChop = game()->m_PictureCatalog.FindPicture("mywd_chop");
    ASSERT_NE(pChop, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pChop->m_pData, pChop->m_pData + pChop->m_nDataSize), chop);
}

// Kind 1 has the frame controls, kind 6 the base animation and its offsets. Choosing a type turns
// the base controls on at once but leaves the frame controls as they were at opening, so after the
// change to bow-arrow both groups are on.
TEST_F(FpsItemDlgTest, FrameControlsFollowTheTypeAtOpeningNotTheTypeChosen)
{
    CFpsItem* pSet = TableSet("mywd_axe", 1, {"chop"});
    Open(pSet, false);
    for (int nId : {kDefaultFrameCombo, kPierceCombo, kSlashCheck})
        EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_FALSE(Enabled(kBaseAnimCombo));
    EXPECT_FALSE(Enabled(kBaseXEdit));
    ChooseText(kTypeCombo, "bow-arrow");
    // The kind is written to the set when it is chosen, before Ok.
    EXPECT_EQ(pSet->m_nKind, 6);
    for (int nId : {kDefaultFrameCombo, kPierceCombo, kSlashCheck, kBaseAnimCombo, kBaseXEdit, kBaseYEdit})
        EXPECT_TRUE(Enabled(nId)) << nId;
    Ctl<QCheckBox>(dlg.get(), kSlashCheck)->setChecked(true);
    Press(1);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pSet->m_nSlash, 1);

    // This opening starts from kind 6, so the frame controls are off from the beginning.
    Open(pSet, false);
    for (int nId : {kDefaultFrameCombo, kPierceCombo, kSlashCheck})
        EXPECT_FALSE(Enabled(nId)) << nId;
    Press(1);
    // Ok stores 0 for the controls that are off: the slash goes from 1 to 0, and the pierce frame
    // becomes 0 and not the -1 of "no pierce".
    EXPECT_EQ(pSet->m_nSlash, 0);
    EXPECT_EQ(pSet->m_nPierceFrame, 0);
    EXPECT_EQ(pSet->m_nDefaultFrame, 0);
}

TEST_F(FpsItemDlgTest, BaseAnimationAndOffsetsFollowTheType)
{
    // Candidates for a base animation: a bow-arrow is offered the two sets of kind 5, a throw-item
    // the set of kind 3 along with bres_fpsthrow.
    TableSet("mywd_bow", 5, {"draw"});
    TableSet("mywd_bow2", 5, {"draw2"});
    TableSet("mywd_hand", 3, {"hand"});
    CFpsItem* pSet = TableSet("mywd_arrow", 6, {"arrow"});
    pSet->SetBaseAnimation("mywd_bow2");
    pSet->m_nBaseX = 7;
    pSet->m_nBaseY = -8;
    Open(pSet, false);
    EXPECT_EQ(ComboTexts(Combo(kBaseAnimCombo)), (Texts{"mywd_bow", "mywd_bow2"}));
    EXPECT_EQ(Combo(kBaseAnimCombo)->currentText(), "mywd_bow2");
    EXPECT_EQ(Edit(kBaseXEdit)->text(), "7");
    EXPECT_EQ(Edit(kBaseYEdit)->text(), "-8");
    CPictureCtrl* pPreview = Ctl<CPictureCtrl>(dlg.get(), kPreview);
    EXPECT_TRUE(pPreview->HasPicture());
    EXPECT_TRUE(pPreview->HasOverlay(1));
    // Too large for a signed 16-bit offset; the edit keeps the text as typed, and the range is
    // applied by Ok.
    Edit(kBaseXEdit)->setText("40000");

    // A thrown item keeps the offsets typed, though they cannot be changed.
    ChooseText(kTypeCombo, "throw-item");
    EXPECT_EQ(ComboTexts(Combo(kBaseAnimCombo)), (Texts{"bres_fpsthrow", "mywd_hand"}));
    EXPECT_TRUE(Enabled(kBaseAnimCombo));
    EXPECT_FALSE(Enabled(kBaseXEdit));
    EXPECT_FALSE(Enabled(kBaseYEdit));
    EXPECT_EQ(Edit(kBaseXEdit)->text(), "40000");
    Press(1);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pSet->m_nKind, 4);
    // mywd_bow2 is not among the bases of a throw-item, so the change of type left the first entry
    // chosen and Ok stored that.
    EXPECT_STREQ(pSet->GetBaseAnimation(), "bres_fpsthrow");
    // 40000 is cut to the largest signed 16-bit number, while -8 is in range and stays.
    EXPECT_EQ(pSet->m_nBaseX, 32767);
    EXPECT_EQ(pSet->m_nBaseY, -8);

    Open(pSet, false);
    ChooseText(kTypeCombo, "fist-attack");
    // A fist-attack has no base animation: the combo is emptied and the offsets are blanked, so Ok
    // stores null and 0, 0 over the earlier 32767 and -8.
    EXPECT_EQ(Combo(kBaseAnimCombo)->count(), 0);
    EXPECT_FALSE(Enabled(kBaseAnimCombo));
    EXPECT_EQ(Edit(kBaseXEdit)->text(), "");
    Press(1);
    EXPECT_EQ(pSet->GetBaseAnimation(), nullptr);
    EXPECT_EQ(pSet->m_nBaseX, 0);
    EXPECT_EQ(pSet->m_nBaseY, 0);
}

TEST_F(FpsItemDlgTest, StoredChoicesOutsideTheListsAndTypedNumbersAreKeptInRange)
{
    CFpsItem* pSet = TableSet("mywd_axe", 1, {"chop", "lift"});
    game()->m_PictureCatalog.CreatePalette("mywd_axe_red", StrDup("red"));
    // The combo of the paralyzed palette offers "default" and the palettes among the set's names,
    // so the palette has to be listed here to be found.
    pSet->AddName("mywd_axe_red");
    pSet->SetParalyzedPalette("mywd_axe_red");
    pSet->m_nPierceFrame = -1;
    // The set has frames 0 and 1, so 9 is out of range: the combo falls back to the first frame
    // and Ok stores 0. The pierce frame's -1, in contrast, is a valid value, "no pierce", and
    // stays.
    pSet->m_nDefaultFrame = 9;
    pSet->SetActionSound("bsnd_gone");
    Open(pSet, false);
    EXPECT_EQ(Combo(kPierceCombo)->currentText(), "no pierce");
    EXPECT_EQ(Combo(kDefaultFrameCombo)->currentText(), "1. mywd_chop");
    EXPECT_EQ(ComboTexts(Combo(kParalyzedCombo)), (Texts{"default", "mywd_axe_red"}));
    EXPECT_EQ(Combo(kParalyzedCombo)->currentText(), "mywd_axe_red");
    EXPECT_EQ(Combo(kSoundCombo)->currentText(), "(none)");
    // The name of a sound that does not exist is dropped from the set while the dialog opens,
    // before Ok.
    EXPECT_EQ(pSet->GetActionSound(), nullptr);
    Press(kTestButton);

    struct Case
    {
        const char* pTyped;
        int nStored;
    };
    // The slides are kept in the range of a signed byte: 200 becomes 127, -300 becomes -128, and
    // text that is no number becomes 0.
    for (const Case& c : {Case{"12", 12}, Case{"200", 127}, Case{"-300", -128}, Case{"x", 0}})
    {
        Edit(kSlideXEdit)->setText(c.pTyped);
        Edit(kSlideYEdit)->setText(c.pTyped);
        // Ok is pressed again on the same dialog; it stores the current texts at each press.
        Press(1);
        ASSERT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(pSet->m_nSlideX, c.nStored) << c.pTyped;
        EXPECT_EQ(pSet->m_nSlideY, c.nStored) << c.pTyped;
    }
    EXPECT_EQ(pSet->m_nPierceFrame, -1);
    EXPECT_EQ(pSet->m_nDefaultFrame, 0);
    ChooseText(kPierceCombo, "2. mywd_lift");
    ChooseText(kParalyzedCombo, "default");
    ChooseText(kSoundCombo, "bsnd_hitmiss");
    Press(1);
    EXPECT_EQ(pSet->m_nPierceFrame, 1);
    // "default" is stored as no palette name at all.
    EXPECT_EQ(pSet->GetParalyzedPalette(), nullptr);
    EXPECT_STREQ(pSet->GetActionSound(), "bsnd_hitmiss");
}

TEST_F(FpsItemDlgTest, SetOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    CFpsItem* pForeign = TableSet("mywd_club", 1, {"club"});
    // The prefix of the id makes the set one of another world; its frame keeps the picture
    // mywd_club.
    pForeign->GetId().SetName("bres_club");
    // A set of the own world would lose this missing sound on opening. Here it has to survive both
    // the opening and Ok.
    pForeign->SetActionSound("bsnd_gone");
    pForeign->m_nPierceFrame = -1;
    Open(pForeign, false);
    EXPECT_EQ(Edit(kIdEdit)->text(), "bres_club");
    for (int nId : {kIdEdit, kTypeCombo, kBaseAnimCombo, kBaseXEdit, kBaseYEdit, kDefaultFrameCombo,
                    kSlideXEdit, kSlideYEdit, kPierceCombo, kSlashCheck, kParalyzedCombo, kSoundCombo,
                    kAddButton, kDeleteButton, kFinalizeButton})
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_TRUE(Enabled(kTestButton));
    Press(1);
    // Ok ends without accepting, so the caller has no change to take over, and it asks for no
    // finalize.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(pForeign->GetActionSound(), "bsnd_gone");
    EXPECT_EQ(pForeign->m_nPierceFrame, -1);
    EXPECT_STREQ(pForeign->GetId().GetName(), "bres_club");
}

TEST_F(FpsItemDlgTest, ManagerAddsEditsAndDeletesSets)
{
    TableSet("mywd_axe", 1, {"chop", "lift"});
    TableSet("bres_club", 7, {});
    manager = std::make_unique<CManageFpsItemsDlg>(frame.get());
    manager->OnInitDialog();
    EXPECT_EQ(manager->windowTitle(), "Velmoran Editor - Manage fps items");
    CXListCtrl* pList = Ctl<CXListCtrl>(manager.get(), kManagerList);
    // The manager starts with the sets of the own world; bres_club is in the table but shows up
    // only after the filter is changed below.
    ASSERT_EQ(testing_support::ListRowTexts(pList), Texts{"mywd_axe"});
    EXPECT_EQ(pList->GetItemText(0, 1), "weapon-attack");
    EXPECT_EQ(pList->GetItemText(0, 2), "2");
    // Taken after the two sets were added, so an unchanged count means that the cancelled set did
    // not reach the table.
    const int nSets = game()->m_ItemTypeTable.GetFpsItemCount();

    // Cancel discards the new set; OK adds it and selects its row.
    worldfiles_testing::WhenModal<CFpsItemDlg>([](CFpsItemDlg* pDialog) { pDialog->reject(); });
    Ctl<QPushButton>(manager.get(), kManagerAdd)->click();
    EXPECT_EQ(game()->m_ItemTypeTable.GetFpsItemCount(), nSets);
    worldfiles_testing::WhenModal<CFpsItemDlg>(
        [](CFpsItemDlg* pDialog)
        {
            // Set directly, as this set has no frames to finalize and Ok would refuse it
            // otherwise. It has to come before the click on button 1.
            pDialog->m_bFinalized = true;
            pDialog->GetDlgItem<CEditBox>(kIdEdit)->setText("mywd_fist");
            QComboBox* pType = pDialog->GetDlgItem<QComboBox>(kTypeCombo);
            pType->setCurrentIndex(pType->findText("cast-self"));
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    Ctl<QPushButton>(manager.get(), kManagerAdd)->click();
    ASSERT_NE(game()->m_ItemTypeTable.FindFpsItem("mywd_fist"), nullptr);
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_fist");
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 1), "cast-self");

    testing_support::SelectListRow(pList, "mywd_axe");
    // The question is answered within the click: the set leaves the table and its row leaves the
    // list.
    Ctl<QPushButton>(manager.get(), kManagerDelete)->click();
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to remove this picture?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(game()->m_ItemTypeTable.FindFpsItem("mywd_axe"), nullptr);
    EXPECT_EQ(testing_support::ListRowTexts(pList), Texts{"mywd_fist"});

    QComboBox* pFilter = Ctl<QComboBox>(manager.get(), 1095);
    const CWorld* pResources = game()->m_WorldList.FindWorld("bres");
    ASSERT_NE(pResources, nullptr);
    // The filter's entries carry the address of their world as a number, so the entry is found by
    // that and not by its text.
    pFilter->setCurrentIndex(
        pFilter->findData(QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(pResources))));
    testing_support::SelectListRow(pList, "bres_club");
    // A set of another world can be opened for viewing but not deleted.
    EXPECT_TRUE(Ctl<QPushButton>(manager.get(), kManagerEdit)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(manager.get(), kManagerDelete)->isEnabled());
    worldfiles_testing::WhenModal<CFpsItemDlg>([](CFpsItemDlg* pDialog)
                                               { pDialog->GetDlgItem<QPushButton>(1)->click(); });
    Ctl<QPushButton>(manager.get(), kManagerEdit)->click();
    // Ok in the read-only dialog leaves the kind as it was.
    EXPECT_EQ(game()->m_ItemTypeTable.FindFpsItem("bres_club")->m_nKind, 7);
}

} // namespace
