/*
 * Gives screens their shared life cycle: Open checks for leftovers and takes the hand-over values,
 * Close empties the screen, and Resume repaints one that was suspended.
 */
#include "engine/game/GameScreens.h"

#include "engine/base/Utilities.h"

void CGameScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    // Widgets left here mean that the last use was not closed with Close.
    if (m_controls.GetCount() != 0)
        DebugHalt("CGameScreen::Open: the control list is not empty");
    CloseForm();
    Reset();
    m_nHandOver1 = nValue1;
    m_pHandOver2 = pValue2;
    m_pHandOver3 = pValue3;
    m_nHandOver4 = nValue4;
    ResetInputTick();
    Invalidate();
    m_nScreenValue = 0;
}

void CGameScreen::Close()
{
    m_bKeepSuspended = 0;
    CloseForm();
    RemoveAllControls();
}

void CGameScreen::Resume()
{
    // Marked first, so that Draw repaints everything.
    Invalidate();
    Draw();
    ResetInputTick();
}
