/*
 * Runs the whole generation: Generate prepares the output folder and the environment, starts one
 * engine game object and passes it to each database writer in turn, stopping at the first failure.
 * The interface database is put together here from records built elsewhere in the kit, where empty
 * data means that a record could not be made.
 */
#include "tools/kit/Kit.h"

#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace kit
{

namespace
{

constexpr uint16_t kFontStrips[] = {kFontStripSmall, kFontStripTitle, kFontStripMedium, kFontStripLarge,
                                    kFontStripHuge};
// Paired by position with kUiSoundRecords, whose length drives the loop, so a new record there
// needs a recipe here.
constexpr const char* kUiSoundRecipes[] = {"uiclick", "uiconfirm"};

bool AddRecord(CPdbWriter& writer, uint16_t nId, const std::vector<uint8_t>& data, const char* pWhat)
{
    if (data.empty())
    {
        std::fprintf(stderr, "velmoran-kit: could not make %s (record %u)\n", pWhat, nId);
        return false;
    }
    writer.AddRecordData(nId, data.data(), static_cast<uint32_t>(data.size()));
    return true;
}

} // namespace

int WriteInterfaceDatabase(CGame* pGame)
{
    CPdbWriter writer;
    writer.Init(pGame);
    writer.SetHeader(kInterfaceDatabaseName, kDatabaseType, kCreator, false, false);
    bool bMade = AddRecord(writer, kLayoutRecord, BuildLayoutRecord(pGame), "the layout table");
    // The &= still makes the call after an earlier failure, so one run reports every record that
    // could not be made.
    for (uint16_t nStrip : kFontStrips)
        bMade &= AddRecord(writer, nStrip, BuildFontStrip(nStrip), "a font strip");
    for (const PictureRecord& picture : BuildInterfacePictures())
        bMade &= AddRecord(writer, picture.m_nRecord, picture.m_data, "an interface picture");
    for (size_t i = 0; i < std::size(kUiSoundRecords); ++i)
        bMade &= AddRecord(writer, kUiSoundRecords[i], BuildWav(kUiSoundRecipes[i]), "an interface sound");
    // Nothing is written unless all records were made. Success is 1 here, but 0 in Generate.
    return bMade && writer.Write(kInterfaceDatabaseName) ? 1 : 0;
}

int Generate(const std::string& folder)
{
    if (!QDir().mkpath(QString::fromStdString(folder)))
    {
        std::fprintf(stderr, "velmoran-kit: cannot make the folder %s\n", folder.c_str());
        return 1;
    }
    // The engine writes into this folder; its settings go to a folder of their own that is thrown away,
    // and it stays silent.
    QTemporaryDir settings;
    setenv("VELMORAN_DATA_DIR", QDir(QString::fromStdString(folder)).absolutePath().toLocal8Bit().constData(),
           1);
    setenv("VELMORAN_CONFIG_DIR", settings.path().toLocal8Bit().constData(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // Constructed after the environment is set. Being declared after the temporary folder, the
    // game is also destroyed before that folder is removed.
    CGame game;
    game.Init(kDeviceKindEditor);
    if (!WriteInterfaceDatabase(&game))
    {
        std::fprintf(stderr, "velmoran-kit: cannot write %s\n", kInterfaceDatabaseName);
        return 1;
    }
    if (!WriteBaseWorlds(&game))
    {
        std::fprintf(stderr, "velmoran-kit: cannot write the base worlds\n");
        return 1;
    }
    if (!WriteDemoWorld(&game))
    {
        std::fprintf(stderr, "velmoran-kit: cannot write the demo world\n");
        return 1;
    }
    return 0;
}

} // namespace kit
