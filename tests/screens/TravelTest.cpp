/*
 * Exercises the ways a party leaves a map or is refused: ship travel with its popup form, mark and
 * recall, and the town portal, along with the threat check on enchanting and the queueing of
 * events. A voyage is queued on the screen, opens the form when the event runs, and ends when the
 * Continue command moves the party to the object named as destination. The Travel fixture holds
 * one game and one screen for a whole test, so loops inside a test close the popup and reset
 * flags, timer and messages between cases. Refusals are read from the messages that TravelScreen
 * collects.
 */
#include "WindowFixture.h"

#include "engine/game/Player.h"
#include "engine/game/SoundManager.h"
#include "engine/screens/TravelForm.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/MarkRecallForm.h"
#include "engine/world/MapObject.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/InterfaceDataFixtures.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/RecordingSoundKit.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testing_support::FormEntrySpec;
using testing_support::LayoutItemSpec;
using window_testing::WindowFixture;

namespace
{

// Form 21: the outer frame, the picture frame, the picture, the button and the caption.
const std::vector<LayoutItemSpec> kTravelItems = {{19, 0, 0, 300, 200},
                                                  {229, 10, 10, 280, 120},
                                                  {227, 14, 14, 272, 112},
                                                  {228, 120, 170, 60, 20},
                                                  {230, 10, 140, 280, 20}};

// A play screen that keeps the texts of its messages.
class TravelScreen : public CMainGameScreen
{
public:
    // Replaces the queueing, so a message neither enters m_events nor opens a popup here. A test
    // that wants the real message box has to call the base class version by its qualified name.
    void QueueMessage(const char* pText, int, const char*) override
    {
        messages.push_back(pText ? pText : "");
    }
    std::vector<std::string> messages;
};

// Writes the interface database with the travel picture before the game starts.
struct TravelPictureDatabase
{
    // Works through its constructor alone, which lets a fixture run it at a chosen point by
    // declaring it as a member.
    explicit TravelPictureDatabase(bool bWrite)
    {
        if (bWrite)
            testing_support::WriteInterfaceDatabase(
                {{kTravelPictureRecord, testing_support::MakeMarkedPicture(kTravelPictureRecord)}});
    }
};

// A hall of the world "test" with the party at (5, 5), and the screen attached to the game.
class Travel : public ::testing::Test
{
protected:
    // The layout has to be in place before a form is shown, and the screen has to be attached to
    // the game before the party enters the hall.
    explicit Travel(bool bTravelPicture = false) : database(bTravelPicture)
    {
        UseLayout(kTravelItems);
        screen.Attach(&f.game);
        hall = f.AddMap("test_hall", false);
        f.Enter(screen, hall, 5, 5);
    }

    // Replaces the layout record, so it can be called again between voyages. The mark/recall and
    // enchant forms are included because the refusal test opens them when an action is allowed.
    void UseLayout(const std::vector<LayoutItemSpec>& items)
    {
        testing_support::SetLayoutRecord(
            f.game,
            testing_support::MakeLayoutRecord({FormEntrySpec{kLayoutFormTravel, {{4, 300, 200, items}}},
                                               testing_support::PlainForm(kLayoutFormMarkRecall),
                                               testing_support::PlainForm(kLayoutFormEnchantItem)}));
    }

    // Creates an object and names it, since a voyage finds its landing place by the object's name.
    CMapObject* Object(CMapArea* pMap, const char* pId, int x, int y)
    {
        CMapObject* pObject = pMap->CreateMapObject(0, x, y);
        pObject->SetName(pId);
        return pObject;
    }

    // Queues the trip and runs one event, after which the travel form is open. The queue must be
    // empty beforehand, or an older event would run instead.
    void Voyage(const char* pDestination, const char* pCaption)
    {
        screen.QueueShipTravel(pDestination, pCaption);
        screen.RunNextEvent(0);
    }

    // Members are built in this order and destroyed in reverse. The database has to come before
    // the game in f, which would otherwise start without the picture.
    TravelPictureDatabase database;
    testing_support::SoundKitLog log; // outlives the game's sound kit
    WindowFixture f;
    TravelScreen screen;
    CMapArea* hall = nullptr;
};

// A test fixture is built without arguments, so the choice of having a picture needs a class of
// its own.
class TravelWithPicture : public Travel
{
protected:
    TravelWithPicture() : Travel(true) {}
};

} // namespace

TEST_F(Travel, VoyageOpensThePopupAndPassesAnHourAfterTheAutosaveWhenItIsOn)
{
    for (int bAutoSave : {0, 1})
    {
        // A save left by an earlier run would make the check for the file below meaningless.
        std::filesystem::remove(testing_support::DataPath("VelmoranSave0.pdb"));
        f.game.m_Prefs.m_nAutoSave = bAutoSave;
        const uint32_t nBefore = screen.GetMinutes();
        Voyage("test_dock", "Sailing west");

        CTravelForm* pForm = screen.m_travelForm;
        ASSERT_NE(pForm, nullptr);
        EXPECT_EQ(screen.m_popupState, kPopupTravel);
        EXPECT_EQ(screen.m_popupForm, pForm);
        EXPECT_TRUE(pForm->IsShown());
        EXPECT_STREQ(pForm->GetDestination(), "test_dock");
        EXPECT_EQ(pForm->m_pParent, &screen);
        EXPECT_EQ(screen.GetMinutes(), nBefore + 60);
        EXPECT_EQ(std::filesystem::exists(testing_support::DataPath("VelmoranSave0.pdb")), bAutoSave == 1);
        // Closes the form so that the second pass can open it afresh. No object is named
        // "test_dock" in this test, and the command still returns 0.
        EXPECT_EQ(screen.OnCommand(kTravelCommandContinue), 0);
    }
}

TEST_F(Travel, FormIgnoresAllButContinueWhichStopsTheSoundsAndLandsThePartyAtTheDestination)
{
    // The recording kit has to be installed before the voyage, so that the log sees the calls made
    // while the form is open.
    f.game.m_pSoundManager->Init(&f.game, std::make_unique<testing_support::RecordingSoundKit>(log));
    CMapArea* port = f.AddMap("test_port", false);
    Object(port, "test_dock", 4, 6);
    Voyage("test_dock", "Sailing west");
    CTravelForm* pForm = screen.m_travelForm;
    ASSERT_NE(pForm, nullptr);

    // 227 and 229 are the layout ids of the picture and its frame, on either side of the button's
    // 228; neither may act as Continue.
    for (uint16_t nCommand : {0, 5, 227, 229, 279, 1000})
    {
        EXPECT_EQ(pForm->OnCommand(nCommand), 0) << nCommand;
        EXPECT_TRUE(pForm->IsShown()) << nCommand;
        EXPECT_EQ(screen.m_popupState, kPopupTravel) << nCommand;
    }
    EXPECT_EQ(log.stopAllSounds, 0);

    EXPECT_EQ(pForm->OnCommand(kTravelCommandContinue), 0);
    EXPECT_EQ(log.stopAllSounds, 1);
    EXPECT_EQ(f.world->GetCurrentMap(), port);
    EXPECT_EQ(screen.m_playerX, 4);
    EXPECT_EQ(screen.m_playerY, 6);
    EXPECT_EQ(screen.m_popupState, kPopupNone);
    EXPECT_EQ(screen.m_popupForm, nullptr);
    // The form object outlives its popup: closing hides it and empties its control list, but the
    // pointer can still be read.
    EXPECT_FALSE(pForm->IsShown());
    EXPECT_EQ(pForm->m_controls.GetCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(TravelWithPicture, PictureLoadsOnceUntilTheFormClosesAndTheVoyageReplacesAnEventPopup)
{
    // The qualified call bypasses the override in TravelScreen and queues a real message box,
    // which the voyage then has to replace.
    screen.CMainGameScreen::QueueMessage("A message box", 1, nullptr);
    screen.RunNextEvent(0);
    ASSERT_EQ(screen.m_popupState, kPopupMessage);
    ASSERT_NE(screen.m_pEventPopup, nullptr);

    Voyage("test_dock", "Sailing west");
    EXPECT_EQ(screen.m_pEventPopup, nullptr);
    EXPECT_EQ(screen.m_popupForm, screen.m_travelForm);
    CTravelForm* pForm = screen.m_travelForm;
    const CPicture* pFirst = pForm->GetTravelPicture();
    ASSERT_NE(pFirst, nullptr);
    // The width marks the record that the picture was made from, so this proves that the right one
    // was loaded.
    EXPECT_EQ(pFirst->GetWidth(), kTravelPictureRecord - 3000);
    EXPECT_EQ(pForm->m_picture.m_pPicture, pFirst);

    // Show takes the caption first and the destination second, the reverse of Voyage. The form is
    // still open, so the same picture must be kept rather than loaded again.
    pForm->Show("Sailing east", "test_dock");
    EXPECT_EQ(pForm->GetTravelPicture(), pFirst);

    screen.OnCommand(kTravelCommandContinue);
    EXPECT_EQ(pForm->GetTravelPicture(), nullptr);
    // The widget's pointer has to be cleared together with the form's picture, or it would refer
    // to one that has been released.
    EXPECT_EQ(pForm->m_picture.m_pPicture, nullptr);
    Voyage("test_dock", "Sailing north");
    EXPECT_NE(pForm->GetTravelPicture(), nullptr);
}

TEST_F(Travel, SetupPlacesTheWidgetsThatTheLayoutHas)
{
    struct Case
    {
        std::vector<LayoutItemSpec> items;
        int nListed;
    };
    const std::vector<LayoutItemSpec>& all = kTravelItems;
    // The second layout has just the outer frame and the button, so two controls are listed
    // instead of five. Widgets without a row stay out of the list, and the spare label is left out
    // in both cases.
    for (const Case& c : {Case{all, 5}, Case{{all[0], all[3]}, 2}})
    {
        UseLayout(c.items);
        Voyage("test_dock", "Sailing west");
        CTravelForm* pForm = screen.m_travelForm;
        EXPECT_EQ(pForm->m_controls.GetCount(), c.nListed);
        EXPECT_EQ(pForm->m_controls.IndexOf(&pForm->m_spareLabel), -1);
        EXPECT_EQ(pForm->m_nWidth, 300);

        const CGameButton& button = pForm->m_button;
        EXPECT_EQ(button.m_nCommand, kTravelCommandContinue);
        EXPECT_EQ(button.m_nX, 120);
        EXPECT_EQ(button.m_nY, 170);
        EXPECT_EQ(button.m_nWidth, 60);
        EXPECT_EQ(pForm->m_outerFrame.m_nSides, kFrameSidesAll);
        // The caption has a row in the full layout only, so its text and place are checked there.
        if (c.nListed == 5)
        {
            EXPECT_STREQ(pForm->m_captionLabel.m_text.GetString(), "Sailing west");
            EXPECT_EQ(pForm->m_captionLabel.m_nTextColor, 0xC8C8C8u);
            EXPECT_EQ(pForm->m_captionLabel.m_nY, 140);
        }
        screen.OnCommand(kTravelCommandContinue);
    }
}

TEST_F(Travel, MarkRecallPortalAndEnchantingRefuseWhereTheyMayNot)
{
    using Op = std::function<void(CMainGameScreen&)>;
    const Op mark = [](CMainGameScreen& s) { s.OpenMark(); };
    const Op recall = [](CMainGameScreen& s) { s.OpenRecall(); };
    const Op portal = [](CMainGameScreen& s) { s.CastTownPortal(); };
    const Op enchant = [](CMainGameScreen& s) { s.OpenEnchant(30); };
    const Op recharge = [](CMainGameScreen& s) { s.OpenRecharge(); };
    const char* kTeleport = "Teleport magic is denied on this map.";
    struct Case
    {
        const char* what;
        Op op;
        uint16_t nMapFlags;
        bool bMarked;
        int nCombat;
        const char* message; // null: none
    };
    // With both flags set, the mark denial is reported before the teleport one. Recall heeds the
    // teleport flag but not the mark flag, and with nothing marked it gives a message instead of
    // an empty list.
    const std::vector<Case> cases = {
        {"mark, both denied", mark, kMapDenyMark | kMapDenyTeleport, true, 0, "Mark is denied on this map."},
        {"mark, teleport denied", mark, kMapDenyTeleport, true, 0, kTeleport},
        {"mark allowed", mark, 0, false, 0, nullptr},
        {"recall, teleport denied", recall, kMapDenyTeleport, true, 0, kTeleport},
        {"recall, mark denied only", recall, kMapDenyMark, true, 0, nullptr},
        {"recall unmarked", recall, 0, false, 0, "You haven't marked any positions to recall."},
        {"portal, teleport denied", portal, kMapDenyTeleport, false, 0, kTeleport},
        {"enchant near a fight", enchant, 0, false, 4,
         "You cannot enchant items when there might be immediate threat."},
        {"enchant in peace", enchant, 0, false, 0, nullptr},
        {"recharge near a fight", recharge, 0, false, 4,
         "You cannot recharge wands when there might be immediate threat."},
        {"recharge in peace", recharge, 0, false, 0, nullptr},
    };
    CPlayer* pPlayer = f.game.GetPlayer();
    for (const Case& c : cases)
    {
        // Assigned rather than added, so that flags from the case before do not carry over.
        hall->m_nFlags = c.nMapFlags;
        pPlayer->m_markedPositions.RemoveAll();
        if (c.bMarked)
        {
            CMarkedPosition* pMark = new CMarkedPosition;
            pMark->m_worldId.Assign("test");
            pPlayer->m_markedPositions.Add(pMark);
        }
        screen.m_combatTimer = c.nCombat;
        screen.messages.clear();
        c.op(screen);
        if (c.message)
            EXPECT_EQ(screen.messages, std::vector<std::string>{c.message}) << c.what;
        else
            EXPECT_TRUE(screen.messages.empty()) << c.what;
        // What is allowed opens its form: the mark and recall list or the item selection.
        const std::string what = c.what;
        // The expected popup follows from how the case name begins, so a new case that is allowed
        // must start with mark, recall, enchant or recharge. Any other name expects no popup.
        int nPopup = kPopupNone;
        if (!c.message && (what.starts_with("mark") || what.starts_with("recall")))
            nPopup = kPopupMarkRecall;
        else if (!c.message && (what.starts_with("enchant") || what.starts_with("recharge")))
            nPopup = kPopupEnchant;
        EXPECT_EQ(screen.m_popupState, nPopup) << c.what;
        // An open popup would spoil the check of the next case, which may expect none.
        if (nPopup != kPopupNone)
            screen.ClosePopup();
    }
}

TEST_F(Travel, TownPortalTakesTheNearestTownRingByRingAndNeverTheOwnMap)
{
    struct Town
    {
        int dx;
        int dy;
        bool bCity;
        bool bPortalOnTown; // else the portal object lies on the party's map
    };
    struct Case
    {
        const char* what;
        std::vector<Town> towns;
        const char* portal; // the id entered, null when the portal fails
    };
    // The party's map is (3, 3) and ids are built from column and row, so two maps east is s0503.
    // The distance is the larger of the two offsets: (-2, 2) lies in ring 2 and beats (3, 0) in
    // ring 3. Within a ring the top row is searched before the right column and the bottom row
    // before the left column, so (1, -1) beats (1, 0) and (0, 1) beats (-1, 0).
    const std::vector<Case> cases = {
        {"two maps east", {{2, 0, true, true}}, "test_s0503townportal"},
        {"own map", {{0, 0, true, true}}, nullptr},
        {"portal object elsewhere", {{1, 0, true, false}}, nullptr},
        {"not a town", {{1, 1, false, true}}, nullptr},
        {"nearer ring first", {{3, 0, true, true}, {-2, 2, true, true}}, "test_s0105townportal"},
        {"top row before the right column",
         {{1, 0, true, true}, {1, -1, true, true}},
         "test_s0402townportal"},
        {"bottom row before the left column",
         {{-1, 0, true, true}, {0, 1, true, true}},
         "test_s0304townportal"},
    };
    for (const Case& c : cases)
    {
        // A new world for each case, because towns added for an earlier one would still be found
        // by the search.
        WindowFixture g;
        TravelScreen play;
        play.Attach(&g.game);
        CMapArea* pHome = g.AddSurface(3, 3);
        g.Enter(play, pHome, 10, 10);
        g.world->SetPlayerPosition(pHome, 10, 10, 0);
        for (const Town& town : c.towns)
        {
            // Offset (0, 0) reuses the party's own map, which must be passed over even though it
            // is a city with a portal object.
            CMapArea* pTown = (town.dx == 0 && town.dy == 0) ? pHome : g.AddSurface(3 + town.dx, 3 + town.dy);
            if (town.bCity)
                pTown->m_nFlags |= kMapCity;
            // The portal object is found by the map's name with "townportal" added, as in
            // "test_s0503townportal". It has to lie on the town's map, not merely exist in the
            // world.
            const std::string id = std::string(pTown->GetId().GetName()) + "townportal";
            CMapObject* pPortal = (town.bPortalOnTown ? pTown : pHome)->CreateMapObject(0, 2, 3);
            pPortal->SetName(id.c_str());
        }
        play.CastTownPortal();
        if (c.portal)
        {
            EXPECT_TRUE(play.messages.empty()) << c.what;
            // A successful cast queues the move and leaves it to the event loop. No event is run
            // here, so the transition can be read from the queue.
            ASSERT_EQ(play.m_events.GetCount(), 1) << c.what;
            const CGameEvent* pEvent = play.m_events.GetAt(0);
            EXPECT_EQ(pEvent->m_type, kGameEventTransition) << c.what;
            EXPECT_STREQ(pEvent->m_id.GetString(), c.portal) << c.what;
            EXPECT_EQ(pEvent->m_value1, 1u) << c.what;
        }
        else
        {
            EXPECT_EQ(play.messages, std::vector<std::string>{"Teleport failed."}) << c.what;
            EXPECT_EQ(play.m_events.GetCount(), 0) << c.what;
        }
    }
}

TEST_F(Travel, CreatureEventsOfOneTypeAreQueuedOnceAndSpellEventsEachTime)
{
    screen.QueueObjectEvent(kGameEventCreatureInfo, hall, nullptr, 7);
    // Dropped, because an event of this type is already waiting. The first one stays as it was,
    // with argument 7 and not 9.
    screen.QueueObjectEvent(kGameEventCreatureInfo, hall, nullptr, 9);
    screen.QueueEvent(kGameEventEnchant, 40);
    screen.QueueEvent(kGameEventEnchant, 50);
    // One creature event and two enchant events remain, in the order they were queued, so index 2
    // holds the enchant event with 50.
    ASSERT_EQ(screen.m_events.GetCount(), 3);
    EXPECT_EQ(screen.m_events.GetAt(0)->m_type, kGameEventCreatureInfo);
    EXPECT_EQ(screen.m_events.GetAt(0)->m_argument, 7);
    EXPECT_EQ(screen.m_events.GetAt(0)->m_pMap, hall);
    EXPECT_EQ(screen.m_events.GetAt(2)->m_argument, 50);
}
