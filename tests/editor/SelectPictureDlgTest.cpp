/*
 * Checks the dialog that picks one base item picture set of a given kind, from its list to the id
 * it hands back. Each test adds its own sets to those the fixture's worlds hold, builds a dialog
 * on the fixture's frame and calls OnInitDialog before it touches a control. The controls are
 * driven by their numeric ids, and the result is read from m_selectedId after a button click.
 */
#include "editor/dialogs/items/SelectPictureDlg.h"
#include "editor/Image/PictureCtrl.h"
#include "tests/editor/BaseItemsFixture.h"

#include <algorithm>

namespace
{

using namespace base_items_testing;

constexpr int kIdComboId = 1226;
constexpr int kPreviewId = 1059;

class SelectPicture : public BaseItemsFixture
{
protected:
    // The sets of the kind that the kit's worlds already hold, sorted, with the test's ids among them.
    Texts SortedSetIds(int nKind, Texts extra)
    {
        // The sets added by the test are in this collection too, so an id already in extra is
        // skipped; otherwise it would be expected twice.
        for (int i = 0; i < Items().GetBaseItemPictureCount(); ++i)
        {
            const CBaseItemPicture* pSet = Items().GetBaseItemPictureAt(i);
            if (pSet->m_nInventory == nKind && !pSet->GetId().IsEmpty() &&
                std::find(extra.begin(), extra.end(), pSet->GetId().GetName()) == extra.end())
                extra.push_back(pSet->GetId().GetName());
        }
        std::sort(extra.begin(), extra.end());
        return extra;
    }
};

TEST_F(SelectPicture, ListsTheSetsOfOneKindSortedAndPicksTheFirst)
{
    // Added in descending order within each kind, so a list in insertion order would not pass.
    AddPictureSet("zsack", true);
    AddPictureSet("asword", true);
    AddPictureSet("dropsword", false, 20, 10);
    AddPictureSet("adropaxe", false, 30, 10);
    struct Case
    {
        int nKind;
        Texts own;
    };
    for (const Case& c :
         {Case{1, {"mywd_asword", "mywd_zsack"}}, Case{0, {"mywd_adropaxe", "mywd_dropsword"}}})
    {
        CSelectPictureDlg dlg(frame.get(), c.nKind);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.windowTitle(), "Velmoran Editor - Select picture");
        QComboBox* pIds = Ctl<QComboBox>(&dlg, kIdComboId);
        const Texts expected = SortedSetIds(c.nKind, c.own);
        EXPECT_EQ(ComboTexts(pIds), expected) << c.nKind;
        for (const std::string& id : c.own)
            EXPECT_NE(std::find(expected.begin(), expected.end(), id), expected.end()) << id;
        ASSERT_EQ(pIds->currentIndex(), 0);
        CPictureCtrl* pPreview = Ctl<CPictureCtrl>(&dlg, kPreviewId);
        EXPECT_TRUE(pPreview->HasPicture());

        // Another entry shows its picture; OK hands its id over.
        Choose(pIds, c.own.back().c_str());
        const CPicture* pChosen = Picture(c.own.back().c_str());
        ASSERT_NE(pChosen, nullptr);
        EXPECT_EQ(pPreview->GetPictureWidth(), pChosen->GetWidth());
        // The choice alone must not fill the id; it is set when OK, button 1, is pressed.
        EXPECT_EQ(dlg.m_selectedId, "");
        Ctl<QPushButton>(&dlg, 1)->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_selectedId, c.own.back());
    }
}

TEST_F(SelectPicture, CancelAndAnEmptyKindGiveNoId)
{
    AddPictureSet("sack", true);
    CSelectPictureDlg cancelled(frame.get(), 1);
    cancelled.OnInitDialog();
    Ctl<QPushButton>(&cancelled, 2)->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.m_selectedId, "");

    // Without a set of the kind there is nothing to pick, and OK cannot be pressed.
    for (int i = Items().GetBaseItemPictureCount() - 1; i >= 0; --i)
        if (Items().GetBaseItemPictureAt(i)->m_nInventory == 0)
            Items().RemoveBaseItemPicture(Items().GetBaseItemPictureAt(i)->GetId().GetName());
    // The loop above counts down so that a removal does not shift a set it still has to visit. The
    // dialog is built after it and so finds no set of kind 0.
    CSelectPictureDlg empty(frame.get(), 0);
    empty.OnInitDialog();
    EXPECT_EQ(Ctl<QComboBox>(&empty, kIdComboId)->count(), 0);
    EXPECT_FALSE(Ctl<CPictureCtrl>(&empty, kPreviewId)->HasPicture());
    EXPECT_FALSE(Ctl<QPushButton>(&empty, 1)->isEnabled());
    EXPECT_EQ(empty.m_selectedId, "");
}

} // namespace
