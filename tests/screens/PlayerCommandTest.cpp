/*
 * Drives the play screen's player commands (resting, drinking, casting, opening the inventory,
 * showing item lists) against a small world built by the PlayerCommand fixture. CommandScreen
 * replaces the output, event, creature turn, weather and clock hooks so that a test can read back
 * what a command did, and ItemListHost does the same for the editor's item list once a test
 * installs it. Many tests loop over a table of cases on one fixture, so the backpack, clock and
 * effects carry over from case to case, and the loops reset or read afresh what they compare.
 * Refused commands are checked for their message and also for what they must leave untouched.
 */
#include "WindowFixture.h"

#include "engine/game/EditorHost.h"
#include "engine/game/Player.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SpellTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Category and subtype numbers that the tests write into new item types. Food and water are
// subtypes within the comestible category.
constexpr uint8_t kCategoryPotion = 8;
constexpr uint8_t kCategoryComestible = 14;
constexpr uint8_t kFood = 1;
constexpr uint8_t kWater = 2;
// Index into a cell's m_pWalls and m_faceObjects. The chest test uses it for the face that a party
// one cell further south, looking north, has in front of it.
constexpr int kSouth = 2;

// A play screen that records its messages, prompts and creature turn starts, and whose weather sets the
// rain level the test asks for.
class CommandScreen : public CMainGameScreen
{
public:
    struct Message
    {
        std::string text;
        int nFlags;
    };

    // Copies the text, so the record stays valid whatever the caller does with its buffer. A null
    // text is stored as an empty string, because a std::string cannot be built from null.
    void QueueMessage(const char* pText, int nFlags, const char*) override
    {
        messages.push_back({pText ? pText : "", nFlags});
    }
    // Notes the argument without running the event, so a queued prompt stays unanswered and its
    // popup state can be inspected afterwards.
    void RunNextEvent(int bLast) override { runs.push_back(bLast); }
    // Counts the call and moves no creature. The tests read the count as proof that a command used
    // up the party's turn.
    void StartCreatureTurns(int, int, int) override { ++nTurnStarts; }
    // Gives the rain a second value at the moment the weather is updated, so a test can have one
    // level before a rest and another after it has begun.
    void UpdateWeather(int) override { m_nWeatherRain = nRainAfterStart; }
    // A clock under the test's control: time for spell actions passes when a test raises nNow, not
    // by waiting.
    uint32_t GetSpellTicks() const override { return nNow; }

    // Leaves out the flags, so a test can compare the complete sequence of texts with one vector;
    // an unexpected extra message then fails the comparison too.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Message& m : messages)
            texts.push_back(m.text);
        return texts;
    }

    std::vector<Message> messages;
    std::vector<int> runs;
    int nTurnStarts = 0;
    int nRainAfterStart = 0;
    uint32_t nNow = 1000;
};

// An editor that records the item lists it is asked to show, with the items' type ids at that moment.
class ItemListHost : public CEditorHost
{
public:
    // The lookups answer null, so a test that installs this host cannot rely on the editor to
    // supply a game, a world or an object type.
    CGame* GetGame() override { return nullptr; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    // Takes the item names down during the call, because the pile handed over may be a temporary
    // copy. The stored pPile is therefore good for comparing addresses but not for reading through
    // later. A null pile gives an empty list.
    void ShowItemList(CMapArea* pMap, CItemPile* pPile, CMapObject* pObject) override
    {
        std::vector<std::string> items;
        for (int i = 0; pPile && i < pPile->GetItemCount(); ++i)
            items.push_back(pPile->GetItem(i)->m_pType->GetId().GetName());
        shown.push_back({pMap, pPile, pObject, items});
    }

    struct Shown
    {
        CMapArea* pMap;
        CItemPile* pPile;
        // Null when the pile lies on the floor, the container object when its contents are shown.
        CMapObject* pObject;
        std::vector<std::string> items;
    };
    std::vector<Shown> shown;
};

// The dungeon map "test_hall" in the window of a recording play screen, the party at (10, 20) facing
// north, and a player with food, water and 40 hp and mana.
class PlayerCommand : public ::testing::Test
{
protected:
    // The map is made current before LoadWindow so that the window shows it. A test that later
    // switches maps or adds a pile has to call LoadWindow again.
    PlayerCommand()
    {
        map = f.AddMap("test_hall", false);
        screen.Attach(&f.game);
        f.world->SetCurrentMap(map);
        screen.LoadWindow();
        Place(screen, 10, 20);
        player = f.game.GetPlayer();
        // Attribute numbers start at 1, so slot 0 is left as it is.
        for (int nAttribute = 1; nAttribute < kPlayerAttributeSlots; ++nAttribute)
            player->m_attributeBase[nAttribute] = 50;
        player->m_nHp = 40;
        player->m_nMana = 40;
        Give(ItemType("test_bread", kCategoryComestible, kFood));
        Give(ItemType("test_water", kCategoryComestible, kWater));
    }
    // g_pEditorHost is global while host dies with the fixture, so the pointer has to be cleared
    // or the next test would inherit a dangling one. The comparison leaves a host installed by
    // someone else in place.
    ~PlayerCommand() override
    {
        if (g_pEditorHost == &host)
            g_pEditorHost = nullptr;
    }

    // Writes the position directly, without walking there, so moving the party costs no time in
    // the test. The screen is a parameter because the chest test plays on a different one.
    static void Place(CMainGameScreen& s, int x, int y)
    {
        s.m_playerX = x;
        s.m_playerY = y;
        s.m_facing = 0;
    }

    // Registers a new type on each call, even when the id was used before, as the rain test does
    // with its bread and water. Tests therefore hold on to the returned pointer. The fixture does
    // not delete the type after passing it to the game's table.
    CItemType* ItemType(const char* pId, uint8_t nCategory, uint8_t nSubtype)
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pId);
        pType->SetOwner(&f.game);
        pType->m_nCategory = nCategory;
        pType->m_nSubtype = nSubtype;
        f.game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    // Takes the list pointer by reference so that it can create a missing list in place. It works
    // on a type's shared list as well as on an item's own one. For kEffectCastSpell the argument
    // is the id of the spell.
    static CEffectList* AddEffect(CEffectList*& pList, uint8_t nKind, const char* pArgument = nullptr)
    {
        if (!pList)
            pList = new CEffectList;
        CEffect* pEffect = new CEffect;
        pEffect->m_nKind = nKind;
        pEffect->m_nMode = kEffectModeOnce;
        pEffect->m_nMagnitudeBase = 1;
        pEffect->m_nSubIndex = 1;
        pEffect->SetArgument(pArgument);
        pList->Add(pEffect);
        return pList;
    }
    // Returns the new stack so that the test can follow it by address with Holds.
    CItem* Give(CItemType* pType)
    {
        CItem* pItem = new CItem;
        pItem->m_pType = pType;
        player->m_backpack.AddItem(pItem);
        return pItem;
    }
    // Compares addresses without reading through pItem, so it can be asked about a stack that a
    // command has already used up and deleted.
    bool Holds(const CItem* pItem) const
    {
        for (int i = 0; i < player->m_backpack.GetItemCount(); ++i)
        {
            if (player->m_backpack.GetItem(i) == pItem)
                return true;
        }
        return false;
    }
    // Leaves the school as the constructor sets it. The spell book test depends on this being
    // kSchoolAttack, since it looks for the skill use under that school's skill.
    CSpell* Spell(const char* pId, uint8_t nTarget, uint16_t nManaBase)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nTargetMode = nTarget;
        pSpell->m_nManaBase = nManaBase;
        f.game.m_spells.Add(pSpell);
        return pSpell;
    }
    // Tests that inspect item lists call this themselves; the destructor undoes it.
    void InstallHost() { g_pEditorHost = &host; }
    // Item types refer to their base type by name, so the name passed to SetBaseType must match
    // the one registered here.
    void AddWandBase()
    {
        CBaseItemType* pBase = new CBaseItemType;
        pBase->GetId().SetName("test_wandbase");
        f.game.m_ItemTypeTable.AddBaseItemType(pBase);
    }

    std::unique_ptr<CDisease> disease; // outlives the player that points at it
    // Also declared before f: members are destroyed in reverse order, so the monster types are
    // still there while the map with its monsters goes away.
    std::vector<std::unique_ptr<CMonsterType>> monsterTypes;
    window_testing::WindowFixture f;
    // Declared after f, so the screen is destroyed before the game it is attached to.
    CommandScreen screen;
    ItemListHost host;
    CMapArea* map = nullptr;
    CPlayer* player = nullptr;
};

// A refusal must come before any cost. Besides the message, the test checks that the clock, the
// popup and the event queue are unchanged, so a command that spends its minute first and refuses
// afterwards would fail.
TEST_F(PlayerCommand, RefusedCommandsSayWhyAndPassNoTime)
{
    struct Case
    {
        const char* pName;
        uint16_t nCommand;
        std::function<void()> setUp;
        const char* pMessage;
    };
    // Order matters for the two potion cases: the unusable potion stays in the backpack, so the
    // case with no potion at all has to come first. Both expect the same message, since a potion
    // that cannot be used does not count as having one.
    const Case cases[] = {
        {"attack denied", 542, [&] { map->m_nFlags |= kMapDenyAttack; }, "Attack is forbidden on this map."},
        {"magic denied", 543, [&] { map->m_nFlags |= kMapDenyMagic; }, "Magic is forbidden on this map."},
        {"magic immunity", 543,
         [&] { player->AddEffect(kEffectSourceSpell, nullptr, 1, 5, kEffectMagicImmunity, 0, nullptr); },
         "You have active magic immunity effect."},
        {"no potions", 546, [] {}, "You don't have any potions."},
        {"only unusable potions", 546,
         [&] { Give(ItemType("test_badpotion", kCategoryPotion, 0))->m_pType->m_nFlags = 0x10; },
         "You don't have any potions."},
        {"rest denied", 547, [&] { map->m_nFlags |= kMapDenySleep; }, "You cannot rest here."},
    };
    for (const Case& c : cases)
    {
        // A leftover denial would hide the next reason. For example, command 543 is sent twice:
        // first with magic forbidden on the map, then with the flag cleared so that the magic
        // immunity message can appear.
        map->m_nFlags = 0;
        player->ClearEffects();
        screen.messages.clear();
        c.setUp();
        const uint32_t nMinutes = screen.GetMinutes();
        EXPECT_EQ(screen.OnCommand(c.nCommand), 0) << c.pName;
        EXPECT_EQ(screen.Texts(), std::vector<std::string>{c.pMessage}) << c.pName;
        EXPECT_EQ(screen.GetMinutes(), nMinutes) << c.pName;
        EXPECT_EQ(screen.m_popupState, kPopupNone) << c.pName;
        EXPECT_EQ(screen.m_events.GetCount(), 0) << c.pName;
    }
}

// Fixes the order of the checks by giving a case two reasons at once: monsters are named before
// poison, poison before disease and disease before hunger. The hungry cases differ in race, which
// changes the second sentence of the message.
TEST_F(PlayerCommand, RestIsRefusedByTheFirstRuleThatApplies)
{
    disease = std::make_unique<CDisease>();
    // The damaging effect goes with the expected text, which calls a rest with this disease
    // lethal.
    CEffect* pDamage = new CEffect;
    pDamage->m_nKind = kEffectDamageAll;
    disease->AddEffect(pDamage);
    auto poisoned = [&] { player->m_nPoisoned = 1; };
    auto diseased = [&] { player->m_diseases.Add(disease.get()); };
    // Empties the backpack and puts water back, so the missing food is the reason for the refusal.
    auto hungry = [&]
    {
        player->m_backpack.DeleteAllItems();
        Give(ItemType("test_water2", kCategoryComestible, kWater));
    };
    monsterTypes.push_back(std::make_unique<CMonsterType>());
    // Stands four cells north of the party. The window was loaded before this monster existed, so
    // its id is also written into the window's cell by hand.
    CMonsterInstance* pMonster = map->CreateMonster(monsterTypes.back().get(), 10, 16);
    screen.GetCell(10, 16)->m_nMonster1 = pMonster->m_nId;
    // The flags the monster was created with, minus both aggression bits. With these it does not
    // stop the party from resting, which the later cases need in order to reach their own reason.
    const uint8_t nCalm =
        static_cast<uint8_t>(pMonster->m_nFlags & ~(kMonsterAggressive | kMonsterTypeAggression));
    auto threat = [&] { pMonster->m_nFlags |= kMonsterAggressive; };

    struct Case
    {
        const char* pName;
        std::vector<std::function<void()>> setUp;
        const char* pMessage;
    };
    const Case cases[] = {
        {"monsters", {threat, poisoned}, "There are monsters around - you cannot rest here."},
        {"poisoned and diseased", {poisoned, diseased}, "You're poisoned - resting would be lethal."},
        {"diseased and hungry", {diseased, hungry}, "You're seriously diseased - resting would be lethal."},
        {"hungry",
         {hungry},
         "You need food and water to rest.\rRotten food and contaminated water don't apply."},
        {"hungry undead",
         {hungry, [&] { player->m_nRace = kRaceUndead; }},
         "You need food and water to rest.\rAs an undead, you can eat rotten food and drink even "
         "contaminated "
         "water."},
    };
    for (const Case& c : cases)
    {
        // Calmed before the setup steps run, because the threat step switches aggression on again.
        pMonster->m_nFlags = nCalm;
        for (const auto& setUp : c.setUp)
            setUp();
        screen.messages.clear();
        screen.Rest();
        EXPECT_EQ(screen.Texts(), std::vector<std::string>{c.pMessage}) << c.pName;
        EXPECT_EQ(screen.m_events.GetCount(), 0) << c.pName;

        // Undoes whatever the case changed, so that one reason does not leak into the next case.
        // kRaceUndead + 1 serves as a race that is not undead, and the bread replaces the food
        // that the hungry step threw away. The disease object itself survives Reset, because it is
        // used in two cases.
        player->m_nPoisoned = 0;
        player->m_diseases.Reset();
        player->m_nRace = kRaceUndead + 1;
        Give(ItemType("test_bread2", kCategoryComestible, kFood));
        pMonster->m_nFlags = nCalm;
    }
}

// When nothing forbids resting, Rest queues an event that carries the question and does not rest
// yet. Showing the question is a second step, AskRest, which queues the message and sets the popup
// state. The test ends with the prompt open.
TEST_F(PlayerCommand, RestWithFoodAsksAndOnlyAYesRests)
{
    const uint32_t nMinutes = screen.GetMinutes();
    screen.Rest();
    EXPECT_TRUE(screen.messages.empty());
    ASSERT_EQ(screen.m_events.GetCount(), 1);
    CGameEvent* pEvent = screen.m_events.GetAt(0);
    EXPECT_EQ(pEvent->m_type, kGameEventRestPrompt);
    EXPECT_STREQ(pEvent->m_text.GetString(), "Do you want to rest here?");
    EXPECT_EQ(screen.GetMinutes(), nMinutes) << "nothing passes before the answer";

    // Called by hand in place of the event loop, with the text taken from the queued event.
    screen.AskRest(pEvent->m_text.GetString());
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages[0].text, "Do you want to rest here?");
    EXPECT_EQ(screen.messages[0].nFlags, 12) << "yes and no";
    EXPECT_EQ(screen.runs, std::vector<int>{1}) << "the prompt shows at once";
    EXPECT_EQ(screen.m_popupState, kPopupRestPrompt);
}

// Calls OpenRestForm directly and so skips the question. On the surface, rain either before or
// after the weather update halves the recovery; in the dungeon the same rain values make no
// difference.
TEST_F(PlayerCommand, RestingRestoresHalfOfWhatIsMissingOnlyWhereItRained)
{
    struct Case
    {
        bool bSurface;
        int nRainBefore;
        int nRainAfter;
        bool bHalf;
    };
    const Case cases[] = {
        {false, 0, 0, false}, {false, 300, 300, false}, {true, 0, 0, false},
        {true, 300, 0, true}, {true, 0, 300, true},
    };
    CMapArea* pSurface = f.AddSurface(1, 1);
    for (const Case& c : cases)
    {
        const std::string name = std::string(c.bSurface ? "surface" : "dungeon") + " rain " +
                                 std::to_string(c.nRainBefore) + "/" + std::to_string(c.nRainAfter);
        // The cases switch between dungeon and surface, and LoadWindow follows so that the window
        // matches the map the party rests on.
        f.world->SetCurrentMap(c.bSurface ? pSurface : map);
        screen.LoadWindow();
        // The rest eats one food and one water, so each case brings a fresh pair. The stacks are
        // counted after these gifts, which makes the expected count nStacks - 2.
        Give(ItemType("test_morebread", kCategoryComestible, kFood));
        Give(ItemType("test_morewater", kCategoryComestible, kWater));
        const int nStacks = player->m_backpack.GetItemCount();
        player->m_nHp = 10;
        player->m_nMana = 20;
        screen.m_nWeatherRain = c.nRainBefore;
        screen.nRainAfterStart = c.nRainAfter;
        const uint32_t nMinutes = screen.GetMinutes();

        screen.OpenRestForm();
        EXPECT_EQ(screen.GetMinutes(), nMinutes + 8 * 60) << name;
        EXPECT_EQ(player->m_backpack.GetItemCount(), nStacks - 2) << name << ": one food and one water eaten";
        const int nMaxHp = player->GetMaxHp();
        const int nMaxMana = player->GetMaxMana();
        // Above 11 both outcomes raise the hp and can be told apart. With a maximum of 12, half
        // gives 10 + (12 - 10) / 2 = 11 and a full rest gives 12. The mana check works the same
        // way from 20.
        ASSERT_GT(nMaxHp, 11) << name;
        ASSERT_GT(nMaxMana, 21) << name;
        // Half means half of what is missing, not half of the maximum. With a maximum of 50 the
        // result is 10 + (50 - 10) / 2 = 30. The division rounds down, so a maximum of 51 also
        // gives 30.
        EXPECT_EQ(player->m_nHp, c.bHalf ? 10 + (nMaxHp - 10) / 2 : nMaxHp) << name;
        EXPECT_EQ(player->m_nMana, c.bHalf ? 20 + (nMaxMana - 20) / 2 : nMaxMana) << name;
    }
}

// The player's counter m_nPermanentPotions limits these potions to one until it is set back to
// zero. The limit concerns the effect, so a potion without a permanent effect passes while the
// counter is at 1.
TEST_F(PlayerCommand, OnePotionWithAPermanentEffectALevel)
{
    CItemType* pPermanent = ItemType("test_strength", kCategoryPotion, 0);
    // The effect belongs to the type, so both stacks of it count as permanent potions.
    AddEffect(pPermanent->m_pEffects, kEffectPermanentAttribute);
    CItemType* pPlain = ItemType("test_tea", kCategoryPotion, 0);
    CItem* pFirst = Give(pPermanent);
    CItem* pSecond = Give(pPermanent);
    CItem* pTea = Give(pPlain);

    screen.DrinkPotion(pFirst);
    EXPECT_FALSE(Holds(pFirst));
    EXPECT_EQ(player->m_nPermanentPotions, 1);
    EXPECT_TRUE(screen.messages.empty());
    EXPECT_EQ(screen.nTurnStarts, 1);

    screen.DrinkPotion(pSecond);
    EXPECT_TRUE(Holds(pSecond)) << "a refused potion stays";
    EXPECT_EQ(screen.Texts(),
              std::vector<std::string>{
                  "You cannot drink more potions with permanent effects until your level advances."});

    screen.DrinkPotion(pTea);
    EXPECT_FALSE(Holds(pTea)) << "other potions are still drunk";

    player->m_nPermanentPotions = 0; // a level advance
    // The same stack that was refused earlier is accepted now, so the refusal left no mark on the
    // item.
    screen.DrinkPotion(pSecond);
    EXPECT_FALSE(Holds(pSecond));

    // A stack the backpack does not hold is not drunk (nor deleted); the creatures still get their turn.
    CItem loose;
    // This item lives on the test's stack, so a DrinkPotion that deleted it would free memory that
    // was not allocated with new.
    loose.m_pType = pPlain;
    const int nTurns = screen.nTurnStarts;
    screen.DrinkPotion(&loose);
    screen.DrinkPotion(nullptr);
    // One turn for the loose stack and one for the null pointer.
    EXPECT_EQ(screen.nTurnStarts, nTurns + 2);
}

// A successful cast from the book takes the spell's mana, counts one use of the school's skill,
// passes one minute and starts the creatures' turn once. A refusal must do none of these.
TEST_F(PlayerCommand, ASpellFromTheBookCostsManaAndAMinuteUnlessRefused)
{
    struct Case
    {
        const char* pName;
        bool bParalysed;
        uint8_t nTarget;
        uint16_t nCost;
        const char* pMessage; // null: cast
    };
    // The costs 40 and 41 mark the boundary with 40 mana in hand: spending everything is allowed,
    // one more is not. The paralysed cases cost 5, so mana cannot be what decides them; the
    // spell's target mode is.
    const Case cases[] = {
        {"cast", false, kSpellTargetTarget, 15, nullptr},
        {"all the mana", false, kSpellTargetTouch, 40, nullptr},
        {"too dear", false, kSpellTargetTarget, 41, "You don't have enough mana."},
        {"paralysed, at a target", true, kSpellTargetTarget, 5,
         "You can cast spells only on yourself when you're paralyzed."},
        {"paralysed, on self", true, kSpellTargetSelf, 5, nullptr},
    };
    const int nSkill = f.game.m_spells.GetSchoolSkill(kSchoolAttack);
    // Stops the test if the school has no skill number, since the checks below would otherwise
    // look at slot 0.
    ASSERT_NE(nSkill, 0);
    for (const Case& c : cases)
    {
        CSpell* pSpell = Spell(c.pName, c.nTarget, c.nCost);
        player->m_nMana = 40;
        player->m_nParalysed = c.bParalysed ? 1 : 0;
        player->m_skillUses[nSkill] = 0;
        // A marker that differs from both values a cast writes, 1 from the spell book and 0 from a
        // magic item. Finding 7 afterwards shows that no cast took place.
        f.game.m_nCastSource = 7;
        screen.messages.clear();
        screen.nTurnStarts = 0;
        const uint32_t nMinutes = screen.GetMinutes();

        screen.CastFromSpellBook(pSpell);
        if (c.pMessage)
        {
            EXPECT_EQ(screen.Texts(), std::vector<std::string>{c.pMessage}) << c.pName;
            EXPECT_EQ(player->m_nMana, 40) << c.pName;
            EXPECT_EQ(player->m_skillUses[nSkill], 0) << c.pName;
            EXPECT_EQ(f.game.m_nCastSource, 7) << c.pName;
            EXPECT_EQ(screen.GetMinutes(), nMinutes) << c.pName;
            EXPECT_EQ(screen.nTurnStarts, 0) << c.pName;
        }
        else
        {
            EXPECT_TRUE(screen.messages.empty()) << c.pName;
            EXPECT_EQ(player->m_nMana, 40 - c.nCost) << c.pName;
            EXPECT_EQ(player->m_skillUses[nSkill], 1) << c.pName;
            EXPECT_EQ(f.game.m_nCastSource, 1) << c.pName;
            EXPECT_EQ(screen.GetMinutes(), nMinutes + 1) << c.pName;
            EXPECT_EQ(screen.nTurnStarts, 1) << c.pName;
        }
    }
}

// An item cast passes a minute and starts the creatures' turn like one from the book, but costs no
// mana. Where it finds its spell depends on the item's subtype.
TEST_F(PlayerCommand, AMagicItemCastsTheSpellOfTheListItsKindNames)
{
    Spell("test_bolt", kSpellTargetTarget, 10);
    Spell("test_shield", kSpellTargetSelf, 10);
    struct Case
    {
        const char* pName;
        uint8_t nCategory;
        uint8_t nSubtype;
        const char* pTypeSpell; // the first effect of the type's list
        const char* pOwnSpell;  // of the item's own list
        bool bParalysed;
        bool bCast;
        const char* pMessage;
    };
    const char* const kParalysed = "You can cast spells only on yourself when you're paralyzed.";
    // Subtypes 1 and 4 take the spell from the type's effect list, 3 and 5 from the item's own.
    // The first four cases put the unregistered test_nothing into the other list or leave that
    // list out, so looking in the wrong place would cast nothing. An unwritten blank scroll does
    // not fall back to its type's spell, and apart from the paralysed wand the failures are
    // silent.
    const Case cases[] = {
        {"scroll", kItemCategoryMagic, 1, "test_bolt", "test_nothing", false, true, nullptr},
        {"wand", kItemCategoryMagic, 4, "test_bolt", nullptr, false, true, nullptr},
        {"written blank scroll", kItemCategoryMagic, 3, "test_nothing", "test_bolt", false, true, nullptr},
        {"charged empty wand", kItemCategoryMagic, 5, nullptr, "test_bolt", false, true, nullptr},
        {"blank scroll, unwritten", kItemCategoryMagic, 3, "test_bolt", nullptr, false, false, nullptr},
        {"spellbook", kItemCategoryMagic, 2, "test_bolt", "test_bolt", false, false, nullptr},
        {"no such spell", kItemCategoryMagic, 4, "test_nothing", nullptr, false, false, nullptr},
        {"not a magic item", kCategoryPotion, 1, "test_bolt", nullptr, false, false, nullptr},
        {"paralysed wand", kItemCategoryMagic, 4, "test_bolt", nullptr, true, false, kParalysed},
        {"paralysed, self spell", kItemCategoryMagic, 4, "test_shield", nullptr, true, true, nullptr},
    };
    AddWandBase();
    for (const Case& c : cases)
    {
        CItemType* pType = ItemType(c.pName, c.nCategory, c.nSubtype);
        pType->SetBaseType("test_wandbase");
        // A null name leaves the list pointer null, which is a different situation from a list
        // that names an unknown spell.
        if (c.pTypeSpell)
            AddEffect(pType->m_pEffects, kEffectCastSpell, c.pTypeSpell);
        CItem* pItem = Give(pType);
        if (c.pOwnSpell)
            AddEffect(pItem->m_pEffects, kEffectCastSpell, c.pOwnSpell);
        player->m_nParalysed = c.bParalysed ? 1 : 0;
        f.game.m_nCastSource = 7;
        screen.messages.clear();
        screen.nTurnStarts = 0;
        const uint32_t nMinutes = screen.GetMinutes();

        screen.CastFromMagicItem(pItem);
        EXPECT_EQ(f.game.m_nCastSource, c.bCast ? 0 : 7) << c.pName;
        EXPECT_EQ(screen.GetMinutes(), nMinutes + (c.bCast ? 1 : 0)) << c.pName;
        EXPECT_EQ(screen.nTurnStarts, c.bCast ? 1 : 0) << c.pName;
        EXPECT_EQ(screen.Texts(),
                  c.pMessage ? std::vector<std::string>{c.pMessage} : std::vector<std::string>{})
            << c.pName;
        // Mana is not refilled inside the loop, so it still has the fixture's value of 40 after
        // each case.
        EXPECT_EQ(player->m_nMana, 40) << c.pName << ": items cost no mana";
    }
    screen.CastFromMagicItem(nullptr);
    // Checked once at the end, so it covers the whole loop as well as the null item.
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Looks at the item after the cast's action has run to its end. The wand's charges are its
// condition, which goes from 3 to 2, while the scroll leaves the backpack.
TEST_F(PlayerCommand, AScrollIsUsedUpAndAWandLosesACharge)
{
    Spell("test_shield", kSpellTargetSelf, 10);
    AddWandBase();
    CItemType* pScroll = ItemType("test_scroll", kItemCategoryMagic, 1);
    CItemType* pWand = ItemType("test_wand", kItemCategoryMagic, 4);
    pWand->SetBaseType("test_wandbase");
    for (CItemType* pType : {pScroll, pWand})
        AddEffect(pType->m_pEffects, kEffectCastSpell, "test_shield");
    CItem* pScrollItem = Give(pScroll);
    CItem* pWandItem = Give(pWand);
    pWandItem->m_nCondition = 3;

    // Expects the cast to have queued exactly one action, then moves the clock on by 60 ticks a
    // pass until the queue is empty. The limit of 100 passes makes an action that does not finish
    // fail the count check below instead of hanging the test.
    auto castAndWait = [&](CItem* pItem)
    {
        screen.CastFromMagicItem(pItem);
        EXPECT_EQ(screen.m_actions.GetCount(), 1);
        for (int i = 0; i < 100 && screen.m_actions.GetCount() > 0; ++i)
        {
            screen.nNow += 60;
            screen.RunActions();
        }
        EXPECT_EQ(screen.m_actions.GetCount(), 0);
    };
    castAndWait(pWandItem);
    // Has to hold before the next line, which reads through the pointer.
    ASSERT_TRUE(Holds(pWandItem));
    EXPECT_EQ(pWandItem->m_nCondition, 2);
    // Cast after the wand's action is gone, because castAndWait expects a queue of one.
    castAndWait(pScrollItem);
    EXPECT_FALSE(Holds(pScrollItem));
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Three different commands lead to the inventory, and the floor pile travels in m_pHandOver2. A
// pile that lies in the cell is passed on, an open cell without one gets a new pile, and a filled
// cell passes null and creates nothing.
TEST_F(PlayerCommand, TheInventoryGetsTheFloorPileOfThePartysCell)
{
    CMapObjectType* pFilling = f.Type(kKindWall, "test_filling");
    // Lets a block of this type count as filling its cell, which is what the third case depends
    // on.
    pFilling->m_nCatalogueFlags |= kCatFillsPosition;
    CItemPile* pLying = map->CreateItemPile();
    ASSERT_TRUE(map->PlaceItemPile(pLying, 12, 20));
    // Loads the window again so that its cells know about the pile just placed.
    screen.LoadWindow();

    struct Case
    {
        const char* pName;
        uint16_t nCommand;
        int x;
        CMapObjectType* pBlock;
        bool bNewPile; // else the pile lying there, or none in a filled cell
    };
    const Case cases[] = {
        {"a pile lies there", 36, 12, nullptr, false},
        {"an empty cell", 544, 10, nullptr, true},
        {"a block fills the cell", 545, 14, pFilling, false},
    };
    for (const Case& c : cases)
    {
        Place(screen, c.x, 20);
        screen.GetCell(c.x, 20)->m_pBlock = c.pBlock;
        // Set back to 0 so that the 1 expected below must come from this command and not from the
        // previous case.
        screen.m_bKeepSuspended = 0;
        const int nPiles = map->m_ItemPiles.GetCount();

        EXPECT_EQ(screen.OnCommand(c.nCommand), static_cast<int>(kScreenInventory)) << c.pName;
        EXPECT_EQ(screen.m_nHandOver1, 1) << c.pName;
        EXPECT_EQ(screen.m_pHandOver3, nullptr) << c.pName;
        EXPECT_EQ(screen.m_bKeepSuspended, 1) << c.pName;
        // The cast relies on this slot holding an item pile when the inventory is the next screen.
        const CItemPile* pFloor = static_cast<CItemPile*>(screen.m_pHandOver2);
        if (c.bNewPile)
        {
            ASSERT_NE(pFloor, nullptr) << c.pName;
            EXPECT_EQ(map->m_ItemPiles.GetCount(), nPiles + 1) << c.pName;
            // The cell must link the new pile by its id, otherwise things laid down in it would
            // belong to no cell.
            EXPECT_EQ(screen.GetCell(c.x, 20)->m_nItemPile, pFloor->m_nId) << c.pName;
        }
        else
        {
            EXPECT_EQ(pFloor, c.pBlock ? nullptr : pLying) << c.pName;
            EXPECT_EQ(map->m_ItemPiles.GetCount(), nPiles) << c.pName;
        }
    }
}

// Each of these commands has to clear both the popup state and the form pointer. The form lives on
// the test's stack and is reused in the loop, so the commands may drop the pointer but must not
// delete the form.
TEST_F(PlayerCommand, ClosingCommandsEndThePopupSoThatPlayGoesOn)
{
    CGameForm popup;
    for (uint16_t nCommand : {5, 48, 103, 104, 218, 219, 224, 225, 228, 232, 279})
    {
        screen.m_popupState = kPopupSpell;
        screen.m_popupForm = &popup;
        EXPECT_EQ(screen.OnCommand(nCommand), 0) << nCommand;
        EXPECT_EQ(screen.m_popupState, kPopupNone) << nCommand;
        EXPECT_EQ(screen.m_popupForm, nullptr) << nCommand;
    }
    EXPECT_EQ(screen.IsBusy(), 0);
}

TEST_F(PlayerCommand, AnEndedParalysisIsReportedOnce)
{
    // Paralysis is recorded twice, in this field and as an effect in the paralysis list.
    // EndParalysis has to clear both.
    player->m_nParalysed = 1;
    player->AddEffect(kEffectSourceOther, nullptr, 0, 5, kEffectParalyze, 0, nullptr);
    screen.messages.clear();

    screen.EndParalysis();
    EXPECT_EQ(screen.Texts(), std::vector<std::string>{"You're no longer paralyzed."});
    EXPECT_EQ(player->IsParalyzed(), 0);
    EXPECT_EQ(player->GetEffectList(kEffectListParalysis)->GetCount(), 0);

    // The player is no longer paralysed, so the second call adds no message.
    screen.EndParalysis();
    EXPECT_EQ(screen.messages.size(), 1u);
}

TEST_F(PlayerCommand, PilesAndContainersShowCopiesOfTheirItemsInTheEditor)
{
    InstallHost();
    ItemType("test_loaf", kCategoryComestible, kFood);
    CItemType* pCoin = ItemType("test_ring", 4, 0);
    CItemPile* pPile = map->CreateItemPile();
    ASSERT_TRUE(map->PlaceItemPile(pPile, 10, 20));
    pPile->AddItem(pCoin->CreateItem(-1));
    // An entry stands for items to be created: it names a type by id and gives a count. Here it
    // becomes two loaves, which join the ring for 1 + 2 = 3 items.
    CItemEntry* pEntry = new CItemEntry;
    pEntry->SetItemType("test_loaf");
    pEntry->m_nCount = 2;
    pPile->AddEntry(pEntry);
    screen.LoadWindow();

    // The pile at the party's feet.
    EXPECT_EQ(screen.ShowPileAtPlayer(), 1);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].pMap, map);
    EXPECT_EQ(host.shown[0].pObject, nullptr);
    // The list is given a different pile object from the one on the map.
    EXPECT_NE(host.shown[0].pPile, pPile);
    EXPECT_EQ(host.shown[0].items, (std::vector<std::string>{"test_ring", "test_loaf", "test_loaf"}));
    // Entering the map drew the entries' items into the pile once; what the list left is what it keeps.
    EXPECT_EQ(pPile->GetItemCount(), 3);
    EXPECT_EQ(pPile->GetEntryCount(), 1);

    // Shown again, the list starts afresh.
    EXPECT_EQ(screen.ShowPileAtPlayer(), 1);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[1].items.size(), 3u);

    Place(screen, 11, 20);
    // No pile lies at (11, 20), so the call returns 0 and opens no list.
    EXPECT_EQ(screen.ShowPileAtPlayer(), 0);
    EXPECT_EQ(host.shown.size(), 2u);

    // A container object shows the pile it links; one without a pile shows nothing.
    CMapObject* pChest = map->CreateMapObject(0, 3, 3);
    CMapObject* pEmpty = map->CreateMapObject(0, 4, 3);
    // The link is an id, not a pointer. The same pile can therefore be reached from its cell and
    // from this chest, and an id can also name a pile that does not exist.
    pChest->m_nItemPile = pPile->m_nId;
    screen.ShowContainer(map, pEmpty);
    screen.ShowContainer(map, nullptr);
    pEmpty->m_nItemPile = 200; // a pile id the map does not have
    screen.ShowContainer(map, pEmpty);
    EXPECT_EQ(host.shown.size(), 2u);
    screen.ShowContainer(map, pChest);
    ASSERT_EQ(host.shown.size(), 3u);
    EXPECT_EQ(host.shown[2].pObject, pChest);
    EXPECT_EQ(host.shown[2].items.size(), 3u);
}

// The items a pile shows again are what the pile held: a brewed potion keeps its strength, an enchanted
// sword its enchantment, each as often as the pile is shown.
TEST_F(PlayerCommand, APileShownAgainKeepsItsItemsOwnEffects)
{
    InstallHost();
    CItemPile* pPile = map->CreateItemPile();
    ASSERT_TRUE(map->PlaceItemPile(pPile, 10, 20));
    pPile->m_nFlags |= kPileFilled;
    // Builds a new list on each call, so the two items do not share one. The price value belongs
    // to the list and not to the effect, which is why it is checked separately below.
    const auto own = [](uint8_t nKind, int16_t nMagnitude)
    {
        CEffectList* pList = new CEffectList;
        pList->m_nPriceValue = 40;
        CEffect* pEffect = new CEffect;
        pEffect->m_nKind = nKind;
        pEffect->m_nMagnitudeBase = nMagnitude;
        pList->Add(pEffect);
        return pList;
    };
    for (CItemType* pType : {ItemType("test_brew", 8, 1), ItemType("test_sword", kItemCategoryWeapon, 1)})
    {
        CItem* pItem = pType->CreateItem(-1);
        pItem->m_nCondition = 3;
        pItem->m_pEffects = own(kEffectCastSpell, 15);
        pPile->AddItem(pItem);
    }
    // Cloned before the first showing, because the pile on the map is the very thing that a
    // showing might change.
    std::unique_ptr<CItemPile> pBefore(pPile->Clone());
    screen.LoadWindow();
    // The second round starts from what the first one left in the pile, so a value lost on the way
    // back would be noticed.
    for (int nShown = 1; nShown <= 2; ++nShown)
    {
        ASSERT_EQ(screen.ShowPileAtPlayer(), 1);
        ASSERT_EQ(pPile->GetItemCount(), 2) << nShown;
        for (int i = 0; i < 2; ++i)
        {
            const CItem* pItem = pPile->GetItem(i);
            const CItem* pWant = pBefore->GetItem(i);
            EXPECT_EQ(pItem->m_pType, pWant->m_pType) << nShown;
            EXPECT_EQ(pItem->m_nCondition, 3) << nShown;
            ASSERT_NE(pItem->m_pEffects, nullptr) << nShown << " " << pItem->m_pType->GetId().GetName();
            EXPECT_TRUE(pItem->m_pEffects->IsEqual(pWant->m_pEffects)) << nShown;
            EXPECT_EQ(pItem->m_pEffects->m_nPriceValue, 40) << nShown;
        }
    }
}

TEST_F(PlayerCommand, UsingAChestInFrontShowsItsItems)
{
    InstallHost();
    // The window fixture's own screen plays here, so CommandScreen's replacements are not
    // involved.
    CMainGameScreen& play = *f.screen;
    CMapObjectType* pWall = f.Type(kKindWall, "test_wall");
    CMapObjectType* pChestType = f.Type(kKindContainer, "test_chest");
    // The chest type is set to react to being used, the event this test raises through Use.
    pChestType->m_nEventMask = kEventUse;
    CMapObject* pChest = map->CreateMapObject(0, 10, 19);
    CItemPile* pPile = map->CreateItemPile();
    pPile->AddItem(ItemType("test_gem", 4, 0)->CreateItem(-1));
    // This pile is not placed in a cell, so the chest's id is the link that leads to it.
    pChest->m_nItemPile = pPile->m_nId;
    CMapCell* pCell = map->GetCell(10, 19);
    // The chest sits on the south face of a wall block directly north of the party. The face needs
    // two entries: the type in m_pWalls and the id of the object, which knows the pile, in
    // m_faceObjects.
    pCell->m_pBlock = pWall;
    pCell->m_pWalls[kSouth] = pChestType;
    pCell->m_faceObjects[kSouth] = pChest->m_nId;
    // Entered after the cell is complete, and the party is placed after entering.
    f.Enter(map);
    Place(play, 10, 20);

    play.Use(-1, 0);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].pObject, pChest);
    EXPECT_EQ(host.shown[0].items, std::vector<std::string>{"test_gem"});

    // Nothing in front: nothing happens.
    Place(play, 0, 0);
    // North is towards smaller y, so from row 0 the cell in front would lie outside the map.
    EXPECT_EQ(play.Use(-1, 1), 0);
    EXPECT_EQ(host.shown.size(), 1u);
}

} // namespace
