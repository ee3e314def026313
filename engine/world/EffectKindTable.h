#pragma once
#include "engine/world/EffectList.h"

#include <cstdint>
#include <initializer_list>

class CGame;

// The names of the effect kinds and, per effect usage code, the kinds that may be chosen there with the
// mode each takes. Built once by Init and never changed.
class CEffectKindTable
{
public:
    // Room per usage code, the closing 0 included.
    static constexpr int kListSize = 50;

    CEffectKindTable() = default;
    ~CEffectKindTable() = default;
    CEffectKindTable(const CEffectKindTable&) = delete;
    CEffectKindTable& operator=(const CEffectKindTable&) = delete;

    void Init(CGame* pGame);
    // Nothing to release: the table stays valid.
    void Clear() {}

    // The name of a kind; the empty text outside 1..58.
    const char* GetName(int nKind) const;
    // The number of kinds in the list of a usage code; 0 outside 0..16.
    int GetListLength(int nUsage) const;
    // The mode that a kind takes in the list of a usage code; 0 when the list does not hold it.
    uint8_t FindMode(int nUsage, int nKind) const;

    CGame* m_pGame = nullptr;
    const char* m_names[kEffectKindCount] = {};
    // Per usage code the kinds in list order and the mode of each, both ended by a 0.
    uint8_t m_kinds[kUsageCount][kListSize] = {};
    uint8_t m_modes[kUsageCount][kListSize] = {};

private:
    void BuildKindLists1();
    void BuildKindLists2();
    void BuildKindLists3();
    // One run of kinds that take the same mode, after what the list of the code holds already.
    void AddRun(int nUsage, uint8_t nMode, std::initializer_list<uint8_t> kinds);
};
