/*
 * Draws and runs the map objects that take the party elsewhere, along with footbridges and
 * invisible named spots. The build methods fill picture, palette and position layers of the
 * caller's sprite, and the animation methods rewrite the moving layers from a shared counter. The
 * stair's animation reads a layer its build has set, so the build has to come first. Each event
 * handler here deals with one kind of event, passes the rest to the base class, and hands the
 * object's target string to kinds::MoveToTarget. The object's off bit and state word choose the
 * pictures and move modes; the type objects themselves are not changed.
 */
#include "engine/world/TeleportKinds.h"

#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

namespace
{
// Hole slots: the hole, the ladder. Stair slots: the frame, up, down.
constexpr int kHoleSlot = 0;
constexpr int kHoleLadderSlot = 1;
constexpr int kStairFrameSlot = 0;
constexpr int kStairUpSlot = 1;
constexpr int kStairDownSlot = 2;

// Stair layers: the steps inside the frame, the frame, the torch and its mirrored twin.
constexpr int kStairStepsLayer = 1;
constexpr int kStairFrameLayer = 3;
constexpr int kStairTorchLayer = 4;
constexpr int kStairTorchMirroredLayer = 6;
constexpr uint16_t kStairStepsOffset = 44;
constexpr uint16_t kStairDown = 0x0001; // of the state word

// Torch light: 64 plus 16 shifted by a random step.
constexpr uint16_t kTorchLight = 64;
constexpr uint16_t kTorchFlicker = 16;
constexpr int kTorchFlickerSteps = 3;

constexpr const char* kSoundFire = "bsnd_fire";

bool IsOff(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectOff);
}

// A null target and an empty one both count as none. A true result also proves the object is not
// null, which the event handlers rely on when they dereference it.
bool HasTarget(const CMapObject* pObject)
{
    return pObject && pObject->GetTarget() && pObject->GetTarget()[0];
}

// StrFindChar gives a position, so a '#' at the very start yields 0 and must still count; hence >=
// 0.
bool HasMapPart(const char* pTarget)
{
    return StrFindChar(pTarget, '#') >= 0;
}

// Coordinates arrive as int and keep just their low 16 bits: -36 is stored as 65500, which is -36
// again when read as a signed 16-bit value.
void SetLayer(CViewSprite* pSprite, int nLayer, uint16_t nPicture, uint16_t nPalette, int x, int y)
{
    pSprite->m_pictures[nLayer] = nPicture;
    pSprite->m_palettes[nLayer] = nPalette;
    pSprite->m_x[nLayer] = static_cast<uint16_t>(x);
    pSprite->m_y[nLayer] = static_cast<uint16_t>(y);
}

// Without a game there is no catalogue to ask; 0 lets the layout sums go on without a null
// dereference.
int WidthOf(const CGame* pGame, uint16_t nPicture)
{
    return pGame ? pGame->m_PictureCatalog.GetWidthAt(nPicture) : 0;
}

int HeightOf(const CGame* pGame, uint16_t nPicture)
{
    return pGame ? pGame->m_PictureCatalog.GetHeightAt(nPicture) : 0;
}

// Animation frames of a teleport: the slots after its still base picture.
int TeleportFrames(const CMapObjectType& type)
{
    return type.GetPictureSlotCount() > 1 ? type.GetPictureSlotCount() - 1 : 0;
}
} // namespace

int CMapObjectTypeTeleport::BlocksMovement(CMapObject*)
{
    return 0;
}

// A build needs no steps of its own, because UpdateAnimation sets the kind, the tag and the base
// layer afresh on every call that has a sprite and a cell.
void CMapObjectTypeTeleport::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                          uint16_t* pLight)
{
    UpdateAnimation(pObject, pCell, pSprite, pLight);
}

int CMapObjectTypeTeleport::BaseFrameSlot(const CMapObject* pObject, uint32_t nCounter) const
{
    // The early returns also protect the modulo below: a single frame would make its divisor 2 * 1
    // - 2 = 0.
    const uint32_t n = static_cast<uint32_t>(TeleportFrames(*this));
    if (IsOff(pObject) || n == 0)
        return 0;
    // A single frame has no way back: it stands still.
    if (n == 1)
        return 1;
    uint32_t k = nCounter % (2 * n - 2);
    if (k > n - 1)
        k = n - k + 1;
    return static_cast<int>(k + 1);
}

void CMapObjectTypeTeleport::UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                             uint16_t* pLight)
{
    if (!pSprite || !pCell)
        return;
    const uint32_t nCounter = kinds::CounterA(*this);
    pSprite->m_nKind = kSpriteBlock;
    pSprite->m_nTag = kTagTeleport;
    const uint16_t nBase = GetPictureIndex(BaseFrameSlot(pObject, nCounter));
    SetLayer(pSprite, 0, nBase, kinds::PaletteIndex(pCell->GetBlockPalette()), kSpriteCentre, kSpriteCentre);
    // An inactive teleport ends here, with its still base drawn but no light added and no rising
    // picture set.
    if (IsOff(pObject))
        return;
    if (!kinds::IsDayOnSurface(*this))
        kinds::AddLight(*this, pLight);
    // A cell without a block overlay gives picture 0 for the rising layer.
    const CMapObjectType* pOverlay = pCell->GetBlockOverlay();
    const uint16_t nRising = pOverlay ? kinds::FrameAt(*pOverlay, nCounter) : 0;
    // Centres the rising picture over the base: widths of 64 and 40 give x = 12.
    const int x = (WidthOf(m_pGame, nBase) - WidthOf(m_pGame, nRising)) / 2;
    // Puts the lower edge of the rising picture m_values[3] above the lower edge of the base. With
    // heights 32 and 60 and a value of 4, y = 32 - 4 - 60 = -36, so a tall animation starts above
    // the base.
    const int y = HeightOf(m_pGame, nBase) - m_values[3] - HeightOf(m_pGame, nRising);
    SetLayer(pSprite, 1, nRising, kinds::PaletteIndex(pCell->GetBlockOverlayPalette()), x, y);
}

// The sound needs animation frames as well as an active object, so a teleport with just a base
// picture is silent.
const char* CMapObjectTypeTeleport::GetAmbientSound(CMapObject* pObject, CMapCell*)
{
    return !IsOff(pObject) && TeleportFrames(*this) > 0 ? m_pSounds[0] : nullptr;
}

int CMapObjectTypeTeleport::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                    int y, int* pChanged)
{
    if (nEvent != kEventStepOn)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    if (IsOff(pObject) || !HasTarget(pObject))
        return 0;
    // The moves started by stepping on an object pass 1 as the last argument; those started by
    // using one, as on the stair, pass 0.
    kinds::MoveToTarget(*this, pObject->GetTarget(), kMoveTeleport, 1);
    return 0;
}

int CMapObjectTypeHole::BlocksMovement(CMapObject*)
{
    return 0;
}

void CMapObjectTypeHole::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pSprite || !pCell)
        return;
    const uint16_t nPalette = kinds::PaletteIndex(pCell->GetBlockPalette());
    // A ceiling hole shows the plain hole picture whatever the object's off bit says, and returns
    // before a tag is set.
    if (m_nTypeFlags & kTypeFlagPosCeiling)
    {
        pSprite->m_nKind = kSpriteCeiling;
        pSprite->m_pictures[0] = GetPictureIndex(kHoleSlot);
        pSprite->m_palettes[0] = nPalette;
        return;
    }
    // The ladder needs an object whose off bit is clear; a cell without an object shows the bare
    // hole.
    const bool bLadder = pObject && !IsOff(pObject);
    pSprite->m_nKind = kSpriteBlock;
    pSprite->m_pictures[0] = GetPictureIndex(bLadder ? kHoleLadderSlot : kHoleSlot);
    pSprite->m_palettes[0] = nPalette;
    pSprite->m_nTag = kTagHole;
}

const char* CMapObjectTypeHole::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeHole::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                int y, int* pChanged)
{
    if (nEvent != kEventStepOn)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    // The type must carry the moves-player flag too, so a hole can have a target and still move
    // nobody.
    if (!HasTarget(pObject) || !(m_nTypeFlags & kTypeFlagMovesPlayer))
        return 0;
    const char* pTarget = pObject->GetTarget();
    // HasTarget has already ruled out a null object, so this agrees with the ladder test in
    // BuildSprites: the party climbs just where a ladder is drawn. Without one, a '#' in the
    // target selects kMoveFall and its absence kMoveHole.
    const bool bLadder = !IsOff(pObject);
    if (bLadder)
        kinds::MoveToTarget(*this, pTarget, kMoveLadderDown, 1);
    else
        kinds::MoveToTarget(*this, pTarget, HasMapPart(pTarget) ? kMoveFall : kMoveHole, 1);
    return 0;
}

// The stair blocks its cell, so its move hangs on the use event and not on the step-on event.
int CMapObjectTypeStair::BlocksMovement(CMapObject*)
{
    return 1;
}

void CMapObjectTypeStair::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                       uint16_t* pLight)
{
    if (!pSprite || !pCell)
        return;
    const uint16_t nPalette = kinds::PaletteIndex(pCell->GetBlockPalette());
    const bool bDown = pObject && (pObject->m_nState & kStairDown);
    pSprite->m_nKind = kSpriteDoor;
    SetLayer(pSprite, kStairStepsLayer, GetPictureIndex(bDown ? kStairDownSlot : kStairUpSlot), nPalette,
             kStairStepsOffset, kStairStepsOffset);
    SetLayer(pSprite, kStairFrameLayer, GetPictureIndex(kStairFrameSlot), nPalette, 0, 0);
    CMainGameScreen* pScreen = kinds::Screen(*this);
    // Without a screen the plain stair tag is used.
    pSprite->m_nTag = pScreen && pScreen->IsOpenAtSides() == 0 ? kTagStairBetweenWalls : kTagStair;
    // Has to follow the frame layer above, because the mirrored torch is placed from the width of
    // that picture.
    BuildTorch(pSprite, pLight);
}

void CMapObjectTypeStair::UpdateAnimation(CMapObject*, CMapCell*, CViewSprite* pSprite, uint16_t* pLight)
{
    if (pSprite)
        BuildTorch(pSprite, pLight);
}

void CMapObjectTypeStair::BuildTorch(CViewSprite* pSprite, uint16_t* pLight) const
{
    const CMapObjectType* pTorch = m_pAnimationId && m_pTypes ? m_pTypes->FindType(m_pAnimationId) : nullptr;
    if (!pTorch || kinds::IsDayOnSurface(*this))
        return;
    // Adds to the light already gathered instead of replacing it. The random step is drawn anew on
    // each call, which makes the light flicker: a step of 1 adds 64 + (16 << 1) = 96.
    if (pLight)
        *pLight = static_cast<uint16_t>(*pLight + kTorchLight +
                                        (kTorchFlicker << kinds::Random(*this, kTorchFlickerSteps)));
    const uint32_t nCounter = kinds::CounterA(*this);
    const uint16_t nFrame = kinds::FrameAt(*pTorch, nCounter);
    SetLayer(pSprite, kStairTorchLayer, nFrame, 0, m_values[0], m_values[1]);
    // Mirrors the first torch: its gap to the right edge of the frame equals the other's gap to
    // the left edge. A frame 200 wide, an inset of 20 and a flame 16 wide give x = 164.
    const int x =
        WidthOf(m_pGame, pSprite->m_pictures[kStairFrameLayer]) - m_values[0] - WidthOf(m_pGame, nFrame);
    // The twin runs one frame ahead so that the two flames do not move in step.
    SetLayer(pSprite, kStairTorchMirroredLayer, kinds::FrameAt(*pTorch, nCounter + 1), 0, x, m_values[1]);
}

// Tests the same conditions as BuildTorch, so the fire is heard just when the torches are drawn.
const char* CMapObjectTypeStair::GetAmbientSound(CMapObject*, CMapCell*)
{
    const bool bTorch = m_pAnimationId && m_pTypes && m_pTypes->FindType(m_pAnimationId);
    return bTorch && !kinds::IsDayOnSurface(*this) ? kSoundFire : nullptr;
}

int CMapObjectTypeStair::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                 int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    if (!HasTarget(pObject))
        return 0;
    // Uses the same state bit as BuildSprites, so the direction of the move matches the steps on
    // view.
    const int nMode = (pObject->m_nState & kStairDown) ? kMoveStairDown : kMoveStairUp;
    kinds::MoveToTarget(*this, pObject->GetTarget(), nMode, 0);
    return 0;
}

int CMapObjectTypeFootbridge::BlocksMovement(CMapObject*)
{
    return 0;
}

void CMapObjectTypeFootbridge::BuildSpritesHigh(CMapObject*, CMapCellHigh* pCell, CViewSprite* pSprite,
                                                uint16_t*)
{
    if (!pSprite || !pCell)
        return;
    // The cell's own high block supplies the picture if it has one; otherwise this type does.
    const CMapObjectType* pBlock = pCell->GetBlock() ? pCell->GetBlock() : this;
    pSprite->m_nKind = kSpriteFootbridge;
    pSprite->m_pictures[0] = pBlock->GetPictureIndex(0);
    pSprite->m_palettes[0] = kinds::PaletteIndex(pCell->GetBlockPalette());
}

const char* CMapObjectTypeFootbridge::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

const char* CMapObjectTypeFootbridge::GetAmbientSoundHigh(CMapObject*, CMapCellHigh*)
{
    return nullptr;
}

int CMapObjectTypePosition::BlocksMovement(CMapObject*)
{
    return 0;
}

const char* CMapObjectTypePosition::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}
