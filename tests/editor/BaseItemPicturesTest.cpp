/*
 * Drives the dialog that manages picture sets of base items through its own widgets, and checks
 * the list and buttons as well as the item table and picture catalogue behind them. Open builds
 * the dialog and finds the list, so it has to run before Button, Cell or ShowKind. Uploads go
 * through UploadWith, which arms the answers to the file dialog and the id prompt before it
 * clicks. Messages collect in responder, where LastMessage reads the latest one.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/items/BaseItemPicturesDlg.h"
#include "tests/editor/BaseItemsFixture.h"

#include <cstring>
#include <memory>

namespace
{

using namespace base_items_testing;

constexpr int kKindId = 1469;
constexpr int kListId = 1470;
constexpr int kAddId = 1471;
constexpr int kDeleteId = 1472;
constexpr int kReplaceId = 1473;
constexpr int kPreviewId = 1059;

class BaseItemPictures : public BaseItemsFixture
{
protected:
    void TearDown() override
    {
        // The dialog goes first, while the frame it was built on still stands; list points at a
        // control inside it and must not be used afterwards.
        dlg.reset();
        BaseItemsFixture::TearDown();
    }

    void Open()
    {
        dlg = std::make_unique<CManageBaseItemPicturesDlg>(frame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
    }

    QPushButton* Button(int nId) { return Ctl<QPushButton>(dlg.get(), nId); }
    QString Cell(int nColumn) { return list->GetItemText(list->GetCurSel(), nColumn); }
    // Choose also emits activated, which Qt sends for a user's choice but not for setCurrentIndex.
    // A missing entry fails the test but returns from Choose alone, so the test body runs on.
    void ShowKind(const char* pKind) { Choose(Ctl<QComboBox>(dlg.get(), kKindId), pKind); }

    std::unique_ptr<CManageBaseItemPicturesDlg> dlg;
    CXListCtrl* list = nullptr;
};

TEST_F(BaseItemPictures, AddedSetsAreListedByKind)
{
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage base item type pictures");
    EXPECT_EQ(ComboTexts(Ctl<QComboBox>(dlg.get(), kKindId)), (Texts{"inventory", "dropped"}));
    EXPECT_TRUE(Button(kAddId)->isEnabled());
    UploadWith(Button(kAddId), "sack", 50, 50, true);
    const CBaseItemPicture* pSack = Items().FindBaseItemPicture("mywd_sack");
    ASSERT_NE(pSack, nullptr);
    EXPECT_EQ(pSack->m_nInventory, 1);
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_sack"}));
    // Column 1 reads 0 while no base item type names the set; the delete test finds 1 there once a
    // type does.
    EXPECT_EQ(Cell(1), "0");
    EXPECT_EQ(Cell(2), "1");
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), kPreviewId)->HasPicture());
    EXPECT_TRUE(Button(kDeleteId)->isEnabled());
    EXPECT_TRUE(Button(kReplaceId)->isEnabled());

    ShowKind("dropped");
    EXPECT_EQ(testing_support::ListRowTexts(list), Texts{});
    EXPECT_FALSE(Button(kDeleteId)->isEnabled());
    EXPECT_FALSE(Button(kReplaceId)->isEnabled());
    // 120 is over the limit of 100 although 80 fits, so one side is enough for a refusal. The
    // refusal comes before the id prompt, hence the false.
    UploadWith(Button(kAddId), "toobig", 120, 80, false);
    EXPECT_EQ(LastMessage(), "The picture mustn't be larger than 100x100.");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Stop);
    EXPECT_EQ(Items().FindBaseItemPicture("mywd_toobig"), nullptr);
    UploadWith(Button(kAddId), "onfloor", 50, 50, true);
    ASSERT_NE(Items().FindBaseItemPicture("mywd_onfloor"), nullptr);
    // The kind shown during the upload decides the flag: "inventory" gave 1 above, "dropped" gives
    // 0 here.
    EXPECT_EQ(Items().FindBaseItemPicture("mywd_onfloor")->m_nInventory, 0);
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_onfloor"}));
    EXPECT_EQ(testing_support::ListCurrentText(list), "mywd_onfloor");
}

TEST_F(BaseItemPictures, DeleteRefusesSetsInUseAndSetsOfOtherWorlds)
{
    CBaseItemPicture* pUsed = AddPictureSet("dropsword", false, 20, 20);
    AddPictureSet("dropaxe", false, 20, 20);
    CBaseItemType* pSword = AddBaseType("mywd_sword", 1, 1);
    pSword->SetDroppedPicture("mywd_dropsword");
    game()->m_PictureCatalog.CreatePaletteWithColours("mywd_dropaxered", nullptr, 0);
    // Ties the palette to the set by name, so that deleting the set can be seen to take the
    // palette out of the catalogue too.
    Items().FindBaseItemPicture("mywd_dropaxe")->AddName("mywd_dropaxered");
    Open();
    ShowKind("dropped");
    testing_support::SelectListRow(list, "mywd_dropsword");
    EXPECT_EQ(Cell(1), "1");
    Button(kDeleteId)->click();
    EXPECT_EQ(LastMessage(), "One or more base item types use these pictures.");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Stop);
    EXPECT_EQ(Items().FindBaseItemPicture("mywd_dropsword"), pUsed);
    EXPECT_NE(Picture("mywd_dropsword"), nullptr);

    // An unused set goes at once with its picture and palettes.
    const size_t nBefore = responder.Messages().size();
    testing_support::SelectListRow(list, "mywd_dropaxe");
    Button(kDeleteId)->click();
    EXPECT_EQ(responder.Messages().size(), nBefore);
    EXPECT_EQ(Items().FindBaseItemPicture("mywd_dropaxe"), nullptr);
    EXPECT_EQ(Picture("mywd_dropaxe"), nullptr);
    EXPECT_EQ(game()->m_PictureCatalog.FindPalette("mywd_dropaxered"), nullptr);
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_dropsword"}));

    // Under "(all)" neither Delete nor Replace is offered; a set of another world is refused in any case.
    CBaseItemPicture* pForeign = new CBaseItemPicture;
    pForeign->GetId().SetName("base_dropold");
    pForeign->m_nInventory = 0;
    Items().AddBaseItemPicture(pForeign);
    QComboBox* pWorlds = Ctl<QComboBox>(dlg.get(), 1095);
    pWorlds->setCurrentIndex(pWorlds->findText("(all)"));
    testing_support::SelectListRow(list, pForeign->GetId().GetName());
    EXPECT_FALSE(Button(kDeleteId)->isEnabled());
    EXPECT_FALSE(Button(kReplaceId)->isEnabled());
    // The handlers are called directly because click() does nothing on a disabled button; they
    // have to refuse by themselves.
    dlg->OnDelete();
    EXPECT_EQ(LastMessage(), "You can't delete an item picture defined in another world.");
    dlg->OnReplace();
    EXPECT_EQ(LastMessage(), "You can't replace an item picture defined in another world.");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Stop);
    EXPECT_EQ(Items().FindBaseItemPicture(pForeign->GetId().GetName()), pForeign);
}

TEST_F(BaseItemPictures, ReplaceSwapsThePictureOnlyWhenTheNewOneIsStored)
{
    AddPictureSet("dropbag", false, 20, 20);
    CBaseItemPicture* pSet = Items().FindBaseItemPicture("mywd_dropbag");
    pSet->AddName("mywd_dropbagred");
    Open();
    ShowKind("dropped");
    testing_support::SelectListRow(list, "mywd_dropbag");

    // A refused file leaves the old picture in place.
    UploadWith(Button(kReplaceId), "wide", 120, 80, false);
    EXPECT_EQ(LastMessage(), "The picture mustn't be larger than 100x100.");
    ASSERT_NE(Picture("mywd_dropbag"), nullptr);
    EXPECT_EQ(Picture("mywd_dropbag")->GetWidth(), 20);

    // Replace keeps the set's id and so asks no prompt; the file name "bigger" must not turn into
    // a picture id.
    UploadWith(Button(kReplaceId), "bigger", 60, 40, false);
    EXPECT_EQ(Items().FindBaseItemPicture("mywd_dropbag"), pSet);
    ASSERT_NE(Picture("mywd_dropbag"), nullptr);
    EXPECT_EQ(Picture("mywd_dropbag")->GetWidth(), 60);
    EXPECT_EQ(Picture("mywd_dropbag")->GetHeight(), 40);
    EXPECT_EQ(Picture("mywd_bigger"), nullptr);
    ASSERT_EQ(pSet->GetCount(), 2);
    EXPECT_STREQ(pSet->GetName(1), "mywd_dropbagred");
    EXPECT_EQ(testing_support::ListCurrentText(list), "mywd_dropbag");
    EXPECT_EQ(Ctl<CPictureCtrl>(dlg.get(), kPreviewId)->GetPictureWidth(), 60);
    // Walks the catalogue for names with a '~', which Replace must not leave behind. Entries
    // without a picture or a name pass.
    for (int i = 1; i < game()->m_PictureCatalog.GetPictureCount(); ++i)
    {
        const CPicture* pPicture = game()->m_PictureCatalog.GetPictureAt(static_cast<uint16_t>(i));
        const char* pName = pPicture ? pPicture->GetName() : nullptr;
        EXPECT_TRUE(!pName || !std::strchr(pName, '~')) << pName;
    }

    // The world saves the new picture under the set's id.
    dlg.reset();
    // A fatal assertion inside a helper ends only that helper, so the macro is needed to stop here
    // when the reload fails. Afterwards the records are looked up by id again, as pSet dates from
    // before the reload.
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    ASSERT_NE(Picture("mywd_dropbag"), nullptr);
    EXPECT_EQ(Picture("mywd_dropbag")->GetWidth(), 60);
    ASSERT_NE(Items().FindBaseItemPicture("mywd_dropbag"), nullptr);
    EXPECT_EQ(Items().FindBaseItemPicture("mywd_dropbag")->GetCount(), 2);
}

} // namespace
