/*
 * Finds what still uses a thing of the game before it is deleted or renamed, and refuses, lets go
 * or carries the change through. Holds by pointer are looked for in the undo steps and the copy
 * buffer by CEditorHoldKeeper, and by the game's hold registry. References by id are gathered by
 * FindNamingReferences, on which both the refusals and the rename check rest. CarryRename repeats
 * RefuseRename's check before it changes anything.
 */
#include "editor/EditorHolds.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "engine/game/Game.h"
#include "engine/game/References.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/ScriptTable.h"

#include <QPushButton>

#include <cctype>
#include <cstdlib>
#include <cstring>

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
        // An empty slot in the pile list fails the loop's test and is passed over.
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
    // The pointer type held in the variant picks the test; a kind without a branch here is never
    // held by a snapshot.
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

// A kind whose references name a thing of one of two tables: the first table's thing when it has one of the
// id, else the second's.
struct SharedKind
{
    int nKind;   // the kind of the thing renamed
    int nShared; // the kind of the references that may name it
    bool bFirst; // the thing's table is the one looked in first
};
// A map object type and a monster type may both have the id "orc"; a shared reference to "orc"
// then means the map object type, whose table comes first.
constexpr SharedKind kSharedKinds[] = {
    {kExportMapObjectType, kRefMapObjectOrMonsterType, true},
    {kExportMonsterType, kRefMapObjectOrMonsterType, false},
    {kExportNpcFace, kRefFaceOrBaseMonster, true},
    {kExportBaseMonsterType, kRefFaceOrBaseMonster, false},
};

// Whether the first table of the shared kind has a thing of the id.
bool FirstTableHas(CGame& game, int nShared, const char* pId)
{
    if (nShared == kRefMapObjectOrMonsterType)
        return game.m_MapObjectTypes.FindType(pId) != nullptr;
    return game.m_npcFaces.FindById(pId) != nullptr;
}

// The kinds whose references name the thing of the kind and id: its own, and a shared one when the
// thing is what its references name.
std::vector<int> NamingKinds(CGame& game, int nKind, const char* pId)
{
    std::vector<int> kinds{nKind};
    for (const SharedKind& shared : kSharedKinds)
    {
        // A thing of the second table is named by shared references only while the first table has
        // no thing of that id. Otherwise a rename of the monster type "orc" would also rewrite
        // references that mean the map object type "orc".
        if (shared.nKind == nKind && (shared.bFirst || !FirstTableHas(game, shared.nShared, pId)))
            kinds.push_back(shared.nShared);
    }
    return kinds;
}

// The design's references to the thing; the test party's are play's, which follow a rename and let go on
// a delete.
std::vector<CReference> FindNamingReferences(CGame& game, int nKind, const char* pId)
{
    std::vector<CReference> found;
    for (int nNaming : NamingKinds(game, nKind, pId))
    {
        for (CReference& reference : FindReferences(game, nNaming, pId))
        {
            if (!reference.m_bPlay)
                found.push_back(std::move(reference));
        }
    }
    return found;
}

bool IsIdCharacter(char c)
{
    // The cast keeps characters above 127 from reaching isalnum as negative values, for which it
    // is undefined.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether the text holds the id as a whole word.
bool TextNamesId(const char* pText, const char* pId)
{
    // The id must not be empty; CarryRename returns early for such an id. With "orc" and the text
    // "orc_chief orc", the first hit fails because '_' follows it, and the second counts.
    const size_t nLength = std::strlen(pId);
    for (const char* pAt = std::strstr(pText, pId); pAt; pAt = std::strstr(pAt + 1, pId))
    {
        if ((pAt == pText || !IsIdCharacter(pAt[-1])) && !IsIdCharacter(pAt[nLength]))
            return true;
    }
    return false;
}

const CWorld* EditedWorld(const CGame& game)
{
    // Without a main window the game's current world stands in for the edited one.
    return g_pMainFrame ? g_pMainFrame->m_pWorld : game.m_pCurrentWorld;
}

// The ids of the scripts whose source names the id, one a line.
std::string ScriptsNaming(CGame& game, const char* pId)
{
    std::string lines;
    for (int i = 0; i < game.m_scripts.GetCount(); ++i)
    {
        const CScript* pScript = game.m_scripts.GetAt(i);
        char* pSource = pScript ? pScript->Decompile(&game) : nullptr;
        // Each line begins with its line break, so that CarryRename can append the list straight
        // to its heading.
        if (pSource && TextNamesId(pSource, pId))
            lines += std::string("\n") + (pScript->GetId().GetName() ? pScript->GetId().GetName() : "");
        std::free(pSource);
    }
    return lines;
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
            // One entry stands for the whole undo stack, however many steps hold the thing.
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
    // Runs from the end, so that removing a step does not shift the ones still to be looked at.
    for (int i = m_frame.m_undoStack.GetCount() - 1; i >= 0; --i)
    {
        if (SnapshotHolds(*m_frame.m_undoStack.GetAt(i), thing))
        {
            // RemoveAt only takes the step off the stack; the snapshot itself has to be deleted
            // here.
            delete m_frame.m_undoStack.RemoveAt(i);
            bDropped = true;
        }
    }
    // ClearUndo takes over once the stack has run empty; otherwise the button's count is brought
    // up to date.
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
    // True lets the delete go on, the reverse of RefuseDesignHold, where true means refused.
    if (game.m_Holds.Release(thing, &hold))
        return true;
    ShowRefusal(pNoun, hold);
    return false;
}

bool RefuseNamedThing(CGame& game, int nKind, const char* pId, const char* pNoun)
{
    const std::vector<CReference> references = FindNamingReferences(game, nKind, pId);
    if (references.empty())
        return false;
    // Only the first reference found is named in the message; NamingHolders lists them all.
    ShowRefusal(pNoun, CHold{HoldSide::Design, references.front().m_holder});
    return true;
}

std::string NamingHolders(CGame& game, int nKind, const char* pId)
{
    std::string lines;
    for (const CReference& reference : FindNamingReferences(game, nKind, pId))
        lines += (lines.empty() ? "" : "\n") + reference.m_holder;
    return lines;
}

bool RefuseRename(CGame& game, int nKind, const char* pOldId, const char* pNewId)
{
    // A thing without an old id cannot be named by anything, and an unchanged id needs no work.
    if (!pOldId || !*pOldId || !pNewId || std::strcmp(pOldId, pNewId) == 0)
        return false;
    for (const CReference& reference : FindNamingReferences(game, nKind, pOldId))
    {
        // One reference from outside the edited world blocks the rename, because CarryRename hands
        // only that world to RenameReferences.
        if (reference.m_pWorld != EditedWorld(game))
        {
            ShowPlainMessage(std::string("This ") + ReferenceKindNoun(nKind) + " is used " + reference.m_holder +
                             ". You can't rename this.");
            return true;
        }
    }
    return false;
}

bool CarryRename(CGame& game, int nKind, const char* pOldId, const char* pNewId)
{
    if (!pOldId || !*pOldId || !pNewId || std::strcmp(pOldId, pNewId) == 0)
        return true;
    // Checked before the first change, so a refused rename leaves every reference as it was.
    if (RefuseRename(game, nKind, pOldId, pNewId))
        return false;
    // The kinds are worked out once from the old id, before the loop renames anything.
    for (int nNaming : NamingKinds(game, nKind, pOldId))
    {
        RenameReferences(game, EditedWorld(game), nNaming, pOldId, pNewId);
        // The main window's snapshots belong to its own game, so their ids are visited only when
        // that game is the one being changed.
        if (g_pMainFrame && g_pMainFrame->m_pGame.get() == &game)
            RenameOtherReferences(game, nNaming, pOldId, pNewId,
                                  [](CReferenceVisitor& visitor) { g_pMainFrame->VisitSnapshotIds(visitor); });
    }
    const std::string scripts = ScriptsNaming(game, pOldId);
    // Script texts are not rewritten; the user is told which ones still name the old id, and the
    // rename counts as done.
    if (!scripts.empty())
        ShowPlainMessage(std::string("These scripts name ") + pOldId + " in their text, which keeps it:" + scripts);
    return true;
}
