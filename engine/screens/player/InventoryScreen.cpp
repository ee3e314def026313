/*
 * Runs the inventory screen as a whole: opening and closing, switching pages, the frame shared by
 * the pages, command routing and the saved state. m_nPage drives it, choosing which controls are
 * built and which handler receives a command. Some of its values stand for a form shown on top,
 * and PageBelowModal maps these to the page lying underneath. Changing page means setting m_nPage
 * and calling Refresh, which removes all controls and builds them again. Choices such as filters
 * and the spell school therefore live in members, not in the controls.
 */
#include "engine/screens/player/InventoryScreen.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"

#include <algorithm>

namespace
{

constexpr int kSoundVolume = 10;
constexpr uint16_t kCancelKey = 3007;
constexpr uint32_t kGoldSign = 9; // the game font's gold glyph

// Frame controls: keys and commands.
constexpr int kKeyFrame294 = 294;
constexpr int kKeyGoldLabel = 22;
constexpr int kKeyFrame19 = 19;
constexpr int kKeyFrame324 = 324;
// The four tabs use ids 325 to 328, and an id minus this one is the page number, so tab order and
// page numbers must stay in step.
constexpr uint16_t kCommandFirstTab = 325;
constexpr uint16_t kCommandButton329 = 329;
constexpr uint16_t kCommandClose = 330;
constexpr int kKeyFrame293 = 293;

// Picture records of the tabs (items, status, quests, spells), button 329 and close: kind 4, kind 3.
constexpr uint16_t kTabPictures[4][2] = {{3240, 3699}, {3242, 3701}, {3244, 3703}, {3246, 3705}};
constexpr uint16_t kButton329Pictures[2] = {3248, 3707};
constexpr uint16_t kClosePictures[2] = {3224, 3685};

constexpr uint16_t kFrameSet3090 = 3090;
constexpr uint16_t kFrameSet3190 = 3190;
constexpr uint32_t kGoldLabelAlign = 18;
constexpr uint32_t kGoldLabelColour = 0xC8C8C8;

// Takes and returns plain values, so callers can mix constants and literals and no reference to a
// temporary gets out. As the values are unsigned, a stored -1 is a very large number and ends at
// the upper limit.
uint32_t Clamped(uint32_t nValue, uint32_t nLow, uint32_t nHigh)
{
    return std::clamp(nValue, nLow, nHigh);
}

// The saved values of the screen, in record order.
struct CInventoryState
{
    uint32_t nPage = 0;
    uint32_t nRememberedPage = 0;
    uint32_t nStatusPage = 0;
    uint32_t nDescriptionMode = 1;
    uint32_t nFilter = 0;
    uint32_t nEffectsFilter = 0;
    uint32_t nZaredFilter = 0;
    // Schools count from 1, so 0 is no valid default here.
    uint32_t nSpellSchool = 1;

    // One method both reads and writes, depending on the serializer, which keeps the two
    // directions in the same order. That order is the record's format: moving, adding or removing
    // a field makes existing saves unreadable or misread. The chain stops at the first value that
    // fails.
    bool Transfer(CSerializer& ser)
    {
        return ser.Tag(kInventoryStateTag) && ser.Long(nPage) && ser.Long(nRememberedPage) &&
               ser.Long(nStatusPage) && ser.Long(nDescriptionMode) && ser.Long(nFilter) &&
               ser.Long(nEffectsFilter) && ser.Long(nZaredFilter) && ser.Long(nSpellSchool) &&
               !ser.HasFailed();
    }
};

} // namespace

// Without a game the result is null, and the page builders hand it on to their controls as it is.
CPicture* const* CInventoryScreen::UiPictures(const CGame* pGame, uint16_t nRecord)
{
    return pGame ? pGame->FindInterfaceSlots(nRecord) : nullptr;
}

CInventoryScreen::CInventoryScreen()
{
    // These two are set here and not in Attach, so the description mode and the quest filter
    // outlive a later Attach, while the page, status page, effects filter and school start afresh.
    m_bDescriptionMode = 1;
    m_nZaredFilter = 0;
}

uint32_t CInventoryScreen::Now() const
{
    return GetTicks();
}

// Gives the item types in the two hands, null for an empty hand or when there is no player. Types
// and not items are compared later, so swapping an item for another of the same type counts as no
// change.
std::array<const CItemType*, 2> CInventoryScreen::HandTypes() const
{
    std::array<const CItemType*, 2> types{};
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const int slots[2] = {kSlotMainHand, kSlotOffHand};
    for (size_t i = 0; pPlayer && i < types.size(); ++i)
    {
        const CItem* pItem = pPlayer->m_pEquipment[slots[i]];
        types[i] = pItem ? pItem->m_pType : nullptr;
    }
    return types;
}

// Selects the second column of the picture tables, other frame sides and the shorter layout of the
// gold label.
bool CInventoryScreen::IsSmallKind() const
{
    return m_pGame && m_pGame->m_nDeviceKind == 3;
}

void CInventoryScreen::PlaySound(const char* pId)
{
    if (m_pGame)
        m_pGame->m_sounds.PlaySound(pId, kSoundVolume);
}

// Passes on the button's present id, so it must be called after the button has received it; the
// callers here do so once Place has succeeded.
void CInventoryScreen::SetPictures(CGameButton& button, uint16_t nRecord, uint16_t nHotKey, int bKeyed)
{
    button.SetPictureSet(UiPictures(m_pGame, nRecord), button.m_nId, nHotKey, 1);
    button.m_bKeyed = bKeyed ? 1 : 0;
}

// Lifecycle

void CInventoryScreen::Attach(CGame* pGame)
{
    CGameScreen::Attach(pGame);
    m_nPage = kInventoryPageItems;
    m_nStatusPage = 0;
    m_nEffectsFilter = 0;
    m_nSpellSchool = 1;
}

// A first value of 0 opens the pile view, which forces the items page; with another value the
// screen returns to the page it last showed. The second value is cast without a check, so it must
// be null or point to a CItemPile.
void CInventoryScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    m_pValue3 = pValue3;
    m_pContainer = static_cast<CItemPile*>(pValue2);
    m_bPileView = nValue1 == 0 ? 1 : 0;
    // Remembered before the player can change equipment, so that Close can tell whether the hands
    // differ.
    m_handTypes = HandTypes();
    if (m_bPileView)
        m_nPage = kInventoryPageItems;
    m_nFilter = 0;
    m_bMessageShown = 0;
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    ResetRaiseTrackers();
    // The controls must be built before they can be drawn.
    Refresh();
    Draw();
    ResetInputTick();
}

void CInventoryScreen::Close()
{
    CGameScreen::Close();
    CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    // The hands on the main screen are reset just when a held type changed while this screen was
    // open.
    if (pMain && HandTypes() != m_handTypes)
    {
        pMain->ClearHands();
        pMain->ShowHandsAtRest();
    }
}

void CInventoryScreen::Resume()
{
    CGameScreen::Resume();
    Invalidate();
}

void CInventoryScreen::Draw()
{
    CGameScreen::Draw();
}

int CInventoryScreen::OnKey(uint16_t nKey)
{
    return CGameScreen::OnKey(nKey);
}

int CInventoryScreen::OnPen(int x, int y, int bDown, int bMove)
{
    // On the status page a tap on the portrait chooses a face and one on the name renames.
    if (m_nPage == kInventoryPageStatus && !m_pModal && bDown && !bMove)
    {
        uint16_t nCommand = 0;
        if (m_portrait.IsVisible() && m_portrait.Contains(x, y))
            nCommand = kStatusCommandChooseFace;
        else if (m_nameLabel.IsVisible() && m_nameLabel.Contains(x, y))
            nCommand = kStatusCommandRename;
        if (nCommand != 0)
        {
            const int nResult = OnCommand(nCommand);
            // The command may have moved the game to another screen, and then this one must not
            // draw over it.
            if (m_pGame && m_pGame->m_pCurrentScreen == this)
                Draw();
            return nResult;
        }
    }
    return CGameScreen::OnPen(x, y, bDown, bMove);
}

int CInventoryScreen::OnTimer(uint32_t nTick)
{
    // The signed difference still works when the tick counter wraps: with an end of 0xFFFFFFF0 and
    // a present tick of 5 it is 21, so the message has expired.
    if (m_bMessageShown && static_cast<int32_t>(Now() - m_nMessageEnd) > 0)
    {
        m_bMessageShown = 0;
        // The message flag is dropped on any page, but the item text is restored just where it is
        // shown.
        if (m_nPage == kInventoryPageItems)
            UpdateItemInfo();
    }
    return CGameScreen::OnTimer(nTick);
}

// The face and name forms lie over the page stored in m_nRememberedPage; the forms from the book
// page up to the last page lie over the items page. A page that is no such form is returned
// unchanged.
uint32_t CInventoryScreen::PageBelowModal() const
{
    if (m_nPage == kInventoryPageFaces || m_nPage == kInventoryPageName)
        return m_nRememberedPage;
    if (m_nPage >= kInventoryPageBook && m_nPage <= kInventoryLastPage)
        return kInventoryPageItems;
    return m_nPage;
}

void CInventoryScreen::OnChildFormClosed()
{
    m_nPage = PageBelowModal();
}

// Rebuilds the controls while a form may be on top. m_nPage is switched to the page below for the
// rebuild and then put back, so that the form's result still reaches its own handler in OnCommand.
void CInventoryScreen::Reposition()
{
    const uint32_t nPage = m_nPage;
    m_nPage = PageBelowModal();
    const uint32_t nBuiltPage = m_nPage;
    // Read before Refresh, which refills the grid on the items page.
    const int nSelected = m_grid.m_nSelected;
    Refresh();
    m_nPage = nPage;
    if (nSelected >= 0 && m_grid.m_cells.GetCount() > 0)
        m_grid.SetSelection(nSelected);
    // Tests the page that was built, since m_nPage may again hold the number of the form on top.
    if (nBuiltPage == kInventoryPageItems)
        UpdateItemInfo();
}

// Pages and the frame

void CInventoryScreen::Refresh()
{
    // The spell row has to be saved before BuildPage, which fills the spell list anew.
    KeepSpellsSelection();
    BuildPage();
    UpdateGoldLabel();
    if (m_nPage == kInventoryPageItems)
        RefillGrid(0);
    // Exactly one tab is checked on pages 0 to 3, and none for a higher page number.
    for (uint32_t i = 0; i < 4; ++i)
        m_tabs[i].SetChecked(m_nPage == i);
}

// Chooses the layout form, then places the shared frame and the page's own controls. A page number
// above the spells page would get the frame on the items layout and no page controls, which is why
// Reposition switches to the page below first.
void CInventoryScreen::BuildPage()
{
    RemoveAllControls();
    int nFormId = kLayoutFormInventoryItems;
    static constexpr int kStatusForms[] = {kLayoutFormStatusMain, kLayoutFormStatusSkills,
                                           kLayoutFormStatusAbilities, kLayoutFormStatusDiseases,
                                           kLayoutFormStatusEffects};
    // The index is limited to 4, the last of the five status forms.
    if (m_nPage == kInventoryPageStatus)
        nFormId = kStatusForms[std::min<uint32_t>(m_nStatusPage, 4)];
    else if (m_nPage == kInventoryPageQuests)
        nFormId = kLayoutFormQuests;
    else if (m_nPage == kInventoryPageSpells)
        nFormId = kLayoutFormSpells;
    SetFormId(nFormId);
    PlaceFrameControls();
    if (m_nPage == kInventoryPageItems)
        BuildItemsPage();
    else if (m_nPage == kInventoryPageStatus)
        BuildStatusPage();
    else if (m_nPage == kInventoryPageQuests)
        BuildQuestsPage();
    else if (m_nPage == kInventoryPageSpells)
        BuildSpellsPage();
}

void CInventoryScreen::PlaceFrameControls()
{
    // Used as the column of the picture tables: on the small kind tab 2 takes record 3703,
    // otherwise 3244.
    const int nKind = IsSmallKind() ? 1 : 0;
    if (Place(m_frame294, kKeyFrame294))
    {
        m_frame294.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3190)}, 1, 0,
                            (nKind ? kFrameSideLeft : kFrameSideTop) | kFrameSideFill);
        m_frame294.m_bKeyed = 1;
    }
    if (Place(m_goldLabel, kKeyGoldLabel))
        m_goldLabel.Setup("", kGoldLabelAlign, 1, kGoldLabelColour, 0);
    if (Place(m_frame19, kKeyFrame19))
        m_frame19.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3090)}, 0, 0, kFrameSidesAll);
    if (Place(m_frame324, kKeyFrame324))
        m_frame324.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3190)}, 0, 0,
                            nKind ? kFrameSideBottom : kFrameSideLeft);
    for (int i = 0; i < 4; ++i)
    {
        if (Place(m_tabs[i], kCommandFirstTab + i))
            SetPictures(m_tabs[i], kTabPictures[i][nKind], 0, 0);
    }
    if (Place(m_button329, kCommandButton329))
        SetPictures(m_button329, kButton329Pictures[nKind], 0, 0);
    if (Place(m_close, kCommandClose))
        SetPictures(m_close, kClosePictures[nKind], kCancelKey, 0);
    if (Place(m_frame293, kKeyFrame293))
        m_frame293.SetFrame(CFramePieces{UiPictures(m_pGame, kFrameSet3090)}, 0, 0,
                            nKind ? kFrameSideBottom : kFrameSideLeft);
}

void CInventoryScreen::FormatGoldAndPack(CGameString& text) const
{
    // Emptied first, so that without a game the caller gets an empty text and not its old one.
    text.Empty();
    if (!m_pGame)
        return;
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    CGameString gold;
    m_pGame->FormatAmount(pPlayer->GetGold(), gold);
    CGameString pack;
    pPlayer->FormatPackFigures(pack, IsSmallKind() ? "/" : "/\r");
    // The small kind keeps each caption and its figures on one line; otherwise they are split by
    // \r, which is also why the pack separator above differs.
    if (!IsSmallKind())
        text.Format("Gold:\r%s%c\rPack:\r%s", gold.GetString(), kGoldSign, pack.GetString());
    else
        text.Format("Gold: %s%c\rPack: %s", gold.GetString(), kGoldSign, pack.GetString());
}

void CInventoryScreen::UpdateGoldLabel()
{
    CGameString text;
    FormatGoldAndPack(text);
    // The whole text is converted once it is complete, so both the gold and the pack figures get
    // the number glyphs.
    FormatNumberGlyphs(text);
    m_goldLabel.SetText(text.GetString());
    m_frame294.Invalidate();
}

// Commands

int CInventoryScreen::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kCommandFirstTab:
        m_nPage = kInventoryPageItems;
        // The items tab also clears the item filter, even when the items page is already open.
        m_nFilter = 0;
        Refresh();
        break;
    case kCommandFirstTab + 1:
    case kCommandFirstTab + 2:
    case kCommandFirstTab + 3:
        // Command 327 gives 327 - 325 = 2, the quests page.
        m_nPage = static_cast<uint32_t>(nCommand - kCommandFirstTab);
        Refresh();
        break;
    case kCommandButton329:
        ResetRaiseTrackers();
        if (m_pGame && m_pGame->GetMainGameScreen())
            m_pGame->GetMainGameScreen()->StopGameSounds(0);
        break;
    case kCommandClose:
        // Played before the screen is ended, because nothing of the screen may be touched once
        // EndTestPlayer has returned true.
        PlaySound("bsnd_bagclose");
        // The editor's test player dialog that hosts the screen ends, and has closed it: nothing more is
        // done with it. Without one, the screen goes back to the screen below it.
        if (g_pEditorHost && g_pEditorHost->EndTestPlayer(1))
            return 0;
        return static_cast<int>(kScreenBack);
    default:
        break;
    }

    // Tab commands and button 329 also get here, by now with the new m_nPage, so a page's handler
    // must not use ids 325 to 329 for something else. For a form on top, the command is that
    // form's result.
    switch (m_nPage)
    {
    case kInventoryPageItems:
        return OnItemsCommand(nCommand);
    case kInventoryPageStatus:
        return OnStatusCommand(nCommand);
    case kInventoryPageQuests:
        return OnQuestsCommand(nCommand);
    case kInventoryPageSpells:
        return OnSpellsCommand(nCommand);
    case kInventoryPageFaces:
        return OnFaceSelectionResult(nCommand);
    case kInventoryPageName:
        return OnNameResult(nCommand);
    case kInventoryPageBook:
        return OnBookClosed(nCommand);
    case kInventoryPageAlchemy:
        return OnAlchemyClosed(nCommand);
    case kInventoryPageRepair:
        return OnRepairClosed(nCommand);
    case kInventoryPageHand:
        return OnHandAnswer(nCommand);
    default:
        DebugHalt("CInventoryScreen::OnCommand: page out of range");
        return 0;
    }
}

// Save record 3005

bool CInventoryScreen::SaveState(CSerializer* pSer, int)
{
    if (!pSer)
        return false;
    CInventoryState state;
    state.nPage = m_nPage;
    state.nRememberedPage = m_nRememberedPage;
    state.nStatusPage = m_nStatusPage;
    state.nDescriptionMode = m_bDescriptionMode;
    state.nFilter = m_nFilter;
    state.nEffectsFilter = m_nEffectsFilter;
    state.nZaredFilter = m_nZaredFilter;
    state.nSpellSchool = m_nSpellSchool;
    return state.Transfer(*pSer);
}

// Reads the record into a temporary state and discards it, so the screen stays unchanged. A
// writing serializer is refused, because Transfer would then write the default values into it.
bool CInventoryScreen::CheckState(CSerializer* pSer, int)
{
    CInventoryState state;
    return pSer && !pSer->IsWriting() && state.Transfer(*pSer);
}

bool CInventoryScreen::LoadState(CSerializer* pSer, int)
{
    if (!pSer)
        return false;
    // The members are set after the complete record has been read, so a failed load leaves the
    // screen as it was. nPage is read although it is not used, since the values after it depend on
    // their position.
    CInventoryState state;
    if (pSer->IsWriting() || !state.Transfer(*pSer))
        return false;
    // Values out of range are held to their ranges; a loaded game always opens on the items page.
    m_nRememberedPage = Clamped(state.nRememberedPage, kInventoryPageItems, kInventoryPageSpells);
    m_nStatusPage = Clamped(state.nStatusPage, 0, 4);
    m_bDescriptionMode = Clamped(state.nDescriptionMode, 0, 1);
    m_nFilter = Clamped(state.nFilter, 0, kInventoryFilterCount - 1);
    m_nEffectsFilter = Clamped(state.nEffectsFilter, 0, 2);
    m_nZaredFilter = Clamped(state.nZaredFilter, 0, 3);
    // The lower limit is 1 here: a stored 0 becomes school 1 and a stored 9 becomes 7.
    m_nSpellSchool = Clamped(state.nSpellSchool, 1, 7);
    m_nPage = kInventoryPageItems;
    return true;
}
