/*
 * Checks the path of a frame from a Display's back buffer through Swap() to the pixels a
 * DisplayWidget paints, and the way back, from mouse events on the widget to pen events in frame
 * coordinates. Frames are read back by grabbing the widget as RGB565, so they compare bit for bit
 * with the buffer. Until a first frame arrives the widget is black and uses a default size of
 * 380x320, which also bounds the pen positions.
 */
#include "platform/Display.h"
#include "editor/DisplayWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

using platform::Display;
using platform::DisplayParameters;
using platform::PenAction;

namespace
{

// Gives null when Create() refuses the size, so callers assert on the result before they use it.
std::unique_ptr<Display> MakeDisplay(DisplayWidget& widget, int width, int height)
{
    DisplayParameters parameters;
    parameters.width = width;
    parameters.height = height;
    return Display::Create(&widget, parameters);
}

// What the widget shows, as RGB565.
QImage Grab(DisplayWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB16);
}

// Going through the scan line keeps this right even if the image pads its rows; x counts pixels,
// not bytes.
uint16_t PixelAt(const QImage& image, int x, int y)
{
    return reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x];
}

// Fills the back buffer so that all 65,536 RGB565 values occur, with the corners marked apart.
void FillPattern(Display& display)
{
    const int count = display.Width() * display.Height();
    uint16_t* pixels = display.BackBuffer();
    // 7 is odd, so i * 7 cut to 16 bits takes each value once in every 65,536 pixels in a row. A
    // 380x320 buffer has 121,600 pixels, enough for a full round.
    for (int i = 0; i < count; ++i)
        pixels[i] = static_cast<uint16_t>(i * 7);
    const int w = display.Width();
    pixels[0] = 0x0841;         // the lowest bit of each channel
    pixels[w - 1] = 0xF800;     // pure red
    pixels[count - w] = 0x07E0; // pure green
    pixels[count - 1] = 0x001F; // pure blue
    pixels[w + 1] = 0x7BEF;     // just below half grey
    pixels[2 * w + 2] = 0x8410; // just above half grey
}

} // namespace

TEST(Display, CreateRefusesANullTargetAndAnEmptySize)
{
    DisplayWidget widget;
    struct Case
    {
        bool withTarget;
        int width;
        int height;
    };
    // Each case spoils one argument and keeps the others valid, so a refusal can only come from
    // that one.
    for (const Case& c : {Case{false, 380, 320}, Case{true, 0, 320}, Case{true, 380, 0},
                          Case{true, -380, 320}, Case{true, 380, -1}})
    {
        DisplayParameters parameters;
        parameters.width = c.width;
        parameters.height = c.height;
        EXPECT_EQ(Display::Create(c.withTarget ? &widget : nullptr, parameters), nullptr)
            << c.withTarget << " " << c.width << "x" << c.height;
    }
}

TEST(Display, CreateWritesBackTheValuesItUses)
{
    DisplayWidget widget;
    DisplayParameters parameters;
    parameters.width = 380;
    parameters.height = 320;
    // Create() changes the caller's struct: orientation 2 comes back as 0 and swap effect 0 as 1.
    parameters.orientation = 2;
    parameters.swapEffect = 0;
    const std::unique_ptr<Display> display = Display::Create(&widget, parameters);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(parameters.swapEffect, 1);
    EXPECT_EQ(parameters.orientation, 0);
    EXPECT_EQ(display->Width(), 380);
    EXPECT_EQ(display->Height(), 320);
}

TEST(DisplayWidget, SizeHintIsTheFrameSize)
{
    DisplayWidget widget;
    EXPECT_EQ(widget.sizeHint(), QSize(380, 320));
    const std::unique_ptr<Display> display = MakeDisplay(widget, 480, 320);
    ASSERT_NE(display, nullptr);
    // Making a 480 wide display does not change the hint yet; only the first Swap() brings the new
    // frame size to the widget.
    EXPECT_EQ(widget.sizeHint(), QSize(380, 320));
    ASSERT_TRUE(display->Swap(0));
    EXPECT_EQ(widget.sizeHint(), QSize(480, 320));
}

TEST(DisplayWidget, SwapShowsEveryRgb565ValueUnchanged)
{
    DisplayWidget widget;
    widget.resize(380, 320);
    const std::unique_ptr<Display> display = MakeDisplay(widget, 380, 320);
    ASSERT_NE(display, nullptr);
    FillPattern(*display);
    ASSERT_TRUE(display->Swap(0));

    const QImage shown = Grab(widget);
    ASSERT_EQ(shown.size(), QSize(380, 320));
    const uint16_t* pixels = display->BackBuffer();
    // Every mismatch is counted, but only the first five are reported, which keeps a wholly wrong
    // frame from flooding the log.
    int mismatches = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 380; ++x)
            if (PixelAt(shown, x, y) != pixels[y * 380 + x] && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): shown " << std::hex
                              << PixelAt(shown, x, y) << ", back buffer " << pixels[y * 380 + x];
    EXPECT_EQ(mismatches, 0);
}

TEST(DisplayWidget, ShowsTheLatestFrameAtTheTopLeftWithBlackAround)
{
    DisplayWidget widget;
    // The widget is 20 columns wider and 10 rows taller than the frame, which leaves a strip at
    // the right and one at the bottom.
    widget.resize(400, 330);
    const std::unique_ptr<Display> display = MakeDisplay(widget, 380, 320);
    ASSERT_NE(display, nullptr);
    uint16_t* pixels = display->BackBuffer();
    std::fill(pixels, pixels + 380 * 320, uint16_t{0x1234});
    ASSERT_TRUE(display->Swap(0));
    // Only two pixels change before the second Swap(), so the back buffer must keep its content:
    // pixel (1, 0) still shows 0x1234 from the first fill.
    pixels[0] = 0xFFFF;
    pixels[380 * 320 - 1] = 0xF81F;
    ASSERT_TRUE(display->Swap(0));

    const QImage shown = Grab(widget);
    ASSERT_EQ(shown.size(), QSize(400, 330));
    EXPECT_EQ(PixelAt(shown, 0, 0), 0xFFFF);
    EXPECT_EQ(PixelAt(shown, 1, 0), 0x1234);
    EXPECT_EQ(PixelAt(shown, 379, 319), 0xF81F);
    // These are the first column right of the frame, the far corner and the first row below the
    // frame.
    EXPECT_EQ(PixelAt(shown, 380, 0), 0x0000);
    EXPECT_EQ(PixelAt(shown, 399, 329), 0x0000);
    EXPECT_EQ(PixelAt(shown, 0, 320), 0x0000);
}

TEST(DisplayWidget, IsBlackBeforeTheFirstFrame)
{
    DisplayWidget widget;
    widget.resize(380, 320);
    const QImage shown = Grab(widget);
    ASSERT_EQ(shown.size(), QSize(380, 320));
    EXPECT_EQ(PixelAt(shown, 0, 0), 0x0000);
    EXPECT_EQ(PixelAt(shown, 379, 319), 0x0000);
}

TEST(DisplayWidget, IgnoresAFrameWithoutPixels)
{
    DisplayWidget widget;
    // First a null pointer with a valid size, then a valid pointer with zero width; either one, if
    // taken as a frame, would move the hint away from the default.
    widget.ShowFrame(nullptr, 480, 320);
    const uint16_t pixel = 0xFFFF;
    widget.ShowFrame(&pixel, 0, 1);
    EXPECT_EQ(widget.sizeHint(), QSize(380, 320));
}

namespace
{

struct PenEvent
{
    int x;
    int y;
    PenAction action;

    bool operator==(const PenEvent&) const = default;
};

// Lets a failed comparison print the events in readable form; it has to stand in the namespace of
// PenEvent to be found.
std::ostream& operator<<(std::ostream& out, const PenEvent& e)
{
    return out << "(" << e.x << ", " << e.y << ", " << static_cast<int>(e.action) << ")";
}

// Records what the widget passes to its pen handler. The widget is 400x340, larger than a 380x320
// frame, so positions inside the widget can still lie outside the frame.
class DisplayWidgetPen : public testing::Test
{
protected:
    void SetUp() override
    {
        m_widget.resize(400, 340);
        m_widget.SetPenHandler(
            [this](int x, int y, PenAction action) {
                m_events.push_back({x, y, action});
            });
    }

    // As in Qt, button is the one that caused the event and buttons are those held after it, so a
    // release of the last button passes NoButton. sendEvent() delivers at once, so m_events is
    // complete on return.
    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, m_widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_widget, &event);
    }

    DisplayWidget m_widget;
    std::vector<PenEvent> m_events;
};

} // namespace

TEST_F(DisplayWidgetPen, LeftButtonBecomesDownMoveUpInFrameCoordinates)
{
    const std::unique_ptr<Display> display = MakeDisplay(m_widget, 380, 320);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->Swap(0));

    Send(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    // Fractions are cut off, not rounded: 30.7 becomes 30.
    Send(QEvent::MouseMove, {30.7, 40.2}, Qt::NoButton, Qt::LeftButton);
    // Positions outside the frame are clamped on each axis to 0..379 and 0..319, so (395, -5)
    // gives (379, 0) and the release at (600, 335) gives (379, 319).
    Send(QEvent::MouseMove, {395, -5}, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, {600, 335}, Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(m_events, (std::vector<PenEvent>{{10, 20, PenAction::Down},
                                               {30, 40, PenAction::Move},
                                               {379, 0, PenAction::Move},
                                               {379, 319, PenAction::Up}}));
}

TEST_F(DisplayWidgetPen, ClampsToTheDefaultSizeBeforeTheFirstFrame)
{
    // No display exists here, so the default 380x320 sets the limits and (390, 330) becomes (379,
    // 319).
    Send(QEvent::MouseButtonPress, {390, 330}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(m_events, (std::vector<PenEvent>{{379, 319, PenAction::Down}}));
}

TEST_F(DisplayWidgetPen, OtherButtonsAndMovesWithoutThePenDownAreNotPenInput)
{
    Send(QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseMove, {6, 6}, Qt::NoButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, {6, 6}, Qt::RightButton, Qt::NoButton);
    // A left release with no press before it must not produce an Up.
    Send(QEvent::MouseButtonRelease, {7, 7}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(m_events.empty());

    Send(QEvent::MouseButtonPress, {8, 8}, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, {8, 8}, Qt::LeftButton, Qt::NoButton);
    // The release ended the pen stroke, so this move adds no third event.
    Send(QEvent::MouseMove, {9, 9}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_events, (std::vector<PenEvent>{{8, 8, PenAction::Down}, {8, 8, PenAction::Up}}));
}

TEST_F(DisplayWidgetPen, NoHandlerDropsPenInput)
{
    // An empty handler replaces the one from SetUp(). The widget has to test for it, as calling an
    // empty std::function throws.
    m_widget.SetPenHandler({});
    Send(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, {10, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(m_events.empty());
}
