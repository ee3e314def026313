#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"

#include <cstdint>

class CReferenceVisitor;
class CGame;
class CNpcType;
class CPdbFile;
class CPdbWriter;
class CSerializer;
class CWorld;

constexpr uint8_t kDialogueTag = 36;
constexpr uint8_t kTopicListTag = 35;
constexpr uint8_t kTopicTag = 34;
constexpr uint8_t kTopicAnswerTag = 33;
constexpr uint8_t kTopicConditionTag = 32;

// Format versions from which a topic list stores its title, its initial condition and its question.
constexpr int kVersionTopicTitle = 38;
constexpr int kVersionTopicCondition = 37;
constexpr int kVersionTopicQuestion = 60;

constexpr int kTopicConditionSlots = 5;
constexpr int kTopicAnswerSlots = 4;
// Entries of the gold ladder, the amounts that gold conditions choose from.
constexpr int kGoldLadderSize = 228;

// The amount at an index of the gold ladder; -1 outside 0..227.
int64_t GetGoldLadderAmount(int nIndex);

// A monster as conditions see it.
struct CConditionMonster
{
    bool bDiseased = false;
    bool bPoisoned = false; // a timed Poison effect
    bool bAggressive = false;
    bool bParalyzed = false; // a timed Paralyze effect
    bool bCursed = false;    // a timed Curse effect
    const char* pTypeId = nullptr;
    const char* pBaseTypeId = nullptr;
};

// What topic conditions read of a conversation: the talking NPC type, the player, the game state and the
// map objects. The game supplies one for each conversation.
class CConditionContext
{
public:
    virtual ~CConditionContext() = default;

    // The conversation.
    virtual int GetPendingAnswer() = 0; // 0 when none
    virtual int GetTalkerRace() = 0;
    virtual int GetTalkerLikesPlayer() = 0;
    virtual bool HasObjectListResult() = 0;

    // The player.
    virtual uint32_t GetCrime() = 0;
    virtual int GetFame() = 0;
    virtual int GetOutfitLevel() = 0;
    virtual int GetHp() = 0;
    virtual int GetMaxHp() = 0;
    virtual int GetLevel() = 0;
    virtual int GetRaceIndex() = 0;
    virtual int GetArmourClass() = 0;
    virtual int GetAttribute(int nAttribute) = 0;
    virtual int GetSkillValue(int nSkill) = 0;
    virtual bool IsMale() = 0;
    virtual uint32_t GetGold() = 0;
    virtual int CountItemStacks(const char* pItemTypeId) = 0;
    // Null: any disease.
    virtual bool HasDisease(const char* pDiseaseId) = 0;
    virtual bool IsPoisoned() = 0;
    virtual bool IsParalyzed() = 0;
    virtual bool IsCursed() = 0;
    virtual bool KnowsSpell(const char* pSpellId) = 0;
    virtual bool HasSavedXp() = 0;
    virtual bool HasAbility(const char* pAbilityId) = 0;
    // False when the quest is not in the player's list.
    virtual bool FindZared(const char* pZaredId, bool& bSolved, bool& bFailed) = 0;

    // The game.
    virtual uint32_t GetGameMinutes() = 0;
    virtual int GetWeatherCloud() = 0;
    virtual int GetWeatherRain() = 0;
    virtual int Random(int n) = 0;
    virtual int GetGlobalValue(const char* pGlobalId) = 0;
    virtual int GetGlobalHourDiff(const char* pGlobalId) = 0;
    virtual int GetGlobalDayDiff(const char* pGlobalId) = 0;
    virtual const char* GetCurrentMapId() = 0;
    virtual const char* GetCurrentWorldId() = 0;

    // Map objects: by id on the maps of the current world, and the conversation's context object.
    virtual int GetObjectState(const char* pObjectId) = 0; // 0 when not found
    virtual bool IsMonsterDead(const char* pObjectId) = 0;
    // False when no such object or it has no monster.
    virtual bool FindMonster(const char* pObjectId, CConditionMonster& monster) = 0;
    virtual int GetContextObjectState() = 0; // 0 when none
    virtual bool GetContextMonster(CConditionMonster& monster) = 0;
};

// One test of a conversation: a kind's left value compared with a value.
class CTopicCondition
{
public:
    enum EKind
    {
        kNone = -1,
        kAlways = 0,
        kNever = 1,
        kAnswer = 2,
        kPCAlignment = 5,
        kPCHasItem = 18,
        kPCDiseased = 19,
        kPCKnowsSpell = 23,
        kPCHasAbility = 26,
        kPCWearWield = 27,
        kDiffTimeHour = 35,
        kDiffTimeDay = 36,
        kGlobal = 39,
        kPCZaredReceived = 42,
        kPCZaredFailed = 44,
        kLastKind = 60
    };
    enum EOperator
    {
        kEqual = 1,
        kNotEqual = 2,
        kGreater = 3,
        kGreaterEqual = 4,
        kLess = 5,
        kLessEqual = 6
    };

    CTopicCondition() = default;
    ~CTopicCondition();
    CTopicCondition(const CTopicCondition&) = delete;
    CTopicCondition& operator=(const CTopicCondition&) = delete;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CTopicCondition& other);
    CTopicCondition* Clone() const;
    void VisitDependencies(CReferenceVisitor* pPackage);

    bool Evaluate(CConditionContext* pContext) const;
    bool Compare(int64_t nLeft) const;

    const char* GetArgument() const { return m_pArgument; }
    void SetArgument(const char* pText);

    int16_t m_nValue = 0;
    int8_t m_nKind = kAlways;
    uint8_t m_nOperator = kEqual;
    uint8_t m_nArgument = 0; // index argument of the kinds that take one

private:
    // False when the kind has no left value.
    bool GetLeftValue(CConditionContext* pContext, int64_t& nLeft) const;

    char* m_pArgument = nullptr; // malloc id argument; null when none
};

// One answer the player may give to a response.
class CTopicAnswer
{
public:
    CTopicAnswer() = default;
    ~CTopicAnswer();
    CTopicAnswer(const CTopicAnswer&) = delete;
    CTopicAnswer& operator=(const CTopicAnswer&) = delete;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CTopicAnswer& other);
    CTopicAnswer* Clone() const;
    void VisitDependencies(CReferenceVisitor* pPackage);
    bool IsAvailable(CConditionContext* pContext) const;
    // An answer whose condition has kind -1 marks an empty slot.
    bool IsEmptySlot() const;

    const char* GetText() const { return m_pText; }
    void SetText(const char* pText);
    CTopicCondition* GetCondition() const { return m_pCondition; }
    // The answer takes the condition over; the old one is deleted.
    void SetCondition(CTopicCondition* pCondition);

private:
    CTopicCondition* m_pCondition = nullptr; // owned; null when none
    char* m_pText = nullptr;                 // malloc label; null when none
};

// One response of a topic: its conditions, text, answers and compiled script.
class CTopic
{
public:
    CTopic() = default;
    ~CTopic();
    CTopic(const CTopic&) = delete;
    CTopic& operator=(const CTopic&) = delete;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CTopic& other);
    CTopic* Clone() const;
    void VisitDependencies(CReferenceVisitor* pPackage);

    bool ConditionsHold(CConditionContext* pContext) const;
    bool HasAnswers() const;
    // Slot i of the output is answer i + 1 when it is available, else null; the number available.
    int GetAvailableAnswers(CTopicAnswer* pOut[kTopicAnswerSlots], CConditionContext* pContext) const;
    // The text of answer n (1..4); "" for an empty slot.
    const char* GetAnswerText(int n) const;

    // Null outside the slots.
    CTopicCondition* GetCondition(int nSlot) const;
    CTopicAnswer* GetAnswer(int nSlot) const;
    // The slot takes the object over; the old one is deleted. Ignored (and deleted) outside the slots.
    void SetCondition(int nSlot, CTopicCondition* pCondition);
    void SetAnswer(int nSlot, CTopicAnswer* pAnswer);

    const char* GetText() const { return m_pText; }
    void SetText(const char* pText);
    const uint8_t* GetCode() const { return m_pCode; }
    uint16_t GetCodeLength() const { return m_nCodeLength; }
    // A copy of the bytes; a length of 0 gives no code.
    void SetCode(const uint8_t* pCode, uint16_t nLength);

private:
    void FreeSlots();

    CTopicCondition* m_conditions[kTopicConditionSlots] = {};
    CTopicAnswer* m_answers[kTopicAnswerSlots] = {};
    char* m_pText = nullptr;    // malloc text; null when none
    uint8_t* m_pCode = nullptr; // malloc byte code; null when none
    uint16_t m_nCodeLength = 0;
};

// A topic or greeting: an id, a title, a question, an initial condition and the responses in order.
class CTopicList
{
public:
    CTopicList() = default;
    ~CTopicList();
    CTopicList(const CTopicList&) = delete;
    CTopicList& operator=(const CTopicList&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // With bWholeShared false a list marked shared is only a reference: marker, flag and id.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting, bool bWholeShared = false);
    void CopyFrom(const CTopicList& other);
    CTopicList* Clone() const;
    void VisitDependencies(CReferenceVisitor* pPackage);

    // The list owns the response; the new count (0 for null or a full list, the response deleted).
    int AddTopic(CTopic* pTopic);
    // Takes the response out and deletes it.
    void RemoveTopic(CTopic* pTopic);
    // The first response from the one after pAfter (from the start when null or not in the list) whose
    // conditions hold; from the start only when the initial condition holds.
    CTopic* FindNextTopic(CTopic* pAfter, CConditionContext* pContext) const;

    int GetTopicCount() const { return m_topics.GetCount(); }
    CTopic* GetTopic(int nIndex) const;

    const char* GetTitle() const { return m_pTitle; }
    void SetTitle(const char* pText);
    const char* GetQuestion() const { return m_pQuestion; }
    void SetQuestion(const char* pText);
    CTopicCondition* GetCondition() const { return m_pCondition; }
    void SetCondition(CTopicCondition* pCondition);

    bool IsShared() const { return m_nShared == 1; }
    // A shared list that no shared block holds: an id kept by an NPC type's block, which owns it.
    bool IsUnresolved() const { return m_bUnresolved; }
    // The list belongs to a shared block and an NPC type's block only refers to it.
    bool IsBorrowed() const { return IsShared() && !m_bUnresolved; }

    uint32_t m_nShared = 0; // 1 when the list belongs to the shared block

private:
    friend class CDialogue;

    CGameArray<CTopic> m_topics{4};
    CNamedRef m_Id;
    char* m_pTitle = nullptr;                // malloc text; null when none
    char* m_pQuestion = nullptr;             // malloc text; null when none
    CTopicCondition* m_pCondition = nullptr; // owned initial condition; null when none
    bool m_bUnresolved = false;
};

// One topic offered in a conversation: the list's title, the list and its response that applies now.
struct CTopicMatch
{
    const char* pTitle = nullptr; // the list's title; borrowed
    CTopicList* pList = nullptr;
    CTopic* pTopic = nullptr;
};

// A conversation block: topic lists and greeting lists. The shared block (no owner) owns its lists; an
// NPC type's block owns its own lists and refers to the shared block's lists.
class CDialogue
{
public:
    // The shared block.
    CDialogue();
    // An NPC type's block.
    explicit CDialogue(CNpcType* pOwner);
    ~CDialogue();
    CDialogue(const CDialogue&) = delete;
    CDialogue& operator=(const CDialogue&) = delete;

    // Stores the game, whose current world names the prefix of shared greetings.
    void Init(CGame* pGame);
    void Clear();

    // An NPC type's block; reading resolves the shared references against the serializer's game.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The shared block's record at the counter, which advances. 1 when read or written whole.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion);

    CTopicList* FindTopicList(const char* pId) const { return m_topics.FindByName(pId); }
    CTopicList* FindGreetingList(const char* pId) const { return m_greetings.FindByName(pId); }
    // The first topic, else the first greeting, of that id (no hash test).
    CTopicList* FindList(const char* pId) const;
    // The shared greeting of a base monster type: its name in the current world, else in "bres_".
    CTopicList* FindSharedGreeting(const char* pBaseTypeId) const;

    // The new count; the shared block marks the list shared first.
    int AddTopicList(CTopicList* pList);
    int AddGreetingList(CTopicList* pList);
    // A null list is ignored; a borrowed list is only taken out.
    void RemoveTopicList(CTopicList* pList);
    void RemoveGreetingList(CTopicList* pList);
    void SortTopicLists();
    void SortGreetingLists();
    static int CompareTitles(const void* a, const void* b);

    void CopyFrom(const CDialogue& other);
    CDialogue* Clone() const;
    void VisitDependencies(CReferenceVisitor* pPackage);

    int GetTopicListCount() const { return m_topics.GetCount(); }
    int GetGreetingListCount() const { return m_greetings.GetCount(); }
    CTopicList* GetTopicList(int nIndex) const;
    CTopicList* GetGreetingList(int nIndex) const;
    CNpcType* GetOwner() const { return m_pOwner; }
    void SetOwner(CNpcType* pOwner) { m_pOwner = pOwner; }
    bool IsShared() const { return m_nShared == 1; }

private:
    int AddList(CGameArray<CTopicList>& lists, CTopicList* pList);
    void RemoveList(CGameArray<CTopicList>& lists, CTopicList* pList);
    // Deletes a list of this block; NPC blocks that refer to it keep an unresolved reference instead.
    void DeleteList(CTopicList* pList);
    void ClearLists(CGameArray<CTopicList>& lists);
    void MergeLists(CGameArray<CTopicList>& lists, const CGameArray<CTopicList>& others);
    void CopyLists(CGameArray<CTopicList>& lists, const CGameArray<CTopicList>& others);
    bool SerializeLists(CGameArray<CTopicList>& lists, CSerializer* pSerializer, int nVersion, bool bWriting,
                        bool bWholeShared);
    // Lists read from nFrom on that are marked shared become the shared block's lists of their ids, or
    // unresolved references.
    void ResolveLists(CGameArray<CTopicList>& lists, int nFrom, bool bGreetings, const CDialogue* pShared);
    template <class TWorld>
    bool SaveWorldLists(CGameArray<CTopicList>& lists, const TWorld* pWorld, CSerializer* pSerializer,
                        int nVersion);
    int SaveRecord(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, bool bWritten);

    CGameArray<CTopicList> m_topics{4};
    CGameArray<CTopicList> m_greetings{4};
    CNpcType* m_pOwner = nullptr;
    uint32_t m_nShared = 0;
    CGame* m_pGame = nullptr;
    // Every block alive, so that a shared list deleted anywhere leaves no reference behind.
    CDialogue* m_pPrevBlock = nullptr;
    CDialogue* m_pNextBlock = nullptr;
};

template <class TWorld>
bool CDialogue::SaveWorldLists(CGameArray<CTopicList>& lists, const TWorld* pWorld, CSerializer* pSerializer,
                               int nVersion)
{
    uint16_t nCount = lists.CountInWorld(pWorld);
    pSerializer->Short(nCount);
    for (int i = 0; i < lists.GetCount() && !pSerializer->HasFailed(); ++i)
    {
        CTopicList* pList = lists.GetAt(i);
        if (pList && pList->GetId().IsInWorld(pWorld))
            pList->Serialize(pSerializer, nVersion, true, IsShared());
    }
    return !pSerializer->HasFailed();
}

template <class TWorld>
int CDialogue::Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
                    int nVersion)
{
    if (!pWriter || !pSerializer)
    {
        DebugHalt("CDialogue::Save: no writer");
        ++nRecord;
        return 0;
    }
    pSerializer->Rewind();
    pSerializer->Tag(kDialogueTag);
    const bool bWritten = SaveWorldLists(m_topics, pWorld, pSerializer, nVersion) &&
                          SaveWorldLists(m_greetings, pWorld, pSerializer, nVersion);
    return SaveRecord(pWriter, nRecord, pSerializer, bWritten);
}
