// The demo cellar's trapped door played through the editor's main window: a failed disarm, or a failed pick
// of its lock, sets off the trap, and the view shows it go off.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tools/kit/Kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr int kEast = 270;
// The party stands west of the cellar's door, facing it.
constexpr int kBeforeDoorX = 15;
constexpr int kBeforeDoorY = 12;
constexpr int kDisarmSkill = 19;
constexpr int kLockpickSkill = 18;
constexpr int kClumsyDisarm = 5;
// The frames looked at after the trap went off: longer than its effect lasts.
constexpr int kWatchedTicks = 30;
// A player sees the trap go off: it shows for half a second at least, and rises from the floor in front
// of the party above the middle of the view.
constexpr int kShownMs = 500;

class PlayDemoTrap : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoTrap() : ScreenTaps(m_pGame, ClickOnGameWindow()) {}

    // The button of the play screen's popup, or of the form it shows over itself, that gives one of the
    // bits; null when none does.
    CGameTextButton* PopupButton(uint32_t nBits) const
    {
        CGameForm* pForm = m_pScreen->m_popupForm;
        while (pForm && pForm->m_pModal)
            pForm = pForm->m_pModal;
        for (int i = 0; pForm && i < pForm->m_controls.GetCount(); ++i)
        {
            auto* pButton = dynamic_cast<CGameTextButton*>(pForm->m_controls.GetAt(i));
            if (pButton && pButton->IsVisible() && pButton->IsEnabled() && (pButton->m_nCommand & nBits))
                return pButton;
        }
        return nullptr;
    }
    // The door's question, asked by a tap in the middle of the view.
    void AskTheDoor()
    {
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy() && !m_pScreen->m_popupForm; }));
        const CViewDescriptor& view = m_pScreen->m_view;
        TapAt(view.m_nViewX + view.m_nViewWidth / 2, view.m_nViewY + view.m_nViewHeight * 2 / 5);
        ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_popupState == kPopupTrapPrompt && PopupButton(~0u); }))
            << "the door asks nothing";
        NextTicks();
    }
};

// A failed disarm, and a failed pick of the trapped lock, each set the trap off, and the view shows its fire
// for a while, up above the middle of the view.
TEST_F(PlayDemoTrap, AFailedDisarmOrPickShowsTheTrapGoingOffInTheView)
{
    CPlayer* pPlayer = m_pGame->GetPlayer();
    pPlayer->GiveItems(m_pGame->m_ItemTypeTable.FindItemType(kit::kDemoLockpickId), 1);
    // Skilled enough to notice the trap, too clumsy to disarm it or to pick the lock.
    pPlayer->m_skillBase[kDisarmSkill] = kClumsyDisarm;
    pPlayer->m_skillBase[kLockpickSkill] = 0;
    m_pFrame->SetActiveMap(m_pFrame->m_pWorld->FindMap("demo_cellar"), true);

    const struct
    {
        const char* pName;
        uint32_t nAnswer;
    } cases[] = {{"disarm", kMessageDisarm}, {"pick", kMessagePick}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        pPlayer->SetHp(pPlayer->GetMaxHp(), 0);
        PutParty(m_pFrame->m_pMap, kBeforeDoorX, kBeforeDoorY, kEast);
        NextTicks();
        ASSERT_NO_FATAL_FAILURE(AskTheDoor());
        ASSERT_TRUE(Tap(PopupButton(c.nAnswer)));
        if (c.nAnswer == kMessagePick)
        {
            auto* pForm = dynamic_cast<CLockPickForm*>(m_pScreen->m_popupForm);
            ASSERT_NE(pForm, nullptr) << "the lock picking form";
            NextTicks();
            ASSERT_TRUE(Tap(&pForm->m_pick));
        }
        ASSERT_LT(pPlayer->m_nHp, pPlayer->GetMaxHp()) << "the trap did not go off";

        // Each frame after the trap went off, against the view once it is over: how many ticks show the trap,
        // and the highest row they reach.
        std::vector<std::vector<uint16_t>> frames;
        for (int i = 0; i < kWatchedTicks; ++i)
        {
            NextTicks(1);
            frames.push_back(ViewPixels());
        }
        ASSERT_EQ(m_pScreen->m_actions.GetCount(), 0) << "the trap's effect still runs";
        const std::vector<uint16_t> over = ViewPixels();
        const int nWidth = m_pScreen->m_view.m_nViewWidth;
        const int nHeight = m_pScreen->m_view.m_nViewHeight;
        int nShowing = 0;
        int nTop = nHeight;
        for (const std::vector<uint16_t>& frame : frames)
        {
            nShowing += frame != over;
            for (size_t i = 0; i < frame.size(); ++i)
            {
                if (frame[i] != over[i])
                    nTop = std::min(nTop, static_cast<int>(i) / nWidth);
            }
        }
        EXPECT_GE(nShowing * static_cast<int>(kTickMs), kShownMs) << "ticks that show the trap";
        EXPECT_LT(nTop, nHeight / 2) << "the trap's effect stays low in the view";
    }
}

} // namespace
