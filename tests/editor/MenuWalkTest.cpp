// Every menu item that opens a dialog, chosen on the demo world: the dialog opens and closes again with
// Escape, and the world's data stays as it was.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/DialogMenuItems.h"
#include "tests/support/KitData.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace
{

using testing_support::kDialogItems;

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
