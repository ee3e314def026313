/*
 * Connects the script engine to the game world. Init registers the commands with the engine and
 * makes one list of command ids per kind of target. Before a script runs, one of the context
 * setters records the event it runs for; "(this)" in a script stands for the entity and place
 * stored there. ExecuteCommand then turns a target name into an entity through ResolveTarget and
 * hands the command to the entity's type, or to the player. Places that a command altered are
 * collected in m_changes without duplicates.
 */
#include "engine/script/ScriptHost.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptEngine.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

namespace
{
constexpr const char* kThisName = "(this)";
constexpr const char* kPlayerName = "player";
constexpr const char* kFallbackBaseMonsterType = "bres_cyclops";
constexpr const char* kUnknownSpeakerFace = "bres_headunknown";
constexpr int kSurfaceViewOffset = 7;

// How the host treats an entity: by its kind flags, the player only when it is the game's player.
enum class EEntityKind
{
    Object,
    Monster,
    Player,
    Other,
};

// The object flag wins over the monster flag, and that over the player flag. An entity with the
// player flag that is not the game's own player counts as Other, as it does when pGame is null.
// pEntity must not be null.
EEntityKind KindOf(const CMapObject* pEntity, const CGame* pGame)
{
    if (pEntity->m_nFlags & kObjectClassObject)
        return EEntityKind::Object;
    if (pEntity->m_nFlags & kObjectClassMonster)
        return EEntityKind::Monster;
    if ((pEntity->m_nFlags & kObjectClassPlayer) && pGame && pEntity == pGame->GetPlayer())
        return EEntityKind::Player;
    return EEntityKind::Other;
}

bool ListHas(const uint8_t* pList, int nId)
{
    for (int i = 0; i < kCommandIdListSize && pList[i]; ++i)
    {
        if (pList[i] == nId)
            return true;
    }
    return false;
}

// Ids are kept as single bytes, so a command id above 255 would be cut and not found again by
// ListHas. When the list is full, the id is not stored.
void AppendToList(uint8_t* pList, int& nCount, int nId)
{
    // The last byte stays 0, the list's end.
    if (nCount < kCommandIdListSize - 1)
        pList[nCount++] = static_cast<uint8_t>(nId);
    else
        DebugHalt("script command list full");
}
} // namespace

const CScriptChange* CScriptChangeList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_changes.GetCount() ? m_changes.GetAt(nIndex) : nullptr;
}

void CScriptChangeList::Reset()
{
    m_changes.Reset();
}

CScriptHost::CScriptHost() = default;

CScriptHost::~CScriptHost()
{
    // Both types are owned here. Init makes the first, GetFallbackMonsterType the second when it
    // is first needed, so either may still be null, which delete accepts.
    delete m_pDefaultType;
    delete m_pFallbackMonsterType;
}

void CScriptHost::Init(CGame* pGame)
{
    m_pGame = pGame;
    m_pEngine = pGame ? &pGame->m_ScriptEngine : nullptr;
    if (m_pEngine)
        m_pEngine->SetHost(this);
    if (!m_pDefaultType)
    {
        m_pDefaultType = new CMapObjectType;
        m_pDefaultType->Attach(pGame);
    }
    BuildCommandTable();
}

void CScriptHost::BuildCommandTable()
{
    // The engine's list is registered once; the id lists are rebuilt.
    const bool bRegister = m_pEngine && m_pEngine->GetCommands().GetCount() == 0;
    int nObjects = 0;
    int nMonsters = 0;
    int nPlayer = 0;
    int nGlobal = 0;
    for (int i = 0; i < kScriptCommandCount; ++i)
    {
        const SScriptCommandRow& row = *GetScriptCommandRow(i);
        if (bRegister)
            m_pEngine->RegisterCommand(row.m_nId, row.m_pName, row.m_nArgCount, row.m_pArgText,
                                       row.m_nTargetMask);
        if (row.m_nTargetMask & kTargetObject)
            AppendToList(m_objectCommands, nObjects, row.m_nId);
        if (row.m_nTargetMask & kTargetMonster)
            AppendToList(m_monsterCommands, nMonsters, row.m_nId);
        if (row.m_nTargetMask & kTargetPlayer)
            AppendToList(m_playerCommands, nPlayer, row.m_nId);
        if (row.m_nTargetMask & kTargetGlobal)
            AppendToList(m_globalCommands, nGlobal, row.m_nId);
    }
    m_objectCommands[nObjects] = 0;
    m_monsterCommands[nMonsters] = 0;
    m_playerCommands[nPlayer] = 0;
    m_globalCommands[nGlobal] = 0;
}

void CScriptHost::ClearQuestionState()
{
    // The context setters below all come through here, so that an answer or object list from one
    // event is not met by the next.
    m_nAnswer = 0;
    m_bObjectListMade = 0;
    m_pObjectList.reset();
}

void CScriptHost::SetEventContextEx(int nKind, CMapObject* pEntity, CMapArea* pMap, CMapCell* pCell,
                                    CMapObjectType* pType, int nX, int nY, int nSide, int nLevel, int nMode)
{
    m_nEventKind = nKind;
    m_pEntity = pEntity;
    m_pMap = pMap;
    m_pCell = pCell;
    m_pType = pType;
    x = nX;
    y = nY;
    m_nSide = nSide;
    m_nLevel = nLevel;
    m_nMode = nMode;
    m_pMonster = nullptr;
    m_pNpcType = nullptr;
    // For a wall NPC the entity's target holds the id of its NPC type. With other types m_pNpcType
    // stays null.
    if (pEntity && pType && pType->m_nKind == kKindWallNpc && m_pGame)
        m_pNpcType = m_pGame->m_npcTypes.FindById(pEntity->GetTarget());
    ClearQuestionState();
}

void CScriptHost::SetEventContext(int nKind, CMapObject* pEntity, CMapArea* pMap, CMonsterInstance* pMonster,
                                  int nMode)
{
    m_nEventKind = nKind;
    m_pEntity = pEntity;
    m_pMap = pMap;
    m_pMonster = pMonster;
    m_nMode = nMode;
    m_pType = nullptr;
    m_nSide = -1;
    m_nLevel = 1;
    m_pCell = nullptr;
    x = -1;
    y = -1;
    if (pMonster)
    {
        // Surface maps shift the monster's map position: one at 3, 4 gets x 10 and y 11, and the
        // cell is fetched for the shifted place.
        const int nOffset = pMap && pMap->IsSurface() ? kSurfaceViewOffset : 0;
        x = pMonster->m_nX + nOffset;
        y = pMonster->m_nY + nOffset;
        CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
        if (pScreen)
            m_pCell = pScreen->GetCell(x, y);
    }
    m_pNpcType = nullptr;
    if (pEntity && m_pGame)
        m_pNpcType = m_pGame->m_npcTypes.FindById(pEntity->GetTarget());
    ClearQuestionState();
}

void CScriptHost::SetEventContextWithNpc(int nKind, CMapObject* pEntity, CMapArea* pMap,
                                         CMonsterInstance* pMonster, CNpcType* pNpcType, int nMode)
{
    SetEventContext(nKind, pEntity, pMap, pMonster, nMode);
    // Has to come second, since SetEventContext writes m_pNpcType itself. A null pNpcType replaces
    // a type found there.
    m_pNpcType = pNpcType;
}

void CScriptHost::SetMapContext(int nKind, CMapArea* pMap, CNpcType* pNpcType, int nMode)
{
    m_nEventKind = nKind;
    // Without an entity, "(this)" resolves to nothing, so a non-global command aimed at it ends
    // with kScriptErrorNotAnObject.
    m_pEntity = nullptr;
    m_pMap = pMap;
    m_pCell = nullptr;
    m_pType = nullptr;
    m_pMonster = nullptr;
    m_pNpcType = pNpcType;
    x = -1;
    y = -1;
    m_nSide = -1;
    m_nLevel = -1;
    m_nMode = nMode;
    m_nDamage = 0;
    ClearQuestionState();
}

void CScriptHost::ResetContext(int nMode)
{
    SetMapContext(0, nullptr, nullptr, nMode);
}

const char* CScriptHost::GetSpeakerFace() const
{
    // The setters never leave both m_pType and m_pMonster set, so at most one of these two
    // branches applies.
    if (m_pType && m_pType->m_nKind == kKindWallNpc)
        return m_pType->GetNpcFace();
    if (m_pMonster && m_pMonster->m_pType && m_pGame)
    {
        const CBaseMonsterType* pBase =
            m_pGame->m_MonsterTypeTable.FindBaseMonsterType(m_pMonster->m_pType->GetBaseTypeId());
        if (pBase)
            return pBase->GetFacePicture();
        DebugHalt("speaker's base monster type missing");
    }
    return kUnknownSpeakerFace;
}

CMapObject* CScriptHost::ResolveTarget(const char* pName, CMapArea*& pMap, int& nX, int& nY, int& nSide,
                                       int& nLevel)
{
    pMap = nullptr;
    nX = 0;
    nY = 0;
    nSide = -1;
    nLevel = 1;
    if (!pName || !m_pGame)
        return nullptr;
    CWorld* pWorld = m_pGame->m_pCurrentWorld;
    if (StrCmpNoCase(pName, kThisName) == 0)
    {
        pMap = pWorld ? pWorld->GetCurrentMap() : nullptr;
        nX = x;
        nY = y;
        nSide = m_nSide;
        nLevel = m_nLevel;
        return m_pEntity;
    }
    // Tested before the world search, so a placed object named "player" cannot be reached by that
    // name.
    if (StrCmpNoCase(pName, kPlayerName) == 0)
        return m_pGame->GetPlayer();
    if (!pWorld)
        return nullptr;
    CMapObject* pObject = pWorld->LocateMapObject(pName, pMap);
    if (!pObject)
        return nullptr;
    CMainGameScreen* pScreen = m_pGame->GetMainGameScreen();
    switch (KindOf(pObject, m_pGame))
    {
    case EEntityKind::Object:
        if (pScreen)
            pScreen->GetObjectViewPlace(pMap, pObject, nX, nY, nSide, nLevel);
        break;
    // Only x and y are filled in, so side stays -1 and level 1. Without a main screen the position
    // stays 0, 0.
    case EEntityKind::Monster:
        if (pScreen)
            pScreen->GetMonsterViewPos(pMap, pObject, nX, nY);
        break;
    default:
        // A placed object of neither kind (a damaged world file) is no target: scripts cannot name it.
        pMap = nullptr;
        return nullptr;
    }
    return pObject;
}

bool CScriptHost::IsKnownObject(const char* pName)
{
    CMapArea* pMap;
    int nX, nY, nSide, nLevel;
    return ResolveTarget(pName, pMap, nX, nY, nSide, nLevel) != nullptr;
}

bool CScriptHost::ObjectHasCommand(const char* pName, int nId)
{
    CMapArea* pMap;
    int nX, nY, nSide, nLevel;
    CMapObject* pEntity = ResolveTarget(pName, pMap, nX, nY, nSide, nLevel);
    // A name that does not resolve has no commands at all, not even global ones, although
    // EntityHasCommand accepts the global ones for a null entity.
    return pEntity && EntityHasCommand(pEntity, nId);
}

bool CScriptHost::EntityHasCommand(const CMapObject* pEntity, int nId) const
{
    if (pEntity)
    {
        const uint8_t* pList = nullptr;
        if (pEntity->m_nFlags & kObjectClassObject)
            pList = m_objectCommands;
        else if (pEntity->m_nFlags & kObjectClassMonster)
            pList = m_monsterCommands;
        else if (pEntity->m_nFlags & kObjectClassPlayer)
            pList = m_playerCommands;
        else
        {
            platform::MessageBox("Invalid object.", "", platform::MessageKind::Stop);
            return false;
        }
        if (ListHas(pList, nId))
            return true;
    }
    return ListHas(m_globalCommands, nId);
}

CMonsterType* CScriptHost::GetFallbackMonsterType()
{
    // Made on the first call and kept until the destructor; the base type is looked up only then.
    // If it is not found, the type goes without one.
    if (!m_pFallbackMonsterType)
    {
        m_pFallbackMonsterType = new CMonsterType;
        m_pFallbackMonsterType->SetOwner(m_pGame);
        const CBaseMonsterType* pBase =
            m_pGame ? m_pGame->m_MonsterTypeTable.FindBaseMonsterType(kFallbackBaseMonsterType) : nullptr;
        if (pBase)
            m_pFallbackMonsterType->SetBaseType(pBase);
    }
    return m_pFallbackMonsterType;
}

int CScriptHost::ExecuteCommand(const char* pTarget, int nId, CScriptValue* pArg1, CScriptValue* pArg2,
                                CScriptValue* pArg3, CScriptValue** ppResult)
{
    // Ids count from kScriptCommandFirst, so that id is row 0 and the id three above it is row 3.
    const SScriptCommandRow* pRow = GetScriptCommandRow(nId - kScriptCommandFirst);
    if (!pRow)
    {
        DebugHalt("unknown script command");
        return kScriptErrorInvalidMethod;
    }
    // The global bit decides before the others are looked at, and pTarget is ignored, so such a
    // command runs even when the name fits no entity.
    if (pRow->m_nTargetMask & kTargetGlobal)
        return ExecuteGlobalCommand(nId, pArg1, pArg2, pArg3, ppResult);

    CMapArea* pMap;
    int nX, nY, nSide, nLevel;
    CMapObject* pEntity = ResolveTarget(pTarget, pMap, nX, nY, nSide, nLevel);
    if (!pEntity)
        return kScriptErrorNotAnObject;

    int nChanged = 0;
    int nCode = 0;
    switch (KindOf(pEntity, m_pGame))
    {
    case EEntityKind::Object:
    {
        CMainGameScreen* pScreen = m_pGame->GetMainGameScreen();
        CMapObjectType* pType = pScreen ? pScreen->GetObjectType(pMap, pEntity) : nullptr;
        if (!pType)
            pType = m_pDefaultType;
        nCode = pType->ScriptProperty(pMap, pEntity, nX, nY, nId, pArg1, pArg2, pArg3, ppResult, &nChanged);
        if (nChanged)
        {
            MarkChanged(pMap, nX, nY, nSide, nLevel);
            // Showing or hiding a wall touches all four sides. With nSide 2, side 2 is already in
            // the list and MarkChanged skips it, so sides 0, 1 and 3 are added.
            if (pType->m_nKind == kKindWall && (nId == kCmdSetVisible || nId == kCmdSetHidden))
            {
                for (int nWallSide = 0; nWallSide < 4; ++nWallSide)
                    MarkChanged(pMap, nX, nY, nWallSide, nLevel);
            }
        }
        break;
    }
    case EEntityKind::Monster:
    {
        CMonsterInstance* pMonster = pMap ? pMap->FindMonsterByObject(pEntity) : nullptr;
        // The fallback type stands in when the map has no monster for this entity, or one without
        // a type; pMonster may then be null in the call below.
        CMonsterType* pType = pMonster && pMonster->m_pType ? pMonster->m_pType : GetFallbackMonsterType();
        nCode = pType->ScriptProperty(pEntity, pMap, pMonster, nX, nY, nId, pArg1, pArg2, pArg3, ppResult,
                                      &nChanged);
        if (nChanged)
            MarkChanged(pMap, nX, nY, nSide, nLevel);
        break;
    }
    case EEntityKind::Player:
        nCode = m_pGame->GetPlayer()->ExecuteCommand(nId, pArg1, pArg2, pArg3, ppResult);
        break;
    // ResolveTarget turns placed entities of this kind away, but "(this)" can still be one.
    // Nothing is done then: the code is 0 and ppResult is left as it was.
    case EEntityKind::Other:
        break;
    }
    return nCode;
}

void CScriptHost::MarkChanged(CMapArea* pMap, int nX, int nY, int nSide, int nLevel)
{
    // A change counts as the same only when map, level, place and side all agree. A script that
    // alters one place many times thus leaves one entry.
    for (int i = 0; i < m_changes.GetCount(); ++i)
    {
        const CScriptChange* pChange = m_changes.GetAt(i);
        if (pChange->m_pMap == pMap && pChange->m_nLevel == nLevel && pChange->x == nX && pChange->y == nY &&
            pChange->m_nSide == nSide)
            return;
    }
    m_changes.Add(CScriptChange{pMap, nLevel, nX, nY, nSide});
}
