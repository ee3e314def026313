/*
 * Drives the item type manager dialog against real worlds on disk and checks both its list and the
 * item type table behind it. A test first adds types to the table, then Open() builds the dialog,
 * and after that the class, type and world combo boxes decide together which rows the list shows.
 * Buttons are clicked by control id. Because such a click can block inside a nested modal dialog,
 * the handler that will answer that dialog is registered with WhenModal before the click. The
 * later tests also save, close and reload worlds, so there they look item types up again by id
 * after each load.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "editor/dialogs/items/BaseItemTypeDlg.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "editor/dialogs/items/ManageItemTypesDlg.h"
#include "editor/dialogs/items/SelectBaseItemTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/world/EffectList.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "tests/editor/ItemTypesFixture.h"

#include <QComboBox>
#include <QPushButton>

namespace
{

using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

constexpr int kListId = 1083;
constexpr int kAddId = 1096;
constexpr int kEditId = 1097;
constexpr int kDeleteId = 1098;
constexpr int kCloneId = 1099;
constexpr int kClassId = 1089;
constexpr int kTypeId = 1090;
constexpr int kWorldId = 1095;

class ManageItemTypes : public worldfiles_testing::ItemTypesFixture
{
protected:
    // The dialog was built on the frame, so it is destroyed while the frame still exists. Leaving
    // it to the member's destructor would run it after the fixture's own teardown.
    void TearDown() override
    {
        dlg.reset();
        ItemTypesFixture::TearDown();
    }

    // Calls OnInitDialog() directly instead of running the dialog modally, so control comes
    // straight back to the test. Call it after adding the types that the first listing should
    // contain.
    void Open()
    {
        dlg = std::make_unique<CManageItemTypesDlg>(frame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
    }

    QComboBox* Combo(int nId) const { return Ctl<QComboBox>(dlg.get(), nId); }
    // findText() matches the whole text. A text that isn't in the box gives -1, which clears the
    // selection instead of failing here, so a misspelled name shows up only in later checks.
    void Choose(int nId, const char* pText) { Combo(nId)->setCurrentIndex(Combo(nId)->findText(pText)); }
    void ShowAllWorlds() { Combo(kWorldId)->setCurrentIndex(0); }
    void ShowWorld(const char* pText) { Choose(kWorldId, pText); }
    Texts Rows() const { return testing_support::ListRowTexts(list); }
    std::string Current() const { return testing_support::ListCurrentText(list); }
    void SelectRow(const char* pId) { testing_support::SelectListRow(list, pId); }
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }
    // The cells of the current row after the id.
    Texts CurrentCells() const
    {
        // Column 0 holds the id and is skipped, so cell n is list column n + 1: CurrentCells()[1]
        // is column 2, the type, and CurrentCells()[7] is column 8, the palette.
        Texts cells;
        for (int nColumn = 1; nColumn < list->columnCount(); ++nColumn)
            cells.push_back(list->GetItemText(list->GetCurSel(), nColumn).toStdString());
        return cells;
    }
    bool HasPreview(int nId) const { return Ctl<CPictureCtrl>(dlg.get(), nId)->HasPicture(); }

    std::unique_ptr<CManageItemTypesDlg> dlg;
    // Belongs to the dialog and is valid only between Open() and the reset of dlg.
    CXListCtrl* list = nullptr;
};

TEST_F(ManageItemTypes, OpensOnShortSwordsOfTheCurrentWorld)
{
    // The two numbers are category and subtype: 1, 1 is a short sword and 1, 3 a mace. The sword
    // is added before the dagger, yet the dagger is listed first, because rows are ordered by id.
    AddType("mywd_sword", 1, 1);
    AddType("mywd_dagger", 1, 1);
    AddType("mywd_mace", 1, 3);
    // Belongs to another world by its prefix, so it stays hidden until the world filter is set to
    // all worlds.
    AddType("base_sword", 1, 1);
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage Item Types");
    EXPECT_EQ(Combo(kClassId)->currentText(), "Weapon");
    EXPECT_EQ(Combo(kClassId)->count(), 16);
    EXPECT_EQ(Combo(kTypeId)->currentText(), "short sword");
    EXPECT_EQ(Combo(kTypeId)->count(), 13);
    EXPECT_EQ(Rows(), (Texts{"mywd_dagger", "mywd_sword"}));
    EXPECT_EQ(list->columnCount(), 11);
    EXPECT_EQ(list->horizontalHeaderItem(10)->text(), "outfit");

    Choose(kTypeId, "mace");
    EXPECT_EQ(Rows(), (Texts{"mywd_mace"}));
    ShowAllWorlds();
    Choose(kTypeId, "short sword");
    EXPECT_EQ(Rows(), (Texts{"base_sword", "mywd_dagger", "mywd_sword"}));
}

TEST_F(ManageItemTypes, ChoosingAClassStartsOnItsFirstTypeAndMarksHomemadePotions)
{
    AddType("mywd_potion", 8, 1);
    // Flag value 1 is what turns the type cell from "Potion" into "Potion(H)".
    AddType("mywd_brew", 8, 1)->m_nFlags = 1;
    Open();
    // Moves the type box off its first entry, so that the class change below has a selection to
    // reset.
    Choose(kTypeId, "mace");
    Choose(kClassId, "Potion");
    EXPECT_EQ(Combo(kTypeId)->count(), 1);
    EXPECT_EQ(Combo(kTypeId)->currentText(), "Potion");
    EXPECT_EQ(Rows(), (Texts{"mywd_brew", "mywd_potion"}));
    SelectRow("mywd_brew");
    EXPECT_EQ(CurrentCells()[1], "Potion(H)");
    SelectRow("mywd_potion");
    EXPECT_EQ(CurrentCells()[1], "Potion");
}

TEST_F(ManageItemTypes, ColumnsShowTheFinalPriceAndTheType)
{
    CItemType* pPlain = AddType("mywd_plain", 1, 1);
    pPlain->m_nValue = 100;
    pPlain->m_nEnchantStorage = 25;
    // Weight is held in hundredths: 205 is shown as "2.05".
    pPlain->m_nWeight = 205;
    pPlain->m_nMaxCondition = 2500;
    pPlain->m_nAutoStyle = 3;
    pPlain->m_nOutfit = 4;
    CItemType* pMagic = AddType("mywd_magic", 1, 1);
    pMagic->m_nValue = 100;
    // Fortify skill 10: storage 10 x 10 + 150, price 10 x 10 x 8 + 200, as the manager prices it.
    pMagic->m_pEffects = new CEffectList;
    // InitForUsage() gives back the effect itself, which allows the chained call. It takes the
    // usage from the item type, so the type has to exist first.
    CEffect* pFortify = (new CEffect)->InitForUsage(pMagic->GetEffectUsage());
    pFortify->m_nKind = kEffectFortifySkill;
    pFortify->m_nMagnitudeBase = 10;
    pMagic->m_pEffects->Add(pFortify);
    pMagic->SetInventoryPalette("mywd_rusty");
    game()->m_PictureCatalog.CreatePalette("mywd_rusty", StrDup("Rusty"));
    // Names a palette that the catalogue doesn't hold. The list then shows "def", the same text as
    // for the plain type, which chose no palette.
    CItemType* pMissing = AddType("mywd_missing", 1, 1);
    pMissing->SetInventoryPalette("mywd_nosuch");
    AddType("mywd_empty", 1, 1)->SetInventoryPalette("");
    Open();
    SelectRow("mywd_plain");
    // The price cell is value plus enchantment: 100 + 25 = 125. Without an effect list that 25 is
    // taken as it stands, and the effects cell shows "-".
    EXPECT_EQ(CurrentCells(),
              (Texts{"plain", "short sword", "125", "2.05", "25", "-", "2500", "def", "better", "4"}));
    SelectRow("mywd_magic");
    // The test sets no storage or effect price for this type, so the manager has worked them out
    // itself: storage 100 + 150 = 250, effect price 800 + 200 = 1000, and with the value of 100 a
    // final price of 1100.
    EXPECT_EQ(CurrentCells(),
              (Texts{"magic", "short sword", "1100", "0.00", "250", "x", "1000", "Rusty", "none", "0"}));
    SelectRow("mywd_missing");
    EXPECT_EQ(CurrentCells()[7], "def");
    SelectRow("mywd_empty");
    EXPECT_EQ(CurrentCells()[7], "def");
}

TEST_F(ManageItemTypes, PreviewsShowTheBaseTypesPicturesAndNothingWithoutOne)
{
    // Built on a base type id that this test never adds. The pictures are reached through the base
    // type, so this row must leave both previews empty.
    AddType("mywd_orphan", 8, 1, "mywd_gone");
    Open();
    // The potion selected first belongs to the base world and is listed only with the world filter
    // opened up.
    ShowAllWorlds();
    Choose(kClassId, "Potion");
    SelectRow("base_homepotion");
    EXPECT_TRUE(HasPreview(1100));
    EXPECT_TRUE(HasPreview(1427));
    SelectRow("mywd_orphan");
    EXPECT_FALSE(HasPreview(1100));
    EXPECT_FALSE(HasPreview(1427));
    // Removing the selection must empty the preview and disable Edit, which has no row to work on.
    list->SetCurSel(-1);
    EXPECT_FALSE(HasPreview(1100));
    EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), kEditId)->isEnabled());
}

TEST_F(ManageItemTypes, CloneFindsAFreeIdInTheCurrentWorld)
{
    struct Case
    {
        const char* pSource;
        const char* pShownWorld;
        const char* pCopy;
    };
    // The value of 77 is there to show that a clone takes over the fields of its source, not just
    // its name.
    AddType("base_sword", 1, 1)->m_nValue = 77;
    AddType("mywd_smith", 1, 1);
    AddType("mywd_smith2", 1, 1);
    Open();
    // A clone's id gets the current world's prefix and a number from 2 up. base_sword becomes
    // mywd_sword2; for mywd_smith the 2 is taken by mywd_smith2, so the copy is mywd_smith3.
    for (const Case& c : {Case{"base_sword", "Velmoran (base)", "mywd_sword2"},
                          Case{"mywd_smith", "My world (mywd)", "mywd_smith3"}})
    {
        // Set in each round, because cloning switches the filter to the current world to bring the
        // copy into view.
        ShowWorld(c.pShownWorld);
        SelectRow(c.pSource);
        Press(kCloneId);
        EXPECT_EQ(Combo(kWorldId)->currentText(), "My world (mywd)") << c.pSource;
        EXPECT_EQ(Current(), c.pCopy);
        const CItemType* pCopy = game()->m_ItemTypeTable.FindItemType(c.pCopy);
        // Fatal, since the next line reads through the pointer.
        ASSERT_NE(pCopy, nullptr) << c.pCopy;
        EXPECT_EQ(pCopy->m_nValue, game()->m_ItemTypeTable.FindItemType(c.pSource)->m_nValue);
    }
}

TEST_F(ManageItemTypes, DeleteAsksAndRemovesOnYes)
{
    AddType("mywd_sword", 1, 1);
    Open();
    SelectRow("mywd_sword");
    // Only one answer is queued. The second press finds the queue empty and gets the responder's
    // default, which counts as yes here.
    responder.QueueAnswer(platform::MessageButton::No);
    Press(kDeleteId);
    EXPECT_NE(game()->m_ItemTypeTable.FindItemType("mywd_sword"), nullptr);
    Press(kDeleteId);
    EXPECT_EQ(game()->m_ItemTypeTable.FindItemType("mywd_sword"), nullptr);
    EXPECT_TRUE(Rows().empty());
    // Two messages prove that the question was asked on both presses, not only on the refused one.
    ASSERT_EQ(responder.Messages().size(), 2u);
    EXPECT_EQ(responder.Messages()[0].text, "Are you sure you want to delete this item type?");
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Question);
}

TEST_F(ManageItemTypes, AddWithoutABaseTypeOfTheActiveClassCreatesNothing)
{
    Open();
    Choose(kTypeId, "short bow");
    const int nCount = game()->m_ItemTypeTable.GetItemTypeCount();
    // Set inside the handler. Without it the unchanged count would also pass if the picker had
    // never opened.
    bool bPicked = false;
    WhenModal<CSelectBaseItemTypeDlg>(
        [&](CSelectBaseItemTypeDlg* pPicker)
        {
            bPicked = true;
            // The picker is opened for the type chosen in the combo box: "short bow" is subtype 9.
            EXPECT_EQ(pPicker->m_nType, 9);
            pPicker->findChild<QPushButton*>("1")->click();
        });
    Press(kAddId);
    EXPECT_TRUE(bPicked);
    EXPECT_EQ(game()->m_ItemTypeTable.GetItemTypeCount(), nCount);
}

TEST_F(ManageItemTypes, AddBuildsTheNewTypeOnThePickedBaseType)
{
    CBaseItemType* pBase = AddBase("mywd_bowbase", 1, 9);
    Open();
    Choose(kTypeId, "short bow");
    // Add opens two dialogs in turn, first the picker and then the item type dialog, and each
    // needs its handler before the press. Ok is clicked without choosing a row, so the picker must
    // already have the base type selected.
    WhenModal<CSelectBaseItemTypeDlg>([](CSelectBaseItemTypeDlg* pPicker)
                                      { pPicker->findChild<QPushButton*>("1")->click(); });
    WhenModal<CItemTypeDlg>(
        [](CItemTypeDlg* pDlg)
        {
            pDlg->m_pWork->GetId().SetName("mywd_bow");
            pDlg->m_pWork->SetName("Bow");
            // The qualified call skips any override of accept(), so the values just written to
            // m_pWork are what the manager receives, without the dialog's own Ok handling.
            pDlg->QDialog::accept();
        });
    Press(kAddId);
    EXPECT_EQ(dlg->m_pBaseItemType, pBase);
    const CItemType* pBow = game()->m_ItemTypeTable.FindItemType("mywd_bow");
    ASSERT_NE(pBow, nullptr);
    EXPECT_STREQ(pBow->GetName(), "Bow");
    EXPECT_STREQ(pBow->GetBaseType(), "mywd_bowbase");
    // Neither number is set in the handler; category 1 and subtype 9 come from the way the new
    // type was created.
    EXPECT_EQ(pBow->m_nCategory, 1);
    EXPECT_EQ(pBow->m_nSubtype, 9);
    EXPECT_EQ(pBow->m_pGame, game());
    EXPECT_EQ(Current(), "mywd_bow");
}

TEST_F(ManageItemTypes, EditCopiesTheWorkingCopyBackOnlyOnOk)
{
    CItemType* pSword = AddType("mywd_sword", 1, 1);
    Open();
    SelectRow("mywd_sword");
    WhenModal<CItemTypeDlg>(
        [](CItemTypeDlg* pDlg)
        {
            pDlg->m_pWork->SetName("Changed");
            pDlg->QDialog::reject();
        });
    Press(kEditId);
    // AddType() names a type after its id without the world prefix, so "sword" is the untouched
    // name.
    EXPECT_STREQ(pSword->GetName(), "sword");

    WhenModal<CItemTypeDlg>(
        [](CItemTypeDlg* pDlg)
        {
            pDlg->m_pWork->SetName("Longsword");
            pDlg->QDialog::accept();
        });
    Press(kEditId);
    // Read through the pointer taken before the edit: Ok changes the object in the table and
    // doesn't replace it, so other pointers to it stay good.
    EXPECT_STREQ(pSword->GetName(), "Longsword");
    EXPECT_EQ(list->GetItemText(list->GetCurSel(), 1), "Longsword");
}

// The resource world, edited and saved on its own, deletes the base type that an item type of this world is
// built on: this world still loads, lists and edits the item type, and saves.
TEST_F(ManageItemTypes, AnItemTypeWhoseBaseTypeTheResourceWorldDeletedStillLoadsAndEdits)
{
    // Each world change in this test saves, closes and loads in this order. The steps are fatal
    // checks, as all later ones rely on the right world being open.
    ASSERT_TRUE(frame->SaveWorld());
    ASSERT_TRUE(frame->ConfirmClose(false));
    ASSERT_TRUE(LoadKitWorld("VelmoranRes.pdb"));
    const CBaseItemPicture* pDrop = nullptr;
    // This reference is used across all the world changes below, whereas the item types are looked
    // up anew after each load.
    CItemTypeTable& items = game()->m_ItemTypeTable;
    for (int i = 0; i < items.GetBaseItemPictureCount() && !pDrop; ++i)
    {
        const CBaseItemPicture* pSet = items.GetBaseItemPictureAt(i);
        // rfind() with position 0 tests for a prefix. The loop stops at the first picture of the
        // resource world that isn't an inventory picture, which can then serve as a dropped
        // picture.
        if (pSet->m_nInventory == 0 && std::string(pSet->GetId().GetName()).rfind("bres_", 0) == 0)
            pDrop = pSet;
    }
    ASSERT_NE(pDrop, nullptr);
    AddBase("bres_pendant", 4, 1)->SetDroppedPicture(pDrop->GetId().GetName());
    ASSERT_TRUE(frame->SaveWorld());

    ASSERT_TRUE(frame->ConfirmClose(false));
    ASSERT_TRUE(LoadKitWorld("VelmoranMine.pdb"));
    // The base type must still exist at this point, so that this world's file is saved with a
    // reference that only later loses its target.
    AddType("mywd_pendant", 4, 1, "bres_pendant");
    ASSERT_TRUE(frame->SaveWorld());

    ASSERT_TRUE(frame->ConfirmClose(false));
    ASSERT_TRUE(LoadKitWorld("VelmoranRes.pdb"));
    {
        // The inner scope destroys this manager before the world is saved and closed.
        CManageBaseItemTypesDlg manager(frame.get());
        manager.OnInitDialog();
        QComboBox* pWorlds = Ctl<QComboBox>(&manager, kWorldId);
        // The entries carry world pointers as integers, so the current world is found by its
        // address and not by its title.
        pWorlds->setCurrentIndex(
            pWorlds->findData(QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(frame->m_pWorld))));
        testing_support::SelectListRow(Ctl<CXListCtrl>(&manager, 1077), "bres_pendant");
        Ctl<QPushButton>(&manager, 1082)->click();
    }
    ASSERT_EQ(items.FindBaseItemType("bres_pendant"), nullptr);
    ASSERT_TRUE(frame->SaveWorld());

    ASSERT_TRUE(frame->ConfirmClose(false));
    ASSERT_TRUE(LoadKitWorld("VelmoranMine.pdb"));
    CItemType* pPendant = items.FindItemType("mywd_pendant");
    ASSERT_NE(pPendant, nullptr);
    // With the base type gone there is no dropped picture to resolve, and the index falls back to
    // 0.
    EXPECT_EQ(pPendant->m_nDropPictureIndex, 0);
    Open();
    Choose(kClassId, "Accessory");
    SelectRow("mywd_pendant");
    EXPECT_FALSE(HasPreview(1427));
    // Clicks the real Ok button, unlike the tests that call QDialog::accept(), so the dialog's own
    // handling has to cope with the absent base type.
    WhenModal<CItemTypeDlg>([](CItemTypeDlg* pDlg) { pDlg->GetDlgItem<QPushButton>(1)->click(); });
    Press(kEditId);
    // The id is kept although it no longer resolves, so editing and saving don't lose the
    // reference.
    EXPECT_STREQ(pPendant->GetBaseType(), "bres_pendant");
    EXPECT_TRUE(frame->SaveWorld());
}

// A palette made in the item type dialog for the picture of a base world's base type goes into that
// picture's palette list at once, and this world saves it with the item type that chose it.
TEST_F(ManageItemTypes, APaletteMadeForABaseWorldsPictureIsSavedWithThisWorld)
{
    const CItemTypeTable& items = game()->m_ItemTypeTable;
    const CBaseItemType* pBread = items.FindBaseItemType("base_foodbase");
    ASSERT_NE(pBread, nullptr);
    // Copied into a string, because the reload further down replaces the objects that own the
    // text.
    const std::string setId = pBread->GetInventoryPicture();
    const int nPalettes = items.FindBaseItemPicture(setId.c_str())->GetCount();
    Open();
    Choose(kClassId, GetItemClassName(pBread->m_nCategory));
    WhenModal<CSelectBaseItemTypeDlg>([](CSelectBaseItemTypeDlg* pPicker)
                                      { pPicker->findChild<QPushButton*>("1")->click(); });
    WhenModal<CItemTypeDlg>(
        [](CItemTypeDlg* pDlg)
        {
            // Registered from within the outer handler, since the palette dialog opens only on the
            // button click below, while the item type dialog is still running.
            WhenModal<CPaletteDlg>(
                [](CPaletteDlg* pPaletteDlg)
                {
                    pPaletteDlg->GetDlgItem<CEditBox>(1031)->setText("Tint");
                    pPaletteDlg->GetDlgItem<QPushButton>(1)->click();
                });
            pDlg->GetDlgItem<QPushButton>(1228)->click();
            pDlg->m_pWork->GetId().SetName("mywd_tintedbread");
            pDlg->m_pWork->SetName("Tinted bread");
            pDlg->QDialog::accept();
        });
    Press(kAddId);
    // Swaps the five-character world prefix for this world's and appends the palette name: a
    // picture set base_loaf would give mywd_loafTint.
    const std::string palette = setId.substr(5).insert(0, "mywd_") + "Tint";
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    // One more than before, counted after the reload, so the entry in the other world's picture
    // set came back from this world's file.
    EXPECT_EQ(items.FindBaseItemPicture(setId.c_str())->GetCount(), nPalettes + 1);
    EXPECT_NE(game()->m_PictureCatalog.FindPalette(palette.c_str()), nullptr);
    ASSERT_NE(items.FindItemType("mywd_tintedbread"), nullptr);
    EXPECT_STREQ(items.FindItemType("mywd_tintedbread")->GetInventoryPalette(), palette.c_str());
}

// A spell's price raised after the item types that cast it were priced: the manager opened and closed with
// Ok leaves them with the storage and price that the spell now costs.
TEST_F(ManageItemTypes, TheManagerPricesTheWorldsEnchantedTypesAnew)
{
    CSpell* pSpell = new CSpell;
    pSpell->GetId().SetName("mywd_spark");
    pSpell->m_nPrice = 100;
    // The effect refers to the spell by id, so the spell has to be in the table before the manager
    // can price it.
    game()->m_spells.Add(pSpell);
    CItemType* pMail = AddType("mywd_mail", kItemCategoryHeavyArmor, 1);
    pMail->m_pEffects = new CEffectList;
    CEffect* pCast = (new CEffect)->InitForUsage(pMail->GetEffectUsage());
    pCast->m_nKind = kEffectCastSpell;
    pCast->m_nMagnitudeBase = 1;
    pCast->SetArgument("mywd_spark");
    pMail->m_pEffects->Add(pCast);
    // As the item type dialog priced it: a fifth and a half of the spell's price.
    pMail->m_nEnchantStorage = 20;
    pMail->m_pEffects->m_nPriceValue = 50;

    // From 200 a fifth is 40 and a half is 100. The stored 20 and 50 would survive if the manager
    // trusted the numbers already in the type.
    pSpell->m_nPrice = 200;
    Open();
    dlg->findChild<QPushButton*>("1")->click();
    EXPECT_EQ(pMail->m_nEnchantStorage, 40);
    EXPECT_EQ(pMail->m_pEffects->m_nPriceValue, 100);
}

} // namespace
