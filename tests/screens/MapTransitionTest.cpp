/*
 * Exercises how the main game screen moves the party between places: parsing a transition kind,
 * queueing or asking about a move, running the timed visual effect and finally entering the target
 * map. A recording subclass of the screen stands between the tests and the event queue's messages,
 * the weather, the creature turns and the map events, so a test can see what was requested without
 * those things running. Every test starts from one fixture, with the screen attached to the
 * fixture's game and the party at (5, 5) in the map "test_hall". A move with a nonzero kind goes
 * through a queued transition event and the effect, while kind 0 enters the map at once; the tests
 * follow both routes and compare the state left behind.
 */
#include "WindowFixture.h"

#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/MessageBoxResponder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using window_testing::WindowFixture;

namespace
{

// Scales distances given in cells to the renderer's units, so that 7 * kCell is a view distance of
// seven cells.
constexpr int32_t kCell = CRenderer::kDesignUnitsPerCell;

// A play screen that records what the transitions ask of the event queue, the weather, the creature turns
// and the map events.
class TransitionScreen : public CMainGameScreen
{
public:
    struct Message
    {
        std::string text;
        int nFlags;
        bool bClick;
    };
    struct Dispatch
    {
        int nEvent;
        int nFlags;
        CMapArea* pMap;
        CMapCell* pCell;
        int x;
        int y;
        int nSide;
    };

    void QueueMessage(const char* pText, int nFlags, const char* pSound) override
    {
        // A null text is stored as an empty string, because a std::string must not be built from a
        // null pointer. bClick records that the caller passed no sound of its own.
        messages.push_back({pText ? pText : "", nFlags, pSound == nullptr});
        // The shared call list keeps the order of QueueMessage relative to RunNextEvent, which the
        // separate message list can't show.
        calls.push_back("QueueMessage");
    }
    void RunNextEvent(int bLast) override { calls.push_back("RunNextEvent " + std::to_string(bLast)); }
    void UpdateWeather(int bStart) override
    {
        // Only calls with a nonzero argument are counted, so other weather updates made during a
        // move don't disturb the expected number of rerolls.
        if (bStart)
            ++nWeatherStarts;
    }
    void StartCreatureTurns(int, int, int) override { ++nTurnStarts; }
    void RefreshPeople() override { ++nPeopleRefreshes; }
    int DispatchEvent(int nEvent, int nFlags, CMapArea* pMap, CMapCell* pCell, int x, int y, int nSide, int,
                      int*) override
    {
        dispatches.push_back({nEvent, nFlags, pMap, pCell, x, y, nSide});
        // Reports 0 to the screen for each event, and the last two arguments are dropped rather
        // than recorded.
        return 0;
    }

    std::vector<Message> messages;
    std::vector<std::string> calls;
    std::vector<Dispatch> dispatches;
    int nWeatherStarts = 0;
    int nTurnStarts = 0;
    int nPeopleRefreshes = 0;
};

class MapTransition : public ::testing::Test
{
protected:
    MapTransition()
    {
        // The screen must be attached to the game before Enter puts it on a map. The hall is kept
        // in a member because many tests return to it or check that the party hasn't left it.
        screen.Attach(&f.game);
        hall = f.AddMap("test_hall", false);
        Enter(hall, 5, 5);
    }

    void Enter(CMapArea* pMap, int x, int y) { f.Enter(screen, pMap, x, y); }

    // A named map object at (x, y) of the map.
    CMapObject* Object(CMapArea* pMap, const char* pId, int x, int y)
    {
        CMapObject* pObject = pMap->CreateMapObject(0, x, y);
        // The name given here is the id by which EnterMap and the queued moves find the object.
        // Its part before the underscore selects the world.
        pObject->SetName(pId);
        return pObject;
    }

    // The queued events, in order.
    std::vector<CGameEvent*> Events() const
    {
        std::vector<CGameEvent*> events;
        // Copies the pointers, not the events, so the result is usable only while the events
        // remain in the screen's queue.
        for (int i = 0; i < screen.m_events.GetCount(); ++i)
            events.push_back(screen.m_events.GetAt(i));
        return events;
    }

    // Pairs of the effect's calls around a frame until it ends; the number of pairs (at most 100).
    int RunEffect()
    {
        int n = 0;
        // The limit of 100 keeps a transition that doesn't finish from hanging the test run. It
        // leaves room for the longest effect checked here, which takes 50 ticks.
        while (screen.m_popupState == kPopupTransition && n < 100)
        {
            // Argument 1 is the half of the tick before the frame is drawn and 0 the half after
            // it. The effect ends in the second half, so the two must stay paired and in this
            // order.
            screen.UpdateTransition(1);
            screen.UpdateTransition(0);
            ++n;
        }
        return n;
    }

    uint16_t ViewPixel() const
    {
        const CSurface* pSurface = f.game.m_pSurface;
        // Picks the top left pixel of the view: row times surface width plus column. With the
        // rectangle at (10, 20) that is 20 * width + 10.
        return pSurface->GetBackBuffer()[screen.m_viewRect[1] * pSurface->m_nWidth + screen.m_viewRect[0]];
    }

    // The fixture is declared before the screen because members are destroyed in reverse order, so
    // the game that the screen is attached to outlives it.
    WindowFixture f;
    TransitionScreen screen;
    CMapArea* hall = nullptr;
};

// Letter case is ignored and a single blank between the two words is optional. Two blanks, a
// hyphen, a trailing blank or an unknown word all give 0, the same result as null or empty text,
// so a caller can't tell a misspelt kind from a missing one.
TEST_F(MapTransition, KindTextsParseInAnyLetterCaseWithOrWithoutTheBlank)
{
    struct Case
    {
        const char* text;
        int nKind;
    };
    const Case cases[] = {
        {nullptr, 0},        {"", 0},           {"teleport", 1},    {"TELEPORT", 1},    {"Hole", 2},
        {"fall", 3},         {"ladderdown", 4}, {"LADDER down", 4}, {"Ladder Down", 4}, {"ladder-down", 0},
        {"ladder  down", 0}, {"ladderup", 5},   {"ladder UP", 5},   {"stairdown", 6},   {"Stair down", 6},
        {"STAIRUP", 7},      {"stair up", 7},   {"stairs up", 0},   {"teleport ", 0},   {"simple", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen.ParseTransitionKind(c.text), c.nKind) << (c.text ? c.text : "null");
}

TEST_F(MapTransition, MovesIntoAnotherWorldAreRefusedWithTheEditorsMessage)
{
    testing_support::MessageBoxResponder responder;
    // An id counts as inside the world only if it starts with the world's id and an underscore.
    // "testgate" has the letters but no separator, and "test" and "tes" end too early, so they are
    // refused like the foreign "othr_gate".
    for (const char* pId : {"othr_gate", "test", "tes", "testgate", ""})
    {
        screen.QueueMoveTo(pId, "Go?", kMoveTeleport, 1);
        screen.QueueMoveToNamed(pId, kMoveTeleport);
        EXPECT_EQ(screen.m_events.GetCount(), 0) << pId;
    }
    screen.QueueMoveTo(nullptr, nullptr, 0, 0);
    EXPECT_EQ(screen.m_events.GetCount(), 0);
    // Five ids with two calls each make 10 refusals, and the call with a null id adds the
    // eleventh.
    ASSERT_EQ(responder.Messages().size(), 11u);
    for (const testing_support::RecordedMessage& message : responder.Messages())
    {
        EXPECT_EQ(message.text, "You're trying to move the player outside the current world.");
        EXPECT_EQ(message.kind, platform::MessageKind::Plain) << "an OK button and no icon";
    }

    // Cleared only after the other checks, since from here on even an id of the fixture's own
    // world is refused.
    f.game.m_pCurrentWorld = nullptr;
    screen.QueueMoveToNamed("test_gate", 0);
    EXPECT_EQ(screen.m_events.GetCount(), 0) << "without a current world every move is outside it";
    EXPECT_EQ(responder.Messages().size(), 12u);
}

TEST_F(MapTransition, MovesWithinTheWorldAreAppendedAndTransitionsCanGoFirst)
{
    testing_support::MessageBoxResponder responder;
    // The upper case prefix still matches the world "test", and the id is queued in the spelling
    // it was given, not in a normalized one.
    screen.QueueMoveTo("TEST_gate", "Enter the gate?", kMoveTeleport, 1);
    screen.QueueMoveToNamed("test_cellar", kMoveStairDown);
    screen.QueueTransition("test_well", kMoveLadderDown);
    screen.QueueTransitionDirect(f.world, hall, 3, 4, 2, kMoveHole);
    // Queued last but expected at index 0, ahead of the four events that were appended, which keep
    // their own order at indexes 1 to 4.
    screen.QueueTransitionFirst("test_pit", kMoveFall);
    EXPECT_TRUE(responder.Messages().empty());

    const std::vector<CGameEvent*> events = Events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0]->m_type, kGameEventTransition);
    EXPECT_STREQ(events[0]->m_id.GetString(), "test_pit");
    EXPECT_EQ(events[0]->m_value1, static_cast<uint32_t>(kMoveFall));

    EXPECT_EQ(events[1]->m_type, kGameEventMoveAsking);
    EXPECT_STREQ(events[1]->m_id.GetString(), "TEST_gate");
    EXPECT_STREQ(events[1]->m_text.GetString(), "Enter the gate?");
    EXPECT_EQ(events[1]->m_value1, static_cast<uint32_t>(kMoveTeleport));
    // The last argument of QueueMoveTo travels in m_value2, while the kind is in m_value1 for all
    // the event types checked here.
    EXPECT_EQ(events[1]->m_value2, 1u);

    EXPECT_EQ(events[2]->m_type, kGameEventMoveNamed);
    EXPECT_STREQ(events[2]->m_id.GetString(), "test_cellar");
    EXPECT_EQ(events[2]->m_value1, static_cast<uint32_t>(kMoveStairDown));

    EXPECT_EQ(events[3]->m_type, kGameEventTransition);
    EXPECT_STREQ(events[3]->m_id.GetString(), "test_well");
    EXPECT_EQ(events[3]->m_value1, static_cast<uint32_t>(kMoveLadderDown));

    EXPECT_EQ(events[4]->m_type, kGameEventTransition);
    // A direct transition names no object. The empty id is accompanied by the world, the map, the
    // coordinates and, in m_value3, the facing as a number of quarter turns.
    EXPECT_TRUE(events[4]->m_id.IsEmpty());
    EXPECT_EQ(events[4]->m_pWorld, f.world);
    EXPECT_EQ(events[4]->m_pMap, hall);
    EXPECT_EQ(events[4]->m_x, 3);
    EXPECT_EQ(events[4]->m_y, 4);
    EXPECT_EQ(events[4]->m_value3, 2u);
    EXPECT_EQ(events[4]->m_value1, static_cast<uint32_t>(kMoveHole));
}

TEST_F(MapTransition, APromptShowsAtOnceAndRemembersTheMove)
{
    screen.AskTransition("test_gate", "Enter the gate?", kMoveTeleport, 1);
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages[0].text, "Enter the gate?");
    EXPECT_EQ(screen.messages[0].nFlags, 12) << "yes and no";
    // The message has to be queued before RunNextEvent is called, or there would be nothing to
    // show at once. Both overrides only record, so the prompt state checked next isn't their
    // doing.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"QueueMessage", "RunNextEvent 1"}));
    EXPECT_EQ(screen.m_popupState, kPopupTransitionPrompt);
    EXPECT_STREQ(screen.m_transitionTarget.GetString(), "test_gate");
    EXPECT_EQ(screen.m_transitionKind, kMoveTeleport);
    EXPECT_EQ(screen.m_transitionStepBack, 1);
}

TEST_F(MapTransition, AMoveWithNoQuestionGoesOnAsAYesWouldWithoutAPrompt)
{
    CMapArea* pCellar = f.AddMap("test_cellar", false);
    Object(pCellar, "test_stairfoot", 12, 13);
    // The cast gives both elements the type const char*. With a bare nullptr the types would
    // differ and the list's element type couldn't be deduced.
    for (const char* pText : {"", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(pText ? "empty" : "null");
        // The first pass ends in the cellar, so the party goes back to the hall. Otherwise the
        // second pass could find it at the target without any move having worked.
        Enter(hall, 5, 5);
        screen.AskTransition("test_stairfoot", pText, kMoveFall, 1);
        const std::vector<CGameEvent*> events = Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]->m_type, kGameEventTransition);
        EXPECT_STREQ(events[0]->m_id.GetString(), "test_stairfoot");
        EXPECT_EQ(events[0]->m_value1, static_cast<uint32_t>(kMoveFall));
        // Empties the queue so that the next pass again expects exactly one event.
        screen.m_events.RemoveAll();

        screen.AskTransition("test_stairfoot", pText, kMoveSimple, 1);
        EXPECT_EQ(f.world->GetCurrentMap(), pCellar) << "without a kind the party is there at once";
        EXPECT_EQ(screen.m_playerX, 12);
        EXPECT_EQ(screen.m_playerY, 13);

        EXPECT_TRUE(screen.messages.empty()) << "nothing is asked";
        EXPECT_NE(screen.m_popupState, kPopupTransitionPrompt);
    }
}

TEST_F(MapTransition, AQueuedTransitionStartsItsEffectWithTheKindsDuration)
{
    // Indexed by kind. The loop starts at kMoveTeleport, so the 0 in front is only a filler that
    // keeps the indexes aligned: a teleport takes 10 ticks, a hole or fall 20, the ladders 50 and
    // the stairs 40.
    const int32_t ticks[] = {0, 10, 20, 20, 50, 50, 40, 40};
    for (int nKind = kMoveTeleport; nKind <= kMoveStairUp; ++nKind)
    {
        CGameEvent event;
        event.m_type = kGameEventTransition;
        event.m_id.Assign("test_gate");
        event.m_value1 = static_cast<uint32_t>(nKind);
        // Reset on each pass so that the state found afterwards was set by this event and not by
        // the one before.
        screen.m_popupState = kPopupNone;
        screen.RunTransitionEvent(event);
        EXPECT_EQ(screen.m_popupState, kPopupTransition) << nKind;
        EXPECT_EQ(screen.m_transitionTicks, ticks[nKind]) << nKind;
        EXPECT_EQ(screen.m_transitionKind, nKind);
        EXPECT_STREQ(screen.m_transitionTarget.GetString(), "test_gate");
        EXPECT_EQ(event.m_played, nKind == kMoveTeleport ? 1 : 0) << "only a teleport has a start sound";
    }

    CMapArea* pOther = f.AddMap("test_crypt", false);
    CGameEvent direct;
    direct.m_type = kGameEventTransition;
    direct.m_pWorld = f.world;
    direct.m_pMap = pOther;
    direct.m_x = 8;
    direct.m_y = 9;
    direct.m_value3 = 3;
    direct.m_value1 = kMoveHole;
    // The loop left "test_gate" as the target. A direct event has to clear it, because a leftover
    // id would compete with the map and position given here.
    screen.RunTransitionEvent(direct);
    EXPECT_EQ(screen.m_popupState, kPopupTransition);
    EXPECT_TRUE(screen.m_transitionTarget.IsEmpty());
    EXPECT_EQ(screen.m_transitionWorld, f.world);
    EXPECT_EQ(screen.m_transitionMap, pOther);
    EXPECT_EQ(screen.m_transitionX, 8);
    EXPECT_EQ(screen.m_transitionY, 9);
    EXPECT_EQ(screen.m_transitionFacing, 3);
    EXPECT_EQ(screen.m_transitionTicks, 20);
}

TEST_F(MapTransition, TheEffectEntersTheMapOnItsLastTick)
{
    CMapArea* pCellar = f.AddMap("test_cellar", false);
    Object(pCellar, "test_stairfoot", 12, 13);
    struct Case
    {
        int nKind;
        int nTicks;
    };
    for (const Case& c : {Case{kMoveTeleport, 10}, Case{kMoveLadderDown, 50}, Case{kMoveHole, 20}})
    {
        Enter(hall, 5, 5);
        screen.BeginTransition("test_stairfoot", c.nKind);
        // Runs one tick less than the full duration, for example 9 of 10 for a teleport. The party
        // must still be in the hall then, and one more pair has to both enter the map and end the
        // effect.
        for (int i = 1; i < c.nTicks; ++i)
        {
            screen.UpdateTransition(1);
            screen.UpdateTransition(0);
        }
        EXPECT_EQ(screen.m_popupState, kPopupTransition) << c.nKind;
        EXPECT_EQ(f.world->GetCurrentMap(), hall) << c.nKind;
        screen.UpdateTransition(1);
        screen.UpdateTransition(0);
        EXPECT_EQ(screen.m_popupState, kPopupNone) << c.nKind;
        EXPECT_EQ(f.world->GetCurrentMap(), pCellar) << c.nKind;
        EXPECT_EQ(screen.m_playerX, 12);
        EXPECT_EQ(screen.m_playerY, 13);
    }

    Enter(hall, 5, 5);
    screen.BeginTransitionDirect(f.world, pCellar, 2, 3, 1, kMoveStairUp);
    // Stairs take 40 ticks, and the facing passed as quarter 1 becomes 1 * 90 = 90 degrees on
    // arrival.
    EXPECT_EQ(RunEffect(), 40);
    EXPECT_EQ(f.world->GetCurrentMap(), pCellar);
    EXPECT_EQ(screen.m_playerX, 2);
    EXPECT_EQ(screen.m_playerY, 3);
    EXPECT_EQ(screen.m_facing, 90);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MapTransition, TheDriverRunsATeleportForTenTicks)
{
    CMapArea* pCellar = f.AddMap("test_cellar", false);
    Object(pCellar, "test_stairfoot", 4, 4);
    screen.BeginTransition("test_stairfoot", kMoveTeleport);
    uint32_t now = 100000;
    for (int i = 1; i < 10; ++i)
    {
        // Each step of 30 on the clock is enough for RunTick to count one tick of the effect. Nine
        // steps leave it running and the tenth ends it, the same count as when UpdateTransition is
        // called by hand.
        now += 30;
        screen.RunTick(0, now);
    }
    EXPECT_EQ(screen.m_popupState, kPopupTransition);
    EXPECT_EQ(f.world->GetCurrentMap(), hall);
    now += 30;
    screen.RunTick(0, now);
    EXPECT_EQ(screen.m_popupState, kPopupNone);
    EXPECT_EQ(f.world->GetCurrentMap(), pCellar);
}

TEST_F(MapTransition, ATeleportFadesTheFogToWhiteAndOtherEffectsShowBlack)
{
    screen.m_viewRect[0] = 10;
    screen.m_viewRect[1] = 20;
    screen.m_viewRect[2] = 100;
    screen.m_viewRect[3] = 80;
    screen.m_view.m_nViewDistance = 7 * kCell;
    screen.m_view.m_nFogStart = 2 * kCell;
    // Packs 5 bits of red, 6 of green and 5 of blue. Widened to 8 bits these are 10 * 8 = 80, 20 *
    // 4 = 80 and 5 * 8 = 40, the starting values for the colour steps below.
    screen.m_view.m_nFogColor = static_cast<uint16_t>((10 << 11) | (20 << 5) | 5); // 80, 80, 40
    screen.BeginTransition("test_nowhere", kMoveTeleport);
    EXPECT_EQ(screen.m_fadeFogStep, 7 * kCell * 6 / 10);
    EXPECT_EQ(screen.m_fadeDistStep, (7 * kCell - 672) / 10);
    EXPECT_EQ(screen.m_fadeRedStep, (255 - 80) / 10);
    EXPECT_EQ(screen.m_fadeGreenStep, (255 - 80) / 11);
    EXPECT_EQ(screen.m_fadeBlueStep, (255 - 40) / 10);

    screen.UpdateTransition(1);
    // The integer steps are 175 / 10 = 17 for red, 175 / 11 = 15 for green and 215 / 10 = 21 for
    // blue, so the first frame shows 97, 95, 61 before packing.
    EXPECT_EQ(screen.m_view.m_nFogColor, RgbTo565(80 + 17, 80 + 15, 40 + 21));
    // The step is about 4.2 cells and the fog starts at 2, so the fog start is already negative
    // after one frame. It must be kept as a signed value.
    EXPECT_EQ(screen.m_view.m_nFogStart, 2 * kCell - screen.m_fadeFogStep);
    EXPECT_EQ(screen.m_view.m_nViewDistance, 7 * kCell - screen.m_fadeDistStep);
    // An arbitrary marker colour: if the pixel still holds it after the update, the effect hasn't
    // painted the view.
    f.game.m_pSurface->Clear(0x1234);
    screen.UpdateTransition(0);
    EXPECT_EQ(ViewPixel(), 0x1234) << "no white before the last frame";
    for (int i = 2; i < 10; ++i)
    {
        screen.UpdateTransition(1);
        screen.UpdateTransition(0);
    }
    EXPECT_EQ(screen.m_view.m_nViewDistance, 7 * kCell - 9 * screen.m_fadeDistStep);
    screen.UpdateTransition(1);
    // The tenth tick no longer shortens the distance. Nine frames fade, and the last one is
    // reserved for the white fill and the map change.
    EXPECT_EQ(screen.m_view.m_nViewDistance, 7 * kCell - 9 * screen.m_fadeDistStep) << "nine fading frames";
    screen.UpdateTransition(0);
    EXPECT_EQ(ViewPixel(), RgbTo565(255, 255, 255));
    EXPECT_EQ(screen.m_popupState, kPopupNone);
    EXPECT_EQ(screen.m_playerX, 5) << "a missing target moves nobody";
    // Only m_view was changed by the test and by the fade. The values come back from the screen's
    // own settings, which count in cells and are therefore multiplied by kCell. This happens even
    // though the target doesn't exist and nobody moves.
    EXPECT_EQ(screen.m_view.m_nViewDistance, screen.m_viewDistance * kCell) << "the map's sky is back";
    EXPECT_EQ(screen.m_view.m_nFogStart, screen.m_fogStart * kCell);

    screen.BeginTransition("test_nowhere", kMoveFall);
    f.game.m_pSurface->Clear(0x1234);
    screen.UpdateTransition(1);
    EXPECT_EQ(ViewPixel(), 0x1234);
    // Unlike the teleport, this effect paints the view on its very first tick, and it does so in
    // the half after the frame, leaving the pixels alone before it.
    screen.UpdateTransition(0);
    EXPECT_EQ(ViewPixel(), 0);
}

TEST_F(MapTransition, AnUnknownKindAssertsButStillEndsTheEffect)
{
    CMapArea* pCellar = f.AddMap("test_cellar", false);
    Object(pCellar, "test_stairfoot", 4, 4);
    // Kind 9 lies beyond the last known kind. The effect lasts a single tick and still delivers
    // the party, so a bad kind in the map data can't leave the screen stuck in the transition
    // state.
    screen.BeginTransition("test_stairfoot", 9);
    EXPECT_EQ(RunEffect(), 1);
    testing_support::ExpectDebugHalts(2);
    EXPECT_EQ(f.world->GetCurrentMap(), pCellar);
}

TEST_F(MapTransition, EnteringPutsThePartyAtTheObjectOnItsMap)
{
    CMapArea* pCellar = f.AddMap("test_cellar", false);
    Object(pCellar, "test_stairfoot", 3, 4);
    Object(hall, "test_dais", 9, 9);
    // Nonzero leftovers of a walk, a turn and a fight, so that the zeros checked after the entry
    // prove a reset. Without one the party would carry a half finished step into the new map.
    screen.m_moving = 1;
    screen.m_turning = 1;
    screen.m_bumping = 1;
    screen.m_footstepDelay = 3;
    screen.m_combatTimer = 4;
    CCreatureTurn* pTurn = new CCreatureTurn;
    screen.m_creatureTurns.Add(pTurn);

    screen.EnterMap("test_stairfoot", 0);
    EXPECT_EQ(f.world->GetCurrentMap(), pCellar);
    EXPECT_EQ(screen.m_pViewMap, pCellar) << "the window was loaded";
    EXPECT_EQ(screen.m_playerX, 3);
    EXPECT_EQ(screen.m_playerY, 4);
    EXPECT_EQ(screen.m_moving, 0);
    EXPECT_EQ(screen.m_turning, 0);
    EXPECT_EQ(screen.m_bumping, 0);
    EXPECT_EQ(screen.m_footstepDelay, 0);
    EXPECT_EQ(screen.m_combatTimer, 0);
    EXPECT_EQ(screen.m_statusDirty, 1);
    EXPECT_EQ(screen.m_creatureTurns.GetCount(), 0) << "a new map clears the creature turns";
    EXPECT_EQ(screen.nTurnStarts, 0);
    EXPECT_EQ(screen.nPeopleRefreshes, 1);
    EXPECT_TRUE(screen.messages.empty());

    // The party is on this map already. Entering it again counts as a move within the map, so the
    // creature turns are started rather than cleared.
    screen.EnterMap("test_stairfoot", 0);
    EXPECT_EQ(screen.nTurnStarts, 1) << "on the same map the creatures take their turns";

    screen.EnterMap("test_dais", kMoveTeleport);
    EXPECT_EQ(f.world->GetCurrentMap(), pCellar) << "a kind only queues the transition";
    ASSERT_EQ(screen.m_events.GetCount(), 1);
    EXPECT_EQ(screen.m_events.GetAt(0)->m_type, kGameEventTransition);
    EXPECT_STREQ(screen.m_events.GetAt(0)->m_id.GetString(), "test_dais");
    EXPECT_EQ(screen.m_events.GetAt(0)->m_value1, static_cast<uint32_t>(kMoveTeleport));
}

TEST_F(MapTransition, EnteringASurfaceMapCountsTheWindowBorder)
{
    CMapArea* pFields = f.AddSurface(1, 1);
    Object(pFields, "test_stone", 0, 3);
    screen.m_gameMinutes = 500;
    screen.EnterMap("test_stone", 0);
    EXPECT_EQ(f.world->GetCurrentMap(), pFields);
    // The screen's position counts from the corner of its window, which on a surface map has a
    // border of 7 cells: (0, 3) becomes (7, 10). GetMapX and GetMapY take the border off again,
    // and the world stores the party in map coordinates too.
    EXPECT_EQ(screen.m_playerX, 7);
    EXPECT_EQ(screen.m_playerY, 10);
    EXPECT_EQ(screen.GetMapX(), 0);
    EXPECT_EQ(screen.GetMapY(), 3);
    EXPECT_EQ(f.world->m_nPartyX, 0);
    EXPECT_EQ(f.world->m_nPartyY, 3);
    EXPECT_EQ(f.world->m_nPartyTime, 500u);
}

TEST_F(MapTransition, EnteringReachesOtherLoadedWorldsOnly)
{
    CWorld* pOther = f.game.CreateWorld();
    pOther->SetId("othr");
    CMapArea* pKeep = new CMapArea;
    // The map needs its game and world set by hand here, since the fixture's AddMap isn't used for
    // a second world.
    pKeep->SetGame(&f.game);
    pKeep->m_pWorld = pOther;
    pKeep->Create("othr_keep", "Keep", false);
    pOther->AddMap(pKeep);
    Object(pKeep, "othr_gate", 6, 2);

    // Both worlds are loaded but neither has such an object, so the entry does nothing and stays
    // silent. Only an id whose world isn't loaded, like "none_gate" below, brings up a message.
    screen.EnterMap("test_nothing", 0);
    screen.EnterMap("othr_nothing", 0);
    EXPECT_EQ(f.world->GetCurrentMap(), hall);
    EXPECT_EQ(screen.m_playerX, 5);
    EXPECT_TRUE(screen.messages.empty()) << "a missing object says nothing";

    screen.EnterMap("none_gate", 0);
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages[0].text, "This realm doesn't exist.");
    EXPECT_EQ(screen.messages[0].nFlags, 1);
    EXPECT_EQ(f.game.m_pCurrentWorld, f.world);

    screen.EnterMap("othr_gate", 0);
    EXPECT_EQ(f.game.m_pCurrentWorld, pOther);
    EXPECT_EQ(pOther->GetCurrentMap(), pKeep);
    EXPECT_EQ(screen.m_pViewMap, pKeep);
    EXPECT_EQ(screen.m_playerX, 6);
    EXPECT_EQ(screen.m_playerY, 2);
}

TEST_F(MapTransition, ComingUpFromADungeonAfterMoreThanAnHourRerollsTheWeather)
{
    CMapArea* pFields = f.AddSurface(1, 1);
    CMapArea* pMeadow = f.AddSurface(2, 1);
    Object(pFields, "test_stone", 4, 4);
    Object(pMeadow, "test_tree", 4, 4);
    Object(hall, "test_dais", 3, 3);
    struct Case
    {
        CMapArea* pFrom;
        const char* target;
        uint32_t nMinutes;
        int nRerolls;
    };
    // A reroll needs all three conditions: leaving a map that isn't a surface, arriving on one,
    // and more than 60 minutes since the stored party time. 61 passes and 60 doesn't; surface to
    // surface and hall to hall fail even after 200 minutes.
    const Case cases[] = {
        {hall, "test_stone", 61, 1},     {hall, "test_stone", 60, 0}, {hall, "test_stone", 0, 0},
        {pMeadow, "test_stone", 200, 0}, {hall, "test_dais", 200, 0},
    };
    for (const Case& c : cases)
    {
        Enter(c.pFrom, 10, 10);
        // Set again in every pass because entering a surface map stores the current time here. For
        // the same reason EnterMap has to work out the elapsed minutes before it overwrites the
        // value.
        f.world->m_nPartyTime = 1000;
        screen.m_gameMinutes = 1000 + c.nMinutes;
        screen.nWeatherStarts = 0;
        screen.EnterMap(c.target, 0);
        EXPECT_EQ(screen.nWeatherStarts, c.nRerolls) << c.target << " after " << c.nMinutes;
    }
}

TEST_F(MapTransition, ArrivingOnATeleportOrPositionMarkerTurnsByItsFacingCode)
{
    CMapObjectType* pTeleport = f.Type(kKindTeleport, "test_gate");
    CMapObjectType* pMarker = f.Type(kKindPosition, "test_marker");
    CMapObjectType* pBlock = f.Type(kKindBlock, "test_block");
    CMapArea* pCellar = f.AddMap("test_cellar", false);
    CMapObject* pArrival = Object(pCellar, "test_arrival", 6, 7);
    struct Case
    {
        CMapObjectType* pBlock;
        uint8_t nOption;
        int nFacing;
    };
    // The party faces south before it arrives.
    const Case cases[] = {
        {pTeleport, 0, 180}, {pTeleport, 1, 0},      {pTeleport, 2, 270},    {pTeleport, 3, 180},
        {pTeleport, 4, 90},  {pTeleport, 0xFA, 270}, {pTeleport, 0xF8, 180}, {pMarker, 2, 270},
        {pMarker, 4, 90},    {pBlock, 2, 180},       {nullptr, 2, 180},      {pTeleport, 6, 270},
        {pTeleport, 7, 180},
    };
    for (const Case& c : cases)
    {
        CMapCell* pCell = pCellar->GetCell(6, 7);
        pCell->m_pBlock = c.pBlock;
        pCell->m_nBlockOption = c.nOption;
        Enter(hall, 5, 5);
        screen.m_facing = 180;
        screen.EnterMap("test_arrival", 0);
        EXPECT_EQ(screen.m_facing, c.nFacing) << "code " << int(c.nOption);

        Enter(hall, 5, 5);
        // Quarter 2 asks for 180 degrees, the same facing as in the first half, so one expected
        // value serves both. The marker's code wins over the facing passed in.
        screen.EnterMapDirect(f.world, pCellar, pArrival->m_nX, pArrival->m_nY, 2, 0);
        EXPECT_EQ(screen.m_facing, c.nFacing) << "direct, code " << int(c.nOption);
    }
}

TEST_F(MapTransition, ArrivingOnAnActiveBlockDispatchesTheArriveEvent)
{
    CMapObjectType* pTeleport = f.Type(kKindTeleport, "test_gate");
    CMapArea* pCellar = f.AddMap("test_cellar", false);
    CMapObject* pArrival = Object(pCellar, "test_arrival", 6, 7);
    CMapCell* pCell = pCellar->GetCell(6, 7);
    pCell->m_pBlock = pTeleport;
    pCell->m_nBlockObject = pArrival->m_nId;

    screen.EnterMap("test_arrival", 0);
    ASSERT_EQ(screen.dispatches.size(), 1u);
    // Refers to an element inside the vector and would dangle if a further dispatch made the
    // vector grow, so it is read before the next entry.
    const TransitionScreen::Dispatch& d = screen.dispatches[0];
    EXPECT_EQ(d.nEvent, 512);
    EXPECT_EQ(d.nFlags, 1);
    EXPECT_EQ(d.pMap, pCellar);
    EXPECT_EQ(d.pCell, screen.GetCell(6, 7));
    EXPECT_EQ(d.x, 6);
    EXPECT_EQ(d.y, 7);
    EXPECT_EQ(d.nSide, -1);

    screen.EnterMapDirect(f.world, pCellar, 6, 7, 0, 0);
    EXPECT_EQ(screen.dispatches.size(), 1u) << "a direct entry raises no arrive event";

    pArrival->m_nFlags = 0;
    screen.EnterMap("test_arrival", 0);
    EXPECT_EQ(screen.dispatches.size(), 1u) << "an inactive object takes no event";
    // Gives the object a flag again before the block loses its object id. That way the missing id
    // alone, and not the zero flags, explains why no event comes.
    pArrival->m_nFlags = kObjectVisible;
    pCell->m_nBlockObject = 0;
    screen.EnterMap("test_arrival", 0);
    EXPECT_EQ(screen.dispatches.size(), 1u) << "a block without an object takes no event";
}

TEST_F(MapTransition, EnteringDirectlySwitchesWorldMapAndPlace)
{
    CMapArea* pCellar = f.AddMap("test_cellar", false);
    screen.EnterMapDirect(f.world, pCellar, 8, 9, 3, 0);
    EXPECT_EQ(f.world->GetCurrentMap(), pCellar);
    EXPECT_EQ(screen.m_playerX, 8);
    EXPECT_EQ(screen.m_playerY, 9);
    EXPECT_EQ(screen.m_facing, 270);
    EXPECT_EQ(screen.nTurnStarts, 0);
    EXPECT_EQ(screen.nWeatherStarts, 0);
    screen.EnterMapDirect(f.world, pCellar, 8, 10, 0, 0);
    EXPECT_EQ(screen.nTurnStarts, 1) << "the same map";

    screen.EnterMapDirect(f.world, hall, 1, 2, 0, kMoveHole);
    EXPECT_EQ(f.world->GetCurrentMap(), pCellar);
    ASSERT_EQ(screen.m_events.GetCount(), 1);
    const CGameEvent* pEvent = screen.m_events.GetAt(0);
    EXPECT_EQ(pEvent->m_type, kGameEventTransition);
    EXPECT_EQ(pEvent->m_pMap, hall);
    EXPECT_EQ(pEvent->m_value1, static_cast<uint32_t>(kMoveHole));

    // Without a map or without a world the call is ignored, and the party keeps the place from the
    // last successful entry, (8, 10) in the cellar.
    screen.EnterMapDirect(f.world, nullptr, 1, 2, 0, 0);
    screen.EnterMapDirect(nullptr, hall, 1, 2, 0, 0);
    EXPECT_EQ(f.world->GetCurrentMap(), pCellar);
    EXPECT_EQ(screen.m_playerY, 10);
}

TEST_F(MapTransition, SetPositionMovesWithinTheMapOnlyToWindowCells)
{
    CMapArea* pFields = f.AddSurface(1, 1);
    struct Case
    {
        CMapArea* pMap;
        int x;
        int y;
        int nWantX; // the window position after the move
        int nWantY;
    };
    // SetPosition takes map coordinates and accepts them if the window contains the cell. In the
    // hall 34 is the last valid column and 35 is refused. On a surface the border of 7 is added
    // first, so 20 becomes 27, while -8 becomes -1 and is refused.
    const Case cases[] = {
        {hall, 3, 4, 3, 4},     {hall, 34, 0, 34, 0},      {hall, 35, 4, 10, 10},    {hall, -1, 4, 10, 10},
        {pFields, 2, 3, 9, 10}, {pFields, 20, 20, 27, 27}, {pFields, -8, 2, 10, 10},
    };
    for (const Case& c : cases)
    {
        Enter(c.pMap, 10, 10);
        screen.nTurnStarts = 0;
        screen.SetPosition(c.x, c.y);
        EXPECT_EQ(screen.m_playerX, c.nWantX) << c.x << "," << c.y;
        EXPECT_EQ(screen.m_playerY, c.nWantY) << c.x << "," << c.y;
        // Every accepted case ends somewhere other than the starting (10, 10), so a changed
        // position stands for a move. A refused one must not give the creatures a turn.
        const bool bMoved = c.nWantX != 10 || c.nWantY != 10;
        EXPECT_EQ(screen.nTurnStarts, bMoved ? 1 : 0) << c.x << "," << c.y;
    }
    screen.m_gameMinutes = 77;
    Enter(pFields, 10, 10);
    screen.SetPosition(5, 6);
    EXPECT_EQ(f.world->m_nPartyX, 5);
    EXPECT_EQ(f.world->m_nPartyY, 6);
    EXPECT_EQ(f.world->m_nPartyTime, 77u);
}

TEST_F(MapTransition, TurnToTakesTheShorterSideForAQuarterTurn)
{
    struct Case
    {
        int nFrom;
        int nQuarter;
        int nTarget;
        int nStep;
    };
    // The quarter wraps modulo 4, so 5 means 1 and -1 means 3. The step is +15 only if the target
    // lies one quarter ahead, as from 270 to 0. One quarter back, a half turn (180 to 0) and no
    // turn at all (0 to 0) use -15.
    const Case cases[] = {
        {0, 1, 90, 15},   {180, 1, 90, -15}, {270, 0, 0, 15}, {90, 2, 180, 15},  {0, 3, 270, -15},
        {180, 0, 0, -15}, {0, 0, 0, -15},    {0, 5, 90, 15},  {0, -1, 270, -15},
    };
    for (const Case& c : cases)
    {
        screen.m_facing = c.nFrom;
        screen.m_turning = 0;
        screen.TurnTo(c.nQuarter);
        EXPECT_EQ(screen.m_turning, 1);
        EXPECT_EQ(screen.m_targetFacing, c.nTarget) << c.nFrom << " to quarter " << c.nQuarter;
        EXPECT_EQ(screen.m_turnStep, c.nStep) << c.nFrom << " to quarter " << c.nQuarter;
    }
}

TEST_F(MapTransition, StepBackMovesAgainstTheLastMove)
{
    struct Case
    {
        int nLastDir;
        int nStepX;
        int nStepY;
    };
    // Direction 0 is a move towards smaller y, 1 towards larger x, 2 towards larger y and 3
    // towards smaller x. Stepping back after 0 therefore goes towards larger y.
    for (const Case& c : {Case{0, 0, 1}, Case{1, -1, 0}, Case{2, 0, -1}, Case{3, 1, 0}})
    {
        Enter(hall, 5, 5);
        screen.m_moving = 0;
        screen.m_lastMoveDir = c.nLastDir;
        screen.StepBack();
        EXPECT_EQ(screen.m_moving, 1);
        // The step back is itself recorded as the last move, so a second one would return the
        // party to where it came from: 1 becomes 3, and 3 becomes 1.
        EXPECT_EQ(screen.m_lastMoveDir, (c.nLastDir + 2) % 4);
        // Reduces the step to its sign, -1, 0 or 1, so the check covers the direction and doesn't
        // depend on the length of one step.
        EXPECT_EQ((screen.m_stepX > 0) - (screen.m_stepX < 0), c.nStepX) << c.nLastDir;
        EXPECT_EQ((screen.m_stepY > 0) - (screen.m_stepY < 0), c.nStepY) << c.nLastDir;
    }
}

} // namespace
