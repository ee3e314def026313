/*
 * Gives the block-like map object types their behaviour: what they put into a cell's view sprite,
 * whether they stop movement, what they sound like and what using a plain block does. BuildSprites
 * sets up the sprite, and for the animated kinds it calls UpdateAnimation, which can also refresh
 * the moving part alone. Pictures come from the types and most palettes from the cell; layer 0
 * holds the block and layer 1 an animation over it. The object may be null, and then counts as
 * switched on.
 */
#include "engine/world/BlockKinds.h"

#include "engine/game/Game.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

namespace
{
// Word 29 of a block drawn at "middle" height.
constexpr uint16_t kMiddleHeight = 10000;
// The animation layer over a block.
constexpr int kAnimationLayer = 1;
// A bush stands within 500 of the centre, drawn anew each time its cell is built.
constexpr int kBushOrigin = 32268;
// The origin plus half the spread is 32768, the middle of the 16-bit range, so a bush strays
// equally to both sides.
constexpr int kBushSpread = 1000;
// Bits 0-2 of the state word: the move mode of a block that moves the party.
constexpr uint16_t kMoveModeMask = 0x0007;

// Without an object there is no flag to read, so the answer is false and the type behaves as
// switched on.
bool IsOff(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectOff);
}

bool IsLightSource(const CMapObjectType& type)
{
    return (type.m_nTypeFlags & kTypeFlagLightSource) != 0;
}

// "Blocks movement" set, and the object (if any) visible.
int BlocksWhenFlagged(const CMapObjectType& type, const CMapObject* pObject)
{
    if (!(type.m_nTypeFlags & kTypeFlagBlocksMovement))
        return 0;
    // The condition is the whole "or" expression: a flagged type without an object blocks, and one
    // with an object blocks only while that is visible.
    return !pObject || (pObject->m_nFlags & kObjectVisible) ? 1 : 0;
}

// The layer is not checked, so it has to lie within the sprite's arrays. Positions are cut to 16
// bits: -1 would be stored as 65535.
void SetLayer(CViewSprite* pSprite, int nLayer, uint16_t nPicture, uint16_t nPalette, int x, int y)
{
    pSprite->m_pictures[nLayer] = nPicture;
    pSprite->m_palettes[nLayer] = nPalette;
    pSprite->m_x[nLayer] = static_cast<uint16_t>(x);
    pSprite->m_y[nLayer] = static_cast<uint16_t>(y);
}

// Frame (counter mod n) of a type, n its frame count.
uint16_t Frame(const CMapObjectType& type, uint32_t nCounter)
{
    return kinds::FrameAt(type, nCounter, type.m_nFrameCount);
}
} // namespace

// The mode is added with "or", so state bits already set remain. OnEvent reads it back through
// kMoveModeMask.
void CMapObjectTypeBlock::InitAutoObject(CMapObject* pObject)
{
    if (pObject)
        pObject->m_nState |= m_nDefaultMoveMode;
}

int CMapObjectTypeBlock::BlocksMovement(CMapObject* pObject)
{
    return BlocksWhenFlagged(*this, pObject);
}

void CMapObjectTypeBlock::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                       uint16_t* pLight)
{
    if (!pCell || !pSprite)
        return;
    // The first flag that fits wins: a zoomed type ignores the ceiling and middle flags, and only
    // kSpriteBlock is given a height.
    if (m_nTypeFlags & kTypeFlagZoom)
        pSprite->m_nKind = kSpriteZoomed;
    else if (m_nTypeFlags & kTypeFlagPosCeiling)
        pSprite->m_nKind = kSpriteCeiling;
    else
    {
        pSprite->m_nKind = kSpriteBlock;
        if (m_nTypeFlags & kTypeFlagPosMiddle)
            pSprite->m_nHeight = kMiddleHeight;
    }
    // The block's own picture stands still in layer 0; what moves is the cell's overlay in layer
    // 1.
    SetLayer(pSprite, 0, GetPictureIndex(0), kinds::PaletteIndex(pCell->GetBlockPalette()), kSpriteCentre,
             kSpriteCentre);
    pSprite->m_nTag = kTagBlock;
    const CMapObjectType* pOverlay = pCell->GetBlockOverlay();
    // An object that is off keeps its block picture and loses only the overlay.
    if (IsOff(pObject) || !pOverlay)
        return;
    if (pOverlay->m_nFrameCount > 0)
        UpdateAnimation(pObject, pCell, pSprite, pLight);
}

// Writes the overlay layer alone, so kind, layer 0 and tag have to come from BuildSprites. The
// tests are repeated here for calls that do not pass through it.
void CMapObjectTypeBlock::UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                          uint16_t* pLight)
{
    if (!pCell || !pSprite || IsOff(pObject))
        return;
    const CMapObjectType* pOverlay = pCell->GetBlockOverlay();
    if (!pOverlay || pOverlay->m_nFrameCount == 0)
        return;
    if (IsLightSource(*this))
    {
        // By day on the surface a light source gives no light and its overlay is not drawn.
        // Elsewhere, or at another time, it does both.
        if (kinds::IsDayOnSurface(*this))
            return;
        kinds::AddLight(*this, pLight);
    }
    // The frames are those of the overlay type, but the counter and the position are taken from
    // this block type.
    SetLayer(pSprite, kAnimationLayer, Frame(*pOverlay, kinds::CounterA(*this)),
             kinds::PaletteIndex(pCell->GetBlockOverlayPalette()), m_values[0], m_values[1]);
}

// Silent in the same cases in which UpdateAnimation draws no overlay, so that sound and animation
// go together.
const char* CMapObjectTypeBlock::GetAmbientSound(CMapObject* pObject, CMapCell* pCell)
{
    const CMapObjectType* pOverlay = pCell ? pCell->GetBlockOverlay() : nullptr;
    if (IsOff(pObject) || !pOverlay || pOverlay->m_nFrameCount == 0)
        return nullptr;
    if (IsLightSource(*this) && kinds::IsDayOnSurface(*this))
        return nullptr;
    return m_pSounds[0];
}

int CMapObjectTypeBlock::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                 int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    // Using the block does something only with an object that names a target and a type that moves
    // the player. The result is 0 either way.
    if (!pObject || !pObject->GetTarget() || !pObject->GetTarget()[0] ||
        !(m_nTypeFlags & kTypeFlagMovesPlayer))
        return 0;
    // Only the low three bits of the state are the mode: a state of 0x0013 gives mode 3.
    kinds::MoveToTarget(*this, pObject->GetTarget(), pObject->m_nState & kMoveModeMask, 0);
    return 0;
}

int CMapObjectTypeBlockAnim::BlocksMovement(CMapObject* pObject)
{
    return BlocksWhenFlagged(*this, pObject);
}

void CMapObjectTypeBlockAnim::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                           uint16_t* pLight)
{
    // An object that is off leaves the sprite untouched, tag included, whereas CMapObjectTypeBlock
    // would still draw its block.
    if (!pCell || !pSprite || IsOff(pObject))
        return;
    UpdateAnimation(pObject, pCell, pSprite, pLight);
    pSprite->m_nTag = kTagBlock;
}

void CMapObjectTypeBlockAnim::UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                              uint16_t*)
{
    if (!pCell || !pSprite || IsOff(pObject))
        return;
    // Both layers share this counter, each modulo its own frame count: at 7, a block of 4 frames
    // shows frame 3 and an animation of 3 frames shows frame 1.
    const uint32_t nCounter = kinds::CounterA(*this);
    // With no screen it does not count as night, so a light source is then drawn unlit.
    const CMainGameScreen* pScreen = kinds::Screen(*this);
    // A light source shows its unlit first frame except at night, on any map.
    const bool bUnlit = IsLightSource(*this) && !(pScreen && pScreen->IsNight());
    if (m_nTypeFlags & kTypeFlagPosCeiling)
        pSprite->m_nKind = kSpriteCeiling;
    else
    {
        pSprite->m_nKind = kSpriteBlock;
        if (m_nTypeFlags & kTypeFlagPosMiddle)
            pSprite->m_nHeight = kMiddleHeight;
    }
    SetLayer(pSprite, 0, bUnlit ? GetPictureIndex(0) : Frame(*this, nCounter),
             kinds::PaletteIndex(pCell->GetBlockPalette()), kSpriteCentre, kSpriteCentre);
    // This is not the test behind bUnlit: by day away from the surface, a light source shows its
    // unlit first frame and still gets the animation layer.
    if (!m_pAnimationId || (IsLightSource(*this) && kinds::IsDayOnSurface(*this)))
        return;
    // An id that names no type, or a missing type table, leaves layer 1 as it was.
    const CMapObjectType* pAnimation = m_pTypes ? m_pTypes->FindType(m_pAnimationId) : nullptr;
    if (pAnimation)
        SetLayer(pSprite, kAnimationLayer, Frame(*pAnimation, nCounter), 0, m_values[0], m_values[1]);
}

const char* CMapObjectTypeBlockAnim::GetAmbientSound(CMapObject* pObject, CMapCell*)
{
    if (IsOff(pObject) || (IsLightSource(*this) && kinds::IsDayOnSurface(*this)))
        return nullptr;
    return m_pSounds[0];
}

int CMapObjectTypeBush::BlocksMovement(CMapObject* pObject)
{
    return BlocksWhenFlagged(*this, pObject);
}

// The object is not looked at, so its flags do not change the picture.
void CMapObjectTypeBush::BuildSprites(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpriteBlock;
    // Two statements fix that x is drawn before y; as arguments of one call their order would be
    // unspecified.
    const int x = kBushOrigin + kinds::Random(*this, kBushSpread);
    const int y = kBushOrigin + kinds::Random(*this, kBushSpread);
    SetLayer(pSprite, 0, GetPictureIndex(0), kinds::PaletteIndex(pCell->GetBlockPalette()), x, y);
    pSprite->m_nTag = kTagBush;
}

const char* CMapObjectTypeBush::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeTree::BlocksMovement(CMapObject* pObject)
{
    return BlocksWhenFlagged(*this, pObject);
}

// Like the bush, but at the exact centre, so rebuilding the cell does not move it.
void CMapObjectTypeTree::BuildSprites(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpriteBlock;
    SetLayer(pSprite, 0, GetPictureIndex(0), kinds::PaletteIndex(pCell->GetBlockPalette()), kSpriteCentre,
             kSpriteCentre);
    pSprite->m_nTag = kTagTree;
}

const char* CMapObjectTypeTree::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

// The type's "blocks movement" flag is not consulted here, unlike for trees and bushes.
int CMapObjectTypePillar::BlocksMovement(CMapObject*)
{
    return 0;
}

void CMapObjectTypePillar::BuildSprites(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpritePillar;
    // Written directly and not through SetLayer, so the sprite's position fields keep what they
    // held.
    pSprite->m_pictures[0] = GetPictureIndex(0);
    pSprite->m_palettes[0] = kinds::PaletteIndex(pCell->GetBlockPalette());
    pSprite->m_nTag = kTagPillar;
}

const char* CMapObjectTypePillar::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeFloorDecor::BlocksMovement(CMapObject*)
{
    return 0;
}

void CMapObjectTypeFloorDecor::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                            uint16_t* pLight)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpriteFloorDecor;
    // Fills in picture and palette, so this method adds only the kind and the tag.
    UpdateAnimation(pObject, pCell, pSprite, pLight);
    pSprite->m_nTag = kTagFloorDecor;
}

void CMapObjectTypeFloorDecor::UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                               uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    // Switched off, the decor stays visible on its first picture. The test also keeps a frame
    // count of 0 from reaching Frame, which works modulo that count.
    const bool bStill = IsOff(pObject) || m_nFrameCount < 2;
    pSprite->m_pictures[0] = bStill ? GetPictureIndex(0) : Frame(*this, kinds::CounterA(*this));
    pSprite->m_palettes[0] = kinds::PaletteIndex(pCell->GetBlockPalette());
}

const char* CMapObjectTypeFloorDecor::GetAmbientSound(CMapObject* pObject, CMapCell*)
{
    // The same condition as bStill: decor that does not move makes no sound.
    return IsOff(pObject) || m_nFrameCount < 2 ? nullptr : m_pSounds[0];
}

int CMapObjectTypeAmbientSound::BlocksMovement(CMapObject*)
{
    return 0;
}

// Gives null even when the type has sounds, so nothing is heard by way of this call.
const char* CMapObjectTypeAmbientSound::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}
