/*
 * Pins the fixed-point helpers the renderer relies on: sine and cosine in 16.16, the edge stepper
 * on the 1,024-unit grid, the texture and mask descriptors, and the random range. Most
 * expectations are exact integers, so a change in rounding or truncation fails here even if the
 * result stays close. The stepper is first checked field by field after set-up, then walked along
 * whole edges against 64-bit arithmetic. The random tests reach the generator through the global
 * editor host, which GameHost installs for its own lifetime.
 */
#include "engine/render/FixedPoint.h"

#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

namespace
{

// 30 degrees in 16.16 radians.
constexpr int32_t kThirtyDegrees = 34315;

TEST(FixedPoint, SineAndCosineAtTheQuarterTurns)
{
    struct Case
    {
        int32_t a;
        int32_t sin;
        int32_t cos;
    };
    // The series' truncations leave the peak 8 short of 65,536.
    for (const Case& c :
         {Case{0, 0, 65528}, Case{kThirtyDegrees, 32768, 56752}, Case{kFixedHalfPi, 65528, 0},
          Case{kFixedPi, 0, -65528}, Case{kFixedThreeHalfPi, -65528, 0}, Case{kFixedTwoPi, 0, 65528}})
    {
        EXPECT_EQ(FixedSin(c.a), c.sin) << c.a;
        EXPECT_EQ(FixedCos(c.a), c.cos) << c.a;
    }
}

TEST(FixedPoint, QuadrantsMirrorTheSeries)
{
    for (int32_t a = 0; a < kFixedHalfPi; a += 997)
    {
        // One series value serves all six expectations, so they can be exact: sine mirrors about a
        // quarter turn, changes sign past half a turn, and cosine is checked as the sine of the
        // complement.
        const int32_t s = FixedSinSeries(a);
        EXPECT_EQ(FixedSin(a), s) << a;
        EXPECT_EQ(FixedSin(kFixedPi - a), s) << a;
        EXPECT_EQ(FixedSin(kFixedPi + a), -s) << a;
        EXPECT_EQ(FixedSin(kFixedTwoPi - a), -s) << a;
        EXPECT_EQ(FixedCos(kFixedHalfPi - a), s) << a;
        EXPECT_EQ(FixedCos(kFixedThreeHalfPi - a), -s) << a;
    }
}

TEST(FixedPoint, SeriesStaysCloseToTheTrueSine)
{
    // The tolerance of 16 units is about 0.00024 as a real number. The loop includes kFixedHalfPi
    // itself, where the series falls 8 units short.
    for (int32_t a = 0; a <= kFixedHalfPi; a += 101)
        EXPECT_NEAR(FixedSinSeries(a), std::sin(a / 65536.0) * 65536.0, 16.0) << a;
}

// With the values pinned above this is 579 * 7094 / 4096, since 56752 >> 3 is 7094 and 32768 >> 3
// is 4096; the quotient 1002.79 truncates to 1002. The multiplication must come first, because
// 7094 / 4096 alone would truncate to 1.
TEST(FixedPoint, FocalLengthOfTheReferenceViewIs1002)
{
    // Half the 1,158-unit reference width over tan 30 degrees, both terms shifted down by 3.
    EXPECT_EQ(1158 / 2 * (FixedCos(kThirtyDegrees) >> 3) / (FixedSin(kThirtyDegrees) >> 3), 1002);
}

TEST(FixedPoint, AnglesOutsideOneTurnAreTakenModuloATurn)
{
    struct Case
    {
        int32_t a;
        int32_t same;
    };
    // The % operator keeps the sign of its left side, so the INT_MIN row adds a whole turn to
    // bring its remainder into the positive range, while the INT_MAX row needs no such step.
    for (const Case& c :
         {Case{-kThirtyDegrees, kFixedTwoPi - kThirtyDegrees},
          Case{kFixedTwoPi + kThirtyDegrees, kThirtyDegrees}, Case{INT_MAX, INT_MAX % kFixedTwoPi},
          Case{INT_MIN, INT_MIN % kFixedTwoPi + kFixedTwoPi}})
    {
        EXPECT_EQ(FixedSin(c.a), FixedSin(c.same)) << c.a;
        EXPECT_EQ(FixedCos(c.a), FixedCos(c.same)) << c.a;
    }
    // Unlike FixedSin, the series does not wrap: an angle below 0 counts as 0 and one above a
    // quarter turn counts as a quarter turn.
    EXPECT_EQ(FixedSinSeries(-5), 0);
    EXPECT_EQ(FixedSinSeries(INT_MAX), FixedSinSeries(kFixedHalfPi));
}

TEST(FixedPoint, CellGridStepperSetUp)
{
    struct Case
    {
        int32_t a, b, p0, p1;
        // value and err are the whole part and remainder at the first grid line, step and errStep
        // the same for 1,024 units, all over span. In the falling row 24 * 700 / 3000 is 5
        // remainder 1800, and 1024 * 700 / 3000 is 238 remainder 2800. At the line at 2048 the
        // remainders reach 4600, one span and 1600 more, so the value there is -5 - 238 - 1 =
        // -244.
        int32_t value, dir, step, errStep, span, err;
        uint8_t rising;
    };
    for (const Case& c : {
             // Starting on a grid line: no lead-in, the value is a.
             Case{100, 300, 2048, 4096, 100, 1, 100, 0, 2048, 0, 1},
             // Falling, with the lead-in of 24 units to the line at 1024.
             Case{0, -700, 1000, 4000, -5, -1, -238, 2800, 3000, 1800, 0},
             // An unchanging quantity counts as rising here.
             Case{5, 5, 100, 900, 5, 1, 0, 0, 800, 0, 1},
             // Negative positions: the first line at or after -1500 is -1024.
             Case{-3000, 1000, -1500, 2596, -2536, 1, 1000, 0, 4096, 3456, 1},
         })
    {
        CEdgeStepper s;
        s.InitCellGrid(c.a, c.b, c.p0, c.p1);
        EXPECT_EQ(s.value, c.value) << c.a << ".." << c.b << " over " << c.p0 << ".." << c.p1;
        EXPECT_EQ(s.dir, c.dir) << c.p0;
        EXPECT_EQ(s.step, c.step) << c.p0;
        EXPECT_EQ(s.errStep, c.errStep) << c.p0;
        EXPECT_EQ(s.span, c.span) << c.p0;
        EXPECT_EQ(s.err, c.err) << c.p0;
        EXPECT_EQ(s.rising, c.rising) << c.p0;
    }
}

TEST(FixedPoint, CellGridStepperIsExactOnEveryGridLine)
{
    struct Edge
    {
        int32_t a, b, p0, p1;
    };
    for (const Edge& e : {Edge{0, -700, 1000, 40000}, Edge{-9000, 17000, -5000, 33000},
                          Edge{123, 124, 3, 50000}, Edge{50000, -50000, 7, 9000}})
    {
        CEdgeStepper s;
        s.InitCellGrid(e.a, e.b, e.p0, e.p1);
        const int64_t d = int64_t{e.b} - e.a;
        const int64_t span = int64_t{e.p1} - e.p0;
        int64_t line = (int64_t{e.p0} + 1023) / 1024 * 1024;
        // Division truncates toward zero, so for -5000 the line above yields -3072; one grid unit
        // back gives -4096, the first line at or after the start.
        if (e.p0 < 0 && e.p0 % 1024 != 0)
            line -= 1024;
        for (; line < e.p1; line += 1024)
        {
            // The true value, rounded toward the start value's side.
            const int64_t num = (line - e.p0) * d;
            // For the edge from 0 to -700 over 39,000 units, the line at 2048 gives -733600 /
            // 39000 = -18.8, which truncates to -18, the side of the start value.
            int64_t want = num / span;
            if (d > 0 && num % span < 0)
                --want;
            if (d < 0 && num % span > 0)
                ++want;
            ASSERT_EQ(s.value, e.a + want) << e.a << ".." << e.b << " at line " << line;
            ASSERT_GE(s.err, 0);
            ASSERT_LT(s.err, s.span);
            // Stepping comes after the checks because InitCellGrid already leaves the stepper on
            // the first line.
            s.Step();
        }
    }
}

TEST(FixedPoint, CellGridStepperWithoutExtentOrWithHugeValuesStaysDefined)
{
    CEdgeStepper s;
    // An edge of zero length has no span to divide by: the value stays at a, and Step must not
    // move it. A reversed range, as from 3000 to 1000 below, also starts at a.
    s.InitCellGrid(77, 500, 2000, 2000);
    EXPECT_EQ(s.value, 77);
    s.Step();
    EXPECT_EQ(s.value, 77);
    s.InitCellGrid(77, 500, 3000, 1000);
    EXPECT_EQ(s.value, 77);
    // Both differences here are 4,294,967,295, more than 32 bits signed can hold, so only the
    // remainder's bounds are checked, not a value.
    s.InitCellGrid(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
    EXPECT_GE(s.err, 0);
    EXPECT_LT(s.err, s.span);
    s.InitCellGrid(-2000000000, 2000000000, 0, 1024);
    EXPECT_EQ(s.value, -2000000000);
}

// A stored picture in 16-bit words, so that its palette may be read as RGB565 values.
std::vector<uint16_t> StoredPicture(std::initializer_list<uint16_t> words)
{
    return std::vector<uint16_t>(words);
}

// The result points into the vector's own storage, so the vector must outlive any descriptor made
// from it.
const uint8_t* Bytes(const std::vector<uint16_t>& words)
{
    return reinterpret_cast<const uint8_t*>(words.data());
}

TEST(FixedPoint, TextureDescriptorFromAStoredPicture)
{
    // VQ8, 2 x 2, one codeword: header, block index 0 and its pad byte, then the codeword.
    const std::vector<uint16_t> vq = StoredPicture({0x0001, 2, 2, 1, 0x0000, 0xF800, 0x07E0, 0x001F, 0xFFFF});
    CTextureDesc desc;
    ASSERT_TRUE(MakeTextureDesc(&desc, Bytes(vq), nullptr));
    EXPECT_EQ(desc.type, kTextureVq8);
    EXPECT_EQ(desc.width, 2);
    EXPECT_EQ(desc.height, 2);
    EXPECT_EQ(desc.pixels, Bytes(vq) + 8);
    EXPECT_EQ(desc.palette, vq.data() + 5) << "a VQ picture without a palette takes its own codebook";

    // Palettized, 3 x 1 (three indices and a pad byte), two colours; a given palette replaces its own.
    const std::vector<uint16_t> pal = StoredPicture({0x0000, 3, 1, 2, 0x0100, 0x0001, 0x1234, 0x5678});
    const uint16_t replacement[2] = {1, 2};
    ASSERT_TRUE(MakeTextureDesc(&desc, Bytes(pal), replacement));
    EXPECT_EQ(desc.type, kTexturePalettized);
    EXPECT_EQ(desc.width, 3);
    EXPECT_EQ(desc.palette, replacement);
    ASSERT_TRUE(MakeTextureDesc(&desc, Bytes(pal), nullptr));
    // Four header words and two words of indices, pad byte included, put the picture's own palette
    // at word 6.
    EXPECT_EQ(desc.palette, pal.data() + 6);

    // The descriptor still holds the previous picture at this point, so the checks below show that
    // a failed call clears it rather than leaving old pointers behind.
    EXPECT_FALSE(MakeTextureDesc(&desc, nullptr, replacement));
    EXPECT_EQ(desc.pixels, nullptr);
    EXPECT_EQ(desc.palette, nullptr);
    EXPECT_EQ(desc.width, 0);
    EXPECT_FALSE(MakeTextureDesc(nullptr, Bytes(pal), nullptr));
}

TEST(FixedPoint, MaskDescriptorOnlyFromAOneBitPicture)
{
    // One-bit, 40 x 2: two 32-bit words a row.
    const std::vector<uint16_t> mask =
        StoredPicture({0x0003, 40, 2, 0, 0xFFFF, 0xFFFF, 0x00FF, 0, 1, 0, 0, 0});
    CMaskDesc desc;
    ASSERT_TRUE(MakeMaskDesc(&desc, Bytes(mask)));
    EXPECT_EQ(desc.width, 40);
    EXPECT_EQ(desc.height, 2);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(desc.bits), Bytes(mask) + 8);

    const std::vector<uint16_t> pal = StoredPicture({0x0000, 2, 1, 1, 0x0000, 0xFFFF});
    // A palettized picture is refused, and the fields filled by the successful call above are
    // reset.
    EXPECT_FALSE(MakeMaskDesc(&desc, Bytes(pal)));
    EXPECT_EQ(desc.bits, nullptr);
    EXPECT_EQ(desc.width, 0);
    EXPECT_FALSE(MakeMaskDesc(&desc, nullptr));
}

// Gives RandomRange a game with a generator. The destructor sets the global host to null whatever
// it held before, so two of these must not overlap.
class GameHost : public CEditorHost
{
public:
    GameHost()
    {
        m_game.m_pRandom = new CRandom;
        // The fixed seed makes the draws the same on each run, so the checks on random values
        // cannot fail intermittently.
        m_game.m_pRandom->Seed(1234);
        g_pEditorHost = this;
    }
    ~GameHost() override { g_pEditorHost = nullptr; }
    CGame* GetGame() override { return &m_game; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }

    CGame m_game;
};

TEST(FixedPoint, RandomRangeDrawsInTheClosedRange)
{
    GameHost host;
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i)
    {
        EXPECT_EQ(RandomRange(5, 5), 5);
        const int32_t n = RandomRange(0, 9);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 9);
        seen.insert(n);
        const int32_t m = RandomRange(-3, 2);
        ASSERT_GE(m, -3);
        ASSERT_LE(m, 2);
    }
    // Ten distinct values from 0 to 9 mean that both ends were drawn, which the bounds checks
    // alone would not show.
    EXPECT_EQ(seen.size(), 10u);
    // With the bounds reversed the first argument is returned, not the smaller one.
    EXPECT_EQ(RandomRange(7, 3), 7);
    const int32_t nWide = RandomRange(INT_MIN, INT_MAX);
    EXPECT_LT(nWide, INT_MAX);
}

TEST(FixedPoint, RandomRangeWithoutAGameGivesTheLowEnd)
{
    // Depends on no host being installed, which holds after the previous test because its GameHost
    // has cleared the global.
    EXPECT_EQ(RandomRange(4, 9), 4);
}

} // namespace
