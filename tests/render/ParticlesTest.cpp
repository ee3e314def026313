/*
 * Exercises the renderer's rain: filling the particle pool, changing its count, recycling or
 * removing particles at the view's edges, and drawing them as streaks. A small editor host
 * supplies random numbers from a fixed seed so that runs repeat. Tests either let StartParticles
 * scatter the particles, or call it for its settings and then overwrite the pool and counts by
 * hand. Positions, lengths and speeds are 16.16 fixed point, so a right shift by 16 gives whole
 * pixels.
 */
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "tests/render/PlayView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int32_t kFixed = 1 << 16;
constexpr uint16_t kRainColor = 0xA534;

// The renderer's random numbers come from the game of the editor host.
class RandomHost : public CEditorHost
{
public:
    RandomHost()
    {
        random.Seed(12345);
        // The game only points at this object's generator, so the pointer is set before the host
        // is published through g_pEditorHost, and the destructor clears both before the members
        // go.
        game.m_pRandom = &random;
        g_pEditorHost = this;
    }
    ~RandomHost() override
    {
        g_pEditorHost = nullptr;
        game.m_pRandom = nullptr;
    }
    CGame* GetGame() override { return &game; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }

    CRandom random;
    CGame game;
};

// Rain over a 380 x 320 view at the left of a 480 x 320 buffer.
class Weather : public ::testing::Test
{
protected:
    Weather()
    {
        SetUpPlayView(&view, &pixels);
        renderer.m_pView = &view;
        renderer.SetupProjection();
    }

    void Rain(int nCount, int nDegrees = 10)
    {
        renderer.StartParticles(nCount, nDegrees * kFixed, 8 * kFixed, 20 * kFixed, 400 * kFixed,
                                600 * kFixed, kRainColor, 0);
    }
    void ChangeCount(int nCount, int nDegrees = 10)
    {
        renderer.SetParticleCount(nCount, nDegrees * kFixed, 8 * kFixed, 20 * kFixed, 400 * kFixed,
                                  600 * kFixed, kRainColor, 0);
    }
    bool InView(const CRenderer::CParticle& p) const
    {
        return p.x >= 0 && (p.x >> 16) < 380 && p.y >= 0 && (p.y >> 16) < 320;
    }
    int CountColoured() const
    {
        int n = 0;
        for (uint16_t c : pixels)
            n += c == kRainColor ? 1 : 0;
        return n;
    }
    // A particle of whole pixels standing still.
    static CRenderer::CParticle At(int x, int y, int nRows)
    {
        return CRenderer::CParticle{nRows * kFixed, x * kFixed, y * kFixed, 0, 0};
    }

    RandomHost host;
    // The view keeps a raw pointer into this vector, so tests clear it in place with std::fill; a
    // reallocation would leave that pointer dangling.
    std::vector<uint16_t> pixels;
    CViewDescriptor view;
    CRenderer renderer;
};

} // namespace

TEST_F(Weather, StartPlacesEveryParticleInTheViewFallingDownAndToTheRight)
{
    Rain(200);
    EXPECT_EQ(renderer.m_nParticleCount, 200);
    EXPECT_EQ(renderer.m_nParticleTarget, 200);
    for (int i = 0; i < 200; ++i)
    {
        const CRenderer::CParticle& p = renderer.m_particles[i];
        EXPECT_TRUE(InView(p)) << i;
        EXPECT_GT(p.speedY, 0) << i;
        EXPECT_GT(p.speedX, 0) << i;
        EXPECT_LT(p.speedX, p.speedY) << i; // ten degrees off the vertical
        EXPECT_GE(p.length, 7 * kFixed) << i;
        EXPECT_LE(p.length, 20 * kFixed) << i;
    }
}

TEST_F(Weather, CountsAreCappedAtTheSizeOfThePool)
{
    struct Case
    {
        int nCount;
        int nWant;
    };
    for (const Case& c : {Case{1500, 1000}, Case{1000, 1000}, Case{-5, 0}})
    {
        Rain(c.nCount);
        EXPECT_EQ(renderer.m_nParticleCount, c.nWant) << c.nCount;
        ChangeCount(c.nCount);
        EXPECT_EQ(renderer.m_nParticleTarget, c.nWant) << c.nCount;
    }
}

TEST_F(Weather, RaisingTheCountKeepsTheParticlesThereAndAddsNewOnes)
{
    Rain(100);
    const std::vector<CRenderer::CParticle> before(renderer.m_particles, renderer.m_particles + 100);
    ChangeCount(150);
    EXPECT_EQ(renderer.m_nParticleCount, 150);
    EXPECT_EQ(renderer.m_nParticleTarget, 150);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(renderer.m_particles[i].x, before[i].x) << i;
        EXPECT_EQ(renderer.m_particles[i].y, before[i].y) << i;
    }
    for (int i = 100; i < 150; ++i)
        EXPECT_TRUE(InView(renderer.m_particles[i])) << i;
}

TEST_F(Weather, WithALowerTargetParticlesLeavingTheViewVanish)
{
    Rain(50);
    ChangeCount(0);
    EXPECT_EQ(renderer.m_nParticleCount, 50); // nothing vanishes before it leaves
    EXPECT_EQ(renderer.m_nParticleTarget, 0);
    int nPrevious = 50;
    // The limit of 200 updates only ends the loop if particles fail to leave, and the last check
    // then reports it. The count stays above the target of 0, so a particle that leaves is dropped
    // in that same update and the remaining ones must all be in view.
    for (int n = 0; n < 200 && renderer.m_nParticleCount > 0; ++n)
    {
        renderer.UpdateParticles(kFixed / 20);
        EXPECT_LE(renderer.m_nParticleCount, nPrevious);
        nPrevious = renderer.m_nParticleCount;
        for (int i = 0; i < renderer.m_nParticleCount; ++i)
            ASSERT_TRUE(InView(renderer.m_particles[i])) << n << " " << i;
    }
    EXPECT_EQ(renderer.m_nParticleCount, 0);
}

TEST_F(Weather, AtTheTargetAParticleLeavingTheViewEntersAgainAtTheTopOrItsWindwardSide)
{
    struct Case
    {
        int nDegrees;
        bool bFromRight; // leaning left, it comes in through the right edge
    };
    // 380 * 32 / 20 is 608, and 608 * 2048 is 19 * 65536: a band of 19 pixels, a twentieth of the
    // view's width.
    const int32_t nBand = 380 * 32 / 20 * 2048;
    for (const Case& c : {Case{10, false}, Case{-30, true}})
    {
        SCOPED_TRACE(c.nDegrees);
        Rain(1, c.nDegrees);
        int nTop = 0;
        int nSide = 0;
        for (int n = 0; n < 300; ++n)
        {
            // Put back below the view each round, because the update has just moved it to a random
            // entry point. Count and target are both 1, so it is recycled and not removed.
            renderer.m_particles[0] = At(100, 330, 5); // below the view
            renderer.UpdateParticles(kFixed / 20);
            ASSERT_EQ(renderer.m_nParticleCount, 1);
            const CRenderer::CParticle& p = renderer.m_particles[0];
            ASSERT_GE(p.x, 0);
            ASSERT_LT(p.x >> 16, 380);
            ASSERT_LE(p.y >> 16, 320);
            // A side entry within the top 19 rows also counts as top here, so only lower ones
            // reach the side check.
            if (p.y <= nBand)
            {
                ++nTop;
                continue;
            }
            ++nSide;
            if (c.bFromRight)
                EXPECT_GE(p.x, 380 * kFixed - nBand - 0x8000) << n;
            else
                EXPECT_LE(p.x, nBand) << n;
        }
        EXPECT_GT(nTop, 0);
        EXPECT_GT(nSide, 0);
    }
}

TEST_F(Weather, AParticleCrossingTheRightEdgeGoesInTheSameUpdate)
{
    Rain(3);
    CRenderer::CParticle* p = renderer.m_particles;
    // x is 379 + 0xFF00 / 65536, about 379.996; a speed of 100 over a step of 1/20 adds 5 pixels,
    // enough to cross column 380.
    p[0] = CRenderer::CParticle{10 * kFixed, 379 * kFixed + 0xFF00, 100 * kFixed, 100 * kFixed, 0};
    // In the same step this one would fall 50 rows, so an unchanged y shows that it was skipped.
    // Its position differs from the third's, which tells shifting the later particles down from
    // filling the gap with the last.
    p[1] = CRenderer::CParticle{10 * kFixed, 50 * kFixed, 60 * kFixed, 0, 1000 * kFixed};
    p[2] = CRenderer::CParticle{10 * kFixed, 70 * kFixed, 80 * kFixed, 0, 0};
    const CRenderer::CParticle second = p[1];

    // Removed: the next particle moves into its place without moving this time.
    renderer.m_nParticleTarget = 0;
    renderer.UpdateParticles(kFixed / 20);
    ASSERT_EQ(renderer.m_nParticleCount, 2);
    EXPECT_EQ(p[0].x, second.x);
    EXPECT_EQ(p[0].y, second.y);

    // Recycled: it stands at an entry edge at once.
    p[0] = CRenderer::CParticle{10 * kFixed, 379 * kFixed + 0xFF00, 100 * kFixed, 100 * kFixed, 0};
    renderer.m_nParticleTarget = renderer.m_nParticleCount;
    renderer.UpdateParticles(kFixed / 20);
    EXPECT_EQ(renderer.m_nParticleCount, 2);
    EXPECT_TRUE(InView(p[0]));
    EXPECT_TRUE(p[0].y <= 380 * 32 / 20 * 2048 || p[0].x <= 380 * 32 / 20 * 2048);
}

TEST_F(Weather, AStreakCoversItsRowsInOneColumnNearItsPlaceButNeverRowOrColumnZero)
{
    // No particle is started; the call sets the slope, and one particle is then placed by hand for
    // each case.
    Rain(0, 0); // slope 0: straight down
    struct Case
    {
        int x;
        int y;
        int nRows;
        int nWantPixels;
    };
    // At y = 0 rows 0 to 2 lose row 0 and leave 2 pixels; at y = 318 five rows are cut at 320 and
    // also leave 2. At x = 0 the count depends on the jitter, so -1 asks only for an upper bound.
    for (const Case& c : {Case{100, 50, 3, 3}, Case{100, 0, 3, 2}, Case{100, 318, 5, 2}, Case{0, 50, 3, -1}})
    {
        SCOPED_TRACE(c.y);
        std::fill(pixels.begin(), pixels.end(), 0);
        renderer.m_particles[0] = At(c.x, c.y, c.nRows);
        renderer.m_nParticleCount = 1;
        renderer.DrawParticles(0);
        if (c.nWantPixels < 0)
        {
            EXPECT_LE(CountColoured(), c.nRows); // column 0 is left out when the jitter lands there
            for (int y = 0; y < 320; ++y)
                EXPECT_NE(pixels[y * 480], kRainColor);
            continue;
        }
        EXPECT_EQ(CountColoured(), c.nWantPixels);
        for (int x = 0; x < 480; ++x)
        {
            EXPECT_NE(pixels[x], kRainColor) << x; // row 0
            for (int y = 1; y < 320; ++y)
            {
                if (pixels[y * 480 + x] == kRainColor)
                {
                    EXPECT_LE(std::abs(x - c.x), 1) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(Weather, UnderCoverOnlyTheFirstNineTenthsAreDrawn)
{
    Rain(0);
    renderer.m_nParticleCount = 10;
    for (int i = 0; i < 10; ++i)
        renderer.m_particles[i] = At(20 + 30 * i, 100, 4);
    struct Case
    {
        uint16_t nFlags;
        bool bLastShown;
    };
    // Nine tenths of ten is 9, so under cover just index 9 is missing. Without the weather flag
    // none shows, whatever bLastShown says.
    for (const Case& c :
         {Case{kViewFlagWeather, true}, Case{kViewFlagWeather | kViewFlagUnderCover, false}, Case{0, false}})
    {
        SCOPED_TRACE(c.nFlags);
        std::fill(pixels.begin(), pixels.end(), 0);
        view.m_nFogColor = 0;
        view.m_nFlags = c.nFlags;
        // The particles are placed once for all three cases, so the counts rely on RenderFrame not
        // moving them.
        renderer.RenderFrame();
        const bool bWeather = (c.nFlags & kViewFlagWeather) != 0;
        for (int i = 0; i < 10; ++i)
        {
            int n = 0;
            // A streak may land a column to either side, so three columns are searched; at 30
            // columns apart these boxes never overlap.
            for (int y = 100; y < 104; ++y)
                for (int x = 19 + 30 * i; x <= 21 + 30 * i; ++x)
                    n += pixels[y * 480 + x] == kRainColor ? 1 : 0;
            const bool bShown = bWeather && (i < 9 || c.bLastShown);
            EXPECT_EQ(n, bShown ? 4 : 0) << i;
        }
    }
}
