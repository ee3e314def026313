/*
 * Runs a popup list of the player's position slots, which either writes the party's current place
 * into the selected slot or queues a teleport to the place kept there. Setup builds the controls
 * and fills the list; OnCommand then turns button commands into paging, Confirm or Cancel. Ok and
 * Cancel both end by handing kMarkRecallCancel to the parent. The list's row index doubles as the
 * slot index, so FillList has to keep the rows in slot order.
 */
#include "engine/screens/player/MarkRecallForm.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"

#include <cstdint>

namespace
{
// The panel frame set of the world map, and the buttons' pictures; the small-screen group's second.
constexpr uint16_t kPanelFrameSet = 3015, kSmallPanelFrameSet = 3670;
constexpr uint16_t kPageUpPictures = 3330, kSmallPageUpPictures = 4233;
constexpr uint16_t kPageDownPictures = 3332, kSmallPageDownPictures = 4235;
constexpr uint16_t kOkPictures = 3324, kSmallOkPictures = 3691;
constexpr uint16_t kBackPictures = 3224, kSmallBackPictures = 3685;

constexpr int kTitleFace = 2;
constexpr int kListFace = 1;
constexpr uint32_t kTextColour = 0x161616;
constexpr uint32_t kTitleBackColour = 0x94D6EF;
constexpr uint32_t kListBackColour = 0x94D6E7;
constexpr int kMessageFlags = 1;

constexpr const char* kMarkSpell = "base_spellmark";
constexpr const char* kRecallSpell = "base_spellrecall";
} // namespace

CMainGameScreen* CMarkRecallForm::GetScreen() const
{
    // The cast gives null both for a missing parent and for a parent of another type, so the
    // game's screen serves both cases.
    if (auto* pParent = dynamic_cast<CMainGameScreen*>(m_pParent))
        return pParent;
    return m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
}

void CMarkRecallForm::BuildControls()
{
    // Starting from an empty form lets Setup and Reposition both run this on a popup that already
    // has its controls.
    RemoveAllControls();
    SetFormId(kLayoutFormMarkRecall);
    CenterOnView();
    ClearBackground();

    CPicture* const* ppPanel =
        m_pGame ? m_pGame->FindInterfaceSlots(kPanelFrameSet, kSmallPanelFrameSet) : nullptr;
    if (PlaceWidget(m_panel, kLayoutFormMarkRecall, kMarkRecallKeyPanel))
        m_panel.SetFrame(ppPanel);
    if (PlaceWidget(m_title, kLayoutFormMarkRecall, kMarkRecallKeyTitle))
        m_title.Setup(m_bMark ? "Mark a position" : "Recall a position", kLabelCentred, kTitleFace,
                      kTextColour, kTitleBackColour);
    if (PlaceWidget(m_list, kLayoutFormMarkRecall, kMarkRecallList))
        m_list.SetFont(kListFace, kTextColour, kListBackColour, ppPanel ? ppPanel[kFrameCentre] : nullptr);
    // The two buttons that end the popup have bOnRelease set and lose m_bCommandOnPress below; the
    // paging buttons keep it as it is.
    const struct
    {
        CGameButton* pButton;
        uint16_t nId;
        uint16_t nPictures;
        uint16_t nSmallPictures;
        uint32_t bOnRelease;
    } buttons[] = {{&m_pageUp, kMarkRecallPageUp, kPageUpPictures, kSmallPageUpPictures, 0},
                   {&m_pageDown, kMarkRecallPageDown, kPageDownPictures, kSmallPageDownPictures, 0},
                   {&m_ok, kMarkRecallOk, kOkPictures, kSmallOkPictures, 1},
                   {&m_cancel, kMarkRecallCancel, kBackPictures, kSmallBackPictures, 1}};
    for (const auto& b : buttons)
    {
        if (!PlaceWidget(*b.pButton, kLayoutFormMarkRecall, b.nId))
            continue;
        b.pButton->SetPictureSet(m_pGame->FindInterfaceSlots(b.nPictures, b.nSmallPictures), b.nId, 0, 0);
        if (b.bOnRelease)
            b.pButton->m_bCommandOnPress = 0;
    }
    Invalidate();
}

void CMarkRecallForm::Setup(int bMark)
{
    m_bMark = bMark ? 1 : 0;
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    // The slots must exist before FillList, which takes its row count from them. Recall does not
    // create them, so a player without slots sees an empty list there.
    if (m_bMark && pPlayer)
        pPlayer->EnsureMarkSlots();
    BuildControls();
    FillList(0);
    UpdatePageButtons();
    ResetInputTick();
    m_bReady = 1;
}

void CMarkRecallForm::FillList(int nSelection)
{
    m_list.ResetContent();
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const int nSlots = pPlayer ? pPlayer->m_markedPositions.GetCount() : 0;
    CGameString text(10);
    for (int i = 0; i < nSlots; ++i)
    {
        const CMarkedPosition* pSlot = pPlayer->m_markedPositions.GetAt(i);
        // Rows are shown and keyed from 1 while slots count from 0: slot 0 appears as "1.". An
        // empty world id marks an unused slot, shown as a dash.
        const auto nRow = static_cast<unsigned>(i + 1);
        // Every world shows its own name.
        if (pSlot->m_worldId.IsEmpty())
            text.Format("%u. -", nRow);
        else
            text.Format("%u. %s, %s", nRow, pSlot->m_worldName.GetString(), pSlot->m_mapName.GetString());
        m_list.AddString(i + 1, text.GetString());
    }
    m_list.m_nSelection = nSelection;
    m_list.UpdateLayout(1);
}

// Reads the list's scroll state, so it has to follow a FillList or a page step.
void CMarkRecallForm::UpdatePageButtons()
{
    m_pageUp.Enable(m_list.m_nFirstShown != 0);
    // With 10 as the first shown row and 5 rows per page, 15 items disable the button (15 < 15
    // fails) and 16 enable it. The 64-bit sum cannot overflow an int.
    m_pageDown.Enable(int64_t{m_list.m_nFirstShown} + m_list.m_nRowsPerPage < m_list.m_items.GetCount());
}

void CMarkRecallForm::Reposition()
{
    // Saved first because FillList empties the list and sets the selection from its argument.
    const int32_t nSelection = m_list.m_nSelection;
    BuildControls();
    FillList(nSelection);
    UpdatePageButtons();
}

void CMarkRecallForm::Draw()
{
    Invalidate();
    CGameForm::Draw();
}

// Acts on the slot of the selected row, by m_bMark either storing or teleporting. Without a slot
// or a play screen nothing happens.
void CMarkRecallForm::Confirm()
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const int nIndex = m_list.m_nSelection;
    CMarkedPosition* pSlot = pPlayer ? pPlayer->GetMarkSlot(nIndex) : nullptr;
    CMainGameScreen* pScreen = GetScreen();
    if (!pSlot || !pScreen)
        return;
    if (m_bMark)
    {
        // Brings any facing, negative ones included, to a quarter from 0 to 3: -90 becomes 270 and
        // then 3, and 450 becomes 90 and then 1.
        const int nQuarter = ((pScreen->m_facing % 360 + 360) % 360) / 90;
        pPlayer->SetMarkSlot(nIndex, m_pGame->m_pCurrentWorld, pScreen->GetCurrentMap(), pScreen->GetMapX(),
                             pScreen->GetMapY(), nQuarter);
        // The refill shows the slot's new world and map names and keeps the same row selected.
        FillList(nIndex);
        UpdatePageButtons();
        pScreen->QueueMessage("Position has been marked.", kMessageFlags, nullptr);
        return;
    }
    if (pSlot->m_worldId.IsEmpty())
        return;
    // The slot holds ids, so world and map are looked up afresh. An unknown world, an unknown map
    // or a cell the map lacks ends in the failure message, and no transition is queued.
    CWorld* pWorld = m_pGame->m_WorldList.FindWorld(pSlot->m_worldId.GetString());
    CMapArea* pMap = pWorld ? pWorld->FindMap(pSlot->m_mapId.GetString()) : nullptr;
    if (!pMap || !pMap->HasCell(pSlot->m_nX, pSlot->m_nY))
    {
        pScreen->QueueMessage("Teleport failed.", kMessageFlags, nullptr);
        return;
    }
    // The slot keeps the map's cell; the play screen places the party in its window.
    const int nOffset = pMap->IsSurface() ? CMainGameScreen::kWindowBlockSize : 0;
    pScreen->QueueTransitionDirect(pWorld, pMap, pSlot->m_nX + nOffset, pSlot->m_nY + nOffset,
                                   pSlot->m_nFacing, kMoveTeleport);
}

// Takes back the cost of the cast, but only while m_nCastSource is nonzero.
void CMarkRecallForm::Cancel()
{
    if (!m_pGame || !m_pGame->m_nCastSource)
        return;
    const CSpell* pSpell = m_pGame->m_spells.FindById(m_bMark ? kMarkSpell : kRecallSpell);
    if (!pSpell)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    const int nSkill = pSpell->GetSchoolSkill(m_pGame);
    // The refund is worked out from the skill value as it stands before UncountSkillUse runs.
    pPlayer->ChangeMana(pSpell->GetManaCostAt(pPlayer->GetSkillValue(nSkill)), 0, 0);
    pPlayer->UncountSkillUse(nSkill);
}

int CMarkRecallForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kMarkRecallOk:
        // Confirm still reads the list's selection, so it runs before the parent receives the
        // closing command.
        Confirm();
        return m_pParent ? m_pParent->OnCommand(kMarkRecallCancel) : 0;
    case kMarkRecallCancel:
        Cancel();
        return m_pParent ? m_pParent->OnCommand(kMarkRecallCancel) : 0;
    case kMarkRecallPageUp:
        m_list.PageUp();
        UpdatePageButtons();
        return 0;
    case kMarkRecallPageDown:
        m_list.PageDown();
        UpdatePageButtons();
        return 0;
    default:
        return 0;
    }
}
