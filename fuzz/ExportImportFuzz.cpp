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
    // Every record of the export is read, also over the world's own.
    pWorld->Import(&db, report, [](const char*, const char*) { return kOverwriteYesToAll; });
    // Whatever the import took in is shown and saved.
    pWorld->SetCurrentMap(pWorld->GetMapAt(0));
    if (CMainGameScreen* pScreen = game.GetMainGameScreen())
        pScreen->LoadWindow();
    CPdbWriter writer;
    writer.Init(&game);
    pWorld->Save(&writer);
}
