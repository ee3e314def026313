/*
 * Checks the label, the caption and value pair, the bullet item and the edit field by their
 * computed positions, their state and the pixels they draw. The shared fixture starts a game whose
 * glyphs are solid blocks, so the first pixel of a colour in a row is where the text starts. Each
 * widget has a small fixture that attaches it to the form once the game is up, since measuring and
 * drawing use the game's font and surface. Expected places come from measured text widths and a
 * fixed line height.
 */
#include "engine/ui/LabelWidgets.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/StillClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr uint16_t kClear = 0x1234;
constexpr uint32_t kWhite = 0xFFFFFF;
// Widget colours keep red in the low byte, while the surface holds 565 pixels; tests convert with
// RgbTo565 before comparing.
constexpr uint32_t kRed = 0x0000FF;
constexpr int kLineHeight = 19; // face 1 of the editor's device kind is 18 pixels high

// A game whose font strips make every glyph a solid block of the foreground, on a surface cleared to
// kClear, and a form at the origin to attach widgets to.
class TextWidgets : public testing::Test
{
protected:
    void SetUp() override
    {
        // Written before Init so that the game starts with the solid font; the surface is cleared
        // afterwards, once it exists.
        ASSERT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::SolidFontStrips(1)));
        m_game.Init(0);
        m_form.Attach(&m_game);
        m_game.m_pSurface->Clear(kClear);
    }

    CGameFont& Font() { return *m_game.m_pGameFont; }
    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }
    // The first and last x of row y in [nFrom, nTo) whose pixel is the colour, or -1.
    int FirstOf(int y, uint16_t nColor, int nFrom = 0, int nTo = kSurfaceWidth) const
    {
        for (int x = nFrom; x < nTo; ++x)
        {
            if (Pixel(x, y) == nColor)
                return x;
        }
        return -1;
    }
    int LastOf(int y, uint16_t nColor) const
    {
        for (int x = kSurfaceWidth - 1; x >= 0; --x)
        {
            if (Pixel(x, y) == nColor)
                return x;
        }
        return -1;
    }
    int CountOf(uint16_t nColor) const
    {
        int n = 0;
        for (int i = 0; i < kSurfaceWidth * kSurfaceHeight; ++i)
            n += m_game.m_pSurface->GetBackBuffer()[i] == nColor;
        return n;
    }

    CGame m_game;
    CGameForm m_form;
};

// ---- labels ----

class Label : public TextWidgets
{
protected:
    void SetUp() override
    {
        TextWidgets::SetUp();
        m_label.Attach(&m_form);
    }
    CGameLabel m_label;
};

TEST_F(Label, LayoutPlacesTheTextVerticallyButNeverAboveTheTop)
{
    // "ab cd" wraps into two lines in a widget as wide as "ab " (38 pixels of text).
    const int nWidth = Font().GetTextWidth("ab ") + 1;
    struct Case
    {
        const char* text;
        uint32_t align;
        int height;
        int wantY;
    };
    // One line in a height of 60 is centred at 100 + (60 - 19) / 2 = 120 and sits at 141 when
    // aligned to the bottom. Two lines need 38 pixels: in 30 the offset would be -4, so the text
    // stays at 100 and overflows below. With both flags centring wins: 100 + (42 - 38) / 2 = 102,
    // not 104.
    const Case cases[] = {
        {"ab", 0, 60, 100},
        {"ab", kLabelCentredVertically, 60, 100 + (60 - kLineHeight) / 2},
        {"ab", kLabelBottom, 60, 100 + 60 - kLineHeight},
        {"ab cd", kLabelCentredVertically, 2 * kLineHeight, 100},
        {"ab cd", kLabelCentredVertically, 30, 100},
        {"ab cd", kLabelCentredVertically | kLabelBottom, 30, 100},
        {"ab cd", kLabelCentredVertically | kLabelBottom, 2 * kLineHeight + 4, 102},
        {"ab cd", kLabelBottom, 2 * kLineHeight + 4, 104},
    };
    for (const Case& c : cases)
    {
        m_label.SetRect(50, 100, nWidth, c.height);
        m_label.Setup(c.text, c.align, 1, kWhite, 0);
        // The left edge of the widget, although these rows have no horizontal flag and so are
        // right-aligned; the shift to the right is not kept in m_nTextX.
        EXPECT_EQ(m_label.m_nTextX, 50);
        EXPECT_EQ(m_label.m_nTextY, c.wantY) << c.text << " align " << c.align << " height " << c.height;
    }
}

TEST_F(Label, SetAndAppendTextLayOutAgain)
{
    const int nWidth = Font().GetTextWidth("ab ") + 1;
    m_label.SetRect(50, 100, nWidth, 60);
    m_label.Setup("ab", kLabelBottom, 1, kWhite, 0);
    // Validate clears the redraw request left by Setup, so the later check proves that AppendText
    // raised a new one.
    m_label.Validate();
    m_label.AppendText(" cd");
    EXPECT_STREQ(m_label.m_text.GetString(), "ab cd");
    EXPECT_EQ(m_label.m_nTextY, 100 + 60 - 2 * kLineHeight);
    EXPECT_TRUE(m_label.NeedsRedraw());
    m_label.Validate();
    m_label.SetText(nullptr);
    EXPECT_STREQ(m_label.m_text.GetString(), "");
    // A null text counts as empty and has no lines, so bottom alignment puts it at the lower edge,
    // 160.
    EXPECT_EQ(m_label.m_nTextY, 100 + 60);
    EXPECT_TRUE(m_label.NeedsRedraw());
}

TEST_F(Label, HorizontalAlignment)
{
    const int nTextWidth = Font().GetTextWidth("ab");
    struct Case
    {
        uint32_t align;
        int wantFirst;
    };
    // Without a flag the text is right-aligned: it ends at the right edge, 50 + 200 = 250, and
    // starts its own width before that.
    for (const Case& c :
         {Case{kLabelLeft, 50}, Case{kLabelCentred, 50 + (200 - nTextWidth) / 2}, Case{0, 250 - nTextWidth}})
    {
        m_game.m_pSurface->Clear(kClear);
        m_label.SetRect(50, 100, 200, 30);
        m_label.Setup("ab", c.align, 1, kWhite, 0);
        m_label.Draw();
        EXPECT_EQ(FirstOf(100, 0xFFFF), c.wantFirst) << c.align;
    }
}

TEST_F(Label, TheOutlineIsDrawnInBlackAroundCentredAndRightAlignedTextOnly)
{
    struct Case
    {
        uint32_t align;
        bool outlined;
    };
    for (const Case& c : {Case{kLabelLeft, false}, Case{kLabelCentred, true}, Case{0, true}})
    {
        m_game.m_pSurface->Clear(kClear);
        m_label.SetRect(50, 100, 200, 30);
        m_label.Setup("ab", c.align, 1, kWhite, 0);
        m_label.m_bOutline = 1;
        m_label.Draw();
        // The surface was cleared to a colour other than black and the text is white, so a black
        // pixel can come from the outline alone.
        EXPECT_EQ(CountOf(0) > 0, c.outlined) << c.align;
        if (c.outlined)
        {
            // One pixel left of the text and one above it are outline.
            const int x = FirstOf(100, 0xFFFF);
            EXPECT_EQ(Pixel(x - 1, 100), 0) << c.align;
            EXPECT_EQ(Pixel(x, 99), 0) << c.align;
        }
    }
}

// ---- value lines ----

class ValueLine : public TextWidgets
{
protected:
    void SetUp() override
    {
        TextWidgets::SetUp();
        m_line.Attach(&m_form);
        m_line.SetRect(40, 60, 120, 40);
        m_line.SetFont(1, kWhite, kRed, 0);
    }
    int Measured(const char* pText, int nWidth)
    {
        int nWidest = 0;
        int nLines = 0;
        Font().MeasureText(pText, nWidth, nWidest, nLines);
        return nWidest;
    }
    CGameValueLine m_line;
};

TEST_F(ValueLine, CaptionAndValueAreCentredAsAPair)
{
    m_line.SetCaption("ab");
    m_line.SetValue("c");
    EXPECT_TRUE(m_line.NeedsRedraw());
    m_line.Draw();
    // The value is wrapped in what the caption and a gap of 10 leave of the 120 pixels. Caption,
    // gap and value are then centred as one block, which puts the value at x0 + cw + 10.
    const int cw = Measured("ab", 120);
    const int vw = Measured("c", 120 - cw - 10);
    const int x0 = 40 + (120 - cw - vw - 10) / 2;
    const uint16_t nRed565 = RgbTo565(255, 0, 0);
    EXPECT_EQ(FirstOf(60, 0xFFFF), x0);
    EXPECT_EQ(FirstOf(60, nRed565), x0 + cw + 10);
    EXPECT_EQ(DebugHaltCount(), 0);
    // Nothing outside the text is painted.
    EXPECT_EQ(Pixel(40, 60), kClear);
}

TEST_F(ValueLine, ATooLongTextIsReportedAndStillDrawn)
{
    struct Case
    {
        const char* caption;
        const char* value;
        int kind;
        int halts;
    };
    // Each '\r' starts a new line. On kind 4 a value of three lines passes and one of four is
    // reported, as is a caption of two; on kind 2 the value passes with two lines and is reported
    // with three.
    const Case cases[] = {
        {"ab", "a\rb\rc", 4, 0}, {"a\rb", "c", 4, 1},  {"ab", "a\rb\rc\rd", 4, 1},
        {"ab", "a\rb\rc", 2, 1}, {"ab", "a\rb", 2, 0},
    };
    for (const Case& c : cases)
    {
        m_game.SetDeviceKind(c.kind);
        m_game.m_pSurface->Clear(kClear);
        m_line.SetCaption(c.caption);
        m_line.SetValue(c.value);
        m_line.Draw();
        testing_support::ExpectDebugHalts(c.halts, testing::Message() << c.caption << " / " << c.value << " kind " << c.kind);
        EXPECT_GT(CountOf(0xFFFF), 0);
    }
}

// ---- bullet items ----

class BulletItem : public TextWidgets
{
protected:
    void SetUp() override
    {
        TextWidgets::SetUp();
        m_item.Attach(&m_form);
        m_item.SetLayout(nullptr);
        m_item.m_nState = kWidgetLaidOut;
        // The height of 5 is a placeholder that Setup replaces with the height of the measured
        // text.
        m_item.SetRect(20, 30, 200, 5);
        m_item.Setup("ab", kCommand, 1, kWhite, kRed, 0, kHotKey);
    }
    static constexpr uint16_t kCommand = 77;
    static constexpr int16_t kHotKey = 13;
    CGameBulletItem m_item;
};

TEST_F(BulletItem, SetupMeasuresTheTextBesideTheBulletColumn)
{
    const int nGlyph = Font().GetCharWidth(static_cast<char>(148));
    // Compared as unsigned because 148 turns negative where char is signed.
    EXPECT_EQ(static_cast<uint8_t>(m_item.m_bulletText[0]), 148);
    EXPECT_EQ(m_item.m_nBulletWidth, nGlyph + 4);
    EXPECT_EQ(m_item.m_nLineCount, 1);
    EXPECT_EQ(m_item.m_nHeight, kLineHeight);

    // Wrapped text makes the item taller; SetupAt replaces the given height.
    const int nWidth = nGlyph + 4 + Font().GetTextWidth("ab ") + 1;
    // The width leaves room for one word beside the bullet column, so the three words take three
    // lines and the height becomes 3 * 19 = 57 instead of 500.
    m_item.SetupAt("ab cd ef", kCommand, 5, 6, nWidth, 500, 1, kWhite, kRed, 0, kHotKey);
    EXPECT_EQ(m_item.m_nX, 5);
    EXPECT_EQ(m_item.m_nLineCount, 3);
    EXPECT_EQ(m_item.m_nHeight, 3 * kLineHeight);
}

TEST_F(BulletItem, SetTextOnASmallKindWidensTheBulletColumn)
{
    m_game.SetDeviceKind(2);
    m_item.Setup("ab", kCommand, 1, kWhite, kRed, 0, kHotKey);
    const int nSetupWidth = m_item.m_nBulletWidth;
    m_item.SetText("cd");
    // After Setup the column is the plain width; on kind 2 SetText adds two pixels to it.
    EXPECT_EQ(m_item.m_nBulletWidth, nSetupWidth + 2);
    EXPECT_STREQ(m_item.m_text.GetString(), "cd");
}

TEST_F(BulletItem, TheHotKeyGivesTheCommandWhileEnabled)
{
    EXPECT_EQ(m_item.OnKey(kHotKey), kCommand);
    EXPECT_EQ(m_item.OnKey(kHotKey + 1), 0);
    m_item.Disable();
    EXPECT_EQ(m_item.OnKey(kHotKey), 0);
    m_item.Enable(1);
    m_item.Setup("ab", kCommand, 1, kWhite, kRed, 0, 0);
    // A hot key of 0 means none: key 0 must not match it, even though the item is enabled.
    EXPECT_EQ(m_item.OnKey(0), 0);
}

TEST_F(BulletItem, ThePenChoosesTheItemOnAReleaseInside)
{
    struct Event
    {
        int x, y, down, move;
        uint16_t want;
        bool pressed;
    };
    struct Case
    {
        const char* name;
        bool enabled;
        std::initializer_list<Event> events;
    };
    // The item covers x 20 to 219 and y 30 to 48, so x 300 and y 200 are outside. Dragging out
    // drops the press for good: the later release inside gives no command. A drag that stays
    // inside keeps it, and a disabled item does not take the press at all.
    const Case cases[] = {
        {"press and release inside", true, {{30, 35, 1, 0, 0, true}, {30, 35, 0, 0, kCommand, false}}},
        {"released outside", true, {{30, 35, 1, 0, 0, true}, {300, 35, 0, 0, 0, false}}},
        {"dragged out", true, {{30, 35, 1, 0, 0, true}, {30, 200, 1, 1, 0, false}, {30, 35, 0, 0, 0, false}}},
        {"pressed again", true, {{30, 35, 1, 0, 0, true}, {31, 36, 1, 0, 0, true}, {30, 35, 1, 1, 0, true}}},
        {"disabled", false, {{30, 35, 1, 0, 0, false}, {30, 35, 0, 0, 0, false}}},
    };
    for (const Case& c : cases)
    {
        // The "pressed again" row ends with the item still pressed, so the press is dropped before
        // the next row starts.
        m_item.Release();
        m_item.Enable(c.enabled);
        for (const Event& e : c.events)
        {
            EXPECT_EQ(m_item.OnPen(e.x, e.y, e.down, e.move), e.want) << c.name;
            EXPECT_EQ(m_item.IsPressed(), e.pressed) << c.name;
        }
    }
    // Pressing makes it the game's pressed widget.
    m_item.Enable(1);
    m_item.OnPen(30, 35, 1, 0);
    EXPECT_EQ(m_game.m_pPressedWidget, &m_item);
}

TEST_F(BulletItem, DrawsThePressedColourWhenPressedOrChecked)
{
    const uint16_t nRed565 = RgbTo565(255, 0, 0);
    struct Case
    {
        const char* name;
        bool pressed, checked, enabled;
        uint16_t want;
    };
    const Case cases[] = {
        {"normal", false, false, true, 0xFFFF},
        {"pressed", true, false, true, nRed565},
        {"checked", false, true, true, nRed565},
        {"disabled and checked", false, true, false, 0xFFFF},
    };
    for (const Case& c : cases)
    {
        m_game.m_pSurface->Clear(kClear);
        m_item.Release();
        m_item.Enable(c.enabled);
        m_item.SetChecked(c.checked);
        if (c.pressed)
            m_item.SetPressed(1);
        m_item.Draw();
        EXPECT_EQ(Pixel(20, 30), c.want) << c.name;
        // The search starts at the text column, so finding the colour right there shows that the
        // text has the same colour as the bullet.
        EXPECT_EQ(FirstOf(30, c.want, 20 + m_item.m_nBulletWidth), 20 + m_item.m_nBulletWidth) << c.name;
    }
}

TEST_F(BulletItem, DrawsInTheFaceItWasMeasuredIn)
{
    // SetUp measured the item in face 1. Setting it up in face 0 makes the test fail if Draw keeps
    // the font's earlier face.
    m_item.Setup("ab", kCommand, 0, kWhite, kRed, 0, kHotKey);
    m_item.Draw();
    EXPECT_EQ(Font().GetCurrentFace(), Font().GetFace(0));
}

// ---- edit fields ----

class EditField : public TextWidgets
{
protected:
    void SetUp() override
    {
        TextWidgets::SetUp();
        m_field.Attach(&m_form);
        m_field.SetRect(10, 40, 100, 20);
        // White text on green with a red caret, so the three can be told apart by pixel; the text
        // may hold 50 characters.
        m_field.Setup(1, kWhite, 0x00FF00, kRed, 50);
    }
    CGameEditField m_field;
    // The caret's ticks are set against a clock that stands still.
    testing_support::StillClock m_clock;
};

TEST_F(EditField, RefusesTheCharacterThatLeavesNoRoomForTheCaret)
{
    for (int i = 0; i < 40; ++i)
        m_field.InsertChar('a');
    const std::string text = m_field.GetText();
    ASSERT_FALSE(text.empty());
    // The caret needs two pixels, and text plus caret must stay below the width of 100: a text of
    // 97 pixels fits, one of 98 is refused. Forty letters are enough to reach that limit.
    EXPECT_LT(Font().GetTextWidth(text.c_str()) + 2, 100);
    EXPECT_GE(Font().GetTextWidth((text + "a").c_str()) + 2, 100);

    // A refused character still shows the caret at once.
    m_field.m_bCaretShown = 0;
    // The caret is hidden and its tick zeroed so that both checks below can tell whether the
    // refused character touched them.
    m_field.m_nCaretTick = 0;
    m_field.Validate();
    m_field.InsertChar('a');
    EXPECT_EQ(m_field.GetText(), text);
    EXPECT_EQ(m_field.m_bCaretShown, 1);
    EXPECT_NE(m_field.m_nCaretTick, 0u);
    EXPECT_TRUE(m_field.NeedsRedraw());
}

TEST_F(EditField, StopsAtTheMaximumLength)
{
    m_field.Setup(1, kWhite, 0, kRed, 3);
    for (char c : std::string("abcdef"))
        m_field.InsertChar(c);
    EXPECT_STREQ(m_field.GetText(), "abc");
    m_field.DeleteChar();
    EXPECT_STREQ(m_field.GetText(), "ab");
    // A negative maximum leaves no room for a character. The earlier "ab" is gone too, since Setup
    // starts with an empty text.
    m_field.Setup(1, kWhite, 0, kRed, -4);
    m_field.InsertChar('a');
    EXPECT_STREQ(m_field.GetText(), "");
}

TEST_F(EditField, DeleteOnAnEmptyFieldChangesNothing)
{
    m_field.m_bCaretShown = 0;
    m_field.m_nCaretTick = 0;
    m_field.Validate();
    // Nothing to remove means no effect at all: unlike a refused character, it neither shows the
    // caret nor asks for a redraw.
    m_field.DeleteChar();
    EXPECT_EQ(m_field.m_bCaretShown, 0);
    EXPECT_EQ(m_field.m_nCaretTick, 0u);
    EXPECT_FALSE(m_field.NeedsRedraw());
}

TEST_F(EditField, SetTextTakesAnyLength)
{
    const std::string longText(150, 'x');
    m_field.m_nCaretTick = 5;
    // SetText applies neither the limit of 50 characters nor the width of the field; both hold for
    // typed characters. It also resets the caret tick.
    m_field.SetText(longText.c_str());
    EXPECT_EQ(m_field.GetText(), longText);
    EXPECT_EQ(m_field.m_nCaretTick, 0u);
    m_field.SetText(nullptr);
    EXPECT_STREQ(m_field.GetText(), "");
}

TEST_F(EditField, TheCaretBlinksEverySixHundredMilliseconds)
{
    m_field.m_bCaretShown = 1;
    m_field.m_nCaretTick = GetTicks();
    EXPECT_EQ(m_field.OnTimer(0), 0);
    EXPECT_EQ(m_field.m_bCaretShown, 1);

    // Exactly 600 milliseconds are enough to toggle the caret. With the clock standing still, the
    // difference cannot grow between this line and OnTimer.
    m_field.m_nCaretTick = GetTicks() - 600;
    EXPECT_EQ(m_field.OnTimer(0), 0);
    EXPECT_EQ(m_field.m_bCaretShown, 0);
    // Drawn at once: the caret place shows the background.
    EXPECT_EQ(Pixel(10, 40), RgbTo565(0, 255, 0));
}

TEST_F(EditField, DrawFillsTheFieldAndPutsTheCaretAfterTheText)
{
    m_field.SetText("ab");
    m_field.m_bCaretShown = 1;
    m_field.Draw();
    // The caret is two pixels wide and as high as the field, so it covers nCaretX and nCaretX + 1
    // down to row 59. The field itself ends at x 109 and y 59.
    const int nCaretX = 10 + Font().GetTextWidth("ab");
    const uint16_t nGreen565 = RgbTo565(0, 255, 0);
    EXPECT_EQ(Pixel(10, 40), 0xFFFF);
    EXPECT_EQ(Pixel(nCaretX, 40), RgbTo565(255, 0, 0));
    EXPECT_EQ(Pixel(nCaretX + 1, 59), RgbTo565(255, 0, 0));
    EXPECT_EQ(Pixel(nCaretX + 2, 40), nGreen565);
    EXPECT_EQ(Pixel(109, 59), nGreen565);
    EXPECT_EQ(Pixel(110, 40), kClear);
    EXPECT_EQ(Pixel(10, 60), kClear);

    m_field.m_bCaretShown = 0;
    m_field.Draw();
    // Draw fills the background again, which wipes out the caret of the draw before.
    EXPECT_EQ(Pixel(nCaretX, 40), nGreen565);
}

} // namespace
