#pragma once
#include "engine/game/GameScreens.h"
#include "engine/screens/MainGameScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support
{

// What a recording screen was asked to do, in the order of the calls of all screens sharing the log:
// "<name> open <v1> <v4>", "<name> close", "<name> resume", "<name> pen <x> <y> <down> <move>",
// "<name> timer <tick>", "<name> key <key>".
using ScreenLog = std::vector<std::string>;

// A screen that logs the game's calls and answers every handler with m_nNextId; with m_bStayOnLeave it
// sets its keep-suspended flag whenever it answers a screen id.
template <class TBase> class RecordingScreenOf : public TBase
{
public:
    RecordingScreenOf(const char* pName, ScreenLog* pLog) : m_name(pName), m_pLog(pLog) {}

    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override
    {
        TBase::Open(nValue1, pValue2, pValue3, nValue4);
        Log("open " + std::to_string(nValue1) + " " + std::to_string(nValue4));
        m_openedWith2 = pValue2;
        m_openedWith3 = pValue3;
    }
    void Close() override
    {
        TBase::Close();
        Log("close");
    }
    void Resume() override
    {
        TBase::Resume();
        Log("resume");
    }
    int OnPen(int x, int y, int bDown, int bMove) override
    {
        Log("pen " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(bDown) + " " +
            std::to_string(bMove));
        return Answer();
    }
    int OnTimer(uint32_t nTick) override
    {
        Log("timer " + std::to_string(nTick));
        return Answer();
    }
    int OnKey(uint16_t nKey) override
    {
        Log("key " + std::to_string(nKey));
        return Answer();
    }

    int m_nNextId = 0;
    bool m_bStayOnLeave = false;
    void* m_openedWith2 = nullptr;
    void* m_openedWith3 = nullptr;

private:
    void Log(const std::string& text)
    {
        if (m_pLog)
            m_pLog->push_back(m_name + " " + text);
    }
    int Answer()
    {
        if (m_nNextId && m_bStayOnLeave)
            this->m_bKeepSuspended = 1;
        return m_nNextId;
    }

    std::string m_name;
    ScreenLog* m_pLog;
};

using RecordingGameScreen = RecordingScreenOf<CGameScreen>;
// A stand-in for screen 1.
using RecordingPlayScreen = RecordingScreenOf<CMainGameScreen>;

} // namespace testing_support
