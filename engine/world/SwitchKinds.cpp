/*
 * Gives a lever, a secret switch and a floor switch their pictures, sounds and reactions to
 * events. The state is one bit, kObjectOff, in the object's flags: the event handlers change it,
 * and the sprite builders read it to choose a picture slot. Lever and secret switch turn over at
 * each use through Toggle, while the floor switch follows steps on and off it and the weight left
 * behind. Events that a type does not handle go on to CMapObjectType::OnEvent.
 */
#include "engine/world/SwitchKinds.h"

#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

namespace
{
// Picture slots. The lever: front on, front off, side on, side off; the secret switch: front off, front
// on, side off, side on; the floor switch: on, off.
constexpr int kLeverFrontOn = 0;
constexpr int kLeverFrontOff = 1;
constexpr int kLeverSideOn = 2;
constexpr int kLeverSideOff = 3;
constexpr int kSecretFrontOff = 0;
constexpr int kSecretFrontOn = 1;
constexpr int kSecretSide = 2;
constexpr int kFloorOn = 0;
constexpr int kFloorOff = 1;

// Items of less weight than this (in hundredths) let a floor switch go off.
constexpr int kFloorSwitchWeightUnits = 10;
constexpr int kHundredths = 100;

// A null object counts as not off, so the sprite builders then choose the pictures of the on
// state.
bool IsOff(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectOff);
}

void StartOff(CMapObject* pObject)
{
    if (!pObject)
        return;
    // The bit goes into the current and the initial flags alike, so that the recorded starting
    // state agrees with the present one.
    pObject->m_nFlags |= kObjectOff;
    pObject->m_nInitialFlags |= kObjectOff;
}

// Turns a lever or secret switch over and plays the sound of its new state.
void Toggle(const CMapObjectType& type, CMapObject* pObject, int* pChanged, const char* pOnSound,
            const char* pOffSound)
{
    // Without an object no sound plays and *pChanged stays as it was, though the calling OnEvent
    // still returns 0.
    if (!pObject)
        return;
    if (IsOff(pObject))
    {
        pObject->m_nFlags &= static_cast<uint8_t>(~kObjectOff);
        kinds::PlaySound(type, pOnSound, kSoundVolumeFull);
    }
    else
    {
        pObject->m_nFlags |= kObjectOff;
        kinds::PlaySound(type, pOffSound, kSoundVolumeFull);
    }
    if (pChanged)
        *pChanged = 1;
}

void SetFace(CViewWallSprites* pWall, int nSide, uint16_t nPlacement, uint16_t nPicture, uint16_t nPicture2,
             const CMapCell* pCell)
{
    const int i = kinds::WallIndex(nSide);
    pWall->m_placement[i] = nPlacement;
    pWall->m_pictures[i] = nPicture;
    pWall->m_pictures2[i] = nPicture2;
    // The cell is asked with the side masked to 0..3, so side 5 reads wall palette 1. The view
    // arrays use the index from WallIndex instead.
    pWall->m_palettes[i] = kinds::PaletteIndex(pCell ? pCell->GetWallPalette(nSide & 3) : nullptr);
}
} // namespace

void CMapObjectTypeLever::InitAutoObject(CMapObject* pObject)
{
    StartOff(pObject);
}

void CMapObjectTypeLever::BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide,
                                           CViewWallSprites* pWall, uint16_t*)
{
    if (!pWall)
        return;
    const bool bOff = IsOff(pObject);
    // The slots pair up by state: off takes 1 and 3, on takes 0 and 2, so both pictures of the
    // face change together.
    const uint16_t nFirst = GetPictureIndex(bOff ? kLeverFrontOff : kLeverFrontOn);
    const uint16_t nSecond = GetPictureIndex(bOff ? kLeverSideOff : kLeverSideOn);
    const uint16_t nPlacement =
        PackWallPlacement(nSide, nFirst, m_values[4], m_values[3]) | kWallPlacementFront;
    SetFace(pWall, nSide, nPlacement, nFirst, nSecond, pCell);
    const int i = kinds::WallIndex(nSide);
    // The lever also marks its wall with a code, kWallCodeLever plus the wall index, so index 2
    // gives kWallCodeLever + 2. The secret switch leaves m_codes alone.
    pWall->m_codes[i] = static_cast<uint16_t>(kWallCodeLever + i);
}

const char* CMapObjectTypeLever::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeLever::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                 int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    Toggle(*this, pObject, pChanged, "bsnd_switchlargeon", "bsnd_switchlargeoff");
    return 0;
}

void CMapObjectTypeSecretSwitch::InitAutoObject(CMapObject* pObject)
{
    StartOff(pObject);
}

void CMapObjectTypeSecretSwitch::BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide,
                                                  CViewWallSprites* pWall, uint16_t*)
{
    if (!pWall)
        return;
    const uint16_t nFirst = GetPictureIndex(IsOff(pObject) ? kSecretFrontOff : kSecretFrontOn);
    // The same slot serves both states; only the front picture follows the switch.
    const uint16_t nSecond = GetPictureIndex(kSecretSide);
    SetFace(pWall, nSide, PackWallPlacement(nSide, nFirst, m_values[4], m_values[3]), nFirst, nSecond, pCell);
}

const char* CMapObjectTypeSecretSwitch::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeSecretSwitch::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell,
                                        int x, int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    Toggle(*this, pObject, pChanged, "bsnd_switchsecreton", "bsnd_switchsecretoff");
    return 0;
}

void CMapObjectTypeFloorSwitch::InitAutoObject(CMapObject* pObject)
{
    StartOff(pObject);
}

int CMapObjectTypeFloorSwitch::BlocksMovement(CMapObject*)
{
    // Zero lets the switch be walked onto, which it needs because steps on and off are what work
    // it.
    return 0;
}

void CMapObjectTypeFloorSwitch::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                             uint16_t*)
{
    if (!pSprite)
        return;
    pSprite->m_nKind = kSpriteBlock;
    pSprite->m_pictures[0] = GetPictureIndex(IsOff(pObject) ? kFloorOff : kFloorOn);
    pSprite->m_palettes[0] = kinds::PaletteIndex(pCell ? pCell->GetBlockPalette() : nullptr);
    pSprite->m_x[0] = kSpriteCentre;
    pSprite->m_y[0] = kSpriteCentre;
    pSprite->m_nTag = kTagFloorSwitch;
}

const char* CMapObjectTypeFloorSwitch::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeFloorSwitch::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell,
                                       int x, int y, int* pChanged)
{
    // The code below changes the object's flags without a further check, so a null object is left
    // to the base class.
    if ((nEvent != kEventStepOn && nEvent != kEventStepOff) || !pObject)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    if (nEvent == kEventStepOn)
    {
        // A switch that is already on stays on and does not repeat its sound.
        if (IsOff(pObject))
        {
            pObject->m_nFlags &= static_cast<uint8_t>(~kObjectOff);
            kinds::PlaySound(*this, "bsnd_switchflooron", kSoundVolumeFull);
        }
    }
    else
    {
        CMainGameScreen* pScreen = kinds::Screen(*this);
        const int nWeight = pScreen ? pScreen->GetPileWeight(pArea, pObject, pCell) : 0;
        // The switch is released only when what remains on it is light. The division drops the
        // remainder: a pile weight of 999 gives 9, which is below 10, and the switch goes off,
        // while 1000 gives 10 and holds it on. Without a screen the weight counts as 0, so the
        // switch goes off.
        if (nWeight / kHundredths < kFloorSwitchWeightUnits)
        {
            pObject->m_nFlags |= kObjectOff;
            kinds::PlaySound(*this, "bsnd_switchflooroff", kSoundVolumeFull);
        }
    }
    if (pChanged)
        *pChanged = 1;
    return 0;
}
