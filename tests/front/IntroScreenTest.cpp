/*
 * Tests the intro, which advances a set of strokes on a timer, holds the finished pictures for a
 * while and then leads to the main menu. The tests give it a clock they set themselves, hand it
 * short strokes and step it with single timer ticks, so time passes just as a test says. The state
 * goes from kDrawing through kStrokesDone to kHolding, and a pen release or a key cuts it short.
 */
#include "engine/screens/front/IntroScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "tests/front/WorldsSceneFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// The opening test expects the left and top of these rectangles as the two places: 20, 30 for the
// origin and 200, 150 for the second.
std::vector<testing_support::FormEntrySpec> IntroLayout()
{
    return {{kLayoutFormIntro,
             {{kDeviceKindEditor,
               480,
               320,
               {{kIntroKeyOrigin, 20, 30, 200, 100}, {kIntroKeySecond, 200, 150, 80, 40}}}}}};
}

// The intro on a clock that the test sets.
class ClockedIntro : public CIntroScreen
{
public:
    uint32_t m_nNow = 1000;

protected:
    uint32_t Now() const override { return m_nNow; }
};

// A point of {0, 0} ends a list and is not counted, so kNoPoints is an empty stroke and
// kThreePoints has three points.
constexpr CIntroPoint kNoPoints[] = {{0, 0}};
constexpr CIntroPoint kOnePoint[] = {{10, 10}, {0, 0}};
constexpr CIntroPoint kThreePoints[] = {{10, 10}, {13, 10}, {16, 10}, {0, 0}};

class IntroScreenTest : public ::testing::Test
{
protected:
    IntroScreenTest() { intro.Attach(&g.game); }
    ~IntroScreenTest() override { intro.Close(); }

    // Stroke 0 from the list, the others empty or of one point, with the delays given.
    void Strokes(const CIntroPoint* pFirst, const CIntroPoint* pOthers, std::vector<int16_t> delays = {})
    {
        const CIntroPoint* lists[kIntroStrokeCount];
        for (int i = 0; i < kIntroStrokeCount; ++i)
            lists[i] = i == 0 ? pFirst : pOthers;
        // BuildStrokes gets one delay for each stroke; those the test leaves out become 0.
        delays.resize(kIntroStrokeCount, 0);
        intro.BuildStrokes(lists, delays.data());
    }
    void Open()
    {
        // The clock is set before the intro opens, so the times given to TickAt count from the
        // opening.
        intro.m_nNow = 1000;
        intro.Open(0, nullptr, nullptr, 0);
        nTick = 0;
    }
    // nMs is the time since the opening, not since the last tick: TickAt(100) and then TickAt(200)
    // lie 100 ms apart.
    int TickAt(uint32_t nMs)
    {
        intro.m_nNow = 1000 + nMs;
        return intro.OnTimer(++nTick);
    }
    // The next number of the game's generator, leaving it as it was seeded.
    int NextRandom(uint32_t nSeed)
    {
        CRandom random;
        random.Seed(nSeed);
        return random.Random(1000000);
    }

    // Declared before the intro and so destroyed after it: the game is still there when the intro
    // closes.
    front_testing::StartedGame g{IntroLayout()};
    ClockedIntro intro;
    uint32_t nTick = 0;
};

TEST_F(IntroScreenTest, OpensWithTheLayoutsPlacesAndEveryStrokeAtItsStart)
{
    // A leftover value shows that Open really resets the progress and does not just find it at 0.
    intro.m_strokeProgress[3] = 5;
    Open();
    EXPECT_EQ(intro.m_nOriginX, 20);
    EXPECT_EQ(intro.m_nOriginY, 30);
    EXPECT_EQ(intro.m_nSecondX, 200);
    EXPECT_EQ(intro.m_nSecondY, 150);
    EXPECT_EQ(intro.m_strokeProgress[3], 0);
    EXPECT_EQ(intro.m_nState, CIntroScreen::kDrawing);
    for (int i = 0; i < kIntroStrokeCount; ++i)
        EXPECT_GT(intro.m_strokeCounts[i], 0) << i;
}

TEST_F(IntroScreenTest, OnlyAReleaseOrAKeyGoesToTheMainMenuWithNothingHandedOver)
{
    Strokes(kThreePoints, kNoPoints);
    for (int nState : {CIntroScreen::kDrawing, CIntroScreen::kHolding})
    {
        Open();
        intro.m_nState = nState;
        intro.m_nHandOver1 = 7;
        intro.m_bKeepSuspended = 1;
        // A press, with either last argument, and key 0 change nothing, so the hand-over value
        // stays 7 until the release.
        EXPECT_EQ(intro.OnPen(5, 5, 1, 0), 0);
        EXPECT_EQ(intro.OnPen(6, 6, 1, 1), 0);
        EXPECT_EQ(intro.OnKey(0), 0);
        EXPECT_EQ(intro.m_nHandOver1, 7);
        EXPECT_EQ(intro.OnPen(6, 6, 0, 0), static_cast<int>(kScreenMainMenu)) << nState;
        EXPECT_EQ(intro.m_nHandOver1, 0);
        EXPECT_EQ(intro.m_bKeepSuspended, 0);
        EXPECT_EQ(intro.OnKey(3007), static_cast<int>(kScreenMainMenu));
    }
}

TEST_F(IntroScreenTest, StrokesStepEvery100MsSoEverySecondTickOfTheGame)
{
    Strokes(kThreePoints, kNoPoints);
    Open();
    // want[i] belongs to the tick at 50 * i ms: 50 gives 0, 100 and 150 give 1, 200 and 250 give
    // 2, and 300 gives 3. Entry 0 is not used.
    const std::vector<int> want = {0, 0, 1, 1, 2, 2, 3};
    for (size_t i = 1; i < want.size(); ++i)
    {
        TickAt(static_cast<uint32_t>(50 * i));
        EXPECT_EQ(intro.m_strokeProgress[0], want[i]) << 50 * i;
    }
    // The last point leaves nothing advancing: the strokes are done at that step.
    EXPECT_EQ(intro.m_nState, CIntroScreen::kStrokesDone);
}

TEST_F(IntroScreenTest, OnePointStrokesShowNoSparkAndEndAtTheFirstStep)
{
    struct Case
    {
        const CIntroPoint* pFirst;
        int16_t nFirstDelay;
    };
    // A stroke still waiting for its start does not keep the drawing going.
    for (const Case& c : {Case{kOnePoint, 0}, Case{kThreePoints, 2}})
    {
        Strokes(c.pFirst, kOnePoint, {c.nFirstDelay});
        Open();
        g.game.m_pRandom->Seed(7);
        EXPECT_EQ(TickAt(0), 0);
        EXPECT_EQ(TickAt(100), 0);
        EXPECT_EQ(intro.m_nState, CIntroScreen::kStrokesDone);
        if (c.nFirstDelay == 0)
        {
            // Drawing a spark takes numbers from the game's generator. If its next number equals
            // the first one of a generator seeded alike, none was taken.
            EXPECT_EQ(g.game.m_pRandom->Random(1000000), NextRandom(7)) << "a spark was drawn";
        }
    }
}

TEST_F(IntroScreenTest, TheFinishedPicturesAreHeldFor2000Ms)
{
    Strokes(kOnePoint, kOnePoint);
    Open();
    TickAt(100);
    ASSERT_EQ(intro.m_nState, CIntroScreen::kStrokesDone);
    TickAt(150);
    EXPECT_EQ(intro.m_nState, CIntroScreen::kHolding);
    intro.m_nHandOver1 = 3;
    intro.m_pHandOver2 = &intro;
    intro.m_nHandOver4 = 4;
    // The strokes end at 100 and the tick at 150 starts the hold, so it lasts until 150 + 2000 =
    // 2150; at 2149 the intro still stays.
    EXPECT_EQ(TickAt(2149), 0);
    EXPECT_EQ(TickAt(2150), static_cast<int>(kScreenMainMenu));
    EXPECT_EQ(intro.m_nHandOver1, 0);
    EXPECT_EQ(intro.m_pHandOver2, nullptr);
    EXPECT_EQ(intro.m_pHandOver3, nullptr);
    EXPECT_EQ(intro.m_nHandOver4, 0);
}

TEST_F(IntroScreenTest, StartDelaysCountDownOnceAndAreNotRestoredByOpening)
{
    // The other strokes keep the drawing going while stroke 0 waits.
    Strokes(kThreePoints, kThreePoints, {2});
    Open();
    // A delay of 2 uses up the steps at 100 and 200, so the stroke first advances at 300. After
    // the reopening the delay is spent and the step at 100 already advances it.
    TickAt(100);
    TickAt(200);
    EXPECT_EQ(intro.m_strokeProgress[0], 0);
    TickAt(300);
    EXPECT_EQ(intro.m_strokeProgress[0], 1);
    intro.Close();
    Open();
    TickAt(100);
    EXPECT_EQ(intro.m_strokeProgress[0], 1);
}

TEST_F(IntroScreenTest, SmallScreensScaleEveryCoordinate)
{
    // The device kind has to be set before the strokes are built, because BuildStrokes stores the
    // points already scaled: 30, 9 becomes 19, 5. An x that scales to 0, as in 2, 100, does not
    // end the stroke; the count stays 2.
    g.game.m_nDeviceKind = 2;
    const CIntroPoint points[] = {{30, 9}, {2, 100}, {0, 0}};
    Strokes(points, kNoPoints);
    ASSERT_EQ(intro.m_strokeCounts[0], 2);
    EXPECT_EQ(intro.m_strokePoints[0][0].x, 19);
    EXPECT_EQ(intro.m_strokePoints[0][0].y, 5);
    EXPECT_EQ(intro.m_strokePoints[0][1].x, 0);
    EXPECT_EQ(intro.m_strokePoints[0][1].y, 65);
    g.game.m_nDeviceKind = kDeviceKindEditor;
}

} // namespace
