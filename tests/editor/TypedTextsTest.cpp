// What a designer types into a dialog is kept whole, or refused at once with its reason while the dialog
// stays open; no Ok leaves a world that cannot be saved, and a failed save says why.
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/MapPropertiesDlg.h"
#include "editor/dialogs/WorldPropertiesDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "editor/dialogs/common/TextLimits.h"
#include "editor/dialogs/story/ZaredDlg.h"
#include "engine/base/Utilities.h"
#include "engine/world/MapArea.h"
#include "engine/world/ZaredTable.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/DialogMenuItems.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalWaits.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using testing_support::WhenModal;

constexpr int kOkId = 1;
constexpr int kFilePropertiesItem = 138;
constexpr int kMapPropertiesItem = 140;

// The length a refusal of the label's box names: "<label> is too long: at most N characters".
std::optional<int> LengthSaidToFit(const std::string& message, const std::string& label)
{
    const std::string start = label + " is too long: at most ";
    if (message.compare(0, start.size(), start) != 0)
        return std::nullopt;
    return std::atoi(message.c_str() + start.size());
}

class DemoTexts : public testing_support::DemoEditorFixture
{
protected:
    std::string LastMessage() const { return m_responder.Texts().empty() ? "" : m_responder.Texts().back(); }

    // In the dialog, the box takes a text as long as its limit, then, after Ok refused it, as long as the
    // refusal says fits; Ok then takes it. The refusal, empty when there was none.
    template <class TDlg> std::string TypeTheLongest(TDlg* pDlg, int nBox, const std::string& label)
    {
        TextLimit limit;
        QLineEdit* pBox = Ctl<QLineEdit>(pDlg, nBox);
        EXPECT_TRUE(FindTextLimit(pBox, limit)) << label;
        EXPECT_EQ(limit.label, label);
        pBox->setText(QString(limit.nMaxLength, 'v'));
        Ctl<QPushButton>(pDlg, kOkId)->click();
        const std::string refusal = pDlg->isVisible() ? LastMessage() : std::string();
        const std::optional<int> fits = LengthSaidToFit(refusal, label);
        EXPECT_TRUE(fits) << refusal;
        EXPECT_EQ(pBox->text().size(), limit.nMaxLength) << "what was typed stays";
        if (fits)
        {
            pBox->setText(QString(*fits, 'v'));
            Ctl<QPushButton>(pDlg, kOkId)->click();
        }
        EXPECT_FALSE(pDlg->isVisible()) << LastMessage();
        if (pDlg->isVisible())
            pDlg->reject();
        return refusal;
    }
};

// Every map's header is in one record of 65,000 bytes: a name as long as a box can hold is refused with the
// length that fits, and that length is taken whole and saved.
TEST_F(DemoTexts, MapPropertiesRefusesANameTheMapDirectoryCannotHoldAndTakesTheLongestThatFits)
{
    std::string refusal;
    WhenModal<CMapPropertiesDlg>([&](CMapPropertiesDlg* pDlg)
                                 { refusal = TypeTheLongest(pDlg, 1007, "Name"); });
    m_pFrame->FindMenuItem(kMapPropertiesItem)->trigger();
    const std::optional<int> fits = LengthSaidToFit(refusal, "Name");
    ASSERT_TRUE(fits) << refusal;
    EXPECT_GT(*fits, 60000);
    EXPECT_EQ(std::strlen(TextOrEmpty(m_pFrame->m_pMap->m_pTitle)), static_cast<size_t>(*fits));
    EXPECT_TRUE(m_pFrame->SaveWorld());
    EXPECT_EQ(LastMessage(), "World saved.");
}

// The file name is the database's name, which its header keeps in 31 characters; the world's name shares
// the world's header record with the rest.
TEST_F(DemoTexts, FilePropertiesRefusesWhatTheWorldsHeaderCannotHold)
{
    std::string fileNameRefusal;
    std::string nameRefusal;
    WhenModal<CWorldPropertiesDlg>(
        [&](CWorldPropertiesDlg* pDlg)
        {
            pDlg->m_edFileName->setText("VelmoranDemoWithAFileNameLongerThanItsHeader");
            Ctl<QPushButton>(pDlg, kOkId)->click();
            fileNameRefusal = LastMessage();
            pDlg->m_edFileName->setText("VelmoranDemo");
            nameRefusal = TypeTheLongest(pDlg, 1007, "Name");
        });
    m_pFrame->FindMenuItem(kFilePropertiesItem)->trigger();
    EXPECT_EQ(fileNameRefusal, "Filename is too long: at most 31 characters");
    ASSERT_TRUE(LengthSaidToFit(nameRefusal, "Name")) << nameRefusal;
    EXPECT_EQ(m_pFrame->m_pWorld->m_Name.GetLength(), *LengthSaidToFit(nameRefusal, "Name"));
    EXPECT_TRUE(m_pFrame->SaveWorld());
    EXPECT_EQ(LastMessage(), "World saved.");
}

// A world that cannot be saved (a map's name longer than the map directory holds, set past the dialog)
// says which record is too large.
TEST_F(DemoTexts, AFailedSaveSaysWhichRecordIsTooLarge)
{
    CMapArea* pMap = m_pFrame->m_pMap;
    std::free(pMap->m_pTitle);
    pMap->m_pTitle = StrDup(std::string(70000, 't').c_str());
    m_pFrame->SetModified(true);
    EXPECT_FALSE(m_pFrame->SaveWorld());
    const std::string start =
        "Save failed.\nThe record of the map directory (the headers of every map) is too "
        "large: ";
    EXPECT_EQ(LastMessage().compare(0, start.size(), start), 0) << LastMessage();
    EXPECT_TRUE(LastMessage().ends_with(" bytes, at most 65000.")) << LastMessage();
    EXPECT_TRUE(m_pFrame->m_bModified);
}

// Answers every dialog that comes up while a menu item runs, one action per turn of the event loop: a
// manager opens its Edit and its Add dialog, then closes; any other dialog gets in each of its enabled text
// boxes the longest text the box takes (an id behind the world's prefix) and Ok. A refusal that names a box
// with the length that fits gets that length and Ok again; any other refusal gets Cancel, which must close
// the dialog. What went wrong is noted in the faults.
class LongestTexts
{
public:
    LongestTexts(const testing_support::MessageBoxResponder& responder, std::string prefix)
        : m_responder(responder), m_prefix(std::move(prefix))
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    }

    void Run(QAction* pItem)
    {
        m_timer.start();
        pItem->trigger();
        m_timer.stop();
    }

    std::vector<std::string> m_faults;

private:
    static constexpr int kMaxTurns = 8;

    struct Turns
    {
        QPointer<QDialog> pDlg; // another dialog at the same address starts over
        int nTaken = 0;
        bool bCancelled = false;
        bool bPending = false;
    };

    void Poll()
    {
        QDialog* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDlg)
            return;
        Turns& turns = m_turns[pDlg];
        if (turns.pDlg != pDlg)
            turns = Turns{pDlg};
        if (turns.bPending)
            return;
        const std::string name = pDlg->metaObject()->className();
        if (turns.bCancelled || turns.nTaken >= kMaxTurns)
        {
            m_faults.push_back(name + (turns.bCancelled ? " stays open after Cancel" : " never closes"));
            pDlg->QDialog::done(QDialog::Rejected);
            return;
        }
        turns.bPending = true;
        const int nTurn = turns.nTaken++;
        QPointer<QDialog> guard(pDlg);
        QTimer::singleShot(0, pDlg,
                           [this, guard, nTurn]
                           {
                               if (guard)
                                   Act(guard, nTurn);
                               if (guard)
                                   m_turns[guard].bPending = false;
                           });
    }

    void Act(QDialog* pDlg, int nTurn)
    {
        if (!qobject_cast<CEditorDlg*>(pDlg))
            return pDlg->reject();
        if (qobject_cast<CRecordManagerDlg*>(pDlg))
        {
            const char* const kButtons[] = {"Edit", "Add", "Ok"};
            QPushButton* pButton = nTurn < 3 ? Button(pDlg, kButtons[nTurn]) : nullptr;
            if (pButton && pButton->isEnabled())
                return pButton->click();
            return nTurn < 3 ? void() : pDlg->reject();
        }
        if (nTurn == 0)
        {
            for (QWidget* pBox : pDlg->findChildren<QWidget*>())
                if (TextLimit limit;
                    pBox->window() == pDlg && pBox->isEnabled() && FindTextLimit(pBox, limit))
                    Type(pBox, limit.nMaxLength);
            return Press(pDlg, 1);
        }
        const std::string refusal = m_responder.Texts().empty() ? "" : m_responder.Texts().back();
        for (QWidget* pBox : pDlg->findChildren<QWidget*>())
        {
            TextLimit limit;
            if (pBox->window() != pDlg || !FindTextLimit(pBox, limit))
                continue;
            if (const std::optional<int> fits = LengthSaidToFit(refusal, limit.label); fits && nTurn < 4)
            {
                Type(pBox, *fits);
                return Press(pDlg, 1);
            }
        }
        m_turns[pDlg].bCancelled = true;
        QPushButton* pCancel = Button(pDlg, "Cancel");
        if (pCancel && pCancel->isEnabled())
            return pCancel->click();
        pDlg->reject();
    }

    static QPushButton* Button(QDialog* pDlg, const char* pText)
    {
        for (QPushButton* pButton : pDlg->findChildren<QPushButton*>())
            if (pButton->window() == pDlg && pButton->text() == pText)
                return pButton;
        return nullptr;
    }

    static void Press(QDialog* pDlg, int nId)
    {
        if (QPushButton* pButton = pDlg->findChild<QPushButton*>(QString::number(nId)))
            pButton->click();
        else
            pDlg->accept();
    }

    // The box's text, nLength characters: an id keeps the world's prefix in front.
    void Type(QWidget* pBox, int nLength)
    {
        const bool bId = pBox->objectName() == "1060";
        const QString text =
            (bId ? QString::fromStdString(m_prefix) : QString()) +
            QString(std::max(0, nLength - (bId ? static_cast<int>(m_prefix.size()) : 0)), 'x');
        if (auto* pLine = qobject_cast<QLineEdit*>(pBox))
            pLine->setText(text);
        else if (auto* pText = qobject_cast<QPlainTextEdit*>(pBox))
            pText->setPlainText(text);
    }

    const testing_support::MessageBoxResponder& m_responder;
    std::string m_prefix;
    QTimer m_timer;
    std::map<QDialog*, Turns> m_turns;
};

class EveryDialogTexts : public DemoTexts, public testing::WithParamInterface<int>
{
};

// The dialog of a menu item, or a manager's Edit and Add dialog, with the longest text in every box: refused
// with its reason while it stays open, or taken; Cancel closes; and the world still saves.
TEST_P(EveryDialogTexts, TakesTheLongestTextsOrRefusesThemAndTheWorldStillSaves)
{
    LongestTexts walker(m_responder, "demo_");
    QAction* pItem = m_pFrame->FindMenuItem(GetParam());
    ASSERT_NE(pItem, nullptr);
    walker.Run(pItem);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    CPdbWriter writer;
    CWorldChangeWatch::Collect(*m_pFrame, *m_pFrame->m_pWorld, writer);
    EXPECT_EQ(writer.GetFailure(), "");
    EXPECT_EQ(walker.m_faults, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(MenuItems, EveryDialogTexts, testing::ValuesIn(testing_support::kDialogItems));

class QuestTexts : public worldfiles_testing::MyWorldFixture
{
};

// A quest's description longer than 9,999 characters comes back whole from its dialog's Ok.
TEST_F(QuestTexts, ADescriptionPastNineThousandCharactersIsKeptWhole)
{
    std::string description;
    for (int i = 0; i < 201; ++i)
        description += std::string(49, 'q') + "\r";
    description += "end";
    ASSERT_EQ(description.size(), 10053u);
    CZared* pQuest = new CZared;
    pQuest->GetId().SetName("mywd_long");
    pQuest->SetTitle("Long");
    pQuest->SetDescription(description.c_str());
    game()->m_quests.Add(pQuest);

    CZaredDlg dlg(frame.get(), pQuest);
    dlg.OnInitDialog();
    Ctl<QPushButton>(&dlg, kOkId)->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << (responder.Texts().empty() ? "" : responder.Texts().back());
    EXPECT_EQ(TextOrEmpty(dlg.m_pWork->GetDescription()), description);
}

} // namespace
