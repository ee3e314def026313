/*
 * Pins the word layout of the view records and what their clear methods leave behind. FillWords
 * numbers a record's 16-bit words in memory order, so a later mismatch names the word that moved
 * or was wrongly cleared.
 */
#include "engine/render/ViewRecords.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

// The record's words in memory order.
template <class TRecord> const uint16_t* Words(const TRecord& record)
{
    return reinterpret_cast<const uint16_t*>(&record);
}

template <class TRecord> void FillWords(TRecord& record, uint16_t nFirst)
{
    uint16_t* pWords = reinterpret_cast<uint16_t*>(&record);
    for (size_t i = 0; i < sizeof(TRecord) / sizeof(uint16_t); ++i)
        pWords[i] = static_cast<uint16_t>(nFirst + i);
}

TEST(ViewRecords, WallSpritesClearOneSideOrAll)
{
    CViewWallSprites wall;
    FillWords(wall, 1);
    wall.Clear(2);
    // Nine rows of four sides: a side owns every fourth word, so clearing side 2 zeroes words 2,
    // 6, 10 and so on up to 34.
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(Words(wall)[i], i % 4 == 2 ? 0 : i + 1) << i;
    wall.Clear(4);
    wall.Clear(-2);
    EXPECT_EQ(Words(wall)[0], 1) << "a side outside 0..3 clears nothing";
    wall.Clear(-1);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(Words(wall)[i], 0) << i;
    EXPECT_EQ(&Words(wall)[4 * 8 + 3], &wall.m_codes[3]) << "row 8, side 3";
}

TEST(ViewRecords, CellClearKeepsNeutralLightAndFreeSpriteClearKeepsTheRest)
{
    CViewCell cell;
    EXPECT_EQ(cell.m_nLight, kViewLightNeutral);
    FillWords(cell, 1);
    cell.ClearFreeSprite();
    // The free sprite occupies words 4 to 8, and word 11 is the light.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Words(cell)[i], i >= 4 && i <= 8 ? 0 : i + 1) << i;
    cell.Clear();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Words(cell)[i], i == 11 ? kViewLightNeutral : 0) << i;
}

TEST(ViewRecords, SpriteWordsInOrder)
{
    CViewSprite sprite;
    FillWords(sprite, 1);
    EXPECT_EQ(sprite.m_nKind, 1);
    EXPECT_EQ(sprite.m_pictures[0], 2);
    EXPECT_EQ(sprite.m_palettes[0], 9);
    // Seven pictures fill words 1 to 7 and seven palettes words 8 to 14, so the first x is word
    // 15, numbered 16.
    EXPECT_EQ(sprite.m_x[0], 16);
    EXPECT_EQ(sprite.m_y[6], 29);
    EXPECT_EQ(sprite.m_nHeight, 30);
    EXPECT_EQ(sprite.m_nTag, 31);
    CViewSprite copy = sprite;
    sprite.Clear();
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(Words(sprite)[i], 0) << i;
    EXPECT_EQ(copy.m_nTag, 31);
}

} // namespace
