// Every menu item that opens a dialog, chosen on the demo world: the dialog opens and closes again with
// Escape, and the world's data stays as it was.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/KitData.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace
{

// The items that open a dialog on an open world. File New, Load, Save, Close, Export, Import and Exit,
// New and Delete Map, the game map view, Reset, Help and System Strings open none or change the world.
constexpr int kDialogItems[] = {
    138,   // Properties
    140,   // Map Properties
    32812, // Create Surface Maps
    32816, // View in-game Surface Map
    32796, 32803, 32794, 32826, 160, 146,   165,   32774, 32828, 32798, 32834, 162,   32820,
    147,   32805, 32807, 32791, 163, 32830, 32832, 32809, 32780, 32772, 32800, 32776,
    32835, // Test > Player
};

constexpr int kViewSurfaceMapId = 32816;

class MenuWalk : public testing_support::DemoEditorFixture
{
protected:
    // Chooses the menu item; a dialog must open, and Escape must close it.
    void Choose(int nId)
    {
        QAction* pAction = m_pFrame->FindMenuItem(nId);
        ASSERT_NE(pAction, nullptr) << nId;
        EXPECT_TRUE(pAction->isEnabled()) << nId;
        QString opened;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout,
                         [&]
                         {
                             auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                             if (!pDlg || !opened.isEmpty())
                                 return;
                             opened = pDlg->metaObject()->className();
                             QTimer::singleShot(0, pDlg, &QDialog::reject);
                         });
        closer.start();
        pAction->trigger();
        closer.stop();
        EXPECT_FALSE(opened.isEmpty()) << pAction->text().toStdString() << " opened no dialog";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << opened.toStdString() << " stayed open";
    }
};

TEST_F(MenuWalk, EveryDialogItemOpensItsDialogWhichEscapeClosesWithoutChangingTheWorld)
{
    // The world map draws the world's overview picture the first time it is shown.
    Choose(kViewSurfaceMapId);
    const std::string before = SavedWorldBytes();
    for (int nId : kDialogItems)
        Choose(nId);
    EXPECT_TRUE(m_responder.Texts().empty()) << m_responder.Texts().front();
    EXPECT_EQ(SavedWorldBytes(), before);
}

} // namespace
