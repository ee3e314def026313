/*
 * Holds conversation data and decides which topics and answers a talk can offer. A list holds
 * topics, a topic holds conditions, text, answers and a code block, and each condition compares
 * one number drawn from a CConditionContext with a stored value. CDialogue keeps two arrays of
 * lists, topics and greetings, and is either the shared block, which owns its lists, or an NPC
 * type's block, which may point at lists of the shared one. The blocks are chained from
 * g_pFirstBlock, so that deleting a shared list can replace the pointers other blocks hold to it.
 * Reading appends lists first and only then swaps shared references for the real lists, which
 * therefore have to be loaded beforehand.
 */
#include "engine/world/Dialogue.h"

#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/RecordTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The race index of the undead.
constexpr int kUndeadRace = 1;
constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerHour = 60;
// Both daylight limits are inclusive hours, so day runs from 6:00 to 21:59 and hour 22 is already
// night.
constexpr int kFirstDaylightHour = 6;
constexpr int kLastDaylightHour = 21;
// Fallback prefix for shared greetings, tried after that of the current world.
constexpr const char* kResourceWorldPrefix = "bres_";

// Runs of the gold ladder: from, to and step.
struct CLadderRun
{
    // Both ends of a run belong to it. The next run continues the index count where this one
    // stops, whatever the gap between the amounts.
    int64_t nFrom;
    int64_t nTo;
    int64_t nStep;
};

// The runs give 228 amounts, index 0 to 227. Conditions store only an index into this ladder, so
// inserting, removing or reordering steps changes the meaning of saved conditions.
constexpr CLadderRun kGoldLadder[] = {
    {0, 20, 1},
    {25, 100, 25},
    {150, 500, 50},
    {600, 2000, 100},
    {2500, 5000, 500},
    {6000, 10000, 1000},
    {15000, 100000, 5000},
    {110000, 200000, 10000},
    {250000, 1000000, 50000},
    {1100000, 2000000, 100000},
    {2500000, 10000000, 500000},
    {11000000, 100000000, 1000000},
    {200000000, 1000000000, 100000000},
};

// A byte 1 and the object when it is there, else a byte 0; reading creates or drops the object.
template <class T> bool SerializeOptional(T*& pObject, CSerializer* pSerializer, int nVersion, bool bWriting)
{
    // When reading, the serializer overwrites this first guess with the stored byte, and any value
    // other than 0 counts as present.
    uint8_t nPresent = pObject ? 1 : 0;
    if (!pSerializer->Byte(nPresent))
        return false;
    if (!bWriting)
    {
        // The old object goes before the new one is read, so reading into a filled slot neither
        // leaks nor mixes old and new fields.
        delete pObject;
        pObject = nPresent ? new T : nullptr;
    }
    if (pObject)
        pObject->Serialize(pSerializer, nVersion, bWriting);
    // Serialize returns nothing, so a failure inside the object is picked up here from the
    // serializer's own state.
    return !pSerializer->HasFailed();
}

template <class T> T* CloneOrNull(const T* pObject)
{
    return pObject ? pObject->Clone() : nullptr;
}

// An NPC type's block takes out a borrowed list without deleting it.
bool OwnsList(bool bSharedBlock, const CTopicList* pList)
{
    // The shared block owns whatever it holds. Other blocks own their private lists and the
    // placeholder references they allocated, but not a list that belongs to the shared block.
    return bSharedBlock || !pList->IsBorrowed();
}

// The id with the prefix in place of its world prefix (or in front of an id without one).
void PutPrefix(CGameString& id, const char* pPrefix)
{
    // An id that already starts with the wanted prefix is left alone, so applying the same prefix
    // twice does no harm.
    if (StrNCmp(id.GetString(), pPrefix, kWorldPrefixLength) == 0)
        return;
    // An underscore at the last prefix position is the sole sign of an existing prefix. With a
    // prefix length of five, "abcd_orc" becomes "bres_orc", and plain "orc" becomes "bres_orc"
    // too.
    if (id.GetLength() > kWorldPrefixLength - 1 && id.GetAt(kWorldPrefixLength - 1) == '_')
        id.Delete(0, kWorldPrefixLength);
    id.Insert(0, pPrefix);
}

// Head of the doubly linked chain of living CDialogue objects, kept up by their constructors and
// destructor and walked by DeleteList.
CDialogue* g_pFirstBlock = nullptr;

} // namespace

// Walks the runs and takes the size of each from the index until the rest falls inside one. Index
// 22 passes the 21 entries of the first run, leaves 1 and gives 25 + 1 * 25 = 50. A negative index
// or one past the end gives -1.
int64_t GetGoldLadderAmount(int nIndex)
{
    if (nIndex < 0)
        return -1;
    for (const CLadderRun& run : kGoldLadder)
    {
        // The 1 counts the closing amount as well: 25 to 100 by 25 is 75 / 25 + 1 = 4 entries.
        const int64_t nEntries = (run.nTo - run.nFrom) / run.nStep + 1;
        if (nIndex < nEntries)
            return run.nFrom + nIndex * run.nStep;
        nIndex -= static_cast<int>(nEntries);
    }
    return -1;
}

// CTopicCondition

CTopicCondition::~CTopicCondition()
{
    std::free(m_pArgument);
}

void CTopicCondition::SetArgument(const char* pText)
{
    AssignTextField(m_pArgument, pText);
}

// The same calls serve reading and writing, so their order is the record layout and must not
// change. The last result needs no check here, as callers ask the serializer whether it failed.
void CTopicCondition::Serialize(CSerializer* pSerializer, int, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CTopicCondition::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kTopicConditionTag) || !pSerializer->CString(m_pArgument) ||
        !pSerializer->Short(m_nValue) || !pSerializer->Byte(m_nKind) || !pSerializer->Byte(m_nOperator))
        return;
    pSerializer->Byte(m_nArgument);
}

void CTopicCondition::CopyFrom(const CTopicCondition& other)
{
    if (&other == this)
        return;
    SetArgument(other.m_pArgument);
    m_nValue = other.m_nValue;
    m_nKind = other.m_nKind;
    m_nOperator = other.m_nOperator;
    m_nArgument = other.m_nArgument;
}

CTopicCondition* CTopicCondition::Clone() const
{
    CTopicCondition* pCopy = new CTopicCondition;
    pCopy->CopyFrom(*this);
    return pCopy;
}

// Reports the record named by the argument, for those kinds whose argument is the id of an
// exportable thing. Other kinds leave the type at 0 and report nothing.
void CTopicCondition::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
    {
        DebugHalt("CTopicCondition::VisitDependencies: no package");
        return;
    }
    int nType = 0;
    switch (m_nKind)
    {
    case kPCHasItem:
    case kPCWearWield:
        nType = kExportItemType;
        break;
    case kPCDiseased:
        nType = kExportDisease;
        break;
    case kPCKnowsSpell:
        nType = kExportSpell;
        break;
    case kPCHasAbility:
        nType = kExportAbility;
        break;
    case kDiffTimeHour:
    case kDiffTimeDay:
    case kGlobal:
        nType = kExportGlobal;
        break;
    default:
        if (m_nKind >= kPCZaredReceived && m_nKind <= kPCZaredFailed)
            nType = kExportZared;
        break;
    }
    if (nType == 0)
        return;
    if (!m_pArgument)
    {
        // A disease condition may come without an id and is then skipped quietly. For the other
        // reference kinds a missing id is reported.
        if (m_nKind != kPCDiseased)
            DebugHalt("CTopicCondition::VisitDependencies: no argument");
        return;
    }
    pPackage->VisitId(nType, m_pArgument);
}

// The constant kinds are settled before the context is looked at, so they work with a null
// context. The rest need a left value from GetLeftValue that also passes Compare; a bad kind or a
// missing context counts as false.
bool CTopicCondition::Evaluate(CConditionContext* pContext) const
{
    if (m_nKind == kNone || m_nKind == kNever)
        return false;
    if (m_nKind == kAlways)
        return true;
    if (m_nKind == kPCAlignment || m_nKind < kNone || m_nKind > kLastKind)
    {
        DebugHalt("CTopicCondition::Evaluate: bad kind");
        return false;
    }
    if (!pContext)
    {
        DebugHalt("CTopicCondition::Evaluate: no context");
        return false;
    }
    int64_t nLeft = 0;
    return GetLeftValue(pContext, nLeft) && Compare(nLeft);
}

// Yes-or-no kinds arrive here as 1 or 0, so a condition is negated through its operator or value:
// PCGood equal to 0 holds when fame is below zero.
bool CTopicCondition::Compare(int64_t nLeft) const
{
    switch (m_nOperator)
    {
    case kEqual:
        return nLeft == m_nValue;
    case kNotEqual:
        return nLeft != m_nValue;
    case kGreater:
        return nLeft > m_nValue;
    case kGreaterEqual:
        return nLeft >= m_nValue;
    case kLess:
        return nLeft < m_nValue;
    case kLessEqual:
        return nLeft <= m_nValue;
    default:
        DebugHalt("CTopicCondition::Compare: bad operator");
        return false;
    }
}

// Puts the game's side of the comparison into nLeft. The return value only tells whether there is
// something to compare, so a question answered with no still returns true with nLeft 0.
bool CTopicCondition::GetLeftValue(CConditionContext* pContext, int64_t& nLeft) const
{
    CConditionContext& c = *pContext;
    const char* pArg = m_pArgument;
    const uint32_t nMinutes = c.GetGameMinutes();
    // The remainder drops whole days before the hour is taken: at 2000 minutes, 2000 % 1440 = 560
    // and 560 / 60 gives hour 9.
    const int nHour = static_cast<int>(nMinutes % kMinutesPerDay) / kMinutesPerHour;
    CConditionMonster monster;
    bool bSolved = false;
    bool bFailed = false;
    switch (m_nKind)
    {
    case 2: // Answer
        nLeft = c.GetPendingAnswer();
        return true;
    case 3: // PCCrime
        nLeft = c.GetCrime();
        return true;
    case 4: // PCHasCrimeGold
        // Each point of crime costs 100 gold, so crime 3 needs at least 300. The product is made
        // in 64 bits so that it can't overflow an int.
        nLeft = int64_t{c.GetGold()} >= int64_t{100} * c.GetCrime();
        return true;
    case 6: // PCGood
        nLeft = c.GetFame() >= 0;
        return true;
    case 7: // PCEvil
        nLeft = c.GetFame() < 0;
        return true;
    case 8: // PCFame
        nLeft = c.GetFame();
        return true;
    case 9: // PCOutfit
        nLeft = c.GetOutfitLevel();
        return true;
    case 10: // PCHPPercent
    {
        const int64_t nMax = c.GetMaxHp();
        // A maximum of 0 gives 0 percent instead of a division by zero. Otherwise the result is
        // rounded down, so 20 of 30 points give 66.
        nLeft = nMax == 0 ? 0 : int64_t{c.GetHp()} * 100 / nMax;
        // Hit points above the maximum still count as 100 percent, which keeps a test for equal to
        // 100 true for them.
        if (nLeft > 100)
            nLeft = 100;
        return true;
    }
    case 11: // PCLevel
        nLeft = c.GetLevel();
        return true;
    case 12: // PCRace
        nLeft = c.GetRaceIndex() == m_nArgument;
        return true;
    case 13: // PCAc
        nLeft = c.GetArmourClass();
        return true;
    case 14: // PCAttribute
        nLeft = c.GetAttribute(m_nArgument);
        return true;
    case 15: // PCSkill
        nLeft = c.GetSkillValue(m_nArgument);
        return true;
    case 16: // PCUndead
        nLeft = c.GetRaceIndex() == kUndeadRace;
        return true;
    case 17: // PCSameRace
        nLeft = c.GetRaceIndex() == c.GetTalkerRace();
        return true;
    case 18: // PCHasItem
        nLeft = c.CountItemStacks(pArg);
        return true;
    case 19: // PCDiseased
        nLeft = c.HasDisease(pArg);
        return true;
    case 20: // MonsterDiseased
        // A monster that isn't found gives 0 just like a healthy one, so a test for not diseased
        // also holds when there is no such monster. The other monster state kinds behave the same
        // way.
        nLeft = c.FindMonster(pArg, monster) && monster.bDiseased;
        return true;
    case 21: // PCPoisoned
        nLeft = c.IsPoisoned();
        return true;
    case 22: // MonsterPoisoned
        nLeft = c.FindMonster(pArg, monster) && monster.bPoisoned;
        return true;
    case 23: // PCKnowsSpell
        nLeft = c.KnowsSpell(pArg);
        return true;
    case 24: // PCHasSavedXP
        nLeft = c.HasSavedXp();
        return true;
    case 25: // PCHasGold
    {
        // The argument is a ladder index and not an amount: index 24 asks for 100 gold, index 25
        // for 150.
        const int64_t nAmount = GetGoldLadderAmount(m_nArgument);
        if (nAmount < 0)
        {
            DebugHalt("CTopicCondition: gold ladder index out of range");
            return false;
        }
        // This is already a yes-or-no result. The stored value is compared with 1 or 0, not with
        // the gold.
        nLeft = c.GetGold() >= nAmount;
        return true;
    }
    case 26: // PCHasAbility
        nLeft = c.HasAbility(pArg);
        return true;
    case 27: // PCWearWield
        nLeft = 0;
        return true;
    case 28: // ObjectState
        nLeft = c.GetObjectState(pArg);
        return true;
    case 29: // NPCLikesPC
        nLeft = c.GetTalkerLikesPlayer();
        return true;
    case 30: // Random100
        // The number is asked for again at each evaluation, so two looks at the same condition may
        // disagree.
        nLeft = c.Random(100);
        return true;
    case 31: // WeatherCloud
        nLeft = c.GetWeatherCloud();
        return true;
    case 32: // WeatherRain
        nLeft = c.GetWeatherRain();
        return true;
    case 33: // TimeHour
        nLeft = nHour;
        return true;
    case 34: // TimeDay
        // Days count from 1: minutes 0 to 1439 are day 1, and minute 2000 falls on day 2.
        nLeft = nMinutes / kMinutesPerDay + 1;
        return true;
    case 35: // DiffTimeHour
        nLeft = c.GetGlobalHourDiff(pArg);
        return true;
    case 36: // DiffTimeDay
        nLeft = c.GetGlobalDayDiff(pArg);
        return true;
    case 37: // Daylight
        nLeft = nHour >= kFirstDaylightHour && nHour <= kLastDaylightHour;
        return true;
    case 38: // Night
        nLeft = nHour < kFirstDaylightHour || nHour > kLastDaylightHour;
        return true;
    case 39: // Global
        nLeft = c.GetGlobalValue(pArg);
        return true;
    case 40: // MonsterDead
        nLeft = c.IsMonsterDead(pArg);
        return true;
    case 41: // MonsterAggressive
        nLeft = c.FindMonster(pArg, monster) && monster.bAggressive;
        return true;
    case 42: // PCZaredReceived
    case 43: // PCZaredCompleted
    case 44: // PCZaredFailed
    {
        const bool bHas = c.FindZared(pArg, bSolved, bFailed);
        // Received needs no more than the entry being found, in whatever state. Completed and
        // failed also need the matching flag, which FindZared fills in.
        nLeft = bHas && (m_nKind == 42 || (m_nKind == 43 ? bSolved : bFailed));
        return true;
    }
    case 45: // CurrentMap
        nLeft = StrCmp(c.GetCurrentMapId(), pArg) == 0;
        return true;
    case 46: // CurrentWorld
        nLeft = StrCmp(c.GetCurrentWorldId(), pArg) == 0;
        return true;
    case 47: // PCParalyzed
        nLeft = c.IsParalyzed();
        return true;
    case 48: // MonsterParalyzed
        nLeft = c.FindMonster(pArg, monster) && monster.bParalyzed;
        return true;
    case 49: // PCCursed
        nLeft = c.IsCursed();
        return true;
    case 50: // MonsterCursed
        nLeft = c.FindMonster(pArg, monster) && monster.bCursed;
        return true;
    case 51: // ObjectListResult
        nLeft = c.HasObjectListResult();
        return true;
    case 52: // ObjectThisState
        nLeft = c.GetContextObjectState();
        return true;
    case 53: // PCMale
        nLeft = c.IsMale();
        return true;
    case 54: // MonsterThisAggressive
        nLeft = c.GetContextMonster(monster) && monster.bAggressive;
        return true;
    case 55: // MonsterThisParalyzed
        nLeft = c.GetContextMonster(monster) && monster.bParalyzed;
        return true;
    case 56: // MonsterThisDiseased
        nLeft = c.GetContextMonster(monster) && monster.bDiseased;
        return true;
    case 57: // MonsterThisCursed
        nLeft = c.GetContextMonster(monster) && monster.bCursed;
        return true;
    case 58: // MonsterThisPoisoned
        nLeft = c.GetContextMonster(monster) && monster.bPoisoned;
        return true;
    case 59: // MonsterThisBaseType
        nLeft = c.GetContextMonster(monster) && StrCmp(monster.pBaseTypeId, pArg) == 0;
        return true;
    case 60: // MonsterThisType
        nLeft = c.GetContextMonster(monster) && StrCmp(monster.pTypeId, pArg) == 0;
        return true;
    default:
        // A kind without a case makes the condition false under any operator, unlike a left value
        // of 0, which can still match.
        return false;
    }
}

// CTopicAnswer

CTopicAnswer::~CTopicAnswer()
{
    delete m_pCondition;
    std::free(m_pText);
}

void CTopicAnswer::SetText(const char* pText)
{
    AssignTextField(m_pText, pText);
}

// Takes ownership of the condition and deletes the one before it. Passing the current one is a
// no-op, since deleting it would leave a dangling pointer; null makes the answer unconditional.
void CTopicAnswer::SetCondition(CTopicCondition* pCondition)
{
    if (pCondition == m_pCondition)
        return;
    delete m_pCondition;
    m_pCondition = pCondition;
}

void CTopicAnswer::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CTopicAnswer::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kTopicAnswerTag) ||
        !SerializeOptional(m_pCondition, pSerializer, nVersion, bWriting))
        return;
    pSerializer->CString(m_pText);
}

void CTopicAnswer::CopyFrom(const CTopicAnswer& other)
{
    if (&other == this)
        return;
    SetCondition(CloneOrNull(other.m_pCondition));
    SetText(other.m_pText);
}

CTopicAnswer* CTopicAnswer::Clone() const
{
    CTopicAnswer* pCopy = new CTopicAnswer;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CTopicAnswer::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (m_pCondition)
        m_pCondition->VisitDependencies(pPackage);
}

// Without a condition the answer is always on offer, so null means the same as kAlways here.
bool CTopicAnswer::IsAvailable(CConditionContext* pContext) const
{
    return !m_pCondition || m_pCondition->Evaluate(pContext);
}

// A slot marked with kNone differs from one without a condition: kNone evaluates to false, so this
// answer is never offered, and CTopic::CopyFrom leaves it out.
bool CTopicAnswer::IsEmptySlot() const
{
    return m_pCondition && m_pCondition->m_nKind == CTopicCondition::kNone;
}

// CTopic

CTopic::~CTopic()
{
    FreeSlots();
    std::free(m_pText);
    std::free(m_pCode);
}

// The loops go by reference so that the members themselves become null, which leaves the slots
// valid for reuse.
void CTopic::FreeSlots()
{
    for (CTopicCondition*& pCondition : m_conditions)
    {
        delete pCondition;
        pCondition = nullptr;
    }
    for (CTopicAnswer*& pAnswer : m_answers)
    {
        delete pAnswer;
        pAnswer = nullptr;
    }
}

// An index out of range gives null just like an empty slot, without a halt. GetAnswerText relies
// on the same behaviour in GetAnswer.
CTopicCondition* CTopic::GetCondition(int nSlot) const
{
    return nSlot >= 0 && nSlot < kTopicConditionSlots ? m_conditions[nSlot] : nullptr;
}

CTopicAnswer* CTopic::GetAnswer(int nSlot) const
{
    return nSlot >= 0 && nSlot < kTopicAnswerSlots ? m_answers[nSlot] : nullptr;
}

// The topic takes the condition over in every case: a bad slot number deletes it, so the caller
// must not use or free it afterwards. Null empties the slot.
void CTopic::SetCondition(int nSlot, CTopicCondition* pCondition)
{
    if (nSlot < 0 || nSlot >= kTopicConditionSlots)
    {
        DebugHalt("CTopic::SetCondition: bad slot");
        delete pCondition;
        return;
    }
    if (m_conditions[nSlot] != pCondition)
        delete m_conditions[nSlot];
    m_conditions[nSlot] = pCondition;
}

// Ownership passes as in SetCondition, so an answer given with a bad slot number is deleted too.
void CTopic::SetAnswer(int nSlot, CTopicAnswer* pAnswer)
{
    if (nSlot < 0 || nSlot >= kTopicAnswerSlots)
    {
        DebugHalt("CTopic::SetAnswer: bad slot");
        delete pAnswer;
        return;
    }
    if (m_answers[nSlot] != pAnswer)
        delete m_answers[nSlot];
    m_answers[nSlot] = pAnswer;
}

void CTopic::SetText(const char* pText)
{
    AssignTextField(m_pText, pText);
}

// Stores a private copy of the code bytes. The old buffer is freed first, so pCode must not point
// into this topic's own code. Null or length 0 leaves the topic without code.
void CTopic::SetCode(const uint8_t* pCode, uint16_t nLength)
{
    std::free(m_pCode);
    m_pCode = nullptr;
    m_nCodeLength = 0;
    if (!pCode || nLength == 0)
        return;
    m_pCode = static_cast<uint8_t*>(MemAlloc(nLength));
    MemCopy(m_pCode, pCode, nLength);
    m_nCodeLength = nLength;
}

void CTopic::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CTopic::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kTopicTag))
        return;
    for (CTopicCondition*& pCondition : m_conditions)
    {
        if (!SerializeOptional(pCondition, pSerializer, nVersion, bWriting))
            return;
    }
    if (!pSerializer->CString(m_pText))
        return;
    for (CTopicAnswer*& pAnswer : m_answers)
    {
        if (!SerializeOptional(pAnswer, pSerializer, nVersion, bWriting))
            return;
    }
    // Writing passes the existing buffer, while reading receives a new one, so this is the one
    // field of a topic that needs separate branches.
    if (bWriting)
    {
        pSerializer->Block(m_pCode, m_nCodeLength);
        return;
    }
    uint8_t* pCode = nullptr;
    uint16_t nLength = 0;
    if (!pSerializer->Block(pCode, nLength))
        return;
    // The old code is freed only once the read has worked. The topic then owns the buffer it
    // received, and the length stays 0 when there is none.
    std::free(m_pCode);
    m_pCode = pCode;
    m_nCodeLength = pCode ? nLength : 0;
}

// Makes a tidied copy, not an exact one: slots that have no effect on the outcome come out empty.
// The remaining entries keep their slot numbers, which matters because answers are addressed by
// number.
void CTopic::CopyFrom(const CTopic& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < kTopicConditionSlots; ++i)
    {
        const CTopicCondition* pOther = other.m_conditions[i];
        // A kAlways condition can go because ConditionsHold skips empty slots, so the topic
        // behaves the same without it.
        SetCondition(i, pOther && pOther->m_nKind != CTopicCondition::kAlways ? pOther->Clone() : nullptr);
    }
    SetText(other.m_pText);
    // An answer without a condition is always available and stays; an empty slot is dropped.
    for (int i = 0; i < kTopicAnswerSlots; ++i)
    {
        const CTopicAnswer* pOther = other.m_answers[i];
        SetAnswer(i, pOther && !pOther->IsEmptySlot() ? pOther->Clone() : nullptr);
    }
    SetCode(other.m_pCode, other.m_nCodeLength);
}

CTopic* CTopic::Clone() const
{
    CTopic* pCopy = new CTopic;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CTopic::VisitDependencies(CReferenceVisitor* pPackage)
{
    for (CTopicCondition* pCondition : m_conditions)
    {
        if (pCondition)
            pCondition->VisitDependencies(pPackage);
    }
    for (CTopicAnswer* pAnswer : m_answers)
    {
        if (pAnswer)
            pAnswer->VisitDependencies(pPackage);
    }
}

// The filled slots are joined by and, and the first that fails ends the test. With a null context
// the result is false even for a topic without conditions.
bool CTopic::ConditionsHold(CConditionContext* pContext) const
{
    bool bTestsAnswer = false;
    for (const CTopicCondition* pCondition : m_conditions)
    {
        if (!pCondition)
            continue;
        if (!pCondition->Evaluate(pContext))
            return false;
        if (pCondition->m_nKind == CTopicCondition::kAnswer)
            bTestsAnswer = true;
    }
    // While an answer is pending, only topics that test the answer may follow. After answer 2, a
    // topic that merely checks fame is passed over; with pending answer 0 it is allowed.
    return bTestsAnswer || (pContext && pContext->GetPendingAnswer() == 0);
}

bool CTopic::HasAnswers() const
{
    for (const CTopicAnswer* pAnswer : m_answers)
    {
        if (pAnswer)
            return true;
    }
    return false;
}

// Fills pOut by slot and leaves null holes, so the count is no bound for a loop over it: with
// slots 0 and 3 available it returns 2, yet the second answer is in pOut[3]. The pointers still
// belong to the topic.
int CTopic::GetAvailableAnswers(CTopicAnswer* pOut[kTopicAnswerSlots], CConditionContext* pContext) const
{
    int nCount = 0;
    for (int i = 0; i < kTopicAnswerSlots; ++i)
    {
        CTopicAnswer* pAnswer = m_answers[i];
        pOut[i] = pAnswer && pAnswer->IsAvailable(pContext) ? pAnswer : nullptr;
        if (pOut[i])
            ++nCount;
    }
    return nCount;
}

const char* CTopic::GetAnswerText(int n) const
{
    // Answers are numbered from 1 here, so n = 1 reads slot 0. This leaves 0 free to mean that no
    // answer is pending.
    const CTopicAnswer* pAnswer = GetAnswer(n - 1);
    if (!pAnswer)
    {
        DebugHalt("CTopic::GetAnswerText: empty slot");
        return "";
    }
    return pAnswer->GetText() ? pAnswer->GetText() : "";
}

// CTopicList

CTopicList::~CTopicList()
{
    std::free(m_pTitle);
    std::free(m_pQuestion);
    delete m_pCondition;
}

void CTopicList::SetTitle(const char* pText)
{
    AssignTextField(m_pTitle, pText);
}

void CTopicList::SetQuestion(const char* pText)
{
    AssignTextField(m_pQuestion, pText);
}

void CTopicList::SetCondition(CTopicCondition* pCondition)
{
    if (pCondition == m_pCondition)
        return;
    delete m_pCondition;
    m_pCondition = pCondition;
}

// With bWholeShared off, a shared list is stored as its tag, flag and id alone, a reference for
// ResolveLists to look up. With it on, as in CDialogue::Load, the contents follow as well.
void CTopicList::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting, bool bWholeShared)
{
    if (!pSerializer)
    {
        DebugHalt("CTopicList::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kTopicListTag) || !pSerializer->Long(m_nShared) || !pSerializer->Object(m_Id))
        return;
    // When reading, the flag tested here has just come from the record, so the data itself tells
    // whether contents follow.
    if (m_nShared == 1 && !bWholeShared)
        return;
    // Writing puts out the full present layout. Reading skips fields that the given version is too
    // old to have, and they keep the values the list had before.
    if (bWriting || nVersion >= kVersionTopicTitle)
    {
        if (!pSerializer->CString(m_pTitle))
            return;
    }
    if (bWriting || nVersion >= kVersionTopicCondition)
    {
        if (!SerializeOptional(m_pCondition, pSerializer, nVersion, bWriting))
            return;
    }
    if (bWriting || nVersion >= kVersionTopicQuestion)
    {
        if (!pSerializer->CString(m_pQuestion))
            return;
    }
    m_topics.Serialize(pSerializer, nVersion, bWriting);
}

// The shared and unresolved flags are copied along with the contents, so a copy of a placeholder
// is still a placeholder.
void CTopicList::CopyFrom(const CTopicList& other)
{
    if (&other == this)
        return;
    m_nShared = other.m_nShared;
    m_Id.CopyFrom(other.m_Id);
    SetTitle(other.m_pTitle);
    SetQuestion(other.m_pQuestion);
    SetCondition(CloneOrNull(other.m_pCondition));
    m_topics.CopyFrom(other.m_topics);
    m_bUnresolved = other.m_bUnresolved;
}

CTopicList* CTopicList::Clone() const
{
    CTopicList* pCopy = new CTopicList;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CTopicList::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (m_pCondition)
        m_pCondition->VisitDependencies(pPackage);
    m_topics.VisitRefs(pPackage);
}

// Returns the new number of topics, or 0 on failure. The list takes the topic over either way, so
// after a 0 the pointer is already deleted.
int CTopicList::AddTopic(CTopic* pTopic)
{
    if (!pTopic)
    {
        DebugHalt("CTopicList::AddTopic: null response");
        return 0;
    }
    const int nCount = m_topics.Add(pTopic);
    if (nCount == 0)
        delete pTopic;
    return nCount;
}

// Deletes the topic as well as taking it out, so the caller's pointer is dead afterwards.
void CTopicList::RemoveTopic(CTopic* pTopic)
{
    if (!pTopic)
    {
        DebugHalt("CTopicList::RemoveTopic: null response");
        return;
    }
    m_topics.Remove(pTopic);
    delete pTopic;
}

CTopic* CTopicList::GetTopic(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_topics.GetCount())
    {
        DebugHalt("CTopicList::GetTopic: bad index");
        return nullptr;
    }
    return m_topics.GetAt(nIndex);
}

// Pass null to start and then the last topic found to go on, until null comes back. Order in the
// list is priority, as the first topic whose conditions hold wins.
CTopic* CTopicList::FindNextTopic(CTopic* pAfter, CConditionContext* pContext) const
{
    // The list's own condition is tested only at the start of a search. A search under way goes on
    // even if that condition has since turned false.
    if (!pAfter && m_pCondition && !m_pCondition->Evaluate(pContext))
        return nullptr;
    const int nStart = pAfter ? m_topics.IndexOf(pAfter) + 1 : 0;
    for (int i = nStart; i < m_topics.GetCount(); ++i)
    {
        CTopic* pTopic = m_topics.GetAt(i);
        if (pTopic && pTopic->ConditionsHold(pContext))
            return pTopic;
    }
    return nullptr;
}

// CDialogue

CDialogue::CDialogue() : m_nShared(1)
{
    m_pNextBlock = g_pFirstBlock;
    if (g_pFirstBlock)
        g_pFirstBlock->m_pPrevBlock = this;
    g_pFirstBlock = this;
}

// Delegating to the default constructor links this block into the chain too, which DeleteList
// needs in order to find its borrowed pointers.
CDialogue::CDialogue(CNpcType* pOwner) : CDialogue()
{
    m_pOwner = pOwner;
    m_nShared = 0;
}

CDialogue::~CDialogue()
{
    Clear();
    if (m_pPrevBlock)
        m_pPrevBlock->m_pNextBlock = m_pNextBlock;
    else
        g_pFirstBlock = m_pNextBlock;
    if (m_pNextBlock)
        m_pNextBlock->m_pPrevBlock = m_pPrevBlock;
}

void CDialogue::Init(CGame* pGame)
{
    m_pGame = pGame;
}

// Deletes a list after making sure that no NPC block still points at it. Each such pointer is
// replaced by a placeholder with the same id, so the block keeps the reference without the
// contents.
void CDialogue::DeleteList(CTopicList* pList)
{
    if (pList->IsShared())
    {
        for (CDialogue* pBlock = g_pFirstBlock; pBlock; pBlock = pBlock->m_pNextBlock)
        {
            // Shared blocks are passed over because they own their lists and don't borrow them.
            if (pBlock == this || pBlock->IsShared())
                continue;
            for (CGameArray<CTopicList>* pLists : {&pBlock->m_topics, &pBlock->m_greetings})
            {
                for (int i = 0; i < pLists->GetCount(); ++i)
                {
                    if (pLists->GetAt(i) != pList)
                        continue;
                    // Every place found gets a placeholder of its own, because each block later
                    // deletes the ones it holds.
                    CTopicList* pReference = new CTopicList;
                    pReference->m_nShared = 1;
                    pReference->m_Id.CopyFrom(pList->m_Id);
                    pReference->m_bUnresolved = true;
                    pLists->GetAt(i) = pReference;
                }
            }
        }
    }
    delete pList;
}

void CDialogue::ClearLists(CGameArray<CTopicList>& lists)
{
    while (lists.GetCount() > 0)
    {
        // The entry leaves the array before its list is deleted, so the array never holds a dead
        // pointer.
        CTopicList* pList = lists.RemoveAt(0);
        if (pList && OwnsList(IsShared(), pList))
            DeleteList(pList);
    }
}

void CDialogue::Clear()
{
    ClearLists(m_topics);
    ClearLists(m_greetings);
}

CTopicList* CDialogue::GetTopicList(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_topics.GetCount())
    {
        DebugHalt("CDialogue::GetTopicList: bad index");
        return nullptr;
    }
    return m_topics.GetAt(nIndex);
}

CTopicList* CDialogue::GetGreetingList(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_greetings.GetCount())
    {
        DebugHalt("CDialogue::GetGreetingList: bad index");
        return nullptr;
    }
    return m_greetings.GetAt(nIndex);
}

CTopicList* CDialogue::FindList(const char* pId) const
{
    for (const CGameArray<CTopicList>* pLists : {&m_topics, &m_greetings})
    {
        for (int i = 0; i < pLists->GetCount(); ++i)
        {
            CTopicList* pList = pLists->GetAt(i);
            // Topics are searched before greetings, so an id present in both arrays gives the
            // topic list.
            if (pList && StrCmp(pList->GetId().GetName(), pId) == 0)
                return pList;
        }
    }
    return nullptr;
}

// Looks for a greeting of the current world first and then for the general one. With world prefix
// "abcd_", type "orc" is tried as "abcd_orc" and then as "bres_orc".
CTopicList* CDialogue::FindSharedGreeting(const char* pBaseTypeId) const
{
    if (!pBaseTypeId)
        return nullptr;
    CGameString id(pBaseTypeId);
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    // PutPrefix cuts a fixed number of characters, so a world prefix of another length is not used
    // at all.
    if (pWorld && pWorld->GetPrefix() && StrLen(pWorld->GetPrefix()) == kWorldPrefixLength)
    {
        PutPrefix(id, pWorld->GetPrefix());
        if (CTopicList* pList = FindGreetingList(id.GetString()))
            return pList;
    }
    PutPrefix(id, kResourceWorldPrefix);
    return FindGreetingList(id.GetString());
}

// Returns the new count or 0. A list that can't be added is deleted if this block would own it,
// while a borrowed one is left to its owner.
int CDialogue::AddList(CGameArray<CTopicList>& lists, CTopicList* pList)
{
    if (!pList)
    {
        DebugHalt("CDialogue: adding a null list");
        return 0;
    }
    // This has to come before the add, since each list in a shared block must carry the flag for
    // DeleteList to look for borrowers.
    if (IsShared())
        pList->m_nShared = 1;
    const int nCount = lists.Add(pList);
    if (nCount == 0 && OwnsList(IsShared(), pList))
        DeleteList(pList);
    return nCount;
}

int CDialogue::AddTopicList(CTopicList* pList)
{
    return AddList(m_topics, pList);
}

int CDialogue::AddGreetingList(CTopicList* pList)
{
    return AddList(m_greetings, pList);
}

// The ownership rule decides what removal means: the shared block or a private list loses the
// data, while a borrowed list is merely dropped from this block.
void CDialogue::RemoveList(CGameArray<CTopicList>& lists, CTopicList* pList)
{
    if (!pList)
        return;
    lists.Remove(pList);
    if (OwnsList(IsShared(), pList))
        DeleteList(pList);
}

void CDialogue::RemoveTopicList(CTopicList* pList)
{
    RemoveList(m_topics, pList);
}

void CDialogue::RemoveGreetingList(CTopicList* pList)
{
    RemoveList(m_greetings, pList);
}

// The sort hands over addresses of array entries, which are pointers themselves, hence the double
// indirection. Neither entry may be null.
int CDialogue::CompareTitles(const void* a, const void* b)
{
    const CTopicList* pA = *static_cast<CTopicList* const*>(a);
    const CTopicList* pB = *static_cast<CTopicList* const*>(b);
    return StrCmp(pA->GetTitle(), pB->GetTitle());
}

void CDialogue::SortTopicLists()
{
    // Besides saving work, the count test keeps GetAt(0) from being called on an empty array.
    if (m_topics.GetCount() > 1)
        QuickSort(&m_topics.GetAt(0), m_topics.GetCount(), sizeof(CTopicList*), CompareTitles);
}

void CDialogue::SortGreetingLists()
{
    if (m_greetings.GetCount() > 1)
        QuickSort(&m_greetings.GetAt(0), m_greetings.GetCount(), sizeof(CTopicList*), CompareTitles);
}

// Brings lists in line with others by id while keeping the matching objects, because NPC blocks
// may point at them. With A and B here and B and C there, A is deleted, B is overwritten in place
// and C is added as a clone.
void CDialogue::MergeLists(CGameArray<CTopicList>& lists, const CGameArray<CTopicList>& others)
{
    for (int i = 0; i < lists.GetCount();)
    {
        CTopicList* pList = lists.GetAt(i);
        const CTopicList* pOther = pList ? others.FindByName(pList->GetId().GetName()) : nullptr;
        if (pOther)
        {
            pList->CopyFrom(*pOther);
            ++i;
            continue;
        }
        // The index stays put, as removal moves the next entry into this position.
        lists.RemoveAt(i);
        if (pList)
            DeleteList(pList);
    }
    for (int i = 0; i < others.GetCount(); ++i)
    {
        const CTopicList* pOther = others.GetAt(i);
        if (pOther && !lists.FindByName(pOther->GetId().GetName()))
            AddList(lists, pOther->Clone());
    }
}

void CDialogue::CopyLists(CGameArray<CTopicList>& lists, const CGameArray<CTopicList>& others)
{
    for (int i = 0; i < others.GetCount(); ++i)
    {
        CTopicList* pOther = others.GetAt(i);
        // A borrowed list is passed on as the same pointer, so both blocks follow later changes to
        // it. Anything else is cloned, as two blocks must not own one object.
        if (pOther)
            AddList(lists, pOther->IsBorrowed() ? pOther : pOther->Clone());
    }
}

// Only a copy from shared to shared keeps the present lists, for MergeLists to update in place. In
// the other cases the block is emptied first and built anew.
void CDialogue::CopyFrom(const CDialogue& other)
{
    if (&other == this)
        return;
    // An NPC block's references and a shared block's lists go by this block's own kind.
    if (!other.IsShared() || !IsShared())
        Clear();
    m_pOwner = other.m_pOwner;
    // The new kind has to be set before lists are added, because AddList marks and owns them
    // according to it.
    m_nShared = other.m_nShared;
    if (other.IsShared())
    {
        MergeLists(m_topics, other.m_topics);
        MergeLists(m_greetings, other.m_greetings);
        return;
    }
    CopyLists(m_topics, other.m_topics);
    CopyLists(m_greetings, other.m_greetings);
}

CDialogue* CDialogue::Clone() const
{
    CDialogue* pCopy = new CDialogue(m_pOwner);
    // CopyFrom doesn't carry the game pointer over, and without it FindSharedGreeting would skip
    // the current world's prefix.
    pCopy->m_pGame = m_pGame;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CDialogue::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (IsShared() || !pPackage)
    {
        DebugHalt("CDialogue::VisitDependencies: the shared block or no package");
        return;
    }
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        CGameArray<CTopicList>& lists = nPass == 0 ? m_topics : m_greetings;
        const int nType = nPass == 0 ? kExportSharedTopic : kExportSharedGreeting;
        for (int i = 0; i < lists.GetCount(); ++i)
        {
            CTopicList* pList = lists.GetAt(i);
            // A shared list is reported by id only, under the type of its array. A private list
            // has no record of its own, so its contents are searched for references instead.
            if (pList && pList->IsShared())
                pPackage->VisitRef(nType, pList->m_Id);
            else if (pList)
                pList->VisitDependencies(pPackage);
        }
    }
}

// Stores a 16-bit count and then the lists. Reading appends to what the array already holds, and
// after a failure the lists read so far stay in it.
bool CDialogue::SerializeLists(CGameArray<CTopicList>& lists, CSerializer* pSerializer, int nVersion,
                               bool bWriting, bool bWholeShared)
{
    if (bWriting)
    {
        uint16_t nCount = static_cast<uint16_t>(lists.GetCount());
        pSerializer->Short(nCount);
        for (int i = 0; i < lists.GetCount() && !pSerializer->HasFailed(); ++i)
            lists.GetAt(i)->Serialize(pSerializer, nVersion, true, bWholeShared);
        return !pSerializer->HasFailed();
    }
    uint16_t nCount = 0;
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        CTopicList* pList = new CTopicList;
        pList->Serialize(pSerializer, nVersion, false, bWholeShared);
        if (pSerializer->HasFailed() || lists.Add(pList) == 0)
        {
            // The list at hand isn't in the array yet, so nobody else would free it.
            delete pList;
            return false;
        }
    }
    return true;
}

// Replaces references read from index nFrom on by the shared block's own lists. Those without a
// match, or all of them when pShared is null, are marked unresolved and stay as placeholders owned
// by this block.
void CDialogue::ResolveLists(CGameArray<CTopicList>& lists, int nFrom, bool bGreetings,
                             const CDialogue* pShared)
{
    for (int i = nFrom; i < lists.GetCount(); ++i)
    {
        CTopicList* pRead = lists.GetAt(i);
        if (!pRead || !pRead->IsShared())
            continue;
        const char* pId = pRead->GetId().GetName();
        CTopicList* pFound =
            pShared ? (bGreetings ? pShared->FindGreetingList(pId) : pShared->FindTopicList(pId)) : nullptr;
        if (pFound && pFound != pRead)
        {
            lists.GetAt(i) = pFound;
            // Plain delete is enough, as this reference was only just read and no other block can
            // point at it.
            delete pRead;
        }
        else
        {
            pRead->m_bUnresolved = true;
        }
    }
}

void CDialogue::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CDialogue::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kDialogueTag))
        return;
    // Reading appends, so these counts mark where the new lists begin and keep ResolveLists away
    // from earlier ones.
    const int nTopicsBefore = m_topics.GetCount();
    const int nGreetingsBefore = m_greetings.GetCount();
    if (SerializeLists(m_topics, pSerializer, nVersion, bWriting, false))
        SerializeLists(m_greetings, pSerializer, nVersion, bWriting, false);
    if (bWriting)
        return;
    // Lists read before a damage are resolved too, so that none is left half owned.
    CGame* pGame = pSerializer->GetGame();
    // The game's own block gets null here, so it doesn't try to resolve references against itself.
    const CDialogue* pShared = pGame && &pGame->m_dialogue != this ? &pGame->m_dialogue : nullptr;
    ResolveLists(m_topics, nTopicsBefore, false, pShared);
    ResolveLists(m_greetings, nGreetingsBefore, true, pShared);
}

// Reads the shared block from one record, with the full contents of its lists. Returns 1 if all of
// it was read, else 0, though lists read before a failure remain.
int CDialogue::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    // The number moves on even when loading fails, so the caller's next table still starts at its
    // own record.
    const uint16_t nThis = nRecord++;
    if (!pDb || !pSerializer)
    {
        DebugHalt("CDialogue::Load: no database");
        return 0;
    }
    CTableRecordReader record(pDb, nThis, pSerializer);
    const bool bRead = record.IsPresent() && pSerializer->Tag(kDialogueTag) &&
                       SerializeLists(m_topics, pSerializer, nVersion, false, true) &&
                       SerializeLists(m_greetings, pSerializer, nVersion, false, true);
    // Runs after a failed read too, so whatever was kept carries the shared flag that this block's
    // lists must have.
    for (CGameArray<CTopicList>* pLists : {&m_topics, &m_greetings})
    {
        for (int i = 0; i < pLists->GetCount(); ++i)
            pLists->GetAt(i)->m_nShared = 1;
    }
    return bRead ? 1 : 0;
}

// Returns how many records were added, 0 or 1. The record number advances in both cases, so the
// numbers of later records don't depend on whether this one was written.
int CDialogue::SaveRecord(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, bool bWritten)
{
    const uint16_t nThis = nRecord++;
    if (!bWritten)
        return 0;
    pWriter->AddRecord(nThis, pSerializer);
    return 1;
}
