/*
 * Turns drawn images, ids and script source into records held by one CGame, and finally writes a
 * world built on them to a database file. The functions share no state of their own: they meet in
 * the game's picture catalogue, type tables and script list, and refer to each other's records
 * mostly by id. That sets the order of calls: a picture must be in the catalogue before its
 * recoloured palette is made, a base item type before the item types on it, and the world complete
 * before SaveWorld. Two functions make the given world current for a single step and then put the
 * former one back.
 */
#include "tools/kit/WorldBuilder.h"

#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include "engine/base/GameString.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/script/ScriptEngine.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/World.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kit
{

namespace
{

// The world writer makes each record in a buffer of 65,000 bytes; a picture record adds its tag and
// alignment to the stored picture.
constexpr uint32_t kMaxStoredPicture = 64000;

// The catalogue gets a malloc'd copy because the caller's vector dies when the caller returns. The
// block is not freed here.
bool AddData(CGame* pGame, const char* pId, const std::vector<uint8_t>& data)
{
    // An encoder that produced nothing counts as a failure, which AddPicture then reports.
    if (data.empty())
        return false;
    uint8_t* pCopy = static_cast<uint8_t*>(std::malloc(data.size()));
    std::memcpy(pCopy, data.data(), data.size());
    return pGame->m_PictureCatalog.AddPicture(pCopy, static_cast<uint32_t>(data.size()), pId) != nullptr;
}

} // namespace

// The file name given here is used again by SaveWorld, both as the database's name in its header
// and as the file to write.
CWorld* NewWorld(CGame* pGame, const char* pId, const char* pName, const char* pFileName,
                 uint8_t nConnectedCity)
{
    CWorld* pWorld = pGame->CreateWorld();
    pWorld->SetId(pId);
    pWorld->m_Name.Assign(pName);
    pWorld->m_FileName.Assign(pFileName);
    pWorld->m_nConnectedCity = nConnectedCity;
    return pWorld;
}

// The PAL form is tried first and replaced by VQ only when it exceeds the limit. A keyed picture
// has no such second try, so one that is too big as PAL ends in the error message. Exactly 64,000
// bytes still fits.
bool AddPicture(CGame* pGame, const char* pId, const QImage& image, bool bKeyed)
{
    std::vector<uint8_t> data = ToPalPicture(image, bKeyed);
    if (data.size() > kMaxStoredPicture && !bKeyed)
        data = ToVqPicture(image, kMaxStoredPicture);
    if (data.size() <= kMaxStoredPicture && AddData(pGame, pId, data))
        return true;
    std::fprintf(stderr, "velmoran-kit: cannot make the picture %s\n", pId);
    return false;
}

// Reads the stored picture's RGB565 colours in place, turns each one's hue and stores the result
// as a palette with the same number of entries in the same order, so the picture's indices still
// match.
CPalette* AddRecolouredPalette(CGame* pGame, const char* pId, const char* pPictureId, int nHueShift)
{
    const CPicture* pPicture = pGame->m_PictureCatalog.FindPicture(pPictureId);
    if (!pPicture || !pPicture->m_pData || PictureBlobType(pPicture->m_pData) > 2)
        return nullptr;
    const CPictureHeaderRef header(pPicture->m_pData);
    // A palette stands in for a PAL picture's colours or for a VQ picture's codebook, four colours a
    // codeword.
    const uint32_t nColours = uint32_t{header.GetEntryCount()} * (PictureBlobType(pPicture->m_pData) ? 4 : 1);
    // Checked before narrowing to 16 bits: 16,384 codewords make 65,536 colours, which would wrap
    // to a count of 0.
    if (nColours > 0xFFFF)
        return nullptr;
    const uint16_t nCount = static_cast<uint16_t>(nColours);
    const uint8_t* pSource = PictureBlobPalette(pPicture->m_pData);
    // At least one element is requested, since malloc may return null for a size of zero.
    uint16_t* pColours = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * (nCount ? nCount : 1)));
    for (uint16_t i = 0; i < nCount; ++i)
    {
        imaging::Rgb32Pixel pixel;
        pixel.SetRgb565(reinterpret_cast<const uint16_t*>(pSource + 2 * i));
        QColor colour(pixel.m_nRed, pixel.m_nGreen, pixel.m_nBlue);
        // Qt gives greys a hue of -1. They count as hue 0 here, and as their saturation is 0 they
        // stay grey whatever the shift.
        const int nHue = colour.hsvHue() < 0 ? 0 : colour.hsvHue();
        // Adding 360 keeps the sum from going negative for shifts down to -360, as % keeps the
        // sign in C++. Hue 10 turned by -30 gives 340, and hue 350 turned by 30 gives 20.
        colour.setHsv((nHue + nHueShift + 360) % 360, colour.hsvSaturation(), colour.value());
        imaging::Rgb32Pixel turned;
        turned.m_nRed = static_cast<uint8_t>(colour.red());
        turned.m_nGreen = static_cast<uint8_t>(colour.green());
        turned.m_nBlue = static_cast<uint8_t>(colour.blue());
        pColours[i] = turned.ToRgb565();
    }
    return pGame->m_PictureCatalog.CreatePaletteWithColours(pId, pColours, nCount);
}

CMapObjectType* AddType(CGame* pGame, int nKind, const char* pId, const char* pName,
                        const std::vector<std::string>& pictures, const std::vector<std::string>& palettes)
{
    CMapObjectType* pType = pGame->m_MapObjectTypes.CreateType(nKind, true);
    if (!pType)
        return nullptr;
    pType->GetId().SetName(pId);
    pType->m_pName = StrDup(pName);
    // Animation kinds have as many frame slots as frames.
    while (pType->GetPictureSlotCount() < static_cast<int>(pictures.size()))
        pType->AddPictureSlot(new CPictureName);
    // Both bounds are needed: a kind may have more slots than ids were given, and the spare slots
    // are then left as they are.
    for (size_t i = 0; i < pictures.size() && static_cast<int>(i) < pType->GetPictureSlotCount(); ++i)
        pType->SetPictureName(static_cast<int>(i), pictures[i].c_str());
    // The empty name holds the base palette's place, so that the palettes given come after it.
    pType->AddName("");
    for (const std::string& palette : palettes)
        pType->AddName(palette.c_str());
    pGame->m_MapObjectTypes.AddType(pType);
    return pType;
}

CMapArea* AddMap(CWorld* pWorld, const char* pId, const char* pTitle, bool bSurface, CMapObjectType* pFloor,
                 CMapObjectType* pCeiling)
{
    CMapArea* pMap = new CMapArea;
    pMap->SetGame(pWorld->GetGame());
    pMap->m_pWorld = pWorld;
    pMap->Create(pId, pTitle, bSurface);
    pMap->m_pFloorType = pFloor;
    // A surface map ignores the ceiling passed in.
    if (!bSurface)
        pMap->m_pCeilingType = pCeiling;
    pWorld->AddMap(pMap);
    return pMap;
}

int SaveWorld(CWorld* pWorld)
{
    // Enchanted item types keep the storage and price that their effects cost, as the item type dialog
    // computes them.
    CGame* pGame = pWorld->GetGame();
    // Prices are recalculated with this world as the current one, which is restored before
    // anything is written, so a failed save leaves the game's current world unchanged too.
    CWorld* pCurrent = pGame->m_pCurrentWorld;
    pGame->m_pCurrentWorld = pWorld;
    pGame->m_ItemTypeTable.RecalculatePrices();
    pGame->m_pCurrentWorld = pCurrent;

    CPdbWriter writer;
    writer.Init(pGame);
    writer.SetHeader(pWorld->m_FileName.GetString(), kWorldType, kCreator, false, false);
    // The file is written only if the world's records were all made.
    if (pWorld->Save(&writer) && writer.Write(pWorld->m_FileName.GetString()))
        return 1;
    std::fprintf(stderr, "velmoran-kit: cannot save the world %s\n", pWorld->m_Id.GetString());
    return 0;
}

// The picture goes in first, so that no item picture record is added for an image that could not
// be stored.
bool AddItemPicture(CGame* pGame, const char* pId, const QImage& image, bool bInventory)
{
    if (!AddPicture(pGame, pId, image, true))
        return false;
    CBaseItemPicture* pPicture = new CBaseItemPicture;
    pPicture->GetId().SetName(pId);
    pPicture->m_nInventory = bInventory ? 1 : 0;
    pPicture->AddName("");
    pGame->m_ItemTypeTable.AddBaseItemPicture(pPicture);
    return true;
}

// Faces are stored opaque, so pure white stays a colour and a large face may fall back to VQ.
bool AddFace(CGame* pGame, const char* pId, const QImage& image, bool bPlayerFace)
{
    if (!AddPicture(pGame, pId, image, false))
        return false;
    CNpcFace* pFace = new CNpcFace;
    pFace->GetId().SetName(pId);
    pFace->m_bPlayerFace = bPlayerFace ? 1 : 0;
    pGame->m_npcFaces.Add(pFace);
    return true;
}

CBaseItemType* AddBaseItemType(CGame* pGame, const char* pId, const char* pInventoryPicture,
                               const char* pDroppedPicture, uint8_t nCategory, uint8_t nSubtype)
{
    CBaseItemType* pBase = new CBaseItemType;
    pBase->GetId().SetName(pId);
    pBase->SetInventoryPicture(pInventoryPicture);
    pBase->SetDroppedPicture(pDroppedPicture);
    pBase->m_nCategory = nCategory;
    pBase->m_nSubtype = nSubtype;
    // A price adds the storage of an item without enchantments: only what can be enchanted holds any.
    pBase->m_nEnchantStorage = 0;
    pGame->m_ItemTypeTable.AddBaseItemType(pBase);
    return pBase;
}

CBaseItemType* AddDrawnBaseItemType(CGame* pGame, const char* pId, const char* pPicture, uint8_t nCategory,
                                    uint8_t nSubtype)
{
    // The insertion point is just after the first underscore: in "demo_book" it is found at 4, so
    // "drop" goes in at 5 and gives "demo_dropbook". Without an underscore, npos + 1 wraps to 0
    // and the word goes in front.
    std::string dropped(pPicture);
    dropped.insert(dropped.find('_') + 1, "drop");
    if (!AddItemPicture(pGame, pPicture, DrawItemPicture(pPicture), true) ||
        !AddItemPicture(pGame, dropped.c_str(), DrawItemPicture(dropped), false))
        return nullptr;
    return AddBaseItemType(pGame, pId, pPicture, dropped.c_str(), nCategory, nSubtype);
}

// The base type must not be null, so a result of AddDrawnBaseItemType has to be checked first. It
// also needs its id already, because the item type names its base by that id.
CItemType* AddItemType(CGame* pGame, const CBaseItemType* pBase, const char* pId, const char* pName,
                       uint32_t nValue, uint8_t nFlags)
{
    CItemType* pType = new CItemType;
    pType->InitFromBaseType(pBase, pGame);
    pType->GetId().SetName(pId);
    pType->SetBaseType(pBase->GetId().GetName());
    pType->SetName(pName);
    pType->m_nValue = nValue;
    pType->m_nFlags = nFlags;
    pGame->m_ItemTypeTable.AddItemType(pType);
    return pType;
}

bool CompileScript(CGame* pGame, CWorld* pWorld, const char* pId, const char* pSource)
{
    CScriptEngine& engine = pGame->m_ScriptEngine;
    CWorld* pCurrent = pGame->m_pCurrentWorld;
    pGame->m_pCurrentWorld = pWorld;
    const int nError = engine.Compile(pSource);
    // Restored before the result is looked at, so that the error path leaves the former world
    // current as well.
    pGame->m_pCurrentWorld = pCurrent;
    if (nError != 0)
    {
        std::fprintf(stderr, "velmoran-kit: the script %s does not compile: %s\n", pId,
                     engine.GetErrorText(nError));
        return false;
    }
    int nSize = 0;
    uint8_t* pCode = engine.EmitCode(nSize);
    if (!pCode)
        return false;
    CScript* pScript = new CScript;
    pScript->GetId().SetName(pId);
    pScript->m_nKind = kScriptKindMapObject;
    pScript->SetCode(pCode, static_cast<uint16_t>(nSize));
    // EmitCode's buffer belongs to this function and is released once the script record has been
    // given the code.
    std::free(pCode);
    pGame->m_scripts.Add(pScript);
    return true;
}

} // namespace kit
