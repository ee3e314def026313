#pragma once
#include "engine/base/GameArray.h"

#include <cstdint>

class CSerializer;

// One effect entry: an effect kind with its strength, duration and what it refers to.
class CEffect
{
public:
    CEffect() = default;
    ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    CEffect* CopyFrom(const CEffect& other);
    CEffect* Clone() const;
    // Every number equal and both arguments none or equal texts.
    bool IsEqual(const CEffect& other) const;

    const char* GetArgument() const { return m_pArgument; }
    void SetArgument(const char* pText);

    // The save-game form: argument, the four numbers, sub-index, mode, kind and radius.
    bool SaveState(CSerializer* pSerializer);
    bool LoadState(CSerializer* pSerializer);

    int16_t m_nMagnitudeBase = 0;
    int16_t m_nMagnitudePerLevel = 0; // hundredths per level
    int16_t m_nDurationBase = 0;      // turns
    int16_t m_nDurationPerLevel = 0;  // hundredths of a turn per level
    uint8_t m_nRadius = 0;            // spells: 0 one target, 1 an area
    uint8_t m_nSubIndex = 0;          // skill, attribute or creature class the kind names
    uint8_t m_nMode = 0;              // 1 on hit, 2 casts a spell, 3 constant, 4 once
    uint8_t m_nKind = 0;              // 1..58

private:
    // Both directions make the same calls.
    bool SerializeState(CSerializer* pSerializer);

    char* m_pArgument = nullptr; // malloc id of the record the entry names; null when none
};

// The owned effect entries of an item type or of one item, with the price they add.
class CEffectList
{
public:
    CEffectList() = default;
    CEffectList(const CEffectList&) = delete;
    CEffectList& operator=(const CEffectList&) = delete;

    int GetCount() const { return m_entries.GetCount(); }
    // Null outside 0..count - 1.
    CEffect* GetAt(int nIndex) const;
    // The list takes the entry over.
    void Add(CEffect* pEffect);
    void CopyFrom(const CEffectList& other);
    CEffectList* Clone() const;
    // Same number of entries and entry i equal to entry i; the price value is not compared.
    bool IsEqual(const CEffectList* pOther) const;

    // The save-game form: price value, count and each entry. Reading appends.
    bool SaveState(CSerializer* pSerializer);
    bool LoadState(CSerializer* pSerializer);

    int32_t m_nPriceValue = 0;

private:
    CGameArray<CEffect> m_entries{4};
};
