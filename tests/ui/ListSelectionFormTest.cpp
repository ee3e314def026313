/*
 * Checks a dialog that puts a title, a caller's list and buttons into a frame and hands back the
 * key of the row chosen. The list is filled and laid out first, since Setup takes the size and
 * rows from it, then moves and may widen it. After that, commands arrive through OnCommand,
 * directly or from a pen release on a button, and the outcome is left in m_result. The paging
 * commands act on the list and keep the dialog open when the list is long enough, and otherwise
 * end like any other command.
 */
#include "engine/ui/ListSelectionForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/ListBox.h"
#include "tests/support/CataloguePictures.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr uint16_t kFrameColour = 0x0F0F;
constexpr uint16_t kBarColour = 0x7000;
constexpr uint16_t kUntouched = 0x1234;
// The widest a title may make the dialog's contents; the title's own width may come out one pixel
// larger.
constexpr int kWidestTitle = 340;

// A started game on the editor's device kind with a dialog frame and button bars of 10-pixel pictures, and
// a list of 13-pixel rows attached to the form.
class ListSelectionForm : public testing_support::UiSlotsFixture
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        m_game.SetDeviceKind(4);
        // Frame and bar pieces get one plain colour each, so a single pixel shows which of them
        // was painted there. The pictures must be in the slots before the form is set up and
        // drawn.
        for (int i = 0; i < kFramePieceCount; ++i)
            m_game.m_apUiPictures[kUiSlotDialogFrame + i] = Picture("frame", i, 10, 10, kFrameColour);
        for (int i = 0; i < 2 * kBarPieceCount; ++i)
            m_game.m_apUiPictures[kUiSlotTextButtonBar + i] = Picture("bar", i, 4, 10, kBarColour);
        m_form.Attach(&m_game);
        m_list.Attach(&m_form);
        m_list.SetFont(1, 0x000000, 0xFFFFFF, nullptr);
    }
    // nRows rows "key0", "key1" ... in a list of the given size, 13 pixels a row.
    void FillList(int nRows, int nWidth, int nHeight)
    {
        // Tests call this repeatedly on the same list, so the old rows have to go first.
        // UpdateLayout comes last because the rows per page follow from the height and row height
        // set before it.
        m_list.ResetContent();
        for (int i = 0; i < nRows; ++i)
            m_list.AddItem(("key" + std::to_string(i)).c_str(), ("Row " + std::to_string(i)).c_str(), 0);
        m_list.SetRect(0, 0, nWidth, nHeight);
        m_list.m_nRowHeight = 13;
        m_list.UpdateLayout(0);
    }
    std::vector<uint16_t> Screen() const
    {
        const uint16_t* p = m_game.m_pSurface->GetBackBuffer();
        // A copy, not a view of the buffer, so a later drawing can be compared with it.
        return std::vector<uint16_t>(p, p + kSurfaceWidth * kSurfaceHeight);
    }
    bool Listed(const CGameWidget& widget) const { return m_form.m_controls.IndexOf(&widget) >= 0; }

    CListSelectForm m_form;
    CGameListBox m_list;
};

} // namespace

TEST_F(ListSelectionForm, PageButtonsComeWithNineRowsOrMore)
{
    // The list shows 8 rows in 104 pixels, so the ninth is the first that does not fit. The same
    // form is set up each time, and the exact counts, four controls or six, show that Setup starts
    // its control list afresh instead of adding to it.
    for (int nRows : {0, 8, 9, 30})
    {
        FillList(nRows, 120, 8 * 13);
        m_form.Setup(&m_list, "Pick one");
        const bool bPaging = nRows >= 9;
        EXPECT_EQ(m_form.m_bPaging, bPaging ? 1 : 0) << nRows;
        EXPECT_EQ(m_form.m_controls.GetCount(), bPaging ? 6 : 4) << nRows;
        EXPECT_TRUE(Listed(m_list) && Listed(m_form.m_title) && Listed(m_form.m_ok) &&
                    Listed(m_form.m_cancel));
        EXPECT_EQ(Listed(m_form.m_pageUp), bPaging) << nRows;
        EXPECT_EQ(Listed(m_form.m_pageDown), bPaging) << nRows;
        if (!bPaging)
            continue;
        // The page buttons stand 5 pixels to the right of the list, one level with its top and the
        // other, 12 high, ending at its bottom edge.
        const int nPageX = m_list.m_nX + m_list.m_nWidth + 5;
        EXPECT_EQ(m_form.m_pageUp.m_nX, nPageX);
        EXPECT_EQ(m_form.m_pageUp.m_nY, m_list.m_nY);
        EXPECT_EQ(m_form.m_pageDown.m_nX, nPageX);
        EXPECT_EQ(m_form.m_pageDown.m_nY, m_list.m_nY + m_list.m_nHeight - 12);
        EXPECT_EQ(m_form.m_pageUp.m_nWidth, 20);
        EXPECT_EQ(m_form.m_pageDown.m_nHeight, 12);
        EXPECT_EQ(m_form.m_pageUp.m_nCommand, kListSelectPageUp);
        EXPECT_EQ(m_form.m_pageDown.m_nCommand, kListSelectPageDown);
        EXPECT_EQ(m_form.m_pageUp.m_bKeyed, 1u);
    }
}

TEST_F(ListSelectionForm, LaysItselfOutFromTheListAndAShortTitle)
{
    const int nFont = m_game.m_pGameFont->GetHeight();
    // One line of text plus half a line of space below; a title of several lines adds a full font
    // height for each further line.
    const int nTitleHeight = nFont + nFont / 2;
    struct Case
    {
        const char* name;
        int nListWidth;
        int nListHeight;
        int nWidth;
        int nHeight;
    };
    // The form is the list's width plus 100, but at least 180 by 154. A 40-pixel list would need
    // only 140, so it gets 180; a 200-pixel list gives 300.
    const Case cases[] = {
        {"tiny: the minimum size", 40, 13, 180, 154},
        {"wide and tall", 200, 10 * 13, 300, 10 * 13 + nTitleHeight + 82 + 10 + 20},
    };
    for (const Case& c : cases)
    {
        FillList(3, c.nListWidth, c.nListHeight);
        m_form.Setup(&m_list, "Go");
        EXPECT_EQ(m_form.m_nWidth, c.nWidth) << c.name;
        EXPECT_EQ(m_form.m_nHeight, c.nHeight) << c.name;
        // The form is centred in a width of 380 but placed a third of the way down the free
        // height: the tiny one lands at (380 - 180) / 2 = 100 and (320 - 154) / 3 = 55.
        const int x = (380 - c.nWidth) / 2;
        const int y = (320 - c.nHeight) / 3;
        EXPECT_EQ(m_form.m_nX, x) << c.name;
        EXPECT_EQ(m_form.m_nY, y) << c.name;
        EXPECT_EQ(m_form.m_title.m_nX, x + 50) << c.name;
        EXPECT_EQ(m_form.m_title.m_nY, y + 41) << c.name;
        EXPECT_EQ(m_form.m_title.m_nWidth, c.nListWidth)
            << c.name << ": a one-line title keeps the list's width";
        EXPECT_EQ(m_form.m_title.m_nHeight, nTitleHeight) << c.name;
        EXPECT_EQ(std::string(m_form.m_title.m_text.GetString()), "Go") << c.name;
        EXPECT_EQ(m_list.m_nX, x + 50) << c.name;
        EXPECT_EQ(m_list.m_nY, y + nTitleHeight + 41) << c.name;
        // The list fills the form apart from 50 pixels on each side, so in the tiny case it grows
        // from 40 to 80 while the title keeps 40.
        EXPECT_EQ(m_list.m_nWidth, c.nWidth - 100) << c.name;
        EXPECT_EQ(m_list.m_nHeight, c.nListHeight) << c.name;
        const CGameTextButton& ok = m_form.m_ok;
        const CGameTextButton& cancel = m_form.m_cancel;
        // The button widths are read from the form, so the check holds for whatever size their
        // captions need: the pair with its gap of 5 is centred as one block.
        const int nRow = ok.m_nWidth + 5 + cancel.m_nWidth;
        EXPECT_EQ(ok.m_nX, (c.nWidth - nRow) / 2 + x) << c.name;
        EXPECT_EQ(ok.m_nY, y + c.nHeight - 70) << c.name;
        EXPECT_EQ(cancel.m_nX, ok.m_nX + ok.m_nWidth + 5) << c.name;
        EXPECT_EQ(cancel.m_nY, ok.m_nY) << c.name;

        // Building again from the same list and title gives the same dialog.
        m_form.Reposition();
        EXPECT_EQ(std::string(m_form.m_title.m_text.GetString()), "Go") << c.name;
        EXPECT_EQ(m_form.m_nWidth, c.nWidth) << c.name;
        EXPECT_EQ(ok.m_nX, (c.nWidth - nRow) / 2 + x) << c.name;
    }
}

TEST_F(ListSelectionForm, ALongTitleWidensANarrowListUpTo340)
{
    CGameFont& font = *m_game.m_pGameFont;
    // One narrower than 340 unwrapped, one wider.
    const char* titles[] = {
        "Which one of these would you like",
        "Which one of these many fine and rare things would you like to take with you on the road today",
    };
    for (const char* pTitle : titles)
    {
        FillList(3, 100, 3 * 13);
        m_form.Setup(&m_list, pTitle);
        int nWidest = 0;
        int nNarrowLines = 0;
        int nLines = 0;
        // Measuring uses whatever font was set last in the shared game font, so font 1 is chosen
        // before the lines are counted.
        font.SetFont(1, 0x161616, 0x94D6E7);
        font.MeasureText(pTitle, 100, nWidest, nNarrowLines);
        font.MeasureText(pTitle, m_form.m_title.m_nWidth, nWidest, nLines);
        EXPECT_GT(m_form.m_title.m_nWidth, 100) << pTitle;
        EXPECT_LE(m_form.m_title.m_nWidth, kWidestTitle + 1) << pTitle;
        // Wrapped at the title's final width, the text must need fewer lines than at the 100
        // pixels the list started with; otherwise the widening would gain nothing.
        EXPECT_LT(nLines, nNarrowLines) << pTitle;
        EXPECT_EQ(m_list.m_nWidth, m_form.m_title.m_nWidth) << pTitle;
        EXPECT_EQ(m_form.m_nWidth, m_form.m_title.m_nWidth + 100) << pTitle;
        const int nFont = font.GetHeight();
        EXPECT_EQ(m_form.m_title.m_nHeight, nFont * nLines + nFont / 2) << pTitle;
    }
}

TEST_F(ListSelectionForm, OnlyOkKeepsTheSelectedKey)
{
    FillList(5, 120, 5 * 13);
    m_form.Setup(&m_list, "Pick");
    struct Case
    {
        uint16_t nCommand;
        const char* want;
    };
    // Every command is handed back unchanged, and all but OK empty the result, including the page
    // commands: five rows are too few for paging, so they are not treated as page turns here. OK
    // comes again at the end to show that the emptied result does not stick.
    for (const Case& c :
         {Case{kListSelectOk, "key3"}, Case{kListSelectCancel, ""}, Case{7, ""}, Case{kListSelectPageUp, ""},
          Case{kListSelectPageDown, ""}, Case{kListSelectOk, "key3"}})
    {
        m_list.SetSelection(3);
        // An old result is planted so that an empty string proves it was cleared, not just never
        // set.
        m_form.m_result.Assign("stale");
        EXPECT_EQ(m_form.OnCommand(c.nCommand), c.nCommand) << c.nCommand;
        EXPECT_EQ(std::string(m_form.m_result.GetString()), c.want) << c.nCommand;
    }
}

TEST_F(ListSelectionForm, OkByPenGivesOneWithTheKey)
{
    FillList(5, 120, 5 * 13);
    m_form.Setup(&m_list, "Pick");
    m_list.SetSelection(2);
    const CGameTextButton& ok = m_form.m_ok;
    // The press only answers 0; the command comes with the release, and it must pass through
    // OnCommand, since the key is already in m_result afterwards.
    EXPECT_EQ(m_form.OnPen(ok.m_nX + 2, ok.m_nY + 2, 1, 0), 0);
    EXPECT_EQ(m_form.OnPen(ok.m_nX + 2, ok.m_nY + 2, 0, 0), kListSelectOk);
    EXPECT_EQ(std::string(m_form.m_result.GetString()), "key2");
}

TEST_F(ListSelectionForm, PagesTheListButNotPastItsEnds)
{
    FillList(20, 120, 8 * 13); // 8 rows a page: pages at 0, 8 and 16
    m_form.Setup(&m_list, "Pick");
    struct Step
    {
        uint16_t nCommand;
        int nFirstShown;
        bool bDrawn;
    };
    // With 20 rows, a further page after 16 would start at 24, past the end, so that step stays
    // put. A step that moves nothing must not draw either.
    const Step steps[] = {
        {kListSelectPageUp, 0, false},    {kListSelectPageDown, 8, true}, {kListSelectPageDown, 16, true},
        {kListSelectPageDown, 16, false}, {kListSelectPageUp, 8, true},   {kListSelectPageUp, 0, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& s = steps[i];
        // The screen is filled anew for every step, so any drawing shows up as a difference, even
        // one that repeats the page before.
        m_game.m_pSurface->Clear(kUntouched);
        const std::vector<uint16_t> before = Screen();
        m_form.m_result.Assign("stale");
        // A page turn answers 0, which keeps the dialog open, and leaves the result alone, unlike
        // the same command on a short list.
        EXPECT_EQ(m_form.OnCommand(s.nCommand), 0) << "step " << i;
        EXPECT_EQ(m_list.m_nFirstShown, s.nFirstShown) << "step " << i;
        EXPECT_EQ(Screen() != before, s.bDrawn) << "step " << i;
        EXPECT_EQ(std::string(m_form.m_result.GetString()), "stale") << "step " << i;
    }
}

TEST_F(ListSelectionForm, DrawPaintsTheFrameAndTheButtonsAndTicksAnswerNothing)
{
    FillList(3, 120, 3 * 13);
    m_form.Setup(&m_list, "Pick");
    m_game.m_pSurface->Clear(kUntouched);
    // Draw is not called in this test: the timer tick itself paints the dialog, and the pixels
    // below come from it. Its answer of 0 means no command was given.
    EXPECT_EQ(m_form.OnTimer(1), 0);
    auto pixel = [this](int x, int y) { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; };
    EXPECT_EQ(pixel(m_form.m_nX + 1, m_form.m_nY + 1), kFrameColour);
    EXPECT_EQ(pixel(m_form.m_ok.m_nX + 1, m_form.m_ok.m_nY + 1), kBarColour);
    // The first pixel left of the frame shows that painting stays within the form on that side.
    EXPECT_EQ(pixel(m_form.m_nX - 1, m_form.m_nY), kUntouched);
}

TEST_F(ListSelectionForm, WithoutAListNothingIsBuiltOrDrawn)
{
    // Without a list there is nothing to measure, so Setup adds no controls, not even the buttons.
    // Draw and OnCommand must still be callable; OK is handed back with an empty result, as there
    // is no selected key to read.
    m_form.Setup(nullptr, "Nothing");
    EXPECT_EQ(m_form.m_controls.GetCount(), 0);
    m_form.Draw();
    EXPECT_EQ(m_form.OnCommand(kListSelectOk), kListSelectOk);
    EXPECT_EQ(std::string(m_form.m_result.GetString()), "");
}
