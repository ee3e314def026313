/*
 * Runs three floor and passage hazards: a trap that hurts whoever steps on it, a web that can be
 * cut, and a barrier that stands until its off bit is set. The trap is a small state machine kept
 * in the top four bits of the object's state word: the step-on event sets phase 1, and each
 * UpdateAnimation call draws one phase and moves to the next until it falls back to 0. The web and
 * the barrier have no phases; their flags decide both whether they block and what is drawn.
 */
#include "engine/world/TrapKinds.h"

#include "engine/game/Player.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

namespace
{
constexpr int kSlotResting = 0;
constexpr int kSlotSprung = 1;
constexpr int kSlotWhole = 0; // web: whole, and cut
constexpr int kSlotCut = 1;

constexpr uint16_t kPhaseMask = 0x000F;
// Keeps bits 0-11, so a change of phase leaves the damage in bits 8-11 alone.
constexpr uint16_t kBelowPhase = 0x0FFF;
constexpr uint16_t kDamageMask = 0x000F;
constexpr int kSpikeLayers = 4;
constexpr int kFirstSpikeDepth = -8000;
constexpr int kSpikeDepthStep = -5000;

// A trap that its damage cannot hurt through the armour still may: above this draw of 100 it does 0..4.
constexpr int kGrazeThreshold = 50;
constexpr int kGrazeDamage = 5;

bool IsOff(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectOff);
}

// Needs an object that is visible and not off; a cell with no object does not block.
bool IsBarrierUp(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectVisible) && !(pObject->m_nFlags & kObjectOff);
}

int PhaseOf(const CMapObject* pObject)
{
    return (pObject->m_nState >> CMapObjectTypeTrap::kPhaseShift) & kPhaseMask;
}

// The phase must fit in four bits. The largest value stored here is kLastPhase + 1 = 7.
void SetPhase(CMapObject* pObject, int nPhase)
{
    pObject->m_nState = static_cast<uint16_t>((pObject->m_nState & kBelowPhase) |
                                              (nPhase << CMapObjectTypeTrap::kPhaseShift));
}

bool IsPartyCell(const CMapObjectType& type, const CMapCell* pCell)
{
    CMainGameScreen* pScreen = kinds::Screen(type);
    return pScreen && pScreen->IsPartyCell(pCell);
}

void SetCentreLayer(CViewSprite* pSprite, uint16_t nPicture, const CMapCell* pCell)
{
    pSprite->m_pictures[0] = nPicture;
    pSprite->m_palettes[0] = kinds::PaletteIndex(pCell ? pCell->GetBlockPalette() : nullptr);
    pSprite->m_x[0] = kSpriteCentre;
    pSprite->m_y[0] = kSpriteCentre;
}

// Webs and walls of force turn by a quarter with bit 0 of the block option byte.
bool IsTurned(const CMapCell* pCell)
{
    return pCell && (pCell->m_nBlockOption & kBlockOptionTurned);
}
} // namespace

int CMapObjectTypeTrap::BlocksMovement(CMapObject*)
{
    return 0;
}

// Draws the resting plate whatever the phase. The Clear matters when an animation ends, since it
// removes the spike layers that UpdateAnimation filled beyond layer 0.
void CMapObjectTypeTrap::BuildSprites(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pSprite)
        return;
    pSprite->Clear();
    pSprite->m_nKind = kSpriteTrap;
    SetCentreLayer(pSprite, GetPictureIndex(kSlotResting), pCell);
    pSprite->m_nHeight = 0;
    pSprite->m_nTag = kTagTrap;
}

void CMapObjectTypeTrap::UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                         uint16_t* pLight)
{
    if (!pObject || !pSprite)
        return;
    const int nPhase = PhaseOf(pObject);
    // Once the party has left the cell, a running animation is cut short and the resting picture
    // restored; with phase 0 there is nothing to undo.
    if (!IsPartyCell(*this, pCell))
    {
        if (nPhase == 0)
            return;
        SetPhase(pObject, 0);
        BuildSprites(pObject, pCell, pSprite, pLight);
        return;
    }
    if (nPhase == 0)
        return;
    // Phase 1 lasts for one call, so the sound plays once per spring.
    if (nPhase == 1)
        kinds::PlaySound(*this, "bsnd_trapback", kSoundVolumeFull);
    // Phase 6 is the last one drawn and stores 7; the next call arrives here and returns the trap
    // to rest, ready to be sprung again.
    if (nPhase > kLastPhase)
    {
        SetPhase(pObject, 0);
        BuildSprites(pObject, pCell, pSprite, pLight);
        return;
    }
    CMainGameScreen* pScreen = kinds::Screen(*this);
    // Turns degrees into a table row from 0 to 3: 270 gives 3, and 360 wraps to 0.
    const int nFacing = pScreen ? (pScreen->m_facing / 90) & 3 : 0;
    pSprite->m_nKind = kSpriteTrap;
    const uint16_t nPicture = GetPictureIndex(kSlotSprung);
    const uint16_t nPalette = kinds::PaletteIndex(pCell ? pCell->GetBlockPalette() : nullptr);
    for (int i = 0; i < kSpikeLayers; ++i)
    {
        pSprite->m_pictures[i] = nPicture;
        pSprite->m_palettes[i] = nPalette;
        pSprite->m_x[i] = pScreen ? pScreen->m_spotTableA[nFacing][i] : kSpriteCentre;
        pSprite->m_y[i] = pScreen ? pScreen->m_spotTableB[nFacing][i] : kSpriteCentre;
    }
    // Phase 1 has its own depth of -8000; later phases go by steps, from -10000 in phase 2 to
    // -30000 in phase 6. These all fit a signed 16-bit value, while a phase 7 at -35000 would not.
    const int nDepth = nPhase == 1 ? kFirstSpikeDepth : kSpikeDepthStep * nPhase;
    pSprite->m_nHeight = static_cast<uint16_t>(nDepth);
    SetPhase(pObject, nPhase + 1);
}

const char* CMapObjectTypeTrap::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeTrap::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                int y, int* pChanged)
{
    if (nEvent != kEventStepOn)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    if (!pObject || IsOff(pObject))
        return 0;
    // Starts the animation, or restarts one still running. The damage read below survives because
    // SetPhase keeps the lower bits.
    SetPhase(pObject, 1);
    CPlayer* pPlayer = kinds::Player(*this);
    // Ten points for each unit in the state word, less the armour class: 3 units against armour 12
    // give 30 - 12 = 18. Without a player nothing is subtracted.
    int nDamage =
        ((pObject->m_nState >> kDamageShift) & kDamageMask) * 10 - (pPlayer ? pPlayer->GetArmorClass() : 0);
    // Armour that absorbs the whole blow leads to a first draw, where 50 or less means no harm,
    // and then to a second draw for the size of the graze.
    if (nDamage <= 0)
        nDamage = kinds::Random(*this, 100) <= kGrazeThreshold ? 0 : kinds::Random(*this, kGrazeDamage);
    if (nDamage > 0 && pPlayer)
        pPlayer->TakeDamage(nDamage, -1);
    kinds::PlaySound(*this, "bsnd_trap", kSoundVolumeFull);
    return 0;
}

int CMapObjectTypeWeb::BlocksMovement(CMapObject* pObject)
{
    return IsBarrierUp(pObject) ? 1 : 0;
}

void CMapObjectTypeWeb::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    // The web is not drawn while the party stands in its cell, and the sprite is left untouched.
    if (!pSprite || IsPartyCell(*this, pCell))
        return;
    const bool bTurned = IsTurned(pCell);
    pSprite->m_nKind = kSpriteBarrier | (bTurned ? kSpriteTurned : 0);
    SetCentreLayer(pSprite, GetPictureIndex(IsOff(pObject) ? kSlotCut : kSlotWhole), pCell);
    pSprite->m_nTag = bTurned ? kTagWebTurned : kTagWeb;
}

const char* CMapObjectTypeWeb::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeWeb::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                               int y, int* pChanged)
{
    if (nEvent != kEventHit || !pObject)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    // The off bit does all the work: BlocksMovement then returns 0 and BuildSprites picks the cut
    // picture. The flag behind pChanged tells the caller that the object was altered.
    pObject->m_nFlags |= kObjectOff;
    if (pChanged)
        *pChanged = 1;
    return 0;
}

int CMapObjectTypeWallOfForce::BlocksMovement(CMapObject* pObject)
{
    return IsBarrierUp(pObject) ? 1 : 0;
}

void CMapObjectTypeWallOfForce::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                             uint16_t* pLight)
{
    // A barrier that is off adds nothing to the sprite and, by the same test in BlocksMovement,
    // lets the party through.
    if (!pSprite || IsOff(pObject))
        return;
    const bool bTurned = IsTurned(pCell);
    pSprite->m_nKind = kSpriteBarrier | (bTurned ? kSpriteTurned : 0);
    pSprite->m_nTag = bTurned ? kTagWallOfForceTurned : kTagWallOfForce;
    // Kind and tag are set once here; the moving picture comes from the same code that later
    // animation calls use.
    UpdateAnimation(pObject, pCell, pSprite, pLight);
}

void CMapObjectTypeWallOfForce::UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                                uint16_t*)
{
    if (!pSprite || IsOff(pObject))
        return;
    SetCentreLayer(pSprite, kinds::FrameAt(*this, kinds::CounterA(*this)), pCell);
}

const char* CMapObjectTypeWallOfForce::GetAmbientSound(CMapObject* pObject, CMapCell*)
{
    return IsOff(pObject) ? nullptr : m_pSounds[0];
}
