/*
 * Passes timer, key and pen events to the current screen and takes a nonzero answer as the id of
 * the screen to show next. SwitchScreen closes the old screen or, if it asks to be kept, puts it
 * on the stack, then resumes or opens the new one. The flag m_bKeepSuspended carries that choice
 * and must agree with the stack. The other methods unwind the stack, wholly or down to a given
 * screen.
 */
#include "engine/base/GameArray.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/SceneScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"

namespace
{

constexpr unsigned kAutoSaveSlot = 0;

bool IsScreenId(uint32_t nId)
{
    return nId >= kScreenMainGame && nId < kScreenSlotCount && nId != 13;
}

} // namespace

CGameScreen* CGame::GetScreen(uint32_t nId) const
{
    if (!IsScreenId(nId))
        return nullptr;
    if (nId == kScreenMainGame)
        return m_pMainGameScreen;
    if (!m_apScreens[nId] && nId == kScreenConversation)
        return m_pConversationScreen;
    if (!m_apScreens[nId] && nId == kScreenNpcServices)
        return m_pNpcServicesScreen;
    if (!m_apScreens[nId] && nId == kScreenScene)
        return m_pSceneScreen;
    return m_apScreens[nId];
}

// Only looks at the top of the stack; SwitchScreen takes the screen off later. An empty stack
// gives null.
CGameScreen* CGame::ScreenForSwitch(uint32_t nId) const
{
    if (nId == kScreenBack)
    {
        const int nCount = m_pScreenStack ? m_pScreenStack->GetCount() : 0;
        return nCount > 0 ? m_pScreenStack->GetAt(nCount - 1) : nullptr;
    }
    return GetScreen(nId);
}

void CGame::SwitchScreen(uint32_t nId)
{
    // Looked up before the old screen is stacked, otherwise going back would find the old screen
    // itself on top.
    CGameScreen* pNext = ScreenForSwitch(nId);
    if (!pNext)
    {
        DebugHalt("game: switch to a screen that does not exist");
        return;
    }
    int32_t nValue1 = 0;
    void* pValue2 = nullptr;
    void* pValue3 = nullptr;
    int32_t nValue4 = 0;
    if (CGameScreen* pOld = m_pCurrentScreen)
    {
        // Copied before Close, so the next screen gets the values whatever closing does to the old
        // one.
        nValue1 = pOld->m_nHandOver1;
        pValue2 = pOld->m_pHandOver2;
        pValue3 = pOld->m_pHandOver3;
        nValue4 = pOld->m_nHandOver4;
        if (pOld->m_bKeepSuspended)
            m_pScreenStack->Add(pOld);
        else
            pOld->Close();
    }
    // Removed by pointer, not popped: going back from a kept B with A on the stack makes it A, B,
    // and A is the one to take out.
    if (nId == kScreenBack)
        m_pScreenStack->Remove(pNext);
    // Entering a conversation, or a scene while a game is under way, writes the autosave; a failed one
    // does not stop the switch.
    const bool bGameUnderWay = m_pMainGameScreen && m_pMainGameScreen->m_bOpened;
    if (m_Prefs.m_nAutoSave && m_pSaveManager &&
        (nId == kScreenConversation || (nId == kScreenScene && bGameUnderWay)))
        m_pSaveManager->SaveGame(kAutoSaveSlot);

    m_pCurrentScreen = pNext;
    // A set flag means the screen was suspended, so it resumes and the hand-over values are not
    // passed to it.
    if (pNext->m_bKeepSuspended)
    {
        pNext->m_bKeepSuspended = 0;
        pNext->Resume();
        if (m_pSurface)
            m_pSurface->Present();
    }
    else
        pNext->Open(nValue1, pValue2, pValue3, nValue4);
}

int CGame::OnTimer()
{
    ++m_nTick;
    if (!m_pSurface || !m_pCurrentScreen)
        return 0;
    // If the count changes while the screen handles the event, its answer is dropped and no switch
    // follows; OnKey and OnPen do the same.
    const uint32_t nHandOvers = m_nHandOvers;
    const int nId = m_pCurrentScreen->OnTimer(m_nTick);
    if (m_nHandOvers != nHandOvers)
        return 0;
    TakeInputAnswer(nId);
    return nId;
}

void CGame::OnKey(uint16_t nKey)
{
    if (!m_pSurface || !m_pCurrentScreen)
        return;
    const uint32_t nHandOvers = m_nHandOvers;
    const int nId = m_pCurrentScreen->OnKey(nKey);
    if (m_nHandOvers == nHandOvers)
        TakeInputAnswer(nId);
}

void CGame::OnPen(int x, int y, int bDown, int bMove)
{
    if (!m_pSurface || !m_pCurrentScreen)
        return;
    const uint32_t nHandOvers = m_nHandOvers;
    const int nId = m_pCurrentScreen->OnPen(x, y, bDown, bMove);
    if (m_nHandOvers == nHandOvers)
        TakeInputAnswer(nId);
}

void CGame::TakeInputAnswer(int nId)
{
    if (nId)
        SwitchScreen(static_cast<uint32_t>(nId));
    if (m_pSurface)
        m_pSurface->Present();
}

// Clears the flag of each screen, so that a later switch opens it afresh instead of resuming it.
void CGame::ClearScreenStack()
{
    while (m_pScreenStack && m_pScreenStack->GetCount() > 0)
    {
        CGameScreen* pScreen = m_pScreenStack->RemoveAt(0);
        pScreen->m_bKeepSuspended = 0;
        pScreen->Close();
    }
}

int CGame::CloseStackedScreens()
{
    while (m_pScreenStack && m_pScreenStack->GetCount() > 0)
        m_pScreenStack->Pop()->Close();
    return 0;
}

void CGame::PopScreensToFirst()
{
    while (m_pScreenStack && m_pScreenStack->GetCount() > 1)
        m_pScreenStack->Pop()->Close();
}

// Does nothing beyond closing forms unless the main game screen lies suspended under another one.
void CGame::ReturnToPlay()
{
    CloseScreenForms();
    CGameScreen* pPlay = m_pMainGameScreen;
    if (!pPlay || !m_pCurrentScreen || m_pCurrentScreen == pPlay || !m_pScreenStack ||
        m_pScreenStack->IndexOf(pPlay) < 0)
        return;
    m_pCurrentScreen->Close();
    // With no current screen, SwitchScreen has nothing to stack or to close a second time.
    m_pCurrentScreen = nullptr;
    // Ends because IndexOf found the screen above: from play, A, B it closes B, then A.
    while (m_pScreenStack->GetAt(m_pScreenStack->GetCount() - 1) != pPlay)
        m_pScreenStack->Pop()->Close();
    SwitchScreen(kScreenBack);
}

void CGame::CloseScreenForms()
{
    for (uint32_t nId = kScreenMainGame; nId < kScreenSlotCount; ++nId)
        if (CGameScreen* pScreen = GetScreen(nId))
            pScreen->CloseForm();
    if (m_pMainGameScreen && m_pMainGameScreen->m_popupForm)
    {
        m_pMainGameScreen->m_popupForm->CloseForm();
        m_pMainGameScreen->ClosePopup();
    }
}

void CGame::Redraw(bool bDrawScreen)
{
    if (bDrawScreen && m_pCurrentScreen)
        m_pCurrentScreen->Draw();
    if (m_pSurface)
        m_pSurface->Present();
}
