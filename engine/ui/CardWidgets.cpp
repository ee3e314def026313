/*
 * Shows playing cards and piles through pointers to pictures owned elsewhere. SetCard picks the
 * frame or back once and Draw only paints what was picked, so a changed card has to be set again.
 * CopyCard hands a card's look on to a pile. A fresh press inside either widget returns its id.
 */
#include "engine/ui/CardWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"

namespace
{

bool IsSmallKind(const CGame* pGame)
{
    return pGame && IsSmallScreenDeviceKind(pGame->m_nDeviceKind);
}

// The card picture's place inside its frame.
void DrawCardPicture(CSurface* pSurface, const CGame* pGame, const CPicture* pPicture, int x, int y)
{
    if (!pPicture)
        return;
    if (IsSmallKind(pGame))
        pSurface->DrawPicture(pPicture, x + 8, y + 5);
    else
        pSurface->DrawPicture(pPicture, x + 10, y + 6);
}

} // namespace

// ---- CGameCard ----

void CGameCard::SetCard(const CCardInfo* pCard, int bFaceUp)
{
    m_pCard = pCard;
    m_bFaceUp = bFaceUp;
    // Cleared first, so without a picture set, or with a kind out of range, the frame stays null
    // and Draw shows nothing.
    m_pFrame = nullptr;
    m_pCardPicture = nullptr;
    if (!pCard)
    {
        // SetRaised works from this resting place, so position the widget and call SetCard with
        // null before raising a card.
        m_nRestX = m_nX;
        m_nRestY = m_nY;
    }
    else if (bFaceUp)
    {
        const int nFrame = (pCard->GetFlags() & kCardSecondFrameFlags) ? 1 : 0;
        m_pFrame = m_pPictures ? m_pPictures->m_pFrontFrames[nFrame] : nullptr;
        m_pCardPicture = pCard->GetPicture();
    }
    else
    {
        const int32_t nKind = pCard->GetKind();
        if (m_pPictures && nKind >= 0 && nKind < kCardKindCount)
            m_pFrame = m_pPictures->m_pBacks[nKind];
    }
    Invalidate();
}

void CGameCard::SetRaised(int bRaised)
{
    m_bRaised = bRaised;
    // Counted from the rest and not from the present y, so raising twice does not climb: rest 200
    // with offset 12 gives 188 each time.
    SetPosition(m_nX, bRaised ? m_nRestY - m_nRaiseOffset : m_nRestY);
}

uint16_t CGameCard::OnPen(int x, int y, int bDown, int bMove)
{
    return bDown && !bMove && Contains(x, y) ? m_nId : 0;
}

void CGameCard::Draw()
{
    if (!m_pSurface || !m_pFrame)
        return;
    m_pSurface->DrawPictureKeyed(m_pFrame, m_nX, m_nY);
    DrawCardPicture(m_pSurface, m_pGame, m_pCardPicture, m_nX, m_nY);
}

// ---- CGameCardPile ----

void CGameCardPile::SetCard(const CPicture* pPicture)
{
    m_pCard = nullptr;
    m_pFrame = pPicture;
    m_pCardPicture = nullptr;
    m_nCount = 1;
    Invalidate();
}

void CGameCardPile::CopyCard(const CGameCard& card)
{
    m_pCard = card.m_pCard;
    m_pFrame = card.m_pFrame;
    m_pCardPicture = card.m_pCardPicture;
    m_nCount = 1;
    Invalidate();
}

void CGameCardPile::SetCount(int nCount)
{
    m_nCount = nCount;
    Invalidate();
}

void CGameCardPile::RemoveOne()
{
    if (m_nCount <= 0)
    {
        DebugHalt("a card taken from an empty pile");
        return;
    }
    --m_nCount;
    Invalidate();
}

int CGameCardPile::CopyCount() const
{
    const int nStep = IsSmallKind(m_pGame) ? 8 : 5;
    // At 5 cards a copy, 12 cards give 2 copies, and 3 cards still give 1.
    return m_nCount / nStep + (m_nCount < nStep ? 1 : 0);
}

uint16_t CGameCardPile::OnPen(int x, int y, int bDown, int bMove)
{
    return bDown && !bMove && Contains(x, y) ? m_nId : 0;
}

void CGameCardPile::Draw()
{
    if (!m_pSurface)
        return;
    // The frame and not the count decides on the empty picture; SetCard with null brings it back.
    if (!m_pFrame)
    {
        m_pSurface->DrawPictureKeyed(m_pEmpty, m_nX, m_nY);
        return;
    }
    if (m_nCount == 1)
    {
        m_pSurface->DrawPictureKeyed(m_pFrame, m_nX, m_nY);
        DrawCardPicture(m_pSurface, m_pGame, m_pCardPicture, m_nX, m_nY);
        return;
    }
    const int nCopies = CopyCount();
    for (int i = 0; i < nCopies; ++i)
    {
        // Each copy goes one pixel further up and left over the last. The card's own picture is
        // left out, so a larger pile shows frames only.
        if (i % 2)
            m_pSurface->DrawPictureKeyedMirrored(m_pFrame, m_nX - i, m_nY - i);
        else
            m_pSurface->DrawPictureKeyed(m_pFrame, m_nX - i, m_nY - i);
    }
}
