/*
 * Assembles in memory the records of a complete interface database, for tests to write out whole
 * or with one record taken away. Each slot picture carries its record number in its width, so a
 * test can tell from a loaded picture which record it came from.
 */
#include "tests/support/InterfaceDataFixtures.h"

#include "engine/game/InterfacePictureMap.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/SoundFixtures.h"

#include <algorithm>

namespace testing_support
{

namespace
{

constexpr uint16_t kMarkBase = 3000;

void Put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

// The record must lie above 3000, or the width is zero or wraps. Record 3005 gives 5 pixels and a
// pad byte, so its palette starts at 14.
std::vector<uint8_t> MakeMarkedPicture(uint16_t nRecord)
{
    const uint16_t nWidth = static_cast<uint16_t>(nRecord - kMarkBase);
    const size_t nPaletteOffset = 8 + nWidth + (nWidth & 1);
    std::vector<uint8_t> bytes(nPaletteOffset + 2, 0);
    Put16(bytes, 2, nWidth);
    Put16(bytes, 4, 1);
    Put16(bytes, 6, 1);
    Put16(bytes, nPaletteOffset, 0xFFFF);
    return bytes;
}

std::vector<UiPictureSlot> DesktopUiPictureSlots()
{
    std::vector<UiPictureSlot> slots;
    // Both ends of a run are included, and records advance with slots: a run from slot 10 and
    // record 3100 pairs slot 12 with 3102.
    for (const InterfacePictureRun& run : kInterfacePictureRuns)
        for (int nSlot = run.nFirstSlot; nSlot <= run.nLastSlot; ++nSlot)
            slots.push_back({nSlot, static_cast<uint16_t>(run.nFirstRecord + nSlot - run.nFirstSlot)});
    return slots;
}

std::vector<PdbRecordBytes> CompleteInterfaceRecords()
{
    std::vector<PdbRecordBytes> records = SolidFontStrips(1);
    // One form (id 9) whose kind table lays it out for no kind.
    records.push_back({3002, std::vector<uint8_t>{0x01, 0x00, 0x06, 0x00, 0x09, 0x00, 0x00, 0x00}});
    records.push_back({3200, MakeMarkedPicture(3200)});
    for (const UiPictureSlot& slot : DesktopUiPictureSlots())
        records.push_back({slot.nRecord, MakeMarkedPicture(slot.nRecord)});
    records.push_back({4031, MakePcmWav(8, 11025, 100)});
    records.push_back({4032, MakePcmWav(16, 22050, 50)});
    // The records were gathered by kind, so they are put in id order here.
    std::sort(records.begin(), records.end(),
              [](const PdbRecordBytes& a, const PdbRecordBytes& b) { return a.id < b.id; });
    return records;
}

// The list is taken by value, so the caller's own stays complete; an id that is not there changes
// nothing.
std::vector<PdbRecordBytes> WithoutRecord(std::vector<PdbRecordBytes> records, uint16_t nId)
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [nId](const PdbRecordBytes& record) { return record.id == nId; }),
                  records.end());
    return records;
}

} // namespace testing_support
