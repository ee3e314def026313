#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Layout tables (record 3002 of the interface database) made in code.
namespace testing_support
{

struct LayoutItemSpec
{
    uint16_t key;
    uint16_t x;
    uint16_t y;
    uint16_t w;
    uint16_t h;
};

// The layout of a form for one device kind.
struct KindLayoutSpec
{
    uint16_t kind;
    uint16_t width;
    uint16_t height;
    std::vector<LayoutItemSpec> items;
};

// One entry of the form table with its own kind table.
struct FormEntrySpec
{
    uint16_t formId;
    std::vector<KindLayoutSpec> kinds;
};

// A form of the size for the editor's device kind without items, for a test that opens the form on the way.
inline FormEntrySpec PlainForm(uint16_t nFormId, uint16_t nWidth = 480, uint16_t nHeight = 320)
{
    return {nFormId, {{4, nWidth, nHeight, {}}}};
}

// The record: the form table, then for each entry its kind table followed by its layouts.
std::vector<uint8_t> MakeLayoutRecord(const std::vector<FormEntrySpec>& forms);

// Puts the bytes in place of the game's layout record.
inline void SetLayoutRecord(CGame& game, const std::vector<uint8_t>& bytes)
{
    delete game.m_pLayoutRecord;
    game.m_pLayoutRecord = new CMemBlock(static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(game.m_pLayoutRecord->GetData(), bytes.data(), bytes.size());
}

} // namespace testing_support
