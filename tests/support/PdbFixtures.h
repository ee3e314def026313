#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support
{

struct PdbRecordBytes
{
    uint16_t id;
    std::vector<uint8_t> bytes;
};

// The bytes of a Palm database as the engine lays it out: the big-endian 78-byte header with the given
// type and creator, one 8-byte entry per record, then each record on a multiple of 4 followed by two
// zero bytes. The name is "db", dates and the other header fields are 0.
std::vector<uint8_t> MakePdbBytes(const char* pType, const char* pCreator,
                                  const std::vector<PdbRecordBytes>& records);

// Big-endian access to such bytes, for fixtures that damage them.
void PutBigEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
uint32_t GetBigEndian32(const std::vector<uint8_t>& bytes, size_t offset);


} // namespace testing_support
