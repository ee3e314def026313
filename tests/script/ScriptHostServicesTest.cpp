/*
 * Checks what CScriptHost does for scripts: expanding text macros, answering clock and global
 * queries, showing messages, questions and lists, setting map fog, changing monsters' mood, and
 * running an object's default behaviour or script. Many tests call the host directly and read the
 * outcome from the recording screens that ScriptGameTest puts into the game; the last two run
 * compiled scripts as well. The mode given to ResetContext decides which screen receives output,
 * so it is set before the calls that depend on it. Time is m_gameMinutes, counted in minutes from
 * the start of day 1.
 */
#include "engine/base/GameString.h"
#include "engine/game/Player.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptHost.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/World.h"

#include "tests/script/ScriptGameFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using script_testing::ScriptGameTest;

// A player with a name, race, gold, crime and a disease; nothing else.
class MacroPlayer : public CPlayer
{
public:
    const char* GetName() const override { return "Aldo"; }
    // The gold macro shows whole thousands, so this reads as 12K.
    uint32_t GetGold() const override { return 12345; }
    // The bounty macro shows a hundred times this number: 700.
    int GetCrime() const override { return 7; }
    int ExecuteCommand(int, CScriptValue*, CScriptValue*, CScriptValue*, CScriptValue**) override
    {
        return 0;
    }
    void AddItems(const char*, int, int) override {}
    void RemoveItems(const char*, int, int) override {}
    int CountItems(const char*) const override { return 0; }
    int HasLockpick() const override { return 0; }
    void FormatItemName(const CItemType*, int, CGameString&) const override {}
    void ChangeCrime(int, int) override {}
    int GetArmorClass() const override { return 0; }
    void GetFirstDiseaseName(CGameString& text) const override { text.Assign("Red Fever"); }
    const char* GetRaceName() const override { return "Elf"; }
    int GetSkillValue(int) const override { return 0; }
    void TakeDamage(int, int) override {}
};

class ScriptHostServices : public ScriptGameTest
{
protected:
    // ExpandTextMacros rewrites the string in place, so the result is read back from the same
    // object.
    std::string Expand(const char* pText)
    {
        CGameString text(pText);
        Host().ExpandTextMacros(text);
        return text.GetString();
    }

    // Gives the {days, hours, minutes} of the PassTime calls that were made; an empty list means
    // the time text was refused. The clock is set for each call because the recording screen adds
    // the passed time to it, and the record is emptied so that earlier cases do not show up again.
    std::vector<std::vector<int>> PassTimeTo(int nHour, int nMinute, const char* pTime)
    {
        m_pScreen->SetTime(nHour, nMinute);
        m_pScreen->m_passed.clear();
        Host().PassTimeTo(pTime);
        return m_pScreen->m_passed;
    }
};

TEST_F(ScriptHostServices, PassTimeToPassesToTheNextTwelveHourClockTime)
{
    using Passed = std::vector<std::vector<int>>;
    struct Case
    {
        int hour, minute;
        const char* time;
        Passed want;
    };
    // From 20:15 it is 3:45 to midnight, and 19 hours more give the 22:45 expected for "700pm".
    // Without a suffix the time counts as pm, 12am is midnight and 12pm is noon. A clock that
    // already stands at the wanted time passes zero time, not a whole day, yet still makes the
    // call. Times in 24-hour form, a half suffix and negative hours make no call.
    const Case cases[] = {
        {20, 15, "700pm", {{0, 22, 45}}},
        {20, 15, "730pm", {{0, 23, 15}}},
        {20, 15, "7pm", {{0, 22, 45}}},
        {20, 15, "7 PM", {{0, 22, 45}}},
        {20, 15, "700", {{0, 22, 45}}},
        {20, 15, "7am", {{0, 10, 45}}},
        {20, 15, "12am", {{0, 3, 45}}},
        {8, 0, "12pm", {{0, 4, 0}}},
        {19, 0, "700pm", {{0, 0, 0}}},
        {20, 15, "1330", {}},
        {20, 15, "1900", {}},
        {20, 15, "7p", {}},
        {20, 15, "-5am", {}},
        // Hours whose hundreds pass the int range are refused like any time past the day.
        {20, 15, "-1908874310", {}},
        {20, 15, "-2147483648pm", {}},
        {20, 15, "99999999999", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassTimeTo(c.hour, c.minute, c.time), c.want) << c.time;
}

TEST_F(ScriptHostServices, ArticleMacrosFollowTheNextWord)
{
    struct Case
    {
        const char* text;
        const char* want;
    };
    // The article looks past an opening quote to the first letter, so "Orb" takes "an". A digit
    // takes "a", and so does a macro with no word after it. The macro with the leading C gives the
    // capital form.
    const Case cases[] = {
        {"%AAN% apple and %AAN% pear", "an apple and a pear"},
        {"%aan% \"Orb\"; %CAAN% 8-ball, %CAAN% owl", "an \"Orb\"; A 8-ball, An owl"},
        {"take %AAN%", "take a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.text), c.want) << c.text;
}

TEST_F(ScriptHostServices, GlobalMacrosAreReplacedInOnePass)
{
    AddGlobal("mine_count")->m_Value.SetInt(3);
    // This value contains its own macro. If inserted text were scanned again, the expansion would
    // never come to an end.
    AddGlobal("mine_loop")->m_Value.SetString("%Global:mine_loop%!");
    struct Case
    {
        const char* text;
        const char* want;
    };
    // A name runs to the next percent sign or to the end of the text, and an unknown name gives
    // empty text. In the last case the name ends at once, at the second macro's opening sign:
    // "%Global:%" vanishes and the rest, "Global:mine_count%%", stays as plain text.
    const Case cases[] = {
        {"You have %Global:mine_count% keys.", "You have 3 keys."},
        {"[%global:mine_count%]", "[3]"},
        {"[%Global:mine_missing%]", "[]"},
        {"%Global:mine_loop%", "%Global:mine_loop%!"},
        {"open %Global:mine_count", "open 3"},
        {"%Global:%Global:mine_count%%", "Global:mine_count%%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.text), c.want) << c.text;
}

TEST_F(ScriptHostServices, PlayerAndClockMacros)
{
    m_game.m_pPlayer = new MacroPlayer;
    // 3665 minutes: two full days make it day 3, and the remaining 785 minutes are 13:05, shown as
    // 1:05 pm.
    m_pScreen->m_gameMinutes = 2 * 1440 + 13 * 60 + 5;
    EXPECT_EQ(Expand("%pcname% the %PCRace% has %PCGold% gold, %PCCrimeGold% bounty, %PCDisease%."),
              "Aldo the Elf has 12K gold, 700 bounty, Red Fever.");
    EXPECT_EQ(Expand("%Day%: %Date%"), "3: Day 3, 1:05 pm");
    // No NPC is in the context, so a question mark stands in for the name.
    EXPECT_EQ(Expand("%NPCName% says"), "? says");
}

TEST_F(ScriptHostServices, MessagesGoToTheScreenOfTheMode)
{
    Host().ResetContext(kScriptModeMainGame);
    Host().ShowMessage("%AAN% egg", 0);
    Host().ShowMessage("flagged", 1);
    ASSERT_EQ(m_pScreen->m_appended.size(), 2u);
    EXPECT_EQ(m_pScreen->m_appended[0].text, "an egg");
    EXPECT_EQ(m_pScreen->m_appended[0].nFlags, 0);
    // The main game screen gets the script's flag 1 as 2, while the conversation screen below gets
    // it unchanged.
    EXPECT_EQ(m_pScreen->m_appended[1].nFlags, 2);

    Host().ResetContext(kScriptModeConversation);
    Host().ShowMessage("hello", 1);
    Host().ResetContext(kScriptModeScene);
    Host().ShowMessage("scene text", 0);
    Host().ResetContext(kScriptModeNone);
    // With no mode there is no receiver, and the text is dropped; the unchanged count of two at
    // the end proves it.
    Host().ShowMessage("lost", 0);
    EXPECT_EQ(m_pConversation->m_calls, std::vector<std::string>{"message hello 1"});
    EXPECT_EQ(m_pScene->m_texts, std::vector<std::string>{"scene text"});
    EXPECT_EQ(m_pScreen->m_appended.size(), 2u);
}

TEST_F(ScriptHostServices, QuestionsOnlyOnTheMainGameScreen)
{
    Host().ResetContext(kScriptModeConversation);
    Host().AskQuestion("Pull the lever?", kQuestionYesNo);
    EXPECT_TRUE(m_pScreen->m_queued.empty());
    // A question that was not asked leaves the answer at 0, the same as no answer yet.
    EXPECT_EQ(Host().GetAnswer(), 0);

    Host().ResetContext(kScriptModeMainGame);
    Host().AskQuestion("Pull the lever?", kQuestionYesNo);
    Host().AskQuestion("Sure?", kQuestionOkCancel);
    ASSERT_EQ(m_pScreen->m_queued.size(), 2u);
    EXPECT_EQ(m_pScreen->m_queued[0].text, "Pull the lever?");
    EXPECT_EQ(m_pScreen->m_queued[0].nFlags, 12);
    // The recording screen would write "<null>" for a null pointer, so this also shows that an
    // empty string is passed.
    EXPECT_EQ(m_pScreen->m_queued[0].sound, "") << "questions come without a sound";
    EXPECT_EQ(m_pScreen->m_queued[1].nFlags, 3);
}

TEST_F(ScriptHostServices, ConversationListsLeaveOutTheExpansionPacks)
{
    Host().ResetContext(kScriptModeConversation);
    Host().CreateObjectList("Where to?");
    Host().AddObjectToList("mine_town", "The town");
    // This entry, whose title merely repeats its id, is left out. The next one has a title of its
    // own and stays in the list.
    Host().AddObjectToList("exppack1", "exppack1");
    Host().AddObjectToList("exppack2", "Second pack");
    EXPECT_EQ(m_pConversation->m_calls, (std::vector<std::string>{"begin", "choice mine_town The town",
                                                                  "choice exppack2 Second pack"}));
    Host().SetObjectListResult("mine_town");
    EXPECT_STREQ(Host().GetObjectListResult(), "mine_town");
    // The chosen id does not outlast the conversation: after this reset the result reads as empty
    // text, not null.
    Host().ResetContext(kScriptModeNone);
    EXPECT_STREQ(Host().GetObjectListResult(), "");
}

TEST_F(ScriptHostServices, SpellAndWeaponQuestionsNeedTheirEvent)
{
    Host().SetSpell("base_fireball", 40);
    Host().ResetContext(kScriptModeMainGame);
    // The spell is already stored and survives the reset, but the question is answered with 0
    // until the event kind is the spell event. The comparison then respects case.
    EXPECT_EQ(Host().IsSpell("base_fireball"), 0);
    Host().m_nEventKind = kEventSpell;
    EXPECT_EQ(Host().IsSpell("base_fireball"), 1);
    EXPECT_EQ(Host().IsSpell("BASE_FIREBALL"), 0);

    CItemType sword;
    sword.GetId().SetName("base_sword");
    // The second argument is a missing item; it takes part in the comparison with an empty id,
    // which is why asking for "" succeeds further down.
    Host().SetWeapon(&sword, nullptr);
    EXPECT_EQ(Host().IsWeapon("base_sword"), 0);
    Host().m_nEventKind = kEventHit;
    EXPECT_EQ(Host().IsWeapon("base_sword"), 1);
    EXPECT_EQ(Host().IsWeapon(""), 1) << "the missing item's id is empty";
    EXPECT_EQ(Host().GetWeaponTypeRef(), &sword);
}

TEST_F(ScriptHostServices, MapFogOfDungeonMapsOnly)
{
    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("mine");
    CMapArea* pHall = new CMapArea;
    // The last argument tells a surface map from a dungeon map: false here, true for the fields
    // below.
    pHall->Create("mine_hall", "Hall", false);
    pHall->m_nConfigViewDistance = 60;
    pHall->m_nConfigFogColor = 0x1234;
    pWorld->AddMap(pHall);
    CMapArea* pSurface = new CMapArea;
    pSurface->Create("mine_surf0101", "Fields", true);
    pWorld->AddMap(pSurface);

    // The distance is held within 0 to 100, so 150 becomes 100 and -4 becomes 0. The six hex
    // digits are packed into 16 bits with five for red: FF keeps its top five bits, 31, and 31
    // shifted by 11 is 0xF800. A text of five digits gives colour 0.
    Host().SetMapFog("mine_hall", 150, "FF0000");
    EXPECT_EQ(pHall->m_nViewDistance, 100);
    EXPECT_EQ(pHall->m_nFogColor, 0xF800);
    EXPECT_EQ(m_pScreen->m_nSkyUpdates, 0) << "the hall is not shown";
    Host().SetMapFog("mine_hall", -4, "FF000");
    EXPECT_EQ(pHall->m_nViewDistance, 0);
    EXPECT_EQ(pHall->m_nFogColor, 0);

    // The sky is updated when the changed map is the one in view, so from here on the hall counts.
    // Resetting brings back the configured distance and colour.
    m_pScreen->m_pViewMap = pHall;
    Host().ResetMapFog("mine_hall");
    EXPECT_EQ(pHall->m_nViewDistance, 60);
    EXPECT_EQ(pHall->m_nFogColor, 0x1234);
    EXPECT_EQ(m_pScreen->m_nSkyUpdates, 1);

    // A surface map keeps its distance, and the unknown map id below is passed over without
    // effect.
    Host().SetMapFog("mine_surf0101", 10, "00FF00");
    EXPECT_EQ(pSurface->m_nViewDistance, 100);
    Host().SetMapFog("mine_none", 10, "00FF00");
}

TEST_F(ScriptHostServices, AttractingAndCalmingSayWhetherAnyMonsterChanged)
{
    // The number of changed monsters that the screen returns picks the message: zero reports
    // failure, 2 reports success. The call itself is made either way, with 1 for attracting and 0
    // for calming.
    Host().AttractMonsters(3);
    m_pScreen->m_nAggressionChanges = 2;
    Host().AttractMonsters(3);
    Host().CalmMonsters(5);
    m_pScreen->m_nAggressionChanges = 0;
    Host().CalmMonsters(5);
    EXPECT_EQ(m_pScreen->m_aggression, (std::vector<std::vector<int>>{{3, 1}, {3, 1}, {5, 0}, {5, 0}}));
    ASSERT_EQ(m_pScreen->m_appended.size(), 4u);
    EXPECT_EQ(m_pScreen->m_appended[0].text, "You have failed to attract any monsters.");
    EXPECT_EQ(m_pScreen->m_appended[1].text, "You have attracted some monsters.");
    EXPECT_EQ(m_pScreen->m_appended[2].text, "You have calmed some monsters down.");
    EXPECT_EQ(m_pScreen->m_appended[3].text, "You have failed to calm any monsters down.");
    EXPECT_EQ(m_pScreen->m_appended[3].nFlags, 2);
}

TEST_F(ScriptHostServices, GlobalQueries)
{
    AddGlobal("mine_seen")->m_Value.SetInt(1440 + 120);
    // The clock is at 4500 and the stored value is 1560, so 2940 minutes lie between them: 2 whole
    // days, or 49 whole hours.
    m_pScreen->m_gameMinutes = 3 * 1440 + 180;
    EXPECT_EQ(Host().GetGlobalValue("mine_seen"), 1560);
    EXPECT_EQ(Host().GetGlobalValue("mine_none"), 0);
    EXPECT_EQ(Host().GetGlobalDayDiff("mine_seen"), 2);
    EXPECT_EQ(Host().GetGlobalHourDiff("mine_seen"), 49);
    // A missing global gives a difference of 0, not the time since minute zero, which would be 75
    // hours.
    EXPECT_EQ(Host().GetGlobalHourDiff("mine_none"), 0);
    m_pScreen->m_gameMinutes = 10;
    EXPECT_EQ(Host().GetGlobalDayDiff("mine_seen"), 0) << "a clock value ahead";
}

} // namespace

namespace
{

// A type whose default behaviour records the event and asks for a redraw.
class RecordingType : public CMapObjectType
{
public:
    // Setting the change flag is what makes the host put the place on its change list.
    int OnEvent(int nEvent, CMapArea*, CMapObject*, CMapCell*, int x, int y, int* pChanged) override
    {
        m_events.push_back({nEvent, x, y});
        *pChanged = 1;
        return 0;
    }

    std::vector<std::vector<int>> m_events;
};

TEST_F(ScriptHostServices, DefaultRunsTheTypesOwnBehaviourAndMarksThePlace)
{
    CMapArea map;
    map.Create("mine_hall", "Hall", false);
    CMapObject* pLever = map.CreateMapObject(kObjectClassObject, 3, 4);
    RecordingType type;
    // The event place (10, 11) differs from the object's own (3, 4), so the checks below can tell
    // which of the two reaches the type and the change list.
    Host().SetEventContextEx(kEventUse, pLever, &map, nullptr, &type, 10, 11, 2, 1, kScriptModeMainGame);
    ASSERT_TRUE(Run("if (evtuse()) default();\n"));
    EXPECT_EQ(type.m_events, (std::vector<std::vector<int>>{{kEventUse, 10, 11}}));
    ASSERT_EQ(Host().GetChangeList().GetCount(), 1);
    const CScriptChange* pChange = Host().GetChangeList().GetAt(0);
    EXPECT_EQ(pChange->m_pMap, &map);
    EXPECT_EQ(pChange->x, 10);
    EXPECT_EQ(pChange->y, 11);
    EXPECT_EQ(pChange->m_nSide, 2);

    // The reset drops the entity and its type, so default() still runs without error but calls
    // nothing.
    Host().ResetContext(kScriptModeMainGame);
    ASSERT_TRUE(Run("default();\n"));
    EXPECT_EQ(type.m_events.size(), 1u) << "without an entity nothing happens";
}

TEST_F(ScriptHostServices, TheObjectScriptRunsAgainWithTheAnswer)
{
    // The reference stays valid through later compiles, because adding to the end of a deque does
    // not move its elements.
    const std::vector<uint8_t>& code =
        Compile("if (answer() == 1) setglobal(\"mine_said\", 1); else questionyesno(\"Yes?\");\n");
    CScript* pScript = new CScript;
    pScript->GetId().SetName("mine_ask");
    pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
    m_game.m_scripts.Add(pScript);
    AddGlobal("mine_said");
    CMapArea map;
    map.Create("mine_hall", "Hall", false);
    CMapObject* pSign = map.CreateMapObject(kObjectClassObject, 3, 4);
    pSign->SetScript("mine_ask");
    Host().SetEventContextEx(kEventUse, pSign, &map, nullptr, nullptr, 3, 4, -1, 1, kScriptModeMainGame);

    Host().RunObjectScript();
    EXPECT_EQ(m_pScreen->m_queued.size(), 1u);
    // The answer is given while the event context is still in place. Setting the context again
    // would clear it, and the second run would ask the question once more instead of setting the
    // global.
    Host().SetAnswer(1);
    Host().RunObjectScript();
    EXPECT_EQ(Host().GetGlobalValue("mine_said"), 1);
}

} // namespace
