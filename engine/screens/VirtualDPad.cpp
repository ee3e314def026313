/*
 * Turns a held press into a six-button pad and its key events. OnPen starts a press and places the
 * buttons, then either a pen move or the delay checked in OnTimer opens the pad. While it is open,
 * OnPen tracks the button under the pen, OnTimer sends that button's key to the owner and Draw
 * shows it pressed. An owner must be set before a press, since the layout takes its size from the
 * owner's surface.
 */
#include "engine/screens/VirtualDPad.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"

namespace
{
// The pad's box is 186 pixels square, laid out 93 pixels up and left of the press.
constexpr int kHalfSpan = 93;
constexpr int kNearEdge = 86;
constexpr int kNearEdgeCorner = -7;
constexpr int kSpan = 186;
constexpr int kOverhang = 15;
constexpr int kFarEdgeInset = 171;

struct ButtonLayout
{
    int nPictureX, nPictureY, nCentreX, nCentreY;
    uint16_t nKey;
    int nPictureSlot; // the pressed picture is the next slot
};
constexpr ButtonLayout kLayout[CVirtualDPad::kButtonCount] = {
    {7, 7, 31, 31, kKeyTurnLeft, 296},      {131, 7, 155, 31, kKeyTurnRight, 298},
    {69, 7, 93, 31, kKeyForward, 284},      {69, 131, 93, 155, kKeyBack, 282},
    {3, 69, 31, 93, kKeyStrafeLeft, 288},   {131, 69, 155, 93, kKeyStrafeRight, 294},
};

// Finds the pad's left or top corner along one axis. On a 320 wide surface a pen at 100 gives 7;
// at 300 it gives 207, whose end 393 passes 335, so the corner becomes 149. The far edge is tested
// last and wins when the surface is too small for both limits.
int Corner(int nPen, int nSurfaceSize)
{
    int nCorner = nPen >= kNearEdge ? nPen - kHalfSpan : kNearEdgeCorner;
    if (nSurfaceSize + kOverhang < nCorner + kSpan)
        nCorner = nSurfaceSize - kFarEdgeInset;
    return nCorner;
}
} // namespace

void CVirtualDPad::Bind(CMainGameScreen* pOwner)
{
    m_pOwner = pOwner;
    SetIdle();
}

void CVirtualDPad::SetIdle()
{
    m_nState = kIdle;
    m_nPressedButton = 0;
}

uint16_t CVirtualDPad::KeyOf(int nButton)
{
    return nButton >= 1 && nButton <= kButtonCount ? kLayout[nButton - 1].nKey : 0;
}

void CVirtualDPad::Place(int x, int y)
{
    const CSurface* pSurface = m_pOwner ? m_pOwner->m_pSurface : nullptr;
    const int nLeft = Corner(x, pSurface ? pSurface->m_nWidth : 0);
    const int nTop = Corner(y, pSurface ? pSurface->m_nHeight : 0);
    for (int i = 0; i < kButtonCount; ++i)
    {
        Button& button = m_buttons[i];
        button.m_nPictureX = nLeft + kLayout[i].nPictureX;
        button.m_nPictureY = nTop + kLayout[i].nPictureY;
        button.m_nCentreX = nLeft + kLayout[i].nCentreX;
        button.m_nCentreY = nTop + kLayout[i].nCentreY;
        button.m_nRadius = kButtonRadius;
    }
}

int CVirtualDPad::HitTest(int x, int y)
{
    for (int i = 0; i < kButtonCount; ++i)
    {
        const Button& button = m_buttons[i];
        const int64_t dx = x - button.m_nCentreX;
        const int64_t dy = y - button.m_nCentreY;
        // Strict test on squares: an offset of 15 and 20 gives 625, equal to 25 squared, and
        // misses.
        if (dx * dx + dy * dy < int64_t{button.m_nRadius} * button.m_nRadius)
        {
            // Stays set until the next press, so OnPen knows on release that a button was touched
            // at some point.
            m_bHit = 1;
            return i + 1;
        }
    }
    return 0;
}

int CVirtualDPad::OnPen(int x, int y, int bDown, int bMove)
{
    switch (m_nState)
    {
    case kIdle:
        if (!bDown)
            return 0;
        m_nPressTick = GetTicks();
        m_nState = kPressed;
        Place(x, y);
        m_bHit = 0;
        return -1;
    case kPressed:
        if (!bDown)
        {
            m_nState = kIdle;
            return OnRelease(x, y);
        }
        if (bMove)
        {
            // A move opens the pad at once, without waiting for the delay.
            m_nState = kOpen;
            m_nPressedButton = HitTest(x, y);
        }
        return 0;
    case kOpen:
        if (!bDown)
        {
            m_nState = kIdle;
            return m_bHit ? 0 : OnRelease(x, y);
        }
        if (bMove)
            m_nPressedButton = HitTest(x, y);
        return 0;
    default:
        return 0;
    }
}

int CVirtualDPad::OnRelease(int, int)
{
    return 0;
}

void CVirtualDPad::OnTimer(uint32_t nNow)
{
    // The unsigned difference stays right when the tick counter wraps: from 4294967200 to 104 is
    // 200.
    if (m_nState == kPressed && nNow - m_nPressTick >= kOpenDelay)
    {
        m_nState = kOpen;
        // No button is held until the pen moves, even if the pen already lies on one near an edge.
        m_nPressedButton = 0;
    }
    else if (m_nState == kOpen && m_nPressedButton != 0 && m_pOwner)
    {
        // Held: the key repeats every tick; the screen drops it while a move still runs.
        m_pOwner->OnKey(KeyOf(m_nPressedButton));
    }
}

void CVirtualDPad::Draw()
{
    CSurface* pSurface = m_pOwner ? m_pOwner->m_pSurface : nullptr;
    const CGame* pGame = m_pOwner ? m_pOwner->m_pGame : nullptr;
    if (m_nState != kOpen || !pSurface || !pGame)
        return;
    for (int i = 0; i < kButtonCount; ++i)
    {
        const int nSlot = kLayout[i].nPictureSlot + (m_nPressedButton == i + 1 ? 1 : 0);
        if (const CPicture* pPicture = pGame->m_apUiPictures[nSlot])
            pSurface->DrawPicture(pPicture, m_buttons[i].m_nPictureX, m_buttons[i].m_nPictureY);
    }
}
