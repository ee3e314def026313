#include "editor/GameHostWnd.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "tests/editor/MapObjectPropertiesFixture.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/support/KitData.h"
#include "tests/support/ModalWaits.h"
#include "tests/support/PaintRecorder.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using testing_support::Ctl;

namespace
{

class MapObjectPropertiesPreview : public testing_support::MapObjectPropertiesFixture
{
protected:
    // Game ticks after which a picture that has not changed holds still.
    static constexpr int kSettleTicks = 4;

    QImage Preview() const
    {
        return m_pDlg->m_pPreview->grab().toImage().convertToFormat(QImage::Format_RGB16);
    }
    // The game's last frame, in the 380 columns of the view.
    QImage Frame() const
    {
        const uint16_t* pPixels = m_pFrame->m_pGame->m_pSurface->GetBackBuffer();
        return QImage(reinterpret_cast<const uchar*>(pPixels), kSurfaceViewWidth, kSurfaceHeight,
                      kSurfaceWidth * static_cast<int>(sizeof(uint16_t)), QImage::Format_RGB16)
            .copy();
    }
    platform::DisplayTarget* Target() const { return m_pFrame->m_pGame->m_pSurface->GetDisplayTarget(); }

    // What the main window's test view shows on the screen, without painting it anew.
    QImage TestViewOnScreen() const
    {
        QWidget* pView = m_pFrame->m_gameView;
        const QPoint at = pView->mapTo(pView->window(), QPoint(0, 0));
        return QApplication::primaryScreen()
            ->grabWindow(pView->window()->winId(), at.x(), at.y(), pView->width(), pView->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Whether the image inside its one-pixel frame is all the look of a window that shows no game.
    static bool ShowsNoGame(const QImage& image)
    {
        for (int y = 1; y < image.height() - 1; ++y)
            for (int x = 1; x < image.width() - 1; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != CGameHostWnd::kDisabledBackColor)
                    return false;
        return image.width() > 2 && image.height() > 2;
    }

    // The picture once it is drawn and has held still over a few game ticks.
    QImage Settled(const std::function<QImage()>& picture,
                   const std::function<bool(const QImage&)>& drawn) const
    {
        QImage last;
        QImage now;
        EXPECT_TRUE(testing_support::RunEventsUntil(
            [&]
            {
                last = now;
                if (!RunGameTicks(kSettleTicks))
                    return false;
                now = picture();
                return now == last && drawn(now);
            }))
            << "the picture does not hold still";
        return now;
    }
    // The dialog's preview once the game has drawn into it and the picture holds still.
    QImage SettledPreview(const CMapObjectPropertiesDlg* pDlg) const
    {
        return Settled([pDlg]
                       { return pDlg->m_pPreview->grab().toImage().convertToFormat(QImage::Format_RGB16); },
                       [](const QImage& now)
                       { return now.pixel(now.width() / 2, now.height() / 2) != QColor(Qt::black).rgb(); });
    }
    // The main window's test view once play shows and holds still.
    QImage SettledTestView() const
    {
        return Settled([this] { return TestViewOnScreen(); },
                       [](const QImage& now) { return !ShowsNoGame(now); });
    }

    // The lever's properties opened by the side panel's Edit and closed with Ok: what the dialog's
    // preview shows, its current state and the test view beside it meanwhile.
    struct LeverView
    {
        QImage preview;
        std::string current;
        QImage testView;
    };
    LeverView OpenLever()
    {
        LeverView view;
        m_pFrame->SetActivePosition(kLeverX, kLeverY);
        testing_support::WhenModal<CMapObjectPropertiesDlg>(
            [&](CMapObjectPropertiesDlg* pDlg)
            {
                view.preview = SettledPreview(pDlg);
                view.current = Ctl<QComboBox>(pDlg, 1384)->currentText().toStdString();
                view.testView = TestViewOnScreen();
                Ctl<QPushButton>(pDlg, 1)->click();
            });
        m_pFrame->EditPlacedObject(kSouth);
        return view;
    }
};

TEST_F(MapObjectPropertiesPreview, TheDoorsPreviewShowsTheGameViewAndFollowsItsState)
{
    m_pFrame->SetActivePosition(kDoorX, kCorridorY);
    m_pFrame->PlaceCameraAtPosition();
    m_pFrame->PauseTestPlay();
    OpenDoor();
    ASSERT_EQ(m_pDlg->m_nTemplate, 223);
    EXPECT_EQ(Target(), m_pDlg->m_pPreview);
    CMapObject* pDoor = m_pDlg->m_pObject;
    ASSERT_NE(pDoor, nullptr);
    ASSERT_TRUE(pDoor->m_nFlags & kObjectOff);
    EXPECT_EQ(Combo(1384)->currentText().toStdString(), "closed");
    EXPECT_EQ(Ctl<QLabel>(m_pDlg.get(), 1262)->text().toStdString(), "Opened current:");

    const QImage closed = SettledPreview(m_pDlg.get());
    EXPECT_EQ(closed, Frame());
    // The view stands still until the state changes.
    ASSERT_TRUE(RunGameTicks(kSettleTicks));
    EXPECT_EQ(Preview(), closed);

    Choose(Combo(1384), uintptr_t{1});
    EXPECT_FALSE(pDoor->m_nFlags & kObjectOff);
    EXPECT_TRUE(pDoor->m_nInitialFlags & kObjectOff);
    const QImage opened = SettledPreview(m_pDlg.get());
    EXPECT_EQ(opened, Frame());
    EXPECT_NE(opened, closed);

    // The dialog's own timer drives the game while the main window's test play is paused.
    EXPECT_TRUE(RunGameTicks(1));

    m_pDlg.reset();
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(MapObjectPropertiesPreview, EditPlacedObjectRunsTheDialogAndGivesTheViewBackWithALockThatIsSaved)
{
    m_pFrame->SetActivePosition(kDoorX, kCorridorY);
    CMainGameScreen* pScreen = m_pFrame->m_pGame->GetMainGameScreen();
    const int nUndo = m_pFrame->m_undoStack.GetCount();
    m_pFrame->SetModified(false);
    const int nPartyX = pScreen->m_playerX;
    const int nPartyY = pScreen->m_playerY;
    bool bSeen = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pDlg =
                               qobject_cast<CMapObjectPropertiesDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           bSeen = true;
                           EXPECT_TRUE(m_pFrame->m_bTestPaused);
                           EXPECT_EQ(Target(), pDlg->m_pPreview);
                           EXPECT_EQ(pDlg->m_pType, m_pMap->GetCell(kDoorX, kCorridorY)->m_pBlock);
                           // Walking in the preview does not move the main window's party.
                           pScreen->m_playerX += 1;
                           Choose(Ctl<QComboBox>(pDlg, 1382), uintptr_t{1});
                           Choose(Ctl<QComboBox>(pDlg, 1388), uintptr_t{50});
                           Ctl<QPushButton>(pDlg, 1)->click();
                       });
    m_pFrame->EditPlacedObject(-1);
    ASSERT_TRUE(bSeen);
    EXPECT_FALSE(m_pFrame->m_bTestPaused);
    EXPECT_EQ(Target(), m_pFrame->m_gameView);
    EXPECT_TRUE(m_pFrame->m_bModified);
    EXPECT_EQ(m_pFrame->m_undoStack.GetCount(), nUndo + 1);
    EXPECT_EQ(pScreen->m_playerX, nPartyX);
    EXPECT_EQ(pScreen->m_playerY, nPartyY);

    ASSERT_TRUE(m_pFrame->SaveWorld());
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    const CMapObject* pDoor = pKeep->FindMapObjectByName("demo_door");
    ASSERT_NE(pDoor, nullptr);
    EXPECT_EQ((pDoor->m_nState >> 6) & 0xF, 5);
    EXPECT_EQ((pKeep->GetCell(kDoorX, kCorridorY)->m_nBlockOption >> 2) & 3, 1);
}

TEST_F(MapObjectPropertiesPreview, TheEditButtonsLookFromTheCameraAndLeaveThePartyWhereItStood)
{
    CMainGameScreen* pScreen = m_pFrame->m_pGame->GetMainGameScreen();
    CMonsterInstance* pCyclops = FindMonster("base_cyclops");
    ASSERT_NE(pCyclops, nullptr);
    m_pMap->GetCell(pCyclops->m_nX, pCyclops->m_nY)->m_nMonster1 = pCyclops->m_nId;
    struct Case
    {
        const char* pName;
        int nButton, x, y;
    };
    const Case cases[] = {
        {"block", 1337, kDoorX, kCorridorY},
        {"south wall", 1343 + kSouth, kLeverX, kLeverY},
        {"monster", 1351, pCyclops->m_nX, pCyclops->m_nY},
    };
    for (const Case& c : cases)
    {
        // The designer's party stands elsewhere, looking west.
        m_pFrame->SetActivePosition(11, 12);
        m_pFrame->MoveTestPartyHere();
        pScreen->m_facing = 90;
        m_pFrame->SetActivePosition(c.x, c.y);
        QPushButton* pEdit = Ctl<QPushButton>(m_pFrame.get(), c.nButton);
        ASSERT_TRUE(pEdit->isEnabled()) << c.pName;
        int nDialogX = -1;
        int nDialogY = -1;
        int nDialogFacing = -1;
        bool bSeen = false;
        testing_support::WhenModal<CMapObjectPropertiesDlg>(
            [&](CMapObjectPropertiesDlg* pDlg)
            {
                bSeen = true;
                nDialogX = pScreen->m_playerX;
                nDialogY = pScreen->m_playerY;
                nDialogFacing = pScreen->m_facing;
                pDlg->reject();
            });
        pEdit->click();
        ASSERT_TRUE(bSeen) << c.pName;
        // The camera looked at the position from elsewhere.
        EXPECT_TRUE(nDialogX != 11 || nDialogY != 12 || nDialogFacing != 90) << c.pName;
        EXPECT_EQ(pScreen->m_playerX, 11) << c.pName;
        EXPECT_EQ(pScreen->m_playerY, 12) << c.pName;
        EXPECT_EQ(pScreen->m_facing, 90) << c.pName;
        EXPECT_EQ(m_pFrame->m_nActiveX, c.x) << c.pName;
        EXPECT_EQ(m_pFrame->m_nActiveY, c.y) << c.pName;
    }
}

TEST_F(MapObjectPropertiesPreview, TheMonsterEditButtonOpensTheMonsterAtTheActivePosition)
{
    CMonsterInstance* pCyclops = FindMonster("base_cyclops");
    ASSERT_NE(pCyclops, nullptr);
    m_pMap->GetCell(pCyclops->m_nX, pCyclops->m_nY)->m_nMonster1 = pCyclops->m_nId;
    m_pFrame->SetActivePosition(pCyclops->m_nX, pCyclops->m_nY);
    bool bSeen = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pDlg =
                               qobject_cast<CMapObjectPropertiesDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           bSeen = true;
                           EXPECT_EQ(pDlg->m_pMonster, pCyclops);
                           EXPECT_EQ(pDlg->m_pType, nullptr);
                           // Esc closes like Ok.
                           pDlg->reject();
                       });
    Ctl<QPushButton>(m_pFrame.get(), 1351)->click();
    EXPECT_TRUE(bSeen);
    EXPECT_FALSE(m_pFrame->m_bTestPaused);
    EXPECT_EQ(Target(), m_pFrame->m_gameView);
}

TEST_F(MapObjectPropertiesPreview, NothingShowsTheLeverPulledByPlayWhileItsPropertiesSayOff)
{
    constexpr int kNorth = 0;
    CMapObject* pLever = m_pMap->FindMapObjectByName("demo_lever");
    ASSERT_NE(pLever, nullptr);
    CMainGameScreen* pScreen = m_pFrame->m_pGame->GetMainGameScreen();
    // The party in front of the lever, play settled.
    m_pFrame->PutTestParty(kLeverX, kLeverY + 1, kNorth);
    const QImage leverOff = SettledTestView();
    const LeverView designed = OpenLever();
    EXPECT_EQ(designed.current, "off");

    // The party pulls the lever and answers what its script says.
    m_pFrame->SendTestKey(kKeyUse);
    ASSERT_TRUE(testing_support::RunEventsUntil(
        [&]
        {
            // A box ignores the keys of the tick it opened in.
            if (pScreen->m_popupForm && RunGameTicks(2))
                m_pFrame->SendTestKey(kKeyUse);
            return !(pLever->m_nFlags & kObjectOff) && !pScreen->m_popupForm && pScreen->m_events.GetCount() == 0;
        }))
        << "the lever is not pulled";
    const QImage leverOn = SettledTestView();
    ASSERT_EQ(pScreen->m_popupForm, nullptr);
    ASSERT_TRUE(leverOn != leverOff) << "the test view shows the pulled lever";

    const LeverView inPlay = OpenLever();
    EXPECT_EQ(inPlay.current, "off");
    EXPECT_TRUE(inPlay.preview == designed.preview) << "the preview shows the lever as designed";
    // The test view beside the dialog shows no game while the dialog has it, not play's pulled lever.
    EXPECT_TRUE(ShowsNoGame(inPlay.testView));
    EXPECT_TRUE(ShowsNoGame(designed.testView));

    // Then play goes on in the test view.
    EXPECT_TRUE(testing_support::RunEventsUntil([&] { return !ShowsNoGame(TestViewOnScreen()); }));
}

TEST_F(MapObjectPropertiesPreview, TheTestViewShowsNoGameAtOnceWhenPlayPausesForTheDialog)
{
    m_pFrame->PutTestParty(kLeverX, kLeverY + 1, 0);
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return !ShowsNoGame(TestViewOnScreen()); }));
    testing_support::PaintRecorder paints(m_pFrame->m_gameView);
    // As the properties dialog's opener does before the dialog's preview takes the game.
    m_pFrame->PauseTestPlay();
    QApplication::processEvents();
    EXPECT_TRUE(paints.m_painted == QRegion(m_pFrame->m_gameView->rect()))
        << "the test view still shows the last frame of play";
    EXPECT_TRUE(ShowsNoGame(TestViewOnScreen()));
    m_pFrame->ResumeTestPlay();
    EXPECT_TRUE(testing_support::RunEventsUntil([&] { return !ShowsNoGame(TestViewOnScreen()); }));
}

} // namespace
