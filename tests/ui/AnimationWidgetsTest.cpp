/*
 * Checks the animated widgets by drawing them on the game's surface and reading single pixels
 * back. Pictures are built in plain colours, so a pixel's colour tells which picture was painted
 * there, and a surface cleared to kUntouched shows where nothing was. Time is controlled by hand:
 * the clock stands still, Age moves a widget's last change into the past, and the following
 * OnTimer decides on exactly that age. Interior pictures and picture cycles are tested this way;
 * the state icon and the compass are driven by their setters and the screen's facing.
 */
#include "engine/ui/AnimationWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/GameForm.h"
#include "engine/world/InteriorPictureTable.h"
#include "tests/support/StillClock.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

constexpr uint16_t kUntouched = 0x1234;
constexpr uint16_t kBase = 0x0101;
constexpr uint16_t kPartA = 0xF800;
constexpr uint16_t kPartB = 0x07E0;
constexpr uint16_t kOther = 0x001F;
constexpr uint16_t kEast = 0x3333; // compass strip columns from 360
constexpr uint16_t kWest = 0x5555; // compass strip columns below 360
// Overlays treat this colour as see-through; what was drawn below stays visible.
constexpr uint16_t kKey = 0xFFFF;

// A started game on a surface filled with kUntouched, with helpers to build pictures and to set
// the age of an animation.
class AnimationWidgets : public testing_support::UiFormFixture<>
{
protected:
    void SetUp() override { StartGame(kUntouched); }
    // Adds a part that shows the picture at (x, y) for nDelay hundredths of a second.
    static void AddPart(CInteriorPicture& interior, const char* pPicture, int x, int y, int nDelay)
    {
        CInteriorPicturePart* pPart = new CInteriorPicturePart;
        pPart->SetPicture(pPicture);
        pPart->m_nX = static_cast<uint16_t>(x);
        pPart->m_nY = static_cast<uint16_t>(y);
        pPart->m_nDelay = static_cast<uint16_t>(nDelay);
        // The interior picture takes the part as a raw pointer; it is not deleted here.
        interior.AddPart(pPart);
    }
    // A picture whose columns below nSplit have the first colour and the rest the second.
    CPicture* SplitPicture(const char* pId, uint16_t w, uint16_t h, int nSplit, uint16_t nFirst,
                           uint16_t nSecond)
    {
        const uint32_t nPixels = uint32_t{w} * h;
        // Header, pixels, a pad byte for an odd pixel count and two palette entries of two bytes:
        // a 10 x 10 picture takes 8 + 100 + 0 + 4 = 112 bytes.
        const uint32_t nSize = 8 + nPixels + (nPixels & 1) + 4;
        uint8_t* pData = static_cast<uint8_t*>(std::calloc(nSize, 1));
        CPictureHeaderRef header(pData);
        header.SetKind(kPictureKindPal);
        header.SetWidth(w);
        header.SetHeight(h);
        header.SetEntryCount(2);
        // i % w is the pixel's column. With a width of 10 and a split at 5, columns 0 to 4 get
        // index 0 and columns 5 to 9 index 1.
        for (uint32_t i = 0; i < nPixels; ++i)
            pData[8 + i] = static_cast<int>(i % w) < nSplit ? 0 : 1;
        for (int n = 0; n < 2; ++n)
        {
            const uint16_t nColour = n ? nSecond : nFirst;
            // The palette fills the last four bytes, low byte first: the first colour at nSize -
            // 4, the second at nSize - 2.
            pData[nSize - 4 + 2 * n] = static_cast<uint8_t>(nColour);
            pData[nSize - 3 + 2 * n] = static_cast<uint8_t>(nColour >> 8);
        }
        return m_game.m_PictureCatalog.AddPicture(pData, nSize, pId);
    }
    // Makes the last frame change as old as the milliseconds.
    static void Age(CGameAnimation& animation, uint32_t nMilliseconds)
    {
        // As the clock does not advance, the age is still exact when OnTimer runs, so ages close
        // to a limit such as 490 and 510 give firm results.
        animation.m_nLastTick = GetTicks() - nMilliseconds;
    }

    // The ages are set against a clock that stands still.
    testing_support::StillClock m_clock;
};

} // namespace

// The first part is the background and stays visible; the parts after it take turns on top, each
// for its own delay.
TEST_F(AnimationWidgets, AnInteriorPictureShowsEachPartForItsOwnDelay)
{
    Picture("base", 0, 40, 30, kBase);
    Picture("part", 1, 10, 10, kPartA);
    Picture("part", 2, 10, 10, kPartB);
    CInteriorPicture interior;
    AddPart(interior, "base0", 0, 0, 50);
    AddPart(interior, "part1", 5, 5, 50);    // 500 ms
    AddPart(interior, "part2", 20, 10, 100); // 1000 ms
    CGameAnimation animation;
    // The same size as the base picture, so nothing is scaled and part positions are plain offsets
    // from (100, 100).
    Place(animation, 100, 100, 40, 30);
    animation.SetAnimation(&interior);
    EXPECT_EQ(animation.m_bScaled, 0);
    EXPECT_EQ(animation.m_nBaseWidth, 40);
    animation.Draw();
    EXPECT_EQ(Pixel(100, 100), kBase);
    EXPECT_EQ(Pixel(105, 105), kPartA);
    EXPECT_EQ(Pixel(120, 110), kBase);

    struct Step
    {
        uint32_t nAge;
        int nFrame;  // after the tick
        bool bDrawn; // the tick painted
    };
    // Frame 1 lasts 500 ms: ages 0 and 490 keep it, 510 moves on to frame 2. That one lasts 1000
    // ms, so 900 keeps it and 1010 goes back to frame 1, not 0, which is the background. The last
    // 510 shows that frame 1 has its own short delay again.
    const Step steps[] = {{0, 1, false},   {490, 1, false}, {510, 2, true},
                          {900, 2, false}, {1010, 1, true}, {510, 2, true}};
    for (const Step& s : steps)
    {
        // Cleared before the tick, so a painted corner proves that this tick drew and an untouched
        // one that it did not.
        m_game.m_pSurface->Clear(kUntouched);
        Age(animation, s.nAge);
        EXPECT_EQ(animation.OnTimer(0), 0);
        EXPECT_EQ(animation.m_nFrame, s.nFrame) << s.nAge;
        if (!s.bDrawn)
        {
            EXPECT_EQ(Pixel(100, 100), kUntouched) << s.nAge;
            continue;
        }
        EXPECT_EQ(Pixel(100, 100), kBase) << s.nAge;
        // The part that is not on turn must be gone, with the background back in its place.
        EXPECT_EQ(Pixel(105, 105), s.nFrame == 1 ? kPartA : kBase) << s.nAge;
        EXPECT_EQ(Pixel(120, 110), s.nFrame == 2 ? kPartB : kBase) << s.nAge;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(AnimationWidgets, AScaledInteriorPictureScalesItsPartsToo)
{
    Picture("base", 0, 40, 30, kBase);
    Picture("part", 1, 10, 10, kPartA);
    CInteriorPicture interior;
    AddPart(interior, "base0", 0, 0, 50);
    AddPart(interior, "part1", 5, 5, 50);
    CGameAnimation animation;
    // Twice the base picture's 40 x 30 in both directions, so the part's offset of 5 becomes 10
    // and its size of 10 becomes 20.
    Place(animation, 100, 100, 80, 60);
    animation.SetAnimation(&interior);
    ASSERT_EQ(animation.m_bScaled, 1);
    animation.Draw();
    // Twice the size: the part covers (110, 110) to (129, 129).
    EXPECT_EQ(Pixel(179, 159), kBase);
    EXPECT_EQ(Pixel(110, 110), kPartA);
    EXPECT_EQ(Pixel(129, 129), kPartA);
    EXPECT_EQ(Pixel(130, 130), kBase);
}

// With a period of 500 ms the six ages give: 100 stays at 0, 501 goes to 1, 499 stays, 600 goes to
// 2, 700 wraps to 0, and 10 stays.
TEST_F(AnimationWidgets, APictureCycleChangesAtMostOncePerPeriod)
{
    const CPicture* pictures[3] = {Picture("cycle", 0, 10, 10, kBase), Picture("cycle", 1, 10, 10, kPartA),
                                   Picture("cycle", 2, 10, 10, kPartB)};
    CGameAnimation animation;
    Place(animation, 50, 50, 10, 10);
    animation.SetFrames(pictures, 3, 500);
    animation.Draw();
    EXPECT_EQ(Pixel(50, 50), kBase);
    std::vector<int> shown;
    for (uint32_t nAge : {100u, 501u, 499u, 600u, 700u, 10u})
    {
        // A tick before the age is set: right after a change it must do nothing, which shows that
        // a change restarts the period. Otherwise the frame would move twice and the list below
        // would differ.
        animation.OnTimer(0);
        Age(animation, nAge);
        animation.OnTimer(0);
        shown.push_back(animation.m_nFrame);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 0, 0}));
    EXPECT_EQ(Pixel(50, 50), kBase);
}

TEST_F(AnimationWidgets, AnAnimationWithNothingToShowFillsBlackAndNeverFails)
{
    CInteriorPicture onlyBase;
    AddPart(onlyBase, "base0", 0, 0, 50);
    // Neither name belongs to a picture added in this test, so the lookup finds nothing to show.
    CInteriorPicture missing;
    AddPart(missing, "no_such_base", 0, 0, 50);
    AddPart(missing, "no_such_part", 3, 3, 1);
    CInteriorPicture empty;

    CGameAnimation animation;
    Place(animation, 10, 10, 20, 20);
    animation.Draw();
    EXPECT_EQ(Pixel(10, 10), 0) << "nothing set";
    for (CInteriorPicture* pInterior : {static_cast<CInteriorPicture*>(nullptr), &onlyBase, &missing, &empty})
    {
        animation.SetAnimation(pInterior);
        // 100 seconds exceed the delays set above, so a change would be due if there were a frame
        // to change to.
        Age(animation, 100000);
        EXPECT_EQ(animation.OnTimer(0), 0);
        animation.Draw();
    }
    // No frames at all: the tick must cope with a count of 0.
    animation.SetFrames(nullptr, 0, 100);
    Age(animation, 100000);
    animation.OnTimer(0);
    m_game.m_pSurface->Clear(kUntouched);
    animation.Draw();
    // The last pixel of the widget, 10 + 20 - 1, so the black reaches its far corner.
    EXPECT_EQ(Pixel(29, 29), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Without a base the icon shows its other picture, even with both overlays set; once it has a
// base, the selected overlay is drawn over that.
TEST_F(AnimationWidgets, AStateIconShowsItsBaseWithOneOverlayOrItsOtherPicture)
{
    CGameStateIcon icon;
    Place(icon, 10, 10, 10, 10);
    icon.SetOffPicture(Picture("other", 0, 10, 10, kOther));
    // Both overlays are coloured in their left five columns and keyed in the right five, so one
    // row shows the overlay and the base side by side.
    icon.SetPictureA(SplitPicture("overlay_a", 10, 10, 5, kPartA, kKey));
    icon.SetPictureB(SplitPicture("overlay_b", 10, 10, 5, kPartB, kKey));
    icon.Draw();
    EXPECT_EQ(Pixel(15, 15), kOther);

    icon.SetBase(Picture("base", 0, 10, 10, kBase));
    struct Case
    {
        void (CGameStateIcon::*select)();
        uint16_t nLeft;
    };
    for (const Case& c : {Case{&CGameStateIcon::SelectA, kPartA}, Case{&CGameStateIcon::SelectB, kPartB},
                          Case{&CGameStateIcon::SelectNone, kBase}})
    {
        // Clears the pending redraw, so NeedsRedraw afterwards can come from nothing but the
        // select call.
        icon.Validate();
        (icon.*c.select)();
        EXPECT_TRUE(icon.NeedsRedraw());
        icon.Draw();
        EXPECT_EQ(Pixel(10, 10), c.nLeft);
        EXPECT_EQ(Pixel(19, 10), kBase) << "the overlays are keyed";
    }

    EXPECT_EQ(icon.OnPen(12, 12, 1, 0), 77);
    // The icon answers a fresh press inside it. The same point with the last argument set, with
    // the pen up, or at x 25, beyond its last column 19, gives 0.
    EXPECT_EQ(icon.OnPen(12, 12, 1, 1), 0);
    EXPECT_EQ(icon.OnPen(12, 12, 0, 0), 0);
    EXPECT_EQ(icon.OnPen(25, 12, 1, 0), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// The strip is 720 columns wide, west below 360 and east from there. The expected starts follow
// (360 - facing) mod 360 + offset - 50, where 50 is half the widget: facing 270 with offset 310
// gives 90 + 310 - 50 = 350.
TEST_F(AnimationWidgets, TheCompassScrollsItsStripByTheFacingAndWrapsAtItsEnds)
{
    CGameCompass compass;
    Place(compass, 100, 20, 100, 10);
    const CPicture* pStrip = SplitPicture("strip", 720, 10, 360, kWest, kEast);
    // Made of the key colour throughout, so drawing it must leave the strip as it is.
    const CPicture* pOverlay = Picture("overlay", 0, 720, 10, kKey);
    compass.Setup(pStrip, pOverlay, nullptr, nullptr, 1, 0);
    CMainGameScreen* pScreen = m_game.GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);

    struct Case
    {
        int nFacing;
        int nOffset;
        int nSource;
        int nEastUntil; // widget columns 0 .. before this show the strip's east half
        int nEastFrom;  // and from this on
    };
    // A start of -50 shows strip columns 670 to 719 first, which are east, then 0 to 49, west. A
    // start of 630 shows 630 to 719 in 90 columns and then wraps to 0. A start of 350 crosses from
    // west to east after 10 columns.
    const Case cases[] = {
        {0, 0, -50, 50, 100},   // the left half of the widget shows the end of the strip
        {90, 0, 220, 0, 100},   // all inside the west half
        {0, 680, 630, 90, 100}, // past the right end: the start follows
        {270, 310, 350, 0, 10},
    };
    for (const Case& c : cases)
    {
        // Draw takes the facing from the main game screen, while SourceX is given it.
        pScreen->m_facing = c.nFacing;
        compass.Setup(pStrip, pOverlay, nullptr, nullptr, 1, c.nOffset);
        EXPECT_EQ(compass.SourceX(c.nFacing), c.nSource) << c.nFacing << " " << c.nOffset;
        m_game.m_pSurface->Clear(kUntouched);
        compass.Draw();
        for (int i = 0; i < 100; ++i)
        {
            const uint16_t nWant = i < c.nEastUntil || i >= c.nEastFrom ? kEast : kWest;
            ASSERT_EQ(Pixel(100 + i, 25), nWant) << c.nFacing << " " << c.nOffset << " column " << i;
        }
        // The first column right of the widget: wrapping must not paint beyond the edge.
        EXPECT_EQ(Pixel(200, 25), kUntouched);
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(AnimationWidgets, TheCompassCapsBlendAndSmallKindsLeaveOutTheStripsEdgeRows)
{
    CGameCompass compass;
    Place(compass, 100, 20, 100, 10);
    const CPicture* pStrip = Picture("strip", 0, 720, 10, 0x0000);
    const CPicture* pCap = Picture("cap", 0, 10, 10, 0xFFFF);
    compass.Setup(pStrip, nullptr, pCap, Picture("cap", 1, 20, 10, 0xFFFF), 0, 0);
    EXPECT_EQ(compass.m_nScale, 1) << "a scale of 0 counts as 1";
    compass.Draw();
    // White caps over a black strip: a blended pixel is neither. The value is read here and
    // compared below, so the test does not fix the exact shade.
    const uint16_t nHalf = Pixel(100, 25);
    EXPECT_NE(nHalf, 0);
    EXPECT_NE(nHalf, 0xFFFF);
    EXPECT_EQ(Pixel(109, 25), nHalf);
    EXPECT_EQ(Pixel(110, 25), 0);
    // The right cap goes where the left cap's width puts it: 10 from the right edge, 20 wide.
    EXPECT_EQ(Pixel(189, 25), 0);
    EXPECT_EQ(Pixel(190, 25), nHalf);
    EXPECT_NE(Pixel(209, 25), kUntouched) << "past the widget's edge";
    EXPECT_EQ(Pixel(210, 25), kUntouched);
    // Row 29 is the widget's last; this device kind paints it, unlike the one below.
    EXPECT_EQ(Pixel(150, 29), 0);

    // On this kind rows 20 to 27 are painted and row 28 is left alone.
    m_game.SetDeviceKind(8);
    m_game.m_pSurface->Clear(kUntouched);
    compass.Draw();
    EXPECT_EQ(Pixel(150, 27), 0);
    EXPECT_EQ(Pixel(150, 28), kUntouched);
}
