#pragma once
#include "engine/base/NamedRef.h"
#include "engine/world/EffectList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CExportPackage;
class CSerializer;

constexpr uint8_t kDiseaseTableTag = 12;
constexpr uint8_t kDiseaseTag = 13;
// From this format version on a disease stores its enchantable flag.
constexpr int kVersionDiseaseEnchantable = 121;

// A named bundle of effects that the player character can catch and carry.
class CDisease
{
public:
    CDisease() = default;
    ~CDisease();
    CDisease(const CDisease&) = delete;
    CDisease& operator=(const CDisease&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    const char* GetName() const { return m_pName; }
    void SetName(const char* pText);

    int GetEffectCount() const { return m_effects.GetCount(); }
    // Null (a consistency failure) outside the list.
    CEffect* GetEffect(int nIndex) const;
    // The disease takes the entry over; null is a consistency failure.
    void AddEffect(CEffect* pEffect);
    // Takes the entry out and deletes it; null is a consistency failure.
    void RemoveEffect(CEffect* pEffect);

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CDisease& other);
    CDisease* Clone() const;
    void VisitDependencies(CExportPackage* pPackage);

    uint8_t m_nSeriousness = 1; // 1..100; the effect costs use it
    uint8_t m_bEnchantable = 1; // may be chosen for the Infect disease enchantment

private:
    CNamedRef m_Id;
    char* m_pName = nullptr;          // malloc text shown in the game; null when none
    CGameArray<CEffect> m_effects{4}; // in order
};

// The game's diseases of every loaded world.
class CDiseaseTable : public CRecordTable<CDisease, kDiseaseTableTag>
{
};
