#pragma once
#include "editor/MainFrame.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/References.h"
#include "engine/imaging/Surface.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/ActionSteps.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/World.h"
#include "platform/Clock.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/support/ScriptFixtures.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support
{

// An ability or a disease of the demo world (an id "demo_...") that strengthens the player's hit points,
// added to its table.
template <class TBundle, class TTable>
TBundle* AddFortifyingBundle(TTable& table, const char* pId, int nUsage)
{
    auto* pBundle = new TBundle;
    pBundle->GetId().SetName(pId);
    pBundle->SetName(pId + 5);
    CEffect* pEffect = (new CEffect)->InitForUsage(nUsage);
    pEffect->m_nKind = kEffectFortifyHp;
    pEffect->m_nMagnitudeBase = 5;
    pBundle->AddEffect(pEffect);
    table.Add(pBundle);
    return pBundle;
}

// The editor on the starter kit with the demo world open and its test-play timer driving the game: the
// game, its play screen and the demo keep.
class DemoPlayFixture : public DemoEditorFixture
{
protected:
    void SetUp() override
    {
        DemoEditorFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_pGame = m_pFrame->m_pGame.get();
        m_pScreen = m_pGame->GetMainGameScreen();
        ASSERT_NE(m_pScreen, nullptr);
        m_pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
        ASSERT_NE(m_pKeep, nullptr);
    }

    // The party put on the map's cell as the designer puts it, with Enter on the active cell, facing the way
    // given; the view is drawn afresh at the next tick.
    void PutPartyWithEnter(CMapArea* pMap, int x, int y, int nFacing)
    {
        if (m_pFrame->m_pMap != pMap)
            m_pFrame->SetActiveMap(pMap, true);
        m_pFrame->SetActivePosition(x, y);
        // Facing first: the put takes what stands ahead for the target panels.
        m_pScreen->m_facing = nFacing;
        PressKey(m_pFrame.get(), Qt::Key_Return);
        m_pScreen->Invalidate();
    }

    // Lets the editor's timer run the game until the condition holds; false when the wait gives up.
    bool RunUntil(const std::function<bool()>& condition, int nMilliseconds = kModalWaitMilliseconds)
    {
        return RunEventsUntil(condition, nMilliseconds);
    }
    // At least the number of game ticks.
    void NextTicks(int nTicks = 2) { RunGameTicks(nTicks); }

    // The view's pixels in the game's last frame, row by row.
    std::vector<uint16_t> ViewPixels() const
    {
        const CViewDescriptor& view = m_pScreen->m_view;
        const uint16_t* pPixels = m_pGame->m_pSurface->GetBackBuffer();
        std::vector<uint16_t> shown;
        for (int y = view.m_nViewY; y < view.m_nViewY + view.m_nViewHeight; ++y)
        {
            const uint16_t* pRow = pPixels + y * kSurfaceWidth + view.m_nViewX;
            shown.insert(shown.end(), pRow, pRow + view.m_nViewWidth);
        }
        return shown;
    }

    // The right hand shows a frame of the picture set.
    bool RightHandShows(const CFpsItem* pSet) const
    {
        const int16_t nPicture = m_pScreen->m_view.m_nRightPicture;
        for (int i = 0; pSet && nPicture != 0 && i < pSet->GetFrameIndexes().GetCount(); ++i)
        {
            if (actions::SetFrameIndex(pSet, i) == static_cast<uint16_t>(nPicture))
                return true;
        }
        return false;
    }

    // A first-person picture set of the demo world with the frames and blow of the set given.
    CFpsItem* AddFpsSetLike(const char* pId, const CFpsItem& like) const
    {
        auto* pSet = new CFpsItem;
        pSet->GetId().SetName(pId);
        for (int i = 0; i < like.GetFrameCount(); ++i)
            pSet->AddFrame(StrDup(like.GetFrameName(i)));
        pSet->m_nKind = like.m_nKind;
        pSet->m_nSlash = like.m_nSlash;
        pSet->m_nPierceFrame = like.m_nPierceFrame;
        pSet->ResolveFrames(&m_pGame->m_PictureCatalog);
        m_pGame->m_ItemTypeTable.AddFpsItem(pSet);
        return pSet;
    }

    // The design lets go of the thing of the kind (an export type or a reference kind) as a designer
    // would: every record and map that names it names the stand-in of the same kind instead. What play
    // holds stays. A null stand-in: nothing of the design names the thing.
    void LetDesignGo(int nKind, const char* pId, const char* pStandInId)
    {
        const std::vector<CReference> holders = DesignHolders(nKind, pId);
        if (pStandInId && !holders.empty())
        {
            ASSERT_TRUE(ReferenceResolves(*m_pGame, nKind, pStandInId)) << "no stand-in " << pStandInId;
            const CWorld* pWorld = holders.front().m_pWorld;
            CReference refusal{};
            EXPECT_TRUE(RenameReferences(*m_pGame, pWorld, nKind, pId, pStandInId, &refusal))
                << pId << " is named " << refusal.m_holder << " of another world";
        }
        for (const CReference& holder : DesignHolders(nKind, pId))
            ADD_FAILURE() << "the design still names " << pId << ": " << DescribeReference(holder);
    }

    // The holders of the design: the test party is play's.
    std::vector<CReference> DesignHolders(int nKind, const char* pId) const
    {
        std::vector<CReference> holders = FindReferences(*m_pGame, nKind, pId);
        holders.erase(std::remove_if(holders.begin(), holders.end(),
                                     [](const CReference& holder) { return holder.m_bPlay; }),
                      holders.end());
        return holders;
    }

    CGame* m_pGame = nullptr;
    CMainGameScreen* m_pScreen = nullptr;
    CMapArea* m_pKeep = nullptr;
};

// The same on the virtual clock, ticked by the test: the window's own timer stays off, so that a play runs
// the same on every run.
class DemoPlayTickedFixture : public DemoPlayFixture
{
protected:
    static constexpr uint32_t kClockStart = 1000000;
    static constexpr uint32_t kTickMs = 50; // the window's tick

    void SetUp() override
    {
        platform::SetVirtualClock(kClockStart);
        DemoPlayFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_pFrame->m_pTimer->stop();
        m_pGame->m_pRandom->Seed(kSeed);
    }
    void TearDown() override
    {
        DemoPlayFixture::TearDown();
        platform::StopVirtualClock();
    }

    // One tick of the window's timer, the clock on by the tick, then the window's events; then the check
    // that the test has set, if any.
    void Tick()
    {
        platform::AdvanceVirtualClock(kTickMs);
        m_pFrame->OnTimer(0);
        QApplication::processEvents();
        if (m_afterTick)
            m_afterTick();
    }
    // Ticks until the condition holds, for at most the game time given; false when it runs out.
    bool RunUntil(const std::function<bool()>& condition, int nMilliseconds = 5000)
    {
        for (int nWaited = 0; nWaited < nMilliseconds; nWaited += static_cast<int>(kTickMs))
        {
            if (condition())
                return true;
            Tick();
        }
        return condition();
    }
    void NextTicks(int nTicks = 2)
    {
        for (int i = 0; i < nTicks; ++i)
            Tick();
    }

    // Makes the map active and puts the party at the map position, facing the way given.
    void PutParty(CMapArea* pMap, int x, int y, int nFacing)
    {
        m_pFrame->SetActiveMap(pMap, true);
        m_pFrame->SetActivePosition(x, y);
        m_pFrame->MoveTestPartyHere();
        m_pScreen->m_facing = nFacing;
    }
    bool IsStill() const { return !m_pScreen->m_moving && !m_pScreen->m_turning; }
    bool At(int x, int y) const { return m_pScreen->m_playerX == x && m_pScreen->m_playerY == y; }

    // The object runs a script of the game's table compiled from the source, under the id given.
    void GiveScript(CMapObject* pObject, const char* pId, const char* pSource)
    {
        const std::vector<uint8_t> code = CompileScript(m_pGame->m_ScriptEngine, pSource);
        ASSERT_FALSE(code.empty()) << pSource;
        CScript* pScript = m_pGame->m_scripts.FindById(pId);
        if (!pScript)
        {
            pScript = new CScript;
            pScript->GetId().SetName(pId);
            m_pGame->m_scripts.Add(pScript);
        }
        pScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        pObject->SetScript(pId);
    }
    // The party uses what is ahead until a message box is up; the key is pressed again while play is
    // busy, which drops it. False when no box comes.
    bool UseUntilMessage()
    {
        for (int i = 0; i < 5 && !m_pScreen->m_popupForm; ++i)
        {
            if (!RunUntil([&] { return !m_pScreen->IsBusy(); }))
                return false;
            m_pFrame->SendTestKey(kKeyUse);
            NextTicks();
        }
        return m_pScreen->m_popupForm != nullptr;
    }
    // Answers the message box that is up with the key of Ok and Yes, once it has been up for a tick (a box
    // ignores the keys of the tick it opened in); then whether play shows or queues another message.
    bool AnswerAndSeeAMessage()
    {
        NextTicks();
        m_pFrame->SendTestKey(kKeyUse);
        NextTicks();
        return m_pScreen->m_popupForm != nullptr || m_pScreen->HasQueuedMessage();
    }

    // Closes the message boxes that play pops up, each with the key of Ok and Yes, once it has been up
    // for a tick (a box ignores the keys of the tick it opened in).
    void AnswerMessages()
    {
        for (int i = 0; i < 10 && m_pScreen->m_popupForm; ++i)
        {
            NextTicks();
            m_pFrame->SendTestKey(kKeyUse);
            NextTicks();
        }
    }

    // What every tick checks; empty for none.
    std::function<void()> m_afterTick;

private:
    static constexpr uint32_t kSeed = 2026;
};

} // namespace testing_support
