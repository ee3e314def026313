#pragma once
#include "engine/world/EffectList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CSerializer;

constexpr uint8_t kDiseaseTableTag = 12;
constexpr uint8_t kDiseaseTag = 13;
// From this format version on a disease stores its enchantable flag.
constexpr int kVersionDiseaseEnchantable = 121;

// A named bundle of effects that the player character can catch and carry.
class CDisease : public CEffectBundle
{
public:
    CDisease() = default;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CDisease& other);
    CDisease* Clone() const;

    uint8_t m_nSeriousness = 1; // 1..100; the effect costs use it
    uint8_t m_bEnchantable = 1; // may be chosen for the Infect disease enchantment
};

// The game's diseases of every loaded world.
class CDiseaseTable : public CRecordTable<CDisease, kDiseaseTableTag>
{
};
