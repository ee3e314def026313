#pragma once
#include "engine/base/GameArray.h"

#include <cstdint>

class CGame;
class CGameButton;
class CGameFont;
class CGameItemSlot;
class CGameString;
class CGameTextPanel;
class CItem;
class CItemType;
class CPalette;
class CPicture;

// What the tool forms (alchemy, repair, lock picking) share: the tool entries of the backpack, their slot
// and panel, and the buttons that step through them.
namespace tool_parts
{

// 0..n-1 from the game's generator; 0 without one.
int GameRandom(const CGame* pGame, int n);

// The button's picture set (the small-screen record on those device kinds) with its command and hot key.
void SetPictures(CGameButton& button, const CGame* pGame, int nRecord, int nSmallRecord, uint32_t nCommand,
                 uint16_t nHotKey = 0);
// A keyed previous or next arrow.
void SetArrow(CGameButton& button, const CGame* pGame, bool bNext, uint32_t nCommand);

// The type's inventory picture and palette, and its name wrapped to nWidth in the font (as it is without
// one).
void DescribeTool(const CGame& game, CGameFont* pFont, int nWidth, const CItemType& type, CPicture*& pPicture,
                  CPalette*& pPalette, CGameString& name);
template <class TEntry> void DescribeTool(const CGame& game, CGameFont* pFont, int nWidth, TEntry& entry)
{
    DescribeTool(game, pFont, nWidth, *entry.m_pType, entry.m_pPicture, entry.m_pPalette, entry.m_Name);
}

// The tool's picture in the slot, and its name and condition in the panel; both empty without a tool.
void ShowToolEntry(CGameItemSlot& slot, CGameTextPanel& panel, const CItemType* pType, const CItem* pItem,
                   CPicture* pPicture, CPalette* pPalette);
template <class TEntry> void ShowToolEntry(CGameItemSlot& slot, CGameTextPanel& panel, const TEntry* pEntry)
{
    if (pEntry)
        ShowToolEntry(slot, panel, pEntry->m_pType, pEntry->m_pItem, pEntry->m_pPicture, pEntry->m_pPalette);
    else
        ShowToolEntry(slot, panel, nullptr, nullptr, nullptr, nullptr);
}

// The entry at nIndex; null outside the list.
template <class TEntry> TEntry* EntryAt(const CGameArray<TEntry>& list, int nIndex)
{
    return nIndex >= 0 && nIndex < list.GetCount() ? list.GetAt(nIndex) : nullptr;
}

// Previous while an entry comes before the selected one, next while one follows it.
void UpdateStepButtons(CGameButton& previous, CGameButton& next, int nSelected, int nCount);
// Moves the selection by nStep when that stays in the list; false when it does not.
bool StepSelection(int32_t& nSelected, int nStep, int nCount);

// The item is still in the player's backpack with the type it was listed with: the editor's test player
// dialogs may take it out while a form holds it.
bool IsHeld(const CGame* pGame, const CItem* pItem, const CItemType* pType);
template <class TEntry> bool AllHeld(const CGame* pGame, const CGameArray<TEntry>& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (!IsHeld(pGame, list.GetAt(i)->m_pItem, list.GetAt(i)->m_pType))
            return false;
    }
    return true;
}

// Deletes the selected entry; the selection stays in the list (-1 once it is empty).
template <class TEntry> void DropSelected(CGameArray<TEntry>& list, int32_t& nSelected)
{
    delete list.RemoveAt(nSelected);
    if (nSelected >= list.GetCount())
        nSelected = list.GetCount() - 1;
}

} // namespace tool_parts
