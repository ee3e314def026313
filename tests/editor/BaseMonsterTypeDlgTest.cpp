/*
 * Tests the dialog that edits a base monster type or a base city npc type, with its frames,
 * palettes, sounds and numbers. Record builds a loose record and TableRecord puts one into the
 * game's table; Open then runs the dialog on it, and the tests type, choose and press as a user
 * would. Uploaded frames, finalizing and the bottom correction act on the record or the catalogue
 * while the dialog is open, whereas the name and the stats wait for OK. Much of the code checks
 * what Cancel, a refusal or a foreign record must leave unchanged.
 */
#include "editor/dialogs/monsters/BaseMonsterTypeDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MonsterTypeTable.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/editor/PictureEditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace base_monster_type_dlg;

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kMinDamageEdit = 1016;
constexpr int kMaxDamageEdit = 1017;
constexpr int kAcEdit = 1018;
constexpr int kAttackSoundCombo = 1057;
constexpr int kHurtSoundCombo = 1058;
// Buttons that play a sound. They change nothing in the record and so stay enabled even for
// records of other worlds.
constexpr int kTestButtons[] = {1070, 1072, 1077, 1075};

// One text covers any of the three missing, so a test has to leave out a single frame to show that
// this one is needed.
const char* const kFramesMessage =
    "Every base monster type needs at least \"step1\", \"stand\" and \"attack\" frames.";

class BaseMonsterTypeDlgTest : public worldfiles_testing::MyWorldFixture
{
protected:
    void TearDown() override
    {
        // The dialog goes before the world, as it still refers to the frame and to a record that
        // may lie in the game's table.
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    // A base type of the kind whose listed slots name pictures (not in the catalogue).
    static std::unique_ptr<CBaseMonsterType> Record(const std::vector<int>& frameSlots, uint8_t nKind = 1)
    {
        auto pRecord = std::make_unique<CBaseMonsterType>();
        pRecord->m_nKind = nKind;
        // The number of slots depends on the kind and is set before any slot is filled; a city npc
        // has slots that a creature lacks.
        pRecord->SetSlotCount(nKind == kMonsterKindCityNpc ? kCityNpcFrameSlots : kMonsterFrameSlots);
        for (int nSlot : frameSlots)
            pRecord->SetPictureSlot(nSlot, ("mywd_frame" + std::to_string(nSlot)).c_str());
        return pRecord;
    }

    // An existing base type of the current world in the table, with the needed creature frames.
    CBaseMonsterType* TableRecord(const char* pId)
    {
        // Slots 0, 1 and 3 are "step1", "stand" and "attack", the frames OK insists on, so this
        // record passes the frame check as it is.
        std::unique_ptr<CBaseMonsterType> pRecord = Record({0, 1, 3});
        pRecord->GetId().SetName(pId);
        pRecord->SetName("Ogre");
        pRecord->SetPlural("Ogres");
        CBaseMonsterType* pKept = pRecord.get();
        // release() hands the record to the table, so the returned pointer is for looking and
        // changing, not for deleting.
        game()->m_MonsterTypeTable.AddBaseMonsterType(pRecord.release());
        return pKept;
    }

    void Open(CBaseMonsterType* pRecord, bool bNew)
    {
        // bNew tells the dialog whether the record is still to be added or is already in the
        // table.
        dlg = std::make_unique<CBaseMonsterTypeDlg>(frame.get(), pRecord, bNew);
        dlg->OnInitDialog();
    }

    void Type(int nId, const char* pText) { Ctl<CEditBox>(dlg.get(), nId)->setText(pText); }
    void Choose(int nId, uintptr_t nData)
    {
        QComboBox* pCombo = Ctl<QComboBox>(dlg.get(), nId);
        // The entry is found by its data, not its text. Without a match findData gives -1, which
        // clears the combo instead of failing the test, so a wrong number shows up only in later
        // expectations.
        pCombo->setCurrentIndex(pCombo->findData(QVariant::fromValue<quintptr>(nData)));
    }
    void ChooseText(int nId, const char* pText)
    {
        QComboBox* pCombo = Ctl<QComboBox>(dlg.get(), nId);
        // As in Choose, an unknown text gives -1 and leaves the combo without a choice.
        pCombo->setCurrentIndex(pCombo->findText(pText));
    }
    static Texts ComboTexts(QComboBox* pCombo)
    {
        Texts texts;
        for (int i = 0; i < pCombo->count(); ++i)
            texts.push_back(pCombo->itemText(i).toStdString());
        return texts;
    }
    void PressOk() { Ctl<QPushButton>(dlg.get(), 1)->click(); }

    // Presses Set for the row and answers the file dialog with <name>.gif and the id prompt with its
    // proposal.
    void SetFrame(int nRow, const char* pName)
    {
        const std::string path = testing_support::DataPath(std::string(pName) + ".gif");
        // On failure this returns from SetFrame only; the calling test goes on without the frame.
        ASSERT_TRUE(testing_support::WriteGif8(path, testing_support::RampPicture(24, 32)));
        worldfiles_testing::WhenModal<QFileDialog>(
            [path](QFileDialog* pFiles)
            {
                // Armed from within the file dialog's handler, because the id prompt appears only
                // once a file has been chosen.
                worldfiles_testing::WhenModal<CIdDlg>([](CIdDlg* pPrompt) { pPrompt->accept(); });
                testing_support::ChooseFiles(pFiles, QString::fromStdString(path));
            });
        // Set works on the current row, so the row is chosen before the click.
        Ctl<CXListCtrl>(dlg.get(), kFrameList)->SetCurSel(nRow);
        Ctl<QPushButton>(dlg.get(), kSetButton)->click();
    }

    std::unique_ptr<CBaseMonsterTypeDlg> dlg;
};

TEST_F(BaseMonsterTypeDlgTest, EachControlIdStandsOnceInBothTemplates)
{
    const std::vector<int> shared = {1060, 1007, 1008, 1022, 1071, 1073, 1074, 1014, 1461, 1057,
                                     1070, 1058, 1072, 1059, 1077, 1067, 1075, 1,    2};
    const std::vector<int> creatureOnly = {1052, 1016, 1017, 1018, 1019, 1020, 1023, 1024, 1025,
                                           1021, 1027, 1418, 1466, 1467, 1468, 1589, 1590};
    for (uint8_t nKind : {uint8_t(1), kMonsterKindCityNpc})
    {
        std::unique_ptr<CBaseMonsterType> pRecord = Record({}, nKind);
        // OnInitDialog is not called; the templates are judged as the constructor builds them.
        // Counting with findChildren catches a missing id as well as a doubled one, which a plain
        // findChild would not notice.
        CBaseMonsterTypeDlg dialog(frame.get(), pRecord.get(), true);
        for (int nId : shared)
            EXPECT_EQ(dialog.findChildren<QWidget*>(QString::number(nId)).size(), 1) << nId;
        // For a city npc these controls must not exist at all, rather than be there and disabled.
        for (int nId : creatureOnly)
            EXPECT_EQ(dialog.findChildren<QWidget*>(QString::number(nId)).size(),
                      nKind == kMonsterKindCityNpc ? 0 : 1)
                << nId;
    }
}

TEST_F(BaseMonsterTypeDlgTest, OkChecksInOrderAndStoresNothingUntilAllPass)
{
    TableRecord("mywd_taken");
    struct Case
    {
        const char* pId;
        std::vector<int> frameSlots;
        bool bFinalized;
        const char* pName;
        const char* pPlural;
        std::string message;
    };
    // Earlier checks win: the first four rows have no frames and no names either, yet only the id
    // is reported. "mywd_" alone is as invalid as a foreign prefix. {0, 3} lacks "stand", and {1,
    // 3, 2, 4, 5, 6} fills every creature slot but "step1". Then come the finalized flag, the name
    // and the plural, for which two spaces count as nothing.
    const Case cases[] = {
        {"", {}, false, "", "", "Every base monster type needs ID."},
        {"base_ogre", {}, false, "", "", InvalidRecordIdMessage()},
        {"mywd_", {}, false, "", "", InvalidRecordIdMessage()},
        {"mywd_taken", {}, false, "", "", "Another base monster type with the same ID already exists."},
        {"mywd_ogre", {0, 3}, true, "Ogre", "Ogres", kFramesMessage},
        {"mywd_ogre", {1, 3, 2, 4, 5, 6}, true, "Ogre", "Ogres", kFramesMessage},
        {"mywd_ogre", {0, 1, 3}, false, "Ogre", "Ogres", "The pictures must be finalized."},
        {"mywd_ogre", {0, 1, 3}, true, "", "Ogres", "Every base monster type needs name."},
        {"mywd_ogre", {0, 1, 3}, true, "Ogre", "  ", "Every base monster type needs plural name."},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CBaseMonsterType> pRecord = Record(c.frameSlots);
        Open(pRecord.get(), true);
        // The flag is set by hand, since these frames name pictures that do not exist and could
        // not really be finalized.
        dlg->m_bFinalized = c.bFinalized;
        Type(kIdEdit, c.pId);
        Type(kNameEdit, c.pName);
        Type(kPluralEdit, c.pPlural);
        // Would be stored as 900. The record must still have 300 after each refusal, which shows
        // that the numbers are not written before all checks have passed.
        Type(kMinDamageEdit, "9");
        const size_t nBefore = responder.Messages().size();
        PressOk();
        ASSERT_EQ(responder.Messages().size(), nBefore + 1) << c.pId;
        EXPECT_EQ(responder.Messages().back().text, c.message) << c.pId;
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        EXPECT_TRUE(pRecord->GetId().IsEmpty());
        EXPECT_EQ(pRecord->GetName(), nullptr);
        EXPECT_EQ(pRecord->m_nStatHints[kStatMinDamage], 300);
        // The dialog works on pRecord, which is destroyed at the end of this round, so the dialog
        // has to go first.
        dlg.reset();
    }

    std::unique_ptr<CBaseMonsterType> pRecord = Record({0, 1, 3});
    Open(pRecord.get(), true);
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdEdit)->text(), "mywd_");
    dlg->m_bFinalized = true;
    Type(kIdEdit, "mywd_ogre");
    Type(kNameEdit, "Ogre");
    Type(kPluralEdit, "Ogres");
    const size_t nBefore = responder.Messages().size();
    PressOk();
    EXPECT_EQ(responder.Messages().size(), nBefore);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(pRecord->GetId().GetName(), "mywd_ogre");
    EXPECT_STREQ(pRecord->GetName(), "Ogre");
    EXPECT_STREQ(pRecord->GetPlural(), "Ogres");
}

TEST_F(BaseMonsterTypeDlgTest, CityNpcTypeNeedsAllTenFramesAndHasNoCreatureFields)
{
    // Slots 0 to 8 are filled and slot 9, the face, is left empty, so exactly one frame is
    // missing.
    std::unique_ptr<CBaseMonsterType> pRecord = Record({0, 1, 2, 3, 4, 5, 6, 7, 8}, kMonsterKindCityNpc);
    Open(pRecord.get(), true);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Base city npc type");
    // Uses findChild directly because here a null result is the expected one.
    for (int nId : {kKindCombo, kMinDamageEdit, kParalyzedCombo, kAltitudeCombo, kAttackModeCombo,
                    kThrowFpsCombo, kWideCheck, kTallCheck})
        EXPECT_EQ(dlg->findChild<QWidget*>(QString::number(nId)), nullptr) << nId;
    CXListCtrl* pFrames = Ctl<CXListCtrl>(dlg.get(), kFrameList);
    ASSERT_EQ(pFrames->GetItemCount(), kCityNpcFrameSlots);
    EXPECT_EQ(pFrames->GetItemText(0, 0), "*back1");
    EXPECT_EQ(pFrames->GetItemText(9, 0), "*face");
    EXPECT_EQ(pFrames->GetItemText(9, 1), "-");
    EXPECT_EQ(pFrames->GetItemText(8, 1), "mywd_frame8");

    dlg->m_bFinalized = true;
    Type(kIdEdit, "mywd_guard");
    Type(kNameEdit, "Guard");
    Type(kPluralEdit, "Guards");
    PressOk();
    EXPECT_EQ(responder.Texts(), Texts{"A city npc type needs exactly 9 frames."});
    // Written straight into the record while the dialog is open. The next OK passes, so the check
    // reads the record's slots and not the rows of the list.
    pRecord->SetPictureSlot(9, "mywd_guardface");
    PressOk();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(pRecord->GetId().GetName(), "mywd_guard");
    EXPECT_EQ(pRecord->m_nKind, kMonsterKindCityNpc);
}

TEST_F(BaseMonsterTypeDlgTest, OkStoresTheTypedFieldsAndPassesTheAttackModeToTheMonsterTypes)
{
    CBaseMonsterType* pRecord = TableRecord("mywd_ogre");
    game()->m_PictureCatalog.CreatePalette("mywd_ogre_red", StrDup("red"));
    pRecord->AddName("");
    // The record now has two names. The empty one appears in the palette combo as "default", the
    // other with its label and id as "red (mywd_ogre_red)".
    pRecord->AddName("mywd_ogre_red");
    CMonsterType* pOwn = new CMonsterType;
    pOwn->GetId().SetName("mywd_ogre1");
    pOwn->SetBaseType(pRecord);
    game()->m_MonsterTypeTable.AddMonsterType(pOwn);
    // A monster type built on a different base type serves as the control: its attack must not
    // change when the ogre's does.
    CMonsterType* pOther = game()->m_MonsterTypeTable.FindMonsterType("base_cyclops");
    ASSERT_NE(pOther, nullptr);
    const uint8_t nOtherAttack = pOther->m_nAttackKind;

    Open(pRecord, false);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Base monster type");
    // The stats are kept in hundredths, so the default 300 is shown as 3.00 and a typed 3.5 is
    // stored as 350.
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kMinDamageEdit)->text(), "3.00");
    EXPECT_EQ(ComboTexts(Ctl<QComboBox>(dlg.get(), kParalyzedCombo)),
              (Texts{"default", "red (mywd_ogre_red)"}));
    EXPECT_EQ(Ctl<QComboBox>(dlg.get(), kKindCombo)->currentText(), "humanoid");
    QComboBox* pAltitude = Ctl<QComboBox>(dlg.get(), kAltitudeCombo);
    // Entry 30 reads 31, so an entry's position is not its altitude. That is why 5 is chosen below
    // through the entry's data.
    ASSERT_EQ(pAltitude->count(), 31);
    EXPECT_EQ(pAltitude->itemText(0), "isn't");
    EXPECT_EQ(pAltitude->itemText(30), "altitude: 31/31");

    // Numbers past the field's range are clamped, not wrapped; decimals are exact.
    Type(kMinDamageEdit, "3.5");
    // 700 would be 70000 in hundredths and ends at 65535, the most the field holds; -2 ends at 0.
    Type(kMaxDamageEdit, "700");
    Type(kAcEdit, "-2");
    ChooseText(kKindCombo, "undead");
    Choose(kAltitudeCombo, 5);
    Choose(kAttackModeCombo, kAttackMeleeSpell);
    Ctl<QCheckBox>(dlg.get(), kWideCheck)->setChecked(true);
    // Qt's value for checked is 2 and for partially checked 1. Both boxes must be stored as 1, so
    // the raw state cannot simply be copied into the record.
    Ctl<QCheckBox>(dlg.get(), kTallCheck)->setCheckState(Qt::PartiallyChecked);
    ChooseText(kParalyzedCombo, "red (mywd_ogre_red)");
    ChooseText(kHurtSoundCombo, "bsnd_hitmiss");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pRecord->m_nStatHints[kStatMinDamage], 350);
    EXPECT_EQ(pRecord->m_nStatHints[kStatMaxDamage], 65535);
    EXPECT_EQ(pRecord->m_nStatHints[kStatArmorClass], 0);
    EXPECT_EQ(pRecord->m_nKind, kMonsterKindUndead);
    EXPECT_EQ(pRecord->m_nAltitude, 5);
    EXPECT_EQ(pRecord->m_nAttackMode, kAttackMeleeSpell);
    EXPECT_EQ(pRecord->m_nWide, 1);
    EXPECT_EQ(pRecord->m_nTall, 1);
    EXPECT_STREQ(pRecord->GetParalysedPalette(), "mywd_ogre_red");
    EXPECT_STREQ(pRecord->GetHurtSound(), "bsnd_hitmiss");
    // The attack sound was left at "(none)", which is stored as a null name and not as that text.
    EXPECT_EQ(pRecord->GetAttackSound(), nullptr);
    // OK also updates the monster types that point at this base type, which hold an attack of
    // their own; others keep theirs.
    EXPECT_EQ(pOwn->m_nAttackKind, kAttackMeleeSpell);
    EXPECT_EQ(pOther->m_nAttackKind, nOtherAttack);
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(BaseMonsterTypeDlgTest, ThrowFpsListsOnlyMonsterThrowSetsWhileTheAttackModeIsThrow)
{
    // Kind 12 marks the sets a monster can throw. The blade of kind 1 is there to be left out.
    for (auto [pId, nKind] :
         {std::pair{"mywd_rock", 12}, std::pair{"mywd_blade", 1}, std::pair{"mywd_spear", 12}})
    {
        CFpsItem* pItem = new CFpsItem;
        pItem->GetId().SetName(pId);
        pItem->m_nKind = static_cast<uint8_t>(nKind);
        game()->m_ItemTypeTable.AddFpsItem(pItem);
    }
    CBaseMonsterType* pRecord = TableRecord("mywd_ogre");
    // The record names a throw item although its attack mode is not throw, so the combo opens
    // empty and disabled while the name waits in the record.
    pRecord->SetThrowItem("mywd_spear");
    Open(pRecord, false);
    QComboBox* pThrow = Ctl<QComboBox>(dlg.get(), kThrowFpsCombo);
    EXPECT_FALSE(pThrow->isEnabled());
    EXPECT_EQ(pThrow->count(), 0);

    Choose(kAttackModeCombo, kAttackThrow);
    EXPECT_TRUE(pThrow->isEnabled());
    EXPECT_EQ(ComboTexts(pThrow), (Texts{"mywd_rock", "mywd_spear"}));
    // The stored item is chosen although it is the second entry, so the change of mode looked the
    // name up again instead of taking the first.
    EXPECT_EQ(pThrow->currentText(), "mywd_spear");
    ChooseText(kThrowFpsCombo, "mywd_rock");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(pRecord->GetThrowItem(), "mywd_rock");
    EXPECT_EQ(pRecord->m_nAttackMode, kAttackThrow);

    Open(pRecord, false);
    // Open has replaced the dialog, and the old pointer refers to a destroyed combo, so the
    // control is fetched again.
    pThrow = Ctl<QComboBox>(dlg.get(), kThrowFpsCombo);
    EXPECT_EQ(pThrow->currentText(), "mywd_rock");
    Choose(kAttackModeCombo, kAttackSpell);
    EXPECT_FALSE(pThrow->isEnabled());
    EXPECT_EQ(pThrow->count(), 0);
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // With any mode but throw the item has no meaning; OK clears the name instead of leaving the
    // old one behind.
    EXPECT_EQ(pRecord->GetThrowItem(), nullptr);
}

TEST_F(BaseMonsterTypeDlgTest, SoundsThatNoLongerExistAreDroppedOnOpeningEvenWhenCancelled)
{
    CBaseMonsterType* pRecord = TableRecord("mywd_ogre");
    // No sound of this name exists, while the hurt sound does; only the first may be dropped.
    pRecord->SetAttackSound("bsnd_gone");
    pRecord->SetHurtSound("bsnd_hitmiss");
    Open(pRecord, false);
    QComboBox* pAttack = Ctl<QComboBox>(dlg.get(), kAttackSoundCombo);
    EXPECT_EQ(pAttack->currentText(), "(none)");
    EXPECT_EQ(pAttack->itemText(0), "(none)");
    // Must be above 0 because entry 0 is "(none)"; a missing sound would give -1 and fail here
    // too.
    EXPECT_GT(pAttack->findText("bsnd_hitmiss"), 0);
    EXPECT_EQ(Ctl<QComboBox>(dlg.get(), kHurtSoundCombo)->currentText(), "bsnd_hitmiss");
    // Already cleared by opening, before any button was pressed.
    EXPECT_EQ(pRecord->GetAttackSound(), nullptr);
    // Playing is silent inside the editor; with "(none)" nothing is played at all.
    for (int nId : kTestButtons)
        Ctl<QPushButton>(dlg.get(), nId)->click();
    Type(kNameEdit, "Troll");
    dlg->reject();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // Cancel discards the typed name but does not bring the lost sound back, so this change
    // outlives a cancelled dialog.
    EXPECT_EQ(pRecord->GetAttackSound(), nullptr);
    EXPECT_STREQ(pRecord->GetHurtSound(), "bsnd_hitmiss");
    EXPECT_STREQ(pRecord->GetName(), "Ogre");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(BaseMonsterTypeDlgTest, BottomCorrectionIsStoredAsTypedAndClampedToAByte)
{
    CBaseMonsterType* pRecord = TableRecord("mywd_ogre");
    Open(pRecord, false);
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kBottomEdit)->text(), "0");
    struct Case
    {
        const char* pTyped;
        int nStored;
    };
    // Each text reaches the record as it is typed, without OK. 300 is held at 255, a negative
    // number becomes 0, and so does text that is no number. "255" comes last so that the record
    // differs from its first value when Cancel is pressed.
    for (const Case& c : {Case{"12", 12}, Case{"300", 255}, Case{"-4", 0}, Case{"x", 0}, Case{"255", 255}})
    {
        Type(kBottomEdit, c.pTyped);
        EXPECT_EQ(pRecord->m_nBottomCorrection, c.nStored) << c.pTyped;
    }
    dlg->reject();
    EXPECT_EQ(pRecord->m_nBottomCorrection, 0) << "Cancel gives back the correction the record had";
    Open(pRecord, false);
    Type(kBottomEdit, "12");
    // The same field again, now kept: OK leaves the 12 that typing has already stored.
    PressOk();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pRecord->m_nBottomCorrection, 12);
}

// Cancel closes every record's dialog: an existing record's, and a new record's, whose uploads go.
TEST_F(BaseMonsterTypeDlgTest, CancelClosesAndTakesANewRecordsUploadsAway)
{
    CBaseMonsterType* pExisting = TableRecord("mywd_ogre");
    Open(pExisting, false);
    EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), 2)->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), 1)->isEnabled());

    std::unique_ptr<CBaseMonsterType> pNew = Record({});
    Open(pNew.get(), true);
    // Shown for real, so that isVisible() turning false afterwards proves the dialog has closed.
    dlg->show();
    SetFrame(4, "claw");
    ASSERT_STREQ(pNew->GetPictureSlot(4), "mywd_claw");
    // The upload is in the catalogue and in the record's slot at once. Cancel therefore has two
    // places to clean, and both are checked below.
    ASSERT_NE(game()->m_PictureCatalog.FindPicture("mywd_claw"), nullptr);
    Ctl<QPushButton>(dlg.get(), 2)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // The text after << is evaluated only if the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(responder.Texts().empty()) << responder.Texts().front();
    EXPECT_EQ(pNew->GetPictureSlot(4), nullptr);
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture("mywd_claw"), nullptr);
}

// Cancel after Unfinalize closes the dialog at once and gives the record its finalized frames back, as they
// were when it opened; the world saves.
TEST_F(BaseMonsterTypeDlgTest, CancelAfterUnfinalizeGivesBackTheFinalizedFramesAndTheWorldSaves)
{
    std::unique_ptr<CBaseMonsterType> pNew = Record({});
    Open(pNew.get(), true);
    // Real uploads are needed here. Setting m_bFinalized by hand, as other tests do, would leave
    // no picture bytes to compare.
    SetFrame(0, "step");
    SetFrame(1, "stand");
    SetFrame(3, "attack");
    Type(kIdEdit, "mywd_imp");
    Type(kNameEdit, "Imp");
    Type(kPluralEdit, "Imps");
    // Button 1 of the finalize dialog is its OK. The handler is armed first, since the click below
    // waits for that dialog to close.
    worldfiles_testing::WhenModal<CFinalizePicturesDlg>([](CFinalizePicturesDlg* pDialog)
                                                        { pDialog->GetDlgItem<QPushButton>(1)->click(); });
    Ctl<QPushButton>(dlg.get(), kFinalizeButton)->click();
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted)
        << (responder.Texts().empty() ? "" : responder.Texts().back());
    // Kept before release() gives the record to the table, because pNew is null from then on.
    CBaseMonsterType* pImp = pNew.get();
    game()->m_MonsterTypeTable.AddBaseMonsterType(pNew.release());
    // Copies the bytes into a vector, so the result stays valid when finalizing or restoring
    // replaces the picture's data. A missing picture gives an empty vector.
    const auto bytesOf = [this](const char* pId)
    {
        const CPicture* pPicture = game()->m_PictureCatalog.FindPicture(pId);
        return pPicture ? std::vector<uint8_t>(pPicture->m_pData, pPicture->m_pData + pPicture->m_nDataSize)
                        : std::vector<uint8_t>();
    };
    const std::vector<uint8_t> finalized = bytesOf("mywd_step");
    // kPictureKindPal is the form of a frame that is not finalized; any other type here means that
    // finalizing has converted it.
    ASSERT_NE(PictureBlobTypeOf(finalized.data()), kPictureKindPal);

    Open(pImp, false);
    dlg->show();
    // On a finalized record the same button unfinalizes, and it does so without a dialog, so no
    // handler is armed.
    Ctl<QPushButton>(dlg.get(), kFinalizeButton)->click();
    ASSERT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(PictureBlobTypeOf(bytesOf("mywd_step").data()), kPictureKindPal);
    Ctl<QPushButton>(dlg.get(), 2)->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // Compared byte by byte: the old data have to come back, as merely finalizing again might give
    // another result.
    EXPECT_EQ(bytesOf("mywd_step"), finalized);
    EXPECT_STREQ(pImp->GetPictureSlot(0), "mywd_step");
    EXPECT_TRUE(frame->SaveWorld());
    EXPECT_EQ(responder.Texts().back(), "World saved.");
}

TEST_F(BaseMonsterTypeDlgTest, RecordOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    CBaseMonsterType* pForeign = game()->m_MonsterTypeTable.FindBaseMonsterType("bres_cyclops");
    ASSERT_NE(pForeign, nullptr);
    // A record of the current world would lose this name on opening; a foreign one has to keep it.
    pForeign->SetAmbientSound("bsnd_gone");
    const uint16_t nMinDamage = pForeign->m_nStatHints[kStatMinDamage];
    // Not 0, so that both a reset and the 40 typed below would be noticed.
    pForeign->m_nBottomCorrection = 3;
    Open(pForeign, false);

    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdEdit)->text(), "bres_cyclops");
    for (CEditBox* pEdit : dlg->findChildren<CEditBox*>())
        EXPECT_FALSE(pEdit->isEnabled()) << pEdit->objectName().toStdString();
    for (QComboBox* pCombo : dlg->findChildren<QComboBox*>())
        EXPECT_FALSE(pCombo->isEnabled()) << pCombo->objectName().toStdString();
    for (QCheckBox* pCheck : dlg->findChildren<QCheckBox*>())
        EXPECT_FALSE(pCheck->isEnabled()) << pCheck->objectName().toStdString();
    for (int nId : {kSetButton, kRemoveButton, kFinalizeButton})
        EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), nId)->isEnabled()) << nId;
    for (int nId : kTestButtons)
        EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), nId)->isEnabled()) << nId;

    // setText gets through to disabled fields too. The bottom correction is the hardest case,
    // since for an own record it is stored while typing, long before OK is pressed.
    Type(kNameEdit, "Giant");
    Type(kMinDamageEdit, "9");
    Type(kBottomEdit, "40");
    PressOk();
    // OK merely closes a foreign record and reports Rejected. No message appears, although its id
    // lacks the prefix that the id check asks for.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(pForeign->GetName(), "Cyclops");
    EXPECT_STREQ(pForeign->GetAmbientSound(), "bsnd_gone");
    EXPECT_EQ(pForeign->m_nStatHints[kStatMinDamage], nMinDamage);
    EXPECT_EQ(pForeign->m_nBottomCorrection, 3);
}

TEST_F(BaseMonsterTypeDlgTest, FramesAreUploadedFinalizedUnfinalizedAndRemovedOnTheRecord)
{
    std::unique_ptr<CBaseMonsterType> pRecord = Record({});
    Open(pRecord.get(), true);
    CXListCtrl* pFrames = Ctl<CXListCtrl>(dlg.get(), kFrameList);
    QPushButton* pSet = Ctl<QPushButton>(dlg.get(), kSetButton);
    QPushButton* pRemove = Ctl<QPushButton>(dlg.get(), kRemoveButton);
    QPushButton* pFinalize = Ctl<QPushButton>(dlg.get(), kFinalizeButton);
    ASSERT_EQ(pFrames->GetItemCount(), kMonsterFrameSlots);
    EXPECT_EQ(pFrames->GetItemText(0, 0), "*step 1");
    EXPECT_EQ(pFrames->GetItemText(6, 0), "*face");
    EXPECT_TRUE(pSet->isEnabled());
    // Set is enabled for an empty row; Remove needs a picture in the row and Finalize a picture in
    // the record.
    EXPECT_FALSE(pRemove->isEnabled());
    EXPECT_FALSE(pFinalize->isEnabled());

    SetFrame(0, "step");
    ASSERT_STREQ(pRecord->GetPictureSlot(0), "mywd_step");
    // The first frame also gives the record its first name, the empty one. Two more frames below
    // leave the count at 1, so this happens once per record and not per frame.
    ASSERT_EQ(pRecord->GetCount(), 1);
    EXPECT_STREQ(pRecord->GetName(0), "");
    EXPECT_EQ(pFrames->GetCurSel(), 0);
    EXPECT_EQ(pFrames->GetItemText(0, 1), "mywd_step");
    // 24x32 is the size SetFrame draws; only the end of the column is compared, as other text may
    // stand before it.
    EXPECT_TRUE(pFrames->GetItemText(0, 2).endsWith("24x32")) << pFrames->GetItemText(0, 2).toStdString();
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), 1014)->HasPicture());
    EXPECT_TRUE(pRemove->isEnabled());
    EXPECT_TRUE(pFinalize->isEnabled());
    SetFrame(1, "stand");
    SetFrame(3, "attack");
    EXPECT_EQ(pRecord->GetCount(), 1);

    Type(kIdEdit, "mywd_imp");
    Type(kNameEdit, "Imp");
    Type(kPluralEdit, "Imps");
    PressOk();
    // The id, both names and the frames are in order by now, so the finalized check is the one
    // that stops OK.
    EXPECT_EQ(responder.Texts(), Texts{"The pictures must be finalized."});

    // A palette of the record is derived again from the finalized pictures.
    CPalette* pRed = game()->m_PictureCatalog.CreatePaletteWithColours(
        "mywd_imp_red", static_cast<uint16_t*>(std::calloc(1, sizeof(uint16_t))), 1);
    // The palette starts with a single colour, so a count above 1 after finalizing can only come
    // from colours derived anew.
    ASSERT_NE(pRed, nullptr);
    pRecord->AddName("mywd_imp_red");
    worldfiles_testing::WhenModal<CFinalizePicturesDlg>([](CFinalizePicturesDlg* pDialog)
                                                        { pDialog->GetDlgItem<QPushButton>(1)->click(); });
    pFinalize->click();
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(pFinalize->text(), "Unfinalize");
    // Finalized frames cannot be swapped or removed one by one; they have to be unfinalized first.
    EXPECT_FALSE(pSet->isEnabled());
    EXPECT_FALSE(pRemove->isEnabled());
    EXPECT_NE(PictureBlobTypeOf(game()->m_PictureCatalog.FindPicture("mywd_step")->m_pData), kPictureKindPal);
    EXPECT_GT(pRed->m_nColorCount, 1);
    // The palette was made without a label, so its entry starts with the space that separates
    // label and id. Finalizing has also refilled this combo, which was built before the palette
    // existed.
    EXPECT_EQ(ComboTexts(Ctl<QComboBox>(dlg.get(), kParalyzedCombo)), (Texts{"default", " (mywd_imp_red)"}));

    pFinalize->click();
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(pFinalize->text(), "Finalize");
    // Unfinalizing puts the picture back under the same id in its earlier form, so the slot names
    // need no change.
    EXPECT_EQ(PictureBlobTypeOf(game()->m_PictureCatalog.FindPicture("mywd_step")->m_pData), kPictureKindPal);

    // Remove acts on the current row, so the row is selected again after the list has been through
    // finalizing and back.
    pFrames->SetCurSel(0);
    ASSERT_TRUE(pRemove->isEnabled());
    pRemove->click();
    EXPECT_EQ(responder.Texts().back(), "Do you really want to remove this picture?");
    EXPECT_EQ(pRecord->GetPictureSlot(0), nullptr);
    // Removing clears the slot and also takes the picture out of the catalogue. Of the three
    // frames two are left.
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture("mywd_step"), nullptr);
    EXPECT_EQ(pFrames->GetItemText(0, 1), "-");
    EXPECT_EQ(pRecord->CountFrames(), 2);
}

TEST_F(BaseMonsterTypeDlgTest, NewFrameOfAFinalizedRecordMustBeFinalizedBeforeOk)
{
    CBaseMonsterType* pRecord = TableRecord("mywd_ogre");
    // Emptying the three needed slots gives an existing record without pictures. Such a record
    // opens as finalized.
    pRecord->SetPictureSlot(0, nullptr);
    pRecord->SetPictureSlot(1, nullptr);
    pRecord->SetPictureSlot(3, nullptr);
    Open(pRecord, false);
    EXPECT_TRUE(dlg->m_bFinalized);
    SetFrame(0, "club");
    ASSERT_STREQ(pRecord->GetPictureSlot(0), "mywd_club");
    // One fresh upload is enough to turn the flag off, since the new picture is not in finalized
    // form.
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kFinalizeButton)->text(), "Finalize");
    // The other needed frames are filled too; otherwise OK would stop at the frame check, which
    // comes before the finalized one.
    SetFrame(1, "club2");
    SetFrame(3, "club3");
    PressOk();
    EXPECT_EQ(responder.Texts(), Texts{"The pictures must be finalized."});
}

} // namespace
