/*
 * Draws a door, animates it, and answers use, spells and script commands. The object's flags say
 * whether the door is shut, opening or closing, its state word holds the lock and trap levels, and
 * the opening progress lives in the top six bits of the view sprite's kind word. Open and
 * StartClosing only set a motion flag and play a sound; AnimateDoor then moves the progress on
 * each call and settles the flags at the end. BuildSprites has to lay out the sprite before
 * UpdateAnimation and AnimateDoor work on it. Use and spells both read the levels, but only spells
 * and script commands change them.
 */
#include "engine/world/DoorKinds.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/SpellTable.h"

#include <algorithm>

namespace
{
// Picture slots of the door type and of its inner part.
constexpr int kSlotFront = 0;
constexpr int kSlotBack = 1;
constexpr int kSlotSide = 2;
constexpr int kSlotLeaf1 = 0;
constexpr int kSlotLeaf2 = 1;

// Sprite layers of the front and doorway layouts.
constexpr int kLayerBack = 0;
constexpr int kLayerLeaf1 = 1;
constexpr int kLayerLeaf2 = 2;
constexpr int kLayerFront = 3;
constexpr int kLayerTorch = 4;
constexpr int kLayerOpener = 5;
constexpr int kLayerTorchMirrored = 6;
// The doorway layout uses layers 0 to 2 again with other meanings: layer 1 is a leaf in the front
// layout and a torch here. Layer 3 has a picture only in the front layout, which is how
// UpdateAnimation tells the two apart.
constexpr int kLayerSide = 0;
constexpr int kLayerDoorwayTorch = 1;
constexpr int kLayerDoorwayTorchMirrored = 2;

// Where the back wall and the leaves sit in the front layout.
constexpr uint16_t kLeafX = 43;
constexpr uint16_t kLeafY = 43;
constexpr uint16_t kHighBackX = 55;
constexpr uint16_t kHighLeafY = 71;
constexpr int kDoorwayTorchDrop = 10;

// Word 0: the code in bits 0-7, the leaf direction in bits 8-9, the opening progress in bits 10-15.
constexpr int kDirectionShift = 8;
constexpr int kProgressShift = 10;
constexpr int kProgressOpen = 63;
// Keeps the code and direction in bits 0-9 when the progress above them is replaced.
constexpr uint16_t kProgressLowBits = 0x03FF;
constexpr int kStep = 5;
constexpr int kStepHigh = 3;
// The lever picture shows "pulled" below this progress while opening and from it while closing.
constexpr int kPulledOpeningBelow = 20;
constexpr int kPulledClosingFrom = 54;
constexpr uint16_t kFlashBit = 0x0001; // of word 29

// Openers in bits 2-3 of the block option byte, and the screen's opener pictures.
constexpr int kOpenerNone = 0;
constexpr int kOpenerKey = 1;
constexpr int kOpenerLever = 2;
constexpr int kOpenerPictureLeverOn = 3;

// Lock and trap levels in tens, four bits each of the state word.
constexpr int kLockShift = 6;
constexpr int kTrapShift = 10;
constexpr uint16_t kLevelMask = 15;
// Stored as 11 tens. It lies above kMaxYieldingLevel, so a script can set a lock that no unlock
// spell removes.
constexpr int kMaxLock = 110;
constexpr int kMaxTrap = 101;
constexpr int kMaxYieldingLevel = 100; // "magically" locked or trapped doors do not yield to spells

constexpr int kDisarmSkill = 19;
constexpr int kDoorDialogKind = 20;
constexpr int kFlashSteps = 10;
constexpr uint8_t kEffectDisarm = 44;
constexpr uint8_t kEffectUnlock = 45;

// Torch light: 64 plus 16 shifted by a random step.
constexpr uint16_t kTorchLight = 64;
constexpr uint16_t kTorchFlicker = 16;
constexpr int kTorchFlickerSteps = 3;
constexpr int kShortTorchFrames = 3;

constexpr const char* kSoundLocked = "bsnd_ddoorlocked";
constexpr const char* kSoundKey = "bsnd_lockout";
constexpr const char* kSoundClosed = "bsnd_ddoorcloseok";
constexpr const char* kSoundFire = "bsnd_fire";

int LevelOf(uint16_t nState, int nShift)
{
    return ((nState >> nShift) & kLevelMask) * 10;
}

// Levels lose their units: 47 is stored as 4 and read back by LevelOf as 40. Only the four bits at
// nShift change, so lock and trap can be set independently in the same word.
void SetLevel(uint16_t& nState, int nShift, int nLevel)
{
    const int nTens = nLevel / 10;
    nState = static_cast<uint16_t>((nState & ~(kLevelMask << nShift)) | ((nTens & kLevelMask) << nShift));
}

// kObjectOff marks a shut door. It stays set while the door opens and is set again only when
// closing has finished, so an opening door still counts as closed and a closing one as open. A
// null object counts as open.
bool IsClosed(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectOff);
}

int Progress(uint16_t nWord)
{
    return nWord >> kProgressShift;
}

// nProgress must be within 0..63, since it is not masked here. For 63 the top bits become 0xFC00.
uint16_t WithProgress(uint16_t nWord, int nProgress)
{
    return static_cast<uint16_t>((nWord & kProgressLowBits) | (nProgress << kProgressShift));
}

int OpenerOf(const CMapCell* pCell)
{
    return pCell ? (pCell->m_nBlockOption >> kBlockOptionOpenerShift) & kBlockOptionOpenerMask : kOpenerNone;
}

void SetLayer(CViewSprite* pSprite, int nLayer, uint16_t nPicture, uint16_t nPalette, int x, int y)
{
    pSprite->m_pictures[nLayer] = nPicture;
    pSprite->m_palettes[nLayer] = nPalette;
    pSprite->m_x[nLayer] = static_cast<uint16_t>(x);
    pSprite->m_y[nLayer] = static_cast<uint16_t>(y);
}

int WidthOf(const CGame* pGame, uint16_t nPicture)
{
    return pGame ? pGame->m_PictureCatalog.GetWidthAt(nPicture) : 0;
}

void ClearBits(CMapObject* pObject, uint8_t nBits)
{
    pObject->m_nFlags = static_cast<uint8_t>(pObject->m_nFlags & ~nBits);
}
} // namespace

// The way is free as soon as opening starts, although kObjectOff is still set then, and it is
// blocked as soon as closing starts. This differs from IsClosed, which changes only when the
// movement ends.
int CMapObjectTypeDoor::BlocksMovement(CMapObject* pObject)
{
    if (!pObject)
        return 0;
    const bool bShut = (pObject->m_nFlags & (kObjectOff | kObjectMovingBack)) != 0;
    return bShut && !(pObject->m_nFlags & kObjectMoving) ? 1 : 0;
}

// The animation id names another map object type, whose pictures serve as the torch frames. When
// the result is false, *ppTorch is left untouched, so callers must test the result first.
bool CMapObjectTypeDoor::HasTorch(CMapObjectType** ppTorch) const
{
    if (!m_pAnimationId || !m_pTypes)
        return false;
    CMapObjectType* pTorch = m_pTypes->FindType(m_pAnimationId);
    if (!pTorch)
        return false;
    *ppTorch = pTorch;
    return true;
}

uint16_t CMapObjectTypeDoor::SideTag() const
{
    CMainGameScreen* pScreen = kinds::Screen(*this);
    return pScreen && pScreen->IsOpenAtSides() == 0 ? kTagDoorBetweenWalls : kTagDoor;
}

// The front picture must already be in its layer, because its width places the mirrored torch at
// the same margin from the right edge. With a front 200 wide, a margin of 20 and a frame 16 wide,
// x is 200 - 20 - 16 = 164. The second torch takes its frame from two counts ahead.
void CMapObjectTypeDoor::SetFrontTorch(CMapObjectType* pTorch, CViewSprite* pSprite) const
{
    const uint32_t nCounter = kinds::CounterA(*this);
    const uint16_t nFrame = kinds::FrameAt(*pTorch, nCounter);
    SetLayer(pSprite, kLayerTorch, nFrame, 0, m_values[0], m_values[1]);
    const uint16_t nMirrored = kinds::FrameAt(*pTorch, nCounter + 2);
    const int x = WidthOf(m_pGame, pSprite->m_pictures[kLayerFront]) - m_values[0] - WidthOf(m_pGame, nFrame);
    SetLayer(pSprite, kLayerTorchMirrored, nMirrored, 0, x, m_values[1]);
}

// Works like SetFrontTorch, but measures from the side picture, which BuildDoorway must have set
// before, and hangs both torches kDoorwayTorchDrop below m_values[3].
void CMapObjectTypeDoor::SetDoorwayTorch(CMapObjectType* pTorch, CViewSprite* pSprite) const
{
    const uint32_t nCounter = kinds::CounterA(*this);
    const uint16_t nFrame = kinds::FrameAt(*pTorch, nCounter);
    const int y = m_values[3] + kDoorwayTorchDrop;
    SetLayer(pSprite, kLayerDoorwayTorch, nFrame, 0, m_values[2], y);
    const uint16_t nMirrored = kinds::FrameAt(*pTorch, nCounter + 2);
    const int x = WidthOf(m_pGame, pSprite->m_pictures[kLayerSide]) - m_values[2] - WidthOf(m_pGame, nFrame);
    SetLayer(pSprite, kLayerDoorwayTorchMirrored, nMirrored, 0, x, y);
}

void CMapObjectTypeDoor::DrawOpener(CMapCell* pCell, CViewSprite* pSprite, bool bPulled) const
{
    CMainGameScreen* pScreen = kinds::Screen(*this);
    // A zero in either coordinate means that the door type has no place for an opener, so nothing
    // is drawn.
    if (!m_values[4] || !m_values[5] || !pScreen)
        return;
    const int nOpener = OpenerOf(pCell);
    const int nIndex = nOpener == kOpenerLever && bPulled ? kOpenerPictureLeverOn : nOpener;
    const uint16_t nPicture = pScreen->m_doorDropPictures[nIndex];
    // A picture index of 0 leaves the opener layer as it was, so an earlier picture stays in
    // place.
    if (nPicture)
        SetLayer(pSprite, kLayerOpener, nPicture, 0, m_values[4], m_values[5]);
}

void CMapObjectTypeDoor::BuildFront(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                    uint16_t* pLight)
{
    const bool bHigh = m_nKind == kKindDoorHigh;
    const uint16_t nBlockPalette = kinds::PaletteIndex(pCell->GetBlockPalette());
    SetLayer(pSprite, kLayerBack, GetPictureIndex(kSlotBack), nBlockPalette, bHigh ? kHighBackX : kLeafX,
             bHigh ? kHighLeafY : kLeafY);
    const CMapObjectType* pInner = pCell->GetBlockOverlay();
    const uint16_t nLeafY = bHigh ? kHighLeafY : kLeafY;
    // Without an overlay on the block the leaf layers are not written. An inner part with a single
    // picture gets 0 in the second leaf layer, so its missing slot is never asked for.
    if (pInner)
    {
        const uint16_t nOverlayPalette = kinds::PaletteIndex(pCell->GetBlockOverlayPalette());
        SetLayer(pSprite, kLayerLeaf1, pInner->GetPictureIndex(kSlotLeaf1), nOverlayPalette, kLeafX, nLeafY);
        const uint16_t nLeaf2 = pInner->CountPictures() > 1 ? pInner->GetPictureIndex(kSlotLeaf2) : 0;
        SetLayer(pSprite, kLayerLeaf2, nLeaf2, nOverlayPalette, kLeafX, nLeafY);
    }
    // This has to come before SetFrontTorch, which reads the width of the picture in this layer.
    SetLayer(pSprite, kLayerFront, GetPictureIndex(kSlotFront), nBlockPalette, 0, 0);

    CMapObjectType* pTorch = nullptr;
    if (HasTorch(&pTorch) && !kinds::IsDayOnSurface(*this))
    {
        // The light is added to what the caller already has. A random step of 2 gives 64 + (16 <<
        // 2) = 128.
        if (pLight)
            *pLight = static_cast<uint16_t>(*pLight + kTorchLight +
                                            (kTorchFlicker << kinds::Random(*this, kTorchFlickerSteps)));
        SetFrontTorch(pTorch, pSprite);
    }
    DrawOpener(pCell, pSprite, false);

    // The progress starts at 0 for a closed door and at 63 otherwise. A sprite rebuilt during a
    // movement therefore starts that movement's picture again: an opening door still has
    // kObjectOff and goes back to 0, and one closing from fully open goes back to 63.
    uint16_t nWord = kSpriteDoor | ((pCell->m_nBlockOption & kBlockOptionDirectionMask) << kDirectionShift);
    if (!IsClosed(pObject))
        nWord = WithProgress(nWord, kProgressOpen);
    pSprite->m_nKind = nWord;
    pSprite->m_nTag = SideTag();
}

void CMapObjectTypeDoor::BuildDoorway(CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight)
{
    pSprite->m_nKind = kSpriteDoorway;
    SetLayer(pSprite, kLayerSide, GetPictureIndex(kSlotSide), kinds::PaletteIndex(pCell->GetBlockPalette()),
             0, 0);
    CMapObjectType* pTorch = nullptr;
    if (HasTorch(&pTorch) && !kinds::IsDayOnSurface(*this))
    {
        if (pLight)
            *pLight = static_cast<uint16_t>(*pLight + kTorchLight +
                                            (kTorchFlicker << kinds::Random(*this, kTorchFlickerSteps)));
        SetDoorwayTorch(pTorch, pSprite);
    }
    pSprite->m_nTag = SideTag();
}

// The party's own cell shows the doorway around the viewer, any other cell the front with its
// leaves. A null object is accepted and drawn as an open door.
void CMapObjectTypeDoor::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                      uint16_t* pLight)
{
    if (!pCell || !pSprite)
        return;
    CMainGameScreen* pScreen = kinds::Screen(*this);
    if (pScreen && pScreen->IsPartyCell(pCell))
        BuildDoorway(pCell, pSprite, pLight);
    else
        BuildFront(pObject, pCell, pSprite, pLight);
}

void CMapObjectTypeDoor::UpdateAnimation(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight)
{
    if (!pSprite)
        return;
    CMainGameScreen* pScreen = kinds::Screen(*this);
    const bool bInCell = pScreen && pScreen->IsPartyCell(pCell);
    const bool bMoving = pScreen && pScreen->m_moving;
    CMapObjectType* pTorch = nullptr;
    const bool bTorch = HasTorch(&pTorch) && !kinds::IsDayOnSurface(*this);
    // The layout that was built decides which torch layers may be written. Using the doorway
    // layers on a front sprite would overwrite its leaves, so the front layout is chosen only if
    // its front picture is present. While the party is moving, its own cell may still hold a front
    // sprite.
    if ((!bInCell || bMoving) && pSprite->m_pictures[kLayerFront])
    {
        if (!bTorch)
            return;
        const int nFrames = pTorch->GetPictureSlotCount();
        // Longer animations flicker over half their frame count: 8 frames give 4 steps, 3 frames
        // give 3.
        const int nSteps = nFrames <= kShortTorchFrames ? nFrames : nFrames / 2;
        if (pLight)
            *pLight = static_cast<uint16_t>(*pLight + kTorchLight +
                                            (kTorchFlicker << kinds::Random(*this, nSteps)));
        SetFrontTorch(pTorch, pSprite);
        return;
    }
    if (!bTorch)
        return;
    if (pLight)
        *pLight = static_cast<uint16_t>(*pLight + kTorchLight +
                                        (kTorchFlicker << kinds::Random(*this, kTorchFlickerSteps)));
    SetDoorwayTorch(pTorch, pSprite);
}

const char* CMapObjectTypeDoor::GetAmbientSound(CMapObject*, CMapCell*)
{
    CMapObjectType* pTorch = nullptr;
    return HasTorch(&pTorch) && !kinds::IsDayOnSurface(*this) ? kSoundFire : nullptr;
}

// Moves a door on by one step per call. Opening is tested before closing, and Open and
// StartClosing each clear the other's flag, so a reversed door continues from its present
// progress. Without a sprite nothing advances, because the progress is kept there.
void CMapObjectTypeDoor::AnimateDoor(CMapObject* pObject, int x, int y, CMapCell* pCell, CViewSprite* pSprite,
                                     uint16_t*)
{
    if (!pObject || !pSprite)
        return;
    const uint16_t c = pSprite->m_nKind;
    const int nProgress = Progress(c);
    const int nStep = m_nKind == kKindDoorHigh ? kStepHigh : kStep;
    if (pObject->m_nFlags & kObjectMoving)
    {
        // From 0 a normal door passes 5, 10 and so on to 60, then is capped at 63 after 13 steps;
        // a high door needs 21. The lever looks pulled for the steps that start below 20.
        if (nProgress < kProgressOpen)
        {
            DrawOpener(pCell, pSprite, nProgress < kPulledOpeningBelow);
            pSprite->m_nKind = WithProgress(c, std::min(nProgress + nStep, kProgressOpen));
        }
        else
            ClearBits(pObject, kObjectMoving | kObjectOff);
        return;
    }
    if (pObject->m_nFlags & kObjectMovingBack)
    {
        // Closing from 63 runs through 58, 53 and so on to 3 and then 0. The lever of a normal
        // door looks pulled at 63 and 58 only.
        if (nProgress > 0)
        {
            DrawOpener(pCell, pSprite, nProgress >= kPulledClosingFrom);
            pSprite->m_nKind = WithProgress(c, std::max(nProgress - nStep, 0));
        }
        else
        {
            // The closing sound and kObjectOff wait for the call that finds progress 0, so
            // IsClosed turns true only when the leaves have met.
            kinds::PlaySound(*this, kSoundClosed, kinds::VolumeAt(*this, x, y));
            ClearBits(pObject, kObjectMovingBack);
            pObject->m_nFlags |= kObjectOff;
        }
        return;
    }
    if (pObject->m_nFlags & kObjectFlash)
    {
        CMainGameScreen* pScreen = kinds::Screen(*this);
        // The countdown belongs to the screen, not to the door, so doors flashing at the same time
        // use it up together. Once it is 0, or if there is no screen, the flag and the sprite bit
        // are cleared. A moving door returns earlier and does not count down.
        if (pScreen && pScreen->m_doorFlashCount > 0)
        {
            --pScreen->m_doorFlashCount;
            pSprite->m_nHeight |= kFlashBit;
        }
        else
        {
            ClearBits(pObject, kObjectFlash);
            pSprite->m_nHeight &= static_cast<uint16_t>(~kFlashBit);
        }
    }
}

// Only starts the movement and tests neither lock nor trap; callers decide that first. kObjectOff
// stays set until AnimateDoor has finished.
void CMapObjectTypeDoor::Open(CMapObject* pObject, int x, int y)
{
    if (!pObject)
        return;
    ClearBits(pObject, kObjectMovingBack);
    pObject->m_nFlags |= kObjectMoving;
    if (m_pSounds[0])
        kinds::PlaySound(*this, m_pSounds[0], kinds::VolumeAt(*this, x, y));
}

void CMapObjectTypeDoor::Close(CMapObject* pObject, int x, int y)
{
    StartClosing(pObject, kinds::VolumeAt(*this, x, y));
}

// Shared by Close, which passes the volume for the door's position, and by OnUse, which passes
// full volume.
void CMapObjectTypeDoor::StartClosing(CMapObject* pObject, int nVolume)
{
    if (!pObject)
        return;
    ClearBits(pObject, kObjectMoving);
    pObject->m_nFlags |= kObjectMovingBack;
    if (m_pSounds[1])
        kinds::PlaySound(*this, m_pSounds[1], nVolume);
}

int CMapObjectTypeDoor::ScriptProperty(CMapArea* pArea, CMapObject* pObject, int x, int y, int nOpcode,
                                       CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                                       CScriptValue** ppResult, int* pChanged)
{
    // Opcodes outside the door's range, and calls without an object, go to the base type. The
    // range test also lets the default case below take the one that has no label of its own.
    if (nOpcode < kCmdIsOpened || nOpcode > kCmdSetTrappedState || !pObject)
        return CMapObjectType::ScriptProperty(pArea, pObject, x, y, nOpcode, pArg1, pArg2, pArg3, ppResult,
                                              pChanged);
    if (pChanged)
        *pChanged = 0;
    const int nArg = pArg1 ? pArg1->GetInt() : 0;
    int nResult = 0;
    bool bHasResult = false;
    switch (nOpcode)
    {
    case kCmdIsOpened:
        nResult = IsClosed(pObject) ? 0 : 1;
        bHasResult = true;
        break;
    case kCmdOpen:
        // A closing door may be turned back, so kObjectMovingBack counts here as well as
        // kObjectOff. The close command likewise accepts a door that is still opening.
        if (pObject->m_nFlags & (kObjectOff | kObjectMovingBack))
            Open(pObject, x, y);
        break;
    case kCmdClose:
        if (!(pObject->m_nFlags & kObjectOff) || (pObject->m_nFlags & kObjectMoving))
            Close(pObject, x, y);
        break;
    case kCmdGetLockedState:
        nResult = LevelOf(pObject->m_nState, kLockShift);
        bHasResult = true;
        break;
    case kCmdSetLockedState:
        // An argument of 200 is clamped to 110 and one below 0 to 0. Without the clamp, 200 would
        // become 20 tens, which does not fit the four bits and would be stored as 4.
        SetLevel(pObject->m_nState, kLockShift, std::clamp(nArg, 0, kMaxLock));
        break;
    case kCmdGetTrappedState:
        nResult = LevelOf(pObject->m_nState, kTrapShift);
        bHasResult = true;
        break;
    default:
        SetLevel(pObject->m_nState, kTrapShift, std::clamp(nArg, 0, kMaxTrap));
        break;
    }
    // The value is created only when the caller has a place for it, and it then belongs to the
    // caller.
    if (bHasResult && ppResult)
        *ppResult = new CScriptValue(nResult);
    return 0;
}

int CMapObjectTypeDoor::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                int y, int* pChanged)
{
    if (nEvent == kEventSpell)
        OnSpell(pArea, pObject);
    else if (nEvent == kEventUse)
        OnUse(pArea, pObject, pCell, x, y);
    else
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    return 0;
}

// Decides in a fixed order: an open door, a door without an opener, a locked key door, then doors
// held back only by a noticed trap. A lock level counts only with a key opener; a lever ignores
// it.
void CMapObjectTypeDoor::OnUse(CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y)
{
    if (!pObject)
        return;
    CMainGameScreen* pScreen = kinds::Screen(*this);
    CPlayer* pPlayer = kinds::Player(*this);
    const int nOpener = OpenerOf(pCell);
    const int nLock = LevelOf(pObject->m_nState, kLockShift);
    const int nTrap = LevelOf(pObject->m_nState, kTrapShift);
    const int nDisarm = pPlayer ? pPlayer->GetSkillValue(kDisarmSkill) : 0;
    // A third of the trap level is enough to notice it. For a trap of 50 a skill of 16 notices,
    // since 50 / 3 is 16, but being below 50 it still brings the warning about the disarm skill.
    const bool bNoticed = nTrap > 0 && nDisarm >= nTrap / 3;

    if (!IsClosed(pObject))
    {
        if (nOpener == kOpenerLever)
            StartClosing(pObject, kSoundVolumeFull);
        else
        {
            kinds::PlaySound(*this, kSoundLocked, kSoundVolumeFull);
            kinds::QueueMessage(*this, "You can't close the door.", nullptr);
        }
        return;
    }
    if (nOpener == kOpenerNone)
    {
        kinds::QueueMessage(*this, "You can't see any method of opening this door.", nullptr);
        kinds::PlaySound(*this, kSoundLocked, kSoundVolumeFull);
        return;
    }
    if (nOpener == kOpenerKey && nLock > 0)
    {
        const char* pKey = pObject->GetTarget();
        const bool bKeyExists = m_pGame && m_pGame->m_ItemTypeTable.FindItemType(pKey);
        // The matching key takes precedence over lockpicks and the trap dialog. One key is
        // removed, and the lock level stays as it was.
        if (bKeyExists && pPlayer && pPlayer->CountItems(pKey) != 0)
        {
            kinds::PlaySound(*this, kSoundKey, kSoundVolumeFull);
            pPlayer->RemoveItems(pKey, 1, 1);
            Open(pObject, x, y);
            return;
        }
        const bool bLockpick = pPlayer && pPlayer->HasLockpick();
        CGameString text(bLockpick
                             ? "The door is locked,\rand you don't have the right key."
                             : "The door is locked,\rand you don't have the right key nor any lockpicks.");
        if (bNoticed)
        {
            text.Append("\rAlso, it seems to be trapped...");
            if (nDisarm < nTrap)
                text.Append("\rYour disarm skill may not be enough.");
        }
        kinds::PlaySound(*this, kSoundLocked, kSoundVolumeFull);
        // The dialog appears only if the player has something to act on, a noticed trap or a
        // lockpick. Otherwise, or without a screen, the same text is shown as a plain message.
        if ((bNoticed || bLockpick) && pScreen)
            pScreen->QueueDoorDialog(text.GetString(), pArea, pObject, pCell, this, kDoorDialogKind, bNoticed,
                                     bLockpick, 0);
        else
            kinds::QueueMessage(*this, text.GetString(), nullptr);
        return;
    }
    if (nOpener == kOpenerKey || nOpener == kOpenerLever)
    {
        // An unnoticed trap gives no hint: the door opens as if it had none. A noticed one leaves
        // the door shut and queues the dialog.
        if (!bNoticed)
        {
            Open(pObject, x, y);
            return;
        }
        CGameString text("The door seems to be trapped.");
        if (nDisarm < nTrap)
            text.Append("\rYour disarm skill may not be enough.");
        if (pScreen)
            pScreen->QueueDoorDialog(text.GetString(), pArea, pObject, pCell, this, kDoorDialogKind, 1, 0, 1);
        kinds::PlaySound(*this, kSoundLocked, kSoundVolumeFull);
    }
}

// Lowers levels but never opens the door. The spell and the caster's skill come from the script
// host, so both must be set there before the event arrives.
void CMapObjectTypeDoor::OnSpell(CMapArea*, CMapObject* pObject)
{
    if (!pObject || !m_pGame)
        return;
    const CScriptHost* pHost = &m_pGame->m_ScriptHost;
    const CSpell* pSpell = m_pGame->m_spells.FindById(pHost->m_SpellId.GetString());
    if (!pSpell)
        return;
    int nUnlock = 0;
    int nDisarm = 0;
    for (int i = 0; i < pSpell->GetEffectCount(); ++i)
    {
        const CEffect* pEffect = pSpell->GetEffect(i);
        if (pEffect && pEffect->m_nKind == kEffectUnlock)
            nUnlock = std::max(nUnlock, pEffect->GetMagnitude(pHost->m_nSpellSkill));
        else if (pEffect && pEffect->m_nKind == kEffectDisarm)
            nDisarm = std::max(nDisarm, pEffect->GetMagnitude(pHost->m_nSpellSkill));
    }
    bool bSucceeded = false;
    const int nTrap = LevelOf(pObject->m_nState, kTrapShift);
    // Nine tenths of the magnitude are certain and the rest is rolled. A magnitude of 50 gives 45
    // plus the roll, which always beats a level of 40, while a level of 50 would need a roll of 5.
    if (nDisarm > 0 && nTrap > 0 && nTrap <= kMaxYieldingLevel &&
        kinds::Random(*this, nDisarm / 10) + 9 * nDisarm / 10 >= nTrap)
    {
        SetLevel(pObject->m_nState, kTrapShift, 0);
        bSucceeded = true;
    }
    const int nLock = LevelOf(pObject->m_nState, kLockShift);
    // Tested apart from the trap, so one spell with both effects can clear both levels. With the
    // lock at 0, OnUse no longer asks for a key.
    if (nUnlock > 0 && nLock > 0 && nLock <= kMaxYieldingLevel &&
        kinds::Random(*this, nUnlock / 10) + 9 * nUnlock / 10 >= nLock)
    {
        SetLevel(pObject->m_nState, kLockShift, 0);
        bSucceeded = true;
    }
    if (!bSucceeded)
        return;
    // Starts the flash that AnimateDoor runs: the flag selects this door, and the screen's counter
    // gives the number of steps.
    pObject->m_nFlags |= kObjectFlash;
    CMainGameScreen* pScreen = kinds::Screen(*this);
    if (pScreen)
        pScreen->m_doorFlashCount = kFlashSteps;
}
