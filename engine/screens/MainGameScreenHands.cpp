#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/ActionSteps.h"
#include "engine/screens/PlayItemHolds.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

#include <algorithm>

namespace
{
constexpr const char* kFistSet = "bres_fpsfist";
constexpr const char* kThrowSet = "bres_fpsthrow";
constexpr int32_t kHandStepMs = 50;
constexpr int32_t kDrawHoldMs = 150;     // a bow or crossbow holds its drawn frame
constexpr uint32_t kSecondDelayMs = 100; // the second weapon starts a step later than the first
constexpr int kSetSoundVolume = 10;
constexpr int32_t kBlowStep = 2000; // the view moves with the blow, per frame
constexpr int kSlashStrikeFrame = 3;
constexpr int kPierceStrikeFrame = 5; // also where a thrust or shot turns back
constexpr int kBowReleaseFrame = 2;
constexpr int kCrossbowLoadFrame = 1;
constexpr int kCrossbowAimFrame = 3;
constexpr int kCrossbowReleaseFrame = 4;
constexpr int kFullOverlay = 100;
constexpr int kLastFrame = 127; // the frame counters are signed 8-bit
constexpr int kSwayTableSize = 8;
constexpr int kSwayWidthLimit = 95;

// The set's frame count, 0 without a set.
int FrameCount(const CFpsItem* pSet)
{
    return pSet ? pSet->GetFrameIndexes().GetCount() : 0;
}

// The catalogue index of the set's frame as the view descriptor keeps it; 0 when the set or the frame is
// missing.
int16_t FramePicture(const CFpsItem* pSet, int nFrame)
{
    return static_cast<int16_t>(actions::SetFrameIndex(pSet, nFrame));
}

const CFpsItem* FindSet(const CGame* pGame, const char* pId)
{
    return pGame ? pGame->m_ItemTypeTable.FindFpsItem(pId) : nullptr;
}

int PierceFrame(const CFpsItem* pSet)
{
    return pSet ? pSet->m_nPierceFrame : -1;
}

uint16_t PaletteIndex(const CPalette* pPalette)
{
    return pPalette ? pPalette->m_nIndex : 0;
}

// The item's picture set and palette through its base item type; a missing base type, set or palette gives
// none.
void ItemPictures(const CGame* pGame, const CItem* pItem, const CFpsItem*& pSet, const CPalette*& pPalette)
{
    pSet = actions::BaseItemSet(pGame, pItem);
    pPalette = nullptr;
    if (!pGame || !pItem || !pItem->m_pType)
        return;
    if (const char* pId = pItem->m_pType->GetFpsPalette())
        pPalette = pGame->m_PictureCatalog.FindPalette(pId);
}

// A hand's strike style: a slash when the set has no pierce frame, a coin toss when it may do both (and
// bMayToss allows it), else a pierce.
uint8_t ChooseSlash(const CFpsItem* pSet, bool bMayToss, CRandom* pRandom)
{
    if (PierceFrame(pSet) < 0)
        return 1;
    if (pSet->m_nSlash && bMayToss)
        return pRandom && pRandom->Random(100) < 50 ? 1 : 0;
    return 0;
}

// The frame at which a slash turns back: it always reaches its strike frame, even with fewer pictures, and
// turns within the frame counter's range, however many pictures it has.
int SlashTurnFrame(int n)
{
    return std::min(std::max(n, kSlashStrikeFrame) + 1, kLastFrame);
}

// The frame of the main hand's set that its frame counter f shows.
int MainHandPicture(const CGameAction& action, int f)
{
    if (action.m_isCrossbow)
        return 2;
    return action.m_mainSlash || action.m_isThrown ? f : PierceFrame(action.m_mainSet);
}

// The hands of a blow with the items held: the picture sets, palettes and kinds, the main hand at its first
// frame, the left hand still (mode 2) or swinging a second weapon (mode 1). A blow (bBlow) tosses a coin for
// a weapon that may slash or pierce; the hands at rest pierce.
void ChooseBlowHands(const CGame* pGame, CGameAction& action, CItem* pWeapon, CItem* pAmmunition,
                     CItem* pLeft, bool bBlow)
{
    CRandom* pRandom = bBlow && pGame ? pGame->m_pRandom : nullptr;
    const uint8_t nKind = pWeapon && pWeapon->m_pType ? pWeapon->m_pType->m_nSubtype : 0;
    const bool bBow = nKind == kWeaponShortBow || nKind == kWeaponLongBow;
    const bool bCrossbow = nKind == kWeaponCrossbow;
    const bool bThrown = nKind == kWeaponThrowing;
    action.m_mainItem = pWeapon;
    action.m_mainFrame = 0;
    action.m_mainReturning = 0;
    action.m_mainTick = 0;
    action.m_mainRunning = 1;
    if (!pWeapon)
    {
        action.m_mainSet = FindSet(pGame, kFistSet);
        action.m_mainSlash = 1;
    }
    else if (bThrown)
    {
        action.m_mainSet = FindSet(pGame, kThrowSet);
        action.m_isThrown = 1;
    }
    else
    {
        ItemPictures(pGame, pWeapon, action.m_mainSet, action.m_mainPalette);
        if (bBow || bCrossbow)
        {
            ItemPictures(pGame, pAmmunition, action.m_secondSet, action.m_secondPalette);
            action.m_isBow = bBow ? 1 : 0;
            action.m_isCrossbow = bCrossbow ? 1 : 0;
        }
        else
        {
            action.m_mainSlash = ChooseSlash(action.m_mainSet, true, pRandom);
        }
        if (!action.m_mainSlash)
            action.m_mainFrame = static_cast<int8_t>(PierceFrame(action.m_mainSet));
    }
    if (bBow || bCrossbow)
    {
        action.m_secondMode = 0;
        return;
    }

    action.m_secondItem = pLeft;
    action.m_secondTick = 0;
    if (!pLeft)
    {
        action.m_secondSet = FindSet(pGame, kFistSet);
        action.m_secondMirrored = 1;
        action.m_secondMode = 2;
        return;
    }
    ItemPictures(pGame, pLeft, action.m_secondSet, action.m_secondPalette);
    const bool bLeftWeapon = pLeft->m_pType && pLeft->m_pType->m_nCategory == kItemCategoryWeapon;
    if (!bLeftWeapon || bThrown)
    {
        action.m_secondMode = 2;
        action.m_secondMirrored = bLeftWeapon ? 1 : 0;
        return;
    }
    action.m_secondMode = 1;
    action.m_secondMirrored = 1;
    action.m_secondSlash = ChooseSlash(action.m_secondSet, !action.m_mainSlash, pRandom);
    if (!action.m_secondSlash)
        action.m_secondFrame = static_cast<int8_t>(PierceFrame(action.m_secondSet));
}

// The step is due: kHandStepMs have passed since the stamp (a stamp ahead of now waits for it).
bool StepDue(uint32_t nNow, uint32_t nStamp)
{
    return static_cast<int32_t>(nNow - nStamp) >= kHandStepMs;
}

// A returning main hand is back: at or below the set's default frame (0 for a crossbow), at frame 0, or at
// frame 1 for a thrust or a bow.
bool MainHandEnds(const CGameAction& action)
{
    const int f = action.m_mainFrame;
    const bool bCrossbow = action.m_isCrossbow != 0;
    const int d = bCrossbow ? 0 : (action.m_mainSet ? action.m_mainSet->m_nDefaultFrame : 0);
    return f <= d || f == 0 || (f <= 1 && !action.m_mainSlash && !bCrossbow);
}

// The picture width of the set's first frame; 0 without one.
int FirstWidth(const CGame* pGame, const CFpsItem* pSet)
{
    const int16_t nPicture = FramePicture(pSet, 0);
    return pGame && nPicture > 0 ? pGame->m_PictureCatalog.GetWidthAt(static_cast<uint16_t>(nPicture)) : 0;
}

// Attaches the first picture of the ammunition's set to the drawn bow or loaded crossbow, at the set's
// offsets.
void AttachAmmunition(CViewDescriptor& view, const CGameAction& action)
{
    view.m_bAttached = 1;
    view.m_nLeftPicture = FramePicture(action.m_secondSet, 0);
    view.m_nLeftPalette = PaletteIndex(action.m_secondPalette);
    view.m_nLeftWidth = action.m_secondSet ? action.m_secondSet->m_nBaseX : 0;
    view.m_nLeftHeight = action.m_secondSet ? action.m_secondSet->m_nBaseY : 0;
}

void DetachAmmunition(CViewDescriptor& view, uint8_t bUnscaled)
{
    view.m_bAttached = 0;
    view.m_bUnscaled = bUnscaled;
    view.m_nLeftPicture = 0;
    view.m_nLeftPalette = 0;
    view.m_nLeftWidth = 0;
    view.m_nLeftHeight = 0;
    view.UpdateOverlayScale();
}

// One frame of the main hand that is not ending: its size, picture, the blow's camera shift, the shot, and
// the next frame.
void RunMainHandFrame(CMainGameScreen& screen, CGameAction& action, int n)
{
    CViewDescriptor& view = screen.m_view;
    const CFpsItem* pSet = action.m_mainSet;
    const bool bBow = action.m_isBow != 0;
    const bool bCrossbow = action.m_isCrossbow != 0;
    const bool bThrown = action.m_isThrown != 0;
    const bool bSlash = action.m_mainSlash != 0;
    const bool bReturning = action.m_mainReturning != 0;
    const int nSlideX = pSet ? pSet->m_nSlideX : 0;
    int f = action.m_mainFrame;

    if (bSlash || bBow || bThrown)
    {
        view.m_nRightHeight = static_cast<int16_t>(bReturning && action.m_mainItem ? 80 : kFullOverlay);
        view.m_nRightWidth = static_cast<int16_t>(bBow ? 80 : 96);
    }
    else if (bCrossbow)
    {
        const int g = std::min(f, 3);
        const int w = FirstWidth(screen.m_pGame, pSet);
        const int W = view.m_nViewWidth;
        if (bReturning && g < 2)
        {
            action.m_mainFrame = 0;
            f = 0;
            view.m_nRightWidth = static_cast<int16_t>(10 - nSlideX);
        }
        else if (!bReturning && g < 1)
        {
            view.m_nRightWidth = static_cast<int16_t>(10 - nSlideX);
        }
        else
        {
            // The crossbow rises to the middle of the view.
            view.m_nRightHeight = static_cast<int16_t>(g * 20 / 3 + 80);
            if (w > 0)
                view.m_nRightWidth = static_cast<int16_t>((g * (W / 2 + w / 2 - 40) / 3 + 40) * 100 / w);
        }
    }
    else if (!bReturning)
    {
        view.m_nRightHeight = static_cast<int16_t>(f * 100 / 6);
        view.m_nRightWidth = static_cast<int16_t>(f * 50 / 6 + 50);
    }
    else
    {
        view.m_nRightHeight = static_cast<int16_t>(f * 20 / 6 + 80);
        view.m_nRightWidth = static_cast<int16_t>(std::min(nSlideX * f / 6 - nSlideX + 95, 85));
    }
    view.UpdateOverlayScale();

    if (f < n)
    {
        view.m_nRightPicture = FramePicture(pSet, MainHandPicture(action, f));
        view.m_nRightPalette = PaletteIndex(action.m_mainPalette);
    }

    if (!bBow && !bCrossbow && !bThrown)
    {
        const int nDir = action.m_dir & 3;
        screen.m_cameraOffsetX = f * kBlowStep * screen.m_dirX[nDir];
        screen.m_cameraOffsetY = f * kBlowStep * screen.m_dirY[nDir];
    }

    // The shots happen on the way up only: the way back must not loose a second arrow.
    if (!bReturning && bBow)
    {
        if (f == 0)
        {
            if (pSet)
                screen.PlayCombatSound(pSet->GetActionSound(), kSetSoundVolume);
            view.m_bUnscaled = 0;
            AttachAmmunition(view, action);
            view.UpdateOverlayScale();
        }
        else if (f == kBowReleaseFrame)
        {
            screen.LaunchPlayerMissile();
            DetachAmmunition(view, 0);
        }
    }
    else if (!bReturning && bCrossbow)
    {
        if (f == kCrossbowLoadFrame)
        {
            if (pSet)
                screen.PlayCombatSound(pSet->GetActionSound(), kSetSoundVolume);
            view.m_bUnscaled = 1;
            view.m_nRightPicture = FramePicture(pSet, 0);
            AttachAmmunition(view, action);
            view.UpdateOverlayScale();
        }
        else if (f == kCrossbowAimFrame)
        {
            view.m_nLeftHeight = action.m_secondSet ? action.m_secondSet->m_nBaseY : 0;
            view.m_nRightPicture = FramePicture(pSet, 1);
            view.UpdateOverlayScale();
        }
        else if (f == kCrossbowReleaseFrame)
        {
            screen.LaunchPlayerMissile();
            view.m_nRightPicture = FramePicture(pSet, 2);
            DetachAmmunition(view, 1);
        }
    }
    else if (!bReturning && bThrown && f == 0)
    {
        if (pSet)
            screen.PlayCombatSound(pSet->GetActionSound(), kSetSoundVolume);
        screen.LaunchPlayerMissile();
    }

    action.m_mainFrame = static_cast<int8_t>(f + (bReturning ? -1 : 1));
}
// The still left hand (a fist, a shield, or a weapon beside a throw) sinks a little with the main hand's
// frame.
void PoseStillLeftHand(CViewDescriptor& view, const CGameAction& action, int n)
{
    const CFpsItem* pSet = action.m_secondSet;
    const int f = action.m_mainFrame;
    int b = 0;
    int c = 0;
    int d = 0;
    int h = 0;
    if (action.m_secondItem)
    {
        const bool bWeapon =
            action.m_secondItem->m_pType && action.m_secondItem->m_pType->m_nCategory == kItemCategoryWeapon;
        h = bWeapon ? 100 : 70;
        b = 10;
        c = 5;
        d = 80;
    }
    else
    {
        b = 50;
        c = 20;
        d = kFullOverlay - (pSet ? pSet->m_nSlideY : 0);
        h = kFullOverlay - (pSet ? pSet->m_nSlideX : 0);
    }
    const uint16_t nHeight = static_cast<uint16_t>(d - (n ? f * b / n : 0));
    view.m_nLeftHeight = static_cast<int16_t>(nHeight > kFullOverlay ? kFullOverlay : nHeight);
    view.m_nLeftWidth = static_cast<int16_t>(h - (n ? f * c / n : 0));
    view.UpdateOverlayScale();
    view.m_bLeftMirrored = action.m_secondMirrored;
    view.m_nLeftPicture = FramePicture(pSet, 0);
    view.m_nLeftPalette = PaletteIndex(action.m_secondPalette);
}

// One step of a second weapon's swing: it rises past its last frame, turns, and ends back at its set's
// default frame; true when it has ended (and drew nothing).
bool StepSecondSwing(CViewDescriptor& view, CGameAction& action)
{
    const CFpsItem* pSet = action.m_secondSet;
    const int m2 = FrameCount(pSet);
    if (!action.m_secondReturning && action.m_secondFrame > std::min(m2 + 1, kLastFrame - 1))
    {
        action.m_secondReturning = 1;
        action.m_secondFrame = static_cast<int8_t>(action.m_secondFrame - 2);
    }
    const int nDefault = pSet ? pSet->m_nDefaultFrame : 0;
    if (action.m_secondReturning && (action.m_secondFrame <= nDefault || action.m_secondFrame <= 0))
        return true;
    const int f = action.m_secondFrame;
    if (action.m_secondSlash)
    {
        view.m_nLeftHeight =
            static_cast<int16_t>(action.m_secondReturning && action.m_secondItem ? 80 : kFullOverlay);
        view.m_nLeftWidth = static_cast<int16_t>(kFullOverlay - (pSet ? pSet->m_nSlideX : 0));
    }
    else
    {
        const int m = std::min(m2, f);
        view.m_nLeftHeight = static_cast<int16_t>((m2 ? m * 60 / m2 : 0) + 40);
        view.m_nLeftWidth = static_cast<int16_t>((m2 ? m * 20 / m2 : 0) + 80);
    }
    view.UpdateOverlayScale();
    if (f < m2)
    {
        view.m_nLeftPicture = FramePicture(pSet, action.m_secondSlash ? f : PierceFrame(pSet));
        view.m_nLeftPalette = PaletteIndex(action.m_secondPalette);
        view.m_bLeftMirrored = action.m_secondMirrored;
    }
    action.m_secondFrame = static_cast<int8_t>(f + (action.m_secondReturning ? -1 : 1));
    return false;
}

// The player still holds what the blow swings: its weapon in the right hand, and beside a weapon that does
// not shoot, its item in the left.
bool HoldsBlowItems(const CPlayer* pPlayer, const CGameAction& action)
{
    if (!pPlayer)
        return true;
    if (pPlayer->m_pEquipment[kSlotMainHand] != action.m_mainItem)
        return false;
    return action.m_isBow || action.m_isCrossbow ||
           pPlayer->m_pEquipment[kSlotOffHand] == action.m_secondItem;
}

// The main hand as its blow leaves it: the way back from the turn to the end, without a strike or a shot; the
// view stays where it is.
void PoseMainHandAtRest(CMainGameScreen& screen, CGameAction& action)
{
    const CFpsItem* pSet = action.m_mainSet;
    const int n = FrameCount(pSet);
    const int nStart = action.m_mainFrame;
    const int nTurn = action.m_mainSlash ? SlashTurnFrame(n) : std::max(nStart, kPierceStrikeFrame);
    // The way up leaves the last picture it reached drawn.
    const int nTop = std::min(nTurn - 1, n - 1);
    if (nTop >= nStart)
    {
        screen.m_view.m_nRightPicture = FramePicture(pSet, MainHandPicture(action, nTop));
        screen.m_view.m_nRightPalette = PaletteIndex(action.m_mainPalette);
    }
    const int32_t nCameraX = screen.m_cameraOffsetX;
    const int32_t nCameraY = screen.m_cameraOffsetY;
    action.m_mainReturning = 1;
    action.m_mainFrame = static_cast<int8_t>(nTurn);
    while (!MainHandEnds(action))
        RunMainHandFrame(screen, action, n);
    screen.m_cameraOffsetX = nCameraX;
    screen.m_cameraOffsetY = nCameraY;
}
} // namespace

void CMainGameScreen::StartAttack()
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    CGameAction* pAction = new CGameAction;
    pAction->m_dir = static_cast<int8_t>(GetFacingIndex());
    if (pPlayer && pPlayer->IsParalyzed())
    {
        pAction->m_type = kActionLunge;
        if (!m_actions.Add(pAction))
            delete pAction;
        return;
    }
    pAction->m_type = kActionAttack;
    if (!m_actions.Add(pAction))
    {
        delete pAction;
        return;
    }
    if (!pPlayer)
        return;

    CItem* pWeapon = pPlayer->m_pEquipment[kSlotMainHand];
    const uint8_t nKind = pWeapon && pWeapon->m_pType ? pWeapon->m_pType->m_nSubtype : 0;
    const bool bBow = nKind == kWeaponShortBow || nKind == kWeaponLongBow;
    const bool bCrossbow = nKind == kWeaponCrossbow;
    const bool bThrown = nKind == kWeaponThrowing;
    pAction->m_mainItem = pWeapon;

    CItem* pAmmunition = nullptr;
    if (bBow || bCrossbow)
    {
        const CItem* pQuiver = pPlayer->m_pEquipment[kSlotAmmunition];
        const uint8_t nWanted = bBow ? kWeaponQuiver : kWeaponBoltQuiver;
        if (!pQuiver)
        {
            QueueMessage(bBow ? "You need to select a quiver." : "You need to select a bolt quiver.", 1,
                         nullptr);
            return;
        }
        if (!pQuiver->m_pType || pQuiver->m_pType->m_nSubtype != nWanted)
        {
            QueueMessage(bBow ? "You need to select arrows for the bow."
                              : "You need to select a bolt quiver for the crossbow.",
                         1, nullptr);
            return;
        }
        pPlayer->DropEmptyStack(pPlayer->m_pEquipment[kSlotAmmunition]);
        pAmmunition = pPlayer->m_pEquipment[kSlotAmmunition];
        if (!pAmmunition)
            return;
    }
    else if (bThrown)
    {
        pPlayer->DropEmptyStack(pWeapon);
        pWeapon = pPlayer->m_pEquipment[kSlotMainHand];
        pAction->m_mainItem = pWeapon;
        if (!pWeapon)
            return;
    }

    ChooseBlowHands(m_pGame, *pAction, pWeapon, pAmmunition, pPlayer->m_pEquipment[kSlotOffHand], true);
    if (bBow || bCrossbow)
        m_view.m_bUnscaled = bCrossbow ? 1 : 0;
    if (pAction->m_secondMode == 1)
        pAction->m_secondTick = GetTicks() + kSecondDelayMs;
}

int CMainGameScreen::RunAttack(CGameAction* pAction)
{
    if (!pAction)
        return 1;
    const uint32_t nNow = GetTicks();
    const int n = FrameCount(pAction->m_mainSet);
    const bool bBow = pAction->m_isBow != 0;
    const bool bCrossbow = pAction->m_isCrossbow != 0;
    const bool bThrown = pAction->m_isThrown != 0;
    const bool bSlash = pAction->m_mainSlash != 0;
    const bool bPierce = !bSlash && !bBow && !bCrossbow && !bThrown;

    // The main hand.
    bool bMainStep = false;
    if (pAction->m_mainRunning && (pAction->m_mainTick == 0 || StepDue(nNow, pAction->m_mainTick)))
    {
        const int f = pAction->m_mainFrame;
        if (pAction->m_mainTick == 0 || (f != 0 && !bBow && !bCrossbow))
            pAction->m_mainTick = nNow;
        if ((bBow || bCrossbow) && f == 1 && static_cast<int32_t>(nNow - pAction->m_mainTick) < kDrawHoldMs)
            return 0;
        if (f != 0)
            pAction->m_mainTick = nNow;
        bMainStep = true;
    }
    if (bMainStep && !pAction->m_mainReturning)
    {
        const int f = pAction->m_mainFrame;
        if ((bSlash && f == kSlashStrikeFrame) || (bPierce && f >= kPierceStrikeFrame))
        {
            const uint32_t nResets = m_actionListResets;
            AttackFacing(0, pAction);
            // The strike ran a script that left the map: the action is gone.
            if (nResets != m_actionListResets)
                return 1;
        }
    }
    // What the hands swing is no longer held (a weapon broke in the strike, the last knife has flown): the
    // blow ends and the hands show what they hold.
    if (!HoldsBlowItems(m_pGame ? m_pGame->GetPlayer() : nullptr, *pAction))
    {
        RefreshPlayerStatus(0, 0);
        m_cameraOffsetX = 0;
        m_cameraOffsetY = 0;
        ShowHandsAtRest();
        return 1;
    }
    if (bMainStep)
    {
        const int f = pAction->m_mainFrame;
        if (!pAction->m_mainReturning &&
            ((bSlash && f >= SlashTurnFrame(n)) || (!bSlash && f >= kPierceStrikeFrame)))
            pAction->m_mainReturning = 1;
        if (pAction->m_mainReturning && MainHandEnds(*pAction))
        {
            RefreshPlayerStatus(0, 0);
            pAction->m_mainRunning = 0;
            if (pAction->m_secondMode == 2)
                pAction->m_secondMode = 0;
            m_cameraOffsetX = 0;
            m_cameraOffsetY = 0;
        }
        else
        {
            RunMainHandFrame(*this, *pAction, n);
        }
    }

    // The left hand.
    if (pAction->m_secondMode == 2)
    {
        PoseStillLeftHand(m_view, *pAction, n);
    }
    else if (pAction->m_secondMode == 1 && StepDue(nNow, pAction->m_secondTick))
    {
        pAction->m_secondTick = nNow;
        if (StepSecondSwing(m_view, *pAction))
        {
            RefreshPlayerStatus(0, 0);
            pAction->m_secondMode = 0;
        }
    }
    return !pAction->m_mainRunning && !pAction->m_secondMode ? 1 : 0;
}

void CMainGameScreen::ShowHandsAtRest()
{
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pPlayer)
        return;
    CGameAction hands;
    ChooseBlowHands(m_pGame, hands, pPlayer->m_pEquipment[kSlotMainHand], nullptr,
                    pPlayer->m_pEquipment[kSlotOffHand], false);
    m_view.m_nRightPicture = 0;
    m_view.m_nRightPalette = 0;
    m_view.m_nLeftPicture = 0;
    m_view.m_nLeftPalette = 0;
    m_view.m_bLeftMirrored = 0;
    m_view.m_bAttached = 0;
    m_view.m_bUnscaled = hands.m_isCrossbow;
    PoseMainHandAtRest(*this, hands);
    if (hands.m_secondMode == 2)
    {
        PoseStillLeftHand(m_view, hands, FrameCount(hands.m_mainSet));
    }
    else if (hands.m_secondMode == 1)
    {
        bool bEnded = false;
        while (!bEnded)
            bEnded = StepSecondSwing(m_view, hands);
    }
    else
    {
        DetachAmmunition(m_view, hands.m_isCrossbow);
    }
}

bool CMainGameScreen::EndActions(const std::function<bool(const CGameAction&)>& ends)
{
    bool bEnded = false;
    for (int i = m_actions.GetCount() - 1; i >= 0; --i)
    {
        CGameAction* pAction = m_actions.GetAt(i);
        if (!ends(*pAction))
            continue;
        m_actions.RemoveAt(i);
        delete pAction;
        bEnded = true;
    }
    // A step running now stops at the list's change.
    if (bEnded)
        ++m_actionListResets;
    if (ends(m_attackTemplate))
    {
        m_attackTemplate = CGameAction();
        bEnded = true;
    }
    return bEnded;
}

void CMainGameScreen::ClearHands()
{
    EndActions([](const CGameAction& action)
               { return action.m_type == kActionAttack || action.m_type == kActionCastHands; });
    m_view.m_bLeftMirrored = 0;
    m_view.m_nRightPicture = 0;
    m_view.m_nRightPalette = 0;
    m_view.m_nRightHeight = 0;
    m_view.m_nRightWidth = 0;
    // The left hand and the overlay scale are cleared as when ammunition is detached.
    DetachAmmunition(m_view, 0);
}

void CMainGameScreen::BeginHandSway()
{
    m_swayStep = 0;
    ++m_swayCount;
    m_swayRightWidth = std::min<int32_t>(m_view.m_nRightWidth, kSwayWidthLimit);
    m_swayLeftWidth = std::min<int32_t>(m_view.m_nLeftWidth, kSwayWidthLimit);
    m_swayRightHeight = m_view.m_nRightHeight;
    m_swayLeftHeight = m_view.m_nLeftHeight;
}

void CMainGameScreen::HandSwayStep()
{
    const int i = m_swayStep;
    if (i < 0 || i >= kSwayTableSize)
        return;
    const int k = ((m_swayCount - 1) % 4 + 4) % 4;
    const int c = k == 0 || k == 3 ? 1 : -1;
    const int e = k % 2 == 0 ? 1 : -1;
    m_view.m_nRightWidth = static_cast<int16_t>(m_swayRightWidth + c * m_swayX[i]);
    m_view.m_nRightHeight = static_cast<int16_t>(m_swayRightHeight + e * m_swayY[i]);
    m_view.m_nLeftWidth = static_cast<int16_t>(m_swayLeftWidth - c * m_swayX[i]);
    m_view.m_nLeftHeight = static_cast<int16_t>(m_swayLeftHeight - e * m_swayY[i]);
    m_view.UpdateOverlayScale();
    ++m_swayStep;
}

namespace
{

// The action's own words for a hold, to follow "is used ".
const char* HoldWords(const CGameAction& action)
{
    switch (action.m_type)
    {
    case kActionMissile:
        return action.m_isThrown ? "by a thrown weapon in flight" : "by a missile in flight";
    case kActionCastHands:
        return "by a cast in progress";
    default:
        return "by a blow in progress";
    }
}

} // namespace

void CPlayItemHolds::ForEachHolder(const std::function<void(CGameAction&, const char*)>& visit) const
{
    for (int i = 0; i < m_screen.m_actions.GetCount(); ++i)
    {
        CGameAction* pAction = m_screen.m_actions.GetAt(i);
        visit(*pAction, HoldWords(*pAction));
    }
    visit(m_screen.m_attackTemplate, "by the hands of the last attack");
}

void CPlayItemHolds::FindHolds(const HeldThing& thing, std::vector<CHold>& holds) const
{
    const CItem* const* ppItem = std::get_if<const CItem*>(&thing);
    if (!ppItem || !*ppItem)
        return;
    ForEachHolder(
        [pItem = *ppItem, &holds](const CGameAction& action, const char* pWords)
        {
            if (action.m_mainItem == pItem || action.m_secondItem == pItem)
                holds.push_back({HoldSide::Play, pWords});
        });
}

void CPlayItemHolds::EndHolds(const HeldThing& thing)
{
    const CItem* const* ppItem = std::get_if<const CItem*>(&thing);
    if (!ppItem || !*ppItem)
        return;
    // The list stays as it is: a step running now goes on, without the item.
    ForEachHolder(
        [pItem = *ppItem](CGameAction& action, const char*)
        {
            if (action.m_mainItem == pItem)
                action.m_mainItem = nullptr;
            if (action.m_secondItem == pItem)
                action.m_secondItem = nullptr;
        });
}
