/*
 * Drives a list box through keys, pen, paging and drawing, and checks the selection, the first row
 * shown and the activation mark it leaves. The fixture attaches the list to a form and the form to
 * a started game, whose back buffer the drawing tests read. Rows are added first and Layout then
 * works out the rows per page, on which scrolling, paging and pen hits rest. The page shown starts
 * at a multiple of the rows per page, so with 3 rows a page the first row shown is 0, 3 or 6.
 */
#include "engine/ui/ListBox.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Fill value for the back buffer; a pixel that still has it after Draw was not painted.
constexpr uint16_t kUntouched = 0x1234;

// A list at (20, 30), 100 wide, in a started game, with rows of 13 pixels (a 12-pixel font).
class ListBox : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        // The list reaches the game through the form, so both links are made before the font is
        // set and anything is drawn.
        m_form.Attach(&m_game);
        m_list.Attach(&m_form);
        m_list.m_nId = 55;
        m_list.SetRect(20, 30, 100, 40);
        m_list.SetFont(1, 0xFFFFFF, 0x000000, nullptr);
        // With rows of 13 a 40-pixel list holds 40 / 13 = 3 whole rows and one spare pixel line;
        // the numbers in the tests rest on this.
        m_list.m_nRowHeight = 13;
        m_game.m_pSurface->Clear(kUntouched);
    }

    void AddRows(int nCount)
    {
        // The key and text are temporaries that end with the call, so the list has to keep its own
        // copies for the tests that read them back later. Adding rows does not replace the call to
        // Layout.
        for (int i = 0; i < nCount; ++i)
            m_list.AddItem(("key" + std::to_string(i)).c_str(), ("Row " + std::to_string(i)).c_str(), 0);
    }
    // Rows per page from a widget height.
    void Layout(int nHeight, int bKeep = 0)
    {
        m_list.m_nHeight = static_cast<uint16_t>(nHeight);
        m_list.UpdateLayout(bKeep);
    }
    // The buffer is stored row by row; x and y must lie on the surface, as nothing checks them
    // here.
    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }

    // Members are destroyed in reverse order, so the list goes before its form and the form before
    // the game. Keep this order of declaration.
    CGame m_game;
    CGameForm m_form;
    CGameListBox m_list;
};

} // namespace

TEST_F(ListBox, AnEmptyListHasNoSelectionWhateverIsAsked)
{
    Layout(40);
    m_list.SetSelection(5);
    EXPECT_EQ(m_list.m_nSelection, -1);
    EXPECT_STREQ(m_list.GetSelectedKey(), "");
    EXPECT_STREQ(m_list.GetSelectedText(), "");
    EXPECT_EQ(m_list.GetSelectedValue(), 0);
    // The arrow keys still answer with the list's id, 55, though there is nothing to move to,
    // while the use key answers 0 because there is no row to activate.
    for (uint16_t nKey : {kListKeyUp, kListKeyDown})
    {
        EXPECT_EQ(m_list.OnKey(nKey), 55);
        EXPECT_EQ(m_list.m_nSelection, -1);
    }
    EXPECT_EQ(m_list.OnKey(kListKeyUse), 0);
    m_list.SelectByKey("key0");
    m_list.PageDown();
    m_list.PageUp();
    EXPECT_EQ(m_list.m_nSelection, -1);
}

TEST_F(ListBox, AnEmptyListDrawsItsBackgroundOnly)
{
    // Colours carry red in the low byte, while a pixel has red in its top five bits, so 0x0000FF
    // is drawn as 0xF800.
    m_list.SetFont(1, 0xFFFFFF, 0x0000FF, nullptr);
    Layout(40);
    m_list.Draw();
    EXPECT_EQ(Pixel(20, 30), 0xF800);
    // The last pixel inside: 20 + 100 - 1 = 119 and 30 + 40 - 1 = 69.
    EXPECT_EQ(Pixel(119, 69), 0xF800);
    EXPECT_EQ(Pixel(121, 71), kUntouched) << "no frame pictures in this game";
}

TEST_F(ListBox, UpAndDownKeysWrapAroundAndScrollToTheSelection)
{
    AddRows(5);
    Layout(40); // 3 rows per page
    ASSERT_EQ(m_list.m_nRowsPerPage, 3);
    EXPECT_EQ(m_list.m_nSelection, 0);
    EXPECT_EQ(m_list.OnKey(kListKeyUp), 55);
    EXPECT_EQ(m_list.m_nSelection, 4);
    // Row 4 is on the page that starts at 4 / 3 * 3 = 3. Moving the selection leaves m_nActivation
    // at 0; only the use key further down sets it to 1.
    EXPECT_EQ(m_list.m_nFirstShown, 3);
    EXPECT_EQ(m_list.m_nActivation, 0);
    EXPECT_EQ(m_list.OnKey(kListKeyDown), 55);
    EXPECT_EQ(m_list.m_nSelection, 0);
    EXPECT_EQ(m_list.m_nFirstShown, 0);
    m_list.OnKey(kListKeyDown);
    EXPECT_EQ(m_list.m_nSelection, 1);
    m_list.OnKey(kListKeyUp);
    EXPECT_EQ(m_list.m_nSelection, 0);

    EXPECT_EQ(m_list.OnKey(kListKeyUse), 55);
    EXPECT_EQ(m_list.m_nActivation, 1);
    // A key the list does not know gives 0, which tells the caller it was not used.
    EXPECT_EQ(m_list.OnKey(1001), 0);
}

TEST_F(ListBox, SetSelectionScrollsToTheSelectionsPage)
{
    AddRows(7);
    Layout(40);
    struct Case
    {
        int nIndex;
        int nSelection;
        int nFirstShown;
    };
    // Index 5 lands on the page at 5 / 3 * 3 = 3. Index 9 is past the 7 rows and becomes the last
    // one, 6, which starts its own page. Index -1 stays -1, meaning no selection, and shows the
    // list from the top.
    for (const Case& c : {Case{5, 5, 3}, Case{9, 6, 6}, Case{0, 0, 0}, Case{-1, -1, 0}})
    {
        m_list.SetSelection(c.nIndex);
        EXPECT_EQ(m_list.m_nSelection, c.nSelection) << c.nIndex;
        EXPECT_EQ(m_list.m_nFirstShown, c.nFirstShown) << c.nIndex;
    }
}

TEST_F(ListBox, UpdateLayoutKeepsAValidSelectionOnlyWhenAsked)
{
    AddRows(7);
    Layout(40);
    m_list.SetSelection(5);
    Layout(40, 1);
    EXPECT_EQ(m_list.m_nSelection, 5);
    EXPECT_EQ(m_list.m_nFirstShown, 3);
    Layout(40, 0);
    EXPECT_EQ(m_list.m_nSelection, 0);

    // Written straight to the field, because SetSelection would have brought 9 down to 6.
    // UpdateLayout does not clamp an index out of range but goes back to row 0.
    m_list.m_nSelection = 9; // past the rows
    Layout(40, 1);
    EXPECT_EQ(m_list.m_nSelection, 0);
}

TEST_F(ListBox, SelectsByKeyAndValueExactlyAndFallsBackToTheFirstRow)
{
    AddRows(7);
    // A row added by value has an empty key and comes after the seven keyed rows, at index 7.
    m_list.AddString(-42, "Minus");
    Layout(40);
    m_list.SelectByKey("key4");
    EXPECT_EQ(m_list.m_nSelection, 4);
    EXPECT_STREQ(m_list.GetSelectedText(), "Row 4");
    EXPECT_EQ(m_list.m_nFirstShown, 3);
    m_list.SelectByKey("KEY4");
    EXPECT_EQ(m_list.m_nSelection, 0) << "keys compare case-sensitively";
    m_list.SelectByKey("nothing");
    EXPECT_EQ(m_list.m_nSelection, 0);
    m_list.SelectByValue(-42);
    EXPECT_EQ(m_list.m_nSelection, 7);
    EXPECT_EQ(m_list.GetSelectedValue(), -42);
    EXPECT_STREQ(m_list.GetSelectedKey(), "");
    m_list.SelectByValue(3);
    EXPECT_EQ(m_list.m_nSelection, 0);
}

TEST_F(ListBox, SetItemReplacesOnlyRowsThatExist)
{
    m_list.AddItemWithColumn("a", "Alpha", "12");
    // The row takes all its parts from the call: the right-hand text "12" goes away here, and the
    // icon 3 goes back to 0 in the later call with a column. Indexes 1 and -1 are outside the
    // single row and must neither add nor change one.
    m_list.SetItem(0, "b", "Beta", 3);
    m_list.SetItem(1, "c", "Gamma", 0);
    m_list.SetItem(-1, "c", "Gamma", 0);
    ASSERT_EQ(m_list.m_items.GetCount(), 1);
    const CGameListItem* pItem = m_list.m_items.GetAt(0);
    EXPECT_STREQ(pItem->m_Key.GetString(), "b");
    EXPECT_STREQ(pItem->m_Text.GetString(), "Beta");
    EXPECT_EQ(pItem->m_nIcon, 3);
    EXPECT_STREQ(pItem->m_RightText.GetString(), "");

    m_list.SetItemWithColumn(0, "d", "Delta", "99");
    // The row is changed in place, so the pointer taken before the call shows the new values.
    EXPECT_EQ(pItem->m_nIcon, 0);
    EXPECT_STREQ(pItem->m_RightText.GetString(), "99");

    m_list.SetSelection(0);
    m_list.ResetContent();
    EXPECT_EQ(m_list.m_items.GetCount(), 0);
    EXPECT_EQ(m_list.m_nSelection, -1);
}

TEST_F(ListBox, APenTouchCountsOnlyOnRowsWhollyInsideTheWidget)
{
    AddRows(5);
    struct Case
    {
        int nHeight;
        int nY;
        int nWant; // the row selected, -1 outside the rows
    };
    // The row is the distance from the top divided by 13: 38 gives row 2, 12 row 0 and 13 row 1.
    // At height 38 only two rows fit, so 37 falls on the cut third row and counts as outside; 29
    // is above the list.
    for (const Case& c : {Case{40, 30 + 38, 2}, Case{38, 30 + 37, -1}, Case{40, 30 + 12, 0},
                          Case{40, 30 + 13, 1}, Case{40, 29, -1}})
    {
        Layout(c.nHeight);
        m_list.SetSelection(-1);
        m_list.m_bDropSelectionOutside = 0;
        const uint16_t nResult = m_list.OnPen(25, c.nY, 1, 0);
        if (c.nWant < 0)
        {
            EXPECT_EQ(nResult, 0) << c.nHeight << " " << c.nY;
            // The same touch outside is normally ignored with 0. With this flag set it is answered
            // with the id, and both selection and activation become -1.
            m_list.m_bDropSelectionOutside = 1;
            EXPECT_EQ(m_list.OnPen(25, c.nY, 1, 0), 55);
            EXPECT_EQ(m_list.m_nSelection, -1);
            EXPECT_EQ(m_list.m_nActivation, -1);
        }
        else
        {
            EXPECT_EQ(nResult, 55) << c.nHeight << " " << c.nY;
            EXPECT_EQ(m_list.m_nSelection, c.nWant) << c.nHeight << " " << c.nY;
        }
    }
}

TEST_F(ListBox, TapSelectsOnThePressAndActivatesOnTheReleaseWhenAsked)
{
    AddRows(5);
    Layout(40);
    struct Case
    {
        int bActivateOnTap;
        uint16_t nReleaseResult;
        int nActivation;
    };
    // The press selects in both cases, as 15 / 13 is row 1. The release on that same row counts as
    // activation only with the flag set; otherwise it answers 0.
    for (const Case& c : {Case{1, 55, 1}, Case{0, 0, 0}})
    {
        m_list.SetSelection(0);
        m_list.m_bActivateOnTap = c.bActivateOnTap;
        EXPECT_EQ(m_list.OnPen(25, 30 + 15, 1, 0), 55);
        EXPECT_EQ(m_list.m_nSelection, 1);
        EXPECT_EQ(m_list.m_nActivation, 0);
        EXPECT_EQ(m_list.OnPen(25, 30 + 15, 1, 1), 0) << "dragging on the selected row";
        EXPECT_EQ(m_list.OnPen(25, 30 + 15, 0, 0), c.nReleaseResult);
        EXPECT_EQ(m_list.m_nActivation, c.nActivation);
    }
    // A press that slides onto another row and is released there selects and activates it.
    EXPECT_EQ(m_list.OnPen(25, 30 + 28, 0, 0), 55);
    // The flag is still 0 from the last case, so this activation comes from the release landing on
    // a row other than the selected one, 28 / 13 = 2.
    EXPECT_EQ(m_list.m_nSelection, 2);
    EXPECT_EQ(m_list.m_nActivation, 1);
}

TEST_F(ListBox, PagingMovesWholePagesAndNeverLeavesTheRows)
{
    AddRows(7);
    Layout(40);
    // Pages start at 0, 3 and 6, and the selection moves to the first row of the new page. The
    // third PageDown would start at 9, past the 7 rows, so it changes nothing; the third PageUp
    // likewise stays at 0.
    m_list.PageDown();
    EXPECT_EQ(m_list.m_nFirstShown, 3);
    EXPECT_EQ(m_list.m_nSelection, 3);
    m_list.PageDown();
    m_list.PageDown();
    EXPECT_EQ(m_list.m_nFirstShown, 6);
    EXPECT_EQ(m_list.m_nSelection, 6);
    m_list.PageUp();
    m_list.PageUp();
    m_list.PageUp();
    EXPECT_EQ(m_list.m_nFirstShown, 0);
    EXPECT_EQ(m_list.m_nSelection, 0);
}

TEST_F(ListBox, AListWithoutRowHeightNeitherDividesByZeroNorSelectsOnThePen)
{
    AddRows(3);
    m_list.m_nRowHeight = 0;
    Layout(40);
    // No rows per page means no page start to work out, so the selected row itself becomes the
    // first one shown.
    EXPECT_EQ(m_list.m_nRowsPerPage, 0);
    m_list.SetSelection(2);
    EXPECT_EQ(m_list.m_nFirstShown, 2);
    EXPECT_EQ(m_list.OnPen(25, 35, 1, 0), 0);
    m_list.Draw();
}

TEST_F(ListBox, FitToContentsSizesTheListToItsWidestRow)
{
    m_list.AddItem("a", "Short", 0);
    m_list.AddItem("b", "A much longer row", 0);
    m_list.AddItem("c", "Mid row", 0);
    m_list.m_nSelection = -1;
    m_list.FitToContents(300, 2);
    // The game font is shared, so the list's font number is set again before measuring; the
    // expected width must come from the same letters.
    m_game.m_pGameFont->SetFont(1, 0, 0);
    int nWidest = 0;
    int nLines = 0;
    m_game.m_pGameFont->MeasureText("A much longer row", 300, nWidest, nLines);
    // The widest row plus 10 pixels, and a height of two rows, 2 * 13 = 26, though the list has
    // three.
    EXPECT_EQ(m_list.m_nWidth, nWidest + 10);
    EXPECT_EQ(m_list.m_nRowsPerPage, 2);
    EXPECT_EQ(m_list.m_nHeight, 26);
    EXPECT_EQ(m_list.m_nSelection, 0);
}

TEST_F(ListBox, TheSelectedRowGetsItsBar)
{
    AddRows(5);
    m_list.SetSelectionColors(0xFFFFFF, 0xFF0000);
    Layout(40);
    m_list.SetSelection(1);
    m_list.Draw();
    EXPECT_EQ(Pixel(20, 30 + 13), 0x001F) << "bar of row 1";
    EXPECT_EQ(Pixel(119, 30 + 25), 0x001F);
    EXPECT_EQ(Pixel(20, 30), 0x0000) << "row 0 on the background";
}
