/*
 * Runs the dialog in which a lockpick from the backpack is tried on the play screen's target.
 * Setup lays out the widgets and must come before FillList, which needs the panel's width to
 * describe each lockpick. The list and m_nSelected are the shared state: ShowPick, UpdateChance
 * and PickLock read the current entry through GetSelected. Commands arrive in OnCommand, where
 * PickLock wears the tool, rolls against the lock and either reports to the parent or shows a
 * timed text that OnTimer later replaces.
 */
#include "engine/screens/player/LockPickForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ToolFormParts.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObject.h"

#include <algorithm>

using namespace tool_parts;

namespace
{

constexpr int kKeyFrame = 19;
constexpr int kKeyTitle = 16;
constexpr int kKeySlot = 100;
constexpr int kKeyPanel = 105;
constexpr int kKeyChance = 106;

constexpr uint8_t kSubtypeLockpick = 2;
constexpr uint8_t kTypeUnusable = 16;
constexpr int kVolume = 10;
constexpr int kMessageColour = 1;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kTitleBack = 0x585858;
constexpr uint32_t kBodyColour = 0xC8C8C8;

void SetButton(CGameButton& button, const CGame* pGame, int nRecord, int nSmallRecord, uint16_t nCommand,
               bool bOnRelease)
{
    button.SetPictureSet(pGame ? pGame->FindInterfaceSlots(nRecord, nSmallRecord) : nullptr, nCommand, 0, 0);
    if (bOnRelease)
        button.m_bCommandOnPress = 0;
    else
        button.m_bKeyed = 1;
}

} // namespace

// All chance in PickLock is drawn through this virtual, so a subclass can decide the outcome of an
// attempt.
int CLockPickForm::Random(int n)
{
    return GameRandom(m_pGame, n);
}

uint32_t CLockPickForm::Now() const
{
    return GetTicks();
}

// Touches neither the list nor the selection, so a caller follows it with Refresh or, as
// Reposition does, with its own refill.
void CLockPickForm::Setup()
{
    RemoveAllControls();
    SetFormId(kLayoutFormLockPick);
    CenterOnView();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    const CGame* pGame = m_pGame;

    m_frame.SetFrame(DialogOuterFramePieces(pGame), 0, 0, kFrameSidesAll);
    Place(m_frame, kKeyFrame);
    Place(m_title, kKeyTitle);
    m_title.Setup("Picking a lock", kLabelCentred, 2, kWhite, kTitleBack);
    Place(m_slot, kKeySlot);
    Place(m_panel, kKeyPanel);
    m_panel.Setup(1, kWhite, 1, kBodyColour, 0, 1, 2, 1, kWhite, kWhite);
    m_panel.m_bTwoLineHeading = 0;
    SetButton(m_previous, pGame, 3220, 4229, kLockPickPrevious, false);
    Place(m_previous, kLockPickPrevious);
    SetButton(m_next, pGame, 3222, 4231, kLockPickNext, false);
    Place(m_next, kLockPickNext);
    Place(m_chance, kKeyChance);
    m_chance.Setup("", kLabelLeft, 1, kBodyColour, 0);
    SetButton(m_pick, pGame, 3489, 3938, kLockPickPick, true);
    Place(m_pick, kLockPickPick);
    SetButton(m_back, pGame, 3224, 3685, kLockPickBack, true);
    Place(m_back, kLockPickBack);
    m_bTextTimerOn = 0;
    m_bReady = 1;
    Invalidate();
}

void CLockPickForm::Refresh()
{
    m_nSelected = 0;
    FillList();
    ShowPick();
    UpdateChance();
    ResetInputTick();
}

// The selection is kept as an index, since the refill replaces every entry object. A timed text
// still showing gives way to the chance, because Setup switches its timer off.
void CLockPickForm::Reposition()
{
    const int32_t nSelected = m_nSelected;
    Setup();
    FillList();
    m_nSelected = nSelected;
    ShowPick();
    UpdateChance();
}

void CLockPickForm::Draw()
{
    Invalidate();
    CGameForm::Draw();
}

// Rebuilds the entries from the backpack but leaves m_nSelected alone, so the caller must set or
// clamp it. Entries point at the backpack's own items, and OnCommand checks that these are still
// held before using them.
void CLockPickForm::FillList()
{
    m_lockpicks.RemoveAll();
    if (!m_pGame)
        return;
    const CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        CItem* pItem = backpack.GetItem(i);
        CItemType* pType = pItem ? pItem->m_pType : nullptr;
        if (!pType || pType->m_nCategory != kItemCategoryKey || pType->m_nSubtype != kSubtypeLockpick ||
            (pType->m_nFlags & kTypeUnusable) || pType->IsBroken(pItem))
            continue;
        auto* pEntry = new CLockPickEntry;
        pEntry->m_pType = pType;
        pEntry->m_pItem = pItem;
        DescribeTool(*m_pGame, m_pFont, m_panel.m_nWidth, *pEntry);
        // An entry that the list did not take has no other owner and is deleted here.
        if (!m_lockpicks.Add(pEntry))
            delete pEntry;
    }
}

CLockPickEntry* CLockPickForm::GetSelected() const
{
    return EntryAt(m_lockpicks, m_nSelected);
}

void CLockPickForm::ShowPick()
{
    ShowToolEntry(m_slot, m_panel, GetSelected());
    UpdateStepButtons(m_previous, m_next, m_nSelected, m_lockpicks.GetCount());
    m_slot.Invalidate();
}

CMapObject* CLockPickForm::GetTarget() const
{
    const CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    return pMain ? pMain->m_trapObject.pObject : nullptr;
}

int CLockPickForm::GetDifficulty() const
{
    const CMapObject* pTarget = GetTarget();
    if (!pTarget)
        return kLockMaxDifficulty + 1;
    // The level is four bits wide, 0 to 15. A state of 0x0140 gives level 5 and difficulty 50;
    // level 10 gives 100, the hardest that can be picked, and level 11 gives 110, which cannot.
    return ((pTarget->m_nState & kLockLevelBits) >> kLockLevelShift) * kLockDifficultyPerLevel;
}

// For difficulty 50, a skill of 51 or more is very good, 46 to 50 good, 36 to 45 moderate and 35
// or less slight. The 64-bit products cannot overflow.
const char* CLockPickForm::ChanceWord(int nEffectiveSkill, int nDifficulty)
{
    const int64_t nSkill = nEffectiveSkill;
    if (nSkill > nDifficulty)
        return "very good";
    if (nSkill > int64_t{nDifficulty} * 9 / 10)
        return "good";
    if (nSkill > int64_t{nDifficulty} * 7 / 10)
        return "moderate";
    return "slight";
}

void CLockPickForm::UpdateChance()
{
    const CLockPickEntry* pEntry = GetSelected();
    const int nDifficulty = GetDifficulty();
    const char* pWord = "none";
    // The word stays "none" without a lockpick, without a target or when the lock is too hard to
    // pick.
    if (pEntry && m_pGame && nDifficulty <= kLockMaxDifficulty)
    {
        // The same sum as in PickLock, where however the condition is read after the wear of the
        // attempt.
        const int nSkill =
            m_pGame->GetPlayer()->GetSkillValue(kLockpickSkill) + pEntry->m_pItem->m_nCondition / 500;
        pWord = ChanceWord(nSkill, nDifficulty);
    }
    CGameString text;
    text.Format("Chance: %s", pWord);
    m_chance.SetText(text.GetString());
    m_chance.Invalidate();
}

void CLockPickForm::ShowTimedText(const char* pText, uint32_t nMilliseconds)
{
    m_chance.SetText(pText);
    m_chance.Invalidate();
    m_bTextTimerOn = 1;
    m_nTextExpiry = Now() + nMilliseconds;
}

int CLockPickForm::OnTimer(uint32_t nTick)
{
    // The signed difference keeps the comparison right when the 32-bit millisecond count wraps
    // between setting the expiry and reaching it.
    if (m_bTextTimerOn && static_cast<int32_t>(Now() - m_nTextExpiry) > 0)
    {
        m_bTextTimerOn = 0;
        UpdateChance();
    }
    return CGameForm::OnTimer(nTick);
}

// The lockpick wears and the skill use is counted on every attempt, even on a lock too hard to
// pick. Without an entry, a target or a game nothing is changed.
int CLockPickForm::PickLock()
{
    CLockPickEntry* pEntry = GetSelected();
    CMapObject* pTarget = GetTarget();
    if (!pEntry || !pTarget || !m_pGame)
        return 0;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    const int nSkill = pPlayer->GetSkillValue(kLockpickSkill);
    const int nBaseWear = Random(20);
    // With skill 40 the second draw is 0 to 59, so the total wear runs from 10 to 117. Higher
    // skill lowers the upper end only.
    const int nWear = nBaseWear + Random(100 - nSkill) * 3 / 2 + 10;
    // Type and item are copied out because the entry may leave the list below, while the item is
    // still read for the roll.
    CItemType* pType = pEntry->m_pType;
    CItem* pItem = pEntry->m_pItem;
    pType->DamageItem(pItem, nWear);
    if (pType->IsBroken(pItem))
        DropSelected(m_lockpicks, m_nSelected);
    ShowPick();

    const int nEffective = nSkill + pItem->m_nCondition / 500;
    pPlayer->CountSkillUse(kLockpickSkill);
    const int nDifficulty = GetDifficulty();
    if (nDifficulty <= kLockMaxDifficulty)
    {
        // An effective skill of 60 rolls 48 to 71, so difficulty 50 is beaten by a draw of 3 or
        // more out of 0 to 23. A roll equal to the difficulty fails.
        const int nRoll = nEffective * 4 / 5 + Random(nEffective * 2 / 5);
        if (nRoll > nDifficulty)
        {
            if (CMainGameScreen* pMain = m_pGame->GetMainGameScreen())
                pMain->AppendMessage("You have successfully picked the lock.", kMessageColour);
            m_pGame->m_sounds.PlaySound("bsnd_lockout", kVolume);
            // Clears the lock level only; the trap level in the bits above it stays.
            pTarget->m_nState &= static_cast<uint16_t>(~kLockLevelBits);
            return m_pParent ? m_pParent->OnCommand(kLockPickBack) : 0;
        }
    }
    m_pGame->m_sounds.PlaySound("bsnd_lockpicktry", kVolume);
    // Only a failed attempt sets off a trap, and any level above zero does so. The parent then
    // takes over and no timed text is shown.
    if ((pTarget->m_nState >> kLockTrapLevelShift) & 15)
        return m_pParent ? m_pParent->OnCommand(kLockPickPick) : 0;
    ShowTimedText("Failed", kLockFailedTextMs);
    return 0;
}

int CLockPickForm::OnCommand(uint16_t nCommand)
{
    // A list out of date is filled again, and the command does nothing else.
    if ((nCommand == kLockPickPrevious || nCommand == kLockPickNext || nCommand == kLockPickPick) &&
        !AllHeld(m_pGame, m_lockpicks))
    {
        FillList();
        // Keeps the index within the new list: index 3 with two entries left becomes 1, and an
        // empty list gives -1, meaning no selection.
        m_nSelected = std::min(m_nSelected, m_lockpicks.GetCount() - 1);
        ShowPick();
        UpdateChance();
        Invalidate();
        return 0;
    }
    switch (nCommand)
    {
    case kLockPickPrevious:
    case kLockPickNext:
        if (StepSelection(m_nSelected, nCommand == kLockPickNext ? 1 : -1, m_lockpicks.GetCount()))
        {
            ShowPick();
            Invalidate();
        }
        return 0;
    case kLockPickPick:
        return PickLock();
    case kLockPickBack:
        return m_pParent ? m_pParent->OnCommand(kLockPickBack) : 0;
    default:
        return 0;
    }
}
