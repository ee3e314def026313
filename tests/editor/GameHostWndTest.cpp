/*
 * Sends mouse events to a widget that hosts a running game and checks what reaches the game and
 * what the widget paints. The fixture puts recording doubles on two screens; both write to one
 * log, so a test reads the order of calls as lines of text. Attaching a window also makes it the
 * display target of the game's surface, and that link is followed through the windows'
 * destruction. The last test uses no fixture and checks a stored background colour.
 */
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "platform/Registry.h"
#include "tests/support/MainGameScreenDouble.h"
#include "tests/support/RecordingGameScreens.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using testing::ElementsAre;
using testing_support::RecordingGameScreen;
using testing_support::ScreenLog;

namespace
{

// RGB32 has a fixed opaque alpha, so the pixels compare directly with qRgb values whatever format
// the pixmap had.
QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A started game whose current screen is a recording double ("s4"), with a second one ("s5") to switch to.
class GameHostWnd : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        m_pInventory = new RecordingGameScreen("s4", &m_log);
        testing_support::ReplaceScreen(m_game, kScreenInventory, m_pInventory);
        testing_support::ReplaceScreen(m_game, kScreenShop, new RecordingGameScreen("s5", &m_log));
        // Switched only after the doubles are in place, so the current screen is the double and
        // not the one Init made.
        m_game.SwitchScreen(kScreenInventory);
        // Opening a screen is itself logged, so the log is emptied to let a test see just its own
        // events.
        m_log.clear();
    }

    // As in Qt, button is the one that caused the event and buttons are those held after it: a
    // move passes no button, a release passes no buttons. sendEvent delivers at once, so the log
    // is complete on return.
    void Mouse(QWidget& widget, QEvent::Type type, int x, int y, Qt::MouseButton button,
               Qt::MouseButtons buttons)
    {
        const QPointF at(x, y);
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }

    // Declared before the game because members are destroyed in reverse order and the doubles keep
    // this log's address.
    ScreenLog m_log;
    CGame m_game;
    RecordingGameScreen* m_pInventory = nullptr;
};

} // namespace

TEST_F(GameHostWnd, MouseBecomesPenInputOnlyWhileTheButtonIsHeld)
{
    CGameHostWnd wnd;
    wnd.resize(480, 320);
    wnd.AttachGame(&m_game, true);
    Mouse(wnd, QEvent::MouseMove, 5, 5, Qt::NoButton, Qt::NoButton);
    Mouse(wnd, QEvent::MouseButtonPress, 10, 20, Qt::LeftButton, Qt::LeftButton);
    Mouse(wnd, QEvent::MouseMove, 11, 22, Qt::NoButton, Qt::LeftButton);
    Mouse(wnd, QEvent::MouseButtonRelease, 12, 23, Qt::LeftButton, Qt::NoButton);
    Mouse(wnd, QEvent::MouseButtonPress, 1, 1, Qt::RightButton, Qt::RightButton);
    // The last two numbers read 1 0 for a press, 1 1 for a drag and 0 0 for a release. Five events
    // give three lines: the move without a button and the right button leave none.
    EXPECT_THAT(m_log, ElementsAre("s4 pen 10 20 1 0", "s4 pen 11 22 1 1", "s4 pen 12 23 0 0"));
}

// Qt sends the double-click event in place of the second press, so a window handling presses alone
// would see a release without its press.
TEST_F(GameHostWnd, ADoubleClickCountsAsASecondPress)
{
    CGameHostWnd wnd;
    wnd.AttachGame(&m_game, true);
    Mouse(wnd, QEvent::MouseButtonPress, 3, 4, Qt::LeftButton, Qt::LeftButton);
    Mouse(wnd, QEvent::MouseButtonRelease, 3, 4, Qt::LeftButton, Qt::NoButton);
    Mouse(wnd, QEvent::MouseButtonDblClick, 3, 4, Qt::LeftButton, Qt::LeftButton);
    Mouse(wnd, QEvent::MouseButtonRelease, 3, 4, Qt::LeftButton, Qt::NoButton);
    EXPECT_THAT(m_log, ElementsAre("s4 pen 3 4 1 0", "s4 pen 3 4 0 0", "s4 pen 3 4 1 0", "s4 pen 3 4 0 0"));
}

TEST_F(GameHostWnd, APenResultSwitchesTheScreenAndTheFrameIsPresented)
{
    CGameHostWnd wnd;
    wnd.resize(480, 320);
    wnd.AttachGame(&m_game, true);
    // Only the five red bits of a 5-6-5 pixel are set, which the grab must show as full red.
    m_game.m_pSurface->Clear(0xF800);
    m_pInventory->m_nNextId = kScreenShop;
    Mouse(wnd, QEvent::MouseButtonPress, 7, 8, Qt::LeftButton, Qt::LeftButton);
    EXPECT_THAT(m_log, ElementsAre("s4 pen 7 8 1 0", "s4 close", "s5 open 0 0"));
    EXPECT_EQ(m_game.m_pCurrentScreen, m_game.GetScreen(kScreenShop));
    const QImage shown = Grab(wnd);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    // The last pixel of 480 x 320; with (0, 0) it shows that the frame reaches both opposite
    // corners.
    EXPECT_EQ(shown.pixel(479, 319), qRgb(255, 0, 0));
}

TEST_F(GameHostWnd, AnUnattachedWindowIsGreyWithABlackFrameAndIgnoresTheMouse)
{
    CGameHostWnd wnd;
    wnd.resize(40, 30);
    Mouse(wnd, QEvent::MouseButtonPress, 10, 10, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(m_log.empty());
    const QImage shown = Grab(wnd);
    const QRgb grey = qRgb(0xA0, 0xA0, 0xA0);
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(shown.pixel(20, 15), grey);
    // Grey at (1, 1) beside black at (0, 0) pins the frame to one pixel; 39 and 29 below are the
    // last column and row.
    EXPECT_EQ(shown.pixel(1, 1), grey);
    for (const QPoint& edge : {QPoint(0, 15), QPoint(39, 15), QPoint(20, 0), QPoint(20, 29), QPoint(0, 0)})
        EXPECT_EQ(shown.pixel(edge), black) << edge.x() << "," << edge.y();
}

TEST_F(GameHostWnd, DestroyingTheDisplayTargetLeavesNoTarget)
{
    auto pFirst = std::make_unique<CGameHostWnd>();
    auto pSecond = std::make_unique<CGameHostWnd>();
    pFirst->AttachGame(&m_game, true);
    EXPECT_EQ(m_game.m_pSurface->GetDisplayTarget(), pFirst.get());
    EXPECT_TRUE(m_game.m_pSurface->IsDisplayTargetFull());
    // The later attach takes the target over, and its second argument is what IsDisplayTargetFull
    // reports.
    pSecond->AttachGame(&m_game, false);
    EXPECT_EQ(m_game.m_pSurface->GetDisplayTarget(), pSecond.get());
    EXPECT_FALSE(m_game.m_pSurface->IsDisplayTargetFull());

    // A window that is no longer the target must not clear the registration of the one that
    // replaced it.
    pFirst.reset();
    EXPECT_EQ(m_game.m_pSurface->GetDisplayTarget(), pSecond.get());
    pSecond.reset();
    EXPECT_EQ(m_game.m_pSurface->GetDisplayTarget(), nullptr);
    // Presenting afterwards reaches no destroyed window.
    m_game.OnTimer();
}

// The editor's "DisabledBackColor" setting is the grey of a window that shows no game: the main window's test
// view while a dialog runs the game, and a window not yet attached.
TEST(GameHostWndSetting, TheDisabledBackgroundIsTheEditorsSetting)
{
    // Stored before either window exists. The text is hexadecimal red, green, blue, matching 0x30,
    // 0x60, 0xA0 below.
    platform::RegWriteString(kEditorRegistryKey, "DisabledBackColor", "3060A0");
    CMainFrame frame;
    ASSERT_NE(frame.m_gameView, nullptr);
    frame.PauseTestPlay();
    CGameHostWnd unattached;
    unattached.resize(40, 30);
    for (CGameHostWnd* pWnd : {frame.m_gameView, &unattached})
    {
        const QImage shown = Grab(*pWnd);
        EXPECT_EQ(shown.pixel(pWnd->width() / 2, pWnd->height() / 2), qRgb(0x30, 0x60, 0xA0));
        EXPECT_EQ(shown.pixel(1, 1), qRgb(0x30, 0x60, 0xA0));
        EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0)) << "the frame";
    }
    frame.ResumeTestPlay();
}
