#pragma once
#include "engine/world/EffectList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CSerializer;

constexpr uint8_t kAbilityTableTag = 10;
constexpr uint8_t kAbilityTag = 11;

// A named, permanent bundle of effects that a player character can have.
class CAbility : public CEffectBundle
{
public:
    CAbility() = default;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CAbility& other);
    CAbility* Clone() const;
};

// The game's abilities of every loaded world.
class CAbilityTable : public CRecordTable<CAbility, kAbilityTableTag>
{
};
