/*
 * Exercises theft from a person in the play screen, from the prompt and its odds to the outcome.
 * The fixture puts the person, the party and both skill values in place, and Enter() then shows
 * the map and adds the walk record that the reactions are written to. A test either goes through
 * the prompt with Ask() and OnPopupResult(), or sets the screen's steal map and target itself and
 * calls TrySteal(). The outcome hangs on one random draw, so NextRollSucceeds() has to come right
 * before the step that rolls. Results are read from the recorded messages, the item pile, the
 * backpack and the player's counters.
 */
#include "PeopleFixture.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/GameMonsterRulesHost.h"
#include "engine/game/Player.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/support/MainGameScreenDouble.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr int kStealth = 20;

// The play screen of the game, recording the messages it queues (which are queued as usual).
class StealScreen : public CMainGameScreen
{
public:
    struct Message
    {
        std::string text;
        int nFlags;
        std::string sound;
    };
    void QueueMessage(const char* pText, int nFlags, const char* pSound) override
    {
        // A null sound is stored as "<click>" and an empty one as "", so a test can tell the
        // default sound from silence.
        messages.push_back({pText ? pText : "", nFlags, pSound ? pSound : "<click>"});
        CMainGameScreen::QueueMessage(pText, nFlags, pSound);
    }
    std::vector<Message> messages;
};

// A person one cell north of the party (at 10, 20, facing north), with its back to the party and a walk
// record; the party's stealth and the person's guard are 20.
class Steal : public ::testing::Test
{
protected:
    Steal()
    {
        screen = new StealScreen;
        testing_support::ReplaceMainGameScreen(w.f.game, screen);
        screen->Attach(&w.f.game);
        person = AddPerson(10, 19);
        // The guard belongs to the type, not to the instance. Equal values of 20 put the party
        // just at the better odds; a stealth of 19 already drops the chance from 95 to 55.
        person->m_pType->m_nStealGuard = 20;
        player = w.f.game.GetPlayer();
        player->m_skillBase[kStealth] = 20;
    }

    CMonsterInstance* AddPerson(int x, int y, int nFacing = 0) { return w.AddPerson(x, y, nFacing); }

    // Needs the person from the constructor. Each call creates another walk record and points walk
    // at it, so a test that enters repeatedly empties m_personWalks in between; otherwise the
    // person would have two records.
    void Enter()
    {
        w.f.Enter(*screen, w.map, 10, 20);
        screen->m_facing = 0;
        screen->m_viewRect[2] = 380;
        screen->m_viewRect[3] = 320;
        walk = new CPersonWalk;
        walk->m_monster = person;
        walk->m_map = w.map;
        // Position, start and target are the same cell, so the person has no step under way when
        // the test begins.
        walk->m_x = walk->m_startX = walk->m_targetX = 10;
        walk->m_y = walk->m_startY = walk->m_targetY = 19;
        screen->m_personWalks.Add(walk);
    }

    // The steal prompt is up for the person; its text.
    std::string Ask()
    {
        // Queuing only registers the event; the prompt appears when RunNextEvent() handles it.
        // Enter() must have been called before.
        screen->QueueStealEvent(w.map, person, nullptr);
        EXPECT_EQ(screen->IsEventQueued(kGameEventSteal), 1);
        screen->RunNextEvent(0);
        EXPECT_EQ(screen->m_popupState, kPopupStealPrompt);
        EXPECT_FALSE(screen->messages.empty());
        // The EXPECT above lets the test run on after a failure, and back() on an empty vector is
        // undefined.
        if (screen->messages.empty())
            return "";
        EXPECT_EQ(screen->messages.back().nFlags, 12);
        EXPECT_EQ(screen->messages.back().sound, "");
        return screen->messages.back().text;
    }

    // Seeds the game's generator so that the next draw of 0..99 is below the chance or not.
    void NextRollSucceeds(int nChance, bool bSucceed)
    {
        CRandom* pRandom = w.f.game.m_pRandom;
        for (uint32_t nSeed = 1; nSeed < 10000; ++nSeed)
        {
            pRandom->Seed(nSeed);
            if ((pRandom->Random(100) < nChance) == bSucceed)
            {
                pRandom->Seed(nSeed);
                return;
            }
        }
        FAIL() << "no seed";
    }

    // Puts a new item of a new type into the person's own pile. The pile is used without a check,
    // so m_nItemPile must still name an existing one.
    CItem* AddLoot(const char* pId, const char* pName)
    {
        auto* pType = new CItemType;
        pType->SetOwner(&w.f.game);
        pType->GetId().SetName(pId);
        pType->SetName(pName);
        w.f.game.m_ItemTypeTable.AddItemType(pType);
        CItem* pItem = pType->CreateItem(-1);
        w.map->FindItemPile(person->m_nItemPile)->AddItem(pItem);
        return pItem;
    }

    // Needs at least one recorded message, so the tests assert that first.
    const std::string& LastMessage() const { return screen->messages.back().text; }

    people_testing::PeopleWorld w;
    StealScreen* screen = nullptr;
    CMonsterInstance* person = nullptr;
    CPersonWalk* walk = nullptr;
    CPlayer* player = nullptr;
};

TEST_F(Steal, ChanceAndItsWordByStealthAndPeopleAround)
{
    struct Case
    {
        int nStealth;
        int nOthers; // people around besides the person
        int nChance;
        const char* want;
    };
    // The expected chances start at 95 when stealth reaches the guard of 20 and at 55 below it,
    // less 5 for each other person near. Stealth 25 with five others gives 95 - 25 = 70, and 19
    // with three gives 55 - 15 = 40. The wording follows the final chance, so 70 and 55 both read
    // as average.
    const Case cases[] = {
        {20, 0, 95, "Do you try to steal (chance: very good)?"},
        {20, 1, 90, "There are people around.\rDo you try to steal (chance: good)?"},
        {20, 3, 80, "There are people around.\rDo you try to steal (chance: good)?"},
        {25, 5, 70, "There are people around.\rDo you try to steal (chance: average)?"},
        {19, 0, 55, "Do you try to steal (chance: average)?"},
        {19, 3, 40, "There are people around.\rDo you try to steal (chance: slight)?"},
    };
    // A case takes the first nOthers cells of this list; each of them is next to the person or the
    // party.
    const int others[][2] = {{9, 19}, {11, 19}, {9, 20}, {11, 20}, {10, 18}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.want);
        for (int i = 0; i < c.nOthers; ++i)
            AddPerson(others[i][0], others[i][1]);
        // Three cells east of the party: too far to watch.
        AddPerson(13, 20);
        player->m_skillBase[kStealth] = static_cast<uint16_t>(c.nStealth);
        Enter();
        EXPECT_EQ(Ask(), c.want);
        // The argument counts the person being robbed as well, hence one more than the others.
        EXPECT_EQ(screen->GetStealChance(c.nOthers + 1), c.nChance);
        EXPECT_EQ(screen->m_stealTarget, person);
        EXPECT_EQ(screen->m_stealMap, w.map);

        screen->OnPopupResult(kMessageNo);
        screen->Reset();
        screen->m_personWalks.RemoveAll();
        // Runs backwards so that a deletion does not move the entries still to be visited. The
        // person stays, because the fixture's pointer is used again in the next case.
        for (int i = w.map->m_Monsters.GetCount() - 1; i >= 0; --i)
        {
            CMonsterInstance* pMonster = w.map->m_Monsters.GetAt(i);
            if (pMonster != person)
                w.map->DeleteMonster(pMonster->m_nId);
        }
    }
}

TEST_F(Steal, SuccessfulTheftMovesOneItemOfThePersonIntoTheBackpack)
{
    CItem* pRing = AddLoot("test_ring", "ring");
    Enter();
    // Sets the two fields that the prompt would fill, so the theft can be tried without going
    // through the question.
    screen->m_stealMap = w.map;
    screen->m_stealTarget = person;
    // The count is taken first since the backpack may hold items already; the same number is then
    // the index of the stolen item.
    const int nBackpack = player->m_backpack.GetItemCount();
    NextRollSucceeds(95, true);
    screen->TrySteal();

    ASSERT_FALSE(screen->messages.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(LastMessage().rfind("You have stolen ", 0), 0u) << LastMessage();
    EXPECT_NE(LastMessage().find("ring"), std::string::npos) << LastMessage();
    EXPECT_EQ(LastMessage().back(), '.');
    EXPECT_EQ(screen->messages.back().nFlags, 1);
    EXPECT_EQ(w.map->FindItemPile(person->m_nItemPile)->GetItemCount(), 0);
    ASSERT_EQ(player->m_backpack.GetItemCount(), nBackpack + 1);
    // Comparing pointers shows that the item itself was moved and not replaced by a copy.
    EXPECT_EQ(player->m_backpack.GetItem(nBackpack), pRing);
    EXPECT_EQ(player->m_skillUses[kStealth], 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(Steal, SuccessfulRollOnAPersonWithoutLootFindsNothing)
{
    // The empty pile has to come first, because the second round sets the pile id to 0 and nothing
    // restores it.
    for (bool bHasPile : {true, false})
    {
        SCOPED_TRACE(bHasPile ? "empty pile" : "no pile");
        if (!bHasPile)
            person->m_nItemPile = 0;
        Enter();
        screen->m_stealMap = w.map;
        screen->m_stealTarget = person;
        // The roll must succeed here, or the failure message would come instead of the one about
        // missing loot.
        NextRollSucceeds(95, true);
        screen->TrySteal();
        ASSERT_FALSE(screen->messages.empty());
        EXPECT_EQ(LastMessage(), "There's nothing to steal!");
        screen->Reset();
        screen->m_personWalks.RemoveAll();
    }
}

TEST_F(Steal, FailedTheftRaisesCrimeLowersFameAndTurnsThePersonToTheParty)
{
    AddLoot("test_ring", "ring");
    Enter();
    screen->m_stealMap = w.map;
    screen->m_stealTarget = person;
    player->m_nCrime = 10;
    const int nFame = player->GetFame();
    NextRollSucceeds(95, false);
    screen->TrySteal();

    ASSERT_FALSE(screen->messages.empty());
    // Looks at the first message, so anything queued after the failure does not matter.
    EXPECT_EQ(screen->messages.front().text, "You failed!");
    EXPECT_EQ(screen->messages.front().nFlags, 1);
    EXPECT_EQ(player->m_nCrime, 12u);
    EXPECT_EQ(player->GetFame(), nFame - 2);
    EXPECT_EQ(w.map->FindItemPile(person->m_nItemPile)->GetItemCount(), 1);
    EXPECT_EQ(walk->m_state, kPersonWait);
    // Facing 0 is north and 2 is the opposite, so the person south of whom the party stands turns
    // round to it.
    EXPECT_EQ(walk->m_facingGoal, 2);
    EXPECT_GE(walk->m_timer, 0x8000);
    // An attempt counts as a use of the skill even when it fails.
    EXPECT_EQ(player->m_skillUses[kStealth], 1);
}

TEST_F(Steal, AnswerYesTriesTheTheftAnswerNoTurnsThePersonToTheParty)
{
    Enter();
    Ask();
    screen->OnPopupResult(kMessageNo);
    EXPECT_EQ(screen->m_popupState, kPopupNone);
    EXPECT_EQ(walk->m_state, kPersonWait);
    EXPECT_EQ(walk->m_facingGoal, 2);
    EXPECT_EQ(player->m_skillUses[kStealth], 0);

    // Counted after the refusal, so the two further messages are the new prompt and the result of
    // the theft.
    const size_t nMessages = screen->messages.size();
    Ask();
    // Seeded after Ask(), so that nothing the prompt does can use up the prepared draw.
    NextRollSucceeds(95, true);
    screen->OnPopupResult(kMessageYes);
    EXPECT_EQ(player->m_skillUses[kStealth], 1);
    ASSERT_EQ(screen->messages.size(), nMessages + 2);
    EXPECT_EQ(LastMessage(), "There's nothing to steal!");
}

TEST_F(Steal, UsingAPersonFromBehindOffersTheTheftOtherwiseItTurnsToTalk)
{
    CMonsterInstance* pFacing = AddPerson(11, 20, 3); // not facing the party's way
    CMonsterInstance* pNoWalk = AddPerson(9, 20, 0);  // facing the party's way, without a record yet
    Enter();
    auto* pWalkFacing = new CPersonWalk;
    pWalkFacing->m_monster = pFacing;
    pWalkFacing->m_map = w.map;
    pWalkFacing->m_x = 11;
    pWalkFacing->m_y = 20;
    screen->m_personWalks.Add(pWalkFacing);
    CGameMonsterRulesHost host(&w.f.game);

    person->m_pType->OnUse(w.map, person, nullptr, &host);
    EXPECT_EQ(screen->IsEventQueued(kGameEventSteal), 1);
    // Emptying the queue keeps this event from passing for the one the next person should cause.
    screen->m_events.RemoveAll();

    // A person in view whose walk the party's next step would make gets it at once.
    pNoWalk->m_pType->OnUse(w.map, pNoWalk, nullptr, &host);
    EXPECT_EQ(screen->IsEventQueued(kGameEventSteal), 1);
    EXPECT_NE(screen->FindPersonWalk(pNoWalk), nullptr);
    screen->m_events.RemoveAll();

    pFacing->m_pType->OnUse(w.map, pFacing, nullptr, &host);
    EXPECT_EQ(screen->IsEventQueued(kGameEventSteal), 0);
    EXPECT_EQ(pWalkFacing->m_state, kPersonWait);
    // The goal is the party's facing turned half round, 0 to 2, even for someone standing beside
    // the party at (11, 20).
    EXPECT_EQ(pWalkFacing->m_facingGoal, 2);
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
