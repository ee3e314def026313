/*
 * Walks a picture list from its second entry and gives each palette found in the catalog new
 * colours, which a palette dialog, built but not run, works out from the given picture. Each
 * palette is swapped and re-indexed before the next one is looked up, so a return halfway leaves
 * the earlier ones finished.
 */
#include "editor/dialogs/common/PaletteRecolor.h"

#include "editor/dialogs/common/PaletteDlg.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/PictureList.h"

#include <algorithm>
#include <cstdlib>

void RecolorPalettes(QWidget* pOwner, CGame* pGame, const CPictureList& list, const char* pPictureId)
{
    if (!pGame || !pPictureId)
        return;
    for (int i = 1; i < list.GetCount(); ++i)
    {
        const char* pPaletteId = list.GetName(i);
        CPalette* pTarget =
            pPaletteId && *pPaletteId ? pGame->m_PictureCatalog.FindPalette(pPaletteId) : nullptr;
        if (!pTarget)
            continue;
        // The palette dialog derives the colours from the picture and the palette's modifiers.
        CPaletteDlg derived(pOwner, pTarget, 1, pPaletteId, pPictureId, nullptr, nullptr, nullptr);
        if (derived.m_basePalette.m_nColorCount == 0)
            return;
        // Called by hand because the dialog is not executed.
        derived.OnInitDialog();
        const CPalette& result = derived.m_workPalette;
        // The colours are copied because `derived` and its work palette are destroyed at the end
        // of this pass.
        uint16_t* pColors = static_cast<uint16_t*>(MemAlloc(sizeof(uint16_t) * result.m_nColorCount));
        std::copy_n(result.m_pColors, result.m_nColorCount, pColors);
        std::free(pTarget->m_pColors);
        pTarget->m_pColors = pColors;
        pTarget->m_nColorCount = result.m_nColorCount;
        // The renderer's table must not keep the colours just freed.
        pGame->m_PictureCatalog.UpdatePaletteIndex(pTarget);
    }
}
