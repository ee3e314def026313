#pragma once
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/support/KitData.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace testing_support
{

// Sends a key press to the widget as the keyboard would.
inline void PressKey(QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, nKey, modifiers);
    QApplication::sendEvent(pWidget, &event);
}

// The editor with the starter kit in its data folder and the demo world loaded.
class DemoEditorFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallKitData();
        m_pFrame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(DataPath("VelmoranDemo.pdb"))));
        ASSERT_NE(m_pFrame->m_pMap, nullptr);
    }

    // Lets the timers run until the game has ticked the times more; false when the wait gives up.
    bool RunGameTicks(int nTicks) const
    {
        const CGame* pGame = m_pFrame->m_pGame.get();
        const uint32_t nFrom = pGame->m_nTick;
        return RunEventsUntil([&] { return pGame->m_nTick - nFrom >= static_cast<uint32_t>(nTicks); });
    }

    MessageBoxResponder m_responder;
    std::unique_ptr<CMainFrame> m_pFrame;
};

} // namespace testing_support
