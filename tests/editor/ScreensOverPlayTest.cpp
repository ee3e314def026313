// A screen that play shows over the play screen closes when the world changes or play is reset: after
// File > Load, File > Close then Load, and Test > Reset the play screen is current, a tap where the screen
// was reads nothing of what went, and the party walks.
#include "editor/MainFrame.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "engine/base/GameArray.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/ModalWaits.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

constexpr int kNorth = 0;
constexpr uint16_t kMainMenuKey = 3007;
constexpr uint32_t kItemsTab = 325;
constexpr int kGridKey = 274;
constexpr const char* kBread = "base_bread";
// Room A of the keep, away from the cyclops, and the free cell north of it.
constexpr int kPartyX = 12;
constexpr int kPartyY = 12;
constexpr int kAheadY = 11;

class ScreensOverPlay;

// A command of the editor that changes the world or resets play.
struct WorldChange
{
    const char* pName;
    void (ScreensOverPlay::*run)();
};

class ScreensOverPlay : public testing_support::DemoPlayTickedFixture,
                        public testing::WithParamInterface<WorldChange>,
                        protected testing_support::ScreenTaps
{
public:
    ScreensOverPlay() : ScreenTaps(m_pGame) {}

    // File > Load of the world from the history.
    void LoadFromHistory()
    {
        testing_support::WhenModal<CWorldHistoryDlg>(
            [](CWorldHistoryDlg* pDialog)
            { pDialog->findChild<QPushButton*>(QString::number(kIdLoadSelected))->click(); });
        m_pFrame->OnFileLoad();
        ASSERT_NE(m_pFrame->m_pWorld, nullptr);
        ASSERT_NE(Keep(), nullptr);
    }
    void CloseThenLoad()
    {
        m_pFrame->OnFileClose();
        ASSERT_EQ(m_pFrame->m_pWorld, nullptr);
        EXPECT_TRUE(IsCurrent(kScreenMainGame)) << "with no world open";
        LoadFromHistory();
    }
    void ResetPlay() { m_pFrame->OnTestReset(); }

protected:
    CMapArea* Keep() const { return m_pFrame->m_pWorld->FindMap("demo_keep"); }
    int StackCount() const { return m_pGame->m_pScreenStack->GetCount(); }

    void PartyInRoomA()
    {
        PutParty(Keep(), kPartyX, kPartyY, kNorth);
        NextTicks();
    }

    // The play screen's inventory on its items page with a loaf in the backpack: the point of the loaf's
    // cell.
    void OpenInventory(int& x, int& y)
    {
        ASSERT_NE(m_pGame->GetPlayer()->ReceiveItems(kBread, 1, 0), nullptr);
        ASSERT_TRUE(OpenPlayInventory());
        NextTicks();
        ASSERT_TRUE(Tap(ByCommand(kItemsTab)));
        NextTicks();
        int nCell = -1;
        ASSERT_NE(FindCellOf(kGridKey, kBread, x, y, nCell), nullptr);
    }
    // The main menu that the play screen's cancel key opens: the point of its first control.
    void OpenMainMenu(int& x, int& y)
    {
        m_pGame->OnKey(kMainMenuKey);
        ASSERT_TRUE(IsCurrent(kScreenMainMenu));
        NextTicks();
        const CGameWidget* pFirst = Control([](CGameWidget*) { return true; });
        ASSERT_NE(pFirst, nullptr);
        x = pFirst->m_nX + pFirst->m_nWidth / 2;
        y = pFirst->m_nY + pFirst->m_nHeight / 2;
    }
};

TEST_P(ScreensOverPlay, ClosesTheScreensOverPlayAndPlayGoesOn)
{
    struct Screen
    {
        const char* pName;
        std::function<void(int&, int&)> open;
    };
    const Screen screens[] = {
        {"inventory", [&](int& x, int& y) { OpenInventory(x, y); }},
        {"main menu", [&](int& x, int& y) { OpenMainMenu(x, y); }},
    };
    for (const Screen& screen : screens)
    {
        SCOPED_TRACE(screen.pName);
        ASSERT_NO_FATAL_FAILURE(PartyInRoomA());
        int x = 0;
        int y = 0;
        ASSERT_NO_FATAL_FAILURE(screen.open(x, y));
        m_pFrame->SetModified(false);

        ASSERT_NO_FATAL_FAILURE((this->*GetParam().run)());
        EXPECT_TRUE(IsCurrent(kScreenMainGame));
        EXPECT_EQ(StackCount(), 0);
        TapAt(x, y);
        ASSERT_TRUE(RunUntil([&] { return IsStill(); }));

        // Play goes on: the party steps ahead.
        ASSERT_NO_FATAL_FAILURE(PartyInRoomA());
        m_pFrame->SendTestKey(kKeyForward);
        EXPECT_TRUE(RunUntil([&] { return At(kPartyX, kAheadY) && IsStill(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ScreensOverPlay,
                         testing::Values(WorldChange{"FileLoad", &ScreensOverPlay::LoadFromHistory},
                                         WorldChange{"FileCloseThenLoad", &ScreensOverPlay::CloseThenLoad},
                                         WorldChange{"TestReset", &ScreensOverPlay::ResetPlay}),
                         [](const testing::TestParamInfo<WorldChange>& info)
                         { return std::string(info.param.pName); });

} // namespace
