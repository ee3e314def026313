/*
 * Holds the common steps of forms that page through a list of backpack tools. DescribeTool fills
 * in a tool's picture, palette and name, StepSelection moves an index, and ShowToolEntry and
 * UpdateStepButtons bring the widgets in line with it. Nothing is stored here: list, selection and
 * widgets belong to the caller.
 */
#include "engine/screens/player/ToolFormParts.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/ItemSlot.h"
#include "engine/ui/TextPanel.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

namespace tool_parts
{
namespace
{
constexpr int kPreviousRecord = 3220;
constexpr int kPreviousSmallRecord = 4229;
constexpr int kNextRecord = 3222;
constexpr int kNextSmallRecord = 4231;
constexpr uint32_t kWhite = 0xFFFFFF;
} // namespace

int GameRandom(const CGame* pGame, int n)
{
    return pGame && pGame->m_pRandom ? pGame->m_pRandom->Random(n) : 0;
}

void SetPictures(CGameButton& button, const CGame* pGame, int nRecord, int nSmallRecord, uint32_t nCommand,
                 uint16_t nHotKey)
{
    button.SetPictureSet(pGame ? pGame->FindInterfaceSlots(nRecord, nSmallRecord) : nullptr, nCommand,
                         nHotKey, 0);
}

void SetArrow(CGameButton& button, const CGame* pGame, bool bNext, uint32_t nCommand)
{
    if (bNext)
        SetPictures(button, pGame, kNextRecord, kNextSmallRecord, nCommand);
    else
        SetPictures(button, pGame, kPreviousRecord, kPreviousSmallRecord, nCommand);
    button.m_bKeyed = 1;
}

// Picture and palette are written only when the type names one, so the caller must give both a
// value beforehand, such as null.
void DescribeTool(const CGame& game, CGameFont* pFont, int nWidth, const CItemType& type, CPicture*& pPicture,
                  CPalette*& pPalette, CGameString& name)
{
    const CPictureCatalog& catalog = game.m_PictureCatalog;
    const CBaseItemType* pBase = game.m_ItemTypeTable.FindBaseItemType(type.GetBaseType());
    if (pBase && pBase->GetInventoryPicture())
        pPicture = catalog.FindPicture(pBase->GetInventoryPicture());
    const char* pPaletteName = type.GetInventoryPalette();
    if (pPaletteName && *pPaletteName)
        pPalette = catalog.FindPalette(pPaletteName);
    const char* pName = TextOrEmpty(type.GetName());
    if (pFont)
    {
        // The font is set before wrapping because the line breaks depend on its glyph widths.
        pFont->SetFont(1, kWhite, 0);
        pFont->WrapText(pName, nWidth, name);
    }
    else
        name.Assign(pName);
}

void ShowToolEntry(CGameItemSlot& slot, CGameTextPanel& panel, const CItemType* pType, const CItem* pItem,
                   CPicture* pPicture, CPalette* pPalette)
{
    // The type decides which branch runs; with one given, pItem is dereferenced for its condition
    // and must not be null.
    if (pType)
    {
        slot.SetItem(pPicture, pPalette, 0, 1, 0);
        CGameString body;
        body.Format("Condition: %s", pType->GetConditionName(pItem->m_nCondition));
        panel.SetText(TextOrEmpty(pType->GetName()), body.GetString(), 0, 0);
    }
    else
    {
        slot.SetItem(nullptr, nullptr, 0, 1, 0);
        panel.SetText("", "", 0, 0);
    }
}

void UpdateStepButtons(CGameButton& previous, CGameButton& next, int nSelected, int nCount)
{
    previous.Enable(nSelected > 0 ? 1 : 0);
    // With three entries, 0 allows only next and 2 only previous. In an empty list with -1
    // selected, -1 < -1 fails and both are off.
    next.Enable(nSelected < nCount - 1 ? 1 : 0);
    previous.Invalidate();
    next.Invalidate();
}

bool IsHeld(const CGame* pGame, const CItem* pItem, const CItemType* pType)
{
    // The backpack is asked first, so that pItem, which may be gone by now, is dereferenced only
    // if found there.
    return pGame && pGame->GetPlayer()->m_backpack.HasItem(pItem) && pItem->m_pType == pType;
}

bool StepSelection(int32_t& nSelected, int nStep, int nCount)
{
    // At index 2 of three entries a step of 1 gives 3, which is refused with nSelected unchanged.
    const int nIndex = nSelected + nStep;
    if (nIndex < 0 || nIndex >= nCount)
        return false;
    nSelected = nIndex;
    return true;
}

} // namespace tool_parts
