#include "engine/screens/player/NpcServicesScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Player.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/MapObject.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/screens/MessageBoxSlots.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/LayoutFixtures.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The screen with its sounds recorded.
class RecordingNpcServicesScreen : public CNpcServicesScreen
{
public:
    // Each entry is the sound id and the volume with a space between, such as "bsnd_cdoorclose
    // 10".
    std::vector<std::string> sounds;

protected:
    // The base method is not called, so nothing is played during the tests.
    void PlayScreenSound(const char* pSoundId, int nVolume) override
    {
        sounds.push_back(std::string(pSoundId) + " " + std::to_string(nVolume));
    }
};

// An editor that records the results its test player dialog is ended with.
class EditorDouble : public CEditorHost
{
public:
    explicit EditorDouble(CGame& game) : m_game(game) {}
    CGame* GetGame() override { return &m_game; }
    CWorld* GetCurrentWorld() override { return m_game.m_pCurrentWorld; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    // Returning true reports the dialog as ended, while the recorded results let a test count how
    // often the screen was left.
    bool EndTestPlayer(int nResult) override
    {
        dialogEnds.push_back(nResult);
        return true;
    }

    std::vector<int> dialogEnds;

private:
    CGame& m_game;
};

// The copy comes from strdup because the tests release these NPC fields with std::free. Null stays
// null, which the test of the missing welcome text needs.
char* Text(const char* pText)
{
    return pText ? strdup(pText) : nullptr;
}

// A game on the dungeon map "test_hall" with form 30 laid out for kind 4, an innkeeper "Mira" whose interior
// "test_inn" plays "bmus_inn", and the screen attached to the game.
class NpcServicesScreenTest : public ::testing::Test
{
protected:
    NpcServicesScreenTest() : slots(f.game)
    {
        std::vector<testing_support::LayoutItemSpec> items = {
            {19, 0, 0, 400, 300},   {293, 200, 0, 200, 200}, {555, 0, 200, 400, 100},
            {292, 0, 0, 200, 30},   {288, 4, 4, 40, 40},     {289, 50, 4, 140, 20},
            {295, 0, 30, 200, 170}, {132, 0, 200, 400, 100}, {110, 4, 204, 392, 90}};
        // Puts the buttons in one column, 30 apart and 24 high: the first starts at 10 and the
        // sixth at 160. The key of each item is the first button's key plus its place, and Place
        // relies on that.
        for (int i = 0; i < kNpcServicesButtonCount; ++i)
            items.push_back({static_cast<uint16_t>(kNpcServicesKeyFirstButton + i), 210,
                             static_cast<uint16_t>(10 + 30 * i), 180, 24});
        // The rest form needs a layout as well, since paying for a room opens it inside this
        // screen.
        testing_support::SetLayoutRecord(
            f.game, testing_support::MakeLayoutRecord({{kLayoutFormNpcServices, {{4, 400, 300, items}}},
                                                       testing_support::PlainForm(kLayoutFormRest)}));
        f.Enter(f.AddMap("test_hall", false));

        interior = new CInteriorPicture;
        interior->GetId().SetName("test_inn");
        interior->SetMusic("bmus_inn");
        f.game.m_interiorPictures.Add(interior);

        npc.m_pName = Text("Mira");
        npc.m_pInteriorId = Text("test_inn");
        npc.m_pInteriorWelcome = Text("Rooms upstairs.");
        npc.m_nServices = kNpcServiceShop | kNpcServiceSleep;

        screen.Attach(&f.game);
        player = f.game.GetPlayer();
        g_pEditorHost = &editor;
    }
    ~NpcServicesScreenTest() override
    {
        // The global pointer must not outlive the editor, which is a member of this fixture. Close
        // runs here while the game and the NPC still exist.
        g_pEditorHost = nullptr;
        screen.Close();
    }

    void Open(int32_t nMap = 7) { screen.Open(1, &npc, object, nMap); }
    // The caption of the button listed at the place, "-" when the place is empty.
    std::string Place(int nPlace)
    {
        // A button counts as shown when its address is in the list of controls. Its id gives the
        // place, so the caption alone would not tell where it stands.
        for (int i = 0; i < screen.m_controls.GetCount(); ++i)
        {
            for (CGameButton& button : screen.m_buttons)
            {
                if (screen.m_controls.GetAt(i) == &button &&
                    button.m_nId == kNpcServicesKeyFirstButton + nPlace)
                    return button.m_Caption.GetString();
            }
        }
        return "-";
    }
    std::string Places()
    {
        std::string text;
        for (int i = 0; i < kNpcServicesButtonCount; ++i)
            text += (i ? "," : "") + Place(i);
        return text;
    }
    // The open message's lines joined by spaces; "<none>" without a message.
    std::string Message()
    {
        // Any other modal, such as the rest form, also counts as having no message.
        if (screen.m_pModal != &screen.m_messageForm)
            return "<none>";
        std::string text;
        // Lines already visible come before those still pending, so the whole text is returned
        // however much of it is on display. Empty lines are skipped to avoid double spaces.
        for (const CGameValueArray<CGameTextLine>* pLines :
             {&screen.m_messageText.m_visibleLines, &screen.m_messageText.m_pendingLines})
        {
            for (int i = 0; i < pLines->GetCount(); ++i)
            {
                const std::string line = pLines->GetAt(i)->m_text.GetString();
                if (!line.empty())
                    text += (text.empty() ? "" : " ") + line;
            }
        }
        return text;
    }
    CMainGameScreen* Main() { return f.game.GetMainGameScreen(); }

    // The order of the members matters: slots and editor are built from f.game, and members are
    // destroyed in reverse, so the game goes last.
    window_testing::WindowFixture f;
    MessageBoxSlots slots;
    CInteriorPicture* interior = nullptr; // owned by the game's table
    CNpcType npc;
    CMapObject npcObject;
    CMapObject* const object = &npcObject;
    RecordingNpcServicesScreen screen;
    EditorDouble editor{f.game};
    CPlayer* player = nullptr;
};

TEST_F(NpcServicesScreenTest, ButtonsTakeThePlacesOfTheServicesWithLeaveLast)
{
    struct Case
    {
        uint8_t nServices;
        const char* pWant;
    };
    // Talk and Leave keep the first and last place, which leaves four for services. They fill up
    // in a fixed order, whatever the order of the flags: Buy/sell, Training, Repair, Enchant,
    // Sleep, Cards. With five services set, Sleep finds no place; with Training, Repair, Enchant,
    // Sleep and Cards, it is Cards. Travel gets no button.
    const uint8_t kFiveServices = kNpcServiceShop | kNpcServiceTraining | kNpcServiceRepairing |
                                  kNpcServiceEnchanting | kNpcServiceSleep;
    for (const Case& c : {
             Case{kFiveServices, "Talk,Buy/sell,Training,Repair,Enchant,Leave"},
             Case{static_cast<uint8_t>(kFiveServices | kNpcServiceCards),
                  "Talk,Buy/sell,Training,Repair,Enchant,Leave"},
             Case{kNpcServiceCards, "Talk,Cards,-,-,-,Leave"},
             Case{0, "Talk,-,-,-,-,Leave"},
             Case{kNpcServiceEnchanting | kNpcServiceShop | kNpcServiceTravel,
                  "Talk,Buy/sell,Enchant,-,-,Leave"},
             Case{kNpcServiceTraining | kNpcServiceRepairing | kNpcServiceEnchanting | kNpcServiceSleep |
                      kNpcServiceCards,
                  "Talk,Training,Repair,Enchant,Sleep,Leave"},
             Case{kNpcServiceSleep | kNpcServiceCards, "Talk,Sleep,Cards,-,-,Leave"},
         })
    {
        npc.m_nServices = c.nServices;
        Open();
        EXPECT_EQ(Places(), c.pWant) << int{c.nServices};
        screen.Close();
    }
}

TEST_F(NpcServicesScreenTest, EachButtonGivesItsCommandOnRelease)
{
    // With every flag set the four service places go to Buy/sell, Training, Repair and Enchant, so
    // Sleep and Cards have no row in the table below.
    npc.m_nServices = 0xFF;
    Open();
    struct Case
    {
        const char* pCaption;
        uint16_t nCommand;
    };
    for (const Case& c : {Case{"Talk", kNpcCommandTalk}, Case{"Buy/sell", kNpcCommandBuySell},
                          Case{"Training", kNpcCommandTraining}, Case{"Repair", kNpcCommandRepair},
                          Case{"Enchant", kNpcCommandEnchant}, Case{"Leave", kNpcCommandLeave}})
    {
        const CGameButton* pFound = nullptr;
        for (const CGameButton& button : screen.m_buttons)
            if (button.m_Caption.Compare(c.pCaption) == 0)
                pFound = &button;
        ASSERT_NE(pFound, nullptr) << c.pCaption;
        EXPECT_EQ(pFound->m_nCommand, c.nCommand) << c.pCaption;
        EXPECT_EQ(pFound->m_bCommandOnPress, 0u) << c.pCaption;
    }
    // The hot key belongs to the last button, Leave; the city door test leaves the screen with it.
    EXPECT_EQ(screen.m_buttons[kNpcServicesButtonCount - 1].m_nHotKey, 1002);
}

TEST_F(NpcServicesScreenTest, OpenShowsTheNpcTheWelcomeAndTheInteriorWithItsMusic)
{
    Open();
    EXPECT_STREQ(screen.m_nameLabel.m_text.GetString(), "Mira");
    EXPECT_STREQ(screen.m_welcomeLabel.m_text.GetString(), "Rooms upstairs.");
    EXPECT_EQ(screen.m_pInterior, interior);
    EXPECT_EQ(screen.m_interiorAnimation.m_pInterior, interior);
    EXPECT_STREQ(screen.GetMusic(), "bmus_inn");
    EXPECT_EQ(screen.m_nModalState, kNpcModalNone);

    // Closing must let go of the interior in both places and empty the list of controls, so that
    // the next Open starts from nothing.
    screen.Close();
    EXPECT_EQ(screen.m_pInterior, nullptr);
    EXPECT_EQ(screen.m_interiorAnimation.m_pInterior, nullptr);
    EXPECT_EQ(screen.m_controls.GetCount(), 0);
}

TEST_F(NpcServicesScreenTest, AMissingWelcomeTextShowsItsPlaceholder)
{
    // Null and empty text are treated alike. The cast is needed because the list's element type
    // cannot be deduced from a bare nullptr beside a string literal.
    for (const char* pWelcome : {static_cast<const char*>(nullptr), ""})
    {
        std::free(npc.m_pInteriorWelcome);
        npc.m_pInteriorWelcome = Text(pWelcome);
        Open();
        EXPECT_STREQ(screen.m_welcomeLabel.m_text.GetString(), "- welcome message not found -");
        screen.Close();
    }
}

TEST_F(NpcServicesScreenTest, AnInteriorIdOfNoRecordLeavesTheAnimationEmptyAndNoMusic)
{
    std::free(npc.m_pInteriorId);
    npc.m_pInteriorId = Text("test_gone");
    Open();
    EXPECT_EQ(screen.m_pInterior, nullptr);
    EXPECT_STREQ(screen.GetMusic(), "");
    EXPECT_EQ(Place(0), "Talk");
    // Drawing without an interior has to pass without a debug halt, so an unknown id is an
    // accepted state and not an internal error.
    screen.Draw();
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(NpcServicesScreenTest, ANullNpcTypeIsAnInternalErrorThatStillLeavesTalkAndLeave)
{
    screen.Open(1, nullptr, nullptr, 0);
    // Declares the one halt that opening without an NPC type causes, so that it counts as
    // expected.
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(Places(), "Talk,-,-,-,-,Leave");
    // Sleep needs the NPC for its price; without one the command must do nothing and return 0.
    EXPECT_EQ(screen.OnCommand(kNpcCommandSleep), 0);
}

TEST_F(NpcServicesScreenTest, TalkAndBuySellHandTheNpcOnAndKeepTheScreen)
{
    for (const auto& [nCommand, nScreen] :
         {std::pair{kNpcCommandTalk, kScreenConversation}, std::pair{kNpcCommandBuySell, kScreenShop}})
    {
        Open(7);
        // The return value names the screen to show next. The NPC, its map object and the map
        // number given to Open travel in the hand-over fields, and the suspended flag keeps this
        // screen for the return.
        EXPECT_EQ(screen.OnCommand(nCommand), static_cast<int>(nScreen));
        EXPECT_EQ(screen.m_nHandOver1, 0);
        EXPECT_EQ(screen.m_pHandOver2, &npc);
        EXPECT_EQ(screen.m_pHandOver3, object);
        EXPECT_EQ(screen.m_nHandOver4, 7);
        EXPECT_EQ(screen.m_bKeepSuspended, 1);
        screen.Close();
    }
}

TEST_F(NpcServicesScreenTest, EnchantWithNothingEnchantableShowsTheMessageUntilOk)
{
    npc.m_nServices = kNpcServiceEnchanting;
    Open();
    // The fixture gives the player no items, so the command ends in a plain message. That message
    // leaves the modal state at none, unlike the sleep prompt, and Ok merely closes it.
    EXPECT_EQ(screen.OnCommand(kNpcCommandEnchant), 0);
    EXPECT_EQ(Message(), "You don't have anything to enchant.");
    EXPECT_EQ(screen.m_nModalState, kNpcModalNone);
    EXPECT_EQ(screen.OnCommand(kMessageOk), 0);
    EXPECT_EQ(screen.m_pModal, nullptr);
}

TEST_F(NpcServicesScreenTest, SleepWithTooLittleGoldNamesThePrice)
{
    // One coin short of the room's price of 50, the closest amount that must still be refused.
    player->m_nGold = 49;
    Open();
    screen.OnCommand(kNpcCommandSleep);
    // The amount is followed by character 9, which is part of the text. The escape ends at the
    // bracket because that is not a hexadecimal digit; a digit or a letter from a to f there would
    // be read into it.
    EXPECT_EQ(Message(), "You don't have enough money to rent a room (50\x09).");
    screen.OnCommand(kMessageOk);
    EXPECT_EQ(screen.m_pModal, nullptr);
    EXPECT_EQ(screen.m_nModalState, kNpcModalNone);
    EXPECT_EQ(player->m_nGold, 49u);
}

TEST_F(NpcServicesScreenTest, SleepPromptNoLeavesAllAndYesPaysAndPassesEightHours)
{
    // Level 20 doubles the price of 50 to 100, so 150 gold pays for one night and leaves 50.
    npc.m_nPriceLevel = 20; // twice the normal price
    player->m_nGold = 150;
    Open();
    const uint32_t nMinutes = Main()->GetMinutes();

    screen.OnCommand(kNpcCommandSleep);
    EXPECT_EQ(Message(), "Do you want to rent a room for 100\x09?");
    // While the question is open Talk must not switch screens, or the prompt would be left behind
    // unanswered.
    EXPECT_EQ(screen.OnCommand(kNpcCommandTalk), 0) << "the prompt takes only its own buttons";
    EXPECT_EQ(screen.m_pModal, &screen.m_messageForm);
    screen.OnCommand(kMessageNo);
    EXPECT_EQ(screen.m_pModal, nullptr);
    EXPECT_EQ(screen.m_nModalState, kNpcModalNone);
    EXPECT_EQ(player->m_nGold, 150u);
    EXPECT_EQ(Main()->GetMinutes(), nMinutes);

    screen.OnCommand(kNpcCommandSleep);
    // Yes does three things at once: it takes the gold, moves the clock on by 480 minutes and
    // replaces the prompt with the rest form, which stays until its own Ok.
    screen.OnCommand(kMessageYes);
    EXPECT_EQ(player->m_nGold, 50u);
    EXPECT_EQ(Main()->GetMinutes(), nMinutes + 8 * 60);
    EXPECT_EQ(screen.m_pModal, &screen.m_restForm);
    EXPECT_EQ(screen.m_nModalState, kNpcModalRest);
    screen.OnCommand(kRestCommandOk);
    EXPECT_EQ(screen.m_pModal, nullptr);
    EXPECT_EQ(screen.m_nModalState, kNpcModalNone);
}

TEST_F(NpcServicesScreenTest, ACityDoorVisitPlaysTheDoorSoundOnceOnLeavingAfterATalk)
{
    CConversationScreen* pConversation = f.game.m_pConversationScreen;
    pConversation->m_bCityDoor = 1;
    screen.m_bCityDoor = 1;
    Open();
    // Opening clears the conversation's door flag, so the door is left to this screen and its
    // sound cannot come twice.
    EXPECT_EQ(pConversation->m_bCityDoor, 0);

    // Sets the flag again to show that Talk clears it too, not just Open.
    pConversation->m_bCityDoor = 1;
    EXPECT_EQ(screen.OnCommand(kNpcCommandTalk), static_cast<int>(kScreenConversation));
    EXPECT_EQ(pConversation->m_bCityDoor, 0) << "the conversation's goodbye must not close the door";
    screen.Resume();

    EXPECT_EQ(screen.OnKey(1002), 0);
    EXPECT_EQ(screen.sounds, std::vector<std::string>{"bsnd_cdoorclose 10"});
    // The flag is used up by the sound, which is why the second Leave below adds none although it
    // ends the dialog again.
    EXPECT_EQ(screen.m_bCityDoor, 0);
    EXPECT_EQ(editor.dialogEnds, std::vector<int>{1});

    screen.OnCommand(kNpcCommandLeave);
    EXPECT_EQ(screen.sounds.size(), 1u) << "no door sound without a city door";
    EXPECT_EQ(editor.dialogEnds.size(), 2u);
}

} // namespace
