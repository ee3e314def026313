#pragma once
#include "engine/base/GameArray.h"

#include <cstdint>

// Targets a command accepts (the target mask).
constexpr int kTargetGlobal = 1;
constexpr int kTargetObject = 2;
constexpr int kTargetMonster = 4;
constexpr int kTargetPlayer = 8;

// Event kinds of the script host's context, one bit each.
constexpr int kEventStepOn = 1;
constexpr int kEventStepOff = 2;
constexpr int kEventItemChange = 4;
constexpr int kEventHit = 8;
constexpr int kEventSpell = 16;
constexpr int kEventUse = 32;
constexpr int kEventDie = 64;
constexpr int kEventEquip = 128;
constexpr int kEventRemove = 256;
constexpr int kEventArrive = 512;

constexpr int kScriptCommandFirst = 100;
constexpr int kScriptCommandLast = 254;
constexpr int kScriptCommandCount = kScriptCommandLast - kScriptCommandFirst + 1;

// The ids of the script commands.
enum EScriptCommand : int
{
    kCmdGetGlobal = 100,
    kCmdSetGlobal = 101,
    kCmdIsOpened = 102,
    kCmdOpen = 103,
    kCmdClose = 104,
    kCmdGetLockedState = 105,
    kCmdSetLockedState = 106,
    kCmdGetTrappedState = 107,
    kCmdSetTrappedState = 108,
    kCmdIsVisible = 109,
    kCmdSetVisible = 110,
    kCmdSetHidden = 111,
    kCmdIsOn = 112,
    kCmdSetOn = 113,
    kCmdSetOff = 114,
    kCmdGetState = 115,
    kCmdSetState = 116,
    kCmdIsDaylight = 117,
    kCmdIsNight = 118,
    kCmdGetTime = 119,
    kCmdGetDay = 120,
    kCmdGetHour = 121,
    kCmdGetMinute = 122,
    kCmdGetDayDiff = 123,
    kCmdGetHourDiff = 124,
    kCmdGetMinuteDiff = 125,
    kCmdIsDead = 126,
    kCmdGetDamage = 127,
    kCmdSetDamage = 128,
    kCmdIsSpell = 129,
    kCmdIsWeapon = 130,
    kCmdAddQuest = 131,
    kCmdSolveQuest = 132,
    kCmdFailQuest = 133,
    kCmdHasQuest = 134,
    kCmdIsQuestSolved = 135,
    kCmdIsQuestFailed = 136,
    kCmdRemoveQuest = 137,
    kCmdFindItem = 138,
    kCmdReceiveItem = 139,
    kCmdRemoveItem = 140,
    kCmdHasItem = 141,
    kCmdItemValue = 142,
    kCmdAddXp = 143,
    kCmdRemoveXp = 144,
    kCmdRestoreSavedXp = 145,
    kCmdFindGold = 146,
    kCmdReceiveGold = 147,
    kCmdRemoveGold = 148,
    kCmdGetGold = 149,
    kCmdStealGold = 150,
    kCmdMoveMode = 151,
    kCmdGetSkillValue = 152,
    kCmdAddSkillValue = 153,
    kCmdAddSpell = 154,
    kCmdRemoveSpell = 155,
    kCmdKnowsSpell = 156,
    kCmdAddAbility = 157,
    kCmdRemoveAbility = 158,
    kCmdHasAbility = 159,
    kCmdGetAttributeValue = 160,
    kCmdAddAttributeValue = 161,
    kCmdMove = 162,
    kCmdMoveQuestion = 163,
    kCmdTurn = 164,
    kCmdMovePos = 165,
    kCmdGetPosX = 166,
    kCmdGetPosY = 167,
    kCmdIsCurrentMap = 168,
    kCmdIsCurrentWorld = 169,
    kCmdAddObjectToList = 170,
    kCmdShowObjectList = 171,
    kCmdGetObjectListResult = 172,
    kCmdInfectDisease = 173,
    kCmdCureDisease = 174,
    kCmdIsDiseased = 175,
    kCmdGetRace = 176,
    kCmdGetHp = 177,
    kCmdSetHp = 178,
    kCmdAddHp = 179,
    kCmdSetFullHp = 180,
    kCmdGetMaxHp = 181,
    kCmdGetSp = 182,
    kCmdSetSp = 183,
    kCmdAddSp = 184,
    kCmdSetFullSp = 185,
    kCmdGetMaxSp = 186,
    kCmdMessage = 187,
    kCmdRandom = 188,
    kCmdTalkNpc = 189,
    kCmdSetMapFog = 190,
    kCmdResetMapFog = 191,
    kCmdIsGood = 192,
    kCmdIsEvil = 193,
    kCmdIsUndead = 194,
    kCmdExecuteSpell = 195,
    kCmdGetFame = 196,
    kCmdAddFame = 197,
    kCmdGetCrime = 198,
    kCmdClearCrime = 199,
    kCmdAddCrime = 200,
    kCmdGetOutfit = 201,
    kCmdGetWeatherCloud = 202,
    kCmdSetWeatherCloud = 203,
    kCmdGetWeatherRain = 204,
    kCmdSetWeatherRain = 205,
    kCmdRemoveMonsterTypes = 206,
    kCmdCreateMonsterObj = 207,
    kCmdCreateMonsterPos = 208,
    kCmdCreateMonsterDir = 209,
    kCmdGetLevel = 210,
    kCmdPlaySound = 211,
    kCmdPlayMusic = 212,
    kCmdGetAc = 213,
    kCmdIsAggressive = 214,
    kCmdSetAggressive = 215,
    kCmdSetPeaceful = 216,
    kCmdAttractMonsters = 217,
    kCmdCalmMonsters = 218,
    kCmdPlayScene = 219,
    kCmdPlayCard = 220,
    kCmdEvtStepOn = 221,
    kCmdEvtStepOff = 222,
    kCmdEvtItemChange = 223,
    kCmdEvtHit = 224,
    kCmdEvtSpell = 225,
    kCmdEvtUse = 226,
    kCmdEvtDie = 227,
    kCmdMoveQuestionMode = 228,
    kCmdDefault = 229,
    kCmdQuestionYesNo = 230,
    kCmdQuestionOkCancel = 231,
    kCmdAnswer = 232,
    kCmdGoodbye = 233,
    kCmdMoveToJail = 234,
    kCmdMoveBack = 235,
    kCmdClearJail = 236,
    kCmdIsInJail = 237,
    kCmdCreateObjectList = 238,
    kCmdIsParalyzed = 239,
    kCmdIsPoisoned = 240,
    kCmdIsCursed = 241,
    kCmdHasSavedXp = 242,
    kCmdEvtEquip = 243,
    kCmdPassTime = 244,
    kCmdEvtRemove = 245,
    kCmdIsMale = 246,
    kCmdEvtArrive = 247,
    kCmdGoNext = 248,
    kCmdPassTimeTo = 249,
    kCmdGoFirst = 250,
    kCmdGetHighestSkill = 251,
    kCmdGetGlobalStr = 252,
    kCmdSetGlobalStr = 253,
    kCmdMoveByShip = 254,
};

// One script command as the engine knows it.
class CScriptCommandDesc
{
public:
    const char* m_pName = nullptr;    // as scripts write it; matched ignoring case
    int m_nId = 0;                    // 100..254
    int m_nArgCount = 0;              // exact, 0..3
    const char* m_pArgText = nullptr; // shown in the compiler's argument-count error; may be empty
    int m_nTargetMask = 0;
};

// The engine's command list, in registration (id) order; owns the descriptors.
class CScriptCommandList
{
public:
    CScriptCommandList() = default;
    CScriptCommandList(const CScriptCommandList&) = delete;
    CScriptCommandList& operator=(const CScriptCommandList&) = delete;

    // The list takes the descriptor over.
    void Add(CScriptCommandDesc* pDesc);
    int GetCount() const { return m_commands.GetCount(); }
    // Null outside 0..count - 1. The descriptor of command n is at n - 100.
    CScriptCommandDesc* GetAt(int nIndex) const;
    // The descriptor of the id, null when none.
    CScriptCommandDesc* FindById(int nId) const;
    // The first descriptor in id order whose name equals the text ignoring ASCII case; null when none.
    CScriptCommandDesc* FindByName(const char* pName) const;
    void RemoveAll() { m_commands.RemoveAll(); }

private:
    CGameArray<CScriptCommandDesc> m_commands{4};
};

// One row of the built-in command table.
struct SScriptCommandRow
{
    int m_nId;
    const char* m_pName;
    int m_nArgCount;
    const char* m_pArgText;
    int m_nTargetMask;
};

// The 155 rows in id order; index = id - 100. Null outside 0..154.
const SScriptCommandRow* GetScriptCommandRow(int nIndex);
