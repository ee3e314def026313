/*
 * Gives the fuzz targets a registry to enter themselves in, a private copy of the kit's databases
 * to read and write, one shared game, and seeds built with the engine's own script compiler and
 * picture writers. The folder comes first: the game is created on top of it at the first request
 * and lives until the process ends. A small state value remembers which worlds the game holds, so
 * that the slow loading is skipped while they still fit the request. Callers keep that value true
 * by calling KitWorldsChange, or by taking the game through KitGame, which does it for them. The
 * script seeds need that game; the made pictures do not.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/base/PdbFile.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/VqEncoder.h"
#include "engine/world/World.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

namespace fuzz
{

std::vector<FuzzTargetInfo>& FuzzTargets()
{
    // Built on the first call, because registrars in other source files run during static
    // initialisation, in no fixed order between files. A plain global could still be unconstructed
    // when the first of them adds its target.
    static std::vector<FuzzTargetInfo> targets;
    return targets;
}

// The result points into the registry's vector, so a target registered later may leave it
// dangling. Look targets up once static initialisation is over.
const FuzzTargetInfo* FindFuzzTarget(const std::string& name)
{
    for (const FuzzTargetInfo& target : FuzzTargets())
        if (target.name == name)
            return &target;
    return nullptr;
}

FuzzTargetRegistrar::FuzzTargetRegistrar(const char* pName, FuzzEntry entry, SeedMaker seeds)
{
    FuzzTargets().push_back({pName, entry, seeds});
}

Bytes ReadWholeFile(const std::string& path)
{
    // A stream that failed to open yields the end iterator at once, so an unreadable file and an
    // empty one give the same result.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace
{

// Kept at file scope because an exit handler takes no arguments.
std::string g_kitDataRoot;

void RemoveKitDataFolder()
{
    // The error_code overload reports a failed removal without throwing; an exception that left an
    // exit handler would end the process abnormally.
    std::error_code ignored;
    std::filesystem::remove_all(g_kitDataRoot, ignored);
}

std::string MakeKitDataFolder()
{
    namespace fs = std::filesystem;
    // In memory where the system has such a folder: a play run may write the settings file on every tap,
    // and a disk makes each write wait for the data to reach it.
    std::error_code error;
    const fs::path kMemoryFolder = "/dev/shm";
    // The folder may exist and still refuse writes, hence the second test.
    const bool bInMemory = fs::is_directory(kMemoryFolder, error) && access(kMemoryFolder.c_str(), W_OK) == 0;
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    // The unique name keeps fuzzers that run in parallel out of each other's files.
    std::string pattern = ((bInMemory ? kMemoryFolder : fs::temp_directory_path()) / "velmoran-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        std::perror("mkdtemp");
        std::abort();
    }
    const fs::path root = pattern;
    fs::create_directory(root / "data");
    fs::create_directory(root / "config");
    // Targets write into the copy, so the kit's own folder stays as it was.
    for (const fs::directory_entry& entry : fs::directory_iterator(VELMORAN_KIT_DATA))
        if (entry.path().extension() == ".pdb")
            fs::copy_file(entry.path(), root / "data" / entry.path().filename());
    g_kitDataRoot = root.string();
    std::atexit(RemoveKitDataFolder);
    return g_kitDataRoot;
}

// Loads a kit world database into a new world of the game, which becomes current.
bool LoadKitWorld(CGame& game, const char* pFile)
{
    CPdbFile db;
    db.Init(&game);
    if (!db.Open(pFile))
        return false;
    // Reached only once the database is open, so a missing file adds no world. If Load fails, the
    // new world is already the current one; LoadKitWorlds ends the process in that case.
    CWorld* pWorld = game.CreateWorld();
    game.SetCurrentWorld(pWorld);
    return pWorld && pWorld->Load(&db);
}

} // namespace

const std::string& UseKitDataFolder()
{
    static const std::string root = MakeKitDataFolder();
    static const std::string data = root + "/data";
    static const std::string config = root + "/config";
    // Set again on each call, replacing whatever value the variables have by then; the folder
    // itself is made on the first call only.
    setenv("VELMORAN_DATA_DIR", data.c_str(), 1);
    setenv("VELMORAN_CONFIG_DIR", config.c_str(), 1);
    return data;
}

Bytes ReadKitDatabase(const std::string& name)
{
    // Reads the kit's original file, not the copy in the data folder, so the seeds do not depend
    // on what a target wrote there. The name comes without its extension, unlike the names that
    // WriteDataFile and ReadDataFile take.
    return ReadWholeFile(std::string(VELMORAN_KIT_DATA) + "/" + name + ".pdb");
}

bool WriteDataFile(const std::string& name, const uint8_t* pData, size_t nSize)
{
    std::ofstream out(UseKitDataFolder() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // result.
    out.close();
    return static_cast<bool>(out);
}

Bytes ReadDataFile(const std::string& name)
{
    return ReadWholeFile(UseKitDataFolder() + "/" + name);
}

namespace
{

// The worlds that the kit game holds unchanged since KitGameWithWorlds loaded them.
enum class KitWorlds
{
    kChanged,
    kBase,
    kBaseAndDemo,
    kPlay // base and demo, changed by play
};
// Starts as changed, which no request accepts, so the first one loads the worlds.
KitWorlds g_kitWorlds = KitWorlds::kChanged;
uint64_t g_nKitGameUses = 0;

CGame& TheKitGame()
{
    ++g_nKitGameUses;
    static const std::unique_ptr<CGame> pGame = []
    {
        // Making the folder before the game registers its removal first. Exit handlers and static
        // destructors run in reverse order, so the game is destroyed while its folder still
        // exists.
        UseKitDataFolder();
        auto pNew = std::make_unique<CGame>();
        if (!pNew->Init(kDeviceKindEditor))
            std::fprintf(stderr, "fuzz: %s\n", pNew->GetInitError());
        return pNew;
    }();
    UseKitDataFolder();
    return *pGame;
}

} // namespace

CGame& KitGame()
{
    // The caller may alter anything from here on, so the worlds are marked before the game is
    // handed out. The price is a full reload at the next KitGameWithWorlds or KitGameForPlay.
    KitWorldsChange();
    return TheKitGame();
}

CGame& KitGameWithWorlds(bool bDemo)
{
    CGame& game = TheKitGame();
    const KitWorlds wanted = bDemo ? KitWorlds::kBaseAndDemo : KitWorlds::kBase;
    // Asking twice with bDemo true loads once; a following call with false loads again, without
    // the demo world. After KitGameForPlay the state is kPlay, which equals neither wanted value,
    // so worlds changed by play are not handed out as fresh.
    if (g_kitWorlds != wanted)
    {
        LoadKitWorlds(game, bDemo);
        g_kitWorlds = wanted;
    }
    return game;
}

CGame& KitGameForPlay()
{
    CGame& game = TheKitGame();
    // Freshly loaded base and demo worlds do not count as kPlay, so the first play call after
    // KitGameWithWorlds(true) loads them once more.
    if (g_kitWorlds != KitWorlds::kPlay)
    {
        LoadKitWorlds(game, true);
        g_kitWorlds = KitWorlds::kPlay;
    }
    return game;
}

uint64_t KitGameUses()
{
    // A caller's own request counts too: if the number was 7 after its last request, it reads 8
    // after its next one when nobody else came between. KitWorldsChange does not raise it.
    return g_nKitGameUses;
}

void KitWorldsChange()
{
    g_kitWorlds = KitWorlds::kChanged;
}

void LoadKitWorlds(CGame& game, bool bDemo)
{
    // The player's lists point into the records that the reset deletes.
    game.GetPlayer()->ClearLists();
    game.Reset();
    const char* const baseWorlds[] = {"VelmoranMusic", "VelmoranSound", "VelmoranRes", "VelmoranBase"};
    for (const char* pFile : baseWorlds)
    {
        if (!LoadKitWorld(game, pFile))
        {
            std::fprintf(stderr, "fuzz: the kit world %s does not load\n", pFile);
            std::abort();
        }
    }
    if (bDemo && !LoadKitWorld(game, "VelmoranDemo"))
    {
        std::fprintf(stderr, "fuzz: the kit world VelmoranDemo does not load\n");
        std::abort();
    }
    // Runs after the last world is in, so that the indexes cover the demo world's pictures as
    // well.
    game.RebuildPictureIndexes();
    // LoadKitWorld makes each world current in turn, so the current world here is the demo world,
    // the last one loaded.
    if (bDemo)
        game.m_pCurrentWorld->SetCurrentMap(game.m_pCurrentWorld->GetMapAt(0));
    game.GetPlayer()->ResetPlayer();
}

const std::vector<std::string>& DemoScriptSources()
{
    // Each comma ends one script; neighbouring literals without a comma join into the same script,
    // so a dropped comma silently merges two.
    static const std::vector<std::string> sources = {
        "if (evtuse()) { message(\"%CAAN% lever moves.\"); demo_door.setlockedstate(0); demo_door.open(); }\n"
        "else if (evthit()) { setdamage(getdamage() / 2); return; } else default();\n",
        "// the clock and the globals\nsetglobal(\"base_g\", 5); x = getglobal(\"base_g\") + random(6);\n"
        "setglobalstr(\"base_s\", \"abc\"); passtime(0, 2, 30); passtimeto(\"700pm\");\n"
        "y = gethour() * 60 + getminute() - getdaydiff(\"base_g\"); if (isnight() || !isdaylight()) z++;\n",
        "player.receiveitem(\"base_bread\", 2); player.receivegold(50); player.addhp(-5);\n"
        "player.addxp(100); player.addskillvalue(\"base_lockpick\", 3);\n"
        "player.addattributevalue(\"base_strength\", 2);\n"
        "if (player.hasitem(\"base_bread\", 1)) player.removeitem(\"base_bread\", 1);\n"
        "player.addquest(\"base_main\"); player.solvequest(\"base_main\"); player.addfame(-3);\n",
        "demo_chest.open(); demo_trap.settrappedstate(0); demo_door.close(); demo_door.setlockedstate(101);\n"
        "if (demo_door.isopened() == 0) { demo_lever.seton(); demo_lever.setstate(3); }\n",
        "setweathercloud(\"\", 80); setweatherrain(60); playsound(\"bsnd_cdooropen\", 7);\n"
        "playmusic(\"bmus_dungeon\"); attractmonsters(5); calmmonsters(5); resetmapfog(\"demo_keep\");\n",
        "createmonsterpos(\"base_cyclops\", 12, 12); createmonsterdir(\"base_cyclops\", \"north\");\n"
        "removemonstertypes(\"base_cyclops\"); player.movepos(13, 11); player.turn(\"east\");\n",
        "questionyesno(\"Pull it?\"); if (answer() == 1) { createobjectlist(\"Where?\");\n"
        "addobjecttolist(\"demo_door\", \"Door\"); showobjectlist(); } talknpc(\"demo_keeper\");\n"
        "playscene(\"base_main\"); player.move(\"demo_chest\");\n",
        "player.addspell(\"base_light\"); player.executespell(\"base_light\", 50);\n"
        "player.movetojail(\"demo_door\"); player.moveback(); player.clearjail();\n"
        "x = player.gethighestskill(\"base_lockpick,base_stealth\");\n"
        "player.infectdisease(\"base_pox\"); player.curedisease(\"base_pox\"); player.sethp(1);\n"
        "player.removexp(10, 1); player.restoresavedxp(); player.movebyship(\"demo_door\", \"Sail?\");\n",
        "message(\"%PCName% the %PCRace% has %PCGold% on day %Day%, %Date%: %Global:base_g% in %Map%.\");\n"
        "a = \"t\" \"u\"; b = a + 5 - 2; c = !b && (a || 0); d++; e -= 3 % 2; f = (1 + 2) * 3 | 4 & 1;\n",
    };
    return sources;
}

std::vector<Bytes> DemoScriptByteCode()
{
    CGame& game = KitGameWithWorlds(true);
    CMapArea* pMap = nullptr;
    CMapObject* pLever = game.m_pCurrentWorld->LocateMapObject("demo_lever", pMap);
    game.m_ScriptHost.SetEventContext(0, pLever, pMap, nullptr, kScriptModeMainGame);
    std::vector<Bytes> codes;
    for (const std::string& source : DemoScriptSources())
    {
        // A script that does not compile is skipped, so the result can be shorter than
        // DemoScriptSources and its positions need not match.
        if (game.m_ScriptEngine.Compile(source.c_str()) != kScriptErrorNone)
            continue;
        int nSize = 0;
        uint8_t* pCode = game.m_ScriptEngine.EmitCode(nSize);
        if (pCode)
            codes.emplace_back(pCode, pCode + nSize);
        // The code was copied into the vector above, and the buffer belongs to this function.
        // Freeing null does nothing, so the failed case needs no branch.
        std::free(pCode);
    }
    // The context refers to the demo's lever and map, which a later world reset deletes, and other
    // targets share this script host.
    game.m_ScriptHost.ResetContext(kScriptModeMainGame);
    game.m_ScriptEngine.Reset();
    return codes;
}

namespace
{

imaging::Image<imaging::Rgb32Pixel> Gradient(uint32_t nWidth, uint32_t nHeight, bool bWhiteCorner)
{
    imaging::Image<imaging::Rgb32Pixel> image;
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    image.m_pixels.resize(static_cast<size_t>(nWidth) * nHeight);
    for (uint32_t y = 0; y < nHeight; ++y)
        for (uint32_t x = 0; x < nWidth; ++x)
        {
            imaging::Rgb32Pixel& pixel = image.m_pixels[static_cast<size_t>(y) * nWidth + x];
            // The white part is the top left quarter: for the 14 x 10 sprite, x below 7 and y
            // below 5. Elsewhere the channels wrap at 256, so x = 7, y = 1 gives red 259 + 11 =
            // 270, stored as 14.
            const bool bWhite = bWhiteCorner && x < nWidth / 2 && y < nHeight / 2;
            pixel.m_nRed = bWhite ? 255 : static_cast<uint8_t>(x * 37 + y * 11);
            pixel.m_nGreen = bWhite ? 255 : static_cast<uint8_t>(y * 53);
            pixel.m_nBlue = bWhite ? 255 : static_cast<uint8_t>((x ^ y) * 29);
        }
    return image;
}

// More than 256 codewords make a VQ16 picture.
Bytes VqPicture(uint32_t nWidth, uint32_t nHeight, uint32_t nCodewords, bool bSprite)
{
    imaging::vq::SDCodec codec;
    codec.m_nCodebookSize = nCodewords;
    imaging::vq::VQImage vq;
    if (bSprite)
        codec.EncodeSprite(Gradient(nWidth, nHeight, true), vq);
    else
        codec.Encode(Gradient(nWidth, nHeight, false), vq);
    Bytes picture(VQPictureSize(vq));
    // A failed write gives an empty picture, as in the two makers below; MadePictures drops those.
    if (!WriteVQPicture(vq, picture.data(), static_cast<uint32_t>(picture.size()), bSprite))
        return {};
    return picture;
}

Bytes PalPicture(uint32_t nWidth, uint32_t nHeight, uint32_t nColours, bool bTransparent)
{
    imaging::IndexedImage image;
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    // The remainder keeps each index inside the palette. Adding the row number shifts the rows: at
    // width 5 with 5 colours the first row is 0 2 4 1 3 and the second 1 3 0 2 4, where i * 7
    // alone would repeat the first.
    for (uint32_t i = 0; i < nWidth * nHeight; ++i)
        image.m_pixels.push_back((i * 7 + i / nWidth) % nColours);
    image.m_palette = Gradient(nColours, 1, false).m_pixels;
    Bytes picture(PalPictureSize(image));
    if (!WritePalPicture(image, picture.data(), static_cast<uint32_t>(picture.size()), bTransparent))
        return {};
    return picture;
}

Bytes BitPicture(uint32_t nWidth, uint32_t nHeight)
{
    imaging::Image<uint32_t> mask;
    mask.m_nWidth = nWidth;
    mask.m_nHeight = nHeight;
    // Rows are padded to whole 32-bit words: a width of 37 takes (37 + 31) / 32 = 2 words, so 5
    // rows take 10.
    mask.m_pixels.resize(static_cast<size_t>((nWidth + 31) / 32) * nHeight);
    // Counting from i + 1 keeps the first word from being 0; the product wraps at 32 bits.
    for (size_t i = 0; i < mask.m_pixels.size(); ++i)
        mask.m_pixels[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
    Bytes picture(BitPictureSize(mask));
    if (!WriteBitPicture(mask, picture.data(), static_cast<uint32_t>(picture.size())))
        return {};
    return picture;
}

} // namespace

std::vector<Bytes> MadePictures()
{
    std::vector<Bytes> pictures{VqPicture(16, 12, 40, false),  VqPicture(14, 10, 20, true),
                                VqPicture(40, 32, 512, false), PalPicture(5, 3, 5, false),
                                PalPicture(50, 50, 30, true),  BitPicture(37, 5)};
    // An empty seed would carry no picture at all, so a maker that failed costs one seed and not
    // the run.
    std::erase_if(pictures, [](const Bytes& picture) { return picture.empty(); });
    return pictures;
}

} // namespace fuzz
