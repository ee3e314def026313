#include "ConversationFixture.h"

#include "engine/screens/GameEvent.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "tests/support/DebugHalts.h"

#include <gmock/gmock.h>

#include <memory>

using conversation_testing::ConversationFixture;
using conversation_testing::RecordingEditorHost;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace
{

// Adds nothing to the fixture; it gives these tests a suite of their own beside MonsterTalkTest,
// which shares the same base.
class ConversationScreenTest : public ConversationFixture
{
};

TEST_F(ConversationScreenTest, WithoutAnApplicableGreetingTheNpcIsSilentAndTheTopicsShowAtOnce)
{
    // A condition that never holds leaves the list without a usable response, so the talk opens
    // with the silence line in place of a greeting.
    Greeting({Response("Never said", {Condition(CTopicCondition::kNever)})});
    Topic("test_weather", "Weather", {Response("Rain.")});
    Talk();
    ASSERT_EQ(game.m_pCurrentScreen, screen);
    EXPECT_THAT(Lines(), ElementsAre("0*(silence)"));
    EXPECT_THAT(EntryTexts(), ElementsAre("Weather", "Goodbye"));
    EXPECT_TRUE(Entry("Weather")->IsEnabled());
}

TEST_F(ConversationScreenTest, TheGreetingIsSaidAndTopicsThatCannotApplyAreNotOffered)
{
    Greeting({Response("Welcome!")});
    // The first of two ways to keep a topic off the screen: the condition on the list itself
    // fails, though its response has none.
    CTopicList* pClosed = Topic("test_closed", "Closed", {Response("Hidden.")});
    pClosed->SetCondition(Condition(CTopicCondition::kNever));
    // The second way: the list has no condition, but none of its responses applies.
    Topic("test_none", "Nothing applies", {Response("Hidden.", {Condition(CTopicCondition::kNever)})});
    Topic("test_town", "Town", {Response("Quiet here.")});
    Talk();
    EXPECT_THAT(Lines(), ElementsAre("0*Welcome!"));
    EXPECT_THAT(EntryTexts(), ElementsAre("Town", "Goodbye"));
}

// Each row reopens the talk with other service flags or another interior, while the one topic
// stays the same.
TEST_F(ConversationScreenTest, ServiceEntriesFollowTheFlagsAndAnInteriorShowsNoneAndReadsBack)
{
    struct Case
    {
        uint8_t nServices;
        bool bInterior;
        std::vector<std::string> want;
    };
    // In the first row 1, 2, 4, 8 and 64 each add one entry ahead of the topic. In the third row
    // the interior hides the entries that 1 and 2 would give, and the last entry reads Back.
    const Case cases[] = {
        {1 | 2 | 4 | 8 | 64,
         false,
         {"Buy/sell", "Training", "Repair", "Enchant", "Cards", "Town", "Goodbye"}},
        {16 | 32, false, {"Town", "Goodbye"}}, // travel and sleeping are offered elsewhere
        {1 | 2, true, {"Town", "Back"}},
    };
    Topic("test_town", "Town", {Response("Quiet here.")});
    for (const Case& c : cases)
    {
        npc.m_nServices = c.nServices;
        // Null takes the interior away again, so a row does not depend on the one before it.
        AssignTextField(npc.m_pInteriorId, c.bInterior ? "test_inn" : nullptr);
        Talk();
        // The flags are widened to int because a uint8_t would be printed as a character.
        EXPECT_EQ(EntryTexts(), c.want) << int{c.nServices};
        // Leaves the talk so that the next row opens a new one.
        game.SwitchScreen(kScreenBack);
    }
}

TEST_F(ConversationScreenTest, ChoosingATopicMakesThePlayerAskAndTheNpcAnswer)
{
    Greeting({Response("Hello.")});
    // The last argument is the question the player says aloud. Topics made without it, such as
    // test_job below, add no player line when they are chosen.
    Topic("test_town", "Town", {Response("Quiet here.")}, "What about the town?");
    Talk();
    Press("Town");
    EXPECT_THAT(Lines(), ElementsAre("0*Hello.", "1*What about the town?", "0*Quiet here."));
    EXPECT_TRUE(Entry("Town")->IsEnabled());
}

TEST_F(ConversationScreenTest, AnAnswerLeadsToTheResponseThatTestsItAndThenBackToTheTopics)
{
    Greeting({Response("Hello.")});
    // Answers count from 1, so "No." is answer 2 and leads to "Sad.". The second response tests no
    // answer and has no other condition, yet it is passed over while an answer is being looked up.
    Topic("test_job", "Work",
          {Response("Will you help?", {}, {"Yes.", "No."}), Response("Not asked for an answer."),
           Response("Sad.", {AnswerIs(2)}), Response("Great.", {AnswerIs(1)})});
    Talk();
    Press("Work");
    // While the answers are up the topic area waits.
    EXPECT_THAT(EntryTexts(), ElementsAre("Work", "Goodbye", "Yes.", "No."));
    // The old entries stay in the list but are disabled, so the player has to answer before going
    // on.
    EXPECT_FALSE(Entry("Work")->IsEnabled());
    EXPECT_FALSE(Entry("Goodbye")->IsEnabled());

    Press("No.");
    EXPECT_THAT(Lines(), ElementsAre("0*Hello.", "0*Will you help?", "1*No.", "0*Sad."));
    // "Great." tests another answer: no response follows and the answer is forgotten.
    EXPECT_EQ(Answer(), 0);
    // The answers must be gone; the order in which the topic entries come back is left open.
    EXPECT_THAT(EntryTexts(), UnorderedElementsAre("Work", "Goodbye"));
    EXPECT_TRUE(Entry("Work")->IsEnabled());
}

TEST_F(ConversationScreenTest, GoNextChainsWithoutBulletAndGoFirstRestartsTheTopic)
{
    Greeting({Response("Hello.")});
    // The script of the first response asks for the next one in the list, which continues the same
    // speech: its line has a space where the star would be.
    Topic("test_story", "Story", {Response("Once,", {}, {}, "gonext();"), Response("a dragon.")});
    CTopicList* pLoop = Topic("test_loop", "Loop", {Response("Again", {}, {}, "gofirst();")});
    Talk();
    Press("Story");
    EXPECT_THAT(Lines(), ElementsAre("0*Hello.", "0*Once,", "0 a dragon."));

    // A response that always starts its topic again is shown once per response of the list, then ends.
    Press("Loop");
    EXPECT_THAT(Lines(), ElementsAre("0*Hello.", "0*Once,", "0 a dragon.", "0*Again", "0 Again"));
    // The length of the list bounds the restarts. With one response, "Again" appears once with a
    // bullet and once more without, and then the topic can be chosen again.
    EXPECT_EQ(pLoop->GetTopicCount(), 1);
    EXPECT_TRUE(Entry("Loop")->IsEnabled());
}

TEST_F(ConversationScreenTest, ScriptMessagesAreAddedWithoutBullet)
{
    Greeting({Response("Take this.", {}, {}, "message(\"You got a key.\");")});
    Talk();
    EXPECT_THAT(Lines(), ElementsAre("0*Take this.", "2 You got a key."));
}

TEST_F(ConversationScreenTest, MoreThanEightChoicesShowEightRowsAndTheArrows)
{
    std::string script = "createobjectlist(\"Pick\");";
    // Ten rows, from id_a to id_j, two more than a page holds.
    for (char c = 'a'; c <= 'j'; ++c)
        script += std::string("addobjecttolist(\"id_") + c + "\", \"Row " + c + "\");";
    Greeting({Response("Choose.", {}, {}, script.c_str()), Response("Done.")});
    Talk();
    CGameListBox* pList = ChoiceList();
    ASSERT_NE(pList, nullptr);
    // The list keeps all ten rows; only the page and the height are limited to eight.
    EXPECT_EQ(pList->m_items.GetCount(), 10);
    EXPECT_EQ(pList->m_nRowsPerPage, 8);
    EXPECT_EQ(pList->m_nHeight, 8 * pList->m_nRowHeight);
    // The dash belongs to the row on show only: the player's line further down is "Row j" without
    // it.
    EXPECT_STREQ(pList->m_items.GetAt(0)->m_Text.GetString(), "- Row a");
    // The command numbers are written out, so this check does not follow a change of the screen's
    // constants.
    for (uint32_t nCommand : {0x6100u, 0x6200u, 0x6300u, 0x6400u})
        EXPECT_TRUE(ShowsButton(nCommand)) << nCommand;

    // The arrow moves by a whole page: the first row shown goes from 0 to 8, not to 2, so the
    // second page holds just rows 8 and 9.
    screen->OnCommand(CConversationScreen::kCmdChoiceDown);
    EXPECT_EQ(pList->m_nFirstShown, 8);
    // Selections count from 0, so 9 is the tenth row, "Row j".
    pList->SetSelection(9);
    screen->OnCommand(CConversationScreen::kCmdChoiceOk);
    // The script gets the id of the row, while the conversation shows its text. With the result
    // set, the greeting list goes on to "Done.".
    EXPECT_STREQ(game.m_ScriptHost.GetObjectListResult(), "id_j");
    EXPECT_EQ(ChoiceList(), nullptr);
    EXPECT_THAT(Lines(), ElementsAre("0*Choose.", "1*Row j", "0*Done."));
}

TEST_F(ConversationScreenTest, AFewChoicesShowNoArrows)
{
    // A single row fits on the page, so there is nothing to scroll and only the arrows are left
    // out.
    Greeting({Response("Choose.", {}, {}, "createobjectlist(\"Pick\"); addobjecttolist(\"a\", \"One\");")});
    Talk();
    ASSERT_NE(ChoiceList(), nullptr);
    EXPECT_FALSE(ShowsButton(CConversationScreen::kCmdChoiceUp));
    EXPECT_FALSE(ShowsButton(CConversationScreen::kCmdChoiceDown));
    EXPECT_TRUE(ShowsButton(CConversationScreen::kCmdChoiceOk));
}

TEST_F(ConversationScreenTest, AnEmptyChoiceListWaitsForCancelAndThePlayerSaysEllipsis)
{
    Greeting({Response("Choose.", {}, {}, "createobjectlist(\"Pick\");")});
    Topic("test_town", "Town", {Response("Quiet here.")});
    Talk();
    ASSERT_NE(ChoiceList(), nullptr);
    EXPECT_TRUE(ShowsButton(CConversationScreen::kCmdChoiceOk));
    EXPECT_TRUE(ShowsButton(CConversationScreen::kCmdChoiceCancel));

    // OK with no row to choose is ignored and the list stays up, which leaves Cancel as the way
    // out.
    screen->OnCommand(CConversationScreen::kCmdChoiceOk);
    EXPECT_NE(ChoiceList(), nullptr);

    // A leftover result is planted first, so the check below shows that Cancel clears it and a
    // script cannot read an older choice.
    game.m_ScriptHost.SetObjectListResult("old");
    screen->OnCommand(CConversationScreen::kCmdChoiceCancel);
    EXPECT_EQ(ChoiceList(), nullptr);
    EXPECT_STREQ(game.m_ScriptHost.GetObjectListResult(), "");
    EXPECT_THAT(Lines(), ElementsAre("0*Choose.", "1*..."));
    // The greeting has no further response, so the topics come up after the cancelled choice.
    EXPECT_THAT(EntryTexts(), ElementsAre("Town", "Goodbye"));
}

TEST_F(ConversationScreenTest, ALongResponseWaitsBehindContinueAndTheAnswersComeOnTheLastPage)
{
    std::string text;
    // 600 characters, more than one page of the conversation holds.
    for (int i = 0; i < 120; ++i)
        text += "word ";
    Greeting({Response(text.c_str(), {}, {"Fine."}), Response("Good.", {AnswerIs(1)})});
    Talk();
    EXPECT_TRUE(ShowsButton(CConversationScreen::kCmdContinue));
    // The answers must not be offered before the whole text has been shown.
    EXPECT_EQ(Entry("Fine."), nullptr);

    // The limit of ten presses ends the loop even if Continue never goes away; the check after it
    // then fails instead of the test hanging.
    for (int nPage = 0; ShowsButton(CConversationScreen::kCmdContinue) && nPage < 10; ++nPage)
        screen->OnCommand(CConversationScreen::kCmdContinue);
    EXPECT_FALSE(ShowsButton(CConversationScreen::kCmdContinue));
    ASSERT_NE(Entry("Fine."), nullptr);
    Press("Fine.");
    // Only the last line is compared, so the test does not depend on how the long text is split.
    EXPECT_EQ(Lines().back(), "0*Good.");
}

TEST_F(ConversationScreenTest, TheScriptsGoodbyeLeavesOnlyGoodbye)
{
    // Without the script's goodbye this flag would add Buy/sell, and the topic below would be
    // offered too.
    npc.m_nServices = 1;
    Greeting({Response("Leave me.", {}, {}, "goodbye();")});
    Topic("test_town", "Town", {Response("Quiet here.")});
    Talk();
    EXPECT_THAT(EntryTexts(), ElementsAre("Goodbye"));
    EXPECT_TRUE(Entry("Goodbye")->IsEnabled());
}

TEST_F(ConversationScreenTest, RefreshedTopicsShowTheEditedRecordsAndTheAnswersOnShowGo)
{
    Greeting({Response("Hello.")});
    Topic("test_job", "Work", {Response("Will you help?", {}, {"Yes.", "No."})});
    Talk();
    // The records change while the talk is open: one more topic, and a service the NPC did not
    // have at the start.
    Topic("test_town", "Town", {Response("Quiet here.")});
    npc.m_nServices = 1;
    screen->RefreshTopics();
    EXPECT_THAT(EntryTexts(), UnorderedElementsAre("Buy/sell", "Work", "Town", "Goodbye"));
    EXPECT_TRUE(Entry("Town")->IsEnabled());
    // A refresh rebuilds the entries only; the spoken lines stay and the greeting is not said
    // again.
    EXPECT_THAT(Lines(), ElementsAre("0*Hello."));

    // The answers up at a refresh go with the response they belong to; the topics come back.
    Press("Work");
    screen->RefreshTopics();
    EXPECT_EQ(Entry("Yes."), nullptr);
    EXPECT_TRUE(Entry("Town")->IsEnabled());
    EXPECT_TRUE(Entry("Goodbye")->IsEnabled());

    // After the script's goodbye only Goodbye stays.
    Press("Work");
    Press("No.");
    // The service and both topics still apply, so a refresh that forgot the ended state would
    // bring them back.
    screen->EndConversation();
    screen->RefreshTopics();
    EXPECT_THAT(EntryTexts(), ElementsAre("Goodbye"));
    EXPECT_TRUE(Entry("Goodbye")->IsEnabled());
}

// The test player dialog's "Edit dialogues" gives the NPC's block copies of the lists it edited: answers up
// at that moment belong to a response that is gone, so they go and the topic area comes back.
TEST_F(ConversationScreenTest, AnswersOfAResponseWhoseRecordsTheEditorReplacedGoWithIt)
{
    Greeting({Response("Hello.")});
    Topic("test_job", "Work",
          {Response("Will you help?", {}, {"Yes.", "No."}), Response("Thanks.", {AnswerIs(1)})});
    Talk();
    Press("Work");
    ASSERT_NE(Entry("Yes."), nullptr);
    // Copying a clone back changes no text, only the records behind it, so the checks turn on
    // whether the screen still holds on to the old ones.
    const std::unique_ptr<CDialogue> edited(Block().Clone());
    Block().CopyFrom(*edited);
    screen->RefreshTopics();
    EXPECT_EQ(Entry("Yes."), nullptr);
    EXPECT_TRUE(Entry("Work")->IsEnabled());
    EXPECT_TRUE(Entry("Goodbye")->IsEnabled());
    // What was already said stays, even though the response it came from has been replaced.
    EXPECT_THAT(Lines(), ElementsAre("0*Hello.", "0*Will you help?"));

    // The edited records answer as before.
    Press("Work");
    Press("Yes.");
    EXPECT_EQ(Lines().back(), "0*Thanks.");
    // No internal error was reported on the way, neither by the refresh nor by the answer that
    // followed.
    EXPECT_EQ(DebugHaltCount(), 0);
}

// "Edit dialogues" while the shop stands over the conversation: back from the shop, the topic area is built
// from the NPC's new records.
TEST_F(ConversationScreenTest, BackFromTheShopTheTopicsFollowRecordsTheEditorReplaced)
{
    npc.m_nServices = 1;
    Greeting({Response("Hello.")});
    Topic("test_job", "Work", {Response("Will you help?")});
    Talk();
    ASSERT_NE(Entry("Buy/sell"), nullptr);
    const std::unique_ptr<CDialogue> edited(Block().Clone());
    Block().CopyFrom(*edited);
    // Called directly in place of a real visit to the shop. No RefreshTopics comes before it, so
    // Resume itself has to pick up the new records.
    screen->Resume();
    EXPECT_THAT(EntryTexts(), UnorderedElementsAre("Buy/sell", "Work", "Goodbye"));
    Press("Work");
    EXPECT_EQ(Lines().back(), "0*Will you help?");
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(ConversationScreenTest, GoodbyeGoesBackBelowOrEndsTheHostingDialog)
{
    // nWant is the screen id that pressing the entry returns, 0 for no change of screen; wantEnded
    // lists what the editor host was told when the talk ended.
    struct Case
    {
        bool bEditor;
        bool bDialogOpen;
        const char* pInterior;
        bool bFromServices;
        const char* pEntry;
        int nWant;
        std::vector<int> wantEnded;
    };
    // Whether the host's dialog is open decides between 0 and going back; an interior matters only
    // when the services screen lies on the stack. In the last row the host is told of the end and
    // the game still goes back, as no dialog is open.
    const Case cases[] = {
        {false, false, nullptr, false, "Goodbye", static_cast<int>(kScreenBack), {}},
        {true, true, nullptr, false, "Goodbye", 0, {1}},
        // An NPC with an interior goes back to its services whatever hosts the talk.
        {true, true, "test_inn", true, "Back", static_cast<int>(kScreenBack), {}},
        // An interior that the editor gave the NPC during a talk begun on play: Back ends the talk.
        {true, true, "test_inn", false, "Back", 0, {1}},
        {true, false, nullptr, false, "Goodbye", static_cast<int>(kScreenBack), {1}},
    };
    Greeting({Response("Hello.")});
    CGameScreen* pServices = game.GetScreen(kScreenNpcServices);
    ASSERT_NE(pServices, nullptr);
    for (const Case& c : cases)
    {
        std::unique_ptr<RecordingEditorHost> pHost;
        if (c.bEditor)
        {
            // A new host for each editor row, so that its list of ended talks holds this row's
            // calls only.
            pHost = std::make_unique<RecordingEditorHost>(&game);
            pHost->bDialogOpen = c.bDialogOpen;
        }
        AssignTextField(npc.m_pInteriorId, c.pInterior);
        Talk();
        // This is the only difference between the two test_inn rows, and it alone turns the result
        // from 0 into kScreenBack.
        if (c.bFromServices)
            game.m_pScreenStack->Add(pServices);
        // Set by hand so that the check after the press shows that leaving clears it.
        screen->m_bCityDoor = 1;
        EXPECT_EQ(Press(c.pEntry), c.nWant) << c.pEntry;
        EXPECT_EQ(screen->m_bCityDoor, 0);
        EXPECT_EQ(game.m_ScriptHost.m_nMode, kScriptModeMainGame);
        if (pHost)
        {
            EXPECT_EQ(pHost->ended, c.wantEnded) << c.pEntry << c.bFromServices;
        }
        // Taken off after each row, also where it was not added, so that the next row starts
        // without it.
        game.m_pScreenStack->Remove(pServices);
        game.SwitchScreen(kScreenBack);
    }
}

TEST_F(ConversationScreenTest, BuySellLeavesTheScreenOnTheStackForTheShop)
{
    npc.m_nServices = 1;
    Talk();
    // The press only returns the id of the shop. The fields checked next carry the NPC over to it,
    // and the keep flag holds this screen on the stack for the way back.
    EXPECT_EQ(Press("Buy/sell"), static_cast<int>(kScreenShop));
    EXPECT_EQ(screen->m_pHandOver2, &npc);
    EXPECT_EQ(screen->m_nHandOver1, 0);
    EXPECT_EQ(screen->m_bKeepSuspended, 1);
}

TEST_F(ConversationScreenTest, StaleCommandsAreRefusedWithoutHarm)
{
    Greeting({Response("Hello.")});
    Talk();
    // The NPC has no topics and no answers are up, so none of these commands belongs to an entry
    // on show.
    for (uint16_t nCommand : {uint16_t{0x1000 + 5}, uint16_t{0x4100 + 2}, uint16_t{0x7777}})
    {
        EXPECT_EQ(screen->OnCommand(nCommand), 0);
        // One halt is expected in each round, not a running total.
        testing_support::ExpectDebugHalts(1, testing::Message() << nCommand);
    }
    EXPECT_THAT(Lines(), ElementsAre("0*Hello."));
}

TEST_F(ConversationScreenTest, ATapOnTheFaceDoesNothing)
{
    Greeting({Response("Hello.")});
    Topic("test_town", "Town", {Response("Quiet here.")});
    Talk();
    const CGameWidget* pFace = nullptr;
    // The face has no accessor here, so it is looked up among the controls by its id.
    for (int i = 0; i < screen->m_controls.GetCount(); ++i)
        if (screen->m_controls.GetAt(i)->m_nId == CConversationScreen::kKeyFace)
            pFace = screen->m_controls.GetAt(i);
    // Fatal, because the pointer is used next and a tap on a hidden face would prove nothing.
    ASSERT_TRUE(pFace && pFace->IsVisible());
    const int x = pFace->m_nX + pFace->m_nWidth / 2;
    const int y = pFace->m_nY + pFace->m_nHeight / 2;
    // Pen down and up again at the centre of the face, sent through the game so that the tap takes
    // the usual way to the control.
    game.OnPen(x, y, 1, 0);
    game.OnPen(x, y, 0, 0);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    EXPECT_EQ(game.m_pCurrentScreen, screen);
    EXPECT_THAT(Lines(), ElementsAre("0*Hello."));
    EXPECT_THAT(EntryTexts(), ElementsAre("Town", "Goodbye"));
}

TEST_F(ConversationScreenTest, AnOpenWithoutNpcTypeIsAnInternalErrorNotACrash)
{
    screen->Open(1, nullptr, nullptr, 0);
    testing_support::ExpectDebugHalts(1);
    // Goodbye must still be answered after the failed opening, when the screen has no NPC to work
    // with.
    EXPECT_EQ(screen->OnCommand(CConversationScreen::kCmdGoodbye), 0);
}

TEST_F(ConversationScreenTest, InTheEditorThePlayScreensTalkRunsInTheTestPlayerDialog)
{
    RecordingEditorHost host(&game);
    CMainGameScreen* pMain = game.GetMainGameScreen();
    // The call reports success although the current screen does not change: the host receives the
    // NPC and runs the talk itself.
    EXPECT_EQ(pMain->RunConversation(nullptr, &npc, nullptr, 0), 1);
    EXPECT_THAT(host.talks, ElementsAre(&npc));
    EXPECT_EQ(game.m_pCurrentScreen, pMain);
}

// A monster type whose base type is "bres_cyclops" (in the game's table), and one of it.
class MonsterTalkTest : public ConversationFixture
{
protected:
    // The type names its base type by id, so the base type has to be in the game's table before a
    // talk looks for it.
    MonsterTalkTest()
    {
        auto* pBase = new CBaseMonsterType;
        pBase->GetId().SetName("bres_cyclops");
        // The slots are made before slot 6 is given its picture.
        pBase->SetSlotCount(kMonsterFrameSlots);
        pBase->SetPictureSlot(6, "bres_cyclopsface");
        game.m_MonsterTypeTable.AddBaseMonsterType(pBase);
        type.SetName("Cyclops");
        type.SetBaseTypeId("bres_cyclops");
        monster.m_pType = &type;
    }
    // Gives 1 when a conversation opened and 0 when the monster has no answer.
    int TalkToMonster() { return game.m_MonsterRulesHost.TalkToMonster(nullptr, nullptr, &monster); }

    // Declared before the monster that points to it, so it is destroyed after it.
    CMonsterType type;
    CMonsterInstance monster;
};

TEST_F(MonsterTalkTest, APlainMonsterTalksWithItsSharedGreeting)
{
    // The greeting lies in the game's own dialogue, not in an NPC's, and its list id is the id of
    // the monster's base type.
    game.m_dialogue.AddGreetingList(List("bres_cyclops", "", {Response("Grr.")}));
    EXPECT_EQ(TalkToMonster(), 1);
    ASSERT_EQ(game.m_pCurrentScreen, screen);
    EXPECT_THAT(Lines(), ElementsAre("0*Grr."));
    EXPECT_EQ(game.m_ScriptHost.m_nMode, kScriptModeConversation);
}

TEST_F(MonsterTalkTest, AMonsterWithoutGreetingOrWithASilentNpcTypeGivesNoAnswer)
{
    CMainGameScreen* pMain = game.GetMainGameScreen();
    // No greeting list exists for the base type yet: the player gets a queued message and stays on
    // the play screen.
    EXPECT_EQ(TalkToMonster(), 0);
    EXPECT_TRUE(pMain->HasQueuedMessage());
    EXPECT_EQ(game.m_pCurrentScreen, pMain);

    // The same result by another way: the monster now has an NPC type, but that type has no
    // dialogue.
    auto* pSilent = new CNpcType;
    pSilent->GetId().SetName("test_mute");
    game.m_npcTypes.Add(pSilent);
    type.SetNpcTypeId("test_mute");
    EXPECT_EQ(TalkToMonster(), 0);
    EXPECT_EQ(game.m_pCurrentScreen, pMain);
}

TEST_F(MonsterTalkTest, AMonsterOfAnNpcTypeTalksAsThatNpc)
{
    auto* pNpc = new CNpcType;
    pNpc->GetId().SetName("test_mara");
    AssignTextField(pNpc->m_pName, "Mara");
    // The dialogue has to be attached before the next line can fetch it and add a greeting.
    pNpc->SetDialogue(new CDialogue(pNpc));
    // This list id does not match the base type, so the greeting can only be found through the NPC
    // type.
    pNpc->GetDialogue()->AddGreetingList(List("test_hi", "", {Response("Hi there.")}));
    game.m_npcTypes.Add(pNpc);
    type.SetNpcTypeId("test_mara");
    EXPECT_EQ(TalkToMonster(), 1);
    ASSERT_EQ(game.m_pCurrentScreen, screen);
    EXPECT_THAT(Lines(), ElementsAre("0*Hi there."));
}

TEST_F(MonsterTalkTest, DetectMindQueuesOneCreatureInformationAtATime)
{
    // A Detect mind that reaches two creatures: the first one's information is shown, once.
    CMapArea map;
    CMonsterInstance second;
    second.m_pType = &type;
    game.m_MonsterRulesHost.QueueDetectMind(&map, &monster, 30);
    game.m_MonsterRulesHost.QueueDetectMind(&map, &second, 60);
    const CGameArray<CGameEvent>& events = game.GetMainGameScreen()->m_events;
    // The second call adds nothing while the first event waits, so the creature and the argument
    // 30 of the first call stand, not the 60 of the second.
    ASSERT_EQ(events.GetCount(), 1);
    EXPECT_EQ(events.GetAt(0)->m_type, kGameEventCreatureInfo);
    EXPECT_EQ(events.GetAt(0)->m_pCreature, &monster);
    EXPECT_EQ(events.GetAt(0)->m_argument, 30);
}

} // namespace
