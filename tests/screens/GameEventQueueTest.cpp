/*
 * Drives the play screen's event queue from both ends: tests put events in m_events with the Queue
 * methods, run them directly with RunNextEvent or through the RunTick driver, and compare what
 * happened. Events handed to other operations end as text lines in the EventScreen log, while
 * messages and choices open a real popup that is answered through OnKey or OnPen. An answer goes
 * to the script host, which runs the object's script again, and that script's own message lands in
 * the same queue as proof. A popup takes input only on a later tick count than the one that opened
 * it, so the tests move the count on before they answer.
 */
#include "MessageBoxSlots.h"
#include "WindowFixture.h"

#include "engine/base/Utilities.h"
#include "engine/script/ScriptCommand.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListSelectionForm.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"
#include "engine/world/MapObject.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/MainGameScreenDouble.h"
#include "tests/support/RecordingGameScreens.h"
#include "tests/support/ScriptFixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using window_testing::WindowFixture;

// The real play screen, with the operations of the families that events hand over to recorded, and the
// commands that reach OnCommand logged.
class EventScreen : public CMainGameScreen
{
public:
    // These overrides write one line and do nothing else, so no map changes and no further form
    // opens when such an event runs. The tests compare the lines word for word, so a changed
    // format here breaks their expectations.
    void EnterMap(const char* pId, int nKind) override { Log("enter " + std::string(pId) + " " + N(nKind)); }
    void SendToJail(const char* pId) override { Log("jail " + std::string(pId)); }
    void TalkToNpcType(const char* pId) override { Log("talk " + std::string(pId)); }
    void AskTrap(CGameEvent& event) override { Log("trap " + std::string(event.m_text.GetString())); }
    void OpenMark() override { Log("mark"); }
    void OpenRecall() override { Log("recall"); }
    void CastTownPortal() override { Log("portal"); }
    void OpenRecharge() override { Log("recharge"); }
    void OpenEnchant(int nSkill) override { Log("enchant " + N(nSkill)); }
    void AskSteal(CGameEvent& event) override { Log("steal " + N(event.m_argument)); }
    void ShowCreatureInfo(CGameEvent& event) override { Log("info " + N(event.m_argument)); }
    // Adds " nocell" when no cell is handed over, so an expected line without that ending also
    // shows that the cell was found. The two unnamed numbers at the end are not logged.
    int DispatchEvent(int nEvent, int nFlags, CMapArea*, CMapCell* pCell, int x, int y, int nSide, int,
                      int*) override
    {
        Log("dispatch " + N(nEvent) + " " + N(nFlags) + " " + N(x) + " " + N(y) + " " + N(nSide) +
            (pCell ? "" : " nocell"));
        return 0;
    }
    // Notes the command and still lets the real screen handle it, so its behaviour stays the same.
    // Tests expect this log to stay empty when a message box is answered.
    int OnCommand(uint16_t nCommand) override
    {
        commands.push_back(nCommand);
        return CMainGameScreen::OnCommand(nCommand);
    }

    // Both logs only grow; a test that runs several cases clears them itself.
    std::vector<std::string> calls;
    std::vector<int> commands;

private:
    static std::string N(int n) { return std::to_string(n); }
    void Log(const std::string& text) { calls.push_back(text); }
};

// A dungeon map "test_hall" shown by the game's play screen (an EventScreen) with a 380 x 320 view, the
// dialog frame and button bars as small pictures, and a script "test_ask" that reports its run with a
// message.
class GameEventQueue : public ::testing::Test
{
protected:
    GameEventQueue()
    {
        screen = new EventScreen;
        testing_support::ReplaceMainGameScreen(f.game, screen);
        screen->Attach(&f.game);
        map = f.AddMap("test_hall", false);
        f.world->SetCurrentMap(map);
        screen->LoadWindow();
        // The step test relies on this position: entering the current cell must be logged as "10
        // 20".
        screen->m_playerX = 10;
        screen->m_playerY = 20;
        // The width of a message's text is taken from this number: 380 * 4 / 5 gives 304.
        screen->m_viewRect[2] = 380;
        screen->m_viewRect[3] = 320;

        const std::vector<uint8_t> code =
            testing_support::CompileScript(f.game.m_ScriptEngine, "message(\"answered\");\n");
        // An ASSERT would return from the function, which googletest does not allow in a
        // constructor, so a script that fails to compile is reported here without stopping.
        EXPECT_FALSE(code.empty());
        // Handed to the script table below; nothing in the fixture deletes it.
        CScript* pScript = new CScript;
        pScript->GetId().SetName("test_ask");
        pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        f.game.m_scripts.Add(pScript);
    }

    // A use of a map object with the script "test_ask" is under way.
    void UseScriptedObject()
    {
        // The object is made on the first call and used again afterwards, since one test asks four
        // questions in a row. The event context, in contrast, is set on every call.
        if (!pScripted)
        {
            pScripted = map->CreateMapObject(kObjectClassObject, 3, 3);
            pScripted->SetScript("test_ask");
        }
        Host().SetEventContextEx(kEventUse, pScripted, map, screen->GetCell(3, 3), nullptr, 3, 3, -1, 1,
                                 kScriptModeMainGame);
    }
    // The script asks, as a question command does.
    void AskFromScript(const char* pText, int nButtons)
    {
        // A queued question carries its text, buttons and sound but no script. The context set
        // here is what leads the answer back to "test_ask".
        UseScriptedObject();
        screen->QueueMessage(pText, nButtons, "");
    }

    // One tick of the driver on the next tick count; keys wait for the tick after the box opened.
    void Tick()
    {
        // The count moves before the driver runs, so a box opened by this call belongs to the new
        // count and a key sent right after it is still too early.
        ++f.game.m_nTick;
        nNow += 50;
        screen->RunTick(f.game.m_nTick, nNow);
    }
    // Moves the count without running the driver: the open box now accepts input, yet no waiting
    // event is taken from the queue.
    void NextTick() { ++f.game.m_nTick; }

    CMessageBoxForm* Box() const
    {
        // The state tells which class of form is open, so the cast is made only for kPopupMessage.
        // With another popup, or none, the result is null.
        return screen->m_popupState == kPopupMessage ? static_cast<CMessageBoxForm*>(screen->m_popupForm)
                                                     : nullptr;
    }
    // The lines of a text box, shown then waiting, without blank ones, joined by "|".
    static std::string Text(CGameTextBox* pText)
    {
        // A missing text box gives a readable word, so a failed comparison prints it instead of
        // crashing.
        if (!pText)
            return "<none>";
        std::string text;
        // Shown lines come before waiting ones, which keeps the reading order when part of a text
        // has not been shown yet.
        for (const CGameValueArray<CGameTextLine>* pLines : {&pText->m_visibleLines, &pText->m_pendingLines})
        {
            for (int i = 0; i < pLines->GetCount(); ++i)
            {
                const std::string line = pLines->GetAt(i)->m_text.GetString();
                if (!line.empty())
                    text += (text.empty() ? "" : "|") + line;
            }
        }
        return text;
    }
    std::string QueuedText(int nIndex) const
    {
        return Text(screen->m_events.GetAt(nIndex)->m_pTextBox.get());
    }
    CScriptHost& Host() { return f.game.m_ScriptHost; }
    // The script ran again: its message waits in the queue.
    bool ScriptRan() const { return screen->HasQueuedMessage() && QueuedText(0) == "answered"; }

    WindowFixture f;
    // Must be declared after the fixture whose game it takes: members are built in this order and
    // destroyed in reverse.
    MessageBoxSlots slots{f.game};
    EventScreen* screen = nullptr; // owned by the game
    CMapArea* map = nullptr;
    CMapObject* pScripted = nullptr;
    // The clock handed to RunTick. It moves by 50 per Tick, so the first one sees 100050.
    uint32_t nNow = 100000;
};

} // namespace

TEST_F(GameEventQueue, EventsRunFirstInFirstOutAndTheLastOneOnRequest)
{
    screen->QueueJail("test_prison");
    screen->QueueConversation("test_smith");
    screen->QueueEvent(kGameEventMark, 0);
    EXPECT_EQ(screen->IsEventQueued(kGameEventTalk), 1);
    // Two other events and a mark are waiting, but none of them is a message, so both checks for
    // messages answer 0.
    EXPECT_EQ(screen->IsEventQueued(kGameEventMessage), 0);
    EXPECT_EQ(screen->HasQueuedMessage(), 0);

    // With 1 the newest event is taken, so the mark runs before the jail although it was queued
    // last. With 0 the oldest goes next, which leaves the conversation alone in the queue.
    screen->RunNextEvent(1);
    screen->RunNextEvent(0);
    EXPECT_EQ(screen->m_events.GetCount(), 1);
    EXPECT_EQ(screen->IsEventQueued(kGameEventTalk), 1);
    screen->RunNextEvent(0);
    screen->RunNextEvent(0); // an empty queue runs nothing
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"mark", "jail test_prison", "talk test_smith"}));
    EXPECT_EQ(screen->m_events.GetCount(), 0);
}

TEST_F(GameEventQueue, EachTypeRunsItsOperationWithItsFields)
{
    auto add = [this](uint32_t nType, const char* pId, uint16_t nArgument)
    {
        // Fills the fields directly and alike for every type that uses this helper. The logged
        // line then shows which of them the operation reads: "enter test_gate 5" takes the id and
        // m_value1, "steal 7" takes m_argument.
        CGameEvent* pEvent = new CGameEvent;
        pEvent->m_type = nType;
        pEvent->m_id.Assign(pId);
        pEvent->m_text.Assign("a trap");
        pEvent->m_value1 = 5;
        pEvent->m_argument = nArgument;
        screen->m_events.Add(pEvent);
    };
    struct Case
    {
        // Queues the event only when the loop calls it, so each case meets an empty queue and a
        // cleared log.
        std::function<void()> queue;
        const char* want;
    };
    // The 3 given to the mark, recall, portal and recharge events must leave no trace in their
    // lines. For the enchantment, 0x10000 + 45 is 65581, whose low 16 bits are 45.
    const Case cases[] = {
        {[&] { add(kGameEventMoveNamed, "test_gate", 0); }, "enter test_gate 5"},
        {[&] { screen->QueueJail("test_cell"); }, "jail test_cell"},
        {[&] { screen->QueueConversation("test_smith"); }, "talk test_smith"},
        {[&] { add(kGameEventTrapPrompt, "", 0); }, "trap a trap"},
        {[&] { screen->QueueEvent(kGameEventMark, 3); }, "mark"},
        {[&] { screen->QueueEvent(kGameEventRecall, 3); }, "recall"},
        {[&] { screen->QueueEvent(kGameEventTownPortal, 3); }, "portal"},
        {[&] { screen->QueueEvent(kGameEventRecharge, 3); }, "recharge"},
        // The skill is kept in 16 bits.
        {[&] { screen->QueueEvent(kGameEventEnchant, 0x10000 + 45); }, "enchant 45"},
        {[&] { add(kGameEventSteal, "", 7); }, "steal 7"},
        {[&] { add(kGameEventCreatureInfo, "", 9); }, "info 9"},
    };
    for (const Case& c : cases)
    {
        screen->calls.clear();
        c.queue();
        screen->RunNextEvent(0);
        EXPECT_EQ(screen->calls, std::vector<std::string>{c.want}) << c.want;
        // A leftover event would be the oldest in the queue and would run in place of the next
        // case's own.
        EXPECT_EQ(screen->m_events.GetCount(), 0) << c.want;
    }
}

TEST_F(GameEventQueue, QueuedMovesKeepTheirFieldsForTheTransitions)
{
    // These events are inspected but not run, since EventScreen does not replace their operations
    // and they would act on the real screen.
    screen->QueueTurn(3);
    screen->QueueSetPosition(12, -4);
    screen->QueueStepBack();
    screen->QueueShipTravel("test_harbour", "Sail to the harbour?");
    ASSERT_EQ(screen->m_events.GetCount(), 4);
    const CGameEvent& turn = *screen->m_events.GetAt(0);
    EXPECT_EQ(turn.m_type, kGameEventTurn);
    EXPECT_EQ(turn.m_value3, 3u);
    const CGameEvent& place = *screen->m_events.GetAt(1);
    EXPECT_EQ(place.m_type, kGameEventSetPosition);
    EXPECT_EQ(place.m_x, 12);
    // A negative coordinate must come out of the event with its sign.
    EXPECT_EQ(place.m_y, -4);
    EXPECT_EQ(screen->m_events.GetAt(2)->m_type, kGameEventStepBack);
    const CGameEvent& ship = *screen->m_events.GetAt(3);
    EXPECT_EQ(ship.m_type, kGameEventShipTravel);
    EXPECT_STREQ(ship.m_id.GetString(), "test_harbour");
    EXPECT_STREQ(ship.m_text.GetString(), "Sail to the harbour?");
}

TEST_F(GameEventQueue, UnknownTypesAssertAndAreDropped)
{
    // Each round expects one halt of its own, not a running total. The event must be gone all the
    // same, or the next call would meet it again and the queue would never move on.
    for (uint32_t nType : {0u, 13u, 23u})
    {
        CGameEvent* pEvent = new CGameEvent;
        pEvent->m_type = nType;
        screen->m_events.Add(pEvent);
        screen->RunNextEvent(0);
        testing_support::ExpectDebugHalts(1, testing::Message() << nType);
        EXPECT_EQ(screen->m_events.GetCount(), 0) << nType;
    }
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(GameEventQueue, AMessageShowsItsTextAndButtonsWithTheClickByDefault)
{
    // The null sound asks for the default, which is already filled in while the message waits.
    screen->QueueMessage("The door is locked.", kMessageYes | kMessageNo, nullptr);
    ASSERT_EQ(screen->HasQueuedMessage(), 1);
    const CGameEvent& event = *screen->m_events.GetAt(0);
    EXPECT_EQ(event.m_messageFlags, kMessageYes | kMessageNo);
    EXPECT_STREQ(event.m_sound.GetString(), "bsnd_click");
    ASSERT_TRUE(event.m_pTextBox);
    EXPECT_EQ(event.m_pTextBox->m_nWidth, 380 * 4 / 5);
    // While it waits, the text belongs to the play screen; the box that shows it later has no
    // parent.
    EXPECT_EQ(event.m_pTextBox->m_pForm, screen);

    Tick();
    CMessageBoxForm* pBox = Box();
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(screen->m_events.GetCount(), 0);
    EXPECT_EQ(pBox->m_nMask, kMessageYes | kMessageNo);
    EXPECT_EQ(pBox->m_nButtonCount, 2);
    EXPECT_EQ(pBox->m_pParent, nullptr) << "its buttons must not reach the screen's commands";
    EXPECT_EQ(Text(pBox->m_pTextBox), "The door is locked.");
    EXPECT_EQ(pBox->m_pTextBox->m_nFace, 1);
    EXPECT_EQ(pBox->m_pTextBox->m_nColors[2], 0x285050u);
    EXPECT_EQ(pBox->m_pTextBox->m_nBackgroundColor, 0x94D6E7u);
    EXPECT_EQ(pBox->m_pTextBox->m_bBackgroundOn, 0);
    EXPECT_EQ(pBox->m_pTextBox->m_bCentred, 1);
    // The queue is empty by now, so the open box alone is enough to keep the screen busy.
    EXPECT_EQ(screen->IsBusy(), 1);
}

TEST_F(GameEventQueue, AppendMessageCollectsTheMessagesOfOneActionInOneBox)
{
    screen->AppendMessage("You find a key.", 2);
    ASSERT_EQ(screen->m_events.GetCount(), 1);
    EXPECT_EQ(screen->m_events.GetAt(0)->m_messageFlags, 0u);
    EXPECT_STREQ(screen->m_events.GetAt(0)->m_sound.GetString(), "bsnd_click");
    // The last event is a message, so the text joins it as a further line and the count stays at
    // 1.
    screen->AppendMessage("It is rusty.", 0);
    EXPECT_EQ(screen->m_events.GetCount(), 1);
    EXPECT_EQ(QueuedText(0), "You find a key.|It is rusty.");

    // After another kind of event the next text starts a box of its own.
    screen->QueueTurn(1);
    screen->AppendMessage("You turn.", 0);
    // Message, turn, message: only the newest event can take more text. Adding to the first box
    // instead would show "You turn." before the turn had run.
    ASSERT_EQ(screen->m_events.GetCount(), 3);
    EXPECT_EQ(screen->m_events.GetAt(2)->m_type, kGameEventMessage);
    EXPECT_EQ(QueuedText(2), "You turn.");

    // Flags 0 show the Ok button.
    screen->RunNextEvent(0);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->m_nMask, kMessageOk);
    EXPECT_EQ(Box()->m_nButtonCount, 1);
    EXPECT_EQ(Text(Box()->m_pTextBox), "You find a key.|It is rusty.");
}

TEST_F(GameEventQueue, TwoMessagesOfOneTickShowOneAfterTheOther)
{
    screen->QueueMessage("First", 1, nullptr);
    screen->QueueMessage("Second", 1, nullptr);
    Tick();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Text(Box()->m_pTextBox), "First");
    // The second tick finds the box still open and leaves "Second" in the queue. It also moves the
    // count on, so the key below is accepted.
    Tick();
    EXPECT_EQ(Text(Box()->m_pTextBox), "First") << "no event runs while the box is open";
    EXPECT_EQ(screen->m_events.GetCount(), 1);

    // The key closes the box at once, but the next message has to wait for the driver's next tick.
    EXPECT_EQ(screen->OnKey(kMessageKeyUse), 0);
    EXPECT_EQ(screen->m_popupForm, nullptr);
    EXPECT_EQ(screen->m_popupState, kPopupNone);
    Tick();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Text(Box()->m_pTextBox), "Second");
    // Opening a box over an open one raises a halt, so zero halts means the first was closed in
    // time.
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(GameEventQueue, AQuestionAnsweredByKeyContinuesTheScriptOnce)
{
    struct Case
    {
        int nButtons;
        uint16_t nKey;
        int nAnswer;
    };
    // The answer depends on the key and not on the wording of the buttons: use gives 1 and cancel
    // gives 2 for both pairs.
    const Case cases[] = {
        {kMessageYes | kMessageNo, kMessageKeyUse, 1},
        {kMessageYes | kMessageNo, kMessageKeyCancel, 2},
        {kMessageOk | kMessageCancel, kMessageKeyUse, 1},
        {kMessageOk | kMessageCancel, kMessageKeyCancel, 2},
    };
    for (const Case& c : cases)
    {
        AskFromScript("Open the chest?", c.nButtons);
        Tick();
        ASSERT_NE(Box(), nullptr);
        // The key counts as handled but changes nothing. Otherwise the key press that led to the
        // question could also answer it unread.
        EXPECT_EQ(screen->OnKey(c.nKey), 0) << "the key of the opening tick waits";
        ASSERT_NE(Box(), nullptr);
        // A full Tick is not needed here, as the count alone decides whether the box takes the
        // key.
        NextTick();
        EXPECT_EQ(screen->OnKey(c.nKey), 0);
        EXPECT_EQ(screen->m_popupForm, nullptr);
        EXPECT_EQ(Host().GetAnswer(), c.nAnswer) << c.nButtons << " " << c.nKey;
        EXPECT_TRUE(ScriptRan());
        // The single event is the script's "answered" message; a second run would have added
        // another.
        EXPECT_EQ(screen->m_events.GetCount(), 1) << "the script ran once";
        EXPECT_TRUE(screen->commands.empty());
        // Shows and closes the "answered" box, so that the next case starts without a popup or a
        // waiting event.
        screen->RunNextEvent(0);
        screen->ClosePopup();
    }
}

TEST_F(GameEventQueue, AnOkMessageDoesNotContinueTheScript)
{
    AskFromScript("It is locked.", kMessageOk);
    Tick();
    NextTick();
    screen->OnKey(kMessageKeyUse);
    EXPECT_EQ(screen->m_popupForm, nullptr);
    // A lone Ok is no question: the answer stays 0, and the empty queue shows that the script did
    // not run again.
    EXPECT_EQ(Host().GetAnswer(), 0);
    EXPECT_EQ(screen->m_events.GetCount(), 0);
}

TEST_F(GameEventQueue, ATapOnAButtonAnswersOnce)
{
    AskFromScript("Open the chest?", kMessageYes | kMessageNo);
    Tick();
    ASSERT_NE(Box(), nullptr);
    NextTick();
    // The index is the button's own place and not its position among the visible ones: this box
    // shows two buttons, and No is still number 3.
    const CGameWidget& no = Box()->m_buttons[3];
    const int x = no.m_nX + no.m_nWidth / 2;
    const int y = no.m_nY + no.m_nHeight / 2;
    // The third argument is 1 for pen down and 0 for pen up. The answer is given on release.
    EXPECT_EQ(screen->OnPen(x, y, 1, 0), 0);
    EXPECT_NE(Box(), nullptr) << "a press alone does not answer";
    EXPECT_EQ(screen->OnPen(x, y, 0, 0), 0);
    EXPECT_EQ(screen->m_popupForm, nullptr);
    EXPECT_EQ(Host().GetAnswer(), 2);
    EXPECT_EQ(screen->m_events.GetCount(), 1);
    EXPECT_TRUE(screen->commands.empty());
}

TEST_F(GameEventQueue, AttackOnAMapThatForbidsItShowsAMessageAfterTheTick)
{
    map->m_nFlags |= kMapDenyAttack;
    // The key itself opens nothing; the refusal waits in the queue until the driver runs.
    screen->OnKey(kKeyAttack);
    EXPECT_EQ(Box(), nullptr);
    Tick();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Text(Box()->m_pTextBox), "Attack is forbidden on this map.");
    EXPECT_EQ(Box()->m_nMask, kMessageOk);
}

TEST_F(GameEventQueue, ThePendingMessageOfTheGameShowsWithOk)
{
    f.game.m_bPendingMessage = 1;
    f.game.m_PendingMessage.Assign("Welcome back.");
    Tick();
    // The flag is dropped by the tick that shows the box, so later ticks do not bring the same
    // message up again.
    EXPECT_EQ(f.game.m_bPendingMessage, 0);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Text(Box()->m_pTextBox), "Welcome back.");
    EXPECT_EQ(Box()->m_nMask, kMessageOk);
    NextTick();
    screen->OnKey(kMessageKeyUse);
    EXPECT_STREQ(f.game.m_PendingMessage.GetString(), "");
}

TEST_F(GameEventQueue, QueuedEventsMakeTheScreenBusy)
{
    screen->QueueTurn(1);
    EXPECT_EQ(screen->IsBusy(), 1);
    // The turn has not run yet, so the key must not start a step that would move the party before
    // its queued turn.
    screen->OnKey(kKeyForward);
    EXPECT_EQ(screen->m_moving, 0);
}

TEST_F(GameEventQueue, ResetDropsTheQueueAndTheOpenBox)
{
    screen->QueueMessage("Shown", 1, nullptr);
    screen->QueueMessage("Never shown", 1, nullptr);
    screen->QueueTurn(2);
    // Opens the first box and leaves a message and a turn waiting, so the reset has both an open
    // form and a filled queue to clear.
    screen->RunNextEvent(0);
    ASSERT_NE(Box(), nullptr);
    screen->Reset();
    EXPECT_EQ(screen->m_events.GetCount(), 0);
    EXPECT_EQ(screen->m_popupForm, nullptr);
    EXPECT_EQ(screen->m_pEventPopup, nullptr);
    EXPECT_EQ(screen->m_popupState, kPopupNone);
}

TEST_F(GameEventQueue, ABoxOverAnOpenOneAssertsAndReplacesIt)
{
    screen->QueueMessage("One", 1, nullptr);
    screen->QueueMessage("Two", 1, nullptr);
    screen->RunNextEvent(0);
    // Calling RunNextEvent directly goes past the driver's wait for the open box, which is how two
    // boxes can meet. The newer one wins, after one halt.
    screen->RunNextEvent(0);
    testing_support::ExpectDebugHalts(1);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Text(Box()->m_pTextBox), "Two");
    // m_pEventPopup owns the box and m_popupForm merely points at it. If the two differed, the
    // plain pointer could be left on a deleted box.
    EXPECT_EQ(screen->m_pEventPopup.get(), screen->m_popupForm);
}

TEST_F(GameEventQueue, AnItemChoiceGivesTheChosenKeyToTheScript)
{
    // The queue and the form work on this very list, so it has to live until the popup has closed.
    CGameListBox list;
    list.Attach(screen);
    list.AddItem("test_sword", "A sword", 0);
    list.AddItem("test_shield", "A shield", 0);
    UseScriptedObject();
    Host().CreateObjectList("Choose");
    screen->QueueItemChoice(&list);
    Tick();
    ASSERT_EQ(screen->m_popupState, kPopupItemChoice);
    auto* pForm = static_cast<CListSelectForm*>(screen->m_popupForm);
    EXPECT_STREQ(pForm->m_title.m_text.GetString(), "What do you want?");
    // The form has changed the caller's list to suit its own frame, which shows that it displays
    // this object and not a copy.
    EXPECT_EQ(list.m_bBackground, 0);
    EXPECT_EQ(list.m_bFrame, 0);
    EXPECT_EQ(list.m_nFace, 1);

    // Rows count from 0, so this is the shield. The script receives the row's key "test_shield",
    // not its shown text "A shield".
    list.SetSelection(1);
    NextTick();
    const int x = pForm->m_ok.m_nX + pForm->m_ok.m_nWidth / 2;
    const int y = pForm->m_ok.m_nY + pForm->m_ok.m_nHeight / 2;
    screen->OnPen(x, y, 1, 0);
    screen->OnPen(x, y, 0, 0);
    EXPECT_EQ(screen->m_popupForm, nullptr);
    EXPECT_STREQ(Host().GetObjectListResult(), "test_shield");
    EXPECT_TRUE(ScriptRan());
}

TEST_F(GameEventQueue, ASceneEventStacksThePlayScreenUnderTheScene)
{
    testing_support::ScreenLog log;
    auto* pSceneScreen = new testing_support::RecordingGameScreen("scene", &log);
    f.game.m_apScreens[kScreenScene] = pSceneScreen; // the game owns it
    pSceneScreen->Attach(&f.game);
    CScene* pScene = new CScene;
    pScene->GetId().SetName("test_intro");
    f.game.m_scenes.AddScene(pScene);
    f.game.m_pCurrentScreen = screen;

    // A scene that is not in the table is dropped: no screen opens and the play screen stays
    // current.
    screen->QueueScene("test_nosuchscene");
    screen->RunNextEvent(0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(f.game.m_pCurrentScreen, screen);

    screen->QueueScene("test_intro");
    screen->RunNextEvent(0);
    EXPECT_EQ(log, std::vector<std::string>{"scene open 1 0"});
    EXPECT_EQ(pSceneScreen->m_openedWith2, pScene);
    EXPECT_EQ(f.game.m_pCurrentScreen, pSceneScreen);
    ASSERT_EQ(f.game.m_pScreenStack->GetCount(), 1);
    EXPECT_EQ(f.game.m_pScreenStack->GetAt(0), screen);
    // Nothing here closes the scene, so the play screen is taken off the stack by hand before the
    // fixture goes.
    f.game.m_pScreenStack->RemoveAt(0);
}

TEST_F(GameEventQueue, StepEventsGoToTheBlocksOfTheCellsEnteredAndLeft)
{
    screen->m_prevX = 10;
    screen->m_prevY = 21;
    screen->RaiseStepOff();
    screen->RaiseStepOn();
    // A previous column of -1 means that no cell was left. The second step-off is therefore
    // silent, and two lines remain from three calls.
    screen->m_prevX = -1;
    screen->RaiseStepOff();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"dispatch 2 1 10 21 -1", "dispatch 1 1 10 20 -1"}));
}

TEST_F(GameEventQueue, EmbeddedFormsLetGoWithoutBeingDeletedAndOtherStatesAssert)
{
    // Lives on the stack, so deleting it on a popup result would be an error. Letting go may only
    // clear the pointer and the state, and the same form serves all three rounds.
    CGameForm embedded;
    for (int nState : {kPopupMarkRecall, kPopupEnchant, kPopupTravel})
    {
        screen->m_popupForm = &embedded;
        screen->m_popupState = nState;
        EXPECT_EQ(screen->OnPopupResult(1), 0);
        EXPECT_EQ(screen->m_popupForm, nullptr) << nState;
        EXPECT_EQ(screen->m_popupState, kPopupNone) << nState;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
    // This state is not among those that OnPopupResult lets go of quietly, so it raises the one
    // halt expected.
    screen->m_popupState = kPopupSpell;
    screen->OnPopupResult(1);
    testing_support::ExpectDebugHalts(1);
}
