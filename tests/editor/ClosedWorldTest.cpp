// Every way the editor closes its world leaves it over no world: the panel, the palettes, the map list and
// the test view show nothing of the closed world, and whatever needs a world is off. Whatever is left on
// then reaches nothing of the closed world, however it is pressed.
#include "tests/editor/WorldFilesFixture.h"

#include "editor/GameHostWnd.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "engine/screens/MainGameScreen.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/support/TestFolders.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using testing_support::DataPath;
using worldfiles_testing::WhenModal;
using Names = std::set<std::string>;

namespace
{

constexpr int kExitId = 136;

// The keys of the main window and of the map view.
constexpr int kKeys[] = {Qt::Key_Q,    Qt::Key_W,     Qt::Key_E,      Qt::Key_A,    Qt::Key_S,     Qt::Key_D,
                         Qt::Key_O,    Qt::Key_C,     Qt::Key_V,      Qt::Key_Y,    Qt::Key_Z,     Qt::Key_X,
                         Qt::Key_1,    Qt::Key_2,     Qt::Key_Return, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                         Qt::Key_Down, Qt::Key_Space, Qt::Key_Delete, Qt::Key_Tab};

// The world properties of File > New are cancelled.
void CancelWorldProperties()
{
    WhenModal<CWorldPropertiesDlg>([](CWorldPropertiesDlg* pDialog)
                                   { pDialog->findChild<QPushButton*>("2")->click(); });
}

void ChooseHistoryButton(int nId)
{
    WhenModal<CWorldHistoryDlg>([nId](CWorldHistoryDlg* pDialog)
                                { pDialog->findChild<QPushButton*>(QString::number(nId))->click(); });
}

class ClosedWorld : public worldfiles_testing::EditorFixture
{
protected:
    // The object names of the panel's controls and the ids of the menu items that are on.
    Names ControlsOn() const
    {
        Names on;
        for (QWidget* pControl : frame->centralWidget()->findChildren<QWidget*>())
        {
            const bool bCommand = qobject_cast<QAbstractButton*>(pControl) ||
                                  qobject_cast<QComboBox*>(pControl) || qobject_cast<QTreeWidget*>(pControl);
            if (bCommand && pControl->isEnabled() && pControl->isVisible())
                on.insert(pControl->objectName().toStdString());
        }
        return on;
    }
    Names MenuItemsOn() const
    {
        Names on;
        for (QAction* pAction : frame->menuBar()->findChildren<QAction*>())
        {
            if (pAction->data().toInt() != 0 && pAction->isEnabled())
                on.insert(pAction->objectName().toStdString());
        }
        return on;
    }

    // Presses every button and chooses every entry of every combo box of the panel that is on, presses the
    // keys of the main window and the map view (also with Shift and Ctrl), then chooses every menu item that
    // is on but Exit; every dialog that opens is cancelled. The classes of the dialogs that opened.
    Names PressEverything()
    {
        Names opened;
        QPointer<QWidget> seen;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout,
                         [&]
                         {
                             QWidget* pModal = QApplication::activeModalWidget();
                             if (!pModal || pModal == seen)
                                 return;
                             seen = pModal;
                             opened.insert(pModal->metaObject()->className());
                             testing_support::CloseModalDialogs();
                         });
        closer.start();
        for (QAbstractButton* pButton : frame->centralWidget()->findChildren<QAbstractButton*>())
        {
            if (pButton->isEnabled() && pButton->isVisible())
                pButton->click();
        }
        for (QComboBox* pCombo : frame->centralWidget()->findChildren<QComboBox*>())
        {
            for (int i = 0; i < pCombo->count() && pCombo->isEnabled() && pCombo->isVisible(); ++i)
            {
                pCombo->setCurrentIndex(i);
                emit pCombo->activated(i);
            }
        }
        for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier})
        {
            for (int nKey : kKeys)
            {
                testing_support::PressKey(frame.get(), nKey, modifiers);
                testing_support::PressKey(&frame->m_mapView, nKey, modifiers);
            }
        }
        for (QAction* pAction : frame->menuBar()->findChildren<QAction*>())
        {
            if (pAction->data().toInt() != 0 && pAction->data().toInt() != kExitId && pAction->isEnabled())
                pAction->trigger();
        }
        closer.stop();
        return opened;
    }

    // The number of colours in the test view.
    size_t TestViewColours() const
    {
        const QImage image = frame->m_gameView->grab().toImage();
        std::set<QRgb> seenColours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seenColours.insert(image.pixel(x, y));
        return seenColours.size();
    }
};

} // namespace

TEST_F(ClosedWorld, EveryWayOfClosingLeavesNothingOfTheWorldInReach)
{
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Garbage.pdb"), std::vector<uint8_t>(300, 0x41)));
    const std::string sound = DataPath("VelmoranSound.pdb");
    struct Case
    {
        const char* pPath;
        std::function<void()> close;
        const char* pMessage; // what the closing said last; null for nothing
        Names opened = {"CWorldHistoryDlg", "CWorldPropertiesDlg"}; // by pressing everything after it
    };
    const Case cases[] = {
        {"File > Close", [this] { frame->FindMenuItem(32824)->trigger(); },
         "This will close the current world. Are you sure?"},
        {"File > New, Cancel in the world properties",
         [this]
         {
             CancelWorldProperties();
             frame->FindMenuItem(130)->trigger();
         },
         "This will close the current world. Are you sure?"},
        {"File > New on a changed world, No to saving, Cancel in the world properties",
         [this]
         {
             frame->SetModified(true);
             responder.QueueAnswer(platform::MessageButton::No);
             CancelWorldProperties();
             frame->FindMenuItem(130)->trigger();
         },
         "The current world has been changed. Do you want to save?"},
        {"File > Load, Load other, Cancel in the file dialog",
         [this]
         {
             ChooseHistoryButton(kIdLoadOther);
             WhenModal<QFileDialog>([](QFileDialog* pFiles) { pFiles->reject(); });
             frame->FindMenuItem(132)->trigger();
         },
         nullptr},
        {"File > Load, Load other, a file that is no world",
         [this]
         {
             ChooseHistoryButton(kIdLoadOther);
             WhenModal<QFileDialog>(
                 [](QFileDialog* pFiles)
                 { testing_support::ChooseFiles(pFiles, QString::fromStdString(DataPath("Garbage.pdb"))); });
             frame->FindMenuItem(132)->trigger();
         },
         "Not exists or not a world file."},
        {"File > Load, Load selected, a base world missing",
         [&]
         {
             std::filesystem::rename(sound, sound + ".away");
             ChooseHistoryButton(kIdLoadSelected);
             frame->FindMenuItem(132)->trigger();
             std::filesystem::rename(sound + ".away", sound);
         },
         "The base sound resource world (VelmoranSound) cannot be loaded."},
        {"the start-up with an empty settings folder",
         [this]
         {
             frame.reset();
             for (const auto& entry : std::filesystem::directory_iterator(testing_support::ConfigFolder()))
                 std::filesystem::remove_all(entry.path());
             frame = std::make_unique<CMainFrame>();
             frame->show();
             // The panel of a shown window shows once the event loop runs, as at a real start.
             ASSERT_TRUE(testing_support::RunEventsUntil([this] { return frame->m_cbMap->isVisible(); }));
         },
         nullptr,
         // With no recent world File > Load goes straight to the file dialog.
         {"CWorldPropertiesDlg", "QFileDialog"}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb")) << c.pPath;
        frame->show();
        // A type of the demo is selected, and the view shows the demo.
        ASSERT_NE(frame->GetSelectedType(), nullptr) << c.pPath;
        ASSERT_TRUE(frame->m_btnEditType->isEnabled()) << c.pPath;
        ASSERT_TRUE(testing_support::RunEventsUntil([&] { return TestViewColours() > 1; }, 20000)) << c.pPath;
        const size_t nBefore = responder.Texts().size();

        c.close();
        ASSERT_EQ(frame->m_pWorld, nullptr) << c.pPath;
        EXPECT_EQ(frame->m_pMap, nullptr) << c.pPath;
        if (c.pMessage)
        {
            ASSERT_GT(responder.Texts().size(), nBefore) << c.pPath;
            EXPECT_EQ(responder.Texts().back(), c.pMessage) << c.pPath;
        }
        else
        {
            EXPECT_EQ(responder.Texts().size(), nBefore) << c.pPath;
        }
        EXPECT_EQ(ControlsOn(), Names{"1007"}) << c.pPath;
        EXPECT_EQ(MenuItemsOn(), (Names{"130", "132", "136", "144"})) << c.pPath;
        EXPECT_EQ(frame->m_cbMap->count(), 1) << c.pPath;
        EXPECT_EQ(frame->m_cbMap->currentText(), "(none)") << c.pPath;
        EXPECT_EQ(frame->m_lstTypes->topLevelItemCount(), 0) << c.pPath;
        EXPECT_EQ(frame->m_cbFamily->count(), 0) << c.pPath;
        EXPECT_EQ(frame->m_cbPalette->count(), 0) << c.pPath;
        EXPECT_EQ(frame->m_cbMask->count(), 0) << c.pPath;
        EXPECT_TRUE(frame->m_preview->pixmap().isNull()) << c.pPath;
        EXPECT_EQ(frame->m_stPosition->text(), "Pos:") << c.pPath;
        EXPECT_EQ(frame->m_stMapInfo->text(), "") << c.pPath;
        EXPECT_EQ(TestViewColours(), 1u) << c.pPath;

        const size_t nClosed = responder.Texts().size();
        EXPECT_EQ(PressEverything(), c.opened) << c.pPath;
        EXPECT_EQ(frame->m_pWorld, nullptr) << c.pPath;
        EXPECT_EQ(responder.Texts().size(), nClosed) << c.pPath;
    }
}

// A world's play starts from its own day and time, not from the clock the closed world's play had reached.
TEST_F(ClosedWorld, AWorldsPlayStartsFromItsOwnDayAndTime)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    const CMainGameScreen* pScreen = game()->GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);
    const uint32_t nStart = pScreen->GetMinutes();
    ASSERT_EQ(pScreen->GetDay(), 1u);
    ASSERT_FALSE(pScreen->IsNight());
    for (QComboBox* pCombo : {frame->m_cbDay, frame->m_cbTime})
    {
        ASSERT_TRUE(pCombo->isEnabled());
        pCombo->setCurrentIndex(1); // day 2; night
        emit pCombo->activated(1);
    }
    ASSERT_EQ(pScreen->GetDay(), 2u);
    ASSERT_TRUE(pScreen->IsNight());

    frame->FindMenuItem(32824)->trigger();
    ASSERT_EQ(frame->m_pWorld, nullptr);
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    EXPECT_EQ(pScreen->GetMinutes(), nStart);
    EXPECT_EQ(frame->m_cbDay->currentText(), "1");
    EXPECT_EQ(frame->m_cbTime->currentText(), "day");
}
