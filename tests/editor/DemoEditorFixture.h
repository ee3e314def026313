#pragma once
#include "editor/MainFrame.h"
#include "engine/base/PdbWriter.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"
#include "fuzz/PlayInputs.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/support/KitData.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace testing_support
{

using play_inputs::PressKey;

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

    // The open world as a save would write it, without the header's dates and modification number, which
    // every write sets anew.
    std::string SavedWorldBytes() const
    {
        constexpr int kHeaderDatesFirst = 36;
        constexpr int kHeaderDatesEnd = 52;
        CPdbWriter writer;
        writer.Init(m_pFrame->m_pGame.get());
        writer.SetHeader("WorldBytesCopy", "Data", "Velm", false, false);
        const std::string path = DataPath("WorldBytesCopy.pdb");
        EXPECT_TRUE(m_pFrame->m_pWorld->Save(&writer) && writer.Write(path.c_str()));
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::string bytes = file.readAll().toStdString();
        for (int i = kHeaderDatesFirst; i < kHeaderDatesEnd && i < static_cast<int>(bytes.size()); ++i)
            bytes[i] = 0;
        return bytes;
    }

    MessageBoxResponder m_responder;
    std::unique_ptr<CMainFrame> m_pFrame;
};

} // namespace testing_support
