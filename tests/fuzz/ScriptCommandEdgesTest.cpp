// Every script command the compiler knows, called on the demo world through the script host and the play
// screen as the demo lever's script, for each target it accepts, with each argument in turn at the edges of
// its type while the others are 1: no sanitizer report, no engine halt, and a game that still saves and
// loads whole afterwards.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/World.h"
#include "fuzz/PlaySupport.h"
#include "platform/Clock.h"
#include "tests/support/ScriptFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr const char* kLeverScript = "demo_leverpull";
// The lever is the south face of the keep's cell (12, 9); the play start stands below it.
constexpr int kLeverX = 12;
constexpr int kLeverY = 9;
constexpr int kLeverSide = 2;
constexpr int kTargetWallFace = 2;
constexpr unsigned kCheckSlot = 3;
constexpr int kTicksAfterCall = 3;
constexpr uint32_t kMaxGold = 1000000000;

// INT_MIN, which no literal writes, -1 (the compiler takes no negative literal after a comma) and a 64 KB
// text of ten-letter words, made by the script itself: code blocks are smaller than that.
std::string Words(int nCount)
{
    std::string words;
    for (int i = 0; i < nCount; ++i)
        words += "wwwwwwwww ";
    return words;
}
const std::string kEdgePrologue = "least = 0 - 2147483647 - 1; minusone = 0 - 1; big = \"" + Words(100) +
                                  "\"; big = big + big; big = big + big; big = big + big; "
                                  "big = big + big; big = big + big; big = big + big;\n";

// The edges of the two kinds of script values, and an id that names nothing.
const std::vector<std::string> kEdgeValues = {"least", "minusone", "0", "1", "2147483647",
                                              "\"\"", "big", "\"nothing_named_so\""};

struct TargetPrefix
{
    int nMask;
    const char* pPrefix;
};
// The lever's door, the keep's cyclops and the player; global commands have no prefix.
const TargetPrefix kTargets[] = {{kTargetGlobal, ""},
                                 {kTargetObject, "demo_door."},
                                 {kTargetMonster, "demo_cyclops."},
                                 {kTargetPlayer, "player."}};

std::string Call(const std::string& prefix, const char* pName, const std::vector<std::string>& args)
{
    std::string call = prefix + pName + "(";
    for (size_t i = 0; i < args.size(); ++i)
        call += (i ? ", " : "") + args[i];
    return call + ");\n";
}

class ScriptCommandEdges : public testing::TestWithParam<int>
{
protected:
    void TearDown() override
    {
        platform::StopVirtualClock();
        DebugHaltReset();
    }

    // The lever's script replaced by the source and used from the play screen, then a few ticks.
    void UseLeverWith(CGame& game, const std::string& source)
    {
        CMainGameScreen* pScreen = game.GetMainGameScreen();
        CMapArea* pKeep = game.m_pCurrentWorld->GetCurrentMap();
        game.m_ScriptHost.SetEventContext(0, nullptr, pKeep, nullptr, kScriptModeMainGame);
        const std::vector<uint8_t> code = testing_support::CompileScript(game.m_ScriptEngine, source.c_str());
        game.m_ScriptEngine.Reset();
        ASSERT_FALSE(code.empty()) << source.substr(source.size() - 200);
        CScript* pScript = game.m_scripts.FindById(kLeverScript);
        ASSERT_NE(pScript, nullptr);
        pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        pScreen->DispatchEvent(kEventUse, kTargetWallFace, pKeep, pScreen->GetCell(kLeverX, kLeverY), kLeverX,
                               kLeverY, kLeverSide);
        for (int i = 0; i < kTicksAfterCall; ++i)
        {
            platform::AdvanceVirtualClock(50);
            game.OnTimer();
        }
    }
};

TEST_P(ScriptCommandEdges, EveryArgumentAtItsEdges)
{
    const SScriptCommandRow* pRow = GetScriptCommandRow(GetParam());
    ASSERT_NE(pRow, nullptr);
    for (const TargetPrefix& target : kTargets)
    {
        if (!(pRow->m_nTargetMask & target.nMask))
            continue;
        // With no argument, one call; else each argument through every edge.
        const int nPlaces = std::max(pRow->m_nArgCount, 1);
        for (int nPlace = 0; nPlace < nPlaces; ++nPlace)
        {
            for (const std::string& value : kEdgeValues)
            {
                std::vector<std::string> args(static_cast<size_t>(pRow->m_nArgCount), "1");
                if (!args.empty())
                    args[static_cast<size_t>(nPlace)] = value;
                const std::string call = Call(target.pPrefix, pRow->m_pName, args);
                SCOPED_TRACE(call);
                CGame& game = fuzz::RestorePlayStart(fuzz::PlayStart::kDemoKeep);
                ASSERT_NO_FATAL_FAILURE(UseLeverWith(game, kEdgePrologue + call));
                EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
                EXPECT_LE(game.GetPlayer()->m_nGold, kMaxGold);
                // Nothing the command did is lost to a save: the game saves and loads back whole.
                EXPECT_TRUE(game.m_pSaveManager->SaveGame(kCheckSlot));
                EXPECT_TRUE(game.m_pSaveManager->LoadGame(kCheckSlot));
                EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
                DebugHaltReset();
                if (pRow->m_nArgCount == 0)
                    break;
            }
        }
    }
}

// A global's text from a script is cut to what a saved game holds with every other global's value: the
// game saves and loads back the cut text.
TEST_F(ScriptCommandEdges, AGlobalsLongTextIsCutToWhatASaveHolds)
{
    CGame& game = fuzz::RestorePlayStart(fuzz::PlayStart::kDemoKeep);
    auto* pNote = new CGlobal;
    pNote->GetId().SetName("demo_note");
    ASSERT_GT(game.m_globals.Add(pNote), 0);
    UseLeverWith(game, kEdgePrologue + "setglobalstr(\"demo_note\", big);\n");
    const std::string stored = pNote->m_Value.GetString();
    const bool bSaved = game.m_pSaveManager->SaveGame(kCheckSlot);
    pNote->m_Value.SetString("");
    const bool bLoaded = game.m_pSaveManager->LoadGame(kCheckSlot);
    const std::string loaded = pNote->m_Value.GetString();
    game.m_globals.Remove(pNote); // which deletes it

    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    EXPECT_TRUE(bSaved);
    EXPECT_TRUE(bLoaded);
    EXPECT_EQ(stored.size(), 1024u);
    EXPECT_EQ(stored.substr(0, 20), "wwwwwwwww wwwwwwwww ");
    EXPECT_EQ(loaded, stored);
}

std::string CommandName(const testing::TestParamInfo<int>& info)
{
    const SScriptCommandRow* pRow = GetScriptCommandRow(info.param);
    return pRow ? pRow->m_pName : "none";
}

INSTANTIATE_TEST_SUITE_P(AllCommands, ScriptCommandEdges, testing::Range(0, kScriptCommandCount), CommandName);

} // namespace
