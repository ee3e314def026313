#pragma once
#include "engine/base/NamedRef.h"
#include "engine/world/EffectList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CExportPackage;
class CSerializer;

constexpr uint8_t kAbilityTableTag = 10;
constexpr uint8_t kAbilityTag = 11;

// A named, permanent bundle of effects that a player character can have.
class CAbility
{
public:
    CAbility() = default;
    ~CAbility();
    CAbility(const CAbility&) = delete;
    CAbility& operator=(const CAbility&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    const char* GetName() const { return m_pName; }
    void SetName(const char* pText);

    int GetEffectCount() const { return m_effects.GetCount(); }
    // Null (a consistency failure) outside the list.
    CEffect* GetEffect(int nIndex) const;
    // The ability takes the entry over; null is a consistency failure.
    void AddEffect(CEffect* pEffect);
    // Takes the entry out and deletes it; null is a consistency failure.
    void RemoveEffect(CEffect* pEffect);

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CAbility& other);
    CAbility* Clone() const;
    void VisitDependencies(CExportPackage* pPackage);

private:
    CNamedRef m_Id;
    char* m_pName = nullptr;          // malloc text shown in the game; null when none
    CGameArray<CEffect> m_effects{4}; // in order
};

// The game's abilities of every loaded world.
class CAbilityTable : public CRecordTable<CAbility, kAbilityTableTag>
{
};
