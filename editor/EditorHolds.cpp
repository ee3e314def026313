#include "editor/EditorHolds.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

#include <QPushButton>

namespace
{

bool HoldsPalette(const CMapSnapshot& snapshot, const CPalette* pPalette)
{
    bool bHolds = false;
    const auto use = [&](const CPalette* pUsed) { bHolds = bHolds || pUsed == pPalette; };
    if (snapshot.m_pCell)
        snapshot.m_pCell->VisitPalettes(use);
    if (snapshot.m_pHighCell)
        snapshot.m_pHighCell->VisitPalettes(use);
    return bHolds;
}

bool HoldsItemType(const CMapSnapshot& snapshot, const CItemType* pType)
{
    for (int p = 0; p < snapshot.m_piles.GetCount(); ++p)
    {
        const CItemPile* pPile = snapshot.m_piles.GetAt(p);
        for (int i = 0; pPile && i < pPile->GetItemCount(); ++i)
        {
            if (pPile->GetItem(i)->m_pType == pType)
                return true;
        }
    }
    return false;
}

// Whether the snapshot would put the thing back into a map.
bool SnapshotHolds(const CMapSnapshot& snapshot, const HeldThing& thing)
{
    if (const auto* ppType = std::get_if<const CMapObjectType*>(&thing))
        return (snapshot.m_pCell && snapshot.m_pCell->CountTypeUses(*ppType) > 0) ||
               (snapshot.m_pHighCell && snapshot.m_pHighCell->CountTypeUses(*ppType) > 0);
    if (const auto* ppPalette = std::get_if<const CPalette*>(&thing))
        return HoldsPalette(snapshot, *ppPalette);
    if (const auto* ppMonster = std::get_if<const CMonsterType*>(&thing))
        return snapshot.m_pMonster && snapshot.m_pMonster->m_pType == *ppMonster;
    if (const auto* ppItemType = std::get_if<const CItemType*>(&thing))
        return HoldsItemType(snapshot, *ppItemType);
    return false;
}

void ShowRefusal(const char* pNoun, const CHold& hold)
{
    ShowPlainMessage(UsedMessage(pNoun, hold));
}

} // namespace

CEditorHoldKeeper::CEditorHoldKeeper(CMainFrame& frame, CHoldRegistry& registry)
    : CScopedHoldKeeper(registry), m_frame(frame)
{
}

void CEditorHoldKeeper::FindHolds(const HeldThing& thing, std::vector<CHold>& holds) const
{
    for (int i = 0; i < m_frame.m_undoStack.GetCount(); ++i)
    {
        if (SnapshotHolds(*m_frame.m_undoStack.GetAt(i), thing))
        {
            holds.push_back(CHold{HoldSide::Editor, "by an undo step"});
            break;
        }
    }
    if (m_frame.m_pCopyBuffer && SnapshotHolds(*m_frame.m_pCopyBuffer, thing))
        holds.push_back(CHold{HoldSide::Editor, "by the copied position"});
}

void CEditorHoldKeeper::EndHolds(const HeldThing& thing)
{
    bool bDropped = false;
    for (int i = m_frame.m_undoStack.GetCount() - 1; i >= 0; --i)
    {
        if (SnapshotHolds(*m_frame.m_undoStack.GetAt(i), thing))
        {
            delete m_frame.m_undoStack.RemoveAt(i);
            bDropped = true;
        }
    }
    if (bDropped && m_frame.m_undoStack.GetCount() == 0)
        m_frame.ClearUndo();
    else if (bDropped)
        m_frame.m_btnUndo->setText(
            QString::asprintf("Undo (%u)", static_cast<unsigned>(m_frame.m_undoStack.GetCount())));
    if (m_frame.m_pCopyBuffer && SnapshotHolds(*m_frame.m_pCopyBuffer, thing))
        m_frame.FreeCopyBuffer();
}

std::string UsedMessage(const char* pNoun, const CHold& hold)
{
    return std::string("This ") + pNoun + " is used " + hold.m_holder + ". You can't delete this.";
}

bool RefuseDesignHold(const CGame& game, const HeldThing& thing, const char* pNoun)
{
    CHold hold;
    if (!game.m_Holds.FindDesignHold(thing, hold))
        return false;
    ShowRefusal(pNoun, hold);
    return true;
}

bool ReleaseForDelete(CGame& game, const HeldThing& thing, const char* pNoun)
{
    CHold hold;
    if (game.m_Holds.Release(thing, &hold))
        return true;
    ShowRefusal(pNoun, hold);
    return false;
}
