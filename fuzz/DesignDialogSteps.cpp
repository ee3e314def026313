#include "fuzz/DesignDialogSteps.h"

#include "fuzz/DesignDump.h"
#include "fuzz/DesignPlayFiles.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "editor/dialogs/common/TextLimits.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/World.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <random>

#include <unistd.h>

namespace fuzz
{

namespace
{

// The managers of the World menu and its Advanced menu.
constexpr int kManagerItems[] = {32796, 32803, 32794, 32826, 160,   146,   165,   32774, 32828,
                                 32798, 32834, 162,   32820, 147,   32805, 32807, 32791, 163,
                                 32830, 32832, 32809, 32780, 32772, 32800, 32776};
// Menu items that a dialog step leaves alone: the file commands (their pickers and the files they write
// or load), Help, the map commands and Test's, which steps of their own make, and an item without a
// command.
constexpr int kSkippedItems[] = {130, 132, 131, 139, 32824, 32821, 32823,
                                 136, 144, 133, 137, 32838, 32835, 32789};
constexpr int kWorldFilterId = 1095;
constexpr int kOkId = 1;
constexpr int kCancelId = 2;
// The id field of a record's dialog.
constexpr int kIdEdit = 1060;
constexpr int kDeleteMapItem = 137;
// Nested dialogs deeper than this are closed at once, and a dialog that will not close is closed by force.
// A dialog that waits this long for its next action (one that never ran) is closed by force too.
constexpr int kMaxDepth = 4;
int g_nGiveUpMs = 3000;
// A step's dialogs close by force after this long all together.
int g_nStepGiveUpMs = 15000;
uint64_t g_nLateCloses = 0;

// What a user types into a field: numbers at the fields' edges, names, and script text.
constexpr const char* kTypedTexts[] = {"",   "0",   "1",         "42",     "-5",      "99999",
                                       "fz", "fz2", "Fuzz name", "a b",    "demo_x",  "%Global:x%",
                                       "{",  "}",   "if (x) {",  "x = 3;", "\"quote", "end"};

// What reaches a text field's edges, in place of the empty text now and then: the empty text, the longest
// text the field takes, and a text of many lines.
QString EdgeText(const QWidget* pField, uint32_t nKind)
{
    constexpr int kUndeclaredLength = 1000;
    constexpr int kLines = 300;
    TextLimit limit;
    switch (nKind)
    {
    case 0:
        return QString();
    case 1:
        return QString(FindTextLimit(pField, limit) ? limit.nMaxLength : kUndeclaredLength, 'z');
    default:
        QString lines;
        for (int i = 0; i < kLines; ++i)
            lines += "line " + QString::number(i) + "\n";
        return lines;
    }
}

std::map<std::string, uint64_t>& StepCounts()
{
    static std::map<std::string, uint64_t> counts;
    return counts;
}

bool Contains(const int* pBegin, const int* pEnd, int nId)
{
    return std::find(pBegin, pEnd, nId) != pEnd;
}

QPushButton* Button(QDialog* pDlg, int nId)
{
    return pDlg->findChild<QPushButton*>(QString::number(nId));
}

QPushButton* ButtonWithText(QDialog* pDlg, const QString& text)
{
    for (QPushButton* pButton : pDlg->findChildren<QPushButton*>())
        if (pButton->text().remove('&') == text && pButton->window() == pDlg)
            return pButton;
    return nullptr;
}

// The button is there for the user to press.
bool IsOffered(const QPushButton* pButton)
{
    return pButton && pButton->isEnabled() && pButton->isVisible();
}

// Chooses the combo's entry as the user does.
void ChooseEntry(QComboBox* pCombo, int nIndex)
{
    pCombo->setCurrentIndex(nIndex);
    emit pCombo->activated(nIndex);
}

// Makes the row current as a click on it does.
void ChooseRow(QAbstractItemView* pView, int nRow)
{
    if (auto* pList = qobject_cast<CXListCtrl*>(pView))
        return pList->SetCurSel(nRow);
    const QModelIndex index = pView->model()->index(nRow, 0, pView->rootIndex());
    pView->setCurrentIndex(index);
}

int RowCount(const QAbstractItemView* pView)
{
    return pView->model() ? pView->model()->rowCount(pView->rootIndex()) : 0;
}

using Action = std::function<void(QDialog*)>;

// Answers every modal dialog that comes up while a step runs: the actions planned for it first, then a few
// of its enabled controls at random, then Ok or Cancel. Actions are posted, so that one that opens a dialog
// runs that dialog's loop while this one polls on.
class DialogWalker
{
public:
    // The first actions for a dialog, at its depth (1 for the dialog the step opens).
    using Planner = std::function<std::vector<Action>(QDialog*, int)>;

    DialogWalker(const DialogStepBytes& bytes, StepNoter note)
        : m_random(static_cast<uint32_t>(bytes.a | bytes.b << 8 | bytes.c << 16) ^
                   static_cast<uint32_t>(bytes.d) * 2654435761u ^ bytes.e),
          m_note(std::move(note))
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    }

    void SetPlanner(Planner planner) { m_planner = std::move(planner); }

    // Runs open, which shows the step's dialog, with the walker answering.
    void Run(const std::function<void()>& open)
    {
        m_started.start();
        m_timer.start();
        open();
        m_timer.stop();
    }

    uint32_t Draw(uint32_t nRange) { return nRange ? m_random() % nRange : 0; }

    // A few enabled controls of the dialog, used at random.
    std::vector<Action> RandomActions(int nCount)
    {
        std::vector<Action> actions;
        for (int i = 0; i < nCount; ++i)
            actions.push_back([this](QDialog* pDlg) { UseRandomControl(pDlg); });
        return actions;
    }

    // A new id typed into the dialog's id field, the first enabled field when it has none: a rename in a
    // record's dialog. The id keeps the edited world's prefix, which a record's id needs.
    Action Rename()
    {
        return [this](QDialog* pDlg)
        {
            std::vector<QLineEdit*> edits;
            for (QLineEdit* pEdit : pDlg->findChildren<QLineEdit*>())
                if (pEdit->window() == pDlg && pEdit->isVisible() && pEdit->isEnabled() &&
                    !pEdit->isReadOnly())
                    edits.push_back(pEdit);
            const auto idField = std::find_if(edits.begin(), edits.end(),
                                              [](const QLineEdit* pEdit)
                                              { return pEdit->objectName() == QString::number(kIdEdit); });
            QLineEdit* pEdit = idField != edits.end() ? *idField : edits.empty() ? nullptr : edits.front();
            if (!pEdit)
                return Note("nothing to rename");
            const QString name =
                QString::fromStdString(CurrentWorldPrefix()) + "fz" + QString::number(Draw(100));
            const std::string className = pDlg->metaObject()->className();
            Note("renames " + pEdit->text().toStdString() + " to " + name.toStdString());
            CountStep("rename typed in " + className);
            pEdit->setText(name);
            emit pEdit->textEdited(name);
        };
    }

    void Note(const std::string& text) { m_note(text); }

private:
    struct Entry
    {
        QPointer<QDialog> pDlg;
        std::deque<Action> actions;
        bool bPending = false;
        int nCloses = 0;
        QElapsedTimer shown;
    };

    std::shared_ptr<Entry> Find(QDialog* pDlg)
    {
        std::erase_if(m_entries, [](const std::shared_ptr<Entry>& entry) { return entry->pDlg.isNull(); });
        for (const std::shared_ptr<Entry>& entry : m_entries)
            if (entry->pDlg == pDlg)
                return entry;
        auto entry = std::make_shared<Entry>();
        entry->pDlg = pDlg;
        entry->shown.start();
        const int nDepth = static_cast<int>(m_entries.size()) + 1;
        m_entries.push_back(entry);
        const std::string className = pDlg->metaObject()->className();
        CountStep("dialog " + className);
        Note("in " + className);
        if (nDepth > kMaxDepth)
            return entry;
        if (auto* pProperties = qobject_cast<CMapObjectPropertiesDlg*>(pDlg);
            pProperties && pProperties->m_pTimer)
            pProperties->m_pTimer->stop(); // its preview would tick play on the wall clock
        for (Action& action : m_planner ? m_planner(pDlg, nDepth) : std::vector<Action>())
            entry->actions.push_back(std::move(action));
        // The test player dialog edits the world's globals too: only its planned actions run.
        if (!qobject_cast<CTestPlayerDlg*>(pDlg))
            for (Action& action : RandomActions(static_cast<int>(Draw(5))))
                entry->actions.push_back(std::move(action));
        return entry;
    }

    void Poll()
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal)
            return;
        auto* pDlg = qobject_cast<QDialog*>(pModal);
        if (!pDlg)
        {
            Note("closes " + std::string(pModal->metaObject()->className()));
            pModal->close();
            return;
        }
        if (auto* pPicker = qobject_cast<QFileDialog*>(pDlg))
        {
            if (AnswerFilePicker(pPicker, Draw(1u << 16), m_note))
                return;
            Note("no file");
            CountStep("file picker refused");
            pDlg->QDialog::done(QDialog::Rejected);
            return;
        }
        const std::shared_ptr<Entry> entry = Find(pDlg);
        const bool bLate = entry->shown.elapsed() > g_nGiveUpMs || m_started.elapsed() > g_nStepGiveUpMs;
        if (bLate || entry->nCloses > 2 || static_cast<int>(m_entries.size()) > kMaxDepth)
        {
            if (bLate)
                CountLateClose();
            if (bLate || entry->nCloses > 2)
                Note(std::string(pDlg->metaObject()->className()) + " closed by force");
            pDlg->QDialog::done(QDialog::Rejected);
            return;
        }
        if (entry->bPending)
            return;
        Action action;
        if (!entry->actions.empty())
        {
            action = std::move(entry->actions.front());
            entry->actions.pop_front();
        }
        else
        {
            // Ok twice as often as Cancel; a dialog that stays up after Ok (a refusal) gets Cancel next.
            const bool bOk = entry->nCloses == 0 && Draw(3) != 0;
            ++entry->nCloses;
            action = [this, bOk](QDialog* pClosing) { Close(pClosing, bOk); };
        }
        entry->bPending = true;
        QPointer<QDialog> guard(pDlg);
        QTimer::singleShot(0, pDlg,
                           [entry, guard, action]
                           {
                               if (guard)
                                   RunNotingScriptDeletes(
                                       []() -> const CGame*
                                       { return g_pMainFrame ? g_pMainFrame->m_pGame.get() : nullptr; },
                                       [&] { action(guard); });
                               entry->bPending = false;
                               entry->shown.restart();
                           });
    }

    void Close(QDialog* pDlg, bool bOk)
    {
        QPushButton* pButton = Button(pDlg, bOk ? kOkId : kCancelId);
        if (!pButton)
            pButton = ButtonWithText(pDlg, bOk ? "Ok" : "Cancel");
        if (!pButton && bOk)
            pButton = ButtonWithText(pDlg, "OK");
        Note(bOk ? "Ok" : "Cancel");
        if (IsOffered(pButton))
            pButton->click();
        else if (bOk)
            pDlg->accept();
        else
            pDlg->reject();
    }

    void UseRandomControl(QDialog* pDlg)
    {
        std::vector<QWidget*> controls;
        for (QWidget* pWidget : pDlg->findChildren<QWidget*>())
        {
            if (pWidget->window() != pDlg || !pWidget->isVisible() || !pWidget->isEnabled())
                continue;
            if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            {
                const QString name = pButton->objectName();
                const QString text = pButton->text().remove('&');
                if (name == QString::number(kOkId) || name == QString::number(kCancelId) || text == "Ok" ||
                    text == "OK" || text == "Cancel" || text == "Close" ||
                    qobject_cast<QTabBar*>(pWidget->parent()))
                    continue;
                controls.push_back(pWidget);
            }
            else if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
            {
                if (pCombo->count() > 0)
                    controls.push_back(pWidget);
            }
            else if (auto* pView = qobject_cast<QAbstractItemView*>(pWidget))
            {
                if (RowCount(pView) > 0)
                    controls.push_back(pWidget);
            }
            else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
            {
                if (!pEdit->isReadOnly())
                    controls.push_back(pWidget);
            }
            else if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget))
            {
                if (!pText->isReadOnly())
                    controls.push_back(pWidget);
            }
            else if (auto* pRich = qobject_cast<QTextEdit*>(pWidget))
            {
                if (!pRich->isReadOnly())
                    controls.push_back(pWidget);
            }
            else if (qobject_cast<QAbstractSpinBox*>(pWidget) || qobject_cast<QTabWidget*>(pWidget))
                controls.push_back(pWidget);
        }
        if (controls.empty())
            return;
        QWidget* pWidget = controls[Draw(static_cast<uint32_t>(controls.size()))];
        const std::string name = pWidget->objectName().toStdString();
        QString typed = kTypedTexts[Draw(std::size(kTypedTexts))];
        if (typed.isEmpty())
            typed = EdgeText(pWidget, Draw(3));
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        {
            Note("presses " + pButton->text().remove('&').toStdString() + " " + name);
            CountStep("control button");
            CountFileButton(pButton->text().remove('&').toStdString());
            pButton->click();
        }
        else if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
        {
            const int nIndex = static_cast<int>(Draw(static_cast<uint32_t>(pCombo->count())));
            Note("combo " + name + " to " + std::to_string(nIndex));
            CountStep("control combo");
            ChooseEntry(pCombo, nIndex);
        }
        else if (auto* pView = qobject_cast<QAbstractItemView*>(pWidget))
        {
            const int nRow = static_cast<int>(Draw(static_cast<uint32_t>(RowCount(pView))));
            Note("row " + std::to_string(nRow) + " of " + name);
            CountStep("control row");
            ChooseRow(pView, nRow);
        }
        else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        {
            Note("types '" + typed.toStdString() + "' in " + name);
            CountStep("control text");
            pEdit->setText(typed);
            emit pEdit->textEdited(typed);
        }
        else if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget))
        {
            Note("types '" + typed.toStdString() + "' in " + name);
            CountStep("control text");
            pText->moveCursor(Draw(2) ? QTextCursor::End : QTextCursor::Start);
            pText->insertPlainText(typed + "\n");
        }
        else if (auto* pRich = qobject_cast<QTextEdit*>(pWidget))
        {
            Note("types '" + typed.toStdString() + "' in " + name);
            CountStep("control text");
            pRich->insertPlainText(typed);
        }
        else if (auto* pSpin = qobject_cast<QSpinBox*>(pWidget))
        {
            const int nValue =
                pSpin->minimum() + static_cast<int>(Draw(static_cast<uint32_t>(std::min<int64_t>(
                                       int64_t(pSpin->maximum()) - pSpin->minimum() + 1, 1000))));
            Note("spin " + name + " to " + std::to_string(nValue));
            CountStep("control spin");
            pSpin->setValue(nValue);
        }
        else if (auto* pTabs = qobject_cast<QTabWidget*>(pWidget))
        {
            CountStep("control tab");
            pTabs->setCurrentIndex(static_cast<int>(Draw(static_cast<uint32_t>(pTabs->count()))));
        }
    }

    std::mt19937 m_random;
    StepNoter m_note;
    Planner m_planner;
    QTimer m_timer;
    QElapsedTimer m_started;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// From the row nStart on, makes current the first row of the list for which offered() holds; a list without
// rows is asked once as it is. The row chosen (-1 in a list without rows), or none.
std::optional<int> ChooseOfferedRow(CXListCtrl* pList, int nStart, const std::function<bool()>& offered)
{
    const int nRows = pList ? pList->GetItemCount() : 0;
    for (int nRow = 0; nRow < std::max(1, nRows); ++nRow)
    {
        const int nCurrent = nRows > 0 ? (nStart + nRow) % nRows : -1;
        if (nCurrent >= 0)
            pList->SetCurSel(nCurrent);
        if (offered())
            return nCurrent;
    }
    return std::nullopt;
}

// In a record manager: a world of the filter, an entry of each of its other lists (as the item types' class
// and type) and a row, then the button. A choice whose row does not offer the button is passed over for the
// next one that does, as a user looks for one. With pOwnRow, a row that offers that button too comes
// first: Delete, for a row of the current world.
Action ManagerAction(DialogWalker& walker, const DialogStepBytes& bytes, const char* pButton,
                     const char* pOwnRow = nullptr)
{
    return [&walker, bytes, pButton, pOwnRow](QDialog* pManager)
    {
        std::vector<QComboBox*> choices;
        if (auto* pFilter = pManager->findChild<QComboBox*>(QString::number(kWorldFilterId)))
            choices.push_back(pFilter);
        for (QComboBox* pCombo : pManager->findChildren<QComboBox*>())
            if (pCombo->window() == pManager && pCombo->objectName() != QString::number(kWorldFilterId))
                choices.push_back(pCombo);
        std::erase_if(choices, [](const QComboBox* pCombo)
                      { return !pCombo->isVisible() || !pCombo->isEnabled() || pCombo->count() == 0; });
        auto* pList = pManager->findChild<CXListCtrl*>();
        QPushButton* pPress = ButtonWithText(pManager, pButton);
        QPushButton* pOwn = pOwnRow ? ButtonWithText(pManager, pOwnRow) : nullptr;
        const auto offered = [pPress, pOwn](bool bOwn)
        { return IsOffered(pPress) && (!bOwn || IsOffered(pOwn)); };
        std::function<bool(size_t, bool)> findChoice = [&](size_t nLevel, bool bOwn)
        {
            if (nLevel == choices.size())
            {
                const std::optional<int> row =
                    ChooseOfferedRow(pList, bytes.c | bytes.a << 8, [&] { return offered(bOwn); });
                if (row && *row >= 0)
                    walker.Note("row " + pList->GetItemText(*row, 0).toStdString());
                return row.has_value();
            }
            QComboBox* pCombo = choices[nLevel];
            const int nCount = pCombo->count();
            for (int nEntry = 0; nEntry < nCount; ++nEntry)
            {
                ChooseEntry(pCombo, static_cast<int>((bytes.b + nLevel * bytes.d + nEntry) % nCount));
                if (findChoice(nLevel + 1, bOwn))
                    return true;
            }
            return false;
        };
        // Without a row of its own, any row.
        const bool bFound = pPress && ((pOwn && findChoice(0, true)) || findChoice(0, false));
        if (!bFound)
        {
            walker.Note(std::string(pButton) + " not offered");
            return CountStep(std::string("record ") + pButton + " not offered");
        }
        walker.Note(pButton);
        CountStep(std::string("record ") + pButton);
        pPress->click();
    };
}

// The lists of a dialog with buttons of their own: the dialog's class, the list, then Add, Edit, Delete and
// Clone (0 for a button the list has not).
struct ListPanelIds
{
    const char* pDialog;
    int nList;
    int nButtons[4];
};
constexpr int kPanelDelete = 2;
// The palette panels of the records' dialogs.
constexpr ListPanelIds kPalettePanels[] = {{"CMapObjectTypeDlg", 1011, {1001, 1002, 1003, 1004}},
                                           {"CMonsterTypeDlg", 1011, {1001, 1002, 1003, 1004}},
                                           {"CItemTypeDlg", 1227, {1228, 1229, 1027, 1034}},
                                           {"CItemTypeDlg", 1014, {1031, 1032, 1033, 1041}},
                                           {"CSpellDlg", 1270, {1271, 1272, 1273, 1284}},
                                           {"CSpellDlg", 1017, {1274, 1275, 1276, 1285}}};
// Delete mostly, or Clone, Add or Edit.
constexpr int kPaletteChoices[] = {2, 2, 2, 3, 0, 1};
// Manage Sounds: its wav sounds, mod bases and mod musics; Manage Scenes: its scene pictures.
constexpr ListPanelIds kSoundPanels[] = {{"CManageSoundsDlg", 1187, {1184, 1185, 1186, 0}},
                                         {"CManageSoundsDlg", 1189, {1190, 1191, 1192, 0}},
                                         {"CManageSoundsDlg", 1193, {1194, 1195, 1196, 0}}};
constexpr ListPanelIds kScenePicturePanels[] = {{"CManageScenesDlg", 1591, {0, 0, 1197, 0}}};
// Edit and Delete mostly, now and then Add; Delete.
constexpr int kRecordListChoices[] = {1, 2, 1, 2, 0};
constexpr int kDeleteChoices[] = {kPanelDelete};
// The managers of the records that have palette panels: map object types, monster types, item types and
// spells.
constexpr int kPaletteManagerItems[] = {32791, 160, 146, 32798};

// In a dialog: one of its lists of the table, a row, then a button of the choices. With bOwnRow, a row
// that offers Delete too: one of the edited world, whose record a rename in its dialog may rename.
template <size_t nPanels, size_t nChoices>
Action ListPanelAction(DialogWalker& walker, const DialogStepBytes& bytes,
                       const ListPanelIds (&table)[nPanels], const int (&choices)[nChoices],
                       const char* pNoun, bool bOwnRow = false)
{
    return [&walker, bytes, &table, &choices, pNoun, bOwnRow](QDialog* pDlg)
    {
        std::vector<const ListPanelIds*> panels;
        for (const ListPanelIds& panel : table)
            if (panel.pDialog == std::string(pDlg->metaObject()->className()))
                if (auto* pList = pDlg->findChild<CXListCtrl*>(QString::number(panel.nList));
                    pList && pList->isVisible())
                    panels.push_back(&panel);
        if (panels.empty())
        {
            walker.Note(std::string("no ") + pNoun);
            return CountStep(std::string(pNoun) + " not offered");
        }
        const ListPanelIds& panel = *panels[bytes.e % panels.size()];
        static const char* const kNames[] = {"Add", "Edit", "Delete", "Clone"};
        const int nButton = choices[(bytes.e >> 1) % nChoices];
        const std::string what = std::string(pNoun) + " " + kNames[nButton];
        QPushButton* pPress = panel.nButtons[nButton] ? Button(pDlg, panel.nButtons[nButton]) : nullptr;
        QPushButton* pDelete = bOwnRow ? Button(pDlg, panel.nButtons[kPanelDelete]) : nullptr;
        // The default row and another world's rows offer less: the next row that offers the button.
        auto* pList = pDlg->findChild<CXListCtrl*>(QString::number(panel.nList));
        const std::optional<int> row =
            pPress ? ChooseOfferedRow(pList, bytes.d,
                                      [pPress, pDelete, bOwnRow]
                                      { return IsOffered(pPress) && (!bOwnRow || IsOffered(pDelete)); })
                   : std::nullopt;
        if (!row)
        {
            walker.Note(what + " not offered");
            return CountStep(what + " not offered");
        }
        if (*row >= 0)
            walker.Note(std::string(pNoun) + " row " + pList->GetItemText(*row, 0).toStdString());
        walker.Note(what);
        CountStep(what);
        pPress->click();
    };
}

// The managers of records with pictures or sounds: base item pictures, base monster types, first-person
// pictures, interior pictures, map object types, NPC faces, sky types, scenes, spell animations and sounds.
constexpr int kMediaManagerItems[] = {32820, 147, 32805, 32807, 32791, 163, 32809, 32780, 32800, 32776};
// One files step in this many is an import.
constexpr uint8_t kFilesImportShare = 4;
constexpr size_t kUploadTries = 3;

// In a record's dialog: an upload, then Finalize, Unfinalize and Finalize again as the bytes say; a button
// that the dialog does not offer is passed over.
std::vector<const char*> FileButtonPlan(const DialogStepBytes& bytes)
{
    static const char* const kUploads[] = {"Set", "Browse", "Replace", "Create", "Add", "Load"};
    // A refused upload (a picture of another size) is tried again with another file.
    std::vector<const char*> plan(kUploadTries, kUploads[bytes.c % std::size(kUploads)]);
    plan.push_back("Finalize");
    if (bytes.e & 2)
        plan.push_back("Unfinalize");
    if (bytes.e & 4)
        plan.push_back("Finalize");
    return plan;
}

// Presses the dialog's button with the text when it is offered.
Action PressAction(DialogWalker& walker, const char* pText)
{
    return [&walker, pText](QDialog* pDlg)
    {
        QPushButton* pButton = ButtonWithText(pDlg, pText);
        if (!IsOffered(pButton))
            return walker.Note(std::string(pText) + " not offered");
        walker.Note("presses " + std::string(pText));
        CountStep(std::string("files ") + pText);
        CountFileButton(pText);
        pButton->click();
    };
}

// In a record manager: a world of the filter, a row, then one of its buttons; in the dialog a button opens,
// a rename now and then and a few controls. A rename edits a record of the edited world. Manage Sounds
// takes a row of one of its lists, Manage Scenes now and then one of its scene pictures.
std::vector<Action> PlanManager(DialogWalker& walker, const DialogStepBytes& bytes, QDialog* pDlg, int nDepth)
{
    std::vector<Action> actions;
    const bool bRename = bytes.e & 1;
    if (nDepth == 2 && bRename)
        actions.push_back(walker.Rename());
    if (nDepth != 1)
        return actions;
    if (pDlg->metaObject()->className() == std::string("CManageSoundsDlg"))
        actions.push_back(
            ListPanelAction(walker, bytes, kSoundPanels, kRecordListChoices, "sound list", bRename));
    else if (pDlg->metaObject()->className() == std::string("CManageScenesDlg") && bytes.d & 0x10)
        actions.push_back(
            ListPanelAction(walker, bytes, kScenePicturePanels, kDeleteChoices, "scene pictures"));
    else if (qobject_cast<CRecordManagerDlg*>(pDlg))
    {
        static const char* const kButtons[] = {"Delete", "Clone", "Edit", "Delete", "Edit", "Add"};
        const char* pButton = kButtons[bytes.d % std::size(kButtons)];
        const bool bOwnRow = bRename && std::string(pButton) == "Edit";
        actions.push_back(ManagerAction(walker, bytes, pButton, bOwnRow ? "Delete" : nullptr));
    }
    else
        return actions;
    for (Action& action : walker.RandomActions(bytes.e >> 6))
        actions.push_back(std::move(action));
    return actions;
}

std::vector<QAction*> DialogItems(QMenu* pMenu)
{
    std::vector<QAction*> items;
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->menu())
        {
            const std::vector<QAction*> inner = DialogItems(pAction->menu());
            items.insert(items.end(), inner.begin(), inner.end());
        }
        else if (!pAction->isSeparator() &&
                 !Contains(std::begin(kSkippedItems), std::end(kSkippedItems), pAction->data().toInt()))
            items.push_back(pAction);
    }
    return items;
}

} // namespace

void RunRecordStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note)
{
    QAction* pItem = frame.FindMenuItem(kManagerItems[bytes.a % std::size(kManagerItems)]);
    if (!pItem || !pItem->isEnabled())
        return note("manager not offered");
    note(pItem->text().toStdString());
    DialogWalker walker(bytes, note);
    walker.SetPlanner([&walker, bytes](QDialog* pDlg, int nDepth)
                      { return PlanManager(walker, bytes, pDlg, nDepth); });
    walker.Run([pItem] { pItem->trigger(); });
}

void RunFilesStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note)
{
    DialogWalker walker(bytes, note);
    if (bytes.a % kFilesImportShare == 0)
    {
        note("import");
        CountStep("files import");
        walker.Run([&frame] { frame.OnFileImport(); });
        return;
    }
    QAction* pItem = frame.FindMenuItem(kMediaManagerItems[bytes.b % std::size(kMediaManagerItems)]);
    if (!pItem || !pItem->isEnabled())
        return note("manager not offered");
    note(pItem->text().toStdString());
    walker.SetPlanner(
        [&walker, bytes](QDialog* pDlg, int nDepth)
        {
            std::vector<Action> actions;
            if (nDepth == 1 && qobject_cast<CRecordManagerDlg*>(pDlg))
                actions.push_back(ManagerAction(walker, bytes, bytes.d & 1 ? "Add" : "Edit", "Delete"));
            else if (nDepth == 2)
                for (const char* pText : FileButtonPlan(bytes))
                    actions.push_back(PressAction(walker, pText));
            return actions;
        });
    walker.Run([pItem] { pItem->trigger(); });
}

namespace
{

// Steps in the managers in turn from one the seed chooses: with renames, an Edit that types a new id and
// a Delete in each; else a Delete in each.
std::vector<DialogStepBytes> ManagerTurnSteps(uint32_t nSeed, int nSteps, bool bRenames)
{
    std::mt19937 generator(nSeed);
    const auto draw = [&generator](uint32_t nRange) { return static_cast<uint8_t>(generator() % nRange); };
    // Seeds 1 to 5 of 15 steps of each kind together pass through every manager.
    const size_t nFirst = nSeed * 15 % std::size(kManagerItems);
    std::vector<DialogStepBytes> steps;
    for (int i = 0; i < nSteps; ++i)
    {
        const bool bEdit = bRenames && i % 2 == 0;
        // The manager's button is d modulo 6 (Edit 2 or 4, Delete 0 or 3) and 16 in d a scene picture; e
        // odd a rename, e / 2 modulo 5 the list's button (Edit 0 or 2, Delete 1 or 3), below 64 no other
        // control.
        const uint8_t nButton = bEdit ? (draw(2) ? 2 : 4) : (draw(2) ? 0 : 3);
        const uint8_t nListButton = bEdit ? (draw(2) ? 0 : 2) : (draw(2) ? 1 : 3);
        DialogStepBytes step;
        const auto nTurn = static_cast<size_t>(bRenames ? i / 2 : i);
        step.a = static_cast<uint8_t>((nFirst + nTurn) % std::size(kManagerItems));
        step.b = draw(256);
        step.c = draw(256);
        step.d = static_cast<uint8_t>(6 * draw(42) + nButton);
        step.e = static_cast<uint8_t>((5 * draw(6) + nListButton) * 2 + (bEdit ? 1 : 0));
        steps.push_back(step);
    }
    return steps;
}

} // namespace

std::vector<DialogStepBytes> RenameAndDeleteSteps(uint32_t nSeed, int nSteps)
{
    return ManagerTurnSteps(nSeed, nSteps, true);
}

std::vector<DialogStepBytes> DeleteSteps(uint32_t nSeed, int nSteps)
{
    return ManagerTurnSteps(nSeed, nSteps, false);
}

void RunPalettePanelStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note)
{
    QAction* pItem = frame.FindMenuItem(kPaletteManagerItems[bytes.a % std::size(kPaletteManagerItems)]);
    if (!pItem || !pItem->isEnabled())
        return note("manager not offered");
    note(pItem->text().toStdString() + ", a palette panel");
    DialogWalker walker(bytes, note);
    walker.SetPlanner(
        [&walker, bytes](QDialog* pDlg, int nDepth)
        {
            std::vector<Action> actions;
            if (nDepth == 1 && qobject_cast<CRecordManagerDlg*>(pDlg))
                actions.push_back(ManagerAction(walker, bytes, "Edit", bytes.b & 1 ? "Delete" : nullptr));
            else if (nDepth == 2)
                actions.push_back(ListPanelAction(walker, bytes, kPalettePanels, kPaletteChoices, "palette"));
            return actions;
        });
    walker.Run([pItem] { pItem->trigger(); });
}

void RunDialogStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note)
{
    std::vector<QAction*> items;
    for (QAction* pAction : frame.menuBar()->actions())
        if (pAction->menu())
        {
            const std::vector<QAction*> inner = DialogItems(pAction->menu());
            items.insert(items.end(), inner.begin(), inner.end());
        }
    // After the menu items: the side panel's Edit type, the position's properties and its monster's.
    const size_t nChoice = (bytes.a | bytes.e << 8) % (items.size() + 3);
    DialogWalker walker(bytes, note);
    if (nChoice < items.size())
    {
        QAction* pItem = items[nChoice];
        if (!pItem->isEnabled())
            return note(pItem->text().toStdString() + " not offered");
        note(pItem->text().toStdString());
        CountStep("dialog step menu");
        walker.Run([pItem] { pItem->trigger(); });
        return;
    }
    static const char* const kPanel[] = {"edit type", "properties", "monster properties"};
    const size_t nPanel = nChoice - items.size();
    note(kPanel[nPanel]);
    CountStep(std::string("dialog step ") + kPanel[nPanel]);
    walker.Run(
        [&frame, nPanel]
        {
            if (nPanel == 0)
                frame.OnEditSelectedType();
            else if (nPanel == 1)
                frame.EditPlacedObject(frame.m_nActiveWallSide);
            else
                frame.OnMonsterEdit();
        });
}

void RunTestPlayerStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note)
{
    namespace tp = test_player_dlg;
    static constexpr int kKinds[] = {tp::kListItems, tp::kListSpells, tp::kListAbilities, tp::kListDiseases};
    static_assert(std::size(kKinds) == kTestPlayerListCount);
    const int nKind = kKinds[bytes.a % kTestPlayerListCount];
    const bool bAdd = bytes.b & 1;
    const std::string what = std::string(bAdd ? "add " : "remove ") + std::to_string(nKind);
    note("test player " + what);
    CountStep("test player " + what);
    DialogWalker walker(bytes, note);
    DialogWalker* pWalker = &walker;
    walker.SetPlanner(
        [pWalker, bytes, nKind, bAdd](QDialog* pDlg, int nDepth)
        {
            std::vector<Action> actions;
            if (nDepth > 1 || !qobject_cast<CTestPlayerDlg*>(pDlg))
                return actions;
            actions.push_back(
                [pWalker, bytes, nKind, bAdd](QDialog* pPlayer)
                {
                    if (auto* pKind = pPlayer->findChild<QComboBox*>(QString::number(tp::kListKindId)))
                    {
                        const int nIndex = pKind->findData(nKind);
                        if (nIndex >= 0)
                            ChooseEntry(pKind, nIndex);
                    }
                    if (auto* pList = pPlayer->findChild<QAbstractItemView*>(QString::number(tp::kListId));
                        pList && RowCount(pList) > 0)
                        ChooseRow(pList, bytes.c % RowCount(pList));
                    QPushButton* pPress = Button(pPlayer, bAdd ? tp::kAddId : tp::kRemoveId);
                    if (!IsOffered(pPress))
                        return pWalker->Note("not offered");
                    pPress->click();
                });
            return actions;
        });
    walker.Run([&frame] { frame.OnTestPlayer(); });
}

void RunMapListStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note)
{
    QComboBox* pMaps = frame.m_cbMap;
    if (!pMaps || pMaps->count() == 0)
        return note("no map list");
    const int nIndex = (bytes.a | bytes.b << 8) % pMaps->count();
    note("map list " + pMaps->itemText(nIndex).toStdString());
    CountStep("map list choice");
    ChooseEntry(pMaps, nIndex);
    QAction* pDelete = frame.FindMenuItem(kDeleteMapItem);
    if (bytes.c % 4 != 0 || pMaps->count() < 2 || !pDelete || !pDelete->isEnabled())
        return;
    note("delete map");
    CountStep("map list delete");
    DialogWalker walker(bytes, note);
    walker.Run([pDelete] { pDelete->trigger(); });
}

namespace
{

// The picture and palette lists of the elements that take other worlds' picture additions.
std::vector<CPictureList*> PictureLists(const CGame& game)
{
    std::vector<CPictureList*> lists;
    for (int i = 0; i < game.m_MapObjectTypes.GetCount(); ++i)
        lists.push_back(game.m_MapObjectTypes.GetAt(i));
    for (int i = 0; i < game.m_MonsterTypeTable.GetBaseMonsterTypeCount(); ++i)
        lists.push_back(game.m_MonsterTypeTable.GetBaseMonsterTypeAt(i));
    for (int i = 0; i < game.m_ItemTypeTable.GetBaseItemPictureCount(); ++i)
        lists.push_back(game.m_ItemTypeTable.GetBaseItemPictureAt(i));
    for (int i = 0; i < game.m_ItemTypeTable.GetFpsItemCount(); ++i)
        lists.push_back(game.m_ItemTypeTable.GetFpsItemAt(i));
    for (int i = 0; i < game.m_spellAnims.GetCount(); ++i)
        lists.push_back(game.m_spellAnims.GetAt(i));
    std::erase(lists, nullptr);
    return lists;
}

// While it lives, the other worlds' elements hold none of the names that the world adds to their picture
// lists: those are the world's picture additions, which it saves with its own records. They come after the
// element's own names, as loading and adding append them; a list that holds one before its own names is
// left as it is.
class WithoutPictureAdditions
{
public:
    WithoutPictureAdditions(const CGame& game, const CWorld& world)
    {
        const char* pPrefix = world.GetPrefix();
        const auto isAddition = [pPrefix](const char* pName)
        { return pName && pPrefix && std::strncmp(pName, pPrefix, kWorldPrefixLength) == 0; };
        for (CPictureList* pList : PictureLists(game))
        {
            if (pList->GetId().IsInWorld(&world))
                continue;
            int nFirst = pList->GetCount();
            while (nFirst > 0 && isAddition(pList->GetName(nFirst - 1)))
                --nFirst;
            bool bEarlier = false;
            for (int i = 0; i < nFirst; ++i)
                bEarlier = bEarlier || isAddition(pList->GetName(i));
            if (bEarlier || nFirst == pList->GetCount())
                continue;
            std::vector<std::string> additions;
            for (int i = nFirst; i < pList->GetCount(); ++i)
                additions.emplace_back(pList->GetName(i));
            for (const std::string& name : additions)
                pList->DeleteName(name.c_str());
            m_lists.emplace_back(pList, std::move(additions));
        }
    }
    ~WithoutPictureAdditions()
    {
        for (const auto& [pList, additions] : m_lists)
            for (const std::string& name : additions)
                pList->AddName(name.c_str());
    }
    WithoutPictureAdditions(const WithoutPictureAdditions&) = delete;
    WithoutPictureAdditions& operator=(const WithoutPictureAdditions&) = delete;

private:
    std::vector<std::pair<CPictureList*, std::vector<std::string>>> m_lists;
};

} // namespace

DesignStepChecks::DesignStepChecks(CMainFrame& frame) : m_frame(frame) {}
DesignStepChecks::~DesignStepChecks() = default;

void DesignStepChecks::Start()
{
    m_pLoaded = std::make_unique<CPdbWriter>();
    CWorldChangeWatch::Collect(m_frame, *m_frame.m_pWorld, *m_pLoaded);
    m_references.Start(*m_frame.m_pGame);
    m_baseIds.clear();
    m_baseWorlds.clear();
    // The base worlds' records, without the edited world's picture additions to their elements.
    const WithoutPictureAdditions without(*m_frame.m_pGame, *m_frame.m_pWorld);
    const CWorldList& worlds = m_frame.m_pGame->m_WorldList;
    for (int i = 0; i < worlds.GetCount(); ++i)
    {
        CWorld* pWorld = worlds.GetAt(i);
        if (!pWorld || pWorld == m_frame.m_pWorld)
            continue;
        m_baseIds.push_back(pWorld->m_Id.GetString() ? pWorld->m_Id.GetString() : "");
        m_baseWorlds.push_back(std::make_unique<CPdbWriter>());
        CWorldChangeWatch::Collect(m_frame, *pWorld, *m_baseWorlds.back());
    }
}

std::string DesignStepChecks::Check(bool bPlay)
{
    if (!m_pLoaded || !m_frame.m_pWorld)
        return std::string();
    if (std::string references = m_references.Check(*m_frame.m_pGame); !references.empty())
        return references;
    if (!m_frame.m_bModified)
    {
        CPdbWriter now;
        CWorldChangeWatch::Collect(m_frame, *m_frame.m_pWorld, now);
        if (!now.SameRecords(*m_pLoaded))
            return "a save would write other records than the loaded world's, but the world is not marked "
                   "modified";
    }
    {
        const WithoutPictureAdditions without(*m_frame.m_pGame, *m_frame.m_pWorld);
        for (size_t i = 0; i < m_baseIds.size(); ++i)
        {
            CWorld* pWorld = m_frame.m_pGame->FindWorld(m_baseIds[i].c_str());
            if (!pWorld)
                return "base world " + m_baseIds[i] + " is gone";
            CPdbWriter now;
            CWorldChangeWatch::Collect(m_frame, *pWorld, now);
            if (!now.SameRecords(*m_baseWorlds[i]))
                return "base world " + m_baseIds[i] + " would save other records than it loaded";
        }
    }
    CMainGameScreen* pScreen = m_frame.m_pGame->GetMainGameScreen();
    if (bPlay && pScreen && m_frame.m_pGame->m_pCurrentWorld &&
        m_frame.m_pGame->m_pCurrentWorld->GetCurrentMap())
    {
        const int x = pScreen->m_playerX;
        const int y = pScreen->m_playerY;
        // A surface window holds a map in each block, or none past the world's edge, where the party walks
        // on into the border; an underground one shows the view map alone.
        CMapArea* pMap = pScreen->m_isSurface ? pScreen->GetMapAt(x, y) : pScreen->m_pViewMap;
        const bool bBorder = pScreen->m_isSurface && !pMap;
        bool bLoaded = false;
        const CWorldList& worlds = m_frame.m_pGame->m_WorldList;
        for (int i = 0; pMap && i < worlds.GetCount(); ++i)
            for (int j = 0; worlds.GetAt(i) && j < worlds.GetAt(i)->GetMapCount(); ++j)
                bLoaded = bLoaded || worlds.GetAt(i)->GetMapAt(j) == pMap;
        if ((!bLoaded && !bBorder) || !pScreen->GetCell(x, y))
            return "the party at " + std::to_string(x) + "," + std::to_string(y) +
                   " stands on no cell of a map in the window (" +
                   (pScreen->m_isSurface ? "surface" : "underground") +
                   (pMap ? ", map " + NameOf(pMap->GetId()) : std::string(", no map")) +
                   (bLoaded ? "" : ", not loaded") + (pScreen->GetCell(x, y) ? ")" : ", no cell)");
    }
    return CheckSaveAndPaint(m_frame);
}

bool& Counting()
{
    static bool bCounting = true;
    return bCounting;
}

void CountStep(const std::string& kind)
{
    if (Counting())
        ++StepCounts()[kind];
}

void CountSteps(bool bOn)
{
    Counting() = bOn;
}

void WriteStepCounts()
{
    const char* pPath = std::getenv("VELMORAN_FUZZ_STEP_COUNTS");
    if (!pPath || !*pPath)
        return;
    // A %p in the name is the process's number: each of the fuzzer's forks writes a file of its own.
    std::string path = pPath;
    if (const size_t nAt = path.find("%p"); nAt != std::string::npos)
        path.replace(nAt, 2, std::to_string(getpid()));
    if (FILE* pFile = std::fopen(path.c_str(), "w"))
    {
        for (const auto& [kind, nCount] : StepCounts())
            std::fprintf(pFile, "%s %llu\n", kind.c_str(), static_cast<unsigned long long>(nCount));
        std::fclose(pFile);
    }
}

void SetDialogPatience(int nDialogMs, int nStepMs)
{
    g_nGiveUpMs = nDialogMs;
    g_nStepGiveUpMs = nStepMs;
}

uint64_t LateCloseCount()
{
    return g_nLateCloses;
}

void CountLateClose()
{
    ++g_nLateCloses;
}

} // namespace fuzz
