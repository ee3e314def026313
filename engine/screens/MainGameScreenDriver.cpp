/*
 * Drives the main screen from a periodic timer: each tick works out which step timers are due,
 * then moves the party, lets creatures act, animates, draws and runs queued actions and events. A
 * step is carried by StepAxis, which moves the party within its cell and across borders and calls
 * ShiftSurface at the edge of a surface map; EndStep settles what follows from arriving. The clock
 * methods advance game time by a minute or by hours and pass the elapsed time on to the player,
 * the creatures, the weather and the sky. The order inside RunTick matters, as later stages read
 * flags that earlier ones set or clear.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/World.h"

#include <algorithm>
#include <climits>

namespace
{
// Periods of the nine step timers, in milliseconds.
constexpr uint32_t kTimerPeriods[kGameTimerCount] = {200, 200, 150, 1000, 50, 50, 50, 25, 50};
// The values index kTimerPeriods, so both lists must keep the same order: kTimerCreaturesSlow is 3
// and gets 1000 ms, kTimerMove is 7 and gets 25 ms.
enum TimerIndex
{
    kTimerLights1,
    kTimerLights2,
    kTimerTextures,
    kTimerCreaturesSlow,
    kTimerDoors,
    kTimerSkyDrift,
    kTimerCreaturesFast,
    kTimerMove,
    kTimerPeople
};

// A position inside a cell runs from 0 to 0x10000, and a party at rest stands at 0x8000.
constexpr int32_t kCellCentre = 0x8000;
constexpr int32_t kCellFarEdge = 0x10000;
constexpr int kSurfaceLow = 7;   // the first window cell of the current surface map
constexpr int kSurfaceHigh = 27; // its last
constexpr int kSecondFootstepTicks = 2;
constexpr int kBumpReturnTicks = 2;
constexpr uint32_t kSkyDriftStep = 8192; // an eighth of a degree, 16.16
// 360 degrees in 16.16: 360 * 65536.
constexpr uint32_t kFullCircle = 0x1680000;
constexpr const char* kThunderFarSound = "bsnd_thunderfar";
constexpr int kThunderVolume = 10;

// While one of these states is up, RunTick hands the tick to the popup form and does nothing else
// for the game.
bool IsCoveringPopup(int nState)
{
    return nState == 7 || nState == 15 || nState == 16;
}

// The player's hit points are gone in a game under way, once the step, the turn and every popup have
// ended. Test play in the editor goes on.
bool IsPlayerDeathDue(const CMainGameScreen& screen, const CGame& game)
{
    return !g_pEditorHost && screen.m_bOpened && game.GetPlayer()->m_nHp == 0 && !screen.m_moving &&
           !screen.m_turning && !screen.m_popupForm && screen.m_popupState == kPopupNone;
}

// Blocks of these kinds have their cell built again when the party arrives on them. A null block
// gives false.
bool RebuildsOnStep(const CMapObjectType* pBlock)
{
    return pBlock &&
           (pBlock->m_nKind == kKindDoor || pBlock->m_nKind == kKindDoorHigh || pBlock->m_nKind == kKindWeb);
}
} // namespace

// Reads the clock once, so that the timers of one tick are all compared with the same moment.
int CMainGameScreen::OnTimer(uint32_t nTick)
{
    return RunTick(nTick, GetTicks());
}

// Returns kScreenDeath when the player's death is due, the popup form's own result under a
// covering popup, and otherwise 0. nTick is only passed on to popup forms; the step timers go by
// nNow.
int CMainGameScreen::RunTick(uint32_t nTick, uint32_t nNow)
{
    if (m_pGame && m_pGame->m_bPendingMessage)
    {
        // The flag is cleared as the message is queued, so a message is queued once. This comes
        // before the map test and therefore works without a map too.
        m_pGame->m_bPendingMessage = 0;
        QueueMessage(m_pGame->m_PendingMessage.GetString(), 1, nullptr);
    }
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (!pWorld || !pWorld->GetCurrentMap())
        return 0;
    // The step timers are not touched here, so once the popup closes the overdue ones fire on the
    // next full tick.
    if (IsCoveringPopup(m_popupState))
        return m_popupForm ? m_popupForm->OnTimer(nTick) : 0;
    if (IsPlayerDeathDue(*this, *m_pGame))
    {
        m_nHandOver1 = 0;
        m_pHandOver2 = nullptr;
        m_pHandOver3 = nullptr;
        m_nHandOver4 = 0;
        m_bKeepSuspended = 0;
        return static_cast<int>(kScreenDeath);
    }

    // Taken before anything can move the party or change the map; the editor is told at the end
    // only if the cell differs on the same map.
    const CMapArea* pMapBefore = pWorld->GetCurrentMap();
    const int nPartyX = m_playerX;
    const int nPartyY = m_playerY;
    bool fired[kGameTimerCount] = {};
    for (int i = 0; i < kGameTimerCount; ++i)
    {
        // With the drift off its timer stands still, neither counting steps nor firing.
        if (i == kTimerSkyDrift && !m_driftOn)
            continue;
        CGameTimer& timer = m_pGame->m_aTimers[i];
        // A timer fires at most once a tick and restarts from nNow, so missed periods are not made
        // up: after 500 ms a 50 ms timer has taken one step, not ten.
        if (nNow > static_cast<uint32_t>(timer.m_nLastStepTime + kTimerPeriods[i]))
        {
            timer.m_nLastStepTime = nNow;
            ++timer.m_nSteps;
            fired[i] = true;
        }
    }

    PlayOccasionalAmbient(static_cast<uint32_t>(GetTime()));
    if (m_footstepDelay != 0 && --m_footstepDelay == 0)
        PlayFootstep(1);
    m_dpad.OnTimer(nNow);

    bool bTurnEnded = false;
    bool bStepEnded = false;
    if (fired[kTimerMove])
    {
        const bool bWasTurning = m_turning != 0;
        if (m_turning)
        {
            // The turn ends only on an exact match, so m_turnStep must land on the target. The
            // test comes before the step, so the turn ends one move tick after the facing is
            // reached.
            if (m_facing == m_targetFacing)
                m_turning = 0;
            else
            {
                m_facing += m_turnStep;
                // Wraps the angle into 0 to 359 so that it can equal the target: 345 plus 15
                // becomes 0, not 360.
                if (m_facing >= 360)
                    m_facing -= 360;
                else if (m_facing < 0)
                    m_facing += 360;
            }
        }
        bTurnEnded = bWasTurning && !m_turning;

        const bool bWasMoving = m_moving != 0;
        bool bHeld = false;
        if (m_moving)
        {
            // Hold ticks pause the step where it is, but only while no bump ticks are running.
            if (m_holdTicks != 0 && m_bumpTicks == 0)
            {
                --m_holdTicks;
                bHeld = true;
            }
            else
            {
                if (m_bumpTicks != 0)
                {
                    // Bump ticks count down while the party still moves. Marking the tick as held
                    // keeps a bump that returns to the centre on it from passing for a finished
                    // step and running EndStep.
                    --m_bumpTicks;
                    bHeld = true;
                }
                if (m_stepX != 0)
                    StepAxis(m_subX, m_stepX, m_playerX, true);
                if (m_stepY != 0)
                    StepAxis(m_subY, m_stepY, m_playerY, false);
            }
        }
        if (m_moving && !m_bumping && m_bumpTicks == 0 && m_holdTicks == 0)
            HandSwayStep();
        // True only on the tick where a real step comes to rest, so EndStep runs once for each
        // step.
        bStepEnded = bWasMoving && !m_moving && !bHeld;
        if (bStepEnded)
            EndStep();
    }

    // Started before the run below, so pending turns can begin within this same tick.
    if (m_turnsPending)
        StartCreatureTurns(0, 0, 0);
    if (m_creatureTurns.GetCount() > 0)
        RunCreatureTurns();
    if (m_thunderPending && static_cast<int64_t>(m_thunderTime) < GetTime())
    {
        if (m_thunderSound)
            m_pGame->m_sounds.PlaySound(kThunderFarSound, kThunderVolume);
        m_thunderPending = 0;
        UpdateSky(0);
    }
    if (fired[kTimerTextures])
        AnimateTextures();
    if (fired[kTimerLights1] || fired[kTimerLights2])
        UpdateLights(fired[kTimerLights1], fired[kTimerLights2]);
    if ((fired[kTimerCreaturesSlow] || fired[kTimerCreaturesFast]) && m_popupState != 13)
        UpdateCreatureAnimations(fired[kTimerCreaturesSlow], fired[kTimerCreaturesFast]);
    if (fired[kTimerDoors])
        AnimateDoors();
    if (fired[kTimerSkyDrift])
    {
        // Stepping below 0 wraps the unsigned value to a huge number, which the test catches: 0
        // minus 8192 plus a full circle gives 0x167E000, or 359.875 degrees.
        uint32_t nAngle = static_cast<uint32_t>(m_view.m_nSkyAngle) - kSkyDriftStep;
        if (nAngle >= kFullCircle)
            nAngle += kFullCircle;
        m_view.m_nSkyAngle = static_cast<int32_t>(nAngle);
    }
    if (fired[kTimerMove])
    {
        // The target is looked up only once the party stands still. This has to run before the
        // next block, which clears m_positionChanged.
        if (!m_turning && !m_moving && (bTurnEnded || bStepEnded || m_positionChanged || m_statusDirty))
        {
            UpdateTargetInfo();
            m_statusDirty = 0;
        }
        // While m_turnsAhead is set the creatures are not placed again, and m_positionChanged
        // stays set for a later tick.
        if ((m_turning || m_moving || m_positionChanged) && !m_turnsAhead)
        {
            m_positionChanged = 0;
            UpdateCreatureViews(0);
        }
    }
    if (fired[kTimerPeople] && m_popupState != 13)
        RunPeopleStep();
    // The transition is updated on both sides of Draw, with 1 before and 0 after. The state is
    // tested again the second time because it can change in between.
    if (m_popupState == 4)
        UpdateTransition(1);
    if (m_popupState == kPopupNone && !m_popupForm)
        RunActions();
    Draw();
    if (m_popupState == 4)
        UpdateTransition(0);
    // An event starts only when no action is left, so what one event queued is finished before the
    // next begins.
    if (m_popupState == kPopupNone && !m_popupForm && m_actions.GetCount() == 0)
        RunNextEvent(0);
    if (m_popupForm)
        m_popupForm->OnTimer(nTick);
    // With its ticks used up, a bump turns round: the step changes sign and the party gets two
    // ticks for the way back. Reaching the centre again clears m_bumping in StepAxis.
    if (fired[kTimerMove] && m_bumping && m_bumpTicks == 0 && m_holdTicks == 0)
    {
        if (m_stepX != 0)
        {
            m_bumpTicks = kBumpReturnTicks;
            m_stepX = -m_stepX;
        }
        if (m_stepY != 0)
        {
            m_bumpTicks = kBumpReturnTicks;
            m_stepY = -m_stepY;
        }
    }
    // The editor's map view goes with the party; a surface edge shift has followed it on the new map.
    if (g_pEditorHost && (m_playerX != nPartyX || m_playerY != nPartyY) &&
        m_pGame->m_pCurrentWorld == pWorld && pWorld->GetCurrentMap() == pMapBefore)
    {
        g_pEditorHost->ScrollToParty();
        g_pEditorHost->FollowParty();
    }
    return 0;
}

// Breaks off a step or bump at once and puts the party in the middle of its current cell. EndStep
// is not called, so nothing that follows an arrival happens.
void CMainGameScreen::StopStep()
{
    m_moving = 0;
    m_bumping = 0;
    m_bumpTicks = 0;
    m_holdTicks = 0;
    m_stepX = 0;
    m_stepY = 0;
    m_subX = kCellCentre;
    m_subY = kCellCentre;
    EndHandSway();
}

// Moves the party one tick along one axis. With a step of 0x2000 it goes from 0x8000 to 0x10000 in
// four ticks, enters the next cell at 0, and stops at 0x8000 after four more. The centre is
// matched exactly, so the step must divide 0x8000 without remainder.
void CMainGameScreen::StepAxis(int32_t& nSub, int32_t nStep, int& nCell, bool bHorizontal)
{
    nSub += nStep;
    if (nSub == kCellCentre)
    {
        m_moving = 0;
        m_bumping = 0;
        EndHandSway();
        return;
    }
    int nCross = 0;
    if (nSub <= 0)
        nCross = -1;
    else if (nSub >= kCellFarEdge)
        nCross = 1;
    if (nCross == 0)
        return;
    // The shift comes before the cell changes: it leaves nCell just outside the new map, and the
    // addition below brings it onto the edge cell. Going up from 27, nCell becomes 6 and then 7.
    if (m_isSurface && nCell == (nCross < 0 ? kSurfaceLow : kSurfaceHigh))
        ShiftSurface(bHorizontal ? nCross : 0, bHorizontal ? 0 : nCross);
    nCell += nCross;
    // The party enters the new cell at the side it came from: the far edge when going down, 0 when
    // going up.
    nSub = nCross < 0 ? kCellFarEdge : 0;
    PlayFootstep(0);
    // Off the surface a second footstep follows, counted in ticks of RunTick and not in move
    // steps.
    if (!m_isSurface)
        m_footstepDelay = kSecondFootstepTicks;
}

// Makes the neighbour in direction dx, dy the active map during a border crossing. One of dx and
// dy is 0 and the other 1 or -1, so their sum is the direction. Without a neighbour nothing
// changes here and StepAxis goes on with the crossing.
void CMainGameScreen::ShiftSurface(int dx, int dy)
{
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    CMapArea* pNeighbour = pWorld ? pWorld->GetNeighbourMap(dx, dy) : nullptr;
    if (!pNeighbour)
        return;
    // The party enters the neighbour one cell inside its edge; the crossing that follows moves it there.
    const bool bHorizontal = dx != 0;
    int& nCell = bHorizontal ? m_playerX : m_playerY;
    // Along the edge the party keeps its cell, beyond the map's side too, from where the load would take it
    // onto the map.
    int& nAlong = bHorizontal ? m_playerY : m_playerX;
    const int nAlongBefore = nAlong;
    const bool bBack = (dx + dy) < 0;
    const int nBeyond = bBack ? kSurfaceHigh + 1 : kSurfaceLow - 1;
    nCell = nBeyond;
    SetActiveMap(this, pNeighbour);
    nAlong = nAlongBefore;
    // The cell the step leaves moved with the window, a map's width back.
    int& nPrev = bHorizontal ? m_prevX : m_prevY;
    if (nPrev != -1)
        nPrev -= (dx + dy) * kSurfaceMapSize;
    if (g_pEditorHost)
    {
        g_pEditorHost->ScrollToParty();
        // The editor's active position is the cell the crossing will reach.
        nCell = bBack ? kSurfaceHigh : kSurfaceLow;
        g_pEditorHost->FollowParty();
    }
    // Loading the window brought the party onto the map; the crossing still has to take it there.
    nCell = nBeyond;
    m_pGame->m_ScriptHost.MarkChanged(pWorld->GetCurrentMap(), m_playerX, m_playerY, -1, 1);
}

// Runs when a real step has ended and needs m_pGame to be set. The cell left behind is dealt with
// first, then the one reached; creatures take their turns only after the position is recorded.
void CMainGameScreen::EndStep()
{
    RaiseStepOff();
    UpdateRoofFlag();
    CWorld* pWorld = m_pGame->m_pCurrentWorld;
    const CMapCell* pCell = GetCell(m_playerX, m_playerY);
    // The cell is built before RaiseStepOn, and the block is read again afterwards, so the event
    // depends on the block as it stands after building.
    if (pCell && RebuildsOnStep(pCell->m_pBlock))
        BuildCell(m_playerX, m_playerY);
    if (pCell && pCell->m_pBlock)
        RaiseStepOn();
    if (m_isSurface && pWorld)
        pWorld->SetPlayerPosition(pWorld->GetCurrentMap(), m_playerX, m_playerY, m_gameMinutes);
    StartCreatureTurns(0, 0, 0);
    RefreshPeople();
    UpdateAmbientSounds();
}

// Plays one minute of game time. Poison and boots are charged only here; PassHours applies just
// the effects and the disease.
void CMainGameScreen::AdvanceMinute()
{
    const uint32_t nDay = GetDay();
    AddMinutes(1);
    if (CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr)
    {
        if (pPlayer->IsPoisoned())
            pPlayer->PoisonTick();
        pPlayer->DiseaseDamage(1);
        pPlayer->WearBoots();
        pPlayer->ExpireEffects(1);
    }
    UpdateCreatureEffects(1);
    OnClockChanged();
    UpdateWeather(0);
    if (GetDay() != nDay)
        OnDayChanged();
}

// Skips several hours in one go instead of minute by minute, so OnClockChanged does not see the
// hours in between. Zero or fewer hours do nothing.
void CMainGameScreen::PassHours(int nHours)
{
    if (nHours <= 0)
        return;
    const uint32_t nDay = GetDay();
    const bool bNight = IsNight();
    // The product is taken in 64 bits so that a large hour count cannot overflow, and the result
    // is capped to fit an int. Eight hours ask for 480 minutes.
    const int nMinutes = static_cast<int>(std::min<uint32_t>(AddMinutes(int64_t{nHours} * 60), INT_MAX));
    if (CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr)
    {
        pPlayer->ExpireEffects(nMinutes);
        pPlayer->DiseaseDamage(nMinutes);
    }
    UpdateCreatureEffects(nMinutes);
    if (GetDay() != nDay)
        OnDayChanged();
    UpdateWeather(1);
    // Compares with the day and night read before the clock moved, as the hourly sky changes of
    // OnClockChanged were passed over.
    if (GetDay() != nDay || IsNight() != bNight)
        UpdateSky(1);
}

// Expects to be called after every single minute, because the cases below match only the full
// hour. The jail term is checked before that test and so can end at any minute.
void CMainGameScreen::OnClockChanged()
{
    if (IsJailed() && GetMinutesSince(m_jailStart) >= kJailMinutes)
        ServeSentence();
    if (GetMinute() != 0)
        return;
    // The sky changes at 6, 8, 20 and 22 o'clock; the editor's time of day is refreshed only at 0,
    // 8 and 22.
    switch (GetHour())
    {
    case 0:
        OnDayChanged();
        if (g_pEditorHost)
            g_pEditorHost->UpdateDayTime();
        break;
    case 6:
    case 20:
        UpdateSky(1);
        break;
    case 8:
    case 22:
        UpdateSky(1);
        if (g_pEditorHost)
            g_pEditorHost->UpdateDayTime();
        break;
    default:
        break;
    }
}
