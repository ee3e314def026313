/*
 * Tests push buttons, text buttons and frames by feeding them pen and key events and by reading
 * pixels back from the game's surface. The fixture starts a game, hangs a form and one button on
 * it and gives every look its own solid colour, so a single pixel tells which picture was painted.
 * An event answers with a command number, or 0 for none. Press state is held by the button and
 * also by the game, so each list of pen steps ends with the pen lifted. A second fixture adds
 * fonts with solid glyphs, which lets captions be found by colour.
 */
#include "engine/ui/ButtonWidgets.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/FontFixtures.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Four different values, so an unpainted pixel and the three looks cannot be confused.
constexpr uint16_t kBackground = 0x0001;
constexpr uint16_t kNormal = 0x1000;
constexpr uint16_t kPressed = 0x2000;
constexpr uint16_t kDisabled = 0x3000;
// Must not be 0, since 0 is the answer for no command.
constexpr uint16_t kCommand = 77;

// A pen event and the answer wanted.
struct PenStep
{
    int x;
    int y;
    int bDown;
    // Read together with bDown: 1 and 0 is the first touch, 1 and 1 a slide with the pen held, 0
    // and 0 the lift.
    int bMove;
    uint16_t want;
};

// A started game with a form, bar pieces of one colour per look and a picture set {normal, pressed,
// disabled} of 12 x 9 pixels.
class ButtonWidgets : public testing_support::UiSlotsFixture
{
protected:
    void SetUp() override
    {
        // The game comes first: the form attaches to it, and the surface cleared at the end is
        // reached through it.
        m_game.Init(0);
        m_form.Attach(&m_game);
        for (int i = 0; i < kBarPieceCount; ++i)
        {
            // Bar pieces are 10 high like the button's rectangle, so a drawn bar covers all its
            // rows; the middle piece, 2 wide, has to repeat to fill the 36 columns between the
            // caps.
            m_normalBar[i] = Picture("normal", i, 2, 10, kNormal);
            m_pressedBar[i] = Picture("pressed", i, 2, 10, kPressed);
        }
        m_pictures[0] = Picture("set", 0, 12, 9, kNormal);
        m_pictures[1] = Picture("set", 1, 12, 9, kPressed);
        m_pictures[2] = Picture("set", 2, 12, 9, kDisabled);
        m_button.Attach(&m_form);
        // Covers x 100 to 139 and y 50 to 59. Pen positions and pixel probes in the tests sit on
        // and just past these bounds.
        m_button.SetRect(100, 50, 40, 10);
        m_form.AddControl(&m_button);
        // The pressed pieces go before the normal ones. The 0 after the command is the hot key, so
        // the button starts without one.
        m_button.SetBar(Pressed(), Normal(), kCommand, 0, 0);
        m_game.m_pSurface->Clear(kBackground);
    }
    // The set points at the fixture's array instead of copying it, so the array has to live as
    // long as a button draws from it.
    CBarPieces Normal() const { return CBarPieces{m_normalBar}; }
    CBarPieces Pressed() const { return CBarPieces{m_pressedBar}; }
    // Rows lie one after another, so (120, 55) is entry 55 * kSurfaceWidth + 120. The range is not
    // checked; pass positions on the surface.
    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }
    // Feeds the steps to one widget without resetting it, so an answer can depend on the steps
    // before it. A wrong answer is reported with its index and the remaining steps still run.
    void Run(CGameWidget& widget, const std::vector<PenStep>& steps, const char* pName)
    {
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const PenStep& s = steps[i];
            EXPECT_EQ(widget.OnPen(s.x, s.y, s.bDown, s.bMove), s.want) << pName << ", step " << i;
        }
    }

    CGameForm m_form;
    CPicture* m_normalBar[kBarPieceCount] = {};
    CPicture* m_pressedBar[kBarPieceCount] = {};
    CPicture* m_pictures[3] = {};
    CGameButton m_button;
};

} // namespace

TEST_F(ButtonWidgets, TheThreeWaysOfGivingTheCommand)
{
    struct Case
    {
        const char* name;
        // Gives the command at the touch and again at each move inside the button.
        uint32_t bRepeat;
        // Gives the command once, at the touch. With both flags 0 the button waits for the lift.
        uint32_t bOnPress;
        std::vector<PenStep> steps;
    };
    for (const Case& c : {
             // The release cases probe the border: (139, 59) is the last pixel inside and still
             // gives the command, while x = 140 is the first column outside. Sliding there drops
             // the press for good, so lifting back at (110, 55) answers 0.
             Case{"on press", 0, 1, {{110, 55, 1, 0, kCommand}, {111, 55, 1, 1, 0}, {111, 55, 0, 0, 0}}},
             Case{"repeat",
                  1,
                  0,
                  {{110, 55, 1, 0, kCommand},
                   {111, 55, 1, 1, kCommand},
                   {112, 56, 1, 1, kCommand},
                   {112, 56, 0, 0, 0}}},
             Case{"on release inside",
                  0,
                  0,
                  {{110, 55, 1, 0, 0}, {111, 55, 1, 1, 0}, {139, 59, 0, 0, kCommand}}},
             Case{"on release, slid off first",
                  0,
                  0,
                  {{110, 55, 1, 0, 0}, {140, 55, 1, 1, 0}, {110, 55, 0, 0, 0}}},
             Case{"release without press", 0, 0, {{110, 55, 0, 0, 0}}},
         })
    {
        m_button.m_bRepeat = c.bRepeat;
        m_button.m_bCommandOnPress = c.bOnPress;
        Run(m_button, c.steps, c.name);
        // Both places that remember a press must be empty after a case, or the next one would
        // start with a held button.
        EXPECT_FALSE(m_button.IsPressed()) << c.name;
        EXPECT_EQ(m_game.m_pPressedWidget, nullptr) << c.name;
    }
}

TEST_F(ButtonWidgets, PressingShowsThePressedLookAndAnImmediateReleaseRepaintsTheNormalOne)
{
    // Repeat sends the command at the touch, so the lift has nothing left to send and the repaint
    // can be checked alone.
    m_button.m_bRepeat = 1;
    m_button.OnPen(110, 55, 1, 0);
    EXPECT_TRUE(m_button.IsPressed());
    EXPECT_EQ(m_game.m_pPressedWidget, &m_button);
    m_button.Draw();
    EXPECT_EQ(Pixel(120, 55), kPressed);

    // No Draw call follows: the release itself has to paint the normal look over the pressed one.
    EXPECT_EQ(m_button.OnPen(110, 55, 0, 0), 0);
    EXPECT_EQ(Pixel(120, 55), kNormal) << "drawn at once, before the form's next repaint";
    // Columns 99 and 140 are the neighbours of the button's first and last column, so the repaint
    // must stay inside the rectangle.
    EXPECT_EQ(Pixel(99, 55), kBackground);
    EXPECT_EQ(Pixel(140, 55), kBackground);
}

TEST_F(ButtonWidgets, HotKeysAnswerOnlyEnabledButtonsWithANonZeroKey)
{
    EXPECT_EQ(m_button.OnKey(0), 0) << "hot key 0 is none, even for key 0";
    // A second setup replaces the hot key; 1004 then shows that a key one lower does not match.
    m_button.SetBar(Pressed(), Normal(), kCommand, 1005, 0);
    EXPECT_EQ(m_button.OnKey(1004), 0);
    EXPECT_EQ(m_button.OnKey(1005), kCommand);
    m_button.Disable();
    EXPECT_EQ(m_button.OnKey(1005), 0);
}

TEST_F(ButtonWidgets, ADisabledButtonIgnoresThePenAndLooksPressedOrShowsItsDisabledPicture)
{
    m_button.Disable();
    EXPECT_EQ(m_button.OnPen(110, 55, 1, 0), 0);
    EXPECT_FALSE(m_button.IsPressed());
    m_button.Draw();
    // A bar has no third set of pieces, so a disabled bar button borrows the pressed ones.
    EXPECT_EQ(Pixel(120, 55), kPressed);

    // The button now shrinks to the 12 x 9 picture, so the probe moves from (120, 55), which would
    // lie outside, to (101, 51).
    m_button.SetPictureSet(m_pictures, kCommand, 0, 0);
    m_button.Draw();
    EXPECT_EQ(Pixel(101, 51), kPressed);
    // Has to be set after SetPictureSet, because every setup call clears this flag. Without it the
    // disabled button showed picture 1; with it, picture 2.
    m_button.m_bDisabledPicture = 1;
    m_button.Draw();
    EXPECT_EQ(Pixel(101, 51), kDisabled);
    // The flag stays set here, so the normal picture shows that it counts only together with the
    // disabled state.
    m_button.Enable(1);
    m_button.Draw();
    EXPECT_EQ(Pixel(101, 51), kNormal) << "the disabled picture only while disabled";
}

TEST_F(ButtonWidgets, PictureModeTakesItsSizeFromTheFirstPictureAndShowsTheSecondWhenChecked)
{
    m_button.SetPictureSet(m_pictures, kCommand, 0, 0);
    EXPECT_EQ(m_button.m_nWidth, 12);
    EXPECT_EQ(m_button.m_nHeight, 9);
    // x = 112 is 100 + 12, the first column past the picture, although it was inside the 40 wide
    // rectangle set earlier.
    EXPECT_EQ(m_button.OnPen(112, 55, 1, 0), 0) << "outside the picture's size";

    m_button.SetChecked(1);
    m_button.Draw();
    // Opposite corners of the 12 x 9 picture, then the first column past it.
    EXPECT_EQ(Pixel(100, 50), kPressed);
    EXPECT_EQ(Pixel(111, 58), kPressed);
    EXPECT_EQ(Pixel(112, 58), kBackground);

    // A set of three null pictures gives the size 0 x 0, so no pen position can fall inside.
    CPicture* missing[3] = {};
    m_button.SetPictureSetText(missing, "Go", kCommand, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m_button.m_nWidth, 0);
    EXPECT_EQ(m_button.m_nHeight, 0);
    EXPECT_EQ(m_button.OnPen(100, 50, 1, 0), 0) << "a button without pictures is never hit";
    // Nothing is compared after the two Draw calls; they have to cope with null pictures and then
    // with a null set.
    m_button.Draw();
    m_button.SetPictureSet(nullptr, kCommand, 0, 0);
    m_button.Draw();
}

TEST_F(ButtonWidgets, SetUpClearsTheOwnersFlagsButKeepsCommandOnPressAndClickEnabled)
{
    using Setup = void (*)(CGameButton&, CBarPieces, CBarPieces, CPicture* const*);
    struct Case
    {
        const char* name;
        // One signature serves all four setups. The lambdas capture nothing, so they convert to
        // this plain function pointer and ignore the arguments they do not need.
        Setup setup;
        uint32_t bCaption;
        uint32_t bPictureMode;
    };
    for (const Case& c :
         {
             Case{"bar",
                  [](CGameButton&b, CBarPieces p, CBarPieces n, CPicture*const*) { b.SetBar(p, n, 5, 6, 1); },
                  0, 0},
             Case{"bar text",
                  [](CGameButton&b, CBarPieces p, CBarPieces n, CPicture*const*)
                  { b.SetBarText(p, n, "Ok", 5, 2, 1, 2, 3, 4, 6, 1); },
                  1, 0},
             Case{"pictures",
                  [](CGameButton&b, CBarPieces, CBarPieces, CPicture*const*pp)
                  { b.SetPictureSet(pp, 5, 6, 1); },
                  0, 1},
             Case{"pictures text",
                  [](CGameButton&b, CBarPieces, CBarPieces, CPicture*const*pp)
                  { b.SetPictureSetText(pp, "Ok", 5, 2, 1, 2, 3, 4, 6, 1); },
                  1, 1},
         })
    {
        // Every flag starts with a value that shows what setup does to it: the first three are 1
        // and must become 0, while 0 and 1 in the last two must come back unchanged.
        m_button.m_bKeyed = 1;
        m_button.m_bDisabledPicture = 1;
        m_button.m_bRepeat = 1;
        m_button.m_bCommandOnPress = 0;
        m_button.m_bClickEnabled = 1;
        // Drops any pending redraw, so the request found below must come from the setup call.
        m_button.Validate();
        c.setup(m_button, Pressed(), Normal(), m_pictures);
        EXPECT_EQ(m_button.m_bKeyed, 0u) << c.name;
        EXPECT_EQ(m_button.m_bDisabledPicture, 0u) << c.name;
        EXPECT_EQ(m_button.m_bRepeat, 0u) << c.name;
        EXPECT_EQ(m_button.m_bCommandOnPress, 0u) << c.name;
        EXPECT_EQ(m_button.m_bClickEnabled, 1u) << c.name;
        EXPECT_EQ(m_button.m_bClick, 1u) << c.name;
        // 5 and 6 differ from the 77 and 0 given in SetUp, so values left over from there would be
        // noticed.
        EXPECT_EQ(m_button.m_nCommand, 5u) << c.name;
        EXPECT_EQ(m_button.m_nHotKey, 6) << c.name;
        EXPECT_EQ(m_button.m_bCaption, c.bCaption) << c.name;
        EXPECT_EQ(m_button.m_bPictureMode, c.bPictureMode) << c.name;
        EXPECT_TRUE(m_button.NeedsRedraw()) << c.name;
    }
    // The caption comes from the last case of the table; adding a case after it could change this
    // text.
    EXPECT_STREQ(m_button.m_Caption.GetString(), "Ok");
    m_button.SetCaption("Later");
    EXPECT_STREQ(m_button.m_Caption.GetString(), "Later");
}

// The same with fonts whose glyphs are solid blocks of the text colour.
class ButtonCaptions : public ButtonWidgets
{
protected:
    void SetUp() override
    {
        // Written before the base set-up starts the game, so the solid fonts are in place by then.
        // If writing fails, the assertion leaves SetUp and the test body is not run.
        ASSERT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::SolidFontStrips(1)));
        ButtonWidgets::SetUp();
        // Thirty rows leave room for the caption to move; RowsWith scans this same rectangle, so
        // change both together.
        m_button.SetRect(100, 50, 40, 30);
    }

    // The rows of the button in which the colour shows, first and last; -1 when it does not show.
    std::pair<int, int> RowsWith(uint16_t nColour) const
    {
        // The scan runs from top to bottom: the first match fixes nFirst, and later matches can
        // only move nLast down.
        int nFirst = -1;
        int nLast = -1;
        for (int y = 50; y < 80; ++y)
            for (int x = 100; x < 140; ++x)
                if (Pixel(x, y) == nColour)
                {
                    nFirst = nFirst < 0 ? y : nFirst;
                    nLast = y;
                }
        return {nFirst, nLast};
    }
};

TEST_F(ButtonCaptions, PressedOrDisabledCaptionsTakeThePressedColoursAndAPressedOneMovesDown)
{
    const uint16_t kWhite = 0xFFFF;
    const uint16_t kGreen = RgbTo565(0, 255, 0);
    // White is the normal caption colour and green the pressed one. Both read the same with red
    // and blue swapped, so byte order cannot disturb the comparison.
    m_button.SetBarText(Pressed(), Normal(), "Go", kCommand, 1, 0xFFFFFF, 0, 0x00FF00, 0, 0, 0);
    m_button.Draw();
    const std::pair<int, int> normal = RowsWith(kWhite);
    // Without this stop a caption that was never drawn would give -1, and cases with shift 0 would
    // then agree on -1 by accident.
    ASSERT_GE(normal.first, 50);
    EXPECT_EQ(RowsWith(kGreen).first, -1);

    struct Case
    {
        const char* name;
        void (*prepare)(CGameButton&);
        bool bPressedColours;
        int nShift;
    };
    for (const Case& c :
         {
             // The three states differ in what they change: pressed takes the other colours and
             // moves down a row, disabled takes the colours without moving, and checked changes
             // the bar but leaves the caption alone.
             Case{"pressed", [](CGameButton& b) { b.SetPressed(1); }, true, 1},
             Case{"disabled", [](CGameButton& b) { b.Disable(); }, true, 0},
             Case{"checked", [](CGameButton& b) { b.SetChecked(1); }, false, 0},
         })
    {
        // The surface is wiped because old caption pixels would count in RowsWith, and all three
        // states are undone because the cases share one button.
        m_game.m_pSurface->Clear(kBackground);
        m_button.Release();
        m_button.Enable(1);
        m_button.Uncheck();
        c.prepare(m_button);
        m_button.Draw();
        const std::pair<int, int> rows = RowsWith(c.bPressedColours ? kGreen : kWhite);
        EXPECT_EQ(rows.first, normal.first + c.nShift) << c.name;
        EXPECT_EQ(RowsWith(c.bPressedColours ? kWhite : kGreen).first, -1) << c.name;
        // The top row of the left cap, away from the caption. All three cases expect kPressed: the
        // first two through bPressedColours, checked through its shift of 0.
        EXPECT_EQ(Pixel(101, 50), c.bPressedColours || c.nShift == 0 ? kPressed : kNormal) << c.name;
    }
}

TEST_F(ButtonWidgets, TextButtonSetupUsesTheTextButtonBarAndWaitsToBeEnabled)
{
    for (int i = 0; i < kBarPieceCount; ++i)
    {
        // Setup takes no pieces as arguments; the button points at these game slots, so they are
        // filled before it is called.
        m_game.m_apUiPictures[kUiSlotTextButtonBar + i] = m_normalBar[i];
        m_game.m_apUiPictures[kUiSlotTextButtonBarPressed + i] = m_pressedBar[i];
    }
    int nWidest = 0;
    int nLines = 0;
    m_game.m_pGameFont->MeasureText("Cancel", 100, nWidest, nLines);

    struct Case
    {
        int32_t nDeviceKind;
        int nMargin;
    };
    // The width is the measured text plus a margin that depends on the device kind: 26 for kinds 2
    // and 16, 40 for 4 and 9.
    for (const Case& c : {Case{4, 40}, Case{2, 26}, Case{16, 26}, Case{9, 40}})
    {
        m_game.SetDeviceKind(c.nDeviceKind);
        CGameTextButton button;
        button.Attach(&m_form);
        button.Setup("Cancel", 9, 30, 40);
        EXPECT_EQ(button.m_nWidth, nWidest + c.nMargin) << c.nDeviceKind;
        EXPECT_EQ(button.m_nHeight, 10);
        EXPECT_EQ(button.m_nX, 30);
        EXPECT_EQ(button.m_nY, 40);
        // Compared as a whole, so that the state also proves the button is not yet enabled.
        EXPECT_EQ(button.m_nState, kWidgetShown | kWidgetPlaced);
        EXPECT_EQ(button.m_PressedPieces.m_ppSlots, m_game.m_apUiPictures + kUiSlotTextButtonBarPressed);
        EXPECT_EQ(button.m_NormalPieces.m_ppSlots, m_game.m_apUiPictures + kUiSlotTextButtonBar);
    }

    CGameTextButton button;
    button.Attach(&m_form);
    button.Setup("Cancel", 9, 30, 40);
    m_form.OnPen(35, 45, 1, 0);
    EXPECT_FALSE(button.IsPressed()) << "not listed and not enabled";
    // Adding it to the form is enough for the same touch to be taken; no separate call to Enable
    // is made.
    m_form.AddControl(&button);
    m_form.OnPen(35, 45, 1, 0);
    EXPECT_TRUE(button.IsPressed());
    button.Draw();
    EXPECT_EQ(Pixel(35, 45), kPressed);
    // The form was given the address of a local button, so it is taken out before the button goes
    // out of scope.
    m_form.RemoveControl(&button);
}

TEST_F(ButtonWidgets, TextButtonGivesItsCommandOnReleaseInsideOnly)
{
    CGameTextButton button;
    button.Attach(&m_form);
    button.SetupWithPictures("Yes", 9, Pressed(), Normal());
    button.SetPosition(10, 10);
    // This button is never added to the form and gets its events directly, so it has to be enabled
    // by hand.
    button.Enable(1);
    EXPECT_EQ(button.m_nHeight, 10);
    EXPECT_EQ(button.OnKey(0), 0);
    Run(button, {{12, 12, 1, 0, 0}, {13, 12, 1, 1, 0}, {13, 12, 0, 0, 9}}, "release inside");
    // x = 9 is one column left of the button. Coming back to x = 12 before the lift does not
    // restore the press.
    Run(button, {{12, 12, 1, 0, 0}, {9, 12, 1, 1, 0}, {12, 12, 0, 0, 0}}, "slid off");
    EXPECT_FALSE(button.IsPressed());
    button.Draw();
    EXPECT_EQ(Pixel(11, 11), kNormal);
}

TEST_F(ButtonWidgets, FrameDrawsItsSidesWithOptionalFillAndALevelFromTheBottom)
{
    CPicture* pieces[kFramePieceCount];
    for (int i = 0; i < kFramePieceCount; ++i)
        pieces[i] = Picture("frame", i, 2, 2, kNormal);
    CGameFrame frame;
    frame.Attach(&m_form);
    EXPECT_EQ(frame.WantsInput(0xFF), 0);
    frame.SetRect(10, 10, 10, 20);
    // Unlike the button setups, SetFrame must keep this flag and must not ask for a redraw;
    // Validate clears any earlier request.
    frame.m_bKeyed = 1;
    frame.Validate();
    frame.SetFrame(CFramePieces{pieces}, 1, 0x0000FF, kFrameSideTop);
    EXPECT_EQ(frame.m_bKeyed, 1u);
    EXPECT_FALSE(frame.NeedsRedraw());
    frame.Draw();
    // With just the top side chosen, the top edge and the red fill appear, while the left edge at
    // x = 10 stays background because the fill covers the inner area only.
    EXPECT_EQ(Pixel(15, 10), kNormal);
    EXPECT_EQ(Pixel(15, 15), RgbTo565(255, 0, 0));
    EXPECT_EQ(Pixel(10, 15), kBackground);

    m_game.m_pSurface->Clear(kBackground);
    frame.m_crFill = 0x00FF00;
    const uint16_t kGreen = RgbTo565(0, 255, 0);
    struct Case
    {
        int nPercent;
        int nFirstFilledRow; // 30: none
    };
    // The frame has 20 rows, 10 to 29, filled from below. 33 percent is 6.6 rows, cut to 6, so
    // filling starts at 30 - 6 = 24. Values under 0 count as 0 and values over 100 as 100.
    for (const Case& c :
         {Case{0, 30}, Case{-5, 30}, Case{50, 20}, Case{33, 24}, Case{100, 10}, Case{250, 10}})
    {
        // Needed on each pass, or a low level would still show the rows of a higher one before it.
        m_game.m_pSurface->Clear(kBackground);
        frame.DrawLevel(c.nPercent);
        EXPECT_EQ(Pixel(15, 9), kBackground) << c.nPercent;
        for (int y = 10; y < 30; ++y)
            EXPECT_EQ(Pixel(15, y), y >= c.nFirstFilledRow ? kGreen : kBackground)
                << c.nPercent << " y " << y;
        EXPECT_EQ(Pixel(20, 29), kBackground) << c.nPercent;
    }
}
