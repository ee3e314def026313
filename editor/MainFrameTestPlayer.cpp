#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "editor/SceneHostDlg.h"
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>

CTestPlayerDlg* g_pTestPlayerDlg = nullptr;

namespace
{

// Test play waits while a dialog of play (a talk, an item list, a scene) runs in a window of its own. When
// the dialog ends, the window that showed the game before it gets the display back: a properties dialog's
// preview, which holds play paused itself, at once; the test view once nothing holds play paused any more.
class CPlayDialogPause
{
public:
    explicit CPlayDialogPause(CMainFrame& frame) : m_frame(frame)
    {
        m_frame.PauseTestPlay();
        CSurface* pSurface = frame.m_pGame ? frame.m_pGame->m_pSurface : nullptr;
        m_pShowedGame = pSurface ? dynamic_cast<CGameHostWnd*>(pSurface->GetDisplayTarget()) : nullptr;
    }
    ~CPlayDialogPause() { m_frame.ResumeTestPlay(); }
    CPlayDialogPause(const CPlayDialogPause&) = delete;
    CPlayDialogPause& operator=(const CPlayDialogPause&) = delete;

    // The dialog's host window lets go of the display.
    void GiveDisplayBack(platform::DisplayTarget* pDialogHost)
    {
        m_frame.DetachGameWnd(pDialogHost);
        if (m_pShowedGame)
            m_pShowedGame->TakeDisplayBack();
    }

private:
    CMainFrame& m_frame;
    QPointer<CGameHostWnd> m_pShowedGame;
};

// A talk asked for at a city door is over, or never opened: the next talk is no door talk.
void ForgetCityDoor(CGame& game)
{
    if (game.m_pConversationScreen)
        game.m_pConversationScreen->m_bCityDoor = 0;
    if (game.m_pNpcServicesScreen)
        game.m_pNpcServicesScreen->m_bCityDoor = 0;
}

} // namespace

void CMainFrame::OnTestPlayer()
{
    if (!m_pWorld)
        return;
    // Its lists edit globals and conversation blocks of the world.
    const CWorldChangeWatch watch(*this);
    CTestPlayerDlg dlg(this, nullptr, static_cast<CNpcType*>(nullptr), nullptr);
    dlg.m_bSettings = 1;
    // The game keeps running meanwhile; its changes to the player reach the dialog.
    m_pTestPlayerDlg = &dlg;
    dlg.exec();
    m_pTestPlayerDlg = nullptr;
}

void CMainFrame::RunTestPlayerDlg(CMapArea* pMap, CNpcType* pNpcType, CItemPile* pItemPile,
                                  CMapObject* pMapObject)
{
    if (!m_pGame)
        return;
    // The open dialog's screens are the game's until it ends: a talk or an item list that play starts
    // meanwhile (a greeting whose script talks again) is not opened inside it.
    if (g_pTestPlayerDlg)
    {
        g_pTestPlayerDlg->RefuseNested(pItemPile != nullptr);
        return;
    }
    CPlayDialogPause pause(*this);
    const CWorldChangeWatch watch(*this);
    std::unique_ptr<CTestPlayerDlg> pDlg =
        pItemPile ? std::make_unique<CTestPlayerDlg>(this, pMap, pItemPile, pMapObject)
                  : std::make_unique<CTestPlayerDlg>(this, pMap, pNpcType, pMapObject);
    g_pTestPlayerDlg = pDlg.get();
    pDlg->exec();
    pause.GiveDisplayBack(pDlg->m_pHostWnd);
    // The dialog's screens may have narrowed the view.
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
        pScreen->m_view.m_nViewWidth = kSurfaceViewWidth;
    m_pGame->SwitchScreen(kScreenMainGame);
    pDlg.reset(); // clears g_pTestPlayerDlg
}

void CMainFrame::RunScene()
{
    CPlayDialogPause pause(*this);
    CSceneHostDlg dlg(this, m_pGame.get());
    dlg.exec();
    pause.GiveDisplayBack(dlg.GetHostWnd());
}

void CMainFrame::ShowItemList(CMapArea* pMap, CItemPile* pPile, CMapObject* pObject)
{
    if (pPile)
        RunTestPlayerDlg(pMap, nullptr, pPile, pObject);
}

void CMainFrame::RunTalk(CMapArea* pMap, CNpcType* pNpcType, CMapObject* pObject)
{
    if (!pNpcType || !m_pGame || m_bTalkPending)
        return;
    // The records are found again by their ids when the talk starts: an edit may come in between.
    const std::string mapId = pMap ? TextOrEmpty(pMap->GetId().GetName()) : "";
    const std::string npcId = TextOrEmpty(pNpcType->GetId().GetName());
    const uint8_t nObject = pObject ? pObject->m_nId : 0;
    m_bTalkPending = true;
    PauseTestPlay();
    QTimer::singleShot(0, this,
                       [this, mapId, npcId, nObject]
                       {
                           m_bTalkPending = false;
                           const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
                           CMapArea* pMap = pWorld && !mapId.empty() ? pWorld->FindMap(mapId.c_str()) : nullptr;
                           CNpcType* pNpc = m_pGame ? m_pGame->m_npcTypes.FindById(npcId.c_str()) : nullptr;
                           if (pNpc && (mapId.empty() || pMap))
                               RunTestPlayerDlg(pMap, pNpc, nullptr,
                                                pMap && nObject ? pMap->FindMapObject(nObject) : nullptr);
                           // However the talk ended, or when it did not open, play goes on from the pause
                           // that the talk asked for; a talk refused inside an open dialog leaves that
                           // dialog's talk as it is.
                           if (m_pGame && !g_pTestPlayerDlg)
                               ForgetCityDoor(*m_pGame);
                           ResumeTestPlay();
                       });
}

bool CMainFrame::EndTestPlayer(int)
{
    if (!g_pTestPlayerDlg)
        return false;
    g_pTestPlayerDlg->OnOK();
    return true;
}

void CMainFrame::RefreshTestPlayer(ETestPlayerField field)
{
    if (g_pTestPlayerDlg)
        g_pTestPlayerDlg->Refresh(field);
    if (m_pTestPlayerDlg && m_pTestPlayerDlg != g_pTestPlayerDlg)
        m_pTestPlayerDlg->Refresh(field);
}
