/*
 * Runs world-file tests against a real main window and answers the world properties dialog for
 * them. A test arms the dialog helper first, then starts the action that opens the dialog. The
 * window and the message responder live for one test, so what a load leaves in the window stays
 * visible to the rest of that test.
 */
#pragma once
#include "editor/MainFrame.h"
#include "editor/dialogs/WorldPropertiesDlg.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"
#include "tests/support/KitData.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/ModalWaits.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace worldfiles_testing
{

using testing_support::WhenModal;

// Fills the world properties dialog and presses OK.
inline void AnswerWorldProperties(const char* pName, const char* pId, const char* pFile, int nConnect,
                                  bool bDemo)
{
    // The lambda copies the pointers and not the text, so the strings must still exist when the
    // dialog opens. The callers pass literals.
    WhenModal<CWorldPropertiesDlg>(
        [=](CWorldPropertiesDlg* pDialog)
        {
            pDialog->m_edName->setText(pName);
            pDialog->m_edId->setText(pId);
            pDialog->m_edFileName->setText(pFile);
            // findData turns the stored value into a list position; a value not in the list gives
            // -1, which selects nothing.
            pDialog->m_cbConnect->setCurrentIndex(pDialog->m_cbConnect->findData(nConnect));
            pDialog->m_chkDemo->setChecked(bDemo);
            pDialog->findChild<QPushButton*>("1")->click();
        });
}

// The real main window over a data folder holding the starter kit; messages go to the responder.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::InstallKitData();
        frame = std::make_unique<CMainFrame>();
    }
    void TearDown() override { frame.reset(); }

    CGame* game() { return frame->m_pGame.get(); }

    // The ids of the game's loaded worlds, in load order.
    std::vector<std::string> LoadedWorldIds()
    {
        std::vector<std::string> ids;
        for (int i = 0; i < game()->m_WorldList.GetCount(); ++i)
            ids.push_back(game()->m_WorldList.GetAt(i)->m_Id.GetString());
        return ids;
    }

    bool LoadKitWorld(const char* pFile)
    {
        return frame->LoadWorld(QString::fromStdString(testing_support::DataPath(pFile)));
    }

    testing_support::MessageBoxResponder responder;
    // Declared after the responder and reset in TearDown, so the window is gone before the
    // responder that answers it.
    std::unique_ptr<CMainFrame> frame;
};

} // namespace worldfiles_testing
