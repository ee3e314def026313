/*
 * Draws solid blocks, walls, wall lines and wall decorations, and answers use events on the
 * decorations. Blocks and walls fill numbered layers of a cell sprite, while lines and decorations
 * fill one face of a wall record, at the index that kinds::WallIndex derives from the side. Build
 * methods set the still pictures and animation methods replace them with frames chosen by a shared
 * counter. Most methods come in a pair, one for the normal cell and one for the high cell, and the
 * two decorations share one private Animate between both levels.
 */
#include "engine/world/WallKinds.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

namespace
{
// Layers of a wall sprite: the wall, its overlay, and at the high level the upper floor.
constexpr int kWallLayer = 0;
// Layer 1 has two uses: a wall puts its overlay there, a texture's high cell its block.
constexpr int kOverlayLayer = 1;
constexpr int kUpperFloorLayer = 2;
constexpr int kHighBlockLayer = 1; // over the upper floor of a texture's high cell

// Decoration slots: the front view with its animation in slots 1-7, the side view in slot 8 with its
// animation in slots 9-15.
constexpr int kFrontSlot = 0;
constexpr int kFrontFramesSlot = 1;
// Slots 1-7 and 9-15 leave room for at most seven frames in each view; an eighth front frame would
// run into the side view in slot 8.
constexpr int kSideSlot = 8;
constexpr int kSideFramesSlot = 9;

// Walls carry the texture's variant tag.
constexpr uint16_t kTagWall = kTagTexture;

// Bit 15 of a decoration's placement word.
constexpr uint16_t kPlacementSpecial = 0x8000;
// Bits 0-2 of the state word: the move mode of a decoration that moves the party.
constexpr uint16_t kMoveModeMask = 0x0007;

bool IsOff(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectOff);
}

// Null and empty targets are treated alike, and a true result guarantees a non-null object.
bool HasTarget(const CMapObject* pObject)
{
    return pObject && pObject->GetTarget() && pObject->GetTarget()[0];
}

bool IsLightSource(const CMapObjectType& type)
{
    return (type.m_nTypeFlags & kTypeFlagLightSource) != 0;
}

// A light source is dark by day on a surface map; an off object is dark always.
bool IsDark(const CMapObjectType& type, const CMapObject* pObject)
{
    return IsOff(pObject) || (IsLightSource(type) && kinds::IsDayOnSurface(type));
}

// A null type gives picture 0, so callers can pass on what a cell returns without a check.
void SetLayer(CViewSprite* pSprite, int nLayer, const CMapObjectType* pType, const CPalette* pPalette)
{
    pSprite->m_pictures[nLayer] = pType ? pType->GetPictureIndex(0) : 0;
    pSprite->m_palettes[nLayer] = kinds::PaletteIndex(pPalette);
}

// Writes all the fields of one face together, so placement and pictures cannot come from different
// frames. The second picture is the side view.
void SetFace(CViewWallSprites* pWall, int nSide, uint16_t nPlacement, uint16_t nPicture, uint16_t nPicture2,
             const CPalette* pPalette)
{
    const int i = kinds::WallIndex(nSide);
    pWall->m_placement[i] = nPlacement;
    pWall->m_pictures[i] = nPicture;
    pWall->m_pictures2[i] = nPicture2;
    pWall->m_palettes[i] = kinds::PaletteIndex(pPalette);
}

// Each base code stands for a run of consecutive codes, one per wall index: index 2 stores the
// base plus 2. New base codes must leave room for that run.
void SetCode(CViewWallSprites* pWall, int nSide, uint16_t nCode)
{
    const int i = kinds::WallIndex(nSide);
    pWall->m_codes[i] = static_cast<uint16_t>(nCode + i);
}

// Sets the line fields alone, so a line and a decoration can share the same face.
void SetLine(CViewWallSprites* pWall, int nSide, const CMapObjectType* pLine, const CPalette* pPalette)
{
    const int i = kinds::WallIndex(nSide);
    pWall->m_lineFlags[i] = kWallPlacementFront;
    pWall->m_linePictures[i] = pLine ? pLine->GetPictureIndex(0) : 0;
    pWall->m_linePalettes[i] = kinds::PaletteIndex(pPalette);
}

// The text of a target with its macros expanded, shown as a message with the default click.
void ShowTargetText(CMapObjectType& type, const char* pTarget)
{
    if (!type.m_pGame)
        return;
    // The macros are expanded in a local string, so the object's target keeps them for the next
    // use.
    CGameString text(pTarget);
    type.m_pGame->m_ScriptHost.ExpandTextMacros(text);
    kinds::QueueMessage(type, text.GetString(), nullptr);
}
} // namespace

int CMapObjectTypeTexture::BlocksMovement(CMapObject*)
{
    return 1;
}

void CMapObjectTypeTexture::BuildSprites(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpriteTexture;
    SetLayer(pSprite, kWallLayer, this, pCell->GetBlockPalette());
    pSprite->m_nTag = kTagTexture;
}

void CMapObjectTypeTexture::BuildSpritesHigh(CMapObject*, CMapCellHigh* pCell, CViewSprite* pSprite,
                                             uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpriteTexture;
    // At the high level the bottom layer holds the cell's floor, not this type, and the block goes
    // over it.
    SetLayer(pSprite, kWallLayer, pCell->GetFloor(), pCell->GetFloorPalette());
    SetLayer(pSprite, kHighBlockLayer, pCell->GetBlock(), pCell->GetBlockPalette());
}

const char* CMapObjectTypeTexture::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

const char* CMapObjectTypeTexture::GetAmbientSoundHigh(CMapObject*, CMapCellHigh*)
{
    return nullptr;
}

// The reverse of a barrier's rule: a wall with no object blocks, and one with an object blocks
// while that object is visible. Hiding the object opens the way.
int CMapObjectTypeWall::BlocksMovement(CMapObject* pObject)
{
    return !pObject || (pObject->m_nFlags & kObjectVisible) ? 1 : 0;
}

void CMapObjectTypeWall::BuildSprites(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpriteWall;
    SetLayer(pSprite, kWallLayer, this, pCell->GetBlockPalette());
    // Without an overlay the layer is skipped and not zeroed, so whatever the sprite held there
    // stays.
    if (pCell->GetBlockOverlay())
        SetLayer(pSprite, kOverlayLayer, pCell->GetBlockOverlay(), pCell->GetBlockOverlayPalette());
    pSprite->m_nTag = kTagWall;
}

void CMapObjectTypeWall::BuildSpritesHigh(CMapObject*, CMapCellHigh* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpriteWall;
    // Falls back to this type's own picture if the high cell names no block. The palette still
    // comes from the cell.
    SetLayer(pSprite, kWallLayer, pCell->GetBlock() ? pCell->GetBlock() : this, pCell->GetBlockPalette());
    if (pCell->GetBlockOverlay())
        SetLayer(pSprite, kOverlayLayer, pCell->GetBlockOverlay(), pCell->GetBlockOverlayPalette());
    // A high cell without a floor takes over the floor type of the map on view. The pointer is
    // stored in the cell itself, so drawing changes map data here and later users of the cell see
    // that floor too. Without a screen or a map the floor stays null.
    if (!pCell->GetFloor())
    {
        const CMainGameScreen* pScreen = kinds::Screen(*this);
        const CMapArea* pMap = pScreen ? pScreen->m_pViewMap : nullptr;
        if (pMap)
            pCell->m_pFloor = pMap->m_pFloorType;
    }
    // Has to come after the default floor is filled in, or the first drawing would show picture 0.
    SetLayer(pSprite, kUpperFloorLayer, pCell->GetFloor(), pCell->GetFloorPalette());
}

const char* CMapObjectTypeWall::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

const char* CMapObjectTypeWall::GetAmbientSoundHigh(CMapObject*, CMapCellHigh*)
{
    return nullptr;
}

// The cell is asked with the low two bits of nSide, which pick one of four sides, while SetLine
// gets the full value and works out the index itself. A side of 6 reads the cell's side 2.
void CMapObjectTypeWallLine::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide,
                                              CViewWallSprites* pWall, uint16_t*)
{
    if (pCell && pWall)
        SetLine(pWall, nSide, pCell->GetWallLine(nSide & 3), pCell->GetWallLinePalette(nSide & 3));
}

void CMapObjectTypeWallLine::BuildWallSpritesHigh(CMapObject*, CMapCellHigh* pCell, int nSide,
                                                  CViewWallSprites* pWall, uint16_t*)
{
    if (pCell && pWall)
        SetLine(pWall, nSide, pCell->GetWallLine(nSide & 3), pCell->GetWallLinePalette(nSide & 3));
}

const char* CMapObjectTypeWallLine::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

const char* CMapObjectTypeWallLine::GetAmbientSoundHigh(CMapObject*, CMapCellHigh*)
{
    return nullptr;
}

// Stores the type's default move mode in the object, where OnEvent later reads bits 0-2 as the
// mode. The bits are ORed in, so bits already set remain.
void CMapObjectTypeWallDecor::InitAutoObject(CMapObject* pObject)
{
    if (pObject)
        pObject->m_nState |= m_nDefaultMoveMode;
}

// Shared by the build and animation paths, so a frame is placed by the same rule as the still
// picture. The placement is packed from the first picture and has to be worked out again whenever
// that changes.
void CMapObjectTypeWallDecor::SetPictures(int nSide, uint16_t nFirst, uint16_t nSecond,
                                          const CPalette* pPalette, CViewWallSprites* pWall) const
{
    uint16_t nPlacement = PackWallPlacement(nSide, nFirst, m_values[4], m_values[3]);
    if (m_nTypeFlags & kTypeFlagSideView)
        nPlacement |= kPlacementSpecial;
    SetFace(pWall, nSide, nPlacement, nFirst, nSecond, pPalette);
}

void CMapObjectTypeWallDecor::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide,
                                               CViewWallSprites* pWall, uint16_t*)
{
    if (!pCell || !pWall)
        return;
    SetPictures(nSide, GetPictureIndex(kFrontSlot), GetPictureIndex(kSideSlot),
                pCell->GetWallPalette(nSide & 3), pWall);
    // The code is set at the normal level; the high-level build below sets pictures alone.
    SetCode(pWall, nSide, kWallCodeWallDecor);
}

void CMapObjectTypeWallDecor::BuildWallSpritesHigh(CMapObject*, CMapCellHigh* pCell, int nSide,
                                                   CViewWallSprites* pWall, uint16_t*)
{
    if (!pCell || !pWall)
        return;
    SetPictures(nSide, GetPictureIndex(kFrontSlot), GetPictureIndex(kSideSlot),
                pCell->GetWallPalette(nSide & 3), pWall);
}

// Replaces the still pictures of one face with the current frames. Front and side views have
// separate frame counts and may loop at different lengths, but both must be above zero here. When
// nothing is to be animated the face keeps what it last showed, and no light is added.
void CMapObjectTypeWallDecor::Animate(CMapObject* pObject, const CPalette* pPalette, int nSide,
                                      CViewWallSprites* pWall, uint16_t* pLight) const
{
    const uint32_t f = m_nFrameCount;
    const uint32_t s = m_nFrameCount2;
    if (!pWall || IsDark(*this, pObject) || f == 0 || s == 0)
        return;
    kinds::AddLight(*this, pLight);
    // Faces seen from different directions run out of step.
    const uint32_t nStep = static_cast<uint32_t>(kinds::WallIndex(nSide)) + kinds::CounterB(*this);
    // With 3 front and 4 side frames at step 7, the front slot is 1 + 7 % 3 = 2 and the side slot
    // 9 + 7 % 4 = 12. A face with the next wall index is at step 8 and shows front slot 3.
    const uint16_t nFirst = GetPictureIndex(kFrontFramesSlot + static_cast<int>(nStep % f));
    const uint16_t nSecond = GetPictureIndex(kSideFramesSlot + static_cast<int>(nStep % s));
    SetPictures(nSide, nFirst, nSecond, pPalette, pWall);
}

void CMapObjectTypeWallDecor::UpdateWallAnimation(CMapObject* pObject, CMapCell* pCell, int nSide,
                                                  CViewWallSprites* pWall, uint16_t* pLight)
{
    if (pCell)
        Animate(pObject, pCell->GetWallPalette(nSide & 3), nSide, pWall, pLight);
}

void CMapObjectTypeWallDecor::UpdateWallAnimationHigh(CMapObject* pObject, CMapCellHigh* pCell, int nSide,
                                                      CViewWallSprites* pWall, uint16_t* pLight)
{
    if (pCell)
        Animate(pObject, pCell->GetWallPalette(nSide & 3), nSide, pWall, pLight);
}

// Silent under the same test that stops the animation. Frame counts are not looked at, so a
// decoration without frames can still be heard.
const char* CMapObjectTypeWallDecor::GetAmbientSound(CMapObject* pObject, CMapCell*)
{
    return IsDark(*this, pObject) ? nullptr : m_pSounds[0];
}

const char* CMapObjectTypeWallDecor::GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh*)
{
    return IsDark(*this, pObject) ? nullptr : m_pSounds[0];
}

int CMapObjectTypeWallDecor::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                     int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    // No target means nothing to do, and past this point the object is known not to be null.
    if (!HasTarget(pObject))
        return 0;
    // One target string serves two purposes: with the moves-player flag it is a destination,
    // without it the text of a message.
    if (m_nTypeFlags & kTypeFlagMovesPlayer)
        kinds::MoveToTarget(*this, pObject->GetTarget(), pObject->m_nState & kMoveModeMask, 0);
    else
        ShowTargetText(*this, pObject->GetTarget());
    return 0;
}

void CMapObjectTypeWallFloorDecor::InitAutoObject(CMapObject* pObject)
{
    if (pObject)
        pObject->m_nState |= m_nDefaultMoveMode;
}

void CMapObjectTypeWallFloorDecor::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide,
                                                    CViewWallSprites* pWall, uint16_t*)
{
    if (!pCell || !pWall)
        return;
    // Both pictures are needed before the position can be packed, because PackWallPosition takes
    // the two of them.
    const uint16_t nFirst = GetPictureIndex(kFrontSlot);
    const uint16_t nSecond = GetPictureIndex(kSideSlot);
    uint16_t nPosition = PackWallPosition(nSide, nFirst, nSecond, m_values[4], m_values[5]);
    if (nSecond)
        nPosition |= kPlacementSpecial;
    SetFace(pWall, nSide, nPosition, nFirst, nSecond, pCell->GetWallPalette(nSide & 3));
    SetCode(pWall, nSide, kWallCodeWallFloorDecor);
}

void CMapObjectTypeWallFloorDecor::BuildWallSpritesHigh(CMapObject*, CMapCellHigh* pCell, int nSide,
                                                        CViewWallSprites* pWall, uint16_t*)
{
    if (!pCell || !pWall)
        return;
    const uint16_t nFirst = GetPictureIndex(kFrontSlot);
    const uint16_t nSecond = GetPictureIndex(kSideSlot);
    uint16_t nPosition = PackWallPosition(nSide, nFirst, nSecond, m_values[4], m_values[5]);
    if (nSecond)
        nPosition |= kPlacementSpecial;
    SetFace(pWall, nSide, nPosition, nFirst, nSecond, pCell->GetWallPalette(nSide & 3));
}

// Differs from the wall decoration's version in three ways: front frames alone are enough to
// animate, light is added just for types flagged as light sources, and the counter is used without
// the wall index, so the faces run in step.
void CMapObjectTypeWallFloorDecor::Animate(CMapObject* pObject, const CPalette* pPalette, int nSide,
                                           CViewWallSprites* pWall, uint16_t* pLight) const
{
    const uint32_t f = m_nFrameCount;
    const uint32_t s = m_nFrameCount2;
    if (!pWall || IsDark(*this, pObject) || f == 0)
        return;
    if (IsLightSource(*this))
        kinds::AddLight(*this, pLight);
    const uint32_t nCounter = kinds::CounterB(*this);
    const uint16_t nFirst = GetPictureIndex(kFrontFramesSlot + static_cast<int>(nCounter % f));
    // The test on s also avoids a modulo by zero; with no side frames the second picture is 0.
    const uint16_t nSecond = s > 0 ? GetPictureIndex(kSideFramesSlot + static_cast<int>(nCounter % s)) : 0;
    // The position depends on the pictures of this frame, so it is packed again on each call and
    // not kept from the build.
    uint16_t nPosition = PackWallPosition(nSide, nFirst, nSecond, m_values[4], m_values[5]);
    if (m_nTypeFlags & kTypeFlagSideView)
        nPosition |= kPlacementSpecial;
    SetFace(pWall, nSide, nPosition, nFirst, nSecond, pPalette);
}

void CMapObjectTypeWallFloorDecor::UpdateWallAnimation(CMapObject* pObject, CMapCell* pCell, int nSide,
                                                       CViewWallSprites* pWall, uint16_t* pLight)
{
    if (pCell)
        Animate(pObject, pCell->GetWallPalette(nSide & 3), nSide, pWall, pLight);
}

void CMapObjectTypeWallFloorDecor::UpdateWallAnimationHigh(CMapObject* pObject, CMapCellHigh* pCell,
                                                           int nSide, CViewWallSprites* pWall,
                                                           uint16_t* pLight)
{
    if (pCell)
        Animate(pObject, pCell->GetWallPalette(nSide & 3), nSide, pWall, pLight);
}

// Uses the same darkness test as Animate: a light source falls silent by day on a surface map,
// other decorations do so just when off.
const char* CMapObjectTypeWallFloorDecor::GetAmbientSound(CMapObject* pObject, CMapCell*)
{
    return IsDark(*this, pObject) ? nullptr : m_pSounds[0];
}

const char* CMapObjectTypeWallFloorDecor::GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh*)
{
    return IsDark(*this, pObject) ? nullptr : m_pSounds[0];
}

int CMapObjectTypeWallFloorDecor::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell,
                                          int x, int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    // Unlike the wall decoration, a target without the moves-player flag has no effect here and no
    // message is shown.
    if (HasTarget(pObject) && (m_nTypeFlags & kTypeFlagMovesPlayer))
        kinds::MoveToTarget(*this, pObject->GetTarget(), pObject->m_nState & kMoveModeMask, 0);
    return 0;
}
