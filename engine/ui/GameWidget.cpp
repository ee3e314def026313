/*
 * Holds the state that widgets share: a rectangle in surface pixels, a word of flag bits and
 * pointers borrowed from the owning form's game. Attach comes before SetLayout, which adds the
 * form's origin. Enabling, checking and pressing mark the widget dirty for the form's next draw,
 * while the game's single pressed-widget record ties widgets of different forms together.
 */
#include "engine/ui/GameWidget.h"

#include "engine/game/Game.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LayoutTable.h"

CGameWidget::~CGameWidget()
{
    if (m_pGame && m_pGame->m_pPressedWidget == this)
        m_pGame->m_pPressedWidget = nullptr;
}

void CGameWidget::Attach(CGameForm* pForm)
{
    m_pForm = pForm;
    // The form must already have its game: these pointers are copied once and do not follow a
    // later change in the form.
    CGame* pGame = pForm ? pForm->m_pGame : nullptr;
    m_pGame = pGame;
    m_pFont = pGame ? pGame->m_pGameFont : nullptr;
    m_pSurface = pGame ? pGame->m_pSurface : nullptr;
}

void CGameWidget::SetLayout(const CLayoutItem* pItem)
{
    if (!pItem)
    {
        m_nState = 0;
        return;
    }
    const int nFormX = m_pForm ? m_pForm->m_nX : 0;
    const int nFormY = m_pForm ? m_pForm->m_nY : 0;
    m_nId = pItem->m_nKey;
    m_nX = static_cast<uint16_t>(pItem->m_nX + nFormX);
    m_nY = static_cast<uint16_t>(pItem->m_nY + nFormY);
    m_nWidth = pItem->m_nWidth;
    m_nHeight = pItem->m_nHeight;
    // Assigned rather than merged, so an earlier pressed or checked mark is lost.
    m_nState = kWidgetLaidOut;
}

void CGameWidget::SetRect(int x, int y, int w, int h)
{
    SetPosition(x, y);
    m_nWidth = static_cast<uint16_t>(w);
    m_nHeight = static_cast<uint16_t>(h);
}

void CGameWidget::SetPosition(int x, int y)
{
    m_nX = static_cast<uint16_t>(x);
    m_nY = static_cast<uint16_t>(y);
}

void CGameWidget::Enable(int bEnable)
{
    if (bEnable)
        m_nState |= kWidgetEnabled;
    else
        m_nState &= static_cast<uint16_t>(~kWidgetEnabled);
    Invalidate();
}

void CGameWidget::SetChecked(int bChecked)
{
    if (bChecked)
        m_nState |= kWidgetChecked;
    else
        m_nState &= static_cast<uint16_t>(~kWidgetChecked);
    Invalidate();
}

void CGameWidget::Show(int bShow)
{
    if (bShow)
    {
        m_nState |= kWidgetShown;
        Invalidate();
        return;
    }
    m_nState &= static_cast<uint16_t>(~kWidgetShown);
    if (m_pForm)
        m_pForm->Invalidate();
}

void CGameWidget::SetPressed(int bPressed)
{
    if (bPressed)
    {
        // The recorded widget may be this one: Release then clears its pressed bit and the record,
        // which is why both are set only afterwards.
        if (m_pGame && m_pGame->m_pPressedWidget)
            m_pGame->m_pPressedWidget->Release();
        m_nState |= kWidgetPressed;
        if (m_pGame)
            m_pGame->m_pPressedWidget = this;
    }
    else
        m_nState &= static_cast<uint16_t>(~kWidgetPressed);
    Invalidate();
}

void CGameWidget::Release()
{
    m_nState &= static_cast<uint16_t>(~kWidgetPressed);
    Invalidate();
    // Another widget may have been pressed since, and its record must stay.
    if (m_pGame && m_pGame->m_pPressedWidget == this)
        m_pGame->m_pPressedWidget = nullptr;
}
