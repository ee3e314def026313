/*
 * Builds the NPC dialogue window and prepares it for use, with topic and greeting lists on the
 * left and responses, conditions, answers and the script on the right. The constructor copies the
 * caller's block into a working copy, makes the controls and then connects their signals.
 * OnInitDialog sets up columns and buttons, attaches the script pane and fills the two lists. On
 * OK, accept lets the dialog close only if the script, the texts and the world check pass. Two
 * collecting methods let many controls be enabled or disabled together.
 */
#include "editor/dialogs/story/NpcDialogsDlg.h"

#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/world/Dialogue.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <initializer_list>

namespace
{

constexpr int kTopicsListId = 1165;
constexpr int kGreetingsListId = 1166;
constexpr int kListNameId = 1163;
// Read by position in MakeConditionControls: kind, argument, operator, value.
constexpr int kInitialIds[4] = {1164, 1182, 1183, 1184};
constexpr int kQuestionId = 1007;
constexpr int kResponsesListId = 1147;
// The bound comes from kResponseConditionRows: a larger bound than the rows written out here would
// give the remaining controls id 0, a smaller one would not compile.
constexpr int kConditionIds[kResponseConditionRows][4] = {{1126, 1127, 1128, 1129},
                                                          {1130, 1131, 1132, 1133},
                                                          {1134, 1135, 1136, 1137},
                                                          {1138, 1139, 1140, 1141},
                                                          {1142, 1143, 1144, 1145}};
constexpr int kResultTextId = 1006;
// Kind, argument, operator, value and text of each answer row.
constexpr int kAnswerIds[kResponseAnswerRows][5] = {{1146, 1148, 1149, 1150, 1008},
                                                    {1151, 1152, 1153, 1154, 1009},
                                                    {1155, 1156, 1157, 1158, 1010},
                                                    {1159, 1160, 1161, 1162, 1011}};
constexpr int kListColumnWidth = 62;

// The ids of one side's controls: list, New, Rename, Del, up, down, Add Shared.
struct CSideIds
{
    int nList, nNew, nRename, nDelete, nUp, nDown, nAddShared;
};
// Filled by position in the order of CSideIds. The ids do not run in step on the two sides, so one
// cannot be derived from the other: Up is 1178 for topics and 1186 for greetings, Down 1185 and
// 1187.
constexpr CSideIds kTopicIds = {kTopicsListId, 1167, 1169, 1170, 1178, 1185, 1171};
constexpr CSideIds kGreetingIds = {kGreetingsListId, 1168, 1172, 1173, 1186, 1187, 1177};

// Needs at least four ids; an answer row passes five, and BuildLayout uses the last for its text
// box. The casts are unchecked, so they hold only while MakeControl returns these classes for
// Ctl::Combo and Ctl::Number.
CConditionControls MakeConditionControls(QWidget* pOwner, const int* pIds)
{
    CConditionControls row;
    row.pKind = static_cast<CAutoWidthComboBox*>(MakeControl(pOwner, {pIds[0], Ctl::Combo, ""}));
    row.pArgument = static_cast<CAutoWidthComboBox*>(MakeControl(pOwner, {pIds[1], Ctl::Combo, ""}));
    row.pOperator = static_cast<CAutoWidthComboBox*>(MakeControl(pOwner, {pIds[2], Ctl::Combo, ""}));
    row.pValue = static_cast<CEditBox*>(MakeControl(pOwner, {pIds[3], Ctl::Number, ""}));
    return row;
}

// Takes four grid columns from nColumn on. Answer rows start at 1, after the label in column 0, so
// they fill 1 to 4 and their text box goes to 5.
void AddConditionRow(QGridLayout* pGrid, int nRow, int nColumn, const CConditionControls& row)
{
    pGrid->addWidget(row.pKind, nRow, nColumn);
    pGrid->addWidget(row.pArgument, nRow, nColumn + 1);
    pGrid->addWidget(row.pOperator, nRow, nColumn + 2);
    pGrid->addWidget(row.pValue, nRow, nColumn + 3);
}

QPlainTextEdit* MakeTextBox(QWidget* pOwner, int nId)
{
    QPlainTextEdit* pBox = new QPlainTextEdit(pOwner);
    pBox->setObjectName(QString::number(nId));
    return pBox;
}

} // namespace

// The dialog owns m_pWork and starts it as a copy of pBlock, or as an empty CDialogue when pBlock
// is null. m_pBlock only points to the caller's block, which must outlive the dialog because
// BlockFitsWorld still uses it on OK.
CNpcDialogsDlg::CNpcDialogsDlg(QWidget* pParent, const CDialogue* pBlock, bool bSharedMode, bool bReadOnly)
    : CEditorDlg(pParent), m_pWork(std::make_unique<CDialogue>()), m_pBlock(pBlock),
      m_bSharedMode(bSharedMode), m_bReadOnly(bReadOnly)
{
    // Copying takes the block's kind: an NPC block's copy shares the shared lists, a shared block's copy
    // owns clones of all of them.
    if (pBlock)
        m_pWork->CopyFrom(*pBlock);
    setWindowTitle("NPC dialogs");
    // The controls must exist before their signals can be connected.
    BuildLayout();
    ConnectControls();
}

// Defined here, where Dialogue.h is included, because destroying m_pWork needs the complete
// CDialogue type.
CNpcDialogsDlg::~CNpcDialogsDlg() = default;

// Only creates and places the controls; the list columns, arrow pictures and enabled states follow
// in OnInitDialog.
void CNpcDialogsDlg::BuildLayout()
{
    QHBoxLayout* pMain = new QHBoxLayout(this);
    QVBoxLayout* pLeft = new QVBoxLayout;
    pMain->addLayout(pLeft, 1);
    for (bool bTopics : {true, false})
    {
        const CSideIds& ids = bTopics ? kTopicIds : kGreetingIds;
        CListSide& side = Side(bTopics);
        side.bTopics = bTopics;
        pLeft->addWidget(MakeStatic(this, bTopics ? "Topics" : "Greetings"));
        side.pList = new CXListCtrl(this, false);
        side.pList->setObjectName(QString::number(ids.nList));
        pLeft->addWidget(side.pList, 1);
        QHBoxLayout* pButtons = new QHBoxLayout;
        side.pNew = MakeButton(this, "New", ids.nNew);
        side.pRename = MakeButton(this, "Rename", ids.nRename);
        side.pDelete = MakeButton(this, "Del", ids.nDelete);
        side.pUp = MakeButton(this, "", ids.nUp);
        side.pDown = MakeButton(this, "", ids.nDown);
        side.pAddShared = MakeButton(this, "Add Shared", ids.nAddShared);
        for (QPushButton* pButton :
             {side.pNew, side.pRename, side.pDelete, side.pUp, side.pDown, side.pAddShared})
            pButtons->addWidget(pButton);
        pLeft->addLayout(pButtons);
    }

    QVBoxLayout* pRight = new QVBoxLayout;
    pMain->addLayout(pRight, 3);
    QGridLayout* pTop = new QGridLayout;
    pTop->addWidget(MakeStatic(this, "Topic:"), 0, 0);
    m_pListName = MakeStatic(this, "", kListNameId);
    pTop->addWidget(m_pListName, 0, 1, 1, 4);
    pTop->addWidget(MakeStatic(this, "Initial condition:"), 1, 0);
    m_initial = MakeConditionControls(this, kInitialIds);
    AddConditionRow(pTop, 1, 1, m_initial);
    pTop->addWidget(MakeStatic(this, "Displayed question:"), 2, 0);
    m_pQuestion = static_cast<CEditBox*>(MakeControl(this, {kQuestionId, Ctl::Text, ""}));
    DeclareText(m_pQuestion, "Displayed question");
    pTop->addWidget(m_pQuestion, 2, 1, 1, 4);
    pRight->addLayout(pTop);

    QHBoxLayout* pResponseButtons = new QHBoxLayout;
    pResponseButtons->addWidget(MakeStatic(this, "Responses:"));
    m_pNewResponse = MakeButton(this, "New", 1174);
    m_pDeleteResponse = MakeButton(this, "Del", 1175);
    m_pCloneResponse = MakeButton(this, "Clone", 1179);
    m_pMoveDown = MakeButton(this, "Move down", 1180);
    m_pMoveUp = MakeButton(this, "Move up", 1181);
    for (QPushButton* pButton : {m_pNewResponse, m_pDeleteResponse, m_pCloneResponse, m_pMoveDown, m_pMoveUp})
        pResponseButtons->addWidget(pButton);
    pResponseButtons->addStretch();
    pRight->addLayout(pResponseButtons);
    m_pResponses = new CXListCtrl(this, false);
    m_pResponses->setObjectName(QString::number(kResponsesListId));
    pRight->addWidget(m_pResponses, 1);

    QHBoxLayout* pMiddle = new QHBoxLayout;
    QGroupBox* pConditions = new QGroupBox("Conditions", this);
    // The controls are made as children of the dialog; adding them to the group box's layout moves
    // them under the group box.
    QGridLayout* pConditionGrid = new QGridLayout(pConditions);
    for (int i = 0; i < kResponseConditionRows; ++i)
    {
        m_conditions[i] = MakeConditionControls(this, kConditionIds[i]);
        AddConditionRow(pConditionGrid, i, 0, m_conditions[i]);
    }
    pMiddle->addWidget(pConditions, 1);
    QGroupBox* pResult = new QGroupBox("Result text", this);
    QVBoxLayout* pResultLayout = new QVBoxLayout(pResult);
    m_pResultText = MakeTextBox(this, kResultTextId);
    DeclareText(m_pResultText, "Result text");
    pResultLayout->addWidget(m_pResultText);
    pMiddle->addWidget(pResult, 1);
    pRight->addLayout(pMiddle);

    QHBoxLayout* pBottom = new QHBoxLayout;
    QGroupBox* pAnswers = new QGroupBox("Result answers", this);
    QGridLayout* pAnswerGrid = new QGridLayout(pAnswers);
    for (int i = 0; i < kResponseAnswerRows; ++i)
    {
        const std::string label = std::string("A").append(std::to_string(i + 1));
        pAnswerGrid->addWidget(MakeStatic(this, label.c_str()), i, 0);
        m_answers[i] = MakeConditionControls(this, kAnswerIds[i]);
        AddConditionRow(pAnswerGrid, i, 1, m_answers[i]);
        m_pAnswerTexts[i] = MakeTextBox(this, kAnswerIds[i][4]);
        DeclareText(m_pAnswerTexts[i], "Answer " + label);
        // Caps an answer's box at three line heights, for example 48 pixels for a font height of
        // 16; the box's frame counts within it.
        m_pAnswerTexts[i]->setMaximumHeight(3 * m_pAnswerTexts[i]->fontMetrics().height());
        pAnswerGrid->addWidget(m_pAnswerTexts[i], i, 5);
    }
    pBottom->addWidget(pAnswers, 3);
    QGroupBox* pScript = new QGroupBox("Result script", this);
    QVBoxLayout* pScriptLayout = new QVBoxLayout(pScript);
    AddScriptPaneControls(this, pScriptLayout, "Size:");
    pBottom->addWidget(pScript, 2);
    pRight->addLayout(pBottom, 1);

    AddOkCancel(this, pRight);
    // OK and Cancel are looked up by the ids 1 and 2, which works only after AddOkCancel has made
    // them.
    m_pOk = GetDlgItem<QPushButton>(1);
    m_pCancel = GetDlgItem<QPushButton>(2);
}

// Routes the signals to the handlers. currentIndexChanged and textChanged also fire when code
// changes a control, not just the user, which is why handlers such as OnInitialKindChanged test
// m_nSuppress.
void CNpcDialogsDlg::ConnectControls()
{
    for (bool bTopics : {true, false})
    {
        CListSide& side = Side(bTopics);
        connect(side.pList, &CXListCtrl::ItemChanged, this, [this, &side] { OnListSelChanged(side); });
        connect(side.pNew, &QPushButton::clicked, this, [this, bTopics] { OnNewList(bTopics); });
        connect(side.pRename, &QPushButton::clicked, this, [this, bTopics] { OnRenameList(bTopics); });
        connect(side.pDelete, &QPushButton::clicked, this, [this, bTopics] { OnDeleteList(bTopics); });
        connect(side.pUp, &QPushButton::clicked, this, [this, bTopics] { OnMoveList(bTopics, -1); });
        connect(side.pDown, &QPushButton::clicked, this, [this, bTopics] { OnMoveList(bTopics, 1); });
        connect(side.pAddShared, &QPushButton::clicked, this, [this, bTopics] { OnAddShared(bTopics); });
    }
    connect(m_pQuestion, &QLineEdit::textChanged, this, [this] { OnQuestionChanged(); });

    const auto onIndex = [this](QComboBox* pCombo, auto handler)
    { connect(pCombo, &QComboBox::currentIndexChanged, this, handler); };
    onIndex(m_initial.pKind, [this] { OnInitialKindChanged(); });
    onIndex(m_initial.pArgument, [this] { OnInitialArgumentChanged(); });
    onIndex(m_initial.pOperator, [this] { OnInitialOperatorChanged(); });
    connect(m_initial.pValue, &QLineEdit::textChanged, this, [this] { OnInitialValueChanged(); });
    // Each lambda takes i by value, since the loop variable is gone by the time a signal arrives.
    for (int i = 0; i < kResponseConditionRows; ++i)
    {
        onIndex(m_conditions[i].pKind, [this, i] { OnConditionKindChanged(i); });
        onIndex(m_conditions[i].pArgument, [this, i] { OnConditionArgumentChanged(i); });
        onIndex(m_conditions[i].pOperator, [this, i] { OnConditionOperatorChanged(i); });
        connect(m_conditions[i].pValue, &QLineEdit::textChanged, this,
                [this, i] { OnConditionValueChanged(i); });
    }
    for (int i = 0; i < kResponseAnswerRows; ++i)
    {
        onIndex(m_answers[i].pKind, [this, i] { OnAnswerKindChanged(i); });
        onIndex(m_answers[i].pArgument, [this, i] { OnAnswerArgumentChanged(i); });
        onIndex(m_answers[i].pOperator, [this, i] { OnAnswerOperatorChanged(i); });
        connect(m_answers[i].pValue, &QLineEdit::textChanged, this, [this, i] { OnAnswerValueChanged(i); });
        connect(m_pAnswerTexts[i], &QPlainTextEdit::textChanged, this, [this, i] { OnAnswerTextChanged(i); });
    }

    connect(m_pResponses, &CXListCtrl::ItemChanged, this, [this] { OnResponseSelChanged(); });
    connect(m_pNewResponse, &QPushButton::clicked, this, [this] { OnNewResponse(); });
    connect(m_pDeleteResponse, &QPushButton::clicked, this, [this] { OnDeleteResponse(); });
    connect(m_pCloneResponse, &QPushButton::clicked, this, [this] { OnCloneResponse(); });
    connect(m_pMoveDown, &QPushButton::clicked, this, [this] { OnMoveResponseDown(); });
    connect(m_pMoveUp, &QPushButton::clicked, this, [this] { OnMoveResponseUp(); });
    connect(m_pResultText, &QPlainTextEdit::textChanged, this, [this] { OnResultTextChanged(); });
}

// Starts with no current list or response and with the right-hand controls disabled. The columns
// and the script pane are set up before the two lists are filled, so the rows have columns to go
// into.
bool CNpcDialogsDlg::OnInitDialog()
{
    m_pCurrentList = nullptr;
    m_pCurrentResponse = nullptr;
    SetUpLists();
    for (bool bTopics : {true, false})
    {
        CListSide& side = Side(bTopics);
        side.pNew->setEnabled(!m_bReadOnly);
        side.pAddShared->setEnabled(!m_bReadOnly);
        // Hidden when the dialog is in shared mode, and merely disabled when it is read-only.
        side.pAddShared->setVisible(!m_bSharedMode);
        DisableListButtons(side);
        ButtonSetBitmap(side.pUp, style()->standardPixmap(QStyle::SP_ArrowUp));
        ButtonSetBitmap(side.pDown, style()->standardPixmap(QStyle::SP_ArrowDown));
    }
    FillKindCombo();
    for (QWidget* pControl : RightHandControls())
        pControl->setEnabled(false);

    // The dialog reacts to the pane's controls itself: loading a response's script is no edit, and a
    // compile or revert reaches the response and the lock.
    Create(this);
    // disconnect(this) drops every connection from the control to this dialog, so it has to come
    // after Create, whose connections it removes, and before the connects below, which it would
    // undo as well.
    m_btnCompile->disconnect(this);
    m_btnRevert->disconnect(this);
    m_pEdit->disconnect(this);
    connect(m_btnCompile, &QPushButton::clicked, this, [this] { OnCompileScript(); });
    connect(m_btnRevert, &QPushButton::clicked, this, [this] { OnRevertScript(); });
    connect(m_pEdit, &ColorEditWnd::EditNotify, this,
            [this](int, int nCode)
            {
                if (nCode == kEnChange)
                    OnScriptChanged();
            });
    m_bSkipScriptChange = false;

    FillTopicList();
    FillGreetingList();
    return true;
}

// Columns are added only to a list that has none, so a second call adds no duplicates.
void CNpcDialogsDlg::SetUpLists()
{
    for (CXListCtrl* pList : {m_topicSide.pList, m_greetingSide.pList})
    {
        if (pList->columnCount() == 0)
        {
            ListInsertColumn(pList, Qt::AlignLeft | Qt::AlignVCenter, "title", 0, kListColumnWidth);
            ListInsertColumn(pList, Qt::AlignLeft | Qt::AlignVCenter, "id", 1, kListColumnWidth);
        }
    }
    if (m_pResponses->columnCount() == 0)
    {
        struct CColumn
        {
            const char* pHeading;
            int nWidth;
        };
        // nColumn rises with each entry, so the order in the braces is the column order, from 0
        // for "text" to 5 for "script".
        int nColumn = 0;
        for (const CColumn& column : {CColumn{"text", 175}, CColumn{"cond1", 120}, CColumn{"cond2", 120},
                                      CColumn{"cond3", 120}, CColumn{"answers", 60}, CColumn{"script", 40}})
            ListInsertColumn(m_pResponses, Qt::AlignCenter, column.pHeading, nColumn++, column.nWidth);
    }
    for (CXListCtrl* pList : {m_topicSide.pList, m_greetingSide.pList, m_pResponses})
    {
        ListSetEditorFont(pList);
        ListAutoSizeColumns(pList);
    }
}

// Returning without the base call keeps the dialog open. The checks stop at the first failure: the
// script, if there is an editor, then the texts, and last the world check, which needs the
// caller's block for a trial.
void CNpcDialogsDlg::accept()
{
    if ((m_pEdit && !IsUpToDate()) || !CheckTexts(this) || !BlockFitsWorld())
        return;
    CEditorDlg::accept();
}

// Tries whether the world can take the edited block. The first callback puts the working copy into
// the caller's block, the second restores the content kept beforehand. The block is written
// through a const_cast, so the caller must not pass an object that was itself declared const.
bool CNpcDialogsDlg::BlockFitsWorld()
{
    // The caller's block, which takes the working copy after OK.
    CDialogue* pBlock = const_cast<CDialogue*>(m_pBlock);
    // Without a block, or when read-only, no change is to be taken over, so there is nothing to
    // check.
    if (!pBlock || m_bReadOnly)
        return true;
    // This copy must be made before CheckWorldFits can run the first callback. Both callbacks
    // refer to locals and must not be kept beyond the call.
    CDialogue kept;
    kept.CopyFrom(*pBlock);
    return CheckWorldFits(
        this, [&] { pBlock->CopyFrom(*m_pWork); }, [&] { pBlock->CopyFrom(kept); });
}

// Collects the right side's controls for OnInitDialog and LockableControls, so a control added to
// that side belongs here too. The list name and the script pane are not included.
std::vector<QWidget*> CNpcDialogsDlg::RightHandControls() const
{
    std::vector<QWidget*> controls;
    const auto addRow = [&controls](const CConditionControls& row)
    {
        // The type is spelled out because the pointers have different classes, from which a plain
        // braced list could not be deduced.
        for (QWidget* pControl :
             std::initializer_list<QWidget*>{row.pKind, row.pArgument, row.pOperator, row.pValue})
            controls.push_back(pControl);
    };
    addRow(m_initial);
    controls.push_back(m_pQuestion);
    controls.push_back(m_pResponses);
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_pNewResponse, m_pDeleteResponse,
                                                             m_pCloneResponse, m_pMoveDown, m_pMoveUp})
        controls.push_back(pControl);
    for (const CConditionControls& row : m_conditions)
        addRow(row);
    controls.push_back(m_pResultText);
    for (int i = 0; i < kResponseAnswerRows; ++i)
    {
        addRow(m_answers[i]);
        controls.push_back(m_pAnswerTexts[i]);
    }
    return controls;
}

// Gathers both list sides, the right-hand controls and the OK and Cancel buttons. The script
// pane's own controls are left out, so Compile and Revert are not touched by what is done to this
// list.
std::vector<QWidget*> CNpcDialogsDlg::LockableControls() const
{
    std::vector<QWidget*> controls;
    for (const CListSide* pSide : {&m_topicSide, &m_greetingSide})
    {
        for (QWidget* pControl :
             std::initializer_list<QWidget*>{pSide->pList, pSide->pNew, pSide->pRename, pSide->pDelete,
                                             pSide->pUp, pSide->pDown, pSide->pAddShared})
            controls.push_back(pControl);
    }
    const std::vector<QWidget*> right = RightHandControls();
    controls.insert(controls.end(), right.begin(), right.end());
    controls.push_back(m_pOk);
    controls.push_back(m_pCancel);
    return controls;
}
