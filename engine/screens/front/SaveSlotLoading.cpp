/*
 * Wraps the load of a save slot in a modal progress box that is already up when the stacked
 * screens close.
 */
#include "engine/screens/front/SaveSlotLoading.h"

#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/ProgressForm.h"

namespace
{
constexpr const char* kLoadingText = "Loading...";
} // namespace

int LoadSaveSlotWithProgress(CGameForm& form, CProgressForm& progress, unsigned nSlot)
{
    CGame* pGame = form.m_pGame;
    if (!pGame || !pGame->m_pSaveManager)
        return 0;
    if (CMainGameScreen* pMain = pGame->GetMainGameScreen())
        pMain->StopMusic();
    progress.Rebuild();
    form.ShowModal(&progress);
    progress.SetText(kLoadingText);
    pGame->CloseStackedScreens();
    const int nLoaded = pGame->m_pSaveManager->LoadGame(nSlot);
    // The box comes down before the result is looked at, so a failed load does not leave it open.
    form.EndModal();
    return nLoaded;
}
