/*
 * Drives the spell dialog and the spell manager against a game filled by hand with animations,
 * palettes and spells, and checks what the controls show and what is stored afterwards. A test
 * adds its records first, then opens a dialog, because the lists are read from the game when the
 * dialog is initialised. The spell dialog edits a copy, m_pWork, and OK leaves the result there;
 * the manager is what carries an accepted edit over to the game's spell. Message boxes are
 * recorded by the fixture's responder, and nested modal dialogs are handled by a callback that has
 * to be registered before the click that opens them.
 */
#include "editor/dialogs/rules/SpellDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EffectEntryDlg.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/TextField.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/CataloguePictures.h"

#include <QComboBox>
#include <QPushButton>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace spell_dlg;

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// Control numbers of the spell dialog, in pairs: one for the moving side of a spell and one for
// the target side, which behave alike and are checked with the same helpers.
constexpr int kMoveAnimCombo = 1266;
constexpr int kTargetAnimCombo = 1265;
constexpr int kMovePreview = 1277;
constexpr int kTargetPreview = 1278;
constexpr int kMovePalettes = 1270;
constexpr int kTargetPalettes = 1017;
// The position in this array matters to the tests: index 1 opens the palette dialog for the
// selected palette and index 2 deletes it. The target array keeps the same order.
constexpr int kMovePaletteButtons[] = {1271, 1272, 1273, 1284};
constexpr int kTargetPaletteButtons[] = {1274, 1275, 1276, 1285};
constexpr int kMoveSoundCombo = 1267;
constexpr int kTargetSoundCombo = 1268;
constexpr int kTestButtons[] = {1286, 1287};

// Control numbers of the manager dialog. 1254 is also a control of the spell dialog, so a lookup
// has to name the dialog it means.
constexpr int kManagerList = 1250;
constexpr int kManagerAdd = 1251;
constexpr int kManagerEdit = 1252;
constexpr int kManagerDelete = 1253;
constexpr int kManagerClone = 1254;

// Holds the dialog under test and the helpers that fill the game and read the controls back as
// short strings, so that one comparison covers a whole list or side.
class SpellDlgTest : public worldfiles_testing::MyWorldFixture
{
protected:
    // Both dialogs are built on the fixture's frame, so they have to go before the base class
    // takes the fixture down. Left to the member destructors, they would outlive that call.
    void TearDown() override
    {
        dlg.reset();
        manager.reset();
        MyWorldFixture::TearDown();
    }

    // An animation whose frame n is a picture of 2n x 2n pixels, with the palettes named.
    CSpellAnim* AddAnim(const char* pId, uint8_t nType, int nFrames,
                        std::initializer_list<const char*> palettes = {})
    {
        // The raw pointers made here go into the game's tables, and the tests never delete them.
        // The returned one lets a test look at the same record the dialog works on.
        auto* pAnim = new CSpellAnim;
        pAnim->GetId().SetName(pId);
        pAnim->m_nType = nType;
        // The empty name comes first and stands for the animation's own colours: the palette list
        // shows it as "default", and choosing it stores an empty string.
        pAnim->AddName("");
        for (const char* pPalette : palettes)
        {
            // A single colour is enough, since the tests compare palette names and ids but never
            // the colours. The name is set to the id, so a row in the list reads as the id until a
            // rename changes it.
            CPalette* pColours = game()->m_PictureCatalog.CreatePaletteWithColours(
                pPalette, static_cast<uint16_t*>(std::calloc(1, sizeof(uint16_t))), 1);
            pColours->m_pName = StrDup(pPalette);
            pAnim->AddName(pPalette);
        }
        for (int i = 1; i <= nFrames; ++i)
        {
            const std::string frameId = std::string(pId) + std::to_string(i);
            // The size tells the frames apart: "mywd_fire1" is 2x2 and "mywd_fire2" is 4x4, so a
            // preview's width of 2 or 4 shows which frame was picked.
            testing_support::AddCataloguePicture(*game(), frameId.c_str(), 2 * i, 2 * i);
            pAnim->AddFrame(frameId.c_str());
        }
        game()->m_spellAnims.Add(pAnim);
        return pAnim;
    }

    CSpell* AddSpell(const char* pId, const char* pName, uint8_t nSchool)
    {
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_pName = StrDup(pName);
        // A description has to be present, because OK refuses an empty one and the tests that
        // press OK on an existing spell would then stop at the message.
        pSpell->m_pDescription = StrDup("A spell.");
        pSpell->m_nSchool = nSchool;
        game()->m_spells.Add(pSpell);
        return pSpell;
    }

    // Opens the dialog on a spell, or on a new one for null. It is initialised directly, with no
    // modal loop, so the test keeps control and reads result() after pressing OK. A second call
    // builds the new dialog before the previous one is destroyed.
    void Open(const CSpell* pSpell)
    {
        dlg = std::make_unique<CSpellDlg>(frame.get(), pSpell);
        dlg->OnInitDialog();
    }

    // Takes the control as a plain widget, since the description is a multi-line box and not a
    // CEditBox like the id, name and number fields.
    void Type(int nId, const char* pText) { ShowEditText(Ctl<QWidget>(dlg.get(), nId), pText); }
    std::string Text(int nId) const { return Ctl<CEditBox>(dlg.get(), nId)->text().toStdString(); }
    QComboBox* Combo(int nId) const { return Ctl<QComboBox>(dlg.get(), nId); }
    // findText gives -1 for a text that isn't offered, which leaves the combo box with nothing
    // selected. The change of index is what makes the dialog refill the palette list and the
    // preview.
    void Choose(int nId, const char* pText) { Combo(nId)->setCurrentIndex(Combo(nId)->findText(pText)); }
    static Texts ComboTexts(QComboBox* pCombo)
    {
        Texts texts;
        for (int i = 0; i < pCombo->count(); ++i)
            texts.push_back(pCombo->itemText(i).toStdString());
        return texts;
    }
    // The palette list's "name" cells and the enabled states of its four buttons.
    std::string PaletteSide(int nList, const int (&buttons)[4]) const
    {
        // The result reads like "default mywd_fire_red* 1111": the rows in order, a star after the
        // selected one, then a digit for each button, 1 when enabled. An empty list leaves the
        // digits alone, as in "0000".
        std::string side;
        const CXListCtrl* pList = Ctl<CXListCtrl>(dlg.get(), nList);
        for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
            side += pList->GetItemText(nRow, 0).toStdString() + (nRow == pList->GetCurSel() ? "* " : " ");
        for (int nId : buttons)
            side += Ctl<QPushButton>(dlg.get(), nId)->isEnabled() ? "1" : "0";
        return side;
    }
    // Types the three texts that OK insists on, so a test can make one of them wrong and leave the
    // others good.
    void Fill(const char* pId, const char* pName, const char* pDescription)
    {
        Type(kIdEdit, pId);
        Type(kNameEdit, pName);
        Type(kDescriptionEdit, pDescription);
    }
    // Button 1 is OK. Clicking it runs the same checks as a user's click, and a refusal leaves
    // result() other than Accepted.
    void PressOk() { Ctl<QPushButton>(dlg.get(), 1)->click(); }

    std::unique_ptr<CSpellDlg> dlg;
    std::unique_ptr<CManageSpellsDlg> manager;
};

TEST_F(SpellDlgTest, NewSpellOpensWithItsDefaults)
{
    Open(nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Spell type");
    // Looks the controls up by object name, which is the control number as text. Expecting exactly
    // one also catches two controls that were given the same number.
    for (int nId : {1060, 1007, 1008, 1254, 1255, 1009, 1010, 1011, 1279, 1280, 1281, 1282, 1283,
                    1266, 1277, 1270, 1271, 1272, 1273, 1284, 1265, 1278, 1017, 1274, 1275, 1276,
                    1285, 1267, 1286, 1268, 1287, 1056, 1500, 1501, 1502, 1,    2})
        EXPECT_EQ(dlg->findChildren<QWidget*>(QString::number(nId)).size(), 1) << nId;
    EXPECT_EQ(Text(kIdEdit), "mywd_");
    EXPECT_EQ(ComboTexts(Combo(kCategoryCombo)),
              (Texts{"heal", "protection", "attack", "mind", "undead", "environment"}));
    EXPECT_EQ(ComboTexts(Combo(kTargetCombo)), (Texts{"self", "touch", "target", "line"}));
    EXPECT_EQ(Combo(kCategoryCombo)->currentText(), "attack");
    EXPECT_EQ(Combo(kTargetCombo)->currentText(), "target");
    // Mana per level is kept in hundredths and shown with two decimals, so zero reads "0.00" while
    // the price and the base mana are whole numbers.
    EXPECT_EQ(Text(kPriceEdit) + " " + Text(kManaBaseEdit) + " " + Text(kManaPerLevelEdit), "0 0 0.00");
    EXPECT_EQ(Combo(kMoveAnimCombo)->currentText(), "none");
    EXPECT_EQ(Combo(kTargetAnimCombo)->currentText(), "none");
    EXPECT_EQ(Combo(kMoveSoundCombo)->currentText(), "(none)");
    EXPECT_EQ(Combo(kTargetSoundCombo)->currentText(), "(none)");
    // The leading space belongs to the expected text; the three kinds of list each word their
    // empty entry differently.
    EXPECT_EQ(Combo(kScriptComboId)->currentText(), " none");
    // With no animation chosen a side has no palette rows at all, not even "default", and its four
    // buttons are disabled.
    EXPECT_EQ(PaletteSide(kMovePalettes, kMovePaletteButtons), "0000");
    EXPECT_EQ(PaletteSide(kTargetPalettes, kTargetPaletteButtons), "0000");
    EXPECT_FALSE(Ctl<CPictureCtrl>(dlg.get(), kMovePreview)->HasPicture());
    EXPECT_FALSE(Ctl<CPictureCtrl>(dlg.get(), kTargetPreview)->HasPicture());
    EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kDeleteEffect)->text(), "Delete");
    // Adding is possible from the start, while editing needs a selected entry and the list is
    // still empty.
    EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), kAddEffect)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), kEditEffect)->isEnabled());
}

TEST_F(SpellDlgTest, OkChecksInOrderThenStoresClampedExactNumbers)
{
    // One input that OK has to turn down, with the message expected for it.
    struct Refused
    {
        const char* pId;
        const char* pName;
        const char* pDescription;
        std::string message;
    };
    // Each row breaks a single rule: the bare prefix is not an id, an id needs this world's
    // prefix, a name of spaces counts as empty, and so does a description without text.
    const Refused refused[] = {
        {"mywd_", "Bolt", "Zap.", InvalidRecordIdMessage()},
        {"base_bolt", "Bolt", "Zap.", InvalidRecordIdMessage()},
        {"mywd_bolt", "  ", "Zap.", "You need to enter a name."},
        {"mywd_bolt", "Bolt", "", "You need to enter a description."},
    };
    for (const Refused& c : refused)
    {
        Open(nullptr);
        Fill(c.pId, c.pName, c.pDescription);
        // A good price is typed along with the bad text, so the check on m_nPrice below shows that
        // a refused OK has written nothing, not even the fields that were valid.
        Type(kPriceEdit, "12");
        PressOk();
        EXPECT_EQ(responder.Texts().back(), c.message) << c.pId << c.pName;
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(dlg->m_pWork->m_nPrice, 0);
        EXPECT_TRUE(dlg->m_pWork->GetId().IsEmpty());
        dlg.reset();
    }

    // The three numbers as typed and as they should be stored, the last in hundredths.
    struct Numbers
    {
        const char* pPrice;
        const char* pBase;
        const char* pPerLevel;
        uint16_t nPrice;
        uint16_t nBase;
        uint16_t nPerLevel;
    };
    // Digits past the hundredths are cut, not rounded: 1.567 gives 156. 0.29 has to give 29,
    // though 0.29 * 100 in floating point falls just below 29 and would be cut to 28. Values
    // outside 0 to 65535 are brought to the nearest end, so 700 per level, 70000 hundredths, gives
    // 65535. Text without a leading number counts as 0, and "12abc" as 12.
    const Numbers numbers[] = {
        {"250", "4", "1.5", 250, 4, 150},
        {"0", "0", "1.567", 0, 0, 156},
        {"70000", "-3", "0.29", 65535, 0, 29},
        {"x", "65535", "655.35", 0, 65535, 65535},
        {"12abc", "99999", "700", 12, 65535, 65535},
        {"", "", "-1.5", 0, 0, 0},
    };
    for (const Numbers& c : numbers)
    {
        Open(nullptr);
        // The trailing spaces are there to be trimmed: the stored name is expected as "Bolt".
        Fill("mywd_bolt", "Bolt  ", "Zap.");
        Choose(kCategoryCombo, "mind");
        Choose(kTargetCombo, "line");
        Type(kPriceEdit, c.pPrice);
        Type(kManaBaseEdit, c.pBase);
        Type(kManaPerLevelEdit, c.pPerLevel);
        PressOk();
        ASSERT_EQ(dlg->result(), QDialog::Accepted) << c.pPerLevel;
        const CSpell& work = *dlg->m_pWork;
        EXPECT_EQ(work.m_nPrice, c.nPrice) << c.pPrice;
        EXPECT_EQ(work.m_nManaBase, c.nBase) << c.pBase;
        EXPECT_EQ(work.m_nManaPerLevel, c.nPerLevel) << c.pPerLevel;
        EXPECT_STREQ(work.GetId().GetName(), "mywd_bolt");
        EXPECT_STREQ(work.m_pName, "Bolt");
        EXPECT_STREQ(work.m_pDescription, "Zap.");
        // "mind" is the fourth entry of the combo box, at index 3, and is stored as 4, so the
        // stored school is not the index.
        EXPECT_EQ(work.m_nSchool, 4);
        EXPECT_EQ(work.m_nTargetMode, kSpellTargetLine);
        // A choice of "none" is stored as a null pointer and not as an empty string; for palettes
        // the empty string has a meaning of its own, the default one.
        EXPECT_EQ(work.m_pMoveAnim, nullptr);
        EXPECT_EQ(work.m_pMovePalette, nullptr);
        EXPECT_EQ(work.m_pTargetSound, nullptr);
        EXPECT_EQ(work.m_pScript, nullptr);
        dlg.reset();
    }
    // The responder collects messages over the whole test, so a count equal to the refused rows
    // proves that the accepted rows raised none.
    EXPECT_EQ(responder.Texts().size(), std::size(refused));
}

// The description runs over several lines, shown and stored as the other multi-line texts are.
TEST_F(SpellDlgTest, TheDescriptionBoxTakesSeveralLines)
{
    Open(nullptr);
    auto* pBox = qobject_cast<CMultiLineEdit*>(Ctl<QWidget>(dlg.get(), kDescriptionEdit));
    ASSERT_NE(pBox, nullptr);
    // The description is left empty here and set below through the box itself, so the line break
    // reaches the dialog just as the control holds it.
    Fill("mywd_bolt", "Bolt", "");
    pBox->setPlainText("Zaps\nthe foe.");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // The control separates lines with \n but the record keeps \r, so the text is converted on OK
    // and converted back when a spell is opened, which the second half checks.
    EXPECT_STREQ(dlg->m_pWork->m_pDescription, "Zaps\rthe foe.");
    dlg.reset();

    CSpell* pSpell = AddSpell("mywd_ward", "Ward", 2);
    // AddSpell has already put a text in this field, so that one is released before another takes
    // its place.
    std::free(pSpell->m_pDescription);
    pSpell->m_pDescription = StrDup("Keeps\rthe blows off.");
    Open(pSpell);
    EXPECT_EQ(qobject_cast<CMultiLineEdit*>(Ctl<QWidget>(dlg.get(), kDescriptionEdit))->toPlainText(),
              "Keeps\nthe blows off.");
}

TEST_F(SpellDlgTest, EachSideOffersItsAnimationsAndShowsTheirFramesAndPalettes)
{
    // The four types cover the filter: a moving animation is offered on the moving side, a target
    // or self animation on the target side, and one of type move-and-target on both.
    AddAnim("mywd_arrow", kSpellAnimMove, 1);
    AddAnim("mywd_fire", kSpellAnimMoveAndTarget, 2, {"mywd_fire_red"});
    AddAnim("mywd_burst", kSpellAnimTarget, 3, {"mywd_burst_blue"});
    AddAnim("mywd_glow", kSpellAnimSelf, 1);
    CSpell* pSpell = AddSpell("mywd_bolt", "Bolt", kSchoolAttack);
    pSpell->m_pMoveAnim = StrDup("mywd_fire");
    pSpell->m_pMovePalette = StrDup("mywd_fire_red");
    pSpell->m_pTargetAnim = StrDup("mywd_fire");
    // An empty palette id together with an animation means the default palette, so the first row
    // should come up selected.
    pSpell->m_pTargetPalette = StrDup("");
    Open(pSpell);

    // The base world's own animations come first.
    EXPECT_EQ(ComboTexts(Combo(kMoveAnimCombo)), (Texts{"none", "bres_spark", "mywd_arrow", "mywd_fire"}));
    EXPECT_EQ(ComboTexts(Combo(kTargetAnimCombo)),
              (Texts{"none", "bres_spark", "bres_fireburst", "mywd_fire", "mywd_burst", "mywd_glow"}));
    EXPECT_EQ(PaletteSide(kMovePalettes, kMovePaletteButtons), "default mywd_fire_red* 1111");
    EXPECT_EQ(PaletteSide(kTargetPalettes, kTargetPaletteButtons), "default* mywd_fire_red 1111");
    // Moving and arriving: frame 1 while it moves, frame 2 at the target.
    EXPECT_EQ(Ctl<CPictureCtrl>(dlg.get(), kMovePreview)->GetPictureWidth(), 2);
    EXPECT_EQ(Ctl<CPictureCtrl>(dlg.get(), kTargetPreview)->GetPictureWidth(), 4);

    // Another animation falls back to its "default" row; "none" empties the side.
    Choose(kTargetAnimCombo, "mywd_burst");
    EXPECT_EQ(PaletteSide(kTargetPalettes, kTargetPaletteButtons), "default* mywd_burst_blue 1111");
    // The burst only plays at the target, so its preview starts at frame 1, width 2, unlike the
    // fire, whose first frame belongs to the moving side.
    EXPECT_EQ(Ctl<CPictureCtrl>(dlg.get(), kTargetPreview)->GetPictureWidth(), 2);
    Choose(kMoveAnimCombo, "mywd_arrow");
    EXPECT_EQ(PaletteSide(kMovePalettes, kMovePaletteButtons), "default* 1111");
    Choose(kMoveAnimCombo, "none");
    EXPECT_EQ(PaletteSide(kMovePalettes, kMovePaletteButtons), "0000");
    EXPECT_FALSE(Ctl<CPictureCtrl>(dlg.get(), kMovePreview)->HasPicture());
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // Both sides were changed, with different outcomes: "none" clears the animation and its
    // palette to null, while the burst with its default row stores the id and an empty palette.
    EXPECT_EQ(dlg->m_pWork->m_pMoveAnim, nullptr);
    EXPECT_EQ(dlg->m_pWork->m_pMovePalette, nullptr);
    EXPECT_STREQ(dlg->m_pWork->m_pTargetAnim, "mywd_burst");
    EXPECT_STREQ(dlg->m_pWork->m_pTargetPalette, "");
}

TEST_F(SpellDlgTest, DeletingAPaletteOfAnAnimationBothSidesShowRefillsBoth)
{
    CSpellAnim* pFire = AddAnim("mywd_fire", kSpellAnimMoveAndTarget, 2, {"mywd_fire_red"});
    // This second spell stores the palette, which is what blocks the deletion at first. The spell
    // being edited only has it selected on screen.
    CSpell* pRay = AddSpell("mywd_ray", "Ray", kSchoolAttack);
    pRay->m_pMoveAnim = StrDup("mywd_fire");
    pRay->m_pMovePalette = StrDup("mywd_fire_red");
    CSpell* pSpell = AddSpell("mywd_bolt", "Bolt", kSchoolAttack);
    Open(pSpell);
    // Chosen in this dialog on both sides; stored only by another spell.
    Choose(kMoveAnimCombo, "mywd_fire");
    Choose(kTargetAnimCombo, "mywd_fire");
    testing_support::SelectListRow(Ctl<CXListCtrl>(dlg.get(), kMovePalettes), "mywd_fire_red");
    testing_support::SelectListRow(Ctl<CXListCtrl>(dlg.get(), kTargetPalettes), "mywd_fire_red");
    EXPECT_EQ(PaletteSide(kTargetPalettes, kTargetPaletteButtons), "default mywd_fire_red* 1111");
    // The refusal names the spell that holds the palette. The list is refilled even so, and the
    // selection falls back to "default", which is why the row is selected again before the next
    // try.
    Ctl<QPushButton>(dlg.get(), kMovePaletteButtons[2])->click();
    EXPECT_EQ(responder.Texts(), Texts{"This palette is used by the spell mywd_ray. You can't delete this."});
    EXPECT_NE(game()->m_PictureCatalog.FindPalette("mywd_fire_red"), nullptr);
    EXPECT_EQ(PaletteSide(kMovePalettes, kMovePaletteButtons), "default* mywd_fire_red 1111");

    // Setting the other spell to the default palette removes the last stored use, so the same
    // button now asks for confirmation instead of refusing.
    AssignTextField(pRay->m_pMovePalette, "");
    testing_support::SelectListRow(Ctl<CXListCtrl>(dlg.get(), kMovePalettes), "mywd_fire_red");
    Ctl<QPushButton>(dlg.get(), kMovePaletteButtons[2])->click();
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to delete this palette?");
    // The animation had two names, the empty one and the red one; only the empty one remains, and
    // the palette is gone from the catalogue too.
    EXPECT_EQ(pFire->GetCount(), 1);
    EXPECT_EQ(game()->m_PictureCatalog.FindPalette("mywd_fire_red"), nullptr);
    EXPECT_EQ(PaletteSide(kMovePalettes, kMovePaletteButtons), "default* 1111");
    // The click was on the moving side, but the target side shows the same animation and had the
    // deleted palette selected, so its list has to be refilled as well or it would keep a row for
    // a palette that is gone.
    EXPECT_EQ(PaletteSide(kTargetPalettes, kTargetPaletteButtons), "default* 1111");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // The selection had moved to "default" on both sides, so OK stores an empty string and not the
    // id of the deleted palette.
    EXPECT_STREQ(dlg->m_pWork->m_pMovePalette, "");
    EXPECT_STREQ(dlg->m_pWork->m_pTargetPalette, "");
}

TEST_F(SpellDlgTest, RenamingAPaletteOfAnAnimationBothSidesShowKeepsItOnBothAndInOtherSpells)
{
    AddAnim("mywd_fire", kSpellAnimMoveAndTarget, 2, {"mywd_fire_red"});
    CSpell* pSpell = AddSpell("mywd_bolt", "Bolt", kSchoolAttack);
    pSpell->m_pMoveAnim = StrDup("mywd_fire");
    pSpell->m_pMovePalette = StrDup("mywd_fire_red");
    pSpell->m_pTargetAnim = StrDup("mywd_fire");
    pSpell->m_pTargetPalette = StrDup("mywd_fire_red");
    // A spell that isn't open in the dialog but stores the same palette id; it has to follow the
    // rename, or its id would point to nothing.
    CSpell* pOther = AddSpell("mywd_flare", "Flare", kSchoolAttack);
    pOther->m_pTargetAnim = StrDup("mywd_fire");
    pOther->m_pTargetPalette = StrDup("mywd_fire_red");
    Open(pSpell);
    EXPECT_EQ(PaletteSide(kTargetPalettes, kTargetPaletteButtons), "default mywd_fire_red* 1111");
    // Registered before the click, because the click doesn't return until the palette dialog has
    // been closed by this callback.
    worldfiles_testing::WhenModal<CPaletteDlg>(
        [](CPaletteDlg* pDialog)
        {
            pDialog->GetDlgItem<CEditBox>(1031)->setText("Blue");
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    Ctl<QPushButton>(dlg.get(), kMovePaletteButtons[1])->click();
    // Renaming changes the id as well: it is built from the id of the first frame, "mywd_fire1",
    // and the typed name "Blue". The list shows the name alone.
    ASSERT_NE(game()->m_PictureCatalog.FindPalette("mywd_fire1Blue"), nullptr);
    EXPECT_EQ(PaletteSide(kMovePalettes, kMovePaletteButtons), "default Blue* 1111");
    EXPECT_EQ(PaletteSide(kTargetPalettes, kTargetPaletteButtons), "default Blue* 1111");
    // The other spell is updated at once, before OK is pressed in this dialog, since the palette
    // itself has already changed its id in the catalogue.
    EXPECT_STREQ(pOther->m_pTargetPalette, "mywd_fire1Blue");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(dlg->m_pWork->m_pMovePalette, "mywd_fire1Blue");
    EXPECT_STREQ(dlg->m_pWork->m_pTargetPalette, "mywd_fire1Blue");
}

TEST_F(SpellDlgTest, SoundsThatNoLongerExistOpenAsNoneAndAreNotStored)
{
    // One sound id that isn't found and one that is, so the same run shows the first being dropped
    // and the second surviving.
    CSpell* pSpell = AddSpell("mywd_bolt", "Bolt", kSchoolAttack);
    pSpell->m_pMoveSound = StrDup("bsnd_gone");
    pSpell->m_pTargetSound = StrDup("bsnd_hitmiss");
    Open(pSpell);
    EXPECT_EQ(Combo(kMoveSoundCombo)->currentText(), "(none)");
    EXPECT_EQ(Combo(kTargetSoundCombo)->currentText(), "bsnd_hitmiss");
    // Playing is silent inside the editor.
    for (int nId : kTestButtons)
        Ctl<QPushButton>(dlg.get(), nId)->click();
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // The missing sound opened as "(none)", and OK stores what the combo box shows, so the stale
    // id becomes null without a message.
    EXPECT_EQ(dlg->m_pWork->m_pMoveSound, nullptr);
    EXPECT_STREQ(dlg->m_pWork->m_pTargetSound, "bsnd_hitmiss");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(SpellDlgTest, NewEntryStartsAsRestoreHpEffectAndReachesTheSpellOnOkOnly)
{
    CSpell* pSpell = AddSpell("mywd_bolt", "Bolt", kSchoolAttack);
    Open(pSpell);
    uint8_t nMode = 0;
    uint8_t nKind = 0;
    std::string title;
    // The callback runs inside the click below, so it can safely fill these locals by reference.
    // It accepts the entry untouched, which makes the stored effect the default one.
    worldfiles_testing::WhenModal<CEffectEntryDlg>(
        [&](CEffectEntryDlg* pEntry)
        {
            nMode = pEntry->m_pWork->m_nMode;
            nKind = pEntry->m_pWork->m_nKind;
            title = pEntry->windowTitle().toStdString();
            pEntry->accept();
        });
    Ctl<QPushButton>(dlg.get(), kAddEffect)->click();
    EXPECT_EQ(nMode, kEffectModeOnce);
    EXPECT_EQ(nKind, kEffectRestoreHp);
    EXPECT_EQ(title, "Velmoran Editor - New entry");
    CXListCtrl* pEntries = Ctl<CXListCtrl>(dlg.get(), kEffectList);
    ASSERT_EQ(pEntries->GetItemCount(), 1);
    EXPECT_EQ(pEntries->GetItemText(0, 0), "effect");
    EXPECT_EQ(pEntries->GetCurSel(), 0);
    // The list already shows the new entry, yet the spell in the game has none: the dialog works
    // on its copy, which is checked after OK.
    EXPECT_EQ(pSpell->GetEffectCount(), 0);
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    ASSERT_EQ(dlg->m_pWork->GetEffectCount(), 1);
    EXPECT_EQ(dlg->m_pWork->GetEffect(0)->m_nKind, kEffectRestoreHp);

    // Cancel in the entry dialog adds nothing; Delete asks first.
    Open(pSpell);
    // Reopening the same spell starts from an empty list again, since the accepted dialog above
    // changed only its own copy. The count of 0 therefore covers both that and the cancelled
    // entry.
    worldfiles_testing::WhenModal<CEffectEntryDlg>([](CEffectEntryDlg* pEntry) { pEntry->reject(); });
    Ctl<QPushButton>(dlg.get(), kAddEffect)->click();
    EXPECT_EQ(Ctl<CXListCtrl>(dlg.get(), kEffectList)->GetItemCount(), 0);
}

TEST_F(SpellDlgTest, SpellOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    // The prefix "base_" in place of "mywd_" is what marks these records as belonging to another
    // world and makes the dialog read-only.
    AddAnim("base_fire", kSpellAnimMoveAndTarget, 2, {"base_fire_red"});
    CSpell* pSpell = AddSpell("base_heal", "Heal", kSchoolHeal);
    pSpell->m_pMoveAnim = StrDup("base_fire");
    // A sound that isn't found, as in the sound test, but here its id has to survive, because
    // nothing of a foreign spell may be rewritten.
    pSpell->m_pMoveSound = StrDup("bsnd_gone");
    pSpell->m_nManaPerLevel = 250;
    CEffect* pEffect = (new CEffect)->InitForUsage(kUsageSpell);
    pEffect->m_nMode = kEffectModeOnce;
    pEffect->m_nKind = kEffectRestoreHp;
    pSpell->AddEffect(pEffect);
    Open(pSpell);
    EXPECT_EQ(Text(kIdEdit), "base_heal");
    EXPECT_EQ(Text(kManaPerLevelEdit), "2.50");
    for (CEditBox* pEdit : dlg->findChildren<CEditBox*>())
        EXPECT_FALSE(pEdit->isEnabled()) << pEdit->objectName().toStdString();
    for (QComboBox* pCombo : dlg->findChildren<QComboBox*>())
        EXPECT_FALSE(pCombo->isEnabled()) << pCombo->objectName().toStdString();
    for (int nId : {1280, 1281, 1282, 1283, 1271, 1272, 1273, 1284, 1274, 1275, 1276, 1285, 1500, 1501, 1502})
        EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), nId)->isEnabled()) << nId;
    // The lists stay usable so that the effects and palettes of a foreign spell can still be
    // looked at; only the controls that change something are disabled. The palette list has two
    // rows, the default and base_fire_red.
    EXPECT_TRUE(Ctl<CXListCtrl>(dlg.get(), kEffectList)->isEnabled());
    EXPECT_EQ(Ctl<CXListCtrl>(dlg.get(), kMovePalettes)->GetItemCount(), 2);

    // Changes the controls from code, which works even where they are disabled, so that an OK that
    // wrote anything back would show up in the checks below.
    Ctl<CXListCtrl>(dlg.get(), kMovePalettes)->SetCurSel(1);
    Type(kNameEdit, "Harm");
    PressOk();
    // OK closes such a spell with the result of a cancel and without a message, so a caller that
    // acts on Accepted leaves the record alone.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(dlg->m_pWork->m_pMoveSound, "bsnd_gone");
    EXPECT_EQ(dlg->m_pWork->m_pMovePalette, nullptr);
    EXPECT_STREQ(pSpell->m_pName, "Heal");
}

TEST_F(SpellDlgTest, ManagerOrdersBySchoolAndNameAndKeepsTheSelection)
{
    CSpell* pBolt = AddSpell("mywd_bolt", "Bolt", kSchoolAttack);
    pBolt->m_nPrice = 40;
    pBolt->m_nManaBase = 3;
    pBolt->m_nManaPerLevel = 150;
    pBolt->m_nTargetMode = kSpellTargetTouch;
    pBolt->m_pScript = StrDup("mywd_boltscript");
    // Ids and names are in opposite order, "mywd_aaa" being Mend and "mywd_zzz" being Cure, so the
    // list shows whether it sorts by name or by id.
    AddSpell("mywd_aaa", "Mend", kSchoolHeal);
    AddSpell("mywd_zzz", "Cure", kSchoolHeal);
    AddSpell("mywd_calm", "Calm", 4);
    // A spell of another world, expected to be absent from the manager's list.
    AddSpell("base_fog", "Fog", 6);
    manager = std::make_unique<CManageSpellsDlg>(frame.get());
    manager->OnInitDialog();
    CXListCtrl* pList = Ctl<CXListCtrl>(manager.get(), kManagerList);
    EXPECT_EQ(manager->windowTitle(), "Velmoran Editor - Manage spell types");
    Texts headings;
    for (int nColumn = 0; nColumn < pList->columnCount(); ++nColumn)
        headings.push_back(pList->horizontalHeaderItem(nColumn)->text().toStdString());
    EXPECT_EQ(headings, (Texts{"category", "id", "name", "target", "value", "sp", "script"}));
    const auto column = [pList](int nColumn)
    {
        Texts texts;
        for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
            texts.push_back(pList->GetItemText(nRow, nColumn).toStdString());
        return texts;
    };
    // Attack comes before heal here, alphabetically, although the dialog's combo box offers heal
    // first. Within heal, Cure precedes Mend by name.
    EXPECT_EQ(column(1), (Texts{"mywd_bolt", "mywd_zzz", "mywd_aaa", "mywd_calm"}));
    EXPECT_EQ(column(0), (Texts{"attack", "heal", "heal", "mind"}));
    Texts bolt;
    for (int nColumn = 0; nColumn < pList->columnCount(); ++nColumn)
        bolt.push_back(pList->GetItemText(0, nColumn).toStdString());
    // The "sp" cell joins the base mana and the mana per level: 3 and 150 hundredths read
    // "3/1.50".
    EXPECT_EQ(bolt, (Texts{"attack", "mywd_bolt", "Bolt", "touch", "40", "3/1.50", "mywd_boltscript"}));
    EXPECT_EQ(pList->GetItemText(1, 6), "-");
    EXPECT_EQ(pList->GetCurSel(), 0);

    // Delete selects the row that followed, in the list's order.
    pList->SetCurSel(1);
    // Row 1 is Cure. Once it is gone Mend moves up into row 1, so the selection keeps its index
    // but stands on the next spell.
    Ctl<QPushButton>(manager.get(), kManagerDelete)->click();
    EXPECT_EQ(responder.Texts(), Texts{"Are you sure you want to delete this spell type?"});
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Question);
    EXPECT_EQ(column(1), (Texts{"mywd_bolt", "mywd_aaa", "mywd_calm"}));
    EXPECT_EQ(pList->GetCurSel(), 1);

    // A clone is selected wherever its school and name put it.
    pList->SetCurSel(2);
    Ctl<QPushButton>(manager.get(), kManagerClone)->click();
    // The clone's id is the original's with a number added. It sorts directly behind the original,
    // in row 3.
    ASSERT_NE(game()->m_spells.FindById("mywd_calm2"), nullptr);
    EXPECT_EQ(column(1), (Texts{"mywd_bolt", "mywd_aaa", "mywd_calm", "mywd_calm2"}));
    EXPECT_EQ(pList->GetCurSel(), 3);

    // An edit that renames the spell moves its row.
    pList->SetCurSel(0);
    // Edits Bolt in row 0 to the name Zap and to index 4, "undead". Both changes affect the sort
    // key, so the row moves from the top to the end and the selection has to follow it to row 3.
    worldfiles_testing::WhenModal<CSpellDlg>(
        [](CSpellDlg* pSpellDlg)
        {
            pSpellDlg->GetDlgItem<CEditBox>(kNameEdit)->setText("Zap");
            pSpellDlg->GetDlgItem<QComboBox>(kCategoryCombo)->setCurrentIndex(4);
            pSpellDlg->accept();
        });
    Ctl<QPushButton>(manager.get(), kManagerEdit)->click();
    EXPECT_EQ(column(1), (Texts{"mywd_aaa", "mywd_calm", "mywd_calm2", "mywd_bolt"}));
    EXPECT_EQ(pList->GetCurSel(), 3);
    EXPECT_STREQ(pBolt->m_pName, "Zap");
    // The value went through the edit box as "1.50" and came back as 150, so an edit that doesn't
    // touch it loses nothing. pBolt is still the same object, updated in place.
    EXPECT_EQ(pBolt->m_nManaPerLevel, 150);

    // A new spell appears in its place, selected.
    worldfiles_testing::WhenModal<CSpellDlg>(
        [](CSpellDlg* pSpellDlg)
        {
            pSpellDlg->GetDlgItem<CEditBox>(kIdEdit)->setText("mywd_new");
            pSpellDlg->GetDlgItem<CEditBox>(kNameEdit)->setText("Aura");
            // The new spell needs a description to pass OK. Its category is left at the default,
            // attack, and as the only spell there it lands in row 0.
            ShowEditText(pSpellDlg->GetDlgItem(kDescriptionEdit), "Glows.");
            pSpellDlg->accept();
        });
    Ctl<QPushButton>(manager.get(), kManagerAdd)->click();
    EXPECT_EQ(column(1), (Texts{"mywd_new", "mywd_aaa", "mywd_calm", "mywd_calm2", "mywd_bolt"}));
    EXPECT_EQ(pList->GetCurSel(), 0);
}

} // namespace
