#pragma once
#include "engine/ui/GameForm.h"

#include <memory>

class CGame;

// A popup form of the play screen, made on first use; attached to the game when it has another game, and
// shown under the screen as its parent.
template <class TForm>
TForm* OwnedPopupForm(std::unique_ptr<CGameForm>& owned, CGame* pGame, CGameForm* pParent)
{
    if (!owned)
        owned = std::make_unique<TForm>();
    auto* pForm = static_cast<TForm*>(owned.get());
    if (pForm->m_pGame != pGame)
    {
        pForm->Attach(pGame);
        pForm->Validate();
    }
    pForm->m_pParent = pParent;
    return pForm;
}
