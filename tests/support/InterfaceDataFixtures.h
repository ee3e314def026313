#pragma once
#include "tests/support/PdbFixtures.h"

#include <cstdint>
#include <vector>

// The interface database as the game's start-up reads it, made in code.
namespace testing_support
{

// A palettized picture one pixel high whose width tells the record it was made for: record - 3000.
std::vector<uint8_t> MakeMarkedPicture(uint16_t nRecord);

// The interface picture records of the desktop device kind: for each picture slot that the game fills,
// the slot and its record (the form background is not among them).
struct UiPictureSlot
{
    int nSlot;
    uint16_t nRecord;
};
std::vector<UiPictureSlot> DesktopUiPictureSlots();

// Every record that the game's start-up reads: the font strips, the layout table 3002, the form background
// 3200 and the slot pictures (marked pictures), and the sounds 4031 and 4032 (small WAV files).
std::vector<PdbRecordBytes> CompleteInterfaceRecords();

// The records without the one with the id.
std::vector<PdbRecordBytes> WithoutRecord(std::vector<PdbRecordBytes> records, uint16_t nId);

} // namespace testing_support
