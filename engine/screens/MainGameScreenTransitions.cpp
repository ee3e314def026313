/*
 * Moves the party to another place, at once or behind a timed effect such as a fade, a fall or a
 * staircase. EnterMap and EnterMapDirect make the move when given kMoveSimple; with another kind
 * they queue a transition event and return. RunTransitionEvent takes such an event to
 * BeginTransition, which stores target and tick count in the m_transition fields and sets the
 * popup state. UpdateTransition counts the ticks down and ends by calling EnterMap or
 * EnterMapDirect with kMoveSimple. An empty m_transitionTarget marks a target given by world, map
 * and cell instead of by object id.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Surface.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/World.h"
#include "engine/world/WorldList.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <iterator>

namespace
{
// Added to a surface map's own cell numbers to get window cells: an object at 3, 4 stands at 10,
// 11 in the window. Other maps use their numbers unchanged.
constexpr int kSurfaceWindowOffset = 7;
constexpr int kWorldPrefixLength = 5; // the four-letter world id and '_'
constexpr const char* kOutsideWorldMessage = "You're trying to move the player outside the current world.";
constexpr const char* kEditorCaption = "Velmoran Editor";
constexpr const char* kNoRealmMessage = "This realm doesn't exist.";
constexpr int kMessageOk = 1;
constexpr int kMessageYesNo = 12;
constexpr int kTransitionVolume = 10;
// Long enough away from the surface that the weather is rolled afresh on return.
constexpr uint32_t kWeatherRerollMinutes = 60;
// The teleport fade thins the view down to this distance (two cells in design units).
constexpr int32_t kFadeNearDistance = 672;
constexpr int kFadeSteps = 10;
// From a black fog green rises by 255 / 11 = 23 a step, red and blue by 255 / 10 = 25.
constexpr int kFadeGreenSteps = 11;

// Ticks of each transition effect by kind; 0 for the immediate move.
constexpr int32_t kTransitionTicks[] = {0, 10, 20, 20, 50, 50, 40, 40};

// Kind texts in the order they are tried; the first match wins.
struct KindName
{
    const char* pText;
    int nKind;
};
constexpr KindName kKindNames[] = {
    {"teleport", kMoveTeleport},
    {"hole", kMoveHole},
    {"fall", kMoveFall},
    {"ladderdown", kMoveLadderDown},
    {"ladder down", kMoveLadderDown},
    {"ladderup", kMoveLadderUp},
    {"ladder up", kMoveLadderUp},
    {"stairdown", kMoveStairDown},
    {"stair down", kMoveStairDown},
    {"stairup", kMoveStairUp},
    {"stair up", kMoveStairUp},
};

// Case is ignored. A null world matches nothing, which makes RefusedOutsideWorld refuse the id and
// sends EnterMap to the world list.
bool HasWorldPrefix(const char* pObjectId, const CWorld* pWorld)
{
    return pWorld && StrNCmpNoCase(TextOrEmpty(pObjectId), pWorld->GetPrefix(), kWorldPrefixLength) == 0;
}

// An id outside the current world is refused with the editor's message box.
bool RefusedOutsideWorld(const CGame* pGame, const char* pObjectId)
{
    if (HasWorldPrefix(pObjectId, pGame ? pGame->m_pCurrentWorld : nullptr))
        return false;
    platform::MessageBox(kOutsideWorldMessage, kEditorCaption, platform::MessageKind::Plain);
    return true;
}

// The start sound of a transition's effect; null when it has none (the teleport's plays when its queued
// event runs).
const char* TransitionSound(int nKind, const CPlayer* pPlayer)
{
    // A missing player counts as female and barefoot, so the choices below need no null test.
    const bool bMale = pPlayer && pPlayer->GetGender() != 0;
    const bool bShod = pPlayer && pPlayer->m_pEquipment[kSlotBoots] != nullptr;
    switch (nKind)
    {
    case kMoveFall:
        return bMale ? "bsnd_fallmale" : "bsnd_fallfemale";
    case kMoveLadderDown:
        return "bsnd_ladderdown";
    case kMoveLadderUp:
        return "bsnd_ladderup";
    case kMoveStairDown:
        return bShod ? "bsnd_stairdown" : "bsnd_stairdownbare";
    case kMoveStairUp:
        return bShod ? "bsnd_stairup" : "bsnd_stairupbare";
    default:
        return nullptr;
    }
}

// A teleport or position marker under the party turns it by the low bits of its option byte: 1 north,
// 2 east, 3 south, 4 west; 0 keeps the facing.
void ApplyArrivalFacing(const CMapCell* pCell, int& nFacing)
{
    if (!pCell || !pCell->m_pBlock)
        return;
    const int nKind = pCell->m_pBlock->m_nKind;
    if (nKind != kKindTeleport && nKind != kKindPosition)
        return;
    const int nCode = pCell->m_nBlockOption & kBlockOptionFacingMask;
    // Facings grow counterclockwise, so the code is turned round: 1 gives 360, taken to 0; 2 gives
    // 270, 3 gives 180, 4 gives 90. The added 360 brings codes above 5 back into range: 6 gives
    // -90 and ends as 270.
    if (nCode != 0)
        nFacing = (((5 - nCode) * 90) % 360 + 360) % 360;
}

// A new transition event of the kind to the object; the queue takes it.
CGameEvent* NewTransitionEvent(const char* pObjectId, int nKind)
{
    CGameEvent* pEvent = new CGameEvent;
    pEvent->m_type = kGameEventTransition;
    pEvent->m_id.Assign(TextOrEmpty(pObjectId));
    pEvent->m_value1 = static_cast<uint32_t>(nKind);
    return pEvent;
}
} // namespace

// The whole text must match, in either case of letters; null and unlisted texts mean a plain move.
int CMainGameScreen::ParseTransitionKind(const char* pText) const
{
    if (!pText)
        return kMoveSimple;
    for (const KindName& name : kKindNames)
    {
        if (StrCmpNoCase(pText, name.pText) == 0)
            return name.nKind;
    }
    return kMoveSimple;
}

// Refuses ids of another world, unlike QueueTransition, whose target EnterMap may look for in the
// world list.
void CMainGameScreen::QueueMoveTo(const char* pObjectId, const char* pPrompt, int nKind, int bStepBack)
{
    if (RefusedOutsideWorld(m_pGame, pObjectId))
        return;
    CGameEvent* pEvent = new CGameEvent;
    pEvent->m_type = kGameEventMoveAsking;
    pEvent->m_id.Assign(pObjectId);
    pEvent->m_text.Assign(TextOrEmpty(pPrompt));
    pEvent->m_value1 = static_cast<uint32_t>(nKind);
    pEvent->m_value2 = static_cast<uint32_t>(bStepBack);
    m_events.Add(pEvent);
}

void CMainGameScreen::QueueMoveToNamed(const char* pObjectId, int nKind)
{
    if (RefusedOutsideWorld(m_pGame, pObjectId))
        return;
    CGameEvent* pEvent = new CGameEvent;
    pEvent->m_type = kGameEventMoveNamed;
    pEvent->m_id.Assign(pObjectId);
    pEvent->m_value1 = static_cast<uint32_t>(nKind);
    m_events.Add(pEvent);
}

// Joins the end of the queue, behind events already waiting; QueueTransitionFirst puts the same
// event at the front.
void CMainGameScreen::QueueTransition(const char* pObjectId, int nKind)
{
    m_events.Add(NewTransitionEvent(pObjectId, nKind));
}

void CMainGameScreen::QueueTransitionDirect(CWorld* pWorld, CMapArea* pMap, int x, int y, int nQuarter,
                                            int nKind)
{
    // m_id stays empty, and by that RunTransitionEvent knows to read the world, map, cell and
    // quarter. The kind sits in m_value1, as in events made from an id.
    CGameEvent* pEvent = new CGameEvent;
    pEvent->m_type = kGameEventTransition;
    pEvent->m_pWorld = pWorld;
    pEvent->m_pMap = pMap;
    pEvent->m_x = x;
    pEvent->m_y = y;
    pEvent->m_value3 = static_cast<uint32_t>(nQuarter);
    pEvent->m_value1 = static_cast<uint32_t>(nKind);
    m_events.Add(pEvent);
}

void CMainGameScreen::QueueTransitionFirst(const char* pObjectId, int nKind)
{
    m_events.InsertAt(NewTransitionEvent(pObjectId, nKind), 0);
}

void CMainGameScreen::AskTransition(const char* pObjectId, const char* pText, int nKind, int bStepBack)
{
    if (!pText || !pText[0])
    {
        GoThroughTransition(pObjectId, nKind);
        return;
    }
    // The message is queued and the next event run before the prompt state is entered, so that
    // state is the last one set here. Target and kind go into the fields BeginTransition uses, so
    // a transition begun meanwhile would replace them.
    QueueMessage(pText, kMessageYesNo, nullptr);
    RunNextEvent(1);
    EnterPopupState(kPopupTransitionPrompt);
    m_transitionTarget.Assign(TextOrEmpty(pObjectId));
    m_transitionKind = nKind;
    m_transitionStepBack = bStepBack;
}

// An effect goes to the head of the queue and so runs ahead of events queued earlier; a plain move
// happens within this call.
void CMainGameScreen::GoThroughTransition(const char* pObjectId, int nKind)
{
    if (nKind != kMoveSimple)
        QueueTransitionFirst(pObjectId, nKind);
    else
        EnterMap(pObjectId, kMoveSimple);
}

void CMainGameScreen::RunTransitionEvent(CGameEvent& event)
{
    const int nKind = static_cast<int>(event.m_value1);
    // The event itself remembers that its sound was played, so running it again does not repeat
    // the sound.
    if (nKind == kMoveTeleport && !event.m_played)
    {
        if (m_pGame)
            m_pGame->m_sounds.PlaySound("bsnd_spellteleport", kTransitionVolume);
        event.m_played = 1;
    }
    if (event.m_id.IsEmpty())
        BeginTransitionDirect(event.m_pWorld, event.m_pMap, event.m_x, event.m_y,
                              static_cast<int>(event.m_value3), nKind);
    else
        BeginTransition(event.m_id.GetString(), nKind);
}

// Sets the effect up without moving the party. A teleport also needs its fade steps, worked out
// here from the view as it stands.
void CMainGameScreen::BeginTransition(const char* pObjectId, int nKind)
{
    EnterPopupState(kPopupTransition);
    m_transitionTarget.Assign(TextOrEmpty(pObjectId));
    m_transitionKind = nKind;
    // An unknown kind gets no ticks: its effect ends on its first tick.
    const bool bKnown = nKind >= 0 && nKind < static_cast<int>(std::size(kTransitionTicks));
    m_transitionTicks = bKnown ? kTransitionTicks[nKind] : 0;
    const char* pSound = m_pGame ? TransitionSound(nKind, m_pGame->GetPlayer()) : nullptr;
    // pSound is null without a game, so this test also guards m_pGame below.
    if (pSound)
        m_pGame->m_sounds.PlaySound(pSound, kTransitionVolume);
    if (nKind != kMoveTeleport)
        return;
    const int32_t nDistance = m_view.m_nViewDistance;
    // For a view of seven cells, 2352 units, the fog start drops by 2352 * 6 / 10 = 1411 a step
    // and the view distance by (2352 - 672) / 10 = 168. A view shorter than 672 gets a negative
    // step and widens toward that distance.
    m_fadeFogStep = nDistance * 6 / kFadeSteps;
    m_fadeDistStep = (nDistance - kFadeNearDistance) / kFadeSteps;
    const uint16_t nFog = m_view.m_nFogColor;
    // The 565 channels are spread to eight bits before the steps toward 255 are taken: full red
    // counts as 31 * 8 = 248.
    const int nRed = ((nFog >> 11) & 0x1F) * 8;
    const int nGreen = ((nFog >> 5) & 0x3F) * 4;
    const int nBlue = (nFog & 0x1F) * 8;
    m_fadeRedStep = (255 - nRed) / kFadeSteps;
    m_fadeGreenStep = (255 - nGreen) / kFadeGreenSteps;
    m_fadeBlueStep = (255 - nBlue) / kFadeSteps;
}

void CMainGameScreen::BeginTransitionDirect(CWorld* pWorld, CMapArea* pMap, int x, int y, int nQuarter,
                                            int nKind)
{
    m_transitionWorld = pWorld;
    // The empty id makes UpdateTransition pick EnterMapDirect at the end. The quarter is stored as
    // given and brought into range there.
    BeginTransition("", nKind);
    m_transitionMap = pMap;
    m_transitionX = x;
    m_transitionY = y;
    m_transitionFacing = nQuarter;
}

// Takes two calls a tick. The one with bBefore set changes the fog and returns; the other paints
// over the view, counts the tick down and makes the move when none are left.
void CMainGameScreen::UpdateTransition(int bBefore)
{
    CSurface* pSurface = m_pSurface ? m_pSurface : (m_pGame ? m_pGame->m_pSurface : nullptr);
    if (m_transitionKind == kMoveTeleport)
    {
        // The last tick takes no fade step, as the white fill covers the view then: ten ticks give
        // nine steps and one white picture.
        if (bBefore && m_transitionTicks != 1)
        {
            const uint16_t nFog = m_view.m_nFogColor;
            const int nRed = std::clamp(((nFog >> 11) & 0x1F) * 8 + m_fadeRedStep, 0, 255);
            const int nGreen = std::clamp(((nFog >> 5) & 0x3F) * 4 + m_fadeGreenStep, 0, 255);
            const int nBlue = std::clamp((nFog & 0x1F) * 8 + m_fadeBlueStep, 0, 255);
            m_view.m_nFogColor = RgbTo565(nRed, nGreen, nBlue);
            m_view.m_nFogStart -= m_fadeFogStep;
            m_view.m_nViewDistance -= m_fadeDistStep;
        }
        else if (!bBefore && m_transitionTicks == 1 && pSurface)
            pSurface->FillRect(m_viewRect[0], m_viewRect[1], m_viewRect[2], m_viewRect[3],
                               RgbTo565(255, 255, 255));
    }
    else if (m_transitionKind >= kMoveHole && m_transitionKind <= kMoveStairUp)
    {
        // The range test above relies on the hole, fall, ladder and stair kinds standing together
        // between kMoveHole and kMoveStairUp.
        if (!bBefore && pSurface)
            pSurface->FillRect(m_viewRect[0], m_viewRect[1], m_viewRect[2], m_viewRect[3], 0);
    }
    else
        DebugHalt("CMainGameScreen::UpdateTransition: unknown transition kind");

    if (bBefore)
        return;
    if (--m_transitionTicks > 0)
        return;
    DelayTicks(1);
    // The fade changed the view's fog; a target that is missing leaves the party where it was, and the sky
    // of its map comes back.
    if (m_transitionKind == kMoveTeleport)
        UpdateSky(0);
    // kMoveSimple makes the move happen in this call; passing the stored kind would queue a fresh
    // transition instead.
    if (m_transitionTarget.IsEmpty())
        EnterMapDirect(m_transitionWorld, m_transitionMap, m_transitionX, m_transitionY, m_transitionFacing,
                       kMoveSimple);
    else
        EnterMap(m_transitionTarget.GetString(), kMoveSimple);
    // Cleared last, so the move and its drawing run with the transition state still set.
    m_popupState = kPopupNone;
}

// Looks the target up fully before changing anything: an unknown world gives a message, a missing
// object or map returns quietly, and either way the party and window stay as they were.
void CMainGameScreen::EnterMap(const char* pObjectId, int nKind)
{
    if (nKind != kMoveSimple)
    {
        QueueTransition(pObjectId, nKind);
        return;
    }
    if (!m_pGame || !pObjectId)
        return;

    CWorld* pWorld = m_pGame->m_pCurrentWorld;
    // An id with another prefix is looked up in the world list, so a move may lead into another
    // world.
    if (!HasWorldPrefix(pObjectId, pWorld))
        pWorld = m_pGame->m_WorldList.FindWorld(pObjectId);
    if (!pWorld)
    {
        QueueMessage(kNoRealmMessage, kMessageOk, nullptr);
        return;
    }
    CMapArea* pMap = nullptr;
    CMapObject* pObject = pWorld->FindMapObject(pObjectId, pMap);
    if (!pObject || !pMap)
        return;

    CMapArea* pOldMap = GetCurrentMap();
    const bool bChangedMap = pMap != pOldMap;
    // Coming up to the surface after 60 minutes keeps the weather, after 61 it is rolled. This is
    // judged before SetPlayerPosition hands the world the current time.
    const bool bLongAway = bChangedMap && pOldMap && !pOldMap->IsSurface() && pMap->IsSurface() &&
                           GetMinutesSince(pWorld->m_nPartyTime) > kWeatherRerollMinutes;

    // The party stands at the object before the window loads, so that the window, its lights and the
    // editor meet it there.
    const int nOffset = pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    m_playerX = pObject->m_nX + nOffset;
    m_playerY = pObject->m_nY + nOffset;
    pWorld->SetCurrentMap(pMap);
    m_pViewWorld = pWorld;
    m_pGame->SetCurrentWorld(pWorld);
    SetActiveMap(this, pMap);
    if (pMap->IsSurface())
        pWorld->SetPlayerPosition(pMap, m_playerX, m_playerY, m_gameMinutes);

    // Read after SetActiveMap, since the position counts in cells of the window that shows the new
    // map.
    CMapCell* pCell = GetCell(m_playerX, m_playerY);
    ApplyArrivalFacing(pCell, m_facing);
    if (bLongAway)
        UpdateWeather(1);
    RefreshOnArrival(!bChangedMap);
    Invalidate();
    Draw();
    ResetInputTick();
    m_moving = 0;
    m_bumping = 0;
    m_turning = 0;
    m_footstepDelay = 0;

    if (pCell && pCell->m_pBlock && pCell->m_nBlockObject)
    {
        const CMapObject* pBlockObject = FindMapObjectAt(m_playerX, m_playerY, pCell->m_nBlockObject);
        if (pBlockObject && (pBlockObject->m_nFlags & kObjectVisible))
        {
            // Brought up to date before the dispatch, so that the event finds the roof flag of the
            // new cell.
            UpdateRoofFlag();
            DispatchEvent(kEventArrive, 1, GetMapAt(m_playerX, m_playerY), pCell, m_playerX, m_playerY, -1);
        }
    }
}

// On the same map the creatures start new turns; on another their turns are dropped, together with
// the actions under way.
void CMainGameScreen::RefreshOnArrival(bool bSameMap)
{
    RefreshPeople();
    UpdateAmbientSounds();
    m_combatTimer = 0;
    if (bSameMap)
    {
        StartCreatureTurns(0, 0, 0);
    }
    else
    {
        ClearCreatureTurns();
        // Blows, missiles and spells under way belong to the window left behind.
        if (EndActions([](const CGameAction&) { return true; }))
            ClearHands();
    }
    m_statusDirty = 1;
    EndParalysis();
    UpdateCreatureViews(0);
}

// Counts as a change of map, so turns and actions under way are dropped whichever map the party
// comes to.
void CMainGameScreen::ArriveFromOutside()
{
    StopStep();
    m_turning = 0;
    m_footstepDelay = 0;
    RefreshOnArrival(false);
    ResetInputTick();
}

// Takes x and y as window cells, without the surface offset EnterMap adds. This path rolls no
// weather and sends no arrival event.
void CMainGameScreen::EnterMapDirect(CWorld* pWorld, CMapArea* pMap, int x, int y, int nQuarter, int nKind)
{
    if (nKind != kMoveSimple)
    {
        QueueTransitionDirect(pWorld, pMap, x, y, nQuarter, nKind);
        return;
    }
    if (!m_pGame || !pWorld || !pMap)
        return;

    CMapArea* pOldMap = GetCurrentMap();
    m_playerX = x;
    m_playerY = y;
    // The double remainder brings any quarter into 0 to 3: -1 becomes 3 and so 270, 5 becomes 1
    // and so 90.
    m_facing = ((nQuarter % 4 + 4) % 4) * 90;
    m_pGame->SetCurrentWorld(pWorld);
    pWorld->SetCurrentMap(pMap);
    SetActiveMap(this, pMap);
    if (pMap->IsSurface())
        pWorld->SetPlayerPosition(pMap, m_playerX, m_playerY, m_gameMinutes);

    // Comes after the quarter is applied, so a marker underfoot overrides it.
    ApplyArrivalFacing(GetCell(m_playerX, m_playerY), m_facing);
    RefreshOnArrival(pMap == pOldMap);
    Invalidate();
    Draw();
    ResetInputTick();
}

void CMainGameScreen::SetPosition(int x, int y)
{
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    CMapArea* pMap = GetCurrentMap();
    if (!pWorld || !pMap)
        return;
    const int nOffset = pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    int nX = x + nOffset;
    int nY = y + nOffset;
    // On the surface x is tried as a map cell first, 3 becoming 10; if the window has no such
    // cell, the numbers are taken as window cells.
    if (!GetCell(nX, nY))
    {
        nX = x;
        nY = y;
    }
    // A position outside the window would leave the party nowhere: it stays where it is.
    if (!GetCell(nX, nY))
        return;
    m_playerX = nX;
    m_playerY = nY;
    SetActiveMap(this, pMap);
    if (pMap->IsSurface())
        pWorld->SetPlayerPosition(pMap, m_playerX, m_playerY, m_gameMinutes);
    RefreshOnArrival(true);
    Draw();
}

void CMainGameScreen::TurnTo(int nQuarter)
{
    // Any quarter counts round the circle: a facing the turn never reaches would keep the party turning.
    m_turning = 1;
    m_targetFacing = ((nQuarter % 4 + 4) % 4) * 90;
    // Left adds degrees: from 0 to 90, or from 270 round to 0, where 0 + 270 equals the facing.
    // Other turns go right, a half turn included. At 15 degrees a step a quarter turn takes six.
    const bool bLeft = m_facing + 90 == m_targetFacing || m_facing == m_targetFacing + 270;
    m_turnStep = bLeft ? 15 : -15;
}

void CMainGameScreen::StepBack()
{
    // Two directions on is the opposite one: 3 becomes (3 + 2) % 4 = 1.
    TryMove((m_lastMoveDir + 2) % 4);
}
