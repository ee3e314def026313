#include "WindowFixture.h"

#include "engine/imaging/Surface.h"
#include "engine/screens/VirtualDPad.h"

#include <gtest/gtest.h>
#include <vector>

using window_testing::RecordingScreen;
using window_testing::WindowFixture;

namespace
{

constexpr int kSurfaceWidth = 480;
constexpr int kSurfaceHeight = 320;

// A play screen that only records the keys it gets, on a surface of the game's size.
class KeyRecordingScreen : public CMainGameScreen
{
public:
    KeyRecordingScreen()
    {
        surface.m_nWidth = kSurfaceWidth;
        surface.m_nHeight = kSurfaceHeight;
        m_pSurface = &surface;
        m_dpad.Bind(this);
    }
    int OnKey(uint16_t nKey) override
    {
        keys.push_back(nKey);
        return 0;
    }

    CSurface surface;
    std::vector<uint16_t> keys;
};

// Opens the pad placed around (x, y) the way a held press does.
void OpenAt(CVirtualDPad& pad, int x, int y)
{
    ASSERT_EQ(pad.OnPen(x, y, 1, 0), -1);
    pad.OnTimer(pad.m_nPressTick + CVirtualDPad::kOpenDelay);
    ASSERT_EQ(pad.m_nState, CVirtualDPad::kOpen);
}

TEST(VirtualDPad, HitTestIsStrictlyInsideACircle)
{
    KeyRecordingScreen screen;
    CVirtualDPad& pad = screen.m_dpad;
    pad.Place(200, 150); // the box's corner at (107, 57)
    struct Case
    {
        int x, y;
        int want;
    };
    const Case cases[] = {
        {138, 88, 1},       {262, 88, 2},  {200, 88, 3},  {200, 212, 4}, {138, 150, 5}, {262, 150, 6},
        {138 + 24, 88, 1},  // just inside
        {138 + 25, 88, 0},  // on the edge
        {138 + 15, 108, 0}, // on the edge, 15 and 20 off the centre
        {138 + 14, 108, 1}, // within
        {169, 88, 0},       // between turn left and forward
        {200, 150, 0},      // the middle of the pad
        {231, 119, 0},      // between forward and strafe right
    };
    for (const Case& c : cases)
    {
        pad.m_bHit = 0;
        EXPECT_EQ(pad.HitTest(c.x, c.y), c.want) << c.x << "," << c.y;
        EXPECT_EQ(pad.m_bHit, c.want != 0 ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST(VirtualDPad, PlaceKeepsThePadOnTheSurface)
{
    KeyRecordingScreen screen;
    CVirtualDPad& pad = screen.m_dpad;
    struct Case
    {
        int x, y;
        int wantLeft, wantTop; // the box's corner: turn left's picture sits 7 pixels inside it
    };
    const Case cases[] = {
        {0, 0, -7, -7},        {85, 85, -7, -7},       {86, 86, -7, -7},    {87, 100, -6, 7},
        {200, 150, 107, 57},   {402, 150, 309, 57},    {403, 150, 309, 57}, {479, 150, 309, 57},
        {200, 242, 107, 149},  {200, 243, 107, 149},   {200, 319, 107, 149}, {479, 319, 309, 149},
    };
    for (const Case& c : cases)
    {
        pad.Place(c.x, c.y);
        EXPECT_EQ(pad.m_buttons[0].m_nPictureX, c.wantLeft + 7) << c.x << "," << c.y;
        EXPECT_EQ(pad.m_buttons[0].m_nPictureY, c.wantTop + 7) << c.x << "," << c.y;
        EXPECT_EQ(pad.m_buttons[5].m_nCentreX, c.wantLeft + 155) << c.x << "," << c.y;
        EXPECT_EQ(pad.m_buttons[3].m_nCentreY, c.wantTop + 155) << c.x << "," << c.y;
        for (const CVirtualDPad::Button& button : pad.m_buttons)
        {
            EXPECT_EQ(button.m_nRadius, 25);
            // Every button's centre stays on the surface, so every button can be reached.
            EXPECT_GE(button.m_nCentreX, 0);
            EXPECT_LT(button.m_nCentreX, kSurfaceWidth);
            EXPECT_GE(button.m_nCentreY, 0);
            EXPECT_LT(button.m_nCentreY, kSurfaceHeight);
        }
    }
}

TEST(VirtualDPad, APressOpensThePadAfterTwoHundredMilliseconds)
{
    KeyRecordingScreen screen;
    CVirtualDPad& pad = screen.m_dpad;
    EXPECT_EQ(pad.OnPen(200, 150, 0, 0), 0) << "a release while idle does nothing";
    ASSERT_EQ(pad.OnPen(200, 150, 1, 0), -1);
    EXPECT_EQ(pad.m_nState, CVirtualDPad::kPressed);
    EXPECT_EQ(pad.m_bHit, 0);
    pad.OnTimer(pad.m_nPressTick + 199);
    EXPECT_EQ(pad.m_nState, CVirtualDPad::kPressed);
    pad.OnTimer(pad.m_nPressTick + 200);
    EXPECT_EQ(pad.m_nState, CVirtualDPad::kOpen);
    EXPECT_EQ(pad.m_nPressedButton, 0);
    EXPECT_TRUE(screen.keys.empty());

    // A short tap releases before the pad opens.
    pad.SetIdle();
    ASSERT_EQ(pad.OnPen(200, 150, 1, 0), -1);
    EXPECT_EQ(pad.OnPen(200, 150, 0, 0), 0);
    EXPECT_EQ(pad.m_nState, CVirtualDPad::kIdle);

    // Dragging before the delay opens it at once on the button under the pen.
    ASSERT_EQ(pad.OnPen(200, 150, 1, 0), -1);
    EXPECT_EQ(pad.OnPen(200, 88, 1, 1), 0);
    EXPECT_EQ(pad.m_nState, CVirtualDPad::kOpen);
    EXPECT_EQ(pad.m_nPressedButton, 3);
}

TEST(VirtualDPad, AHeldButtonSendsItsKeyOnEveryTick)
{
    KeyRecordingScreen screen;
    CVirtualDPad& pad = screen.m_dpad;
    ASSERT_NO_FATAL_FAILURE(OpenAt(pad, 200, 150));
    const struct
    {
        int x, y;
        uint16_t key;
    } buttons[] = {{138, 88, kKeyTurnLeft},  {262, 88, kKeyTurnRight},   {200, 88, kKeyForward},
                   {200, 212, kKeyBack},     {138, 150, kKeyStrafeLeft}, {262, 150, kKeyStrafeRight}};
    for (const auto& b : buttons)
    {
        screen.keys.clear();
        pad.OnPen(b.x, b.y, 1, 1);
        pad.OnTimer(0);
        pad.OnTimer(50);
        EXPECT_EQ(screen.keys, (std::vector<uint16_t>{b.key, b.key})) << b.x << "," << b.y;
    }
    // Off the buttons nothing repeats; lifting the pen after a hit closes the pad.
    screen.keys.clear();
    pad.OnPen(200, 150, 1, 1);
    pad.OnTimer(100);
    EXPECT_TRUE(screen.keys.empty());
    EXPECT_EQ(pad.OnPen(200, 150, 0, 0), 0);
    EXPECT_EQ(pad.m_nState, CVirtualDPad::kIdle);
    pad.OnTimer(150);
    EXPECT_TRUE(screen.keys.empty());
}

TEST(VirtualDPad, HeldForwardWalksAgainOnceTheStepHasEnded)
{
    WindowFixture f;
    RecordingScreen screen;
    screen.Attach(&f.game);
    CMapArea* pHall = f.AddMap("test_hall", false);
    f.Enter(screen, pHall, 5, 10);
    screen.m_facing = 0;
    EXPECT_EQ(screen.m_dpad.m_pOwner, &screen) << "bound in Attach";

    CVirtualDPad& pad = screen.m_dpad;
    ASSERT_NO_FATAL_FAILURE(OpenAt(pad, 200, 150));
    pad.OnPen(200, 88, 1, 1); // forward
    uint32_t now = 100000;
    for (int i = 0; i < 40 && screen.m_playerY > 8; ++i)
    {
        now += 30;
        screen.RunTick(0, now);
    }
    EXPECT_EQ(screen.m_playerY, 8) << "two steps north";
    EXPECT_EQ(screen.m_playerX, 5);

    // A use closes the pad, and the party walks no farther.
    screen.CMainGameScreen::Use(-1, 0);
    EXPECT_EQ(pad.m_nState, CVirtualDPad::kIdle);
    for (int i = 0; i < 40; ++i)
    {
        now += 30;
        screen.RunTick(0, now);
    }
    EXPECT_EQ(screen.m_playerY, 8) << "the step under way ends on its cell";
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
