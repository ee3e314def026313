/*
 * Supplies the wording for reference kinds and the helpers that bring ids in other storage forms
 * to a CReferenceVisitor. The visitor may replace the char pointer it is handed, so the helpers
 * lend it a malloc copy, or the list's own slot, and then carry the result back to the caller's
 * form. ReferenceKindWords stands apart from them as a fixed table looked up by number.
 */
#include "engine/world/ReferenceVisitor.h"

#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"

#include <cstdlib>
#include <iterator>

const CReferenceKindWords& ReferenceKindWords(int nType)
{
    // Indexed directly by kind, so the order must follow the export types 1 to 24 and then
    // EReferenceKind: row 8 is "item type" and row 25, kRefRace, is "race".
    static const CReferenceKindWords kWords[] = {
        {"thing", "", ""},
        {"quest", "zared", "Zared"},
        {"global", "global", "Global"},
        {"script", "script", "Script"},
        {"alchemy recipe", "alchemy recipe", "Alchemy recipe"},
        {"spell", "spell type", "Spell type"},
        {"disease", "disease", "Disease type"},
        {"ability", "ability", "Ability type"},
        {"item type", "item type", "Item type"},
        {"npc type", "npc type", "Npc type"},
        {"monster type", "monster type", "Monster type"},
        {"shared topic", "shared topic", "Shared Topic"},
        {"shared greeting", "shared greeting", "Shared Greeting"},
        {"base monster type", "base monster type", ""},
        {"base item type", "base item type", ""},
        {"item palette", "palette", ""},
        {"monster palette", "palette", ""},
        {"first-person palette", "palette", ""},
        {"map", "map", ""},
        {"npc face", "npc face", ""},
        {"spell animation", "spell effect", ""},
        {"spell animation palette", "palette", ""},
        {"map object type", "map object type", ""},
        {"map object palette", "palette", ""},
        {"interior picture", "interior picture", ""},
        {"race", "", ""},
        {"class", "", ""},
        {"skill", "", ""},
        {"attribute", "", ""},
        {"sound", "", ""},
        {"music", "", ""},
        {"mod base", "", ""},
        {"scene", "", ""},
        {"scene picture", "", ""},
        {"sky type", "", ""},
        {"first-person set", "", ""},
        {"base item picture", "", ""},
        {"picture", "", ""},
        {"palette", "", ""},
        {"face", "", ""},
        {"map object or monster type", "", ""},
        {"target", "", ""}};
    // Catches a missing or surplus row only; two swapped rows would still compile.
    static_assert(std::size(kWords) == kRefLastKind + 1, "words for every kind");
    // A kind that still carries kRefNotExported, such as 0x108, is above kRefLastKind and yields
    // "thing", so take the bit off with ReferenceKindOf first.
    return kWords[nType > 0 && nType <= kRefLastKind ? nType : 0];
}

// Returns the id as the visitor left it and leaves storing it to the caller. Unlike the two
// helpers below, it hands over an empty id too, and a rewrite of the owner id is dropped.
CGameString VisitIdCopy(CReferenceVisitor* pVisitor, int nType, const char* pId, const char* pOwnerId)
{
    char* pCopy = StrDup(pId ? pId : "");
    char* pOwner = StrDup(pOwnerId ? pOwnerId : "");
    pVisitor->VisitId(nType, pCopy, pOwner);
    // Read after the visit, because the visitor may have put another text, or null, in the
    // pointer. Whatever it leaves there must be malloc text, since it is freed here.
    CGameString visited(pCopy ? pCopy : "");
    std::free(pCopy);
    std::free(pOwner);
    return visited;
}

void VisitIdString(CReferenceVisitor* pVisitor, int nType, CGameString& id)
{
    if (id.IsEmpty())
        return;
    char* pCopy = StrDup(id.GetString());
    pVisitor->VisitId(nType, pCopy);
    id.Assign(pCopy ? pCopy : "");
    std::free(pCopy);
}

void VisitIdList(CReferenceVisitor* pVisitor, int nType, CStrArray& ids)
{
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        // A reference to the slot, not a copy of the pointer, so a text the visitor swaps in lands
        // in the list itself.
        char*& pId = ids.GetAt(i);
        if (pId && *pId)
            pVisitor->VisitId(nType, pId);
    }
}
