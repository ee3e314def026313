#pragma once
#include "engine/base/GameString.h"
#include "engine/base/ValueArray.h"

#include <cstdint>
#include <memory>

class CGame;
class CGameListBox;
class CItem;
class CItemType;
class CMapArea;
class CMapCell;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class CMonsterType;
class CNpcType;
class CScriptEngine;
class CScriptValue;

// Which screen runs the script.
constexpr int kScriptModeNone = 0;
constexpr int kScriptModeMainGame = 1;
constexpr int kScriptModeConversation = 2;
constexpr int kScriptModeScene = 3;

// Button sets of a question.
constexpr int kQuestionYesNo = 12;
constexpr int kQuestionOkCancel = 3;

// Room of each per-kind id list, its ending 0 included.
constexpr int kCommandIdListSize = 100;

// A view place that a script changed.
struct CScriptChange
{
    CMapArea* m_pMap;
    int m_nLevel;
    int x;
    int y;
    int m_nSide;
};

// The places to redraw after a run.
class CScriptChangeList
{
public:
    CScriptChangeList() = default;
    CScriptChangeList(const CScriptChangeList&) = delete;
    CScriptChangeList& operator=(const CScriptChangeList&) = delete;

    void Add(const CScriptChange& change) { m_changes.Add(change); }
    int GetCount() const { return m_changes.GetCount(); }
    // Null outside 0..count - 1.
    const CScriptChange* GetAt(int nIndex) const;
    // Drops every record and starts again with room for the grow step.
    void Reset();

private:
    CGameValueArray<CScriptChange> m_changes{4};
};

// The bridge between the script engine and the game: the event context a script runs for, the command
// table and its dispatch to global commands, map object types, monster types and the player, and the
// services the commands use.
class CScriptHost
{
public:
    CScriptHost();
    ~CScriptHost();
    CScriptHost(const CScriptHost&) = delete;
    CScriptHost& operator=(const CScriptHost&) = delete;

    // Stores the game and its script engine, gives the engine the host, makes the default map object
    // type and registers the command table. After CScriptEngine::Init.
    void Init(CGame* pGame);
    // The 155 commands in id order, and the per-kind id lists.
    void BuildCommandTable();

    // Context setters. Each also clears the answer and the object-list flag.
    void SetEventContextEx(int nKind, CMapObject* pEntity, CMapArea* pMap, CMapCell* pCell,
                           CMapObjectType* pType, int x, int y, int nSide, int nLevel, int nMode);
    void SetEventContext(int nKind, CMapObject* pEntity, CMapArea* pMap, CMonsterInstance* pMonster,
                         int nMode);
    void SetEventContextWithNpc(int nKind, CMapObject* pEntity, CMapArea* pMap, CMonsterInstance* pMonster,
                                CNpcType* pNpcType, int nMode);
    void SetMapContext(int nKind, CMapArea* pMap, CNpcType* pNpcType, int nMode);
    void ResetContext(int nMode);
    // The face picture of whoever speaks in the context; "bres_headunknown" when nobody.
    const char* GetSpeakerFace() const;

    // "(this)", "player" or a map object id of the current world; the entity or null.
    CMapObject* ResolveTarget(const char* pName, CMapArea*& pMap, int& x, int& y, int& nSide, int& nLevel);
    bool IsKnownObject(const char* pName);
    bool ObjectHasCommand(const char* pName, int nId);
    bool EntityHasCommand(const CMapObject* pEntity, int nId) const;

    // One command call of a script; *ppResult (null on entry) may receive a new value that the caller
    // owns. A non-zero code stops the script.
    int ExecuteCommand(const char* pTarget, int nId, CScriptValue* pArg1, CScriptValue* pArg2,
                       CScriptValue* pArg3, CScriptValue** ppResult);
    // The commands with the global bit; always 0.
    int ExecuteGlobalCommand(int nId, CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                             CScriptValue** ppResult);
    // Adds the place unless the same record is listed already.
    void MarkChanged(CMapArea* pMap, int x, int y, int nSide, int nLevel);
    const CScriptChangeList& GetChangeList() const { return m_changes; }
    void ClearChangeList() { m_changes.Reset(); }

    // Messages and macros.
    void ShowMessage(const char* pText, int nFlag);
    void ExpandTextMacros(CGameString& text);

    // Questions and answers.
    void AskQuestion(const char* pText, int nButtons);
    int GetAnswer() const { return m_nAnswer; }
    void SetAnswer(int nAnswer) { m_nAnswer = nAnswer; }
    // Runs the context entity's script again and redraws what it changed.
    void RunObjectScript();

    // Object lists.
    void CreateObjectList(const char* pTitle);
    void AddObjectToList(const char* pId, const char* pTitle);
    void ShowObjectList();
    const char* GetObjectListResult() const;
    void SetObjectListResult(const char* pText) { m_ObjectListResult.Assign(pText); }

    // The current hit or spell.
    int GetDamage() const { return m_nDamage; }
    void SetDamage(int nDamage) { m_nDamage = nDamage; }
    void SetSpell(const char* pSpellId, int nSkill);
    int IsSpell(const char* pSpellId) const;
    void SetWeapon(CItemType* pTypeRef, CItem* pItem);
    int IsWeapon(const char* pId) const;
    CItemType* GetWeaponTypeRef() const { return m_pWeaponTypeRef; }
    CItem* GetWeaponItem() const { return m_pWeaponItem; }

    // Object behaviour and time.
    void DoDefault();
    void PassTime(int nDays, int nHours, int nMinutes);
    void PassTimeTo(const char* pTime);
    void SetMapFog(const char* pMapId, int nDistance, const char* pColour);
    void ResetMapFog(const char* pMapId);
    void AttractMonsters(int nDistance);
    void CalmMonsters(int nDistance);

    // Queries of conversation conditions and map object kinds.
    int GetGlobalValue(const char* pId) const;
    int GetGlobalDayDiff(const char* pId) const;
    int GetGlobalHourDiff(const char* pId) const;
    int GetCurrentState() const;
    int GetObjectState(const char* pId) const;
    int IsCurrentNpc(const char* pId) const;
    int IsCurrentMonsterType(const char* pId) const;
    int IsCurrentAggressive() const;
    int IsObjectAggressive(const char* pId) const;
    // Flag 2 (off, closed, dead) of the named object.
    int IsObjectOff(const char* pId) const;
    int IsCurrentPoisoned() const;
    int IsObjectPoisoned(const char* pId) const;
    int IsCurrentDiseased() const;
    int IsObjectDiseased(const char* pId) const;
    int IsCurrentParalyzed() const;
    int IsObjectParalyzed(const char* pId) const;
    int IsCurrentCursed() const;
    int IsObjectCursed(const char* pId) const;

    // The per-kind id lists, each ended by 0.
    const uint8_t* GetObjectCommands() const { return m_objectCommands; }
    const uint8_t* GetMonsterCommands() const { return m_monsterCommands; }
    const uint8_t* GetPlayerCommands() const { return m_playerCommands; }
    const uint8_t* GetGlobalCommands() const { return m_globalCommands; }

    CGame* m_pGame = nullptr;
    CScriptEngine* m_pEngine = nullptr;
    int m_nEventKind = 0;            // one event bit, 0 for none
    CMapObject* m_pEntity = nullptr; // the placed object, the player or none
    int x = -1;                      // in the main game screen's 35 x 35 view grid
    int y = -1;
    int m_nSide = -1;                  // wall side 0..3, -1 the cell itself
    int m_nLevel = -1;                 // 1 base, 2 high
    CMapObjectType* m_pType = nullptr; // the type of the entity's object
    CMonsterInstance* m_pMonster = nullptr;
    CNpcType* m_pNpcType = nullptr; // the NPC of a conversation
    CMapArea* m_pMap = nullptr;
    CMapCell* m_pCell = nullptr; // the base-level view cell of the event
    int m_nMode = kScriptModeMainGame;
    uint8_t m_objectCommands[kCommandIdListSize] = {};
    uint8_t m_monsterCommands[kCommandIdListSize] = {};
    uint8_t m_playerCommands[kCommandIdListSize] = {};
    uint8_t m_globalCommands[kCommandIdListSize] = {};
    CMapObjectType* m_pDefaultType = nullptr;       // owned; for objects without a type of their own
    CMonsterType* m_pFallbackMonsterType = nullptr; // owned; made on first need
    int m_nAnswer = 0;
    int m_bObjectListMade = 0;
    std::unique_ptr<CGameListBox> m_pObjectList; // made in play, handed to the main game screen when shown
    CGameString m_ObjectListTitle{CGameString::kDefaultGrowStep};
    CGameString m_ObjectListResult{CGameString::kDefaultGrowStep};
    int m_nDamage = 0;
    CGameString m_SpellId{CGameString::kDefaultGrowStep};
    int m_nSpellSkill = 0;
    CGameString m_WeaponTypeId{CGameString::kDefaultGrowStep};
    CGameString m_WeaponItemTypeId{CGameString::kDefaultGrowStep};
    CItemType* m_pWeaponTypeRef = nullptr;
    CItem* m_pWeaponItem = nullptr;

private:
    // The fallback monster type, made on first call from the base type "bres_cyclops".
    CMonsterType* GetFallbackMonsterType();
    // Clears the answer and the object list.
    void ClearQuestionState();
    // Replaces every "%Global:id%" by the global's text, in one pass (replaced text is not searched again).
    void ExpandGlobals(CGameString& text) const;
    // The main game screen updates its sky when the map is the one it shows.
    void UpdateShownMap(const CMapArea* pMap);
    // A map object of the current world by id, with its map and the monster it stands for.
    CMapObject* FindNamedObject(const char* pId, CMonsterInstance*& pMonster, CMapArea*& pMap) const;

    CScriptChangeList m_changes;
};
