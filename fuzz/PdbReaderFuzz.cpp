// A Palm database as the program opens one from the data folder, whatever its creator, every record read
// by id, as bytes and as text.
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "fuzz/FuzzSupport.h"

#include <memory>

namespace
{

// The demo world, and a database of a few records: an empty one, odd sizes, one id twice.
std::vector<fuzz::Bytes> SmallDatabases()
{
    CPdbWriter writer;
    writer.Init(&fuzz::KitGame());
    writer.SetHeader("FuzzSeed", "DATA", "VrLm", false, false);
    const uint8_t text[] = {'a', 'b', 'c', 0, 'd'};
    writer.AddRecordData(1, text, sizeof text);
    writer.AddRecordData(2, nullptr, 0);
    writer.AddRecordData(3000, text, 3);
    writer.AddRecordData(1, text, 1);
    std::vector<fuzz::Bytes> seeds{fuzz::ReadKitDatabase("VelmoranDemo")};
    if (writer.Write("FuzzSeed"))
        seeds.push_back(fuzz::ReadDataFile("FuzzSeed.pdb"));
    return seeds;
}

} // namespace

VELMORAN_FUZZ_TARGET(pdb_reader, SmallDatabases)
{
    if (!fuzz::WriteDataFile("Fuzz.pdb", pData, nSize))
        return;
    CPdbFile db;
    db.Init(&fuzz::KitGame());
    CGameString name("Fuzz");
    if (!db.OpenName(name))
        return;
    for (int i = 0; i < db.GetRecordCount(); ++i)
    {
        std::unique_ptr<CMemBlock> pRecord(db.ReadRecord(db.GetRecordId(i)));
        std::unique_ptr<CMemBlock> pText(db.ReadRecordText(db.GetRecordId(i)));
    }
    db.Close();
}
