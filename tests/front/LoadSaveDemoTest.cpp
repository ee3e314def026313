// A game on the starter kit's demo world saved through the load and save screen and loaded back.
#include "engine/base/PdbFile.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/LoadSaveScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/support/KitGame.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

constexpr int kEast = 270;
constexpr int kNorth = 0;

class LoadSaveDemo : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pGame = std::make_unique<CGame>();
        ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(*m_pGame));
        m_pDemo = m_pGame->m_pCurrentWorld;
        m_pKeep = m_pDemo->FindMap("demo_keep");
        m_pCellar = m_pDemo->FindMap("demo_cellar");
        ASSERT_NE(m_pKeep, nullptr);
        ASSERT_NE(m_pCellar, nullptr);
    }

    void StandAt(CMapArea* pMap, int x, int y, int nFacing)
    {
        m_pGame->SetCurrentWorld(m_pDemo);
        m_pDemo->SetCurrentMap(pMap);
        CMainGameScreen* pMain = m_pGame->GetMainGameScreen();
        pMain->m_pViewWorld = m_pDemo;
        pMain->m_pViewMap = pMap;
        pMain->m_playerX = x;
        pMain->m_playerY = y;
        pMain->m_facing = nFacing;
        pMain->LoadWindow();
    }

    CLoadSaveScreen& Screen() { return *static_cast<CLoadSaveScreen*>(m_pGame->GetScreen(kScreenLoadSave)); }

    std::unique_ptr<CGame> m_pGame;
    CWorld* m_pDemo = nullptr;
    CMapArea* m_pKeep = nullptr;
    CMapArea* m_pCellar = nullptr;
};

TEST_F(LoadSaveDemo, LoadingPutsThePlayerBackWhereTheGameWasSaved)
{
    StandAt(m_pKeep, 22, 12, kEast);
    m_pGame->m_pCurrentScreen = &Screen();
    Screen().Open(0, nullptr, nullptr, 0);
    Screen().SelectSlot(0);
    ASSERT_EQ(Screen().OnCommand(kLoadSaveKeyOk), static_cast<int>(kScreenStay));
    ASSERT_EQ(Screen().m_nDialogState, kLoadSaveDialogSaved);
    Screen().Close();

    StandAt(m_pCellar, 3, 4, kNorth);
    Screen().Open(1, nullptr, nullptr, 0);
    const std::string label = Screen().m_slotLabels[0].m_text.GetString();
    EXPECT_EQ(label.substr(0, label.find('\r')), m_pKeep->m_pTitle ? m_pKeep->m_pTitle : "");
    Screen().SelectSlot(0);
    ASSERT_TRUE(Screen().m_okButton.IsVisible() || !Screen().m_okButton.IsPlaced());
    const int nNext = Screen().OnCommand(kLoadSaveKeyOk);
    ASSERT_EQ(nNext, static_cast<int>(kScreenMainGame));
    EXPECT_EQ(Screen().m_nHandOver1, 0);
    m_pGame->SwitchScreen(static_cast<uint32_t>(nNext));

    CMainGameScreen* pMain = m_pGame->GetMainGameScreen();
    EXPECT_EQ(m_pGame->m_pCurrentScreen, pMain);
    EXPECT_EQ(m_pGame->m_pCurrentWorld, m_pDemo);
    EXPECT_EQ(m_pDemo->GetCurrentMap(), m_pKeep);
    EXPECT_EQ(pMain->m_pViewMap, m_pKeep);
    EXPECT_EQ(pMain->m_playerX, 22);
    EXPECT_EQ(pMain->m_playerY, 12);
    EXPECT_EQ(pMain->m_facing, kEast);
}

} // namespace
