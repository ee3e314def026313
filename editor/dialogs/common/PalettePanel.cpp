/*
 * Keeps a record's palette list, the picture catalogue and the list control in step while palettes
 * are made, edited, cloned or deleted. Init stores the borrowed controls and must come first; Fill
 * then builds the rows, each carrying its palette id as item data, which GetSelected reads back
 * for the other actions. New, Modify and Clone refill the list once their change is made,
 * selecting the palette concerned. Row 0 stands for the pictures' own colours and is turned away
 * by Modify, Delete and Clone. A changed id is also carried through the game's monster, item and
 * spell tables.
 */
#include "editor/dialogs/common/PalettePanel.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/EditorHolds.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/PictureList.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QPushButton>

#include <cstdlib>

namespace
{

// Must equal CPaletteDlg::kFrameCount, since RunPaletteDlg hands the dialog one entry for each of
// its four frame parameters.
constexpr int kFrameSlots = 4;
constexpr int kFirstCloneNumber = 2;
constexpr int kLastCloneNumber = 99;
// The data word of the base row.
constexpr const char* kBaseId = "";
constexpr const char* kNoun = "palette";

// A null pText never matches, so record fields without a palette are passed over; pId is not
// checked and must not be null.
bool SameText(const char* pText, const char* pId)
{
    return pText && StrCmp(pText, pId) == 0;
}

// Takes the pointer by reference because the assignment may replace the field's text and not just
// its characters.
void RenameField(char*& pField, const char* pOldId, const char* pNewId)
{
    if (SameText(pField, pOldId))
        AssignTextField(pField, pNewId);
}

} // namespace

// The controls and the palette list are only pointed to, never deleted here. The rows are not
// filled: the buttons stay disabled until the first Fill reaches EnableButtons.
void CPalettePanel::Init(QWidget* pOwner, CXListCtrl* pList, QPushButton* pNew, QPushButton* pModify,
                         QPushButton* pDelete, QPushButton* pClone, CPictureList* pPalettes, int nKind)
{
    m_bBusy = true;
    m_pOwner = pOwner;
    m_pGame = g_pMainFrame ? g_pMainFrame->m_pGame.get() : nullptr;
    m_pList = pList;
    m_pNew = pNew;
    m_pModify = pModify;
    m_pDelete = pDelete;
    m_pClone = pClone;
    m_pPalettes = pPalettes;
    m_nKind = nKind;
    ListSetEditorFont(m_pList);
    ListInsertColumn(m_pList, Qt::AlignCenter, "name", 0, 80);
    ListInsertColumn(m_pList, Qt::AlignCenter, "id", 1, 130);
    ListAutoSizeColumns(m_pList);
    for (QPushButton* pButton : {m_pNew, m_pModify, m_pDelete, m_pClone})
        pButton->setEnabled(false);
    m_bBusy = false;
}

// Row numbers need not equal positions in the palette list, because null ids get no row; code that
// needs the palette must go through the row's id. With no palette list the control ends up empty.
void CPalettePanel::Fill(const char* pSelectId)
{
    // Read before the rows are deleted, as the current row is lost with them.
    int nRow = m_pList->GetCurSel();
    m_bBusy = true;
    m_pList->DeleteAllItems();
    const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    for (int i = 0; m_pPalettes && i < m_pPalettes->GetCount(); ++i)
    {
        const char* pId = m_pPalettes->GetName(i);
        // Entry 0 becomes the default row whatever the catalogue holds, and is never looked up
        // there.
        if (i == 0)
        {
            if (pId && *pId)
                DebugHalt("CPalettePanel::Fill: the first palette is not the base palette");
            const int nBase = m_pList->InsertItem("default", reinterpret_cast<uintptr_t>(kBaseId));
            m_pList->SetItemText(nBase, 1, "");
            continue;
        }
        if (!pId)
            continue;
        // An id the catalogue does not know still gets a row, with both columns blank. Its item
        // data keeps the id, so Delete can take the stale entry out of the palette list.
        const CPalette* pPalette = catalog.FindPalette(pId);
        const int nNew =
            m_pList->InsertItem(pPalette ? QString::fromLatin1(TextOrEmpty(pPalette->m_pName)) : QString(),
                                reinterpret_cast<uintptr_t>(pId));
        m_pList->SetItemText(nNew, 1, pPalette ? QString::fromLatin1(pId) : QString());
    }
    if (nRow < 0 && m_pList->GetItemCount() > 0)
        nRow = 0;
    // Without an id the old row number is kept but held to the last row: if row 4 was current and
    // four rows remain, row 3 is selected. An empty list gives -1, no selection.
    if (pSelectId)
        ListSelectByText(m_pList, pSelectId);
    else
        m_pList->SetCurSel(std::min(nRow, m_pList->GetItemCount() - 1));
    m_bBusy = false;
    EnableButtons();
}

// New needs just the default row, which exists whenever there is a palette list. The other three
// are enabled on the default row too; IsPaletteRow answers there with a message.
void CPalettePanel::EnableButtons()
{
    const bool bCurrent = m_pList->GetCurSel() >= 0;
    m_pNew->setEnabled(m_pList->GetItemCount() > 0);
    for (QPushButton* pButton : {m_pModify, m_pDelete, m_pClone})
        pButton->setEnabled(bCurrent);
}

const char* CPalettePanel::GetSelected() const
{
    if (!m_pList || m_pList->GetCurSel() < 0)
        return nullptr;
    return reinterpret_cast<const char*>(m_pList->GetItemData(m_pList->GetCurSel()));
}

// Changes the caller's list: two ids become two ids and two nulls, and the result is 2. Gaps are
// allowed, and entries past the fourth are not counted. It must run before RunPaletteDlg, which
// reads entries 0 to 3 without checking the length.
int CPalettePanel::CountFrames(CStrArray& frames)
{
    while (frames.GetCount() < kFrameSlots)
        frames.Add(nullptr);
    int nSet = 0;
    for (int i = 0; i < kFrameSlots; ++i)
        if (frames.GetAt(i))
            ++nSet;
    return nSet;
}

bool CPalettePanel::RunPaletteDlg(CPalette* pPalette, const char* pProposedId, CStrArray& frames,
                                  bool bTransposed, int nDialogKind)
{
    CPaletteDlg dialog(m_pOwner, pPalette, nDialogKind, pProposedId, frames.GetAt(0), frames.GetAt(1),
                       frames.GetAt(2), frames.GetAt(3));
    // Has to be set before exec, as the constructor does not take it.
    dialog.m_bTransposed = bTransposed;
    return dialog.exec() == QDialog::Accepted;
}

void CPalettePanel::OnNew(const char* pProposedId, CStrArray& frames, bool bTransposed, int nDialogKind)
{
    if (CountFrames(frames) == 0)
    {
        ShowPlainMessage("You need to set at least 1 frame to make new palettes.");
        return;
    }
    // The new palette belongs to this method until AppendPalette accepts it. A cancelled dialog
    // skips the append, and either failure deletes the palette and leaves both lists unchanged.
    CPalette* pPalette = new CPalette;
    if (!RunPaletteDlg(pPalette, pProposedId, frames, bTransposed, nDialogKind) ||
        !m_pGame->m_PictureCatalog.AppendPalette(pPalette))
    {
        delete pPalette;
        return;
    }
    // Comes before Fill, which finds the palette's display name by id.
    m_pGame->m_PictureCatalog.RebuildIndex();
    m_pPalettes->AddName(pPalette->GetName());
    Fill(pPalette->GetName());
}

// With no current row it returns false without a message.
bool CPalettePanel::IsPaletteRow(const char* pBaseMessage) const
{
    const int nRow = m_pList->GetCurSel();
    if (nRow == 0)
        ShowPlainMessage(pBaseMessage);
    return nRow > 0;
}

bool CPalettePanel::RefuseOtherWorldPalette(EChange change) const
{
    return RefuseOtherWorld(GetSelected(), change == kModify
                                               ? "You can't modify a palette defined in another world."
                                               : "You can't delete a palette defined in another world.");
}

void CPalettePanel::OnModify(const char* pProposedId, CStrArray& frames, bool bTransposed, int nDialogKind)
{
    if (RefuseOtherWorldPalette(kModify))
        return;
    if (CountFrames(frames) == 0)
    {
        ShowPlainMessage("You need to set at least 1 frame to make new palettes.");
        return;
    }
    if (!IsPaletteRow("The base palette cannot be modified."))
        return;
    // A copy is needed: the row holds only a pointer to the id, while the old id is still used
    // after the dialog and after its entry has left the palette list.
    const std::string oldId = GetSelected();
    // The row of a palette missing from the catalogue has nothing to modify.
    CPalette* pPalette = m_pGame->m_PictureCatalog.FindPalette(oldId.c_str());
    if (!pPalette)
        return;
    if (!RunPaletteDlg(pPalette, pProposedId, frames, bTransposed, nDialogKind))
        return;
    // If only colours or the display name changed, no reference needs updating and the refill is
    // enough.
    if (oldId != pPalette->GetName())
    {
        m_pPalettes->RemoveName(oldId.c_str());
        m_pPalettes->AddName(pPalette->GetName());
        CarryRename(oldId.c_str(), pPalette->GetName());
        if (m_onRenamed)
            m_onRenamed(oldId.c_str(), pPalette->GetName());
    }
    Fill(pPalette->GetName());
}

// The two fields are tested separately, so a type that uses the palette for both has both renamed
// in one call.
void CPalettePanel::RenamePalette(CMonsterType& type, const char* pOldId, const char* pNewId)
{
    if (SameText(type.GetPaletteId(), pOldId))
        type.SetPaletteId(pNewId);
    if (SameText(type.GetMissilePaletteId(), pOldId))
        type.SetMissilePaletteId(pNewId);
}

void CPalettePanel::RenamePalette(CItemType& type, const char* pOldId, const char* pNewId)
{
    if (SameText(type.GetInventoryPalette(), pOldId))
        type.SetInventoryPalette(pNewId);
    if (SameText(type.GetFpsPalette(), pOldId))
        type.SetFpsPalette(pNewId);
}

void CPalettePanel::RenamePalette(CSpell& spell, const char* pOldId, const char* pNewId)
{
    RenameField(spell.m_pMovePalette, pOldId, pNewId);
    RenameField(spell.m_pTargetPalette, pOldId, pNewId);
}

// Goes through these tables whatever the panel's kind, so an id changed from a spell's panel also
// changes in monsters and items that share the palette. Both ids must stay valid throughout, so
// pOldId must not point into a field that is being replaced.
void CPalettePanel::CarryRename(const char* pOldId, const char* pNewId)
{
    CMonsterTypeTable& monsters = m_pGame->m_MonsterTypeTable;
    for (int i = 0; i < monsters.GetBaseMonsterTypeCount(); ++i)
    {
        CBaseMonsterType* pBase = monsters.GetBaseMonsterTypeAt(i);
        if (SameText(pBase->GetParalysedPalette(), pOldId))
            pBase->SetParalysedPalette(pNewId);
    }
    for (int i = 0; i < monsters.GetMonsterTypeCount(); ++i)
        RenamePalette(*monsters.GetMonsterTypeAt(i), pOldId, pNewId);
    CItemTypeTable& items = m_pGame->m_ItemTypeTable;
    for (int i = 0; i < items.GetItemTypeCount(); ++i)
        RenamePalette(*items.GetItemTypeAt(i), pOldId, pNewId);
    for (int i = 0; i < items.GetFpsItemCount(); ++i)
    {
        CFpsItem* pItem = items.GetFpsItemAt(i);
        if (SameText(pItem->GetParalyzedPalette(), pOldId))
            pItem->SetParalyzedPalette(pNewId);
    }
    for (int i = 0; i < m_pGame->m_spells.GetCount(); ++i)
        RenamePalette(*m_pGame->m_spells.GetAt(i), pOldId, pNewId);
}

void CPalettePanel::OnDelete()
{
    if (RefuseOtherWorldPalette(kDelete))
        return;
    if (!IsPaletteRow("The base palette cannot be deleted."))
        return;
    // Copied because the id is needed again after DeleteName has taken its entry out of the
    // palette list.
    const std::string id = GetSelected();
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    const CPalette* pPalette = catalog.FindPalette(id.c_str());
    // What the design holds is refused; an undo step or the copy that holds the palette goes with it.
    if (m_nKind == kMonsterType && m_pGame->m_MonsterTypeTable.CountPaletteUse(id.c_str()) != 0)
        ShowPlainMessage("One or more child objects use this palette. You can't delete this.");
    else if ((!pPalette || !RefuseDesignHold(*m_pGame, pPalette, kNoun)) &&
             platform::MessageBox("Are you sure you want to delete this palette?", "Velmoran Editor",
                                  platform::MessageKind::YesNo) == platform::MessageButton::Yes &&
             (!pPalette || ReleaseForDelete(*m_pGame, pPalette, kNoun)))
    {
        m_pPalettes->DeleteName(id.c_str());
        catalog.RemovePalette(id.c_str());
    }
    // Also reached after a refusal or No, so the selection moves to the default row in those cases
    // too.
    Fill(kBaseId);
}

// Only the id is tested for being free; the name just takes the same number. If 2 and 3 are taken,
// "Red" becomes "Red4". The number is appended, not replaced, so cloning "Red2" with 2 free gives
// "Red22".
bool CPalettePanel::MakeUniqueCloneIds(std::string& id, std::string& name) const
{
    std::string base = id;
    ApplyWorldPrefix(base);
    for (int i = kFirstCloneNumber; i <= kLastCloneNumber; ++i)
    {
        const std::string candidate = base + std::to_string(i);
        if (!m_pGame->m_PictureCatalog.FindPalette(candidate.c_str()))
        {
            id = candidate;
            name += std::to_string(i);
            return true;
        }
    }
    return false;
}

void CPalettePanel::OnClone()
{
    if (!IsPaletteRow("The base palette cannot be cloned."))
        return;
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    const CPalette* pPalette = catalog.FindPalette(GetSelected());
    if (!pPalette)
        return;
    // GetName is the id that records refer to, while m_pName is the name shown in the list's first
    // column.
    std::string id = TextOrEmpty(pPalette->GetName());
    std::string name = TextOrEmpty(pPalette->m_pName);
    if (!MakeUniqueCloneIds(id, name))
    {
        ShowPlainMessage("There is no free ID left for a clone of this palette.");
        return;
    }
    // The copy starts with the original's id and name, and both must be replaced before it enters
    // the catalogue. m_pName is released with std::free, so its new text comes from StrDup and not
    // from new.
    CPalette* pClone = pPalette->Clone();
    pClone->SetNameText(id.c_str());
    std::free(pClone->m_pName);
    pClone->m_pName = StrDup(name.c_str());
    // As in OnNew, the palette is deleted here unless the catalogue takes it.
    if (!catalog.AppendPalette(pClone))
    {
        delete pClone;
        return;
    }
    catalog.RebuildIndex();
    m_pPalettes->AddName(id.c_str());
    Fill(id.c_str());
}

// Does not refill the list control; its rows stay until the next Fill.
void CPalettePanel::RemoveAllPalettes()
{
    m_pPalettes->RemovePalettes(&m_pGame->m_PictureCatalog);
}
