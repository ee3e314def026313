#pragma once
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/SceneScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"
#include "engine/world/GlobalTable.h"

#include "tests/support/MainGameScreenDouble.h"
#include "tests/support/ScriptFixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace script_testing
{

// A main game screen that records what scripts ask of it.
class TestMainScreen : public CMainGameScreen
{
public:
    struct Message
    {
        std::string text;
        int nFlags;
        std::string sound; // "<null>" for a null sound
    };

    void QueueMessage(const char* pText, int nFlags, const char* pSound) override
    {
        m_queued.push_back({pText, nFlags, pSound != nullptr ? pSound : "<null>"});
    }
    void AppendMessage(const char* pText, int nFlags) override { m_appended.push_back({pText, nFlags, ""}); }
    void PassTime(int nDays, int nHours, int nMinutes) override
    {
        m_passed.push_back({nDays, nHours, nMinutes});
        m_gameMinutes += static_cast<uint32_t>(nDays * 1440 + nHours * 60 + nMinutes);
    }
    void UpdateSky(int) override { ++m_nSkyUpdates; }
    int SetAggressionAround(int nDistance, int bAggressive) override
    {
        m_aggression.push_back({nDistance, bAggressive});
        return m_nAggressionChanges;
    }
    void QueueConversation(const char* pNpcTypeId) override { m_conversations.push_back(pNpcTypeId); }
    int GetWeatherCloud() const override
    {
        if (m_onCloud)
            m_onCloud();
        return CMainGameScreen::GetWeatherCloud();
    }

    int GetMapX() const override { return m_nMapX; }
    int GetMapY() const override { return m_nMapY; }

    // The clock at the given hour and minute of day 1.
    void SetTime(int nHour, int nMinute) { m_gameMinutes = static_cast<uint32_t>(nHour * 60 + nMinute); }

    std::vector<Message> m_queued;
    std::vector<Message> m_appended;
    std::vector<std::vector<int>> m_passed;
    std::vector<std::vector<int>> m_aggression;
    std::vector<std::string> m_conversations;
    int m_nMapX = 0; // the player's position in the current map
    int m_nMapY = 0;
    int m_nSkyUpdates = 0;
    int m_nAggressionChanges = 0;
    // Run inside "getweathercloud", to let a command run another script.
    std::function<void()> m_onCloud;
};

// A conversation screen that records the calls of scripts.
class TestConversationScreen : public CConversationScreen
{
public:
    void BeginChoices() override { m_calls.push_back("begin"); }
    void AddChoice(const char* pId, const char* pTitle) override
    {
        m_calls.push_back(std::string("choice ") + pId + " " + pTitle);
    }
    void AddMessage(const char* pText, int nFlag) override
    {
        m_calls.push_back(std::string("message ") + pText + " " + std::to_string(nFlag));
    }
    void EndConversation() override { m_calls.push_back("end"); }
    void SetGoNext() override { m_calls.push_back("next"); }
    void SetGoFirst() override { m_calls.push_back("first"); }

    std::vector<std::string> m_calls;
};

class TestSceneScreen : public CSceneScreen
{
public:
    void AddText(const char* pText) override { m_texts.push_back(pText); }

    std::vector<std::string> m_texts;
};

// A game with its script engine and host, a recording main game screen, and scripts compiled from text.
class ScriptGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        m_pScreen = new TestMainScreen;
        testing_support::ReplaceMainGameScreen(m_game, m_pScreen);
        m_pConversation = new TestConversationScreen;
        delete m_game.m_pConversationScreen;
        m_game.m_pConversationScreen = m_pConversation;
        m_pScene = new TestSceneScreen;
        delete m_game.m_pSceneScreen;
        m_game.m_pSceneScreen = m_pScene;
        Host().ResetContext(kScriptModeMainGame);
    }

    CScriptEngine& Engine() { return m_game.m_ScriptEngine; }
    CScriptHost& Host() { return m_game.m_ScriptHost; }

    // Compiles the text (a failed compile fails the test) and keeps its byte code.
    const std::vector<uint8_t>& Compile(const char* pText)
    {
        m_codes.push_back(testing_support::CompileScript(Engine(), pText));
        EXPECT_FALSE(m_codes.back().empty())
            << "does not compile: " << pText << " (error " << Engine().GetErrorCode() << ")";
        return m_codes.back();
    }

    // Attaches the byte code and runs it: the code Execute gives.
    int Execute(const std::vector<uint8_t>& code)
    {
        if (Engine().LoadCode(code.data(), static_cast<int>(code.size())) != kScriptErrorNone)
            return -1;
        return Engine().Execute();
    }

    // Compiles and runs the text; Run's result.
    bool Run(const char* pText)
    {
        const std::vector<uint8_t>& code = Compile(pText);
        return Engine().LoadCode(code.data(), static_cast<int>(code.size())) == kScriptErrorNone &&
               Engine().Run();
    }

    CScriptValue* Variable(const char* pName) { return Engine().FindVariable(pName); }

    CGlobal* AddGlobal(const char* pId)
    {
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        m_game.m_globals.Add(pGlobal);
        return pGlobal;
    }

    CGame m_game;
    TestMainScreen* m_pScreen = nullptr;
    TestConversationScreen* m_pConversation = nullptr;
    TestSceneScreen* m_pScene = nullptr;
    std::deque<std::vector<uint8_t>> m_codes; // kept: a block must outlive its runs
};

} // namespace script_testing
