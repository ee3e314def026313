/*
 * Opens the travel, mark, recall, enchant and recharge popups and casts the town portal. The mark,
 * recall, enchant and recharge openers first check what forbids the action and answer with a
 * queued message. An opener that goes ahead fetches a form kept by the screen, enters the popup
 * state and then points m_popupForm at the form. The portal needs no popup: it searches the
 * surface maps around the party and hands the portal object of the first fitting town to EnterMap.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/PopupForms.h"
#include "engine/screens/TravelForm.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/MarkRecallForm.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"

namespace
{
constexpr int kMessageFlags = 1;
constexpr int kTownPortalRings = 19;
constexpr const char* kTownPortalSuffix = "townportal";
constexpr uint16_t kTravelHours = 1;
} // namespace

CTravelForm* CMainGameScreen::GetTravelForm()
{
    if (!m_travelForm)
    {
        auto pForm = std::make_unique<CTravelForm>();
        pForm->SetOwner(this);
        m_travelForm = pForm.get();
        m_pOwnedTravelForm = std::move(pForm);
    }
    // The form is built once and reused; it is attached and validated again when the screen's game
    // is no longer the one it holds.
    if (m_travelForm->m_pGame != m_pGame)
    {
        m_travelForm->Attach(m_pGame);
        m_travelForm->Validate();
    }
    return m_travelForm;
}

void CMainGameScreen::CloseTravelForm()
{
    if (m_travelForm)
        m_travelForm->Close();
}

void CMainGameScreen::OpenShipTravel(const char* pDestination, const char* pCaption)
{
    if (!m_pGame)
        return;
    // Done first, so the save holds the state before the popup opens and the hour passes.
    if (m_pGame->m_Prefs.m_nAutoSave && m_pGame->m_pSaveManager)
        m_pGame->m_pSaveManager->SaveGame(0);
    // The voyage takes the popup's place; a message box or choice that the screen made for an event goes.
    m_pEventPopup.reset();
    CTravelForm* pForm = GetTravelForm();
    EnterPopupState(kPopupTravel);
    m_popupForm = pForm;
    pForm->Show(pCaption, pDestination);
    PassHours(kTravelHours);
    // Follows PassHours, so that the sky is chosen for the later hour.
    UpdateSky(1);
}

void CMainGameScreen::OpenMark()
{
    const CMapArea* pMap = GetCurrentMap();
    // Without a map nothing is denied. Where a map carries both flags, the message about marking
    // wins.
    const uint16_t nFlags = pMap ? pMap->m_nFlags : 0;
    if (nFlags & kMapDenyMark)
        QueueMessage("Mark is denied on this map.", kMessageFlags, nullptr);
    else if (nFlags & kMapDenyTeleport)
        QueueMessage("Teleport magic is denied on this map.", kMessageFlags, nullptr);
    else
        OpenMarkRecallForm(1);
}

void CMainGameScreen::OpenRecall()
{
    const CMapArea* pMap = GetCurrentMap();
    // kMapDenyMark is not tested: a map that forbids marking can still be left by recall.
    if (pMap && (pMap->m_nFlags & kMapDenyTeleport))
        QueueMessage("Teleport magic is denied on this map.", kMessageFlags, nullptr);
    else if (!m_pGame || !m_pGame->GetPlayer()->HasAnyMark())
        QueueMessage("You haven't marked any positions to recall.", kMessageFlags, nullptr);
    else
        OpenMarkRecallForm(0);
}

CMarkRecallForm* CMainGameScreen::GetMarkRecallForm()
{
    return OwnedPopupForm<CMarkRecallForm>(m_pOwnedMarkRecallForm, m_pGame, this);
}

void CMainGameScreen::OpenMarkRecallForm(int bMark)
{
    if (!m_pGame)
        return;
    CMarkRecallForm* pForm = GetMarkRecallForm();
    pForm->Setup(bMark);
    EnterPopupState(kPopupMarkRecall);
    m_popupForm = pForm;
    pForm->Draw();
}

CEnchantItemForm* CMainGameScreen::GetEnchantItemForm()
{
    return OwnedPopupForm<CEnchantItemForm>(m_pOwnedEnchantItemForm, m_pGame, this);
}

void CMainGameScreen::OpenEnchant(int nSkill)
{
    // A running combat timer bars the form. RefreshOnArrival sets the timer to 0, so an arrival
    // lifts the bar.
    if (m_combatTimer != 0)
    {
        QueueMessage("You cannot enchant items when there might be immediate threat.", kMessageFlags,
                     nullptr);
        return;
    }
    if (!m_pGame)
        return;
    CEnchantItemForm* pForm = GetEnchantItemForm();
    pForm->Setup(nullptr, nSkill, 0);
    EnterPopupState(kPopupEnchant);
    m_popupForm = pForm;
    pForm->Draw();
}

void CMainGameScreen::OpenRecharge()
{
    if (m_combatTimer != 0)
    {
        QueueMessage("You cannot recharge wands when there might be immediate threat.", kMessageFlags,
                     nullptr);
        return;
    }
    if (!m_pGame)
        return;
    CEnchantItemForm* pForm = GetEnchantItemForm();
    // Shares its form and popup state with enchanting; the last argument, 1 here and 0 in
    // OpenEnchant, tells the two apart.
    pForm->Setup(nullptr, 0, 1);
    EnterPopupState(kPopupEnchant);
    m_popupForm = pForm;
    pForm->Draw();
}

void CMainGameScreen::CastTownPortal()
{
    const CMapArea* pMap = GetCurrentMap();
    if (pMap && (pMap->m_nFlags & kMapDenyTeleport))
    {
        QueueMessage("Teleport magic is denied on this map.", kMessageFlags, nullptr);
        return;
    }
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (pWorld)
    {
        int c = 0;
        int r = 0;
        pWorld->GetPlayerSurfaceMap(c, r);
        // Ring by ring around the party's map, never the map itself: the top and bottom rows, then the
        // left and right columns between them.
        for (int i = 1; i <= kTownPortalRings; ++i)
        {
            // The rows take the corners and the columns stop short of them, so no map is tried
            // twice: ring 1 has 3 + 3 + 1 + 1 = 8 maps, and 19 rings make 1520. A town diagonally
            // next door lies in ring 1 and so comes before one two maps straight ahead.
            for (int j = -i; j <= i; ++j)
            {
                if (TryTownPortal(c + j, r - i))
                    return;
            }
            for (int j = -i; j <= i; ++j)
            {
                if (TryTownPortal(c + j, r + i))
                    return;
            }
            for (int k = 1 - i; k <= i - 1; ++k)
            {
                if (TryTownPortal(c - i, r + k))
                    return;
            }
            for (int k = 1 - i; k <= i - 1; ++k)
            {
                if (TryTownPortal(c + i, r + k))
                    return;
            }
        }
    }
    // Reached without a game or world too, not just after a search without success.
    QueueMessage("Teleport failed.", kMessageFlags, nullptr);
}

int CMainGameScreen::TryTownPortal(int nColumn, int nRow)
{
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    const CMapArea* pTown = pWorld ? pWorld->FindSurfaceMap(nColumn, nRow) : nullptr;
    if (!pTown || !(pTown->m_nFlags & kMapCity))
        return 0;
    CGameString portalId;
    portalId.Format("%s%s", pTown->GetId().GetName(), kTownPortalSuffix);
    CMapArea* pFoundOn = nullptr;
    // The portal object must lie on the town's own map; one of that name found elsewhere does not
    // count.
    if (!pWorld->LocateMapObject(portalId.GetString(), pFoundOn) || pFoundOn != pTown)
        return 0;
    // Kind 1 is not the immediate move: EnterMap queues a transition, and the party has not moved
    // yet when 1 is returned to end the search.
    EnterMap(portalId.GetString(), 1);
    return 1;
}

void CMainGameScreen::QueueObjectEvent(int nType, CMapArea* pMap, CMonsterInstance* pCreature, int nValue)
{
    // One event of a type waits at a time: a second is dropped even if its map, creature or value
    // differs.
    if (IsEventQueued(static_cast<uint32_t>(nType)))
        return;
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = static_cast<uint32_t>(nType);
    pEvent->m_pMap = pMap;
    pEvent->m_pCreature = pCreature;
    // Kept in 16 bits, so 65536 would become 0.
    pEvent->m_argument = static_cast<uint16_t>(nValue);
    AddEvent(std::move(pEvent));
}
