/*
 * Makes font strip pictures to fit the built-in glyph tables and writes them, as database records,
 * to the test's data folder. A strip takes its size from the glyph table, so it follows the table
 * when that changes.
 */
#include "tests/support/FontFixtures.h"

#include "engine/imaging/GameFont.h"
#include "tests/support/TestFolders.h"

#include <algorithm>

namespace testing_support
{

namespace
{

constexpr uint16_t kPaletteSize = 8;

void Put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

std::vector<uint8_t> MakeSolidFontStrip(uint16_t nRecord, uint8_t nIndex)
{
    const CGlyphTable* pTable = FindGlyphTable(nRecord);
    // An unknown record gives an empty vector, which callers can tell from a strip because a strip
    // has at least a header and palette.
    if (!pTable)
        return {};
    int nWidth = 0;
    for (int i = 0; i < pTable->m_nCount; ++i)
        nWidth = std::max<int>(nWidth, pTable->m_pEntries[i].m_nEndX);
    const int nHeight = pTable->m_nHeight;
    const size_t nPixels = static_cast<size_t>(nWidth) * nHeight;
    const size_t nPaletteOffset = 8 + nPixels + (nPixels & 1);
    std::vector<uint8_t> bytes(nPaletteOffset + 2 * kPaletteSize, 0);
    Put16(bytes, 2, static_cast<uint16_t>(nWidth));
    Put16(bytes, 4, static_cast<uint16_t>(nHeight));
    Put16(bytes, 6, kPaletteSize);
    for (int y = 0; y < nHeight; ++y)
    {
        // Columns before kMissingGlyphEndX keep index 0, so a missing glyph looks different from a
        // real one when nIndex is not 0.
        for (int x = static_cast<int>(kMissingGlyphEndX); x < nWidth; ++x)
            bytes[8 + static_cast<size_t>(y) * nWidth + x] = nIndex;
    }
    // Each step adds 1 to red, 2 to green and 1 to blue, giving a grey ramp: entry 3 is 0x18C3.
    for (uint16_t i = 0; i < kPaletteSize; ++i)
        Put16(bytes, nPaletteOffset + 2 * i, static_cast<uint16_t>(i * 0x0841));
    return bytes;
}

std::vector<PdbRecordBytes> SolidFontStrips(uint8_t nIndex)
{
    std::vector<PdbRecordBytes> records;
    for (uint16_t nRecord :
         {kFontStripSmall, kFontStripTitle, kFontStripMedium, kFontStripLarge, kFontStripHuge})
        records.push_back({nRecord, MakeSolidFontStrip(nRecord, nIndex)});
    return records;
}

bool WriteInterfaceDatabase(const std::vector<PdbRecordBytes>& records)
{
    return WriteFileBytes(DataPath("VelmoranData.pdb"), MakePdbBytes("VrLD", "VrLm", records));
}

} // namespace testing_support
