// An export database imported into the kit's demo world, with the base worlds loaded as the editor has
// them; the world is then shown and saved.
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

// Exports of the demo world: each map alone, and all its maps together.
std::vector<fuzz::Bytes> DemoExports()
{
    CGame& game = fuzz::KitGame();
    fuzz::LoadKitWorlds(game, true);
    CWorld* pWorld = game.m_pCurrentWorld;
    std::vector<fuzz::Bytes> seeds;
    const auto exportMaps = [&](int nFirst, int nLast, bool bRecords = false)
    {
        CExportPackage package(&game, CExportPackage::kModeExport);
        if (bRecords)
        {
            package.AddSelected(kExportNpcType, "demo_keeper");
            package.AddSelected(kExportScript, "demo_leverpull");
        }
        for (int i = nFirst; i <= nLast; ++i)
            package.AddSelected(kExportMap, pWorld->GetMapAt(i)->GetId().GetName());
        CPdbWriter writer;
        writer.Init(&game);
        writer.SetHeader("FuzzSeedExport", "VrLE", "VrLm", false, false);
        if (pWorld->Export(&writer, &package) && writer.Write("FuzzSeedExport"))
            seeds.push_back(fuzz::ReadDataFile("FuzzSeedExport.pdb"));
    };
    for (int i = 0; i < pWorld->GetMapCount(); ++i)
        exportMaps(i, i);
    exportMaps(0, pWorld->GetMapCount() - 1);
    exportMaps(0, pWorld->GetMapCount() - 1, true);
    return seeds;
}

// The bytes that the world saves.
fuzz::Bytes SavedBytes(CGame& game, CWorld& world)
{
    CPdbWriter writer;
    writer.Init(&game);
    writer.SetHeader("FuzzCheck", "VrLd", "VrLm", false, false);
    world.Save(&writer);
    fuzz::Bytes bytes = writer.Write("FuzzCheck") ? fuzz::ReadDataFile("FuzzCheck.pdb") : fuzz::Bytes();
    // The header's creation, modification and backup dates follow the clock.
    if (bytes.size() >= 48)
        std::fill(bytes.begin() + 36, bytes.begin() + 48, uint8_t{0});
    return bytes;
}

} // namespace

VELMORAN_FUZZ_TARGET(export_import, DemoExports)
{
    CGame& game = fuzz::KitGameWithWorlds(true);
    if (!fuzz::WriteDataFile("FuzzExport.pdb", pData, nSize))
        return;
    CPdbFile db;
    db.Init(&game);
    if (!db.Open("FuzzExport"))
        return;
    CGameString report;
    fuzz::KitWorldsChange();
    CWorld* pWorld = game.m_pCurrentWorld;
    // The demo world as loaded, every run alike.
    static const fuzz::Bytes loaded = SavedBytes(game, *pWorld);
    // Every record of the export is read, also over the world's own.
    if (!pWorld->Import(&db, report, [](const char*, const char*) { return kOverwriteYesToAll; }))
    {
        // A refused import leaves the world as it was.
        if (SavedBytes(game, *pWorld) != loaded)
        {
            std::fprintf(stderr, "export_import: a refused import changed the world (%s)\n",
                         report.GetString());
            std::abort();
        }
        return;
    }
    // Whatever the import took in is shown and saved.
    pWorld->SetCurrentMap(pWorld->GetMapAt(0));
    if (CMainGameScreen* pScreen = game.GetMainGameScreen())
        pScreen->LoadWindow();
    CPdbWriter writer;
    writer.Init(&game);
    pWorld->Save(&writer);
}
