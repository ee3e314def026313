/*
 * Edits the game's quests: a manager dialog lists them, and a second dialog edits one of them.
 * RunEditDlg links the two: it runs the editor modally and hands back the edited working copy, or
 * null when the user cancels. Both dialogs work on the quest table reached through the main frame,
 * so g_pMainFrame and its game must exist before either is constructed.
 */
#include "editor/dialogs/story/ZaredDlg.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "engine/game/Game.h"

#include <QFormLayout>

namespace
{

constexpr int kIdId = 1060;
constexpr int kTitleId = 1007;
constexpr int kDescriptionId = 1008;

const EditRules kZaredRules{kIdId, 0, nullptr, "Another zared with the same ID already exists.", nullptr};

const ManagerLayout kQuestsLayout = {
    .pCaption = "Manage quests",
    .pRecordsLabel = "Quests:",
    .nListId = 1179,
    .nAddId = 1180,
    .nEditId = 1181,
    .nDeleteId = 1182,
    .nCloneId = 1183,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"title", 120}, {"text", 300}},
    .pDeleteQuestion = "Are you sure you want to remove this zared?",
    .bDeleteQuestionIcon = false,
};

CZaredTable& EditorQuests()
{
    return g_pMainFrame->m_pGame->m_quests;
}

} // namespace

// Null gives an empty text. A "\r\n" break ends up as a single blank: "a\r\nb" becomes "a b",
// while "a\nb" becomes "ab".
QString OneLineText(const char* pText)
{
    QString text;
    for (const char* p = pText ? pText : ""; *p; ++p)
    {
        if (*p != '\n')
            text += (*p == '\r' || *p == '\t') ? QChar(' ') : QChar::fromLatin1(*p);
    }
    return text;
}

CZaredDlg::CZaredDlg(QWidget* pParent, const CZared* pZared)
    : CRecordEditDlgOf(pParent, EditorQuests(), pZared, pZared == nullptr, kZaredRules)
{
    setWindowTitle(" " + EditorCaption("Zared"));
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{kIdId, Ctl::Text, "id of the zared:"}, {kTitleId, Ctl::Text, "title:"}});
    AddMultiLineRow(this, pForm, kDescriptionId, "description:");
    m_pLayout->addLayout(pForm);
    AddOkCancel(this, m_pLayout);
    Bind(BindRecordText(kTitleId, *m_pWork, &CZared::GetTitle, &CZared::SetTitle, TextRead::AsTyped));
    Bind(BindRecordText(kDescriptionId, *m_pWork, &CZared::GetDescription, &CZared::SetDescription,
                        TextRead::Clean));
}

bool CZaredDlg::OnInitDialog()
{
    CRecordEditDlg::OnInitDialog();
    GetDlgItem(kIdId)->setFocus();
    return true;
}

CManageQuestsDlg::CManageQuestsDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kQuestsLayout, EditorQuests())
{
}

std::unique_ptr<CZared> CManageQuestsDlg::RunEditDlg(CZared* pZared)
{
    CZaredDlg dlg(this, pZared);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // Ownership of the working copy passes to the caller here, before dlg is destroyed at the end
    // of the scope.
    return std::move(dlg.m_pWork);
}

QString CManageQuestsDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CZared& zared = *static_cast<const CZared*>(pRecord);
    // Column 1 is the first entry of kQuestsLayout.columns. Any other index gets the description,
    // flattened so that it fits a single row.
    if (nColumn == 1)
        return QString::fromLatin1(zared.GetTitle() ? zared.GetTitle() : "");
    return OneLineText(zared.GetDescription());
}
