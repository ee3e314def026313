/*
 * Carries a spell from the casting hands to its effect on the party, creatures or objects. The
 * party's casts append a hands action to m_actions; RunCastAnimation raises the hands and calls
 * ReleaseSpell at the top, which applies the spell or appends a flight or effect action. Creature
 * spells enter through CastCreatureSpell and share the same flight and cell effect steps. The Run
 * methods advance one action per call and return 1 when it is finished, 0 while it goes on.
 * Applying a spell dispatches events whose scripts may reset the action list, so
 * m_actionListResets is compared around such calls and the work stops when it changed.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/ActionSteps.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"

#include <algorithm>
#include <memory>

namespace
{
using actions::BaseItemSet;
using actions::kFullCell;
using actions::kHalfCell;
using actions::SetFrameIndex;

constexpr uint32_t kCastStepMs = 50;
constexpr uint32_t kEffectStepMs = 100;
constexpr uint32_t kProjectileStepMs = 50;
constexpr uint16_t kSpellSpriteHeight = 4000;
constexpr int kSpellSoundVolume = 10;
constexpr const char* kCastSound = "bsnd_spellcast0";
// Magic item kinds, and the weapon kind of a magic staff.
constexpr uint8_t kMagicScroll = 1;
constexpr uint8_t kMagicBlankScroll = 3;
constexpr uint8_t kMagicEmptyWand = 5;
constexpr uint8_t kWeaponMagicStaff = 7;
// The casting hands: the frame at which they reach the top is the cast's lift + 5.
constexpr int kPlainCastLift = 2;
constexpr int kItemCastLift = 3;
constexpr int kCastTopOffset = 5;
constexpr int16_t kCastHandWidth = 96;
constexpr int kCastHandRiseFrames = 5;
constexpr int kCastHandRiseStep = 20;
constexpr int kPlainCastFrame = 1;
// A line spell's cells follow each other by 500 - 60 i ms.
constexpr uint32_t kLineFirstGap = 500;
constexpr uint32_t kLineGapShrink = 60;
// Target flags of a spell's events: a creature slot, or the wall face and block.
constexpr int kSpellFirstCreature = 4;
constexpr int kSpellSecondCreature = 12;
constexpr int kSpellObject = 3;
// Where a creature's spell leaves its cell or shows its effect.
constexpr int kCreatureSpellWide = 16000;
constexpr int kCreatureSpellNarrow = 10000;
constexpr int kSelfEffectReach = 0x7FFF;
constexpr int kCellEffectReach = 8000;
constexpr int kSelfEffectWide = 16384;
constexpr int kSelfEffectNarrow = 12000;
constexpr int kAtPlayerReach = 16000;
// An effect drawn on a cell edge is kept just inside the cell.
constexpr uint16_t kEdgeLow = 535;
constexpr uint16_t kEdgeHigh = 65000;

// Whether a step with the time stamp is due at nNow; a stamp of 0 (never run) is due at once. A stamp in
// the future (a line spell's later cells) waits.
bool StepDue(uint32_t& nStamp, uint32_t nNow, uint32_t nPeriod)
{
    // The difference is taken as signed, so a stamp in the future gives a negative value and
    // waits, and a wrap of the tick counter does no harm. With stamp 1000 and period 50, tick 1049
    // waits and 1050 runs.
    if (nStamp != 0 && static_cast<int32_t>(nNow - nStamp) < static_cast<int32_t>(nPeriod))
        return false;
    // Stamped with the current time, not the old stamp plus the period, so a long pause leads to
    // one step and not to a burst of late ones.
    nStamp = nNow;
    return true;
}

// A position on the cell's axis for an effect sprite: the edges 0 and 0x10000 are pulled inside.
uint16_t EffectCoordinate(int32_t v)
{
    // The edges swap ends on purpose. ReleaseSpell computes the target's edge facing the caster
    // but draws in the neighbouring cell on that side, where the target's low edge is the high
    // edge and the other way round.
    if (v == 0)
        return kEdgeHigh;
    if (v == kFullCell)
        return kEdgeLow;
    return static_cast<uint16_t>(v);
}

uint16_t AnimFrameIndex(const CSpellAnim* pAnim, int nFrame)
{
    // Out-of-range frames fall back to picture index 0 instead of reading past the list.
    if (!pAnim || nFrame < 0 || nFrame >= pAnim->GetFrameIndexes().GetCount())
        return 0;
    return static_cast<uint16_t>(*pAnim->GetFrameIndexes().GetAt(nFrame));
}

// No animation counts as zero frames, which lets a line spell's cell without one end as soon as
// its spell has been applied.
int AnimFrameCount(const CSpellAnim* pAnim)
{
    // The frame counter is 8-bit: a longer animation ends at its last countable frame.
    return pAnim ? std::min(pAnim->GetFrameCount(), 127) : 0;
}

uint16_t PaletteIndex(const CPalette* pPalette)
{
    return pPalette ? pPalette->m_nIndex : 0;
}

// The casting hands of the target kind.
const CFpsItem* CastingSet(const CGame* pGame, int nTargetKind)
{
    const char* pId = nullptr;
    switch (nTargetKind)
    {
    case kSpellTargetSelf:
        pId = "bres_fpscastself";
        break;
    case kSpellTargetTouch:
        pId = "bres_fpscasttouch";
        break;
    case kSpellTargetTarget:
    case kSpellTargetLine:
        pId = "bres_fpscastother";
        break;
    default:
        DebugHalt("CMainGameScreen: a spell of an unknown target kind");
        return nullptr;
    }
    return pGame ? pGame->m_ItemTypeTable.FindFpsItem(pId) : nullptr;
}

const CPalette* FindPalette(const CGame* pGame, const char* pId)
{
    return pGame && pId ? pGame->m_PictureCatalog.FindPalette(pId) : nullptr;
}

// The set's paralysed palette, or the one given when it has none.
const CPalette* ParalysedPalette(const CGame* pGame, const CFpsItem* pSet, const CPalette* pPalette)
{
    const CPalette* pParalysed = pSet ? FindPalette(pGame, pSet->GetParalyzedPalette()) : nullptr;
    return pParalysed ? pParalysed : pPalette;
}

bool HoldsStack(const CPlayer* pPlayer, const CItem* pItem)
{
    if (!pPlayer || !pItem)
        return false;
    // Compares pointers and never looks into pItem, so it can be asked about a stack that may have
    // been deleted meanwhile. Stacks outside the backpack are not found.
    for (int i = 0; i < pPlayer->m_backpack.GetItemCount(); ++i)
    {
        if (pPlayer->m_backpack.GetItem(i) == pItem)
            return true;
    }
    return false;
}

// The spell that the wand or scroll casts, with the power of its effect entry; null for other items.
const CSpell* ItemSpell(const CGame* pGame, const CItem* pItem, int& nPower)
{
    if (!pGame || !pItem || !pItem->m_pType)
        return nullptr;
    const CEffectList* pEffects = nullptr;
    // Two of the kinds take the spell from their item type, shared by such items; the other two
    // carry it in the effect list of the single item.
    switch (pItem->m_pType->m_nSubtype)
    {
    case kMagicScroll:
    case kMagicWand:
        pEffects = pItem->m_pType->m_pEffects;
        break;
    case kMagicBlankScroll:
    case kMagicEmptyWand:
        pEffects = pItem->m_pEffects;
        break;
    default:
        return nullptr;
    }
    const CEffect* pEntry = pEffects && pEffects->GetCount() > 0 ? pEffects->GetAt(0) : nullptr;
    if (!pEntry)
        return nullptr;
    // Written before the spell is looked up, so a power alone does not mean success: callers have
    // to test the returned spell. The first effect entry is the one that counts.
    nPower = pEntry->m_nMagnitudePerLevel;
    return pGame->m_spells.FindById(pEntry->GetArgument());
}

// The creature of the slot that the target flags pick gets the spell with its damage through the script
// host, then its death event when its hit points are gone.
void HitCreatureWithSpell(CMainGameScreen& screen, const CSpell* pSpell, int nPower, CMapArea* pMap,
                          CMapCell* pCell, int x, int y, int nSide, int nFlags)
{
    CGame* pGame = screen.m_pGame;
    // Only the flag of the second slot picks the second creature; any other value means the first.
    const uint16_t nId = nFlags == kSpellSecondCreature ? pCell->m_nMonster2 : pCell->m_nMonster1;
    CMonsterInstance* pTarget = pMap && nId ? pMap->FindMonster(static_cast<uint8_t>(nId)) : nullptr;
    if (!pTarget || !pGame)
    {
        DebugHalt("CMainGameScreen: the creature that the spell hits is missing");
        return;
    }
    const int nResistance = pTarget->m_pType ? pTarget->m_pType->GetMagicResistance(pMap, pTarget) : 0;
    // Spell and damage are handed to the script host before the event is dispatched, since the
    // event itself carries neither of them.
    pGame->m_ScriptHost.SetSpell(pSpell->GetId().GetName(), nPower);
    pGame->m_ScriptHost.SetDamage(pSpell->ComputeDamage(nPower, pTarget, nResistance));
    const uint32_t nResets = screen.m_actionListResets;
    screen.DispatchEvent(kEventSpell, nFlags, pMap, pCell, x, y, nSide);
    if (nResets != screen.m_actionListResets)
        return;
    // The event may have run a script: the creature is looked up again.
    pTarget = pMap->FindMonster(static_cast<uint8_t>(nId));
    // The hit points are not lowered in this function, so they are tested after the event. A
    // creature that the script already removed gets no death event from here.
    if (pTarget && pTarget->m_nHp <= 0)
    {
        screen.DispatchEvent(kEventDie, nFlags, pMap, pCell, x, y, nSide);
        screen.RemoveKilledCreature(pMap, static_cast<uint8_t>(nId), x, y);
    }
}

// A new action of the type for the spell, cast by the party (bByPlayer 1) or by a creature or trap.
std::unique_ptr<CGameAction> NewSpellAction(uint32_t nType, uint8_t bByPlayer, const CSpell* pSpell)
{
    auto pAction = std::make_unique<CGameAction>();
    pAction->m_type = nType;
    pAction->m_byPlayer = bByPlayer;
    pAction->m_spell = pSpell;
    return pAction;
}

// The casting hands of the party for the spell, the left hand showing the hands of its target kind.
std::unique_ptr<CGameAction> NewCastHands(const CGame* pGame, const CSpell* pSpell)
{
    // Fills the left hand only. The caller still has to choose the main set, and a power, before
    // appending the action.
    auto pAction = NewSpellAction(kActionCastHands, 1, pSpell);
    pAction->m_secondSet = CastingSet(pGame, pSpell->m_nTargetMode);
    return pAction;
}

// A paralysed caster's hands take their sets' paralysed palettes.
void UseParalysedPalettes(const CGame* pGame, CGameAction& action)
{
    // Call this after both sets are chosen, since the palettes are looked up from the sets.
    action.m_mainPalette = ParalysedPalette(pGame, action.m_mainSet, action.m_mainPalette);
    action.m_secondPalette = ParalysedPalette(pGame, action.m_secondSet, action.m_secondPalette);
}

// The spell's effect animation at its target, and its animation in flight; null when it has none.
const CSpellAnim* TargetAnim(const CGame* pGame, const CSpell* pSpell)
{
    return pGame ? pGame->m_spellAnims.FindById(pSpell->m_pTargetAnim) : nullptr;
}

const CSpellAnim* FlightAnim(const CGame* pGame, const CSpell* pSpell)
{
    return pGame ? pGame->m_spellAnims.FindById(pSpell->m_pMoveAnim) : nullptr;
}

// The action shows the effect animation of its spell; one that both flies and hits starts at its second
// frame.
void ShowTargetAnim(const CGame* pGame, CGameAction& action, const CSpellAnim* pEffect)
{
    action.m_spellAnim = pEffect;
    action.m_animPalette = FindPalette(pGame, action.m_spell->m_pTargetPalette);
    // A flight keeps the shared kind of animation on frame 0, as RunSpellProjectile advances just
    // the pure flight kind. Frame 0 is therefore the flying picture and is left out of the hit.
    action.m_mainFrame = pEffect && pEffect->m_nType == kSpellAnimMoveAndTarget ? 1 : 0;
}

// The action becomes its spell flying from window cell (x, y) in the direction.
void AimFlight(const CGame* pGame, CGameAction& action, const CSpellAnim* pFlight, int x, int y, int nDir)
{
    // The start position inside the cell is left to the caller: mid-cell for the party, shifted
    // aside for a creature that shares its cell.
    action.m_type = kActionSpellMissile;
    action.m_cellX = static_cast<uint16_t>(x);
    action.m_cellY = static_cast<uint16_t>(y);
    action.m_dir = static_cast<int8_t>(nDir);
    action.m_spellAnim = pFlight;
    action.m_animPalette = FindPalette(pGame, action.m_spell->m_pMovePalette);
    action.m_cellsFlown = 0;
    action.m_mainFrame = 0;
    action.m_mainTick = 0;
}

// Appends the action to the list; null (the action deleted) when the list is full.
CGameAction* Append(CGameArray<CGameAction>& actions, std::unique_ptr<CGameAction> pAction)
{
    if (!pAction || !actions.Add(pAction.get()))
        return nullptr;
    // Ownership passes to the list only after Add succeeded; releasing earlier would leak the
    // action when the list is full.
    return pAction.release();
}
} // namespace

uint32_t CMainGameScreen::GetSpellTicks() const
{
    return GetTicks();
}

void CMainGameScreen::CastSpellForPlayer(const CSpell* pSpell, int nSkill)
{
    // The party is the target here, not the caster, and nSkill is used directly as the power.
    CastSpellAtPlayer(pSpell, nSkill);
}

void CMainGameScreen::CastKnownSpell(const CSpell* pSpell)
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pSpell || !pPlayer)
        return;
    auto pAction = NewCastHands(m_pGame, pSpell);
    const int s = pPlayer->GetSkillValue(pSpell->GetSchoolSkill(m_pGame));
    // The fortify value is a percentage on top of the skill: skill 60 with 25 gives 60 + 15 = 75.
    // The product is formed in 64 bits so that large values cannot overflow before the clamp.
    const int64_t nPower = s + static_cast<int64_t>(s) * pPlayer->GetFortifyMagic() / 100;
    pAction->m_power = static_cast<int32_t>(std::clamp<int64_t>(nPower, 0, INT32_MAX));
    const CItem* pRight = pPlayer->GetMainHandStack();
    if (pRight && pRight->m_pType && pRight->m_pType->m_nCategory == kItemCategoryWeapon &&
        pRight->m_pType->m_nSubtype == kWeaponMagicStaff)
    {
        // The staff stays visible in the right hand, and m_fromStaff makes RunCastAnimation use
        // the higher lift and step through the staff's frames.
        pAction->m_mainSet = BaseItemSet(m_pGame, pRight);
        pAction->m_mainPalette = FindPalette(m_pGame, pRight->m_pType->GetFpsPalette());
        pAction->m_fromStaff = 1;
    }
    else
    {
        pAction->m_mainSet = pAction->m_secondSet;
    }
    pAction->m_mainFrame = 0;
    pAction->m_mainTick = 0;
    if (pPlayer->IsParalyzed())
        UseParalysedPalettes(m_pGame, *pAction);
    Append(m_actions, std::move(pAction));
}

void CMainGameScreen::CastItemSpell(CItem* pItem)
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    int nPower = 0;
    const CSpell* pSpell = pPlayer ? ItemSpell(m_pGame, pItem, nPower) : nullptr;
    if (!pSpell)
        return;
    // A paralysed party can still use an item on itself. With any other target kind the attempt
    // turns into a lunge, and neither spell nor item is spent.
    if (pSpell->m_nTargetMode != kSpellTargetSelf && pPlayer->IsParalyzed())
    {
        auto pLunge = std::make_unique<CGameAction>();
        pLunge->m_type = kActionLunge;
        pLunge->m_dir = static_cast<int8_t>(GetFacingIndex());
        Append(m_actions, std::move(pLunge));
        return;
    }

    auto pAction = NewCastHands(m_pGame, pSpell);
    // Remembered so that RunCastAnimation can use the item up when the spell is released, not when
    // the cast starts. A cast cut off before then costs nothing.
    pAction->m_mainItem = pItem;
    const uint8_t nKind = pItem->m_pType->m_nSubtype;
    // A wand is shown in the right hand, while a scroll leaves both hands with the casting set.
    if (nKind == kMagicWand || nKind == kMagicEmptyWand)
    {
        pAction->m_fromItem = 1;
        pAction->m_mainSet = BaseItemSet(m_pGame, pItem);
        pAction->m_mainPalette = FindPalette(m_pGame, pItem->m_pType->GetFpsPalette());
    }
    else
    {
        pAction->m_mainSet = pAction->m_secondSet;
    }
    if (pPlayer->IsParalyzed())
        UseParalysedPalettes(m_pGame, *pAction);
    pAction->m_mainFrame = 0;
    pAction->m_mainTick = 0;
    // The power comes from the item's effect entry; skill and fortification play no part, unlike
    // in CastKnownSpell.
    pAction->m_power = nPower;
    Append(m_actions, std::move(pAction));
}

int CMainGameScreen::RunCastAnimation(CGameAction* pAction)
{
    // Has to be read before StepDue, which overwrites the zero stamp that marks the first step.
    const bool bFirst = pAction->m_mainTick == 0;
    if (!StepDue(pAction->m_mainTick, GetSpellTicks(), kCastStepMs))
        return 0;
    if (bFirst && pAction->m_spell && pAction->m_spell->m_pMoveSound)
        PlayCombatSound(pAction->m_spell->m_pMoveSound, kSpellSoundVolume);

    const bool bItemCast = pAction->m_fromItem || pAction->m_fromStaff;
    if (!pAction->m_mainReturning)
    {
        const int nLift = bItemCast ? kItemCastLift : kPlainCastLift;
        // The frame goes up by one per step from 0. Plain hands release when it reaches 8 (above 2
        // + 5), at the earliest 400 ms after the first step; wands and staves release at 9, after
        // 450 ms.
        if (pAction->m_mainFrame > nLift + kCastTopOffset)
        {
            // Set before the release, because the action may no longer exist afterwards. It also
            // keeps the sinking hands from releasing the spell again.
            pAction->m_mainReturning = 1;
            const uint32_t nResets = m_actionListResets;
            ReleaseSpell(pAction->m_spell, pAction->m_power, 0, 0, 0, 0, 0);
            // The spell may have run a script that left the map: this action is gone.
            if (nResets != m_actionListResets)
                return 1;
            CItem* pItem = pAction->m_mainItem;
            CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
            // The order of the tests matters: HoldsStack confirms that the stack is still in the
            // backpack before its type is read, as the spell's scripts may have taken it away.
            if (pItem && HoldsStack(pPlayer, pItem) && pItem->m_pType &&
                pItem->m_pType->m_nCategory == kItemCategoryMagic && !pAction->m_fromStaff)
            {
                pPlayer->UseUpStackCount(pItem);
                const uint8_t nKind = pItem->m_pType->m_nSubtype;
                if (nKind == kMagicScroll || nKind == kMagicBlankScroll)
                {
                    // Taken out of the backpack before it is deleted, so that the backpack keeps
                    // no pointer to freed memory. Wands skip this and stay as stacks.
                    pPlayer->RemoveItemStack(pItem);
                    delete pItem;
                    // The action lives on while the hands sink and must not hold on to the deleted
                    // scroll.
                    pAction->m_mainItem = nullptr;
                }
            }
        }
    }
    if (pAction->m_mainReturning && pAction->m_mainFrame == 0)
    {
        RefreshPlayerStatus(0, 0);
        // The casting hands have sunk: the hands show what they hold again.
        ShowHandsAtRest();
        return 1;
    }

    int nRight = kPlainCastFrame;
    if (bItemCast)
    {
        const int nLast = pAction->m_mainSet ? pAction->m_mainSet->GetFrameCount() - 1 : 0;
        // The item's picture follows the counter up to its last frame and holds there: with 4
        // frames it shows 0, 1, 2, 3, 3 and so on. On the way down it shows frame 0 throughout.
        nRight = pAction->m_mainReturning ? 0 : std::max(0, std::min<int>(pAction->m_mainFrame, nLast));
    }
    m_view.m_nLeftPicture = static_cast<int16_t>(SetFrameIndex(pAction->m_secondSet, 0));
    m_view.m_nRightPicture = static_cast<int16_t>(SetFrameIndex(pAction->m_mainSet, nRight));
    m_view.m_nLeftPalette = 0;
    m_view.m_nRightPalette = 0;
    m_view.m_nLeftWidth = kCastHandWidth;
    m_view.m_nRightWidth = kCastHandWidth;
    // The height grows by 20 per frame up to 100 at frame 5. The counter runs on past that, so the
    // hands hold at the top until the release and begin to sink once it is back below 5.
    const int16_t nHeight = static_cast<int16_t>(
        std::clamp<int>(pAction->m_mainFrame, 0, kCastHandRiseFrames) * kCastHandRiseStep);
    m_view.m_nLeftHeight = nHeight;
    m_view.m_nRightHeight = nHeight;
    m_view.m_bLeftMirrored = 0;
    m_view.m_bAttached = 0;
    m_view.m_bUnscaled = 0;
    m_view.UpdateOverlayScale();

    if (pAction->m_mainReturning)
        --pAction->m_mainFrame;
    else
        ++pAction->m_mainFrame;
    return 0;
}

// bAtCell means that the struck cell (x, y) is already known, so any spell but a self spell acts
// there as a touch. bApplyLater then leaves the applying to RunCellEffect. Without bAtCell the
// coordinates passed in are not used. The result is null when no action was appended, which does
// not mean that the spell had no effect.
CGameAction* CMainGameScreen::ReleaseSpell(const CSpell* pSpell, int nPower, int bAtCell, int bApplyLater,
                                           int x, int y, int nWallSide)
{
    if (!pSpell)
        return nullptr;
    // The type follows from the target kind below.
    auto pAction = NewSpellAction(0, 1, pSpell);
    pAction->m_power = nPower;
    PlayCombatSound(kCastSound, kSpellSoundVolume);
    const int nFacing = GetFacingIndex();
    const CSpellAnim* pEffect = TargetAnim(m_pGame, pSpell);

    if (pSpell->m_nTargetMode == kSpellTargetSelf)
    {
        pAction->m_type = kActionSelfEffect;
        pAction->m_spellAnim = pEffect;
        pAction->m_animPalette = FindPalette(m_pGame, pSpell->m_pTargetPalette);
        m_playerSpell = 1;
        if (CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr)
            pPlayer->ApplySpell(pSpell, nPower, 1, 0, 0);
        // The spell has already worked by now; the action is just its picture. Without an
        // animation no RunSelfEffect follows to play the sound, so it is played here.
        if (!pEffect)
        {
            if (pSpell->m_pTargetSound)
                PlayCombatSound(pSpell->m_pTargetSound, kSpellSoundVolume);
            return nullptr;
        }
        return Append(m_actions, std::move(pAction));
    }

    if (pSpell->m_nTargetMode == kSpellTargetTouch || bAtCell)
    {
        pAction->m_type = kActionCellEffect;
        pAction->m_dir = static_cast<int8_t>(nFacing);
        const uint32_t nResets = m_actionListResets;
        if (bAtCell)
        {
            m_playerSpell = 1;
            if (!bApplyLater)
                ApplySpellAtCell(pSpell, nPower, GetMapAt(x, y), GetCell(x, y), nFacing, x, y, nWallSide, 1);
        }
        else
        {
            int nSide = -1;
            CMapArea* pMap = nullptr;
            // Fills in x, y, the side and the map, which the code below uses both to apply the
            // spell and to place the effect.
            CMapCell* pCell = GetFacingCell(-1, x, y, nSide, pMap);
            int nStruck = -1;
            // A touch needs something solid in front: a creature or an object.
            if (!pCell || !IsCellBlocking(pCell, x, y, nFacing, nStruck, 1))
                return nullptr;
            m_playerSpell = 1;
            ApplySpellAtCell(pSpell, nPower, pMap, pCell, nFacing, x, y, nSide, 1);
        }
        // pAction is not in the list yet and is freed on return; what must not be used any more is
        // the cell and map data from before the scripts ran.
        if (nResets != m_actionListResets)
            return nullptr;
        // A line spell's cell keeps its action without an animation, so that the spell reaches the cell.
        if (!pEffect && !bApplyLater)
        {
            if (pSpell->m_pTargetSound)
                PlayCombatSound(pSpell->m_pTargetSound, VolumeForDistance(x, y));
            return nullptr;
        }
        ShowTargetAnim(m_pGame, *pAction, pEffect);
        // The effect shows in the cell before the target, on the caster's side.
        const int b = (nFacing + 2) & 3;
        // With a facing of dirX 1 and a target in column 10, the effect goes into column 9. Its
        // raw position is 0, which EffectCoordinate turns into 65000, right at the edge towards
        // the target.
        pAction->m_cellX = static_cast<uint16_t>(x + m_dirX[b]);
        pAction->m_cellY = static_cast<uint16_t>(y + m_dirY[b]);
        pAction->m_subX = EffectCoordinate(m_dirX[b] * kHalfCell + kHalfCell);
        pAction->m_subY = EffectCoordinate(m_dirY[b] * kHalfCell + kHalfCell);
        pAction->m_mainTick = 0;
        return Append(m_actions, std::move(pAction));
    }

    switch (pSpell->m_nTargetMode)
    {
    case kSpellTargetLine:
    {
        const int n = CountClearCells(m_playerX, m_playerY, nFacing);
        CGameAction* pLast = nullptr;
        uint32_t nStart = GetSpellTicks();
        const uint32_t nResets = m_actionListResets;
        // Starts at 1 to leave out the party's own cell. The recursive call passes bAtCell, so it
        // takes the touch branch above and never comes back to this loop.
        for (int i = 1; i < n; ++i)
        {
            CGameAction* pCellAction = ReleaseSpell(pSpell, nPower, 1, 1, m_playerX + i * m_dirX[nFacing],
                                                    m_playerY + i * m_dirY[nFacing], -1);
            if (nResets != m_actionListResets)
                return nullptr;
            if (pCellAction)
            {
                // A future stamp holds the cell back in StepDue, which makes the spell run
                // outwards along the line.
                pCellAction->m_mainTick = nStart;
                // On a cell effect this flag means that the spell has still to be applied;
                // RunCellEffect does so at its first step and clears it.
                pCellAction->m_mainReturning = 1;
                pLast = pCellAction;
            }
            // The stamps lie at 0, 440 and 820 ms for the first three cells, the gaps shrinking by
            // 60, so the line speeds up. Time moves on even for a cell whose action could not be
            // added.
            nStart += kLineFirstGap - kLineGapShrink * static_cast<uint32_t>(i);
        }
        return pLast;
    }
    case kSpellTargetTarget:
    {
        const CSpellAnim* pFlight = FlightAnim(m_pGame, pSpell);
        // Without a flight animation the spell strikes the first target on the ray at once; with
        // nothing in its way it ends without effect.
        if (!pFlight)
        {
            int rx = 0;
            int ry = 0;
            int nSide = -1;
            if (FindRayTarget(m_playerX, m_playerY, nFacing, rx, ry, nSide, 0))
                ReleaseSpell(pSpell, nPower, 1, 0, rx, ry, nSide);
            return nullptr;
        }
        AimFlight(m_pGame, *pAction, pFlight, m_playerX, m_playerY, nFacing);
        // Starts in the middle of the party's cell, so the first half-cell step already brings it
        // to the edge.
        pAction->m_subX = kHalfCell;
        pAction->m_subY = kHalfCell;
        return Append(m_actions, std::move(pAction));
    }
    default:
        DebugHalt("CMainGameScreen::ReleaseSpell: a spell of an unknown target kind");
        return nullptr;
    }
}

int CMainGameScreen::RunSelfEffect(CGameAction* pAction)
{
    const bool bFirst = pAction->m_mainTick == 0;
    if (!StepDue(pAction->m_mainTick, GetSpellTicks(), kEffectStepMs))
        return 0;
    if (bFirst && pAction->m_spell && pAction->m_spell->m_pTargetSound)
        PlayCombatSound(pAction->m_spell->m_pTargetSound, kSpellSoundVolume);
    // Tested before counting up: with 3 frames, three steps show them and the fourth, 300 ms after
    // the first, ends the action.
    if (pAction->m_mainFrame >= AnimFrameCount(pAction->m_spellAnim))
        return 1;
    ++pAction->m_mainFrame;
    return 0;
}

int CMainGameScreen::RunCellEffect(CGameAction* pAction)
{
    const bool bFirst = pAction->m_mainTick == 0;
    if (!StepDue(pAction->m_mainTick, GetSpellTicks(), kEffectStepMs))
        return 0;
    const int x = pAction->m_cellX;
    const int y = pAction->m_cellY;
    // A line spell's cell carries a preset stamp and is never "first", so its pending flag starts
    // the sound instead.
    if ((bFirst || pAction->m_mainReturning) && pAction->m_spell && pAction->m_spell->m_pTargetSound)
        PlayCombatSound(pAction->m_spell->m_pTargetSound, VolumeForDistance(x, y));
    // The cell may no longer lie within reach of GetCell when the step comes due; the effect then
    // just ends.
    if (!GetCell(x, y))
        return 1;

    if (pAction->m_mainReturning)
    {
        // A line spell's cell: the spell reaches the next cell along the line now.
        const int nDir = pAction->m_dir & 3;
        // The action stands in the cell before its target, on the caster's side, so the target
        // lies one step along m_dir.
        const int tx = x + m_dirX[nDir];
        const int ty = y + m_dirY[nDir];
        CMapCell* pTarget = GetCell(tx, ty);
        if (!pTarget)
            return 1;
        const uint32_t nResets = m_actionListResets;
        // Set again right before applying, because other spells may have changed this shared flag
        // since the action was made.
        m_playerSpell = pAction->m_byPlayer;
        ApplySpellAtCell(pAction->m_spell, pAction->m_power, GetMapAt(tx, ty), pTarget, nDir, tx, ty, -1, 1);
        if (nResets != m_actionListResets)
            return 1;
        // Cleared after the first application, so the remaining steps only draw.
        pAction->m_mainReturning = 0;
    }

    // The old sprite is removed before the end test; the other way round, the last frame would
    // stay on view. A cell without a view still counts its frames and ends on time.
    CViewCell* pView = GetViewCell(x, y);
    if (pView)
        pView->ClearFreeSprite();
    if (pAction->m_mainFrame >= AnimFrameCount(pAction->m_spellAnim))
        return 1;
    if (pView)
        actions::ShowFreeSprite(*pView, AnimFrameIndex(pAction->m_spellAnim, pAction->m_mainFrame),
                                PaletteIndex(pAction->m_animPalette), pAction->m_subX, pAction->m_subY,
                                kSpellSpriteHeight);
    ++pAction->m_mainFrame;
    return 0;
}

int CMainGameScreen::RunSpellProjectile(CGameAction* pAction)
{
    if (!StepDue(pAction->m_mainTick, GetSpellTicks(), kProjectileStepMs))
        return 0;
    const int x = pAction->m_cellX;
    const int y = pAction->m_cellY;
    CMapCell* pCell = GetCell(x, y);
    if (!pCell)
        return 1;
    // Erased from the cell held at the start of the step, before any of the later exits and before
    // the flight moves on.
    if (CViewCell* pView = GetViewCell(x, y))
        pView->ClearFreeSprite();
    // The hit was dealt in the step before. This extra step removes the sprite drawn then and ends
    // the flight.
    if (pAction->m_hit)
        return 1;

    // Half a cell along the flight; reaching an edge crosses into the neighbour.
    const int nDir = pAction->m_dir & 3;
    const auto [sx, sy, bCrossed, bEnds] = actions::StepFlight(*this, *pAction);
    if (bEnds)
        return 1;
    // Hits are tested only on steps that stay within a cell. A flight starts mid-cell and crosses
    // on its first step, so it does not strike in the cell it was cast from.
    if (!bCrossed)
    {
        int nSide = -1;
        const int bBlocks = IsCellBlocking(pCell, x, y, nDir, nSide, 0);
        const uint32_t nResets = m_actionListResets;
        if (pAction->m_byPlayer)
        {
            if (bBlocks)
            {
                // Goes back through ReleaseSpell with the struck cell, which applies the spell and
                // starts its target effect there.
                ReleaseSpell(pAction->m_spell, pAction->m_power, 1, 0, x, y, nSide);
                pAction->m_hit = 1;
            }
        }
        else if (bBlocks || (x == m_playerX && y == m_playerY))
        {
            CMonsterInstance* pShooter = pAction->m_shooter;
            // The power is the shooter's skill at the moment of impact, not at the cast; with no
            // shooter it is 0.
            const int nPower = pShooter && pShooter->m_pType
                                   ? pShooter->m_pType->GetSpellSkill(pAction->m_shooterMap, pShooter)
                                   : 0;
            CastCreatureSpell(x, y, nDir, pShooter, pAction->m_spell, nPower, 1);
            pAction->m_hit = 1;
        }
        if (nResets != m_actionListResets)
            return 1;
    }

    const CSpellAnim* pAnim = pAction->m_spellAnim;
    const int nFrames = AnimFrameCount(pAnim);
    // Only the pure flight kind cycles through its frames. A kind used for flight and hit stays on
    // frame 0 until ShowTargetAnim takes over.
    if (pAnim && pAnim->m_nType == kSpellAnimMove && nFrames > 1)
        pAction->m_mainFrame = static_cast<int8_t>((pAction->m_mainFrame + 1) % nFrames);
    pAction->m_subX = static_cast<uint16_t>(sx);
    pAction->m_subY = static_cast<uint16_t>(sy);
    // Uses the action's own cell and not x and y, which may be the cell just left.
    if (CViewCell* pDrawn = GetViewCell(pAction->m_cellX, pAction->m_cellY))
        actions::ShowFreeSprite(*pDrawn, AnimFrameIndex(pAnim, pAction->m_mainFrame),
                                PaletteIndex(pAction->m_animPalette), actions::FlightCoordinate(sx),
                                actions::FlightCoordinate(sy), kSpellSpriteHeight);
    return 0;
}

// Shows and sounds a self spell without applying it: nothing here touches the player's state, and
// the power of 0 is never read by RunSelfEffect.
void CMainGameScreen::StartSelfEffect(const CSpell* pSpell)
{
    if (!pSpell)
        return;
    if (pSpell->m_nTargetMode != kSpellTargetSelf)
        DebugHalt("CMainGameScreen::StartSelfEffect: not a self spell");
    const CSpellAnim* pEffect = TargetAnim(m_pGame, pSpell);
    if (!pEffect)
    {
        if (pSpell->m_pTargetSound)
            PlayCombatSound(pSpell->m_pTargetSound, kSpellSoundVolume);
        return;
    }
    auto pAction = NewSpellAction(kActionSelfEffect, 1, pSpell);
    pAction->m_power = 0;
    pAction->m_spellAnim = pEffect;
    pAction->m_animPalette = FindPalette(m_pGame, pSpell->m_pTargetPalette);
    pAction->m_mainTick = 0;
    pAction->m_mainFrame = 0;
    Append(m_actions, std::move(pAction));
}

void CMainGameScreen::CastSpellAtPlayer(const CSpell* pSpell, int nPower)
{
    if (!pSpell)
        return;
    auto pAction = NewSpellAction(kActionCellEffect, 0, pSpell);
    pAction->m_power = nPower;
    const int nDir = GetFacingIndex();
    pAction->m_dir = static_cast<int8_t>(nDir);
    // Marks the spell as not the party's own before the events run.
    m_playerSpell = 0;
    const uint32_t nResets = m_actionListResets;
    // No wall side and no area: the party alone is struck, and neighbouring cells are spared even
    // by an area spell.
    ApplySpellAtCell(pSpell, nPower, GetMapAt(m_playerX, m_playerY), GetCell(m_playerX, m_playerY), nDir,
                     m_playerX, m_playerY, -1, 0);
    const CSpellAnim* pEffect = TargetAnim(m_pGame, pSpell);
    if (!pEffect || nResets != m_actionListResets)
        return;
    ShowTargetAnim(m_pGame, *pAction, pEffect);
    pAction->m_cellX = static_cast<uint16_t>(m_playerX);
    pAction->m_cellY = static_cast<uint16_t>(m_playerY);
    // The effect stands 16000 units from the centre towards the facing: with half a cell at 32768
    // and dirX 1 that is 48768, well inside the cell.
    pAction->m_subX = EffectCoordinate(m_dirX[nDir] * kAtPlayerReach + kHalfCell);
    pAction->m_subY = EffectCoordinate(m_dirY[nDir] * kAtPlayerReach + kHalfCell);
    pAction->m_mainTick = 0;
    Append(m_actions, std::move(pAction));
}

void CMainGameScreen::CastCreatureSpell(int x, int y, int nDir, CMonsterInstance* pCreature,
                                        const CSpell* pSpell, int nPower, int bAtCell)
{
    if (!pSpell)
        return;
    // The type follows from the target kind below.
    auto pAction = NewSpellAction(0, 0, pSpell);
    pAction->m_shooter = pCreature;
    // Kept beside the creature because RunSpellProjectile needs both to work out the power at
    // impact.
    pAction->m_shooterMap = GetMapAt(x, y);
    nDir &= 3;

    // The creature's slot in its cell, and whether it shares the cell.
    const CMapCell* pOwnCell = GetCell(x, y);
    const uint16_t nId = pCreature ? pCreature->m_nId : 0;
    // Both flags stay false for a creature alone in its cell or for a null creature, and the spell
    // is then centred.
    const bool bFirstOfTwo = pOwnCell && nId && pOwnCell->m_nMonster1 == nId && pOwnCell->m_nMonster2 != 0;
    const bool bSecondOfTwo = pOwnCell && nId && pOwnCell->m_nMonster2 == nId && pOwnCell->m_nMonster1 != 0;
    const bool bWide = pCreature && pCreature->m_pType && pCreature->m_pType->m_nWide;

    const bool bSelf = pSpell->m_nTargetMode == kSpellTargetSelf;
    if (bSelf)
    {
        // Reversed so that nBack below becomes the creature's own facing, which puts the effect on
        // its front side. bAtCell keeps the spell in the caster's cell.
        nDir = (nDir + 2) & 3;
        bAtCell = 1;
    }
    if (pSpell->m_nTargetMode == kSpellTargetTouch || bAtCell)
    {
        pAction->m_type = kActionCellEffect;
        pAction->m_dir = static_cast<int8_t>(nDir);
        // A touch reaches one cell ahead. A flight that has landed passes bAtCell and its cell is
        // used as it is.
        if (!bAtCell)
        {
            x += m_dirX[nDir];
            y += m_dirY[nDir];
        }
        m_playerSpell = 0;
        const int nBack = (nDir + 2) & 3;
        const uint32_t nResets = m_actionListResets;
        // Receives the direction back towards the caster, and a self spell never spreads to the
        // neighbours.
        ApplySpellAtCell(pSpell, nPower, GetMapAt(x, y), GetCell(x, y), nBack, x, y, -1, bSelf ? 0 : 1);
        const CSpellAnim* pEffect = TargetAnim(m_pGame, pSpell);
        if (!pEffect || nResets != m_actionListResets)
            return;
        ShowTargetAnim(m_pGame, *pAction, pEffect);
        // The self reach is one short of half a cell: 32768 plus or minus 32767 gives 65535 or 1,
        // both within 16 bits, while a full half would wrap to 0.
        const int nReach = bSelf ? kSelfEffectReach : kCellEffectReach;
        int32_t sx = nReach * m_dirX[nBack] + kHalfCell;
        int32_t sy = nReach * m_dirY[nBack] + kHalfCell;
        if (bSelf && (bFirstOfTwo || bSecondOfTwo))
        {
            // nDir is already reversed here, so + 3 gives the same side as + 1 from the original
            // facing: facing 0 became 2, and 2 + 3 masked is 1. Effects and flights thus leave on
            // the same side for the same slot.
            const int nAside = (nDir + 3) & 3;
            const int nShift = (bWide ? kSelfEffectWide : kSelfEffectNarrow) * (bFirstOfTwo ? 1 : -1);
            sx += nShift * m_dirX[nAside];
            sy += nShift * m_dirY[nAside];
        }
        pAction->m_subX = static_cast<uint16_t>(sx);
        pAction->m_subY = static_cast<uint16_t>(sy);
        pAction->m_cellX = static_cast<uint16_t>(x);
        pAction->m_cellY = static_cast<uint16_t>(y);
        pAction->m_mainTick = 0;
        Append(m_actions, std::move(pAction));
        return;
    }

    // A line spell ends here as well; creatures can cast self, touch and target spells.
    if (pSpell->m_nTargetMode != kSpellTargetTarget)
    {
        DebugHalt("CMainGameScreen::CastCreatureSpell: a spell of an unknown target kind");
        return;
    }
    const CSpellAnim* pFlight = FlightAnim(m_pGame, pSpell);
    if (!pFlight)
    {
        int rx = 0;
        int ry = 0;
        int nSide = -1;
        // The ray only decides whether the party can be hit. The spell then lands in the party's
        // cell, and the coordinates found are not used.
        if (FindRayTarget(x, y, nDir, rx, ry, nSide, 1))
            CastCreatureSpell(m_playerX, m_playerY, nDir, pCreature, pSpell, nPower, 1);
        return;
    }
    AimFlight(m_pGame, *pAction, pFlight, x, y, nDir);
    // The spell leaves beside a creature that shares its cell, as its missiles do.
    const int s = bWide ? kCreatureSpellWide : kCreatureSpellNarrow;
    const int d = (nDir + 1) & 3;
    // The first of two creatures is shifted one way, the second the other. A narrow pair starts at
    // 42768 and 22768 across the flight, a wide one at 48768 and 16768.
    const int nSign = bFirstOfTwo ? 1 : bSecondOfTwo ? -1 : 0;
    pAction->m_subX = static_cast<uint16_t>(kHalfCell + nSign * s * m_dirX[d]);
    pAction->m_subY = static_cast<uint16_t>(kHalfCell + nSign * s * m_dirY[d]);
    Append(m_actions, std::move(pAction));
}

void CMainGameScreen::ApplySpellAtCell(const CSpell* pSpell, int nPower, CMapArea* pMap, CMapCell* pCell,
                                       int nDir, int x, int y, int nWallSide, int bAllowArea)
{
    if (!pSpell || !pCell || !m_pGame)
        return;
    // One kind of target is chosen per cell: the party before creatures, and creatures before the
    // wall or object, which is reached only when both slots are empty.
    if (x == m_playerX && y == m_playerY)
    {
        if (CPlayer* pPlayer = m_pGame->GetPlayer())
            pPlayer->ApplySpell(pSpell, nPower, 0, nDir, 0);
    }
    else if (pCell->m_nMonster1 != 0 || pCell->m_nMonster2 != 0)
    {
        if (m_useRight == 1 && pCell->m_nMonster2 == 0)
            m_useRight = 0;
        const uint16_t nFirst = pCell->m_nMonster1;
        // A creature alone in a cell has to be in the first slot; a filled second slot behind an
        // empty first one breaks that rule.
        if (!nFirst)
            DebugHalt("CMainGameScreen::ApplySpellAtCell: the creature of the first slot is missing");
        const uint32_t nResets = m_actionListResets;
        HitCreatureWithSpell(*this, pSpell, nPower, pMap, pCell, x, y, nWallSide, kSpellFirstCreature);
        if (nResets != m_actionListResets)
            return;
        // The first hit may have changed the slots. If creatures 7 and 9 stood here and 7 died, 9
        // may now be in the first slot and is hit there; comparing with nFirst keeps a surviving 7
        // from being hit twice.
        if (pCell->m_nMonster2 != 0)
            HitCreatureWithSpell(*this, pSpell, nPower, pMap, pCell, x, y, nWallSide, kSpellSecondCreature);
        else if (pCell->m_nMonster1 != 0 && pCell->m_nMonster1 != nFirst)
            HitCreatureWithSpell(*this, pSpell, nPower, pMap, pCell, x, y, nWallSide, kSpellFirstCreature);
        if (nResets != m_actionListResets)
            return;
    }
    else
    {
        m_pGame->m_ScriptHost.SetSpell(pSpell->GetId().GetName(), nPower);
        // With no creature as target the damage is computed without resistance.
        m_pGame->m_ScriptHost.SetDamage(pSpell->ComputeDamage(nPower, nullptr, 0));
        const uint32_t nResets = m_actionListResets;
        DispatchEvent(kEventSpell, kSpellObject, pMap, pCell, x, y, nWallSide);
        if (nResets != m_actionListResets)
            return;
    }
    // Comes after the direct hit, so the struck cell has taken the full power before the
    // neighbours get their share.
    if (bAllowArea && pSpell->IsAreaSpell())
        ApplyAreaSpell(pSpell, nPower, pMap, pCell, nDir, x, y);
    if (m_popupForm)
        m_popupForm->Draw();
}

// The weaker counterpart of ApplySpellAtCell: walls and objects in a neighbouring cell get no
// event, and no further spread starts from here, which is what stops an area spell from running on
// from cell to cell.
void CMainGameScreen::ApplySpellToNeighbour(const CSpell* pSpell, int nPower, CMapArea* pMap, CMapCell* pCell,
                                            int nDir, int x, int y)
{
    if (!pSpell || !pCell || !m_pGame)
        return;
    if (x == m_playerX && y == m_playerY)
    {
        if (CPlayer* pPlayer = m_pGame->GetPlayer())
            pPlayer->ApplySpell(pSpell, nPower, 0, nDir, 1);
    }
    else if (pCell->m_nMonster1 != 0)
    {
        const uint32_t nResets = m_actionListResets;
        HitCreatureWithSpell(*this, pSpell, nPower, pMap, pCell, x, y, -1, kSpellFirstCreature);
        if (nResets != m_actionListResets)
            return;
        if (pCell->m_nMonster2 != 0)
            HitCreatureWithSpell(*this, pSpell, nPower, pMap, pCell, x, y, -1, kSpellSecondCreature);
        if (nResets != m_actionListResets)
            return;
    }
    if (m_popupForm)
        m_popupForm->Draw();
}

void CMainGameScreen::ApplyAreaSpell(const CSpell* pSpell, int nPower, CMapArea*, CMapCell*, int nDir, int x,
                                     int y)
{
    const uint32_t nResets = m_actionListResets;
    for (int ny = y - 1; ny <= y + 1; ++ny)
    {
        for (int nx = x - 1; nx <= x + 1; ++nx)
        {
            // The centre has already been hit by ApplySpellAtCell.
            if (nx == x && ny == y)
                continue;
            CMapCell* pNeighbour = GetCell(nx, ny);
            if (!pNeighbour)
                continue;
            // Neighbours get half the power, rounded down: 25 becomes 12. The party is included,
            // so its own area spell strikes it too when the target is next to it. Creatures are
            // looked for in the first slot, which a lone one always fills.
            if ((nx == m_playerX && ny == m_playerY) || pNeighbour->m_nMonster1 != 0)
                ApplySpellToNeighbour(pSpell, nPower / 2, GetMapAt(nx, ny), pNeighbour, nDir, nx, ny);
            // A script that left the map ends the splash.
            if (nResets != m_actionListResets)
                return;
        }
    }
}
