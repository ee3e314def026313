/*
 * Turns a script kind into its short name and counts the records that refer to a script id. The
 * count is handed to the table that belongs to the kind, except for NPC types, which are walked
 * here. Nothing is cached, so each call reflects the tables as they are at that moment.
 */
#include "editor/dialogs/story/ScriptUsers.h"

#include "editor/MainFrame.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/World.h"

namespace
{

struct KindName
{
    uint8_t nKind;
    const char* pName;
};

constexpr KindName kKindNames[] = {
    {kScriptKindItem, "item"},     {kScriptKindMonster, "monster"},  {kScriptKindNpc, "npc"},
    {kScriptKindDialog, "dialog"}, {kScriptKindMapObject, "mapobj"}, {kScriptKindSpell, "spell"},
    {kScriptKindScene, "scene"},
};

CGame* Game()
{
    return g_pMainFrame->m_pGame.get();
}

CWorld* CurrentWorld()
{
    return g_pMainFrame->m_pWorld;
}

int CountNpcTypesWithScript(const CNpcTypeTable& table, const char* pScriptId)
{
    int nCount = 0;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        const CNpcType* pType = table.GetAt(i);
        // Empty table slots and types without a script id are skipped before the comparison, so
        // StrCmp gets no null from the table.
        if (pType && pType->m_pScriptId && StrCmp(pType->m_pScriptId, pScriptId) == 0)
            ++nCount;
    }
    return nCount;
}

} // namespace

const char* ScriptKindName(uint8_t nKind)
{
    for (const KindName& entry : kKindNames)
    {
        if (entry.nKind == nKind)
            return entry.pName;
    }
    // An empty string rather than null lets callers put the result straight into a label or list
    // cell.
    return "";
}

int CountScriptUsers(uint8_t nKind, const char* pScriptId)
{
    CGame* pGame = Game();
    switch (nKind)
    {
    case kScriptKindItem:
        return pGame->m_ItemTypeTable.CountItemTypesWithScript(pScriptId);
    case kScriptKindMonster:
        return pGame->m_MonsterTypeTable.CountScriptUse(pScriptId);
    case kScriptKindNpc:
        return CountNpcTypesWithScript(pGame->m_npcTypes, pScriptId);
    case kScriptKindMapObject:
        // Placed objects belong to the open world, so without one the count is 0.
        return CurrentWorld() ? CurrentWorld()->CountScriptUses(pScriptId) : 0;
    case kScriptKindSpell:
        return pGame->m_spells.CountScriptUses(pScriptId);
    // Dialog and scene scripts end here along with unknown kinds.
    default:
        return 0;
    }
}
