/*
 * Drives the item type dialog in its two modes: on an item entry, which may name a type or just a
 * random grade, and on a single item. The class combo decides the subclasses, both decide the rows
 * of the list, and the current row feeds the description, the picture and the record that the
 * dialog holds. Tests set up the record, open the dialog on it, choose through the widgets as a
 * user would, and read the outcome from the dialog's own m_pEntry or m_pItem. The caller's record
 * is checked separately, to show that it stays as it was.
 */
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "engine/base/GameString.h"
#include "engine/world/ItemPile.h"
#include "tests/editor/ItemTypesFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace
{

using namespace select_item_type_dlg;

using testing_support::Ctl;
using Texts = std::vector<std::string>;

class SelectItemType : public worldfiles_testing::ItemTypesFixture
{
protected:
    // The types are chosen to tell the filters apart: two of one class and subclass for sorting,
    // two potions that differ in a flag, and a book and a wand for other classes. None is added
    // for the Gem class, which the tests use as the empty one.
    void SetUp() override
    {
        ItemTypesFixture::SetUp();
        AddBase("mywd_swordbase", 1, 1);
        sword = AddType("mywd_sword", 1, 1, "mywd_swordbase");
        sword->m_nWeight = 205;
        sword->m_nValue = 30;
        sword->m_nMinDamage = 10;
        sword->m_nMaxDamage = 20;
        AddType("mywd_blade", 1, 1)->m_nWeight = 250;
        AddType("mywd_potion", 8, 1);
        AddType("mywd_brew", 8, 1)->m_nFlags = 1;
        AddType("mywd_book", 5, 1);
        wand = AddType("mywd_wand", 9, 4);
    }
    void TearDown() override
    {
        dlg.reset();
        ItemTypesFixture::TearDown();
    }

    // The record's type picks the mode: CItemEntry or CItem. A bare nullptr cannot tell which, so
    // callers that open on no record must name T themselves. Opening again replaces the former
    // dialog, and list then points into the new one.
    template <class T> void Open(const T* pRecord)
    {
        dlg = std::make_unique<CSelectItemTypeDlg>(frame.get(), pRecord);
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
    }

    QComboBox* Combo(int nId) const { return Ctl<QComboBox>(dlg.get(), nId); }
    // Setting the index sends the combo's change signal, which makes the dialog refill what
    // depends on it; so choose the class before the subclass. The text must match an entry
    // exactly: otherwise findText gives -1 and the combo is left with no choice.
    void Choose(int nId, const char* pText) { Combo(nId)->setCurrentIndex(Combo(nId)->findText(pText)); }
    std::string Shown(int nId) const { return Combo(nId)->currentText().toStdString(); }
    Texts Rows() const { return testing_support::ListRowTexts(list); }
    std::string Current() const { return testing_support::ListCurrentText(list); }
    std::string Description() const { return Ctl<QLabel>(dlg.get(), kDescriptionId)->text().toStdString(); }
    void Ok() { Ctl<QPushButton>(dlg.get(), 1)->click(); }

    // The expected text comes from the item type's own formatter, so the tests follow its wording.
    // Its carriage returns become newlines, as in the dialog's label. nCondition is on the item's
    // scale, ten times the entry's.
    static std::string DescriptionAt(const CItemType* pType, int nCondition)
    {
        CGameString text;
        pType->FormatDescription(nullptr, nCondition, &text, false);
        return QString::fromLatin1(text.GetString()).replace('\r', '\n').toStdString();
    }

    // Opens the dialog on the fixture's entry, naming the item type.
    void OpenOn(const char* pTypeId)
    {
        entry.SetItemType(pTypeId);
        Open(&entry);
    }

    CItemEntry entry;
    CItemType* sword = nullptr;
    CItemType* wand = nullptr;
    std::unique_ptr<CSelectItemTypeDlg> dlg;
    CXListCtrl* list = nullptr;
};

TEST_F(SelectItemType, ANewEntryStartsOnTheRandomGradesAndOkStoresTheChosenGrade)
{
    Open<CItemEntry>(nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Item type");
    EXPECT_EQ(Shown(kClassId), "(random)");
    EXPECT_EQ(Shown(kSubclassId), "(random)");
    EXPECT_EQ(Combo(kSubclassId)->count(), 1);
    // The grades are sorted by name and not by quality, and a new entry starts on cheap, which is
    // not the first row.
    EXPECT_EQ(Rows(), (Texts{"best", "better", "cheap", "normal", "superior"}));
    EXPECT_EQ(Current(), "cheap");
    EXPECT_EQ(Shown(kChanceId), "100");
    EXPECT_EQ(Combo(kChanceId)->count(), 10);
    EXPECT_EQ(Shown(kConditionId), "perfect");
    EXPECT_TRUE(Combo(kConditionId)->isEnabled());
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kCountId)->text(), "1");
    EXPECT_EQ(Description(), "");

    testing_support::SelectListRow(list, "best");
    Choose(kChanceId, "30");
    Choose(kConditionId, "poor");
    Ok();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_pEntry->GetItemType(), nullptr);
    // The grade is stored by its own number and not by its row: best is row 0 here but is stored
    // as 4.
    EXPECT_EQ(dlg->m_pEntry->m_nAutoStyle, 4);
    EXPECT_EQ(dlg->m_pEntry->m_nChance, 30);
    // A condition name is stored as a number: poor gives 29, while other tests open 69 as average
    // and 99 as good.
    EXPECT_EQ(dlg->m_pEntry->m_nCondition, 29);
    EXPECT_EQ(dlg->m_pEntry->m_nCount, 1);
}

TEST_F(SelectItemType, AnEntryOfATypeOpensOnItsClassTypeAndRow)
{
    entry.m_nChance = 40;
    entry.m_nCondition = 69;
    entry.m_nCount = 3;
    OpenOn("mywd_sword");
    EXPECT_EQ(Shown(kClassId), "Weapon");
    EXPECT_EQ(Combo(kClassId)->itemText(0), "(random)");
    EXPECT_EQ(Shown(kSubclassId), "short sword");
    EXPECT_EQ(Combo(kSubclassId)->count(), 13);
    EXPECT_EQ(Rows(), (Texts{"mywd_blade", "mywd_sword"}));
    EXPECT_EQ(Current(), "mywd_sword");
    EXPECT_EQ(list->GetItemText(list->GetCurSel(), 1), "sword");
    EXPECT_EQ(list->GetItemText(list->GetCurSel(), 2), "30");
    // Weights are in hundredths: 205 shows as 2.05, and the 250 of mywd_blade in row 0 as 2.50.
    EXPECT_EQ(list->GetItemText(list->GetCurSel(), 3), "2.05");
    EXPECT_EQ(list->GetItemText(0, 3), "2.50");
    EXPECT_EQ(Shown(kChanceId), "40");
    EXPECT_EQ(Shown(kConditionId), "average");
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kCountId)->text(), "3");
}

TEST_F(SelectItemType, TheDescriptionUsesTheConditionOfTheChoice)
{
    entry.m_nCondition = 69;
    OpenOn("mywd_sword");
    // The entry's 69 becomes 690 for the formatter.
    EXPECT_EQ(Description(), DescriptionAt(sword, 690));
    EXPECT_NE(Description().find("Condition: average"), std::string::npos) << Description();

    Choose(kClassId, "Magic");
    Choose(kSubclassId, "Wand");
    EXPECT_EQ(Current(), "mywd_wand");
    // Once the wand is chosen, the entry's 69 no longer counts: the description is the one for
    // 65535, not for 690.
    EXPECT_EQ(Description(), DescriptionAt(wand, 65535));
}

TEST_F(SelectItemType, PotionsLeaveOutHomemadeOnes)
{
    Open<CItemEntry>(nullptr);
    Choose(kClassId, "Potion");
    EXPECT_EQ(Shown(kSubclassId), "Potion");
    // mywd_brew has the same class and subclass, but its flag keeps it out of the list.
    EXPECT_EQ(Rows(), (Texts{"mywd_potion"}));
    EXPECT_EQ(Current(), "mywd_potion");
    // The type is in the dialog's entry before any Ok, because filling the list already picks its
    // first row. Comparing with a std::string compares the text, not the pointers.
    EXPECT_EQ(dlg->m_pEntry->GetItemType(), std::string("mywd_potion"));
}

TEST_F(SelectItemType, ConditionIsOfferedOnlyForWearingClasses)
{
    entry.m_nCondition = 99;
    OpenOn("mywd_sword");
    EXPECT_EQ(Shown(kConditionId), "good");

    Choose(kClassId, "Book");
    EXPECT_EQ(Current(), "mywd_book");
    EXPECT_EQ(Combo(kConditionId)->count(), 0);
    EXPECT_FALSE(Combo(kConditionId)->isEnabled());
    Ok();
    EXPECT_STREQ(dlg->m_pEntry->GetItemType(), "mywd_book");
    // With no condition to choose, Ok stores 0 and the 99 that the entry came with is dropped.
    EXPECT_EQ(dlg->m_pEntry->m_nCondition, 0);
}

TEST_F(SelectItemType, AClassWithoutItemTypesKeepsTheEntrysType)
{
    OpenOn("mywd_sword");
    Choose(kClassId, "Gem");
    EXPECT_TRUE(Rows().empty());
    Ok();
    EXPECT_STREQ(dlg->m_pEntry->GetItemType(), "mywd_sword");
}

// A class without item types after a row: the list is empty, the preview shows nothing, and Ok picks no
// item; an entry keeps its type.
TEST_F(SelectItemType, AClassWithoutItemTypesAfterARowShowsAndPicksNothing)
{
    CItem item;
    item.m_pType = sword;
    for (const bool bEntry : {false, true})
    {
        if (bEntry)
            OpenOn("mywd_sword");
        else
            Open(&item);
        // The row and the description must be there first, or finding them empty after the change
        // of class would prove nothing.
        ASSERT_EQ(Current(), "mywd_sword") << bEntry;
        ASSERT_FALSE(Description().empty()) << bEntry;
        Choose(kClassId, "Gem");
        EXPECT_TRUE(Rows().empty()) << bEntry;
        EXPECT_EQ(Description(), "") << bEntry;
        EXPECT_FALSE(Ctl<CPictureCtrl>(dlg.get(), kPictureId)->HasPicture()) << bEntry;
        Ok();
        if (bEntry)
            EXPECT_STREQ(dlg->m_pEntry->GetItemType(), "mywd_sword");
        else
            EXPECT_EQ(dlg->m_pItem->m_pType, nullptr);
    }
    // Ok cleared the type in the dialog's own item only; the caller's item still has the sword.
    EXPECT_EQ(item.m_pType, sword);
}

TEST_F(SelectItemType, TheTypedCountIsClampedToTheEntrysByte)
{
    struct Case
    {
        const char* pTyped;
        int nStored;
    };
    // Both ends of the byte are tried: 300 must stop at 255 and not wrap to 44, and -5 must stop
    // at 0. Text that is no number counts as 0.
    for (const Case& c : {Case{"300", 255}, Case{"255", 255}, Case{"7", 7}, Case{"-5", 0}, Case{"many", 0}})
    {
        Open<CItemEntry>(nullptr);
        Ctl<CEditBox>(dlg.get(), kCountId)->setText(c.pTyped);
        Ok();
        EXPECT_EQ(dlg->m_pEntry->m_nCount, c.nStored) << c.pTyped;
    }
}

TEST_F(SelectItemType, AnEntryNamingNoItemTypeOpensOnRandomAndCancelLeavesItAlone)
{
    entry.m_nAutoStyle = 9;
    OpenOn("mywd_gone");
    EXPECT_EQ(Shown(kClassId), "(random)");
    // The entry's 9 opens on the first row, best, which Ok stores as 4. Finding 9 still there at
    // the end therefore shows that Cancel wrote nothing back.
    EXPECT_EQ(Current(), "best");
    EXPECT_EQ(Description(), "");
    Ctl<QPushButton>(dlg.get(), 2)->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_STREQ(entry.GetItemType(), "mywd_gone");
    EXPECT_EQ(entry.m_nAutoStyle, 9);
}

TEST_F(SelectItemType, ItemModePicksTheTypeAndKeepsTheCondition)
{
    CItem item;
    item.m_pType = sword;
    item.m_nCondition = 400;
    Open(&item);
    EXPECT_EQ(dlg->m_pEntry, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Item");
    EXPECT_EQ(Combo(kClassId)->itemText(0), "Weapon");
    EXPECT_EQ(Current(), "mywd_sword");
    // isHidden tells whether the widget itself was hidden. isVisible would be false for every
    // child of a dialog that is not on screen, so it could not tell these controls from the
    // others.
    for (int nId : {kChanceId, kConditionId, kCountId, 1574, 1575, 1576})
        EXPECT_TRUE(Ctl<QWidget>(dlg.get(), nId)->isHidden()) << nId;
    // An item's condition goes to the formatter as it is, 400, without the factor of ten that an
    // entry's needs.
    EXPECT_EQ(Description(), DescriptionAt(sword, 400));

    testing_support::SelectListRow(list, "mywd_blade");
    Ok();
    EXPECT_EQ(dlg->m_pItem->m_pType->GetId().GetName(), std::string("mywd_blade"));
    EXPECT_EQ(dlg->m_pItem->m_nCondition, 400);
    EXPECT_EQ(item.m_pType, sword);
}

TEST_F(SelectItemType, ItemModeWithoutATypeStartsOnTheFirstClass)
{
    Open<CItem>(nullptr);
    EXPECT_EQ(Shown(kClassId), "Weapon");
    EXPECT_EQ(Shown(kSubclassId), "short sword");
    // Item mode has no random class to start on, so the first class, subclass and row are taken,
    // and the dialog's item has that type before any Ok. mywd_blade was added after mywd_sword but
    // sorts ahead of it.
    EXPECT_EQ(Current(), "mywd_blade");
    EXPECT_EQ(dlg->m_pItem->m_pType->GetId().GetName(), std::string("mywd_blade"));
}

// The test player gets the picked type's item at full condition, and so does the description.
TEST_F(SelectItemType, ItemModeForANewItemDescribesItAtFullCondition)
{
    // Set before the row is selected, since the description is made from the type at that moment:
    // a maximum of 1000 gives a new item 1000, which reads as perfect.
    sword->m_nMaxCondition = 1000;
    Open<CItem>(nullptr);
    testing_support::SelectListRow(list, "mywd_sword");
    EXPECT_EQ(Description(), DescriptionAt(sword, 1000));
    EXPECT_NE(Description().find("Condition: perfect"), std::string::npos) << Description();
}

} // namespace
