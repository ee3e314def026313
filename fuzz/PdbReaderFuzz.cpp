// A Palm database as the program opens one from the data folder, every record read by id, as bytes and
// as text.
#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "fuzz/FuzzSupport.h"

#include <memory>

namespace
{

std::vector<fuzz::Bytes> KitDatabases()
{
    std::vector<fuzz::Bytes> seeds;
    for (const char* pName : {"VelmoranDemo", "VelmoranData", "VelmoranSound"})
        seeds.push_back(fuzz::ReadKitDatabase(pName));
    return seeds;
}

} // namespace

VELMORAN_FUZZ_TARGET(pdb_reader, KitDatabases)
{
    if (!fuzz::WriteDataFile("Fuzz.pdb", pData, nSize))
        return;
    CPdbFile db;
    if (!db.Open("Fuzz"))
        return;
    for (int i = 0; i < db.GetRecordCount(); ++i)
    {
        std::unique_ptr<CMemBlock> pRecord(db.ReadRecord(db.GetRecordId(i)));
        std::unique_ptr<CMemBlock> pText(db.ReadRecordText(db.GetRecordId(i)));
    }
    db.Close();
}
