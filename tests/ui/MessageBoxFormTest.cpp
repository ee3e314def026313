/*
 * Checks the message box's layout, its choice of buttons, key and pen answers, paging of long
 * texts and ownership of the text box. Most tests call Show, which opens the one box as modal
 * child of m_parent, then send input to the parent. The parent records the command the box hands
 * up and answers 100 plus that command, so command 0 (answer 100) differs from nothing sent
 * (answer 0). Keys count only after the tick in which the box opened, hence NextTick before them.
 * The box and text are reused between messages, so each Show must drop the buttons of the last.
 */
#include "engine/ui/MessageBoxForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/TextBox.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace
{

constexpr uint16_t kFrameColour = 0x0F0F;
constexpr uint16_t kBarColour = 0x7000;
constexpr uint16_t kUntouched = 0x1234;

// A started game on the editor's device kind (face 1 is 18 pixels high), a 380-wide view, a dialog frame
// and button bars of 10-pixel pictures, and a message box shown as the modal child of a parent.
class MessageBoxForm : public testing_support::UiSlotsFixture
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        m_game.SetDeviceKind(4);
        int32_t* pView = m_game.GetMainGameScreen()->m_viewRect;
        pView[0] = 0;
        pView[1] = 0;
        // The view's width limits the text: four fifths of 380 is 304 pixels before lines wrap.
        pView[2] = 380;
        pView[3] = 320;
        for (int i = 0; i < kFramePieceCount; ++i)
            m_game.m_apUiPictures[kUiSlotDialogFrame + i] = Picture("frame", i, 10, 10, kFrameColour);
        for (int i = 0; i < 2 * kBarPieceCount; ++i)
            m_game.m_apUiPictures[kUiSlotTextButtonBar + i] = Picture("bar", i, 4, 10, kBarColour);
        // Parent and box are attached to the game before a message is shown; Show itself only
        // passes them on.
        m_parent.Attach(&m_game);
        m_box.Attach(&m_game);
    }
    void Show(const char* pText, uint32_t nMask)
    {
        ShowMessage(&m_game, pText, nMask, &m_text, &m_box, &m_parent);
    }
    // Moves the game's tick by hand, since no main loop runs here.
    void NextTick() { ++m_game.m_nTick; }
    // The captions of the listed buttons, in list order.
    std::vector<std::string> Buttons() const
    {
        // The cast is unchecked and holds because the box lists only its text buttons in
        // m_controls; the text box is kept apart from them.
        std::vector<std::string> captions;
        for (int i = 0; i < m_box.m_controls.GetCount(); ++i)
            captions.emplace_back(
                static_cast<CGameTextButton*>(m_box.m_controls.GetAt(i))->m_Caption.GetString());
        return captions;
    }
    static std::string Lines(int nCount)
    {
        std::string text;
        for (int i = 0; i < nCount; ++i)
            text += (i ? "\r" : "") + std::string("Line ") + std::to_string(i);
        return text;
    }
    // The back buffer is stored row by row, kSurfaceWidth pixels each. Coordinates are not
    // checked, so callers must stay on the surface.
    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }

    testing_support::RecordingParent m_parent;
    CMessageBoxForm m_box;
    // A member, so the box must not own it: SetOwnsTextBox is called only in the test that creates
    // its text box with new.
    CGameTextBox m_text;
};

} // namespace

TEST_F(MessageBoxForm, LaysTheBoxOutFromTheLinesAndButtons)
{
    struct Case
    {
        const char* name;
        int nLines;
        uint32_t nMask;
        int nHeight;
        int nTextTop; // relative to the box
    };
    // Lines are 19 pixels; margins 41 above and below.
    const Case cases[] = {
        {"one line, one button: raised to the minimum", 1, kMessageOk, 154,
         (154 - (2 * 19 + 87)) / 4 + 41 + 10},
        {"one line, no button", 1, 0, 154, (154 - (1 * 19 + 87)) / 2 + 41 + 10},
        {"three lines, two buttons: above the minimum", 3, kMessageYes | kMessageNo, 4 * 19 + 87, 41},
        {"twelve lines count as ten", 12, kMessageOk, 11 * 19 + 87, 41},
    };
    for (const Case& c : cases)
    {
        Show(Lines(c.nLines).c_str(), c.nMask);
        EXPECT_EQ(m_box.m_nHeight, c.nHeight) << c.name;
        // The lines are narrower than the row of buttons and its margin of 30.
        const int nWidth = std::max(m_box.GetButtonsWidth() + 30 + 48, 180);
        EXPECT_EQ(m_box.m_nWidth, nWidth) << c.name;
        EXPECT_EQ(m_box.m_nX, (kSurfaceWidth - nWidth) / 2) << c.name;
        EXPECT_EQ(m_box.m_nY, (kSurfaceHeight - c.nHeight) / 2) << c.name;
        EXPECT_EQ(m_text.m_nX, m_box.m_nX + 24) << c.name;
        EXPECT_EQ(m_text.m_nY, m_box.m_nY + c.nTextTop) << c.name;
        EXPECT_EQ(m_text.m_nWidth, nWidth - 48) << c.name;
        // Taking off both margins of 41 leaves 20 rows under the text for the buttons.
        EXPECT_EQ(m_text.m_nHeight, c.nHeight - 82 - 20) << c.name;
        EXPECT_EQ(m_text.m_bFast, 1) << c.name;
        EXPECT_EQ(m_text.m_bCentred, 1) << c.name;
        EXPECT_EQ(m_parent.m_pModal, &m_box) << c.name;
        // The row is centred below the text.
        if (m_box.m_controls.GetCount() > 0)
        {
            const CGameWidget* pFirst = m_box.m_controls.GetAt(0);
            const int nRow = m_box.GetButtonsWidth() + 30;
            // Half of the row's margin of 30 lies on either side of the buttons, hence the 15.
            EXPECT_EQ(pFirst->m_nX, m_box.m_nX + (nWidth - nRow) / 2 + 15) << c.name;
            EXPECT_EQ(pFirst->m_nY, m_box.m_nY + 41 + m_text.m_nHeight) << c.name;
        }
    }
}

TEST_F(MessageBoxForm, DeviceKindsChangeTheMarginsAndTheLineLimit)
{
    struct Case
    {
        int32_t nKind;
        int nLines; // of twelve
        int nTop;
        int nSide;
        int nExtraWidth;
        int nRowMargin;
    };
    // Twelve lines exceed each limit here, so the height shows how many lines a kind allows. For
    // kind 4 it is 19 * 11 + 82 + 5 = 296, as for twelve lines in the test above.
    const Case cases[] = {
        {2, 8, 34, 20, 0, 10},   // small
        {5, 6, 34, 20, 0, 10},   // small, fewest lines
        {9, 10, 50, 24, 20, 30}, // large
        {4, 10, 41, 24, 0, 30},  // medium
    };
    for (const Case& c : cases)
    {
        // The kind has to be set before Show, which takes the margins and the font from it.
        m_game.SetDeviceKind(c.nKind);
        Show(Lines(12).c_str(), kMessageOk);
        // The font height is read back because it changes with the device kind.
        const int nLine = m_text.m_nFontHeight + 1;
        EXPECT_EQ(m_box.m_nHeight, nLine * (c.nLines + 1) + 2 * c.nTop + 5) << c.nKind;
        EXPECT_EQ(m_text.m_nY, m_box.m_nY + c.nTop) << c.nKind;
        EXPECT_EQ(m_text.m_nX, m_box.m_nX + c.nSide) << c.nKind;
        const int nRow = m_box.GetButtonsWidth() + c.nRowMargin;
        int nWidest = 0;
        // Measures again with the width limit the box uses; the widest line comes back in nWidest
        // and competes with the button row for the box's width.
        m_text.MeasureLines(380 * 4 / 5, nWidest);
        EXPECT_EQ(m_box.m_nWidth, std::max(std::max(nWidest, nRow) + 2 * c.nSide + c.nExtraWidth, 180))
            << c.nKind;
    }
}

TEST_F(MessageBoxForm, AWideTextWidensTheBoxUpToFourFifthsOfTheView)
{
    std::string text;
    // There is no carriage return in these 300 characters, so only wrapping breaks them into
    // lines.
    for (int i = 0; i < 60; ++i)
        text += "word ";
    Show(text.c_str(), kMessageOk);
    EXPECT_GT(m_box.m_nWidth, 180);
    EXPECT_LE(m_text.m_nWidth, 380 * 4 / 5 + 1);
    EXPECT_EQ(m_text.m_nWidth, m_box.m_nWidth - 48);
}

TEST_F(MessageBoxForm, ButtonsRunInBitOrderWithContinueCentred)
{
    // The mask names the buttons out of order on purpose; the list must not follow it.
    Show("Hello", kMessagePick | kMessageNo | kMessageOk | kMessageContinue);
    EXPECT_THAT(Buttons(), ElementsAre("Ok", "No", "Continue", "Pick"));
    EXPECT_EQ(m_box.m_nButtonCount, 4);
    // Each button has a fixed place in m_buttons, shown or not, whereas m_controls holds only the
    // shown ones.
    const CGameTextButton& ok = m_box.m_buttons[0];
    const CGameTextButton& no = m_box.m_buttons[3];
    const CGameTextButton& cont = m_box.m_buttons[4];
    const CGameTextButton& pick = m_box.m_buttons[9];
    EXPECT_EQ(no.m_nX, ok.m_nX + ok.m_nWidth + 5);
    EXPECT_EQ(pick.m_nX, no.m_nX + no.m_nWidth + 5) << "Continue takes no place in the row";
    EXPECT_EQ(cont.m_nX, m_box.m_nX + (m_box.m_nWidth - cont.m_nWidth) / 2);
    EXPECT_EQ(cont.m_nY, ok.m_nY);
    // Continue is left out of the row's positions but not of this sum, so all four widths and
    // three gaps of 5 count towards the width of the box.
    EXPECT_EQ(m_box.GetButtonsWidth(), ok.m_nWidth + no.m_nWidth + cont.m_nWidth + pick.m_nWidth + 3 * 5);
}

TEST_F(MessageBoxForm, AddButtonAssertsOnAValueThatIsNoButtonBit)
{
    m_box.Setup(&m_text, 0, 1);
    // Zero has no bit, 3 has two, and the last two have a single bit above those of the buttons.
    // Each must halt once and add nothing.
    for (uint32_t nBit : {0u, 3u, 1024u, 0x80000000u})
    {
        m_box.AddButton(nBit);
        testing_support::ExpectDebugHalts(1, testing::Message() << nBit);
        EXPECT_EQ(m_box.m_controls.GetCount(), 0) << nBit;
    }
    m_box.AddButton(kMessageRight);
    EXPECT_THAT(Buttons(), ElementsAre("Right"));
}

TEST_F(MessageBoxForm, KeysChooseAmongTheShownButtonsAfterTheOpeningTick)
{
    struct Case
    {
        uint32_t nMask;
        uint16_t nKey;
        std::vector<int> want; // the commands the parent gets
    };
    // The use key takes Ok before Yes, and the cancel key Cancel before No. A key without a
    // matching button does nothing, but a box without buttons takes any key and sends 0.
    const Case cases[] = {
        {kMessageYes | kMessageNo, kMessageKeyUse, {kMessageYes}},
        {kMessageYes | kMessageNo, kMessageKeyCancel, {kMessageNo}},
        {kMessageOk | kMessageYes, kMessageKeyUse, {kMessageOk}},
        {kMessageCancel | kMessageNo, kMessageKeyCancel, {kMessageCancel}},
        {kMessageOk, kMessageKeyCancel, {}},
        {kMessageCancel, kMessageKeyUse, {}},
        {kMessageOk | kMessageCancel, 1000, {}},
        {0, 1000, {0}},
    };
    for (const Case& c : cases)
    {
        // The same form, reused: only the current buttons count.
        Show("Question?", c.nMask);
        m_parent.m_commands.clear();
        // Still the tick of Show, so the key that opened a box cannot also close it.
        EXPECT_EQ(m_parent.OnKey(c.nKey), 0) << "opening tick, mask " << c.nMask;
        EXPECT_TRUE(m_parent.m_commands.empty());
        NextTick();
        const int nWant = c.want.empty() ? 0 : 100 + c.want[0];
        EXPECT_EQ(m_parent.OnKey(c.nKey), nWant) << "mask " << c.nMask << ", key " << c.nKey;
        EXPECT_EQ(m_parent.m_commands, c.want) << "mask " << c.nMask << ", key " << c.nKey;
    }
}

TEST_F(MessageBoxForm, WithoutAParentTheCommandComesBackWithZeroAsOne)
{
    m_text.Attach(&m_box);
    PrepareMessage(&m_game, "Alone", 0, &m_text, &m_box, nullptr);
    NextTick();
    // With no parent the command is the return value, where 0 would read as nothing chosen; a box
    // without buttons therefore answers 1.
    EXPECT_EQ(m_box.OnKey(kMessageKeyUse), 1);
    PrepareMessage(&m_game, "Alone", kMessageYes | kMessageNo, &m_text, &m_box, nullptr);
    NextTick();
    EXPECT_EQ(m_box.OnKey(kMessageKeyCancel), static_cast<int>(kMessageNo));
}

TEST_F(MessageBoxForm, PenOnAButtonOrABoxWithoutButtons)
{
    Show("Choose", kMessageYes | kMessageNo);
    const CGameTextButton& yes = m_box.m_buttons[2];
    // No tick passes after Show here, so the wait that holds back keys does not apply to the pen.
    EXPECT_EQ(m_parent.OnPen(yes.m_nX + 2, yes.m_nY + 2, 1, 0), 0);
    EXPECT_EQ(m_parent.OnPen(yes.m_nX + 2, yes.m_nY + 2, 0, 0), 100 + static_cast<int>(kMessageYes));
    EXPECT_THAT(m_parent.m_commands, ElementsAre(kMessageYes));

    Show("Tap to close", 0);
    m_parent.m_commands.clear();
    const int x = m_box.m_nX + 5;
    const int y = m_box.m_nY + 5;
    // Only a release inside closes a box without buttons. The box covers m_nX up to but not
    // including m_nX + m_nWidth, so both points just beyond its sides are refused.
    EXPECT_EQ(m_parent.OnPen(x, y, 1, 0), 0) << "press";
    EXPECT_EQ(m_parent.OnPen(x, y, 1, 1), 0) << "drag";
    EXPECT_EQ(m_parent.OnPen(m_box.m_nX - 1, y, 0, 0), 0) << "release outside";
    EXPECT_EQ(m_parent.OnPen(m_box.m_nX + m_box.m_nWidth, y, 0, 0), 0) << "release just past the edge";
    EXPECT_TRUE(m_parent.m_commands.empty());
    EXPECT_EQ(m_parent.OnPen(x, y, 0, 0), 100);
    EXPECT_THAT(m_parent.m_commands, ElementsAre(0));
}

TEST_F(MessageBoxForm, ALongTextPagesWithContinueThenShowsItsButtons)
{
    Show(Lines(25).c_str(), kMessageOk);
    NextTick();
    m_parent.Draw();
    EXPECT_THAT(Buttons(), ElementsAre("Continue"));
    EXPECT_EQ(m_text.m_visibleLines.GetAt(0)->m_text.GetString(), std::string("Line 0"));

    int nPages = 1;
    // The bound ends the loop if Continue never goes away; the page count below then fails instead
    // of the test hanging.
    while (m_box.m_buttons[4].IsVisible() && nPages < 10)
    {
        EXPECT_EQ(m_parent.OnKey(kMessageKeyUse), 0) << "Continue pages inside the box";
        EXPECT_TRUE(m_parent.m_commands.empty());
        ++nPages;
    }
    // The pages hold 10, 10 and 5 lines, so two presses of Continue lead to the last one.
    EXPECT_EQ(nPages, 3) << "25 lines, 10 a page";
    EXPECT_THAT(Buttons(), ElementsAre("Ok"));
    const CGameTextButton& ok = m_box.m_buttons[0];
    // The real button is placed as if it had stood alone from the start, with no room kept for
    // Continue.
    EXPECT_EQ(ok.m_nX, m_box.m_nX + (m_box.m_nWidth - ok.m_nWidth) / 2);
    EXPECT_EQ(m_parent.OnKey(kMessageKeyUse), 100 + static_cast<int>(kMessageOk));
}

TEST_F(MessageBoxForm, DrawPaintsTheFrameAndTheButtonsEveryTime)
{
    Show("Hello", kMessageOk);
    const CGameTextButton& ok = m_box.m_buttons[0];
    // The second pass starts from a cleared surface with nothing changed in the box, so Draw must
    // paint it all again without being asked for a redraw.
    for (int i = 0; i < 2; ++i)
    {
        m_game.m_pSurface->Clear(kUntouched);
        m_parent.Draw();
        EXPECT_EQ(Pixel(m_box.m_nX + 1, m_box.m_nY + 1), kFrameColour) << i;
        EXPECT_EQ(Pixel(ok.m_nX + 1, ok.m_nY + 1), kBarColour) << i;
        EXPECT_EQ(Pixel(m_box.m_nX - 1, m_box.m_nY - 1), kUntouched) << i;
    }
}

TEST_F(MessageBoxForm, RepositionMovesTheTextBoxWithTheButtons)
{
    Show("Hello", kMessageOk);
    const int nOldX = m_box.m_nX;
    const int nOldY = m_box.m_nY;
    const int nTextX = m_text.m_nX;
    const int nTextY = m_text.m_nY;
    const int nOkX = m_box.m_buttons[0].m_nX;
    // SetPosition shifts the box alone. Reposition centres it again and moves text and button by
    // the same distance, so they end 30 right and 7 below where they began rather than back in
    // place.
    m_box.SetPosition(nOldX - 30, nOldY - 7);
    m_box.Reposition();
    EXPECT_EQ(m_box.m_nX, nOldX);
    EXPECT_EQ(m_text.m_nX, nTextX + 30);
    EXPECT_EQ(m_text.m_nY, nTextY + 7);
    EXPECT_EQ(m_box.m_buttons[0].m_nX, nOkX + 30);
}

TEST_F(MessageBoxForm, AnOwnedTextBoxGoesWithTheForm)
{
    auto* pBox = new CMessageBoxForm;
    pBox->Attach(&m_game);
    auto* pText = new CGameTextBox;
    pBox->SetOwnsTextBox();
    ShowMessage(&m_game, "Owned", kMessageOk, pText, pBox, &m_parent);
    // The parent outlives this box, so the modal link must be ended before the box is deleted. The
    // text is not deleted here, as the box does that.
    m_parent.EndModal();
    delete pBox; // the leak checker reports the text box if it stays
}
