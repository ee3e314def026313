// The demo keep's lever pulled in play on the starter kit, through the game's own keys: the view draws it
// pulled afterwards.
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "tests/player/DemoGameFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kNorth = 0;
// The cell in front of the lever on room A's north wall.
constexpr int kBeforeLeverX = 12;
constexpr int kBeforeLeverY = 10;
// The lever's picture slots: front on, front off.
constexpr int kFrontOn = 0;
constexpr int kFrontOff = 1;
constexpr uint32_t kTickMs = 30;

class DemoLever : public testing_support::DemoGameFixture
{
protected:
    void SetUp() override
    {
        DemoGameFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The view rectangle of the play screen the fixture put in.
        m_pGame->m_pSurface->ResetView();
        Enter("demo_keep", kBeforeLeverX, kBeforeLeverY, kNorth);
        m_pGame->SwitchScreen(kScreenMainGame);
        ASSERT_EQ(m_pGame->m_pCurrentScreen, m_pScreen);
        const CMapObjectType* pLever = m_pGame->m_MapObjectTypes.FindType("bres_lever");
        ASSERT_NE(pLever, nullptr);
        m_nOn = pLever->GetPictureIndex(kFrontOn);
        m_nOff = pLever->GetPictureIndex(kFrontOff);
        ASSERT_NE(m_nOn, 0);
        ASSERT_NE(m_nOff, 0);
        ASSERT_NE(m_nOn, m_nOff);
    }

    // Whether the last frame of the view drew the picture.
    bool Drawn(uint16_t nPicture) const
    {
        const CRenderer* pRenderer = m_pScreen->GetRenderer();
        for (int n = 0; pRenderer && n < pRenderer->m_nPolygonCount && n < CRenderer::kMaxPolygons; ++n)
        {
            if (pRenderer->m_polygons[n].pictures[0] == nPicture)
                return true;
        }
        return false;
    }

    void Tick()
    {
        platform::AdvanceVirtualClock(kTickMs);
        const int nId = m_pScreen->RunTick(++m_pGame->m_nTick, GetTicks());
        if (nId)
            m_pGame->SwitchScreen(static_cast<uint32_t>(nId));
    }

    uint16_t m_nOn = 0;
    uint16_t m_nOff = 0;
};

TEST_F(DemoLever, APulledLeverIsDrawnPulled)
{
    m_pScreen->RenderView();
    EXPECT_TRUE(Drawn(m_nOff)) << "the lever is not drawn before the pull";
    EXPECT_FALSE(Drawn(m_nOn));

    m_pGame->OnKey(kKeyUse);
    for (int i = 0; i < 20 && m_pScreen->m_popupState != kPopupMessage; ++i)
        Tick();
    ASSERT_EQ(m_pScreen->m_popupState, kPopupMessage) << "the lever's message did not come";
    EXPECT_TRUE(Drawn(m_nOn)) << "the pulled lever is drawn as before";
    EXPECT_FALSE(Drawn(m_nOff));

    // And so it stays once the message is read.
    m_pGame->OnKey(kKeyUse);
    Tick();
    m_pScreen->RenderView();
    EXPECT_TRUE(Drawn(m_nOn));
}

} // namespace
