/*
 * Builds a small world in memory, saves it as a database, loads it back and reads the raw bytes of
 * the resulting file. AddTestRecordTypes has to run on a game before BuildTestWorld, which looks
 * up the orc and the rat by name and places them on its maps. BuildTestWorld registers pictures,
 * palettes and map object types in the game's tables first, then hangs the maps on the world,
 * because cells point straight at those types and palettes. SaveWorldFile and LoadWorldFile carry
 * the world through a file, and the last two functions let a test compare such files byte by byte
 * or record by record.
 */
#include "tests/support/WorldFixtures.h"

#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace testing_support
{

namespace
{

// A PAL picture of w x h pixels over n colours, pixel i of index i mod n; a malloc block.
uint8_t* MakePalPicture(uint16_t nWidth, uint16_t nHeight, uint16_t nColors, uint32_t& nSize)
{
    const uint32_t nPixels = uint32_t{nWidth} * nHeight;
    // Eight header bytes, one byte per pixel, a pad byte when the pixel count is odd, then two
    // bytes per colour. A 3 x 5 picture of 4 colours takes 8 + 15 + 1 + 8 = 32 bytes.
    nSize = 8 + nPixels + (nPixels & 1) + 2u * nColors;
    uint8_t* pData = static_cast<uint8_t*>(std::calloc(nSize, 1));
    pData[0] = 0;
    // The 16-bit header fields are stored low byte first, whatever the byte order of the machine.
    pData[2] = static_cast<uint8_t>(nWidth);
    pData[3] = static_cast<uint8_t>(nWidth >> 8);
    pData[4] = static_cast<uint8_t>(nHeight);
    pData[5] = static_cast<uint8_t>(nHeight >> 8);
    pData[6] = static_cast<uint8_t>(nColors);
    pData[7] = static_cast<uint8_t>(nColors >> 8);
    for (uint32_t i = 0; i < nPixels; ++i)
        pData[8 + i] = static_cast<uint8_t>(i % nColors);
    // The pad keeps the palette at an even offset: 24 for the 3 x 5 picture, not 23.
    uint8_t* pPalette = pData + 8 + nPixels + (nPixels & 1);
    for (uint16_t i = 0; i < nColors; ++i)
    {
        // Four colours come out as 0x1234, 0x2468, 0x369C and 0x48D0, all different, so a mixed-up
        // palette entry shows.
        const uint16_t nColor = static_cast<uint16_t>(0x1234 * (i + 1));
        pPalette[2 * i] = static_cast<uint8_t>(nColor);
        pPalette[2 * i + 1] = static_cast<uint8_t>(nColor >> 8);
    }
    return pData;
}

void AddPicture(CGame& game, const char* pId, uint16_t nWidth, uint16_t nHeight)
{
    uint32_t nSize = 0;
    uint8_t* pData = MakePalPicture(nWidth, nHeight, 4, nSize);
    // The block is handed over with its size and is not freed here.
    game.m_PictureCatalog.AddPicture(pData, nSize, pId);
}

// Makes a palette of four consecutive colours: 0xF800 as the first gives 0xF800 to 0xF803. The
// malloc block goes to the catalogue and is not freed here.
CPalette* AddPalette(CGame& game, const char* pId, uint16_t nFirstColor)
{
    uint16_t* pColors = static_cast<uint16_t*>(std::malloc(4 * sizeof(uint16_t)));
    for (int i = 0; i < 4; ++i)
        pColors[i] = static_cast<uint16_t>(nFirstColor + i);
    return game.m_PictureCatalog.CreatePaletteWithColours(pId, pColors, 4);
}

// Creates a type of the kind, names it and puts it into the game's table. The id and picture are
// set before AddType, so the table receives a finished type.
CMapObjectType* AddType(CGame& game, int nKind, const char* pId, const char* pPicture)
{
    CMapObjectType* pType = game.m_MapObjectTypes.CreateType(nKind, true);
    pType->GetId().SetName(pId);
    // A type without picture slots has no slot 0 to fill, and a null name leaves the slot as it
    // was created.
    if (pPicture && pType->GetPictureSlotCount() > 0)
        pType->SetPictureName(0, pPicture);
    game.m_MapObjectTypes.AddType(pType);
    return pType;
}

struct TestTypes
{
    CMapObjectType* pFloor;
    CMapObjectType* pCeiling;
    CMapObjectType* pWall;
    CMapObjectType* pDoor;
};

// Hangs a new map on the world. Game and world are set before Create runs; a surface map gets no
// ceiling type. The map starts empty, and its cells are filled by the caller.
CMapArea* AddMap(CWorld* pWorld, const char* pId, const char* pTitle, bool bSurface, const TestTypes& types)
{
    CMapArea* pMap = new CMapArea;
    pMap->SetGame(pWorld->GetGame());
    pMap->m_pWorld = pWorld;
    pMap->Create(pId, pTitle, bSurface);
    pMap->m_pFloorType = types.pFloor;
    if (!bSurface)
        pMap->m_pCeilingType = types.pCeiling;
    pWorld->AddMap(pMap);
    return pMap;
}

// Puts a wall with its palette on a cell, replacing what was there. The position must lie on the
// map, since the cell is used without a check.
void SetWall(CMapArea* pMap, int x, int y, CMapObjectType* pWall, CPalette* pPalette)
{
    CMapCell* pCell = pMap->GetCell(x, y);
    pCell->m_pBlock = pWall;
    pCell->m_pBlockPalette = pPalette;
}

void SetFloor(CMapArea* pMap, int x, int y, CMapObjectType* pFloor, CPalette* pPalette)
{
    CMapCell* pCell = pMap->GetCell(x, y);
    pCell->m_pFloor = pFloor;
    pCell->m_pFloorPalette = pPalette;
}

CMapObject* AddObject(CMapArea* pMap, const char* pId, int x, int y, const char* pScript)
{
    CMapObject* pObject = pMap->CreateMapObject(kObjectClassObject, x, y);
    pObject->SetName(pId);
    if (pScript)
        pObject->SetScript(pScript);
    return pObject;
}

// Places a persistent pile with one entry of the item type, nCount pieces at chance 50. The entry
// is filled in and added before the pile goes on the map.
CItemPile* AddPile(CMapArea* pMap, int x, int y, const char* pItemType, uint8_t nCount)
{
    CItemPile* pPile = pMap->CreateItemPile();
    CItemEntry* pEntry = new CItemEntry;
    pEntry->SetItemType(pItemType);
    pEntry->m_nCount = nCount;
    pEntry->m_nChance = 50;
    pPile->AddEntry(pEntry);
    pPile->m_nFlags = kPilePersistent;
    pMap->PlaceItemPile(pPile, x, y);
    return pPile;
}

CWorld* NewWorld(CGame& game)
{
    CWorld* pWorld = game.CreateWorld();
    pWorld->SetId(kTestWorldId);
    pWorld->m_Name.Assign("Mine of Tests");
    pWorld->m_FileName.Assign("MineWorld");
    // The header fields get differing nonzero values, so one that is lost or swapped on the way
    // through a file can be told apart; the four bytes of this word also differ, which reveals a
    // wrong byte order.
    pWorld->m_nHeaderWord = 0x01020304;
    pWorld->m_nHeaderByteA = 7;
    pWorld->m_nHeaderByteB = 9;
    pWorld->m_nConnectedCity = 2;
    pWorld->m_nDemo = 1;
    return pWorld;
}

} // namespace

void AddTestRecordTypes(CGame& game)
{
    // The maps of BuildTestWorld place just the sword; the potion is reached through the orc that
    // carries it, and no map names mine_unused.
    for (const char* pId : {"mine_sword", "mine_potion", "mine_unused"})
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pId);
        game.m_ItemTypeTable.AddItemType(pType);
    }
    // The orc and the rat stand on maps, the ghost on none.
    for (const char* pId : {"mine_orc", "mine_rat", "mine_ghost"})
    {
        CMonsterType* pType = new CMonsterType;
        pType->GetId().SetName(pId);
        pType->m_nStats[kStatHitPoints] = 30;
        game.m_MonsterTypeTable.AddMonsterType(pType);
    }
    CItemEntry* pCarried = new CItemEntry;
    pCarried->SetItemType("mine_potion");
    // The orc must be in the table by now, as the lookup result is used directly.
    game.m_MonsterTypeTable.FindMonsterType("mine_orc")->AddItemEntry(pCarried);
}

CWorld* BuildTestWorld(CGame& game)
{
    CWorld* pWorld = NewWorld(game);
    pWorld->m_nGridWidth = 1;
    pWorld->m_nGridHeight = 1;
    pWorld->m_SurfaceBaseId.Assign(kTestSurfaceBase);

    AddPicture(game, "mine_stone", 4, 4);
    // 15 pixels, an odd number, so this picture exercises the pad byte before the palette.
    AddPicture(game, "mine_grass", 3, 5);
    AddPicture(game, "mine_door", 2, 2);
    CPalette* pRed = AddPalette(game, "mine_red", 0xF800);
    CPalette* pBlue = AddPalette(game, "mine_blue", 0x001F);
    // No cell, map or water setting below refers to this palette.
    AddPalette(game, "mine_idle", 0x07E0);

    uint32_t nSize = 0;
    CPicture* pWorldPicture = new CPicture;
    // The world picture hangs on the world itself, outside the catalogue. Its 441 pixels are odd
    // too: 8 + 441 + 1 + 8 = 458 bytes.
    pWorldPicture->m_pData = MakePalPicture(21, 21, 4, nSize);
    pWorldPicture->m_nDataSize = nSize;
    pWorld->m_pWorldPicture = pWorldPicture;

    TestTypes types{};
    types.pFloor = AddType(game, kKindTexture, "mine_floor", "mine_grass");
    types.pCeiling = AddType(game, kKindTexture, "mine_ceiling", "mine_stone");
    types.pWall = AddType(game, kKindWall, "mine_wall", "mine_stone");
    types.pDoor = AddType(game, kKindDoor, "mine_door", "mine_door");
    pWorld->m_pWaterType = AddType(game, kKindTexture, "mine_water", "mine_grass");
    pWorld->m_pWaterPalette = pBlue;

    CMonsterType* pOrc = game.m_MonsterTypeTable.FindMonsterType("mine_orc");
    CMonsterType* pRat = game.m_MonsterTypeTable.FindMonsterType("mine_rat");

    CMapArea* pHall = AddMap(pWorld, "mine_hall", "The Hall", false, types);
    pHall->m_pFloorPalette = pRed;
    // Columns 3 to 10 get a wall in row 2 and floor in row 3; the floor is red in the odd columns
    // and without a palette in the even ones.
    for (int x = 3; x <= 10; ++x)
    {
        SetWall(pHall, x, 2, types.pWall, nullptr);
        SetFloor(pHall, x, 3, types.pFloor, x % 2 ? pRed : nullptr);
    }
    SetWall(pHall, 3, 5, types.pWall, pRed);
    pHall->GetHighCell(4, 4)->m_pBlock = types.pWall;
    CMapObject* pDoor = AddObject(pHall, "mine_door1", 6, 4, "mine_opendoor");
    pHall->GetCell(6, 4)->m_pBlock = types.pDoor;
    // The block refers to the door object by id, so the object has to be created first.
    pHall->GetCell(6, 4)->m_nBlockObject = pDoor->m_nId;
    AddObject(pHall, "mine_lever1", 7, 4, nullptr);
    pHall->CreateMonster(pOrc, 8, 3);
    pHall->CreateMonster(pRat, 9, 3);
    AddPile(pHall, 5, 3, "mine_sword", 2);
    // Runs after the map's contents are in place, since it works from what the map holds at that
    // moment.
    pHall->ComputeUsedRect();

    CMapArea* pCave = AddMap(pWorld, "mine_cave", "The Cave", false, types);
    // The walls at (0, 0) and (34, 34) lie at opposite ends, with the chest and the rat between
    // them.
    SetWall(pCave, 0, 0, types.pWall, nullptr);
    SetWall(pCave, 34, 34, types.pWall, pRed);
    AddObject(pCave, "mine_chest", 12, 12, nullptr);
    pCave->CreateMonster(pRat, 20, 20);
    pCave->ComputeUsedRect();

    CMapArea* pSurface = AddMap(pWorld, "mine_surf0101", "The Fields", true, types);
    // A strip of floor down column 10 through rows 0 to 20; the pile below lies at its middle.
    for (int y = 0; y < 21; ++y)
        SetFloor(pSurface, 10, y, types.pFloor, nullptr);
    AddPile(pSurface, 10, 10, "mine_sword", 1);
    pSurface->ComputeUsedRect();
    return pWorld;
}

int SaveWorldFile(CWorld* pWorld, const char* pName)
{
    CPdbWriter writer;
    writer.Init(pWorld->GetGame());
    writer.SetHeader(pWorld->m_FileName.GetString(), "VrLW", "VrLm", false, false);
    // A failed Save returns 0 before Write, so no file is written from half a world.
    if (!pWorld->Save(&writer))
        return 0;
    return writer.Write(pName);
}

int LoadWorldFile(CGame& game, const char* pName, CWorld** ppWorld)
{
    CPdbFile db;
    db.Init(&game);
    // The world is created and reported before the file is opened, so after a failed Open the
    // caller still gets a world, one that nothing was loaded into.
    CWorld* pWorld = game.CreateWorld();
    if (ppWorld)
        *ppWorld = pWorld;
    if (!db.Open(pName))
        return 0;
    return pWorld->Load(&db);
}

std::vector<RecordSpan> DatabaseRecordSpans(const std::vector<uint8_t>& file)
{
    std::vector<RecordSpan> spans;
    if (file.size() < kPdbHeaderSize)
        return spans;
    // The record count is stored high byte first: bytes 1 and 2 mean 258 records.
    const uint32_t nCount = uint32_t{file[76]} << 8 | file[77];
    // Checked before the loop, which then reads whole entries without further tests.
    if (file.size() < kPdbHeaderSize + kPdbEntrySize * nCount)
        return spans;
    for (uint32_t i = 0; i < nCount; ++i)
    {
        const uint8_t* pEntry = &file[kPdbHeaderSize + kPdbEntrySize * i];
        RecordSpan span{};
        span.offset =
            uint32_t{pEntry[0]} << 24 | uint32_t{pEntry[1]} << 16 | uint32_t{pEntry[2]} << 8 | pEntry[3];
        // The id comes from the last two bytes of the entry; bytes 4 and 5 are passed over.
        span.id = static_cast<uint16_t>(pEntry[6] << 8 | pEntry[7]);
        spans.push_back(span);
    }
    for (size_t i = 0; i < spans.size(); ++i)
    {
        // A record has no stored length, so it ends where the next begins, which relies on rising
        // offsets. Offsets 100 and 140 in a file of 200 bytes give sizes 40 and 60.
        const uint32_t nEnd = i + 1 < spans.size() ? spans[i + 1].offset : static_cast<uint32_t>(file.size());
        spans[i].size = nEnd - spans[i].offset;
    }
    return spans;
}

std::vector<uint8_t> WithoutDates(std::vector<uint8_t> file)
{
    // Clears bytes 36 to 51. The file came by value, so the caller's bytes stay as they are, and a
    // shorter file is cleared up to its end.
    for (size_t i = 36; i < 52 && i < file.size(); ++i)
        file[i] = 0;
    return file;
}

} // namespace testing_support
