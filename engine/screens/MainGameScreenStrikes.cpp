/*
 * Carries out combat on the main screen. A strike on a cell takes effect at once, while missiles,
 * raised shields, lunges and damage tokens live on as CGameAction objects in m_actions. The
 * methods that start or record one allocate it and hand it to the list, deleting it themselves if
 * the list refuses it. RunActions walks the list and calls the Run method for each type; that
 * method keeps its progress in the action and returns 1 once finished, whereupon the action is
 * removed and deleted. Weapon and damage reach the scripts through m_ScriptHost, so they are set
 * before the hit is announced.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/ActionSteps.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

namespace
{
using actions::BaseItemSet;
using actions::kHalfCell;

constexpr uint32_t kMissileStepMs = 50;
constexpr uint32_t kLungeStepMs = 50;
// Sideways shift per flight step that brings a missile started at the party's right back toward
// the middle. For a bow, 20 such steps take back 20000 of the 20384 it started with.
constexpr int kMissileDrift = 1000;
constexpr uint16_t kMissileHeight = 4000;
constexpr int kCreatureMissileWide = 16000;
constexpr int kCreatureMissileNarrow = 10000;
constexpr int kNightPenalty = 50;
constexpr int kRainPerPenaltyPercent = 20;
// A raised shield: frames 0..5 wait, 6..9 rise, 10..18 hold, then it lowers; done after frame 25.
constexpr int kShieldRiseFirst = 6;
constexpr int kShieldRiseLast = 9;
constexpr int kShieldLowerFirst = 19;
constexpr int kShieldLastFrame = 25;
// Calls of RunShield spent waiting for each unit of the delay given to RaiseShield.
constexpr int kShieldDelayRuns = 4;
constexpr int kShieldRiseSteps = kShieldRiseLast - kShieldRiseFirst + 1;
constexpr int kShieldLowerSteps = kShieldLastFrame - kShieldLowerFirst + 1;
constexpr int kFullOverlay = 100;
// A paralysed lunge: five frames of 2000 along the facing, out and back.
constexpr int kLungeFrames = 5;
constexpr int32_t kLungeStep = 2000;
constexpr int kFightTimer = 4;
// Target flags of the party's strike: a creature slot, or the wall face and block.
constexpr int kStrikeFirstCreature = 4;
constexpr int kStrikeSecondCreature = 12;
constexpr int kStrikeObject = 3;
constexpr int kStrikeSoundVolume = 10;
// Weapon kinds that shoot or throw, and the start of their missile beside the party toward its right.
constexpr int kThrownStart = 0x7FFF;
constexpr int kArrowStart = 20384;

// How far a shield that rose by steps of nStep comes down in its lowering frame f: the whole rise spread
// over the lowering frames.
int ShieldLowerStep(int nStep, int f)
{
    // Each frame takes the difference of two running totals, so the rounding never adds up and the
    // steps sum to exactly the rise. With nStep 10 the rise is 40, and frames 19 to 25 lower it by
    // 5, 6, 6, 5, 6, 6 and 6.
    const int nRise = nStep * kShieldRiseSteps;
    const int k = f - kShieldLowerFirst + 1;
    return nRise * k / kShieldLowerSteps - nRise * (k - 1) / kShieldLowerSteps;
}
} // namespace

void CMainGameScreen::PlayCombatSound(const char* pSoundId, int nVolume)
{
    if (m_pGame)
        m_pGame->m_sounds.PlaySound(pSoundId, nVolume);
}

// Slot 1 of the cell decides the target: if it is filled a creature is struck, otherwise whatever
// the cell holds at the face in direction nDir. nPenalty is the percentage taken off the rolled
// damage. Without a cell or a player nothing happens.
void CMainGameScreen::StrikeCell(CMapArea* pMap, CMapCell* pCell, int x, int y, int nDir, int nPenalty)
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pCell || !pPlayer)
        return;
    // Takes the penalty off and leaves the weapon and the reduced damage with the script host, so
    // it has to run before the hit event. The product is formed in 64 bits so that a large roll
    // cannot overflow: 30 at a penalty of 54 loses 1620 / 100 = 16 and leaves 14.
    auto handOver = [&](int nDamage)
    {
        nDamage = static_cast<int>(nDamage - static_cast<int64_t>(nDamage) * nPenalty / 100);
        CItem* pWeapon = pPlayer->GetMainHandStack();
        m_pGame->m_ScriptHost.SetWeapon(pWeapon ? pWeapon->m_pType : nullptr, pWeapon);
        m_pGame->m_ScriptHost.SetDamage(nDamage);
        return nDamage;
    };
    // A miss has one sound, its volume falling under the distance rule for the cell. A hit plays
    // the weapon's own sound at a fixed volume, and a second one beside it only when the attack's
    // second mode is 1 and has a picture set.
    auto strikeSound = [&](bool bStruck)
    {
        if (!bStruck)
        {
            PlayCombatSound("bsnd_hitmiss", VolumeForDistance(x, y));
            return;
        }
        if (m_attackTemplate.m_mainSet)
            PlayCombatSound(m_attackTemplate.m_mainSet->GetActionSound(), kStrikeSoundVolume);
        if (m_attackTemplate.m_secondMode == 1 && m_attackTemplate.m_secondSet)
            PlayCombatSound(m_attackTemplate.m_secondSet->GetActionSound(), kStrikeSoundVolume);
    };

    if (pCell->m_nMonster1)
    {
        // The choice of the second creature lapses when its slot is empty. The member itself is
        // reset, so later strikes also go to the first creature until it is set again.
        if (m_useRight == 1 && pCell->m_nMonster2 == 0)
            m_useRight = 0;
        const uint8_t nId = static_cast<uint8_t>(m_useRight ? pCell->m_nMonster2 : pCell->m_nMonster1);
        const int nFlags = m_useRight ? kStrikeSecondCreature : kStrikeFirstCreature;
        CMonsterInstance* pTarget = pMap ? pMap->FindMonster(nId) : nullptr;
        if (!pTarget)
            DebugHalt("CMainGameScreen::StrikeCell: the target creature is missing");
        const int nDamage = handOver(pPlayer->RollStrike(pTarget));
        // Damage of zero after the penalty sounds like a miss, but the hit event below is sent all
        // the same.
        strikeSound(nDamage != 0);
        DispatchEvent(kEventHit, nFlags, pMap, pCell, x, y, nDir);
        // The hit may have run a script: the creature is looked up again.
        pTarget = pMap ? pMap->FindMonster(nId) : nullptr;
        if (pTarget && pTarget->m_nHp <= 0)
        {
            // The death event finds the creature at 1 hit point instead of zero or less. Removal
            // afterwards goes by nId, so the pointer is not needed once the event has run.
            pTarget->m_nHp = 1;
            DispatchEvent(kEventDie, nFlags, pMap, pCell, x, y, nDir);
            RemoveKilledCreature(pMap, nId, x, y);
        }
    }
    else
    {
        handOver(pPlayer->RollStrike(nullptr));
        int bReacts = 0;
        // This first dispatch fills in bReacts, which picks the sound; it stays 0, and so a miss,
        // if nothing sets it. The plain hit event follows only after the sound has been started.
        DispatchEvent(kEventHit, kStrikeObject, pMap, pCell, x, y, nDir, 1, &bReacts);
        strikeSound(bReacts != 0);
        DispatchEvent(kEventHit, kStrikeObject, pMap, pCell, x, y, nDir);
    }
    if (m_popupForm)
        m_popupForm->Draw();
}

// Puts a missile of the party's into the action list, uses up one round of its ammunition and
// returns the palette of the flying item. The result is null when there is nothing to shoot, when
// the list refuses the action, or when the item type names no palette or one that is not found.
const CPalette* CMainGameScreen::LaunchPlayerMissile()
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    CItem* pWeapon = pPlayer ? pPlayer->GetMainHandStack() : nullptr;
    if (!pWeapon || !pWeapon->m_pType)
    {
        DebugHalt("CMainGameScreen::LaunchPlayerMissile: nothing in the right hand");
        return nullptr;
    }
    const uint8_t nKind = pWeapon->m_pType->m_nSubtype;
    const bool bBow = nKind == kWeaponShortBow || nKind == kWeaponLongBow;
    const bool bCrossbow = nKind == kWeaponCrossbow;
    const bool bThrown = nKind == kWeaponThrowing;
    // A thrown weapon is its own ammunition, so the stack in the main hand shrinks. Bows and
    // crossbows draw on the ammunition slot instead.
    CItem* pAmmunition = bThrown ? pWeapon : nullptr;
    if (bBow || bCrossbow)
    {
        pAmmunition = pPlayer->m_pEquipment[kSlotAmmunition];
        if (!pAmmunition)
        {
            DebugHalt("CMainGameScreen::LaunchPlayerMissile: the quiver is empty");
            return nullptr;
        }
    }

    CGameAction* pAction = new CGameAction;
    pAction->m_type = kActionMissile;
    pAction->m_secondMode = 1;
    pAction->m_byPlayer = 1;
    pAction->m_cellX = static_cast<uint16_t>(m_playerX);
    pAction->m_cellY = static_cast<uint16_t>(m_playerY);
    const int nDir = GetFacingIndex();
    pAction->m_dir = static_cast<int8_t>(nDir);
    // The missile leaves beside the party, toward its right-hand side; a bolt from the middle.
    const int c = bThrown ? kThrownStart : bBow ? kArrowStart : 0;
    // Directions are numbered round the compass in quarter turns, so adding 1 and keeping two bits
    // turns right: from 3 it wraps to 0.
    const int nRight = (nDir + 1) & 3;
    pAction->m_subX = static_cast<uint16_t>(kHalfCell + c * m_dirX[nRight]);
    pAction->m_subY = static_cast<uint16_t>(kHalfCell + c * m_dirY[nRight]);
    pAction->m_isBow = bBow ? 1 : 0;
    pAction->m_isCrossbow = bCrossbow ? 1 : 0;
    pAction->m_isThrown = bThrown ? 1 : 0;
    pAction->m_secondItem = pAmmunition;
    // From here the list owns the action. The ammunition is used up only after this succeeds, so a
    // refused shot costs nothing.
    if (!m_actions.Add(pAction))
    {
        delete pAction;
        return nullptr;
    }
    if (!pAmmunition)
        return nullptr;

    // The last round can leave an empty stack here. It is still referred to by m_secondItem, and
    // RunActions has it dropped only when the missile's flight is over.
    pPlayer->UseUpStackCount(pAmmunition);
    pAction->m_secondSet = BaseItemSet(m_pGame, pAmmunition);
    if (!pAction->m_secondSet)
        DebugHalt("CMainGameScreen::LaunchPlayerMissile: the ammunition has no picture set");
    const char* pPalette = pAmmunition->m_pType ? pAmmunition->m_pType->GetFpsPalette() : nullptr;
    pAction->m_secondPalette = pPalette ? m_pGame->m_PictureCatalog.FindPalette(pPalette) : nullptr;
    return pAction->m_secondPalette;
}

// Percentage that darkness and rain take off the party's missile damage, zero away from the
// surface. Rain of 70 at night gives 50 + 70 / 20 = 53. Even rain of 999 gives only 50 + 49 = 99,
// so StrikeCell leaves at least 1 of a positive roll.
int CMainGameScreen::GetMissilePenalty() const
{
    if (!m_pViewMap || !m_pViewMap->IsSurface())
        return 0;
    return (IsNight() ? kNightPenalty : 0) + GetWeatherRain() / kRainPerPenaltyPercent;
}

// Starts a missile from a creature's cell. A creature alone in the cell shoots from the middle
// with the plain picture set; where two share it, each shoots from its own side with a sided set.
// The action keeps pCreature and pMap until the hit, when the damage is worked out from them.
void CMainGameScreen::LaunchCreatureMissile(int x, int y, int nDir, CMapArea* pMap,
                                            CMonsterInstance* pCreature, const CFpsItem* pSet,
                                            const CPalette* pPalette)
{
    CGameAction* pAction = new CGameAction;
    pAction->m_type = kActionMissile;
    pAction->m_byPlayer = 0;
    pAction->m_cellX = static_cast<uint16_t>(x);
    pAction->m_cellY = static_cast<uint16_t>(y);
    pAction->m_dir = static_cast<int8_t>(nDir & 3);
    pAction->m_secondSet = pSet;
    pAction->m_secondPalette = pPalette;
    pAction->m_shooter = pCreature;
    pAction->m_shooterMap = pMap;
    pAction->m_subX = kHalfCell;
    pAction->m_subY = kHalfCell;

    const CMapCell* pCell = GetCell(x, y);
    const uint16_t nId = pCreature ? pCreature->m_nId : 0;
    const int s = pCreature && pCreature->m_pType && pCreature->m_pType->m_nWide ? kCreatureMissileWide
                                                                                 : kCreatureMissileNarrow;
    const int d = (nDir + 1) & 3;
    // Looks for a set whose name is the plain set's name with the suffix added. If there is none,
    // the plain set assigned above stays in use.
    auto sideSet = [&](const char* pSuffix)
    {
        if (!pSet || !m_pGame)
            return;
        CGameString id(CGameString::kDefaultGrowStep);
        id.Assign(pSet->GetId().GetName());
        id.Append(pSuffix);
        if (const CFpsItem* pSideSet = m_pGame->m_ItemTypeTable.FindFpsItem(id.GetString()))
            pAction->m_secondSet = pSideSet;
    };
    if (!pCell || (pCell->m_nMonster1 != nId && pCell->m_nMonster2 != nId))
        DebugHalt("CMainGameScreen::LaunchCreatureMissile: the creature is in neither slot");
    else if (pCell->m_nMonster1 == nId && pCell->m_nMonster2 != 0)
    {
        // The first slot lies to the right of the flight direction. For a party looking against
        // the flight that is the left, hence the suffix; the second slot mirrors both.
        pAction->m_subX = static_cast<uint16_t>(kHalfCell + s * m_dirX[d]);
        pAction->m_subY = static_cast<uint16_t>(kHalfCell + s * m_dirY[d]);
        sideSet("left");
    }
    else if (pCell->m_nMonster2 == nId && pCell->m_nMonster1 != 0)
    {
        pAction->m_subX = static_cast<uint16_t>(kHalfCell - s * m_dirX[d]);
        pAction->m_subY = static_cast<uint16_t>(kHalfCell - s * m_dirY[d]);
        sideSet("right");
    }
    if (!m_actions.Add(pAction))
        delete pAction;
}

// Moves a missile one step, at most every 50 ms, and returns 1 when it is done. A hit takes two
// steps: the first only sets m_hit, and the next one deals the damage. The unsigned tick
// difference stays right when the counter wraps.
int CMainGameScreen::RunMissile(CGameAction* pAction)
{
    const uint32_t nNow = GetTicks();
    if (nNow - pAction->m_secondTick < kMissileStepMs)
        return 0;
    pAction->m_secondTick = nNow;
    CMapCell* pCell = GetCell(pAction->m_cellX, pAction->m_cellY);
    CViewCell* pView = GetViewCell(pAction->m_cellX, pAction->m_cellY);
    if (!pCell)
        return 1;
    // The sprite of the last step is taken away before any exit below, so a missile that ends
    // leaves no picture behind in its cell.
    if (pView)
        pView->ClearFreeSprite();

    const int x = pAction->m_cellX;
    const int y = pAction->m_cellY;
    if (pAction->m_hit)
    {
        // The party's position is compared again on this step. If it has left the cell since m_hit
        // was set, a creature's missile goes to MissileHitsCreature, which does nothing when slot
        // 1 is empty. The side struck is the one facing the shot: flight direction 0 hits side 2.
        if (pAction->m_byPlayer)
            AttackCell(x, y, GetMissilePenalty(), pAction);
        else if (x == m_playerX && y == m_playerY)
        {
            if (CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr)
                pPlayer->TakeMonsterHit(pAction->m_shooterMap, pAction->m_shooter, (pAction->m_dir + 2) & 3,
                                        1);
        }
        else
        {
            MissileHitsCreature(GetMapAt(x, y), pCell, pAction->m_shooter, x, y);
        }
        return 1;
    }

    const int nDir = pAction->m_dir & 3;
    auto [sx, sy, bCrossed, bEnds] = actions::StepFlight(*this, *pAction);
    if (bEnds)
        return 1;
    // Walls and the party are tested only on a step that stays within the cell, using the x and y
    // read before the move.
    if (!bCrossed)
    {
        int nWallSide = -1;
        const int bBlocks = IsCellBlocking(pCell, x, y, nDir, nWallSide, 0);
        if (pAction->m_byPlayer)
        {
            if (bBlocks)
                pAction->m_hit = 1;
            // Bolts start in the middle and fly straight. Other missiles of the party's are nudged
            // left, which is 3 quarter turns to the right.
            if (!pAction->m_isCrossbow)
            {
                const int nDrift = (nDir + 3) & 3;
                sx += kMissileDrift * m_dirX[nDrift];
                sy += kMissileDrift * m_dirY[nDrift];
            }
        }
        else if (bBlocks || (x == m_playerX && y == m_playerY))
        {
            pAction->m_hit = 1;
            // Reaching the party ends the step without drawing, so the missile is not shown in the
            // party's own cell. One stopped by a wall is drawn once more.
            if (x == m_playerX && y == m_playerY)
            {
                pAction->m_subX = static_cast<uint16_t>(sx);
                pAction->m_subY = static_cast<uint16_t>(sy);
                return 0;
            }
        }
    }

    pAction->m_subX = static_cast<uint16_t>(sx);
    pAction->m_subY = static_cast<uint16_t>(sy);
    // The cell is read again from the action, because x and y date from before the flight step.
    if (CViewCell* pDrawn = GetViewCell(pAction->m_cellX, pAction->m_cellY))
    {
        const bool bArrow = pAction->m_byPlayer && (pAction->m_isBow || pAction->m_isCrossbow);
        actions::ShowFreeSprite(*pDrawn, actions::SetFrameIndex(pAction->m_secondSet, bArrow ? 1 : 0),
                                pAction->m_secondPalette ? pAction->m_secondPalette->m_nIndex : 0,
                                actions::FlightCoordinate(sx), actions::FlightCoordinate(sy), kMissileHeight);
    }
    return 0;
}

// Resolves a creature's missile in a cell without the party. The creature in slot 1 is the one
// hit, and an empty slot 1 means no effect. Damage is rolled by the shooter's type and is 0
// without a shooter.
void CMainGameScreen::MissileHitsCreature(CMapArea* pMap, CMapCell* pCell, CMonsterInstance* pShooter, int x,
                                          int y)
{
    if (!pCell || pCell->m_nMonster1 == 0)
        return;
    const int nDamage =
        pShooter && pShooter->m_pType ? pShooter->m_pType->RollDamage(GetMapAt(x, y), pShooter) : 0;
    if (m_pGame)
    {
        // The missile carries no weapon of the party's: the party's last blow names none here.
        m_pGame->m_ScriptHost.SetWeapon(nullptr, nullptr);
        // OnHit gets no damage argument. The roll is left with the script host, which is why this
        // comes before the call.
        m_pGame->m_ScriptHost.SetDamage(nDamage);
    }
    CMonsterInstance* pTarget = pMap ? pMap->FindMonster(static_cast<uint8_t>(pCell->m_nMonster1)) : nullptr;
    if (!pTarget)
        DebugHalt("CMainGameScreen::MissileHitsCreature: the target creature is missing");
    else if (pTarget->m_pType && pTarget->m_pType->m_nKind != kMonsterKindCityNpc && m_pGame)
    {
        CMonsterType* pType = pTarget->m_pType;
        CMapObject* pObject =
            pTarget->m_nLinkedObject ? pMap->FindMapObject(pTarget->m_nLinkedObject) : nullptr;
        int bChanged = 0;
        pType->OnHit(pMap, pTarget, pObject, x, y, &bChanged, &m_pGame->m_MonsterRulesHost);
        if (pTarget->m_nHp < 1)
        {
            // As in StrikeCell, the creature is put back to 1 hit point before its death is
            // handled, and it is removed only after that.
            pTarget->m_nHp = 1;
            bChanged = 0;
            pType->OnDeath(pObject, &bChanged, &m_pGame->m_MonsterRulesHost);
            if (bChanged)
            {
                m_pGame->m_ScriptHost.MarkChanged(pMap, x, y, -1, 1);
                RedrawScriptChanges();
            }
            RemoveKilledCreature(pMap, pTarget->m_nId, x, y);
        }
    }
    UpdateTargetInfo();
    if (m_popupForm)
        m_popupForm->Draw();
}

// Queues the shield animation for a blow on side nSide, by which FindAction later finds it. The
// steps are a quarter of the way to full size: a resting width of 50 gives 50 / 4 = 12 per frame,
// so four frames take it to 98. The delay is kept in eight bits, so nDelay may be at most 63.
void CMainGameScreen::RaiseShield(int nDelay, int nSide)
{
    CGameAction* pAction = new CGameAction;
    pAction->m_type = kActionShield;
    pAction->m_subX = static_cast<uint16_t>((kFullOverlay - m_view.m_nLeftWidth) / 4);
    pAction->m_subY = static_cast<uint16_t>((kFullOverlay - m_view.m_nLeftHeight) / 4);
    pAction->m_delay = static_cast<uint8_t>(nDelay * kShieldDelayRuns);
    pAction->m_dir = static_cast<int8_t>(nSide);
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (pPlayer && pPlayer->m_pEquipment[kSlotOffHand])
        pAction->m_mainSet = BaseItemSet(m_pGame, pPlayer->m_pEquipment[kSlotOffHand]);
    if (!m_actions.Add(pAction))
        delete pAction;
}

int CMainGameScreen::RunShield(CGameAction* pAction)
{
    if (pAction->m_delay > 0)
    {
        --pAction->m_delay;
        return 0;
    }
    const int f = pAction->m_mainFrame;
    // The steps are stored in unsigned fields. Reading them back as signed 16-bit values keeps a
    // negative step, which arises when the overlay rests above 100.
    const int16_t nWidthStep = static_cast<int16_t>(pAction->m_subX);
    const int16_t nHeightStep = static_cast<int16_t>(pAction->m_subY);
    if (f >= kShieldRiseFirst && f <= kShieldRiseLast)
    {
        m_view.m_nLeftWidth = static_cast<int16_t>(m_view.m_nLeftWidth + nWidthStep);
        m_view.m_nLeftHeight = static_cast<int16_t>(m_view.m_nLeftHeight + nHeightStep);
        m_view.UpdateOverlayScale();
    }
    else if (f >= kShieldLowerFirst)
    {
        // The shield comes down by what it rose, in even steps, to where it rests.
        m_view.m_nLeftWidth = static_cast<int16_t>(m_view.m_nLeftWidth - ShieldLowerStep(nWidthStep, f));
        m_view.m_nLeftHeight = static_cast<int16_t>(m_view.m_nLeftHeight - ShieldLowerStep(nHeightStep, f));
        m_view.UpdateOverlayScale();
    }
    ++pAction->m_mainFrame;
    // Frame 25 is still lowered before the action reports itself done, so the full rise has been
    // taken back by then.
    return f >= kShieldLastFrame ? 1 : 0;
}

// Shifts the camera along the facing and back, then ends the party's turn. A tick of 0 marks an
// action that has not begun, so its first frame does not wait.
int CMainGameScreen::RunParalysedLunge(CGameAction* pAction)
{
    const uint32_t nNow = GetTicks();
    if (pAction->m_mainTick != 0 && nNow - pAction->m_mainTick < kLungeStepMs)
        return 0;
    pAction->m_mainTick = nNow;
    const int f = pAction->m_mainFrame;
    const int nDir = pAction->m_dir & 3;
    if (f < kLungeFrames)
    {
        // Frames 0 to 4 give 0, 2000, 4000, 4000 and 2000.
        const int32_t nReach = (f < 3 ? f : kLungeFrames - f) * kLungeStep;
        m_cameraOffsetX = nReach * m_dirX[nDir];
        m_cameraOffsetY = nReach * m_dirY[nDir];
        ++pAction->m_mainFrame;
        return 0;
    }
    RefreshPlayerStatus(0, 0);
    m_cameraOffsetX = 0;
    m_cameraOffsetY = 0;
    // The creatures start only after the camera offset is back at zero.
    StartCreatureTurns(0, 0, 0);
    return 1;
}

// Queues the damage token for a blow on side nSide and sounds the shield if one is raised on that
// side. The combat timer is restarted before UpdateMusic, so the music is chosen with the fight
// already counted.
void CMainGameScreen::RecordPlayerHit(int nDamage, int nSide)
{
    CGameAction* pAction = new CGameAction;
    pAction->m_type = kActionHitToken;
    pAction->m_damage = nDamage;
    pAction->m_dir = static_cast<int8_t>(nSide);
    if (!m_actions.Add(pAction))
        delete pAction;
    const CGameAction* pShield = FindAction(nSide);
    if (pShield && pShield->m_mainSet)
        PlayCombatSound(pShield->m_mainSet->GetActionSound(), VolumeForDistance(m_playerX, m_playerY));
    m_combatTimer = kFightTimer;
    UpdateMusic();
}

void CMainGameScreen::RecordPoisonDamage(int nDamage)
{
    CGameAction* pAction = new CGameAction;
    pAction->m_type = kActionHitToken;
    pAction->m_damage = nDamage;
    pAction->m_poison = 1;
    // Side -1 means that the damage came from no direction.
    pAction->m_dir = -1;
    if (!m_actions.Add(pAction))
        delete pAction;
}

void CMainGameScreen::RecordSicknessDamage(int nDamage)
{
    CGameAction* pAction = new CGameAction;
    pAction->m_type = kActionHitToken;
    pAction->m_damage = nDamage;
    pAction->m_dir = -1;
    if (!m_actions.Add(pAction))
        delete pAction;
}

// Damage tokens do not count, so the game need not wait for them to fade.
int CMainGameScreen::HasBlockingAction() const
{
    for (int i = 0; i < m_actions.GetCount(); ++i)
    {
        if (m_actions.GetAt(i)->m_type != kActionHitToken)
            return 1;
    }
    return 0;
}

// Finds shield actions only, whatever the name suggests. A key of -1 accepts a shield on any side;
// otherwise the first one raised on that side is returned, or null.
CGameAction* CMainGameScreen::FindAction(int nKey) const
{
    for (int i = 0; i < m_actions.GetCount(); ++i)
    {
        CGameAction* pAction = m_actions.GetAt(i);
        if (pAction->m_type == kActionShield && (nKey == -1 || pAction->m_dir == nKey))
            return pAction;
    }
    return nullptr;
}

const CFpsItem* CMainGameScreen::FindShieldAnimation(int nSide)
{
    const CGameAction* pAction = FindAction(nSide);
    return pAction ? pAction->m_mainSet : nullptr;
}

// Runs one pass over the list and returns how many actions it held at the start. A pass that
// finishes the last action therefore still returns 1, and only the next returns 0.
int CMainGameScreen::RunActions()
{
    const int nCount = m_actions.GetCount();
    // The count is read afresh each time round, since a step may change the list.
    for (int i = 0; i < m_actions.GetCount(); ++i)
    {
        CGameAction* pAction = m_actions.GetAt(i);
        const uint32_t nResets = m_actionListResets;
        int bDone = 0;
        switch (pAction->m_type)
        {
        case kActionAttack:
            bDone = RunAttack(pAction);
            break;
        case kActionCastHands:
            bDone = RunCastAnimation(pAction);
            break;
        case kActionSelfEffect:
            bDone = RunSelfEffect(pAction);
            break;
        case kActionCellEffect:
            bDone = RunCellEffect(pAction);
            break;
        case kActionSpellMissile:
            bDone = RunSpellProjectile(pAction);
            break;
        case kActionMissile:
            bDone = RunMissile(pAction);
            break;
        case kActionHitToken:
            bDone = RunHitToken(pAction);
            break;
        case kActionUnused:
            bDone = RunUnusedAction(pAction);
            break;
        case kActionLunge:
            bDone = RunParalysedLunge(pAction);
            break;
        case kActionShield:
            bDone = RunShield(pAction);
            break;
        default:
            DebugHalt("CMainGameScreen::RunActions: an action of an unknown type");
            break;
        }
        // A step that ran a script may have left the map: the list and this action are gone.
        if (nResets != m_actionListResets)
            break;
        if (!bDone)
            continue;
        // RemoveAt only takes the action out of the list; it is deleted below, after its
        // ammunition stack has been read from it.
        m_actions.RemoveAt(i);
        if (pAction->m_type == kActionMissile && pAction->m_byPlayer && pAction->m_secondItem && m_pGame &&
            m_pGame->GetPlayer())
            m_pGame->GetPlayer()->DropEmptyStack(pAction->m_secondItem);
        delete pAction;
        // The following actions have moved down one place. If index 1 of three is finished, the
        // former index 2 now stands at 1 and would be skipped without this.
        --i;
    }
    return nCount;
}
