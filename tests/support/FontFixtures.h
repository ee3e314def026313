#pragma once
#include "tests/support/PdbFixtures.h"

#include <cstdint>
#include <vector>

// Font strips made in code for the built-in glyph tables.
namespace testing_support
{

// A strip picture (stored PAL data) for the glyph table of the record: as wide as the table's last glyph
// ends and as high as the table says, columns 0-4 index 0 and every glyph column the given index; a
// palette of eight colours, entry i being RGB565 i * 0x0841.
std::vector<uint8_t> MakeSolidFontStrip(uint16_t nRecord, uint8_t nIndex);

// The five strip records 3010-3014, each solid in the given index.
std::vector<PdbRecordBytes> SolidFontStrips(uint8_t nIndex);

// Writes the records as the interface database "VelmoranData.pdb" in the test's data folder.
bool WriteInterfaceDatabase(const std::vector<PdbRecordBytes>& records);

} // namespace testing_support
