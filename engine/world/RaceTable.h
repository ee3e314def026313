#pragma once
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CGame;
class CSerializer;

constexpr uint8_t kRaceTableTag = 78;
constexpr uint8_t kRaceTag = 79;
// Races are numbered 0 to 5, character classes 1 to 6.
constexpr int kRaceCount = 6;
constexpr int kCharClassCount = 6;
// The race that the player's rules treat as undead.
constexpr int kRaceUndead = 1;
constexpr int kClassPrimarySkills = 6;
// From this format version a race record holds its intro text.
constexpr int kVersionRaceIntroText = 52;

// One of the six built-in races; a world may change its texts and initial ability.
class CRace
{
public:
    CRace() = default;
    ~CRace();
    CRace(const CRace&) = delete;
    CRace& operator=(const CRace&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    const char* GetName() const { return m_Name.GetString(); }
    const char* GetInitialAbility() const { return m_pInitialAbility; }
    const char* GetDescription() const { return m_pDescription; }
    const char* GetIntroText() const { return m_pIntroText; }
    void SetInitialAbility(const char* pText);
    void SetDescription(const char* pText);
    void SetIntroText(const char* pText);

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CRace& other);
    CRace* Clone() const;
    // The initial ability.
    void VisitDependencies(CReferenceVisitor* pPackage);

    CGameString m_Name{10};

private:
    CNamedRef m_Id;
    char* m_pInitialAbility = nullptr; // an ability id; malloc texts, null when none
    char* m_pDescription = nullptr;
    char* m_pIntroText = nullptr;
};

// The six races at indexes 0 to 5.
class CRaceTable : public CFixedRecordTable<CRace, kRaceCount, kRaceTableTag>
{
public:
    // Stores the owner and builds the built-in races.
    void Init(CGame* pGame);

    // An index outside 0..5 is a consistency failure and gives null.
    CRace* GetRace(int nIndex);
    const char* GetName(int nIndex) const;
    // The race whose id is the text (hash first); null when none.
    CRace* FindById(const char* pId);
};

// One of the six built-in character classes; never stored, and of no world.
class CCharClass
{
public:
    CCharClass() = default;
    ~CCharClass();
    CCharClass(const CCharClass&) = delete;
    CCharClass& operator=(const CCharClass&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    const char* GetName() const { return m_pName; }
    const char* GetDescription() const { return m_pDescription; }
    void SetName(const char* pText);
    void SetDescription(const char* pText);

    uint8_t m_nPrimarySkills[kClassPrimarySkills] = {}; // skill indexes 1..20

private:
    CNamedRef m_Id;
    char* m_pName = nullptr; // malloc texts; null when none
    char* m_pDescription = nullptr;
};

// The six character classes at indexes 1 to 6, which player creation offers.
class CCharClassTable
{
public:
    CCharClassTable() = default;
    ~CCharClassTable() = default;
    CCharClassTable(const CCharClassTable&) = delete;
    CCharClassTable& operator=(const CCharClassTable&) = delete;

    // Stores the owner, then SetDefaults.
    void Init(CGame* pGame);
    void SetDefaults();
    // An index outside 1..6 is a consistency failure and changes nothing.
    void SetClass(int nIndex, const char* pId, const char* pName, const char* pDescription,
                  const uint8_t (&skills)[kClassPrimarySkills]);
    CGame* GetOwner() const { return m_pGame; }

    // An index outside 1..6 is a consistency failure and gives null.
    CCharClass* GetClass(int nIndex);
    const char* GetName(int nIndex) const;

private:
    const CCharClass* ClassAt(int nIndex) const;

    CGame* m_pGame = nullptr;
    CCharClass m_classes[kCharClassCount]; // class n at n - 1
};
