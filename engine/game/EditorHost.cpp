#include "engine/game/EditorHost.h"

CEditorHost* g_pEditorHost = nullptr;

void ExitGame()
{
    if (g_pEditorHost)
        g_pEditorHost->OnGameExit();
}
