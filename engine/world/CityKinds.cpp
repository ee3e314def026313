/*
 * Turns the fixtures of a town into view records and answers the player's use of them: doors,
 * windows and people on wall faces, signs on or over a wall, and a sign on the ground. The build
 * methods write one wall side or one sprite from the type's pictures and placement values; the
 * window's animation step then overwrites its face with night frames and raises the light. Using a
 * door or a wall person leads to CMainGameScreen::TalkToObject, while the table queues its text as
 * a message. These types add no fields, so what differs between two objects of a type comes from
 * their flags and target.
 */
#include "engine/world/CityKinds.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

namespace
{
// Picture slots: front and side; the city window's night frames follow from slot 2 (front) and slot 5
// (side).
constexpr int kFrontSlot = 0;
constexpr int kSideSlot = 1;
constexpr int kNightFrontSlot = 2;
// Front frames start at slot 2 and side frames at slot 5, which leaves room for three front
// frames. A fourth would read slot 5, the first side frame.
constexpr int kNightSideSlot = 5;

// A city door sits centred on the floor of the face.
constexpr int kCityDoorX = 16;
constexpr int kCityDoorHeight = 1;

// A lit window lifts a neutral light word by this much, at the high level by twice as much.
constexpr uint16_t kWindowLift = 128;
constexpr uint16_t kWindowLiftHigh = 256;
constexpr uint16_t kWindowFlicker = 16;

constexpr int kCrimeAttackPeaceful = 5;
constexpr const char* kTextAttackPeaceful = "You've tried to attack peaceful people!";
constexpr const char* kSoundCityDoorOpen = "bsnd_cdooropen";
constexpr const char* kSoundCityDoorClosed = "bsnd_cdoorclosed";

bool IsOff(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectOff);
}

// A target counts only when it is neither null nor an empty string; a null object has none.
bool HasTarget(const CMapObject* pObject)
{
    return pObject && pObject->GetTarget() && pObject->GetTarget()[0];
}

// Groups 0 to 3 of one side of the wall data.
void SetFace(CViewWallSprites* pWall, int nSide, uint16_t nPlacement, uint16_t nPicture, uint16_t nPicture2,
             const CPalette* pPalette)
{
    const int i = kinds::WallIndex(nSide);
    pWall->m_placement[i] = nPlacement;
    pWall->m_pictures[i] = nPicture;
    pWall->m_pictures2[i] = nPicture2;
    pWall->m_palettes[i] = kinds::PaletteIndex(pPalette);
}

// Adds the wall index to the base code, so the same fixture has a different code on each index:
// index 2 of a city door gets kWallCodeCityDoor + 2.
void SetCode(CViewWallSprites* pWall, int nSide, uint16_t nCode)
{
    const int i = kinds::WallIndex(nSide);
    pWall->m_codes[i] = static_cast<uint16_t>(nCode + i);
}

// CMainGameScreen::TalkToObject; nFlag non-zero makes its refusals come without a click, and it is
// cleared when a conversation starts.
int Talk(CMapObjectType& type, CMapArea* pArea, CMapObject* pObject, int& nFlag)
{
    // Without a main game screen nFlag keeps the value the caller gave it, which the city door
    // then takes as a refusal.
    CMainGameScreen* pScreen = kinds::Screen(type);
    return pScreen ? pScreen->TalkToObject(pArea, pObject, &type, &nFlag) : 0;
}
} // namespace

void CMapObjectTypeCityDoor::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide,
                                              CViewWallSprites* pWall, uint16_t*)
{
    if (!pCell || !pWall)
        return;
    // The front picture goes into the packed placement as well as the record, so both must come
    // from the same index. The full nSide selects the record, but only its low two bits select the
    // face palette: side 6 uses the palette of face 2.
    const uint16_t nFront = GetPictureIndex(kFrontSlot);
    SetFace(pWall, nSide, PackWallPlacement(nSide, nFront, kCityDoorX, kCityDoorHeight), nFront,
            GetPictureIndex(kSideSlot), pCell->GetWallPalette(nSide & 3));
    SetCode(pWall, nSide, kWallCodeCityDoor);
}

// Writes the same face as the normal level but leaves m_codes as it was.
void CMapObjectTypeCityDoor::BuildWallSpritesHigh(CMapObject*, CMapCellHigh* pCell, int nSide,
                                                  CViewWallSprites* pWall, uint16_t*)
{
    if (!pCell || !pWall)
        return;
    const uint16_t nFront = GetPictureIndex(kFrontSlot);
    SetFace(pWall, nSide, PackWallPlacement(nSide, nFront, kCityDoorX, kCityDoorHeight), nFront,
            GetPictureIndex(kSideSlot), pCell->GetWallPalette(nSide & 3));
}

const char* CMapObjectTypeCityDoor::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

const char* CMapObjectTypeCityDoor::GetAmbientSoundHigh(CMapObject*, CMapCellHigh*)
{
    return nullptr;
}

int CMapObjectTypeCityDoor::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                    int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    // Starts at 1 so that refusals need no click. It doubles as the answer: still 1 after the call
    // means that no conversation began.
    int nFlag = 1;
    const int nResult = Talk(*this, pArea, pObject, nFlag);
    if (nFlag == 0)
    {
        // The mark is set only after a conversation has started, and on both screens, each checked
        // for existence by itself.
        if (m_pGame && m_pGame->m_pConversationScreen)
            m_pGame->m_pConversationScreen->m_bCityDoor = 1;
        if (m_pGame && m_pGame->m_pNpcServicesScreen)
            m_pGame->m_pNpcServicesScreen->m_bCityDoor = 1;
        kinds::PlaySound(*this, kSoundCityDoorOpen, kSoundVolumeFull);
    }
    else
    {
        kinds::PlaySound(*this, kSoundCityDoorClosed, kSoundVolumeFull);
    }
    return nResult;
}

void CMapObjectTypeCityWindow::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide,
                                                CViewWallSprites* pWall, uint16_t*)
{
    if (!pCell || !pWall)
        return;
    const uint16_t nFront = GetPictureIndex(kFrontSlot);
    // Unlike the door, the window takes its position and height from the type's values 4 and 3.
    // UpdateNight packs the same two values, so the night frames stay where the day picture was.
    SetFace(pWall, nSide, PackWallPlacement(nSide, nFront, m_values[4], m_values[3]), nFront,
            GetPictureIndex(kSideSlot), pCell->GetWallPalette(nSide & 3));
    SetCode(pWall, nSide, kWallCodeCityWindow);
}

void CMapObjectTypeCityWindow::BuildWallSpritesHigh(CMapObject*, CMapCellHigh* pCell, int nSide,
                                                    CViewWallSprites* pWall, uint16_t*)
{
    if (!pCell || !pWall)
        return;
    const uint16_t nFront = GetPictureIndex(kFrontSlot);
    SetFace(pWall, nSide, PackWallPlacement(nSide, nFront, m_values[4], m_values[3]), nFront,
            GetPictureIndex(kSideSlot), pCell->GetWallPalette(nSide & 3));
}

void CMapObjectTypeCityWindow::UpdateWallAnimation(CMapObject* pObject, CMapCell* pCell, int nSide,
                                                   CViewWallSprites* pWall, uint16_t* pLight)
{
    if (pCell)
        UpdateNight(pObject, pCell->GetWallPalette(nSide & 3), nSide, pWall, pLight, kWindowLift);
}

// Differs from the normal level only in the lift: 256 instead of 128 for a neutral light word.
void CMapObjectTypeCityWindow::UpdateWallAnimationHigh(CMapObject* pObject, CMapCellHigh* pCell, int nSide,
                                                       CViewWallSprites* pWall, uint16_t* pLight)
{
    if (pCell)
        UpdateNight(pObject, pCell->GetWallPalette(nSide & 3), nSide, pWall, pLight, kWindowLiftHigh);
}

// Replaces the face that the build method wrote, but not its code. On any early return the day
// pictures stay in place and the light is unchanged.
void CMapObjectTypeCityWindow::UpdateNight(CMapObject* pObject, const CPalette* pFacePalette, int nSide,
                                           CViewWallSprites* pWall, uint16_t* pLight, uint16_t nLift)
{
    const int nFront = m_nFrameCount;
    const int nSideFrames = m_nFrameCount2;
    // Both frame counts must be non-zero, since each is used as the range of a random choice.
    if (!pWall || IsOff(pObject) || kinds::IsDayOnSurface(*this) || nFront == 0 || nSideFrames == 0)
        return;
    // One choice serves both the front picture and the strength of the flicker, so the light
    // matches the frame shown. The side frame is drawn separately below.
    const int b = kinds::Random(*this, nFront);
    if ((m_nTypeFlags & kTypeFlagLightSource) && pLight)
    {
        // Only a neutral word gets the lift; one that is already changed gets just the flicker.
        // The flicker halves with each later frame: with three front frames, frame 0 adds 16 << 3
        // = 128 and frame 2 adds 16 << 1 = 32. A neutral word at the normal level thus rises by
        // 256 or by 160.
        if (*pLight == kViewLightNeutral)
            *pLight = static_cast<uint16_t>(*pLight + nLift);
        *pLight = static_cast<uint16_t>(*pLight + (kWindowFlicker << (nFront - b)));
    }
    const uint16_t nFirst = GetPictureIndex(kNightFrontSlot + b);
    const uint16_t nSecond = GetPictureIndex(kNightSideSlot + kinds::Random(*this, nSideFrames));
    SetFace(pWall, nSide, PackWallPlacement(nSide, nFirst, m_values[4], m_values[3]), nFirst, nSecond,
            pFacePalette);
}

const char* CMapObjectTypeCityWindow::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

const char* CMapObjectTypeCityWindow::GetAmbientSoundHigh(CMapObject*, CMapCellHigh*)
{
    return nullptr;
}

void CMapObjectTypeWallNpc::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                                             uint16_t*)
{
    if (!pCell || !pWall)
        return;
    // A person has a single picture, so the second one is 0. The position comes from values 4 and
    // 5, not 4 and 3 as for the window.
    const uint16_t nPicture = GetPictureIndex(kFrontSlot);
    SetFace(pWall, nSide, PackWallPosition(nSide, nPicture, 0, m_values[4], m_values[5]), nPicture, 0,
            pCell->GetWallPalette(nSide & 3));
    SetCode(pWall, nSide, kWallCodeWallNpc);
}

const char* CMapObjectTypeWallNpc::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

// Hits and offensive spells count as a crime, use starts a talk, and the remaining events go to
// the base class. The handled events return 0 and leave pChanged alone.
int CMapObjectTypeWallNpc::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                   int y, int* pChanged)
{
    bool bAttack = false;
    switch (nEvent)
    {
    case kEventHit:
        bAttack = true;
        break;
    case kEventSpell:
        // The spell is looked up by the id held in the script host. Without a game it counts as
        // harmless, and a harmless spell ends here without reaching the base class.
        bAttack = m_pGame && m_pGame->m_spells.IsOffensive(m_pGame->m_ScriptHost.m_SpellId.GetString());
        break;
    case kEventUse:
    {
        // Zero lets refusals wait for a click, unlike at a city door. The value is not read
        // afterwards, and the result of the talk is dropped.
        int nFlag = 0;
        Talk(*this, pArea, pObject, nFlag);
        return 0;
    }
    default:
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    }
    if (!bAttack)
        return 0;
    kinds::QueueMessage(*this, kTextAttackPeaceful, nullptr);
    CPlayer* pPlayer = kinds::Player(*this);
    // The message is queued even when there is no player to charge with the crime.
    if (pPlayer)
        pPlayer->ChangeCrime(kCrimeAttackPeaceful, 1);
    return 0;
}

void CMapObjectTypeSign::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                                          uint16_t*)
{
    if (!pCell || !pWall)
        return;
    const int nFace = nSide & 3;
    const int i = kinds::WallIndex(nSide);
    const uint16_t nPicture = GetPictureIndex(kFrontSlot);
    const uint16_t nWord = PackWallPosition(nSide, nPicture, 0, m_values[4], m_values[5]);
    // The type can be in the cell as the wall itself or as the line over another wall. As the wall
    // it fills the face records; otherwise it must write only the line records, or it would
    // replace the picture of the wall beneath. The line has its own palette in the cell.
    if (pCell->GetWall(nFace) == this)
    {
        SetFace(pWall, nSide, nWord, nPicture, 0, pCell->GetWallPalette(nFace));
        return;
    }
    pWall->m_lineFlags[i] = nWord;
    pWall->m_linePictures[i] = nPicture;
    pWall->m_linePalettes[i] = kinds::PaletteIndex(pCell->GetWallLinePalette(nFace));
}

const char* CMapObjectTypeSign::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeTable::BlocksMovement(CMapObject* pObject)
{
    // A null object blocks, as does a visible one; only an existing object without the visible bit
    // lets the party through.
    return !pObject || (pObject->m_nFlags & kObjectVisible) ? 1 : 0;
}

void CMapObjectTypeTable::BuildSprites(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pCell || !pSprite)
        return;
    pSprite->m_nKind = kSpriteBlock;
    pSprite->m_pictures[0] = GetPictureIndex(kFrontSlot);
    pSprite->m_palettes[0] = kinds::PaletteIndex(pCell->GetBlockPalette());
    pSprite->m_x[0] = kSpriteCentre;
    pSprite->m_y[0] = kSpriteCentre;
    pSprite->m_nTag = kTagTable;
}

const char* CMapObjectTypeTable::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeTable::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                 int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    // A table without a text does nothing when used, and the event still ends here.
    if (!HasTarget(pObject) || !m_pGame)
        return 0;
    CGameString text(pObject->GetTarget());
    // Macros must be expanded before the text is queued, as the message is built from the expanded
    // string.
    m_pGame->m_ScriptHost.ExpandTextMacros(text);
    kinds::QueueMessage(*this, text.GetString(), nullptr);
    return 0;
}
