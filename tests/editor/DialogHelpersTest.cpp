/*
 * Checks that values survive the trip from engine data into the editor's Qt controls and back:
 * fixed-point numbers and line breaks in edit fields, data words behind list rows and combo
 * entries, and palette colours in dialogs. Most tests build a bare control, fill it through a
 * helper and read it back through the matching getter, so setter and getter are checked against
 * each other. List and combo entries carry an integer or a pointer to an id string as their data,
 * and selection goes by that data rather than by position, which sorting changes. Only the colour
 * test at the end needs a main window.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "tests/editor/WorldFilesFixture.h"

#include <QFormLayout>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>

namespace
{

// The value counts hundredths. -50 is the case a plain division loses: -50 / 100 is 0, which has
// no sign, so the minus must be written separately. INT32_MIN has no positive counterpart in 32
// bits, so the digits can't come from simply negating it.
TEST(EditBox, Fixed2ShowsTwoDecimalsWithASingleSign)
{
    struct Case
    {
        int32_t nValue;
        const char* pWant;
    };
    CEditBox box;
    for (const Case& c : {Case{-150, "-1.50"}, Case{5, "0.05"}, Case{1234, "12.34"}, Case{-50, "-0.50"},
                          Case{0, "0.00"}, Case{INT32_MIN, "-21474836.48"}})
    {
        box.SetFixed2(c.nValue);
        EXPECT_EQ(box.text().toStdString(), c.pWant) << c.nValue;
    }
}

// Reading stops at the first character that can't belong to the number, so "  +7x" gives 7 and
// "abc" gives 0. Digits beyond the second decimal are cut off, not rounded: "1.567" gives 156.
// "0.29" must give 29, though 0.29 * 100 in binary floating point falls just below 29 and would
// truncate to 28.
TEST(EditBox, TypedNumbersAreReadExactlyAndClampedToTheField)
{
    struct Case
    {
        const char* pText;
        int32_t nFixed2;
        int32_t nLong;
        uint8_t nByte;
    };
    const Case cases[] = {
        {"2.5", 250, 2, 2},
        {"-0.5", -50, 0, 0},
        {"0.29", 29, 0, 0},
        {"1.567", 156, 1, 1},
        {"-1.50", -150, -1, 0},
        {"  +7x", 700, 7, 7},
        {".5", 50, 0, 0},
        {"abc", 0, 0, 0},
        {"300", 30000, 300, 255},
        {"99999999999", INT32_MAX, INT32_MAX, 255},
        {"-99999999999", INT32_MIN, INT32_MIN, 0},
    };
    CEditBox box;
    for (const Case& c : cases)
    {
        box.setText(c.pText);
        EXPECT_EQ(box.GetFixed2(), c.nFixed2) << c.pText;
        EXPECT_EQ(box.GetLong(), c.nLong) << c.pText;
        // The narrow read clamps instead of wrapping: 300 becomes 255, where a plain cast would
        // give 44, and negative numbers become 0.
        EXPECT_EQ(box.GetLongAs<uint8_t>(), c.nByte) << c.pText;
    }
    box.setText("99999999999");
    // The unsigned 32-bit read is still limited by the signed range, so the result is INT32_MAX
    // and not UINT32_MAX.
    EXPECT_EQ(box.GetLongAs<uint32_t>(), uint32_t(INT32_MAX));
    box.setText("-5");
    EXPECT_EQ(box.GetLongAs<uint32_t>(), 0u);
    box.setText("5.00");
    EXPECT_EQ(box.GetFixed2As<uint16_t>(), 500);
    box.setText("-5.00");
    EXPECT_EQ(box.GetFixed2As<uint16_t>(), 0);
}

// One "\r\n" anywhere makes the whole text count as already converted, so the lone "\r" in the
// second case stays as it is. Null gives an empty string.
TEST(EditBox, EngineLineBreaksAreShownAsEditLineBreaksUnlessPairsAreThere)
{
    EXPECT_EQ(ToEditLineBreaks("one\rtwo"), "one\r\ntwo");
    EXPECT_EQ(ToEditLineBreaks("one\r\ntwo\rthree"), "one\r\ntwo\rthree");
    EXPECT_EQ(ToEditLineBreaks("plain"), "plain");
    EXPECT_EQ(ToEditLineBreaks(nullptr), "");
}

TEST(MultiLineEdit, OnlyTheLineBreaksOfTheEditFieldTextBreakLinesAndTheTextComesBackUnchanged)
{
    struct Case
    {
        const char* pStored;
        int nLines;
        const char* pWindow; // what the box gives back untouched
    };
    const Case cases[] = {
        {"one\rtwo\rthree", 3, "one\r\ntwo\r\nthree"}, // the engine's breaks
        {"one\r\ntwo\rthree", 2, "one\r\ntwo\rthree"}, // a pair is there: the lone "\r" is no break
        {"one\ntwo", 1, "one\ntwo"},                   // a lone line feed is never a break
        {"a\r\n\nb\r", 2, "a\r\n\nb\r"},
        {"plain", 1, "plain"},
        {"", 1, ""},
    };
    for (const Case& c : cases)
    {
        CMultiLineEdit box;
        box.SetText(c.pStored);
        EXPECT_EQ(box.document()->blockCount(), c.nLines) << c.pStored;
        EXPECT_EQ(box.GetWindowText(), c.pWindow) << c.pStored;
    }
    CMultiLineEdit box;
    box.SetText("one\r\ntwo\rthree");
    // Block 1 is the second line. The lone "\r" stands in the document as the visible character
    // U+240D, so it breaks no line and can be turned back when the text is read.
    EXPECT_EQ(box.document()->findBlockByNumber(1).text(), QString("two") + QChar(0x240D) + "three");
    // The clean text uses the engine's single "\r" for the pair and the lone one alike, so unlike
    // GetWindowText it does not return the stored text unchanged.
    EXPECT_EQ(box.GetCleanText(), "one\rtwo\rthree");
    box.SetText(nullptr);
    EXPECT_EQ(box.GetWindowText(), "");
}

// A run of blanks shrinks to one, even at the start, while blanks before the trailing line ends go
// with them. The 20000 characters show that long text is not cut.
TEST(EditBox, CleanTextCollapsesBlanksAndDropsTrailingLineEnds)
{
    EXPECT_EQ(CleanEditText("  a  b \r\n"), " a b");
    EXPECT_EQ(CleanEditText("one\r\ntwo \t\r\n\n"), "one\rtwo");
    const std::string longText(20000, 'x');
    EXPECT_EQ(CleanEditText(longText + "   "), longText);
    CEditBox box;
    box.setText("  a  b ");
    EXPECT_EQ(box.GetCleanText(), " a b");
}

// A list with columns of the widths, not yet sized.
std::unique_ptr<CXListCtrl> ListWithColumns(std::initializer_list<int> widths)
{
    auto pList = std::make_unique<CXListCtrl>();
    int nColumn = 0;
    for (int nWidth : widths)
        ListInsertColumn(pList.get(), Qt::AlignCenter, "c", nColumn++, nWidth);
    return pList;
}

TEST(ListHelpers, AutoSizeScalesColumnsInProportionToFillTheWidth)
{
    auto pList = ListWithColumns({80, 100, 30});
    // The frame and the room for a vertical scroll bar are added to the list's size, so that
    // exactly 300 pixels remain for the columns.
    const int nFrame = pList->width() - pList->contentsRect().width();
    pList->resize(300 + pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + nFrame, 100);
    EXPECT_EQ(ListAutoSizeColumns(pList.get()), 1);
    // The widths sum to 210 and are scaled by 300 / 210, rounded down: 80 gives 114 and 100 gives
    // 142. The last column takes the rest, 300 - 114 - 142 = 44, where scaling 30 would give 42
    // and leave a gap.
    EXPECT_EQ(pList->columnWidth(0), 114);
    EXPECT_EQ(pList->columnWidth(1), 142);
    EXPECT_EQ(pList->columnWidth(2), 44);
    EXPECT_EQ(ListAutoSizeColumns(ListWithColumns({}).get()), 0);
}

TEST(ListHelpers, RowsAreSortedAndSelectedByTheirDataWord)
{
    auto pList = ListWithColumns({100});
    // With no row selected, or no list at all, the second argument comes back as the default.
    EXPECT_EQ(ListGetSelData(pList.get(), 7), 7u);
    EXPECT_EQ(ListGetSelData(nullptr, 9), 9u);
    ListSelectByData(pList.get(), 1);
    EXPECT_EQ(pList->GetCurSel(), -1);

    // The rows keep pointers to these strings as their data, so the strings must outlive the list.
    static const char* const kIds[] = {"mywd_c", "mywd_a", "mywd_b"};
    for (const char* pId : kIds)
        pList->InsertItem(pId, reinterpret_cast<uintptr_t>(pId));
    EXPECT_EQ(pList->GetItemText(0, 0), "mywd_a");
    EXPECT_EQ(pList->GetItemText(2, 0), "mywd_c");

    ListSelectByText(pList.get(), "mywd_c");
    EXPECT_EQ(pList->GetCurSel(), 2);
    // A data word that no row has selects the first row; in the empty list above, the same call
    // left nothing selected.
    ListSelectByData(pList.get(), 12345);
    EXPECT_EQ(pList->GetCurSel(), 0);
    ListSelectByData(pList.get(), reinterpret_cast<uintptr_t>(kIds[2]));
    EXPECT_STREQ(reinterpret_cast<const char*>(ListGetSelData(pList.get(), 0)), "mywd_b");
}

TEST(ListHelpers, SelectedItemsStopAtTen)
{
    auto pList = ListWithColumns({100});
    pList->setSelectionMode(QAbstractItemView::MultiSelection);
    // Adding 10 gives every label two digits, so text order equals insertion order and the ten
    // items returned are 1 to 10. With "r1" to "r12", "r10" would sort before "r2".
    for (int i = 0; i < 12; ++i)
        pList->InsertItem(QString("r%1").arg(i + 10), static_cast<uintptr_t>(i + 1));
    pList->selectAll();
    std::vector<uintptr_t> items;
    ASSERT_EQ(ListGetSelectedItems(pList.get(), items), 10);
    EXPECT_EQ(items.front(), 1u);
    EXPECT_EQ(items.back(), 10u);
    EXPECT_EQ(ListGetSelectedItems(nullptr, items), 0);
}

// An empty combo stays at -1. Otherwise unknown data such as 9 selects entry 0, or entry 2 of the
// three when the last one is asked for.
TEST(ComboHelpers, SelectByDataFallsBackToTheFirstOrLastEntry)
{
    struct Case
    {
        uintptr_t nData;
        bool bSelectLast;
        int nWant;
    };
    CAutoWidthComboBox combo;
    ComboSelectByData(&combo, uintptr_t{3});
    EXPECT_EQ(combo.currentIndex(), -1);
    ComboAddItem(&combo, "none", uintptr_t{0});
    ComboAddItem(&combo, "one", uintptr_t{1});
    ComboAddItem(&combo, nullptr, uintptr_t{2});
    for (const Case& c : {Case{1, false, 1}, Case{2, true, 2}, Case{9, false, 0}, Case{9, true, 2}})
    {
        ComboSelectByData(&combo, c.nData, c.bSelectLast);
        EXPECT_EQ(combo.currentIndex(), c.nWant) << c.nData << " " << c.bSelectLast;
    }
    EXPECT_EQ(combo.itemText(2), "");
    EXPECT_EQ(ComboGetSelData(&combo), 2u);
    EXPECT_EQ(ComboGetSelDataSafe(nullptr), 0u);
}

TEST(ComboHelpers, SortedComboKeepsDataWithItsEntryAndSelectsByText)
{
    static const char kFire[] = "base_fire";
    static const char kAxe[] = "base_axe";
    CAutoWidthComboBox combo(true);
    ComboAddItem(&combo, "Fire", kFire);
    ComboAddItem(&combo, "Axe", kAxe);
    ComboAddItem(&combo, "(none)", uintptr_t{0});
    // The text is matched against the id string the data points to, not the label shown. The
    // "(none)" entry has null data, so the search must not read through it.
    ComboSelectByText(&combo, "base_fire");
    EXPECT_EQ(combo.currentText(), "Fire");
    EXPECT_EQ(ComboGetSelPtr<const char>(&combo), kFire);
    // With true as the third argument an unknown id leaves the selection alone; without it, the
    // selection falls back to "(none)".
    ComboSelectByText(&combo, "base_ice", true);
    EXPECT_EQ(combo.currentText(), "Fire");
    ComboSelectByText(&combo, "base_ice");
    EXPECT_EQ(combo.currentText(), "(none)");
}

TEST(ComboHelpers, RecreatedComboKeepsEntriesDataSelectionAndPlace)
{
    QWidget owner;
    QFormLayout* pForm = new QFormLayout(&owner);
    CAutoWidthComboBox* pCombo = new CAutoWidthComboBox(true, &owner);
    pCombo->setObjectName("1217");
    pForm->addRow("family:", pCombo);
    for (uintptr_t n : {3, 1, 2})
        ComboAddItem(pCombo, QString("entry %1").arg(n), n);
    ComboSelectByData(pCombo, uintptr_t{2});
    CAutoWidthComboBox* pOld = pCombo;

    // The pointer is passed by reference and now names the replacement, which has taken over the
    // object name and the form row. From here pOld is good for comparing only, not for use.
    ASSERT_TRUE(RecreateComboBox(pCombo, false));
    EXPECT_NE(pCombo, pOld);
    EXPECT_EQ(owner.findChild<QComboBox*>("1217"), pCombo);
    EXPECT_EQ(pForm->itemAt(0, QFormLayout::FieldRole)->widget(), pCombo);
    EXPECT_FALSE(pCombo->IsSorted());
    EXPECT_EQ(pCombo->currentText(), "entry 2");
    ComboAddItem(pCombo, "entry 0", uintptr_t{0});
    // The first three entries keep their sorted order 1, 2, 3, and 0 stays last because the new
    // combo no longer sorts.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pCombo->itemData(i).value<quintptr>(), uintptr_t(i < 3 ? i + 1 : 0)) << i;

    ASSERT_TRUE(RecreateComboBox(pCombo, true));
    EXPECT_EQ(pCombo->itemText(0), "entry 0");
    // Sorting moves "entry 0" to the front and the selected entry from index 1 to 2, so the
    // selection has to follow the data, not the index.
    EXPECT_EQ(ComboGetSelData(pCombo), 2u);
    CAutoWidthComboBox* pOrphan = nullptr;
    EXPECT_FALSE(RecreateComboBox(pOrphan, true));
}

TEST(ListHelpers, SortStringsComparesCaseSensitively)
{
    QStringList strings{"b", "B", "a", "A"};
    SortStrings(strings);
    EXPECT_EQ(strings, (QStringList{"A", "B", "a", "b"}));
}

class EditorDlgColors : public worldfiles_testing::EditorFixture
{
};

TEST_F(EditorDlgColors, ControlsTakeTheMainWindowColoursWhenTheDialogShows)
{
    frame->m_crBack = 0x112233;
    frame->m_crDisabledBack = 0x445566;
    frame->m_crText = 0x010203;
    frame->m_crDisabledText = 0x778899;
    // The second pass runs with another m_crBack, set at the end of the first, so colours
    // remembered from an earlier dialog would fail it.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        CEditorDlg dlg(frame.get());
        EXPECT_EQ(dlg.m_pGame, frame->m_pGame.get());
        EXPECT_EQ(dlg.m_pParent, frame.get());
        QFormLayout* pForm = new QFormLayout(&dlg);
        AddControlRows(&dlg, pForm, {{1007, Ctl::Text, "name:"}});
        CXListCtrl* pList = new CXListCtrl(&dlg);
        pForm->addRow(pList);
        dlg.GetDlgItem(1007)->setEnabled(false);
        pList->setEnabled(false);
        // The controls are added after the dialog's constructor has run, so their colours can only
        // be checked once it is shown.
        dlg.show();
        const QPalette edit = dlg.GetDlgItem(1007)->palette();
        // The mask drops the alpha byte of Qt's 0xAARRGGBB value. A disabled edit field keeps the
        // normal background and dims its text; the disabled list below does the reverse.
        EXPECT_EQ(edit.color(QPalette::Disabled, QPalette::Base).rgb() & 0xFFFFFF, frame->m_crBack);
        EXPECT_EQ(edit.color(QPalette::Disabled, QPalette::Text).rgb() & 0xFFFFFF, frame->m_crDisabledText);
        EXPECT_EQ(edit.color(QPalette::Active, QPalette::Text).rgb() & 0xFFFFFF, frame->m_crText);
        EXPECT_EQ(pList->palette().color(QPalette::Disabled, QPalette::Base).rgb() & 0xFFFFFF,
                  frame->m_crDisabledBack);
        EXPECT_EQ(pList->palette().color(QPalette::Disabled, QPalette::Text).rgb() & 0xFFFFFF,
                  frame->m_crText);
        EXPECT_EQ(dlg.palette().color(QPalette::Window).rgb() & 0xFFFFFF, frame->m_crBack);
        dlg.hide();
        frame->m_crBack = 0x998877;
    }
}

} // namespace
