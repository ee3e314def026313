/*
 * Gives map furniture types their common state and default behaviour, which the kind classes
 * override. A type keeps picture ids in slots and the matching catalogue indexes in a second
 * array; the getters by slot number answer null or 0 for a gap. Attach supplies the game that the
 * item and picture size lookups rest on, and without it these give neutral answers. Serialize
 * passes one record through a stream in either direction, with the kind byte already known, and
 * takes the catalogue flags and event mask from the kind's table row. The wall helpers scale a
 * point, turn it and pack it into a word. Script commands change the placed object handed in, not
 * the type.
 */
#include "engine/world/MapObjectType.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectTypes.h"

#include <cstdlib>

namespace
{
// Lock and trap levels in tens, four bits each of the object's state word.
constexpr int kLockShift = 6;
constexpr int kTrapShift = 10;
// Four bits hold 0 to 15, so a level runs from 0 to 150 in steps of ten. The lock takes bits 6 to
// 9 and the trap bits 10 to 13, leaving the six low bits of the state word to other uses.
constexpr uint16_t kLevelMask = 15;

// Pictures this wide or wider fill the wall face.
constexpr int kFullWallWidth = 336;
constexpr int kWallHeight = 240;
constexpr uint16_t kWallPositionFlag = 0x400;

// Nulling the pointer makes the text count as absent, and a second call on it harmless.
void FreeText(char*& pText)
{
    std::free(pText);
    pText = nullptr;
}

// Null counts as the empty text.
bool SameText(const char* a, const char* b)
{
    return StrCmp(a ? a : "", b ? b : "") == 0;
}

int LevelOf(uint16_t nState, int nShift)
{
    return (nState >> nShift) & kLevelMask;
}

// Clears one level's four bits before putting in the new ones, so the other level and the low bits
// survive. The division drops the ones: 47 is stored as 4 and reads back as 40.
uint16_t WithLevel(uint16_t nState, int nShift, int nTens)
{
    const int nLevel = (nTens / 10) & kLevelMask;
    return static_cast<uint16_t>((nState & ~(kLevelMask << nShift)) | (nLevel << nShift));
}

// A missing script argument counts as 0.
int ArgInt(const CScriptValue* pValue)
{
    return pValue ? pValue->GetInt() : 0;
}

const char* ArgText(const CScriptValue* pValue)
{
    return pValue ? pValue->GetString() : nullptr;
}

// Scales a point of a picture narrower than the wall face into the part of the face it can reach.
int ScaleToWidth(int nWidth, int v)
{
    // Here c is the picture's width in 1/32 steps, with 240 pixels as a full edge, less one. The
    // range shrinks by c and is shifted by half of it, which keeps the picture's centre away from
    // the ends. A width of 120 gives c = 15, so v = 0, 16 and 32 become 7, 15 and 24.
    const int c = nWidth * 32 / kWallHeight - 1;
    return ((32 - c) * v >> 5) + (c >> 1);
}

// A face is built into the view record of the cell in front of it, and its word places the picture in that
// cell: on the edge toward the wall, which is the cell's side opposite the face's own.
int FacingSide(int nFaceSide)
{
    // Sides 0 and 2 change places, as do 1 and 3.
    return kinds::WallIndex(nFaceSide);
}

} // namespace

CPictureName::~CPictureName()
{
    std::free(m_pName);
}

// Version and direction are ignored: the id has the same form in every version, and the serializer
// itself knows whether it reads or writes.
void CPictureName::Serialize(CSerializer* pSerializer, int, bool)
{
    if (pSerializer)
        pSerializer->CString(m_pName);
}

CMapObjectType::CMapObjectType() = default;

// The texts belong to the type and are freed here; the game and the type collection are borrowed
// and left alone.
CMapObjectType::~CMapObjectType()
{
    DeleteAllPictureSlots();
    FreeText(m_pName);
    FreeText(m_pAnimationId);
    FreeText(m_pSecondTypeId);
    for (char*& pSound : m_pSounds)
        FreeText(pSound);
}

// A null game clears both pointers, so the collection is never kept without its game.
void CMapObjectType::Attach(CGame* pGame)
{
    m_pGame = pGame;
    m_pTypes = pGame ? &pGame->m_MapObjectTypes : nullptr;
}

// Only a null id counts as empty. Slots may have gaps, so the count is not a bound for slot
// numbers.
int CMapObjectType::CountPictures() const
{
    int nCount = 0;
    for (int i = 0; i < m_pictureSlots.GetCount(); ++i)
    {
        if (GetPictureName(i))
            ++nCount;
    }
    return nCount;
}

CPictureName* CMapObjectType::GetFirstPicture() const
{
    for (int i = 0; i < m_pictureSlots.GetCount(); ++i)
    {
        if (GetPictureName(i))
            return m_pictureSlots.GetAt(i);
    }
    return nullptr;
}

// The name getter, setter and clearer rely on this range check and accept any index.
CPictureName* CMapObjectType::GetPictureSlot(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_pictureSlots.GetCount())
        return nullptr;
    return m_pictureSlots.GetAt(nIndex);
}

const char* CMapObjectType::GetPictureName(int nIndex) const
{
    const CPictureName* pSlot = GetPictureSlot(nIndex);
    return pSlot ? pSlot->m_pName : nullptr;
}

void CMapObjectType::SetPictureName(int nIndex, const char* pId)
{
    CPictureName* pSlot = GetPictureSlot(nIndex);
    if (!pId || !pSlot)
        return;
    // Copying before freeing lets the caller pass the slot's own text.
    char* pCopy = StrDup(pId);
    std::free(pSlot->m_pName);
    pSlot->m_pName = pCopy;
}

// The slot itself stays in the array, so the numbers of later slots, whose meaning depends on the
// kind, do not move.
void CMapObjectType::ClearPictureName(int nIndex)
{
    CPictureName* pSlot = GetPictureSlot(nIndex);
    if (pSlot)
        FreeText(pSlot->m_pName);
}

// Ownership passes in either case: a slot that cannot be added is deleted at once, so the caller
// must not free it afterwards.
void CMapObjectType::AddPictureSlot(CPictureName* pSlot)
{
    if (pSlot && !m_pictureSlots.Add(pSlot))
        delete pSlot;
}

void CMapObjectType::DeleteAllPictureSlots()
{
    m_pictureSlots.RemoveAll();
}

// The index array is separate from the slots and is checked against its own length, since it may
// be shorter until it is rebuilt.
uint16_t CMapObjectType::GetPictureIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_pictureIndexes.GetCount())
        return 0;
    return *m_pictureIndexes.GetAt(nIndex);
}

int CMapObjectType::GetPictureKilobytes(CGame* pGame) const
{
    if (!pGame)
        return 0;
    uint64_t nBytes = 0;
    for (int i = 0; i < m_pictureSlots.GetCount(); ++i)
    {
        const CPicture* pPicture = pGame->m_PictureCatalog.FindPicture(GetPictureName(i));
        if (pPicture)
            nBytes += pPicture->m_nDataSize;
    }
    // Rounding down happens once, after the sum: two pictures of 600 bytes give 1, not 0. A
    // picture named in two slots is counted twice.
    return static_cast<int>(nBytes / 1024);
}

const char* CMapObjectType::GetNpcFace() const
{
    return m_nKind == kKindWallNpc ? GetPictureName(1) : nullptr;
}

// For a flower the answer depends on the resolved index of its second picture, so it can change
// once the indexes are rebuilt.
bool CMapObjectType::NeedsAutoObject() const
{
    return (m_nCatalogueFlags & kCatAutoObject) != 0 || (m_nKind == kKindFlower && GetPictureIndex(1) != 0);
}

// Loads nothing; it only marks the type as used.
void CMapObjectType::LoadSounds()
{
    m_bUsed = 1;
}

// Looks for the ingredient item that a flower yields, matching base type and palette. The first
// match in table order wins, and the item stays the table's.
CItemType* CMapObjectType::FindIngredientItem(CPalette* pPalette) const
{
    if (m_nKind != kKindFlower)
    {
        DebugHalt("CMapObjectType::FindIngredientItem: not a flower");
        return nullptr;
    }
    if (CountPictures() == 1 || !m_pSecondTypeId || !m_pGame)
        return nullptr;
    const CItemTypeTable& table = m_pGame->m_ItemTypeTable;
    for (int i = 0; i < table.GetItemTypeCount(); ++i)
    {
        CItemType* pItemType = table.GetItemTypeAt(i);
        if (!pItemType || pItemType->m_nCategory != kItemCategoryIngredient ||
            !SameText(pItemType->GetBaseType(), m_pSecondTypeId))
            continue;
        const char* pItemPalette = pItemType->GetInventoryPalette();
        const bool bNamesPalette = pItemPalette && pItemPalette[0];
        // Without a palette only an item that names none will do; with one, an item that names
        // none is passed over.
        if (!pPalette)
        {
            if (!bNamesPalette)
                return pItemType;
            continue;
        }
        if (!bNamesPalette)
            continue;
        const CPalette* pFound = m_pGame->m_PictureCatalog.FindPalette(pItemPalette);
        // The item's palette is looked up first and the names of the two palettes are compared, so
        // the objects need not be the same.
        if (pFound && SameText(pFound->m_pName, pPalette->m_pName))
            return pItemType;
    }
    return nullptr;
}

// "gate#Enter?" gives "gate" and "Enter?"; a text without '#' goes wholly to the left. When '#'
// comes first, both parts stay empty, even if a prompt follows. The outputs are emptied before the
// target is read, so the target must not be the text of either one.
void CMapObjectType::SplitTarget(const char* pTarget, CGameString& left, CGameString& right)
{
    left.Empty();
    right.Empty();
    if (!pTarget || !pTarget[0])
        return;
    const int nHash = StrFindChar(pTarget, '#');
    if (nHash < 0)
    {
        left.Assign(pTarget);
        return;
    }
    if (nHash == 0)
        return;
    left.AppendN(pTarget, nHash);
    right.Assign(pTarget + nHash + 1);
}

// Null and empty differ on the right: "gate" with null gives "gate", with an empty text "gate#".
// Pass null for a target that has no prompt.
void CMapObjectType::JoinTarget(const char* pLeft, const char* pRight, CGameString& result)
{
    result.Assign(pLeft ? pLeft : "");
    if (pRight)
    {
        result.AppendChar('#');
        result.Append(pRight);
    }
}

void CMapObjectType::RotateWallPoint(int nSide, int& x, int& y)
{
    // Both results need the old coordinates, so these are saved first. The point (16, 1) becomes
    // (31, 16), (16, 31) and (1, 16) for sides 1, 2 and 3; any other side leaves it as it is.
    const int nX = x;
    const int nY = y;
    switch (nSide)
    {
    case 1:
        x = 32 - nY;
        y = nX;
        break;
    case 2:
        x = 32 - nX;
        y = 32 - nY;
        break;
    case 3:
        x = nY;
        y = 32 - nX;
        break;
    default:
        break;
    }
}

uint16_t CMapObjectType::PackWallPosition(int nSide, uint16_t nPicture, uint16_t nPicture2, int x,
                                          int y) const
{
    int nWidth = 0;
    int nHeight = 0;
    // A face without a picture (index 0) has no size.
    if (m_pGame && nPicture)
        m_pGame->m_PictureCatalog.GetSizeAt(nPicture, &nWidth, &nHeight);
    // A picture that fills the face has no room to move, so its word is the fixed point (1, 1)
    // with the flag, whatever the side and the point asked for.
    if (nWidth >= kFullWallWidth)
        return static_cast<uint16_t>(1 << 5 | 1 | kWallPositionFlag);
    x = ScaleToWidth(nWidth, x);
    // With a second picture, y is taken as given and only x is fitted to the width.
    if (nPicture2 == 0)
        y = ScaleToWidth(nWidth, y);
    // Rotation comes after scaling, because the width runs along x only in the unturned face. Side
    // 0, width 120 and the point (16, 16) without a second picture scale to (15, 15) and turn to
    // (17, 17), packed as 17 * 32 + 17 plus the flag, 1585.
    RotateWallPoint(FacingSide(nSide), x, y);
    return static_cast<uint16_t>((y << 5 | x) | kWallPositionFlag);
}

uint16_t CMapObjectType::PackWallPlacement(int nSide, uint16_t nPicture, int x, int nHeight) const
{
    int nPictureWidth = 0;
    int nPictureHeight = 0;
    if (m_pGame && nPicture)
        m_pGame->m_PictureCatalog.GetSizeAt(nPicture, &nPictureWidth, &nPictureHeight);
    // The point starts one step from the edge and the rotation carries it to the wall: for side 0,
    // (16, 1) becomes (16, 31).
    int y = 1;
    // An x of 16 is the centre and skips the scaling, whose rounding would shift it: with width
    // 120 it would become 15.
    if (nPictureWidth >= kFullWallWidth)
        x = 16;
    else if (x != 16)
        x = ScaleToWidth(nPictureWidth, x);
    // Fits the height into the room that a lower picture leaves. A picture 120 high turns a height
    // of 16 into (16 * 16 >> 5) + 1 = 9. A height of 1 is the lowest step and is kept.
    if (nPictureHeight < kWallHeight && nHeight != 1)
        nHeight = ((32 - nPictureHeight * 32 / kWallHeight) * nHeight >> 5) + 1;
    RotateWallPoint(FacingSide(nSide), x, y);
    return static_cast<uint16_t>(y << 5 | x | nHeight << 10);
}

// An object whose pile number is 0 has no pile and none is made for it, so the items are then
// silently dropped; the same goes for an unknown item type.
void CMapObjectType::AddPileItems(CMapArea* pArea, CMapObject* pObject, const char* pItemTypeId,
                                  int nAmount) const
{
    if (!pObject || !pObject->m_nItemPile || !pArea || !m_pGame)
        return;
    CItemPile* pPile = pArea->FindItemPile(pObject->m_nItemPile);
    CItemType* pItemType = m_pGame->m_ItemTypeTable.FindItemType(pItemTypeId);
    if (pPile && pItemType)
        pPile->AddNewItems(m_pGame, pItemType, nAmount);
}

void CMapObjectType::RemovePileItems(CMapArea* pArea, CMapObject* pObject, const char* pItemTypeId,
                                     int nAmount) const
{
    if (!pObject || !pObject->m_nItemPile || !pArea || !m_pGame)
        return;
    CItemPile* pPile = pArea->FindItemPile(pObject->m_nItemPile);
    const CItemType* pItemType = m_pGame->m_ItemTypeTable.FindItemType(pItemTypeId);
    if (pPile && pItemType)
        pPile->RemoveItems(pItemType, nAmount);
}

// Answers 0 both for an empty pile and for a missing pile or type, so a script cannot tell these
// apart.
int CMapObjectType::CountPileItems(CMapArea* pArea, CMapObject* pObject, const char* pItemTypeId) const
{
    if (!pObject || !pObject->m_nItemPile || !pArea || !m_pGame)
        return 0;
    const CItemPile* pPile = pArea->FindItemPile(pObject->m_nItemPile);
    const CItemType* pItemType = m_pGame->m_ItemTypeTable.FindItemType(pItemTypeId);
    return pPile && pItemType ? pPile->CountItemsOfType(pItemType) : 0;
}

// Passes each id with its sort, as pictures, types, items and sounds go through the same call. A
// picture slot with an empty id names nothing and is skipped.
void CMapObjectType::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    for (int i = 0; i < m_pictureSlots.GetCount(); ++i)
    {
        CPictureName* pSlot = m_pictureSlots.GetAt(i);
        if (pSlot && pSlot->m_pName && pSlot->m_pName[0])
            pPackage->VisitId(kRefPicture, pSlot->m_pName);
    }
    if (m_pAnimationId)
        pPackage->VisitId(kExportMapObjectType, m_pAnimationId);
    // A flower names the base item type of its ingredient; the other kinds a type.
    if (m_pSecondTypeId)
        pPackage->VisitId(m_nKind == kKindFlower ? kExportBaseItemType : kExportMapObjectType,
                          m_pSecondTypeId);
    for (char*& pSound : m_pSounds)
    {
        if (pSound)
            pPackage->VisitId(kRefWavSound, pSound);
    }
}

// When reading, the kind must be set beforehand, as the check on the inner kind byte compares with
// it. A failed read can leave the object partly filled, so the caller has to test the serializer.
void CMapObjectType::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapObjectType::Serialize: no serializer");
        return;
    }
    if (bWriting)
        pSerializer->Byte(m_nKind);
    pSerializer->Object(GetId());
    pSerializer->CString(m_pName);
    // The kind byte inside the record repeats the one that chose the class; another value is damage.
    uint8_t nKind = m_nKind;
    pSerializer->Byte(nKind);
    if (nKind != m_nKind)
    {
        pSerializer->Fail();
        return;
    }
    pSerializer->CString(m_pAnimationId);
    for (int16_t& nValue : m_values)
        pSerializer->Short(nValue);
    // The order of these tests is the order of the fields in the stream, not that of the versions,
    // and must not change. Version 60, for instance, has the second id, the first sound, the move
    // mode and the flags, but not the other two sounds. A field that is not read keeps its value.
    if (nVersion > kVersionTypeSecondId)
        pSerializer->CString(m_pSecondTypeId);
    if (nVersion > kVersionTypeSound1)
        pSerializer->CString(m_pSounds[0]);
    if (nVersion > kVersionTypeSound2)
        pSerializer->CString(m_pSounds[1]);
    if (nVersion > kVersionTypeSound3)
        pSerializer->CString(m_pSounds[2]);
    if (nVersion > kVersionTypeMoveMode)
        pSerializer->Byte(m_nDefaultMoveMode);
    const CMapObjectKindInfo& row =
        m_pTypes ? m_pTypes->GetKindInfo(m_nKind) : CMapObjectTypes::KindRow(m_nKind);
    // Catalogue flags and event mask are not stored but set from the kind's row, when writing as
    // well. Records up to version 10 lack the type flags too and take the row's defaults.
    m_nCatalogueFlags = row.m_nCatalogueFlags;
    if (nVersion > kVersionTypeFlags)
        pSerializer->Short(m_nTypeFlags);
    else
        m_nTypeFlags = static_cast<uint16_t>(row.m_nDefaultTypeFlags);
    m_nEventMask = static_cast<uint16_t>(row.m_nEventMask);
    // Set after the flag word has passed through the stream, so a city door or stair stored
    // without the bit still gets it.
    if (m_nKind == kKindCityDoor || m_nKind == kKindStair)
        m_nTypeFlags |= kTypeFlagMovesPlayer;
    // Stops before the slot array, whose contents could not be relied on after a failure.
    if (pSerializer->HasFailed())
        return;
    m_pictureSlots.Serialize(pSerializer, nVersion, bWriting);
    if (pSerializer->HasFailed())
        return;
    SerializeNames(pSerializer, nVersion, bWriting);
}

void CMapObjectType::InitAutoObject(CMapObject*) {}

// A kind that can be asked this has to override it; the base halts in debugging and answers that
// the way is free.
int CMapObjectType::BlocksMovement(CMapObject*)
{
    DebugHalt("CMapObjectType::BlocksMovement: not for this kind");
    return 0;
}

// Unlike the queries that halt, the empty build and update operations are valid defaults: a kind
// overrides those it needs, and for the rest the sprite and light word stay as they were.
void CMapObjectType::BuildSprites(CMapObject*, CMapCell*, CViewSprite*, uint16_t*) {}

void CMapObjectType::BuildSpritesHigh(CMapObject*, CMapCellHigh*, CViewSprite*, uint16_t*) {}

void CMapObjectType::BuildWallSprites(CMapObject*, CMapCell*, int, CViewWallSprites*, uint16_t*) {}

void CMapObjectType::BuildWallSpritesHigh(CMapObject*, CMapCellHigh*, int, CViewWallSprites*, uint16_t*) {}

void CMapObjectType::UpdateAnimation(CMapObject*, CMapCell*, CViewSprite*, uint16_t*) {}

void CMapObjectType::UpdateAnimationHigh(CMapObject*, CMapCellHigh*, CViewSprite*, uint16_t*) {}

void CMapObjectType::UpdateWallAnimation(CMapObject*, CMapCell*, int, CViewWallSprites*, uint16_t*) {}

void CMapObjectType::UpdateWallAnimationHigh(CMapObject*, CMapCellHigh*, int, CViewWallSprites*, uint16_t*) {}

const char* CMapObjectType::GetAmbientSound(CMapObject*, CMapCell*)
{
    DebugHalt("CMapObjectType::GetAmbientSound: not for this kind");
    return nullptr;
}

const char* CMapObjectType::GetAmbientSoundHigh(CMapObject*, CMapCellHigh*)
{
    DebugHalt("CMapObjectType::GetAmbientSoundHigh: not for this kind");
    return nullptr;
}

void CMapObjectType::AnimateDoor(CMapObject*, int, int, CMapCell*, CViewSprite*, uint16_t*) {}

// Each case either sets nResult or clears bHasResult, and the value object is made in one place
// after the switch. Everything is done on the placed object and its pile.
int CMapObjectType::ScriptProperty(CMapArea* pArea, CMapObject* pObject, int, int, int nOpcode,
                                   CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue*,
                                   CScriptValue** ppResult, int* pChanged)
{
    // Cleared before the early returns, so the caller can read it after a refused command too.
    if (pChanged)
        *pChanged = 0;
    if (!pObject)
    {
        DebugHalt("CMapObjectType::ScriptProperty: no object");
        return 0;
    }
    bool bHasResult = true;
    int nResult = 0;
    bool bChanged = false;
    switch (nOpcode)
    {
    // The flag is stored inverted: kObjectOff set means closed or off.
    case kCmdIsOpened:
    case kCmdIsOn:
        nResult = (pObject->m_nFlags & kObjectOff) ? 0 : 1;
        break;
    // Open and close work on the same bit as on and off, but do not report a changed look through
    // pChanged.
    case kCmdOpen:
        pObject->m_nFlags &= static_cast<uint8_t>(~kObjectOff);
        bHasResult = false;
        break;
    case kCmdClose:
        pObject->m_nFlags |= kObjectOff;
        bHasResult = false;
        break;
    case kCmdGetLockedState:
        nResult = LevelOf(pObject->m_nState, kLockShift) * 10;
        break;
    case kCmdSetLockedState:
        pObject->m_nState = WithLevel(pObject->m_nState, kLockShift, ArgInt(pArg1));
        bHasResult = false;
        break;
    case kCmdGetTrappedState:
        nResult = LevelOf(pObject->m_nState, kTrapShift) * 10;
        break;
    case kCmdSetTrappedState:
        pObject->m_nState = WithLevel(pObject->m_nState, kTrapShift, ArgInt(pArg1));
        bHasResult = false;
        break;
    case kCmdIsVisible:
        nResult = (pObject->m_nFlags & kObjectVisible) ? 1 : 0;
        break;
    case kCmdSetVisible:
        pObject->m_nFlags |= kObjectVisible;
        bHasResult = false;
        bChanged = true;
        break;
    case kCmdSetHidden:
        pObject->m_nFlags &= static_cast<uint8_t>(~kObjectVisible);
        bHasResult = false;
        bChanged = true;
        break;
    case kCmdSetOn:
        pObject->m_nFlags &= static_cast<uint8_t>(~kObjectOff);
        bHasResult = false;
        bChanged = true;
        break;
    case kCmdSetOff:
        pObject->m_nFlags |= kObjectOff;
        bHasResult = false;
        bChanged = true;
        break;
    case kCmdGetState:
        nResult = pObject->m_nScriptState;
        break;
    case kCmdSetState:
        // The state is one byte, so only the low eight bits survive: 300 is kept as 44.
        pObject->m_nScriptState = static_cast<uint8_t>(ArgInt(pArg1));
        bHasResult = false;
        break;
    case kCmdIsDead:
        // Gives the bit as it is masked, so test the result for nonzero and not for 1.
        nResult = pObject->m_nFlags & kObjectOff;
        break;
    case kCmdFindItem:
    case kCmdReceiveItem:
        AddPileItems(pArea, pObject, ArgText(pArg1), ArgInt(pArg2));
        bHasResult = false;
        break;
    case kCmdRemoveItem:
        RemovePileItems(pArea, pObject, ArgText(pArg1), ArgInt(pArg2));
        bHasResult = false;
        break;
    case kCmdHasItem:
        nResult = CountPileItems(pArea, pObject, ArgText(pArg1));
        break;
    default:
        DebugHalt("CMapObjectType::ScriptProperty: not an object command");
        return 0;
    }
    // The value is made only when the caller has a place for it. An old value in *ppResult would
    // be overwritten, not deleted, hence the need for null on entry.
    if (bHasResult && ppResult)
        *ppResult = new CScriptValue(nResult);
    if (bChanged && pChanged)
        *pChanged = 1;
    return 0;
}

// Ignores the event and leaves *pChanged untouched, so the caller has to set its starting value.
int CMapObjectType::OnEvent(int, CMapArea*, CMapObject*, CMapCell*, int, int, int*)
{
    return 0;
}
