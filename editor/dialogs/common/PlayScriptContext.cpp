/*
 * Copies the script host's event context out and later writes it back, through one tuple of
 * references that serves both directions. GiveBack forgets the game at its end, so a second call
 * without a new Keep does nothing.
 */
#include "editor/dialogs/common/PlayScriptContext.h"

#include "engine/game/Game.h"
#include "engine/script/ScriptHost.h"
#include "engine/world/MapArea.h"

namespace
{

// The fields of the script host's event context, in the order of the kept copy.
auto ContextFields(CScriptHost& host)
{
    // The tuple refers to the host's own fields: reading it copies them, assigning to it writes
    // them.
    return std::tie(host.m_nEventKind, host.m_pEntity, host.x, host.y, host.m_nSide, host.m_nLevel,
                    host.m_pType, host.m_pMonster, host.m_pNpcType, host.m_pMap, host.m_pCell, host.m_nMode);
}

} // namespace

void CPlayScriptContext::Keep(CGame* pGame)
{
    m_pGame = pGame;
    if (m_pGame)
        m_fields = ContextFields(m_pGame->m_ScriptHost);
}

void CPlayScriptContext::GiveBack()
{
    if (!m_pGame)
        return;
    CScriptHost& host = m_pGame->m_ScriptHost;
    const auto& [nEvent, pEntity, x, y, nSide, nLevel, pType, pMonster, pNpcType, pMap, pCell, nMode] =
        m_fields;
    // The player is not looked up; without a kept map, another entity counts as gone.
    const bool bObjectGone =
        pEntity && pEntity != m_pGame->GetPlayer() && (!pMap || pMap->m_MapObjects.IndexOf(pEntity) < 0);
    const bool bMonsterGone = pMonster && (!pMap || pMap->m_Monsters.IndexOf(pMonster) < 0);
    if (bObjectGone || bMonsterGone)
        host.ResetContext(nMode);
    else
        ContextFields(host) = m_fields;
    m_pGame = nullptr;
}
