/*
 * Builds Palm database images in memory and reads or patches their big-endian fields. The entry
 * table is reserved up front, and each entry is filled in when its record is appended.
 */
#include "tests/support/PdbFixtures.h"

#include <cstring>

namespace testing_support
{

std::vector<uint8_t> MakePdbBytes(const char* pType, const char* pCreator,
                                  const std::vector<PdbRecordBytes>& records)
{
    std::vector<uint8_t> bytes(78 + 8 * records.size(), 0);
    bytes[0] = 'd';
    bytes[1] = 'b';
    // Four bytes are copied whatever the strings hold, so both must have at least four.
    std::memcpy(&bytes[60], pType, 4);
    std::memcpy(&bytes[64], pCreator, 4);
    bytes[76] = static_cast<uint8_t>(records.size() >> 8);
    bytes[77] = static_cast<uint8_t>(records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        // Rounds the end up to a multiple of 4 before the offset is stored: with one record the
        // table ends at 86 and the data starts at 88.
        bytes.resize((bytes.size() + 3) & ~size_t{3}, 0);
        const size_t entry = 78 + 8 * i;
        PutBigEndian32(bytes, entry, static_cast<uint32_t>(bytes.size()));
        bytes[entry + 6] = static_cast<uint8_t>(records[i].id >> 8);
        bytes[entry + 7] = static_cast<uint8_t>(records[i].id);
        bytes.insert(bytes.end(), records[i].bytes.begin(), records[i].bytes.end());
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

void PutBigEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    // The shifts run 24, 16, 8, 0, so the highest byte comes first.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t GetBigEndian32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | bytes[offset + i];
    return value;
}



} // namespace testing_support
