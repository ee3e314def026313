/*
 * Checks who answers when the party talks to a door or when a talk is queued, and what the player
 * is told otherwise. The door's target names an NPC type, which each test registers with its own
 * dialogue, services, business and hours. A recording screen stands in the conversation slot, so a
 * started talk shows in its log and arguments, while a refusal shows as a message on the play
 * screen. Both ways in, TalkToObject() and TalkToNpcType(), are covered, and they do not accept
 * the same NPCs.
 */
#include "TalkFixture.h"

#include "engine/screens/player/ConversationScreen.h"
#include "engine/script/ScriptHost.h"
#include "engine/world/Dialogue.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/support/RecordingGameScreens.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Times are in minutes: noon is 720 and late evening is 1380.
constexpr uint32_t kNoon = 12 * 60;
constexpr uint32_t kLateEvening = 23 * 60;

// A city door object in front of the party whose target is the NPC type "test_smith".
class Talk : public talk_testing::TalkFixture
{
protected:
    Talk()
    {
        f.game.m_Prefs.m_nAutoSave = 0;
        door = f.Type(kKindCityDoor, "test_citydoor");
        // The object stands one cell north of the party, straight ahead of it. Its target is just
        // a name, so the NPC type can be added, replaced or left out afterwards.
        object = map->CreateMapObject(0, 10, 19);
        object->SetTarget("test_smith");
        f.game.m_pCurrentScreen = screen;
    }

    // Registers an NPC type under the id that a door's target refers to. Without bDialogue it has
    // no dialogue, and a null pBusiness leaves the interior id as it was; the tests combine these
    // to decide whether the NPC can answer. The business name is duplicated, so the type does not
    // depend on the caller's string.
    CNpcType* AddNpc(const char* pId, bool bDialogue, uint8_t nServices, const char* pBusiness,
                     uint8_t nHours)
    {
        CNpcType* pType = new CNpcType;
        pType->GetId().SetName(pId);
        if (bDialogue)
            pType->SetDialogue(new CDialogue);
        pType->m_nServices = nServices;
        if (pBusiness)
            pType->m_pInteriorId = strdup(pBusiness);
        pType->m_nOpenHours = nHours;
        f.game.m_npcTypes.Add(pType);
        return pType;
    }

    // A conversation screen that records how it was opened.
    testing_support::RecordingGameScreen* AddConversationScreen()
    {
        auto* pScreen = new testing_support::RecordingGameScreen("talk", &log);
        pScreen->Attach(&f.game);
        f.game.m_apScreens[kScreenConversation] = pScreen;
        return pScreen;
    }

    // The flag goes in and the answer comes back through the same variable. A refusal leaves it as
    // it was and a started conversation sets it to 0, so passing 1 makes the two distinguishable.
    // The flag also picks the sound of a refusal: silent for 1, the default click for 0.
    int TalkAtDoor(int nFlag)
    {
        int nAnswered = nFlag;
        screen->TalkToObject(map, object, door, &nAnswered);
        return nAnswered;
    }

    CMapObjectType* door = nullptr;
    CMapObject* object = nullptr;
    testing_support::ScreenLog log;
};

TEST_F(Talk, ADoorWithBusinessHoursAnswersOnlyWhenOpen)
{
    AddConversationScreen();
    struct Case
    {
        uint32_t nTime;
        uint8_t nHours;
        const char* refusal; // null: the conversation starts
    };
    // The hours are bit flags, so day and night together mean open at any time tested, as the last
    // case shows at 1380.
    for (const Case& c :
         {Case{kLateEvening, kNpcOpenByDay, "It's closed in the night-time."},
          Case{kNoon, kNpcOpenByDay, nullptr}, Case{kNoon, kNpcOpenByNight, "It's closed in the day-time."},
          Case{kLateEvening, kNpcOpenByDay | kNpcOpenByNight, nullptr}})
    {
        // Removes the smith of the previous case, so that the name leads to the one with this
        // case's hours.
        f.game.m_npcTypes.Clear();
        // No dialogue and no services: the business alone is enough for the door to open a
        // conversation.
        AddNpc("test_smith", false, 0, "test_forge", c.nHours);
        screen->m_gameMinutes = c.nTime;
        screen->messages.clear();
        log.clear();
        // An earlier case may have left the conversation as the current screen.
        f.game.m_pCurrentScreen = screen;
        const int nAnswered = TalkAtDoor(1);
        if (c.refusal)
        {
            ASSERT_EQ(screen->messages.size(), 1u) << c.nTime;
            EXPECT_EQ(screen->messages[0].text, c.refusal);
            EXPECT_EQ(screen->messages[0].nFlags, 0);
            EXPECT_EQ(screen->messages[0].sound, "") << "a quiet refusal when asked";
            EXPECT_EQ(nAnswered, 1);
            EXPECT_TRUE(log.empty());
        }
        else
        {
            EXPECT_TRUE(screen->messages.empty()) << c.nTime;
            EXPECT_EQ(nAnswered, 0);
            EXPECT_EQ(log, testing_support::ScreenLog{"talk open 1 0"});
        }
    }
}

TEST_F(Talk, AnNpcThatCannotAnswerSaysNoAnswer)
{
    AddConversationScreen();
    AddNpc("test_mute", false, 0, nullptr, kNpcOpenByDay);
    struct Case
    {
        const char* target;
        int nFlag;
        const char* sound;
    };
    // Three ways to have nobody to talk to: an NPC with nothing to offer, a name that is not
    // registered, and no target at all.
    for (const Case& c :
         {Case{"test_mute", 0, "<click>"}, Case{"test_nobody", 1, ""}, Case{nullptr, 0, "<click>"}})
    {
        object->SetTarget(c.target);
        screen->messages.clear();
        EXPECT_EQ(TalkAtDoor(c.nFlag), c.nFlag);
        ASSERT_EQ(screen->messages.size(), 1u);
        EXPECT_EQ(screen->messages[0].text, "No answer");
        EXPECT_EQ(screen->messages[0].nFlags, 0);
        EXPECT_EQ(screen->messages[0].sound, c.sound);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(Talk, TheConversationScreenGetsTheNpcAndTheObject)
{
    auto* pTalk = AddConversationScreen();
    CNpcType* pSmith = AddNpc("test_smith", true, kNpcServiceShop, nullptr, kNpcOpenByDay);
    screen->m_gameMinutes = kNoon;
    EXPECT_EQ(TalkAtDoor(1), 0);
    EXPECT_EQ(f.game.m_pCurrentScreen, pTalk);
    EXPECT_EQ(pTalk->m_openedWith2, pSmith);
    // The door's object is handed over along with the NPC; a queued talk passes null in its place.
    EXPECT_EQ(pTalk->m_openedWith3, object);
    EXPECT_EQ(f.game.m_ScriptHost.m_nMode, kScriptModeConversation);
}

TEST_F(Talk, WithoutAConversationScreenEveryTalkIsRefused)
{
    delete f.game.m_pConversationScreen;
    // Cleared after the delete, since a null pointer is what marks the screen as missing and the
    // old address must not be used again.
    f.game.m_pConversationScreen = nullptr;
    AddNpc("test_smith", true, 0, nullptr, kNpcOpenByDay);
    screen->m_gameMinutes = kNoon;
    EXPECT_EQ(TalkAtDoor(1), 1) << "the door stays shut";
    screen->TalkToNpcType("test_smith");
    ASSERT_EQ(screen->messages.size(), 2u);
    for (const auto& message : screen->messages)
    {
        EXPECT_EQ(message.text, "No answer");
        EXPECT_EQ(message.nFlags, 0);
    }
    // The door was asked with flag 1 and refuses silently, while TalkToNpcType() takes no flag and
    // uses the default sound.
    EXPECT_EQ(screen->messages[0].sound, "");
    EXPECT_EQ(screen->messages[1].sound, "<click>");
    EXPECT_EQ(f.game.m_pCurrentScreen, screen);
}

TEST_F(Talk, AQueuedTalkNeedsAnNpcWithADialogue)
{
    auto* pTalk = AddConversationScreen();
    AddNpc("test_shopkeeper", false, kNpcServiceShop, nullptr, kNpcOpenByDay);
    CNpcType* pSage = AddNpc("test_sage", true, 0, nullptr, kNpcOpenByDay);
    // Offering a shop is not enough on this path: without a dialogue the shopkeeper is refused
    // just like an unknown name.
    for (const char* pId : {"test_shopkeeper", "test_stranger", ""})
    {
        screen->messages.clear();
        screen->TalkToNpcType(pId);
        ASSERT_EQ(screen->messages.size(), 1u) << pId;
        EXPECT_EQ(screen->messages[0].text, "No answer");
    }
    EXPECT_TRUE(log.empty());

    screen->QueueConversation("test_sage");
    // The conversation opens when the event is handled, not when it is queued.
    screen->RunNextEvent(1);
    EXPECT_EQ(f.game.m_pCurrentScreen, pTalk);
    EXPECT_EQ(pTalk->m_openedWith2, pSage);
    EXPECT_EQ(pTalk->m_openedWith3, nullptr);
}

} // namespace
