/*
 * Passes quit and map changes to the registered editor. Without one, quitting does nothing, and a
 * map becomes the world's current map before the screen loads its window.
 */
#include "engine/game/EditorHost.h"

#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/World.h"

CEditorHost* g_pEditorHost = nullptr;

void ExitGame()
{
    if (g_pEditorHost)
        g_pEditorHost->OnGameExit();
}

void SetActiveMap(CMainGameScreen* pScreen, CMapArea* pMap)
{
    if (g_pEditorHost)
    {
        g_pEditorHost->SetActiveMap(pMap, true);
        return;
    }
    CWorld* pWorld = pScreen && pScreen->m_pGame ? pScreen->m_pGame->m_pCurrentWorld : nullptr;
    if (!pWorld || !pMap)
        return;
    pWorld->SetCurrentMap(pMap);
    pScreen->LoadWindow();
}
