#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/world/World.h"
#include "tests/game/GameSetup.h"
#include "tests/support/RecordingMainGameScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support
{

// An editor that records which test player fields the engine asks it to refresh.
class RefreshRecordingHost : public CEditorHost
{
public:
    CGame* GetGame() override { return nullptr; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    void RefreshTestPlayer(ETestPlayerField field) override { m_refreshed.push_back(field); }

    std::vector<ETestPlayerField> m_refreshed;
};

// A recording main game screen that also records the party's queued moves as texts.
class MoveRecordingScreen : public RecordingMainGameScreen
{
public:
    void QueueMoveToNamed(const char* pId, int nKind) override { Record("named", pId, nullptr, nKind); }
    void QueueMoveTo(const char* pId, const char* pQuestion, int nKind, int) override
    {
        Record("asking", pId, pQuestion, nKind);
    }
    void QueueTurn(int nDirection) override { Record("turn", nullptr, nullptr, nDirection); }
    void QueueSetPosition(int x, int y) override
    {
        m_moves.push_back("cell " + std::to_string(x) + " " + std::to_string(y));
    }
    void QueueJail(const char* pId) override { Record("jail", pId, nullptr, 0); }
    void QueueStepBack() override { m_moves.push_back("back"); }
    void QueueShipTravel(const char* pTarget, const char* pText) override
    {
        Record("ship", pTarget, pText, 0);
    }

    // "<event> <id> [<text>] <number>".
    std::vector<std::string> m_moves;

private:
    void Record(const char* pEvent, const char* pId, const char* pText, int nNumber)
    {
        std::string move = pEvent;
        if (pId)
            move += std::string(" ") + pId;
        if (pText)
            move += std::string(" ") + pText;
        m_moves.push_back(move + " " + std::to_string(nNumber));
    }
};

// A game with the built-in attributes, skills and races, a current world, a recording main game screen in
// main game mode and a recording editor, and its player reset to a new game's values.
class PlayerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pScreen = new MoveRecordingScreen;
        SetUpRulesGame(&m_game, 7, m_pScreen);
        m_player.Init(&m_game);
        m_player.Reset();
        g_pEditorHost = &m_host;
    }

    void TearDown() override
    {
        g_pEditorHost = nullptr;
    }

    // The player messages shown so far, then forgotten.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> texts;
        for (const RecordingMainGameScreen::Message& message : m_pScreen->m_appended)
            texts.push_back(message.text);
        m_pScreen->m_appended.clear();
        return texts;
    }

    // The texts and sounds queued on the main game screen so far, then forgotten.
    std::vector<RecordingMainGameScreen::Message> TakeQueued()
    {
        std::vector<RecordingMainGameScreen::Message> queued = m_pScreen->m_queued;
        m_pScreen->m_queued.clear();
        return queued;
    }

    CGame m_game;
    CPlayer m_player;
    MoveRecordingScreen* m_pScreen = nullptr; // owned by the game
    RefreshRecordingHost m_host;
};

} // namespace testing_support
