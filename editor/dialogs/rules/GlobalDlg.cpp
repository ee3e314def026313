/*
 * Edits the game's globals, each an id with one script value. The manager lists them and opens
 * CGlobalDlg, whose working copy it takes over after OK. OK has two paths: the base's checked one,
 * and a short one for a locked id that stores the value alone.
 */
#include "editor/dialogs/rules/GlobalDlg.h"

#include "editor/MainFrame.h"
#include "engine/game/Game.h"

#include <QFormLayout>

namespace
{

constexpr int kIdId = 1060;
constexpr int kValueId = 1087;

EditRules GlobalRules()
{
    EditRules rules;
    // Globals have no name box, so 0 stands in place of a control id.
    rules.nNameCtl = 0;
    rules.pDuplicateId = "Another global with the same ID already exists.";
    return rules;
}

const ManagerLayout kGlobalsLayout = {
    .pCaption = "Manage globals",
    .pRecordsLabel = "Globals:",
    .nListId = 1482,
    .nAddId = 1483,
    .nEditId = 1484,
    .nDeleteId = 1485,
    .nCloneId = 1486,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"value", 100}},
    .pDeleteQuestion = "Are you sure you want to remove this global?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 120,
};

} // namespace

CGlobalDlg::CGlobalDlg(QWidget* pParent, const CGlobal* pGlobal)
    : CRecordEditDlgOf(pParent, g_pMainFrame->m_pGame->m_globals, pGlobal, pGlobal == nullptr, GlobalRules())
{
    setWindowTitle(EditorCaption("Global"));
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{kIdId, Ctl::Text, "id of the global:"}, {kValueId, Ctl::Text, "value"}});
    // The value's text form; typed text becomes a text value ("\g" a tab, its number the leading digits).
    CScriptValue& value = m_pWork->m_Value;
    // The reference points into the working copy, which has to live as long as the dialog uses the
    // binding.
    Bind({kValueId, [&value](QWidget* p) { static_cast<CEditBox*>(p)->SetText(value.GetString()); },
          [&value](QWidget* p) { value.SetString(static_cast<CEditBox*>(p)->GetWindowText().c_str()); }});
    m_pLayout->addLayout(pForm);
    AddOkCancel(this, m_pLayout);
}

bool CGlobalDlg::OnInitDialog()
{
    CRecordEditDlg::OnInitDialog();
    GetDlgItem(kIdId)->setFocus();
    return true;
}

void CGlobalDlg::UpdateEnabled()
{
    // Only the id box depends on the lock; the value box is left as it is.
    GetDlgItem(kIdId)->setEnabled(!m_bIdLocked);
}

void CGlobalDlg::accept()
{
    // The base handles a foreign record and an id that can still be edited. A locked id in a
    // record that is not foreign takes the path below.
    if (m_bForeign || !m_bIdLocked)
    {
        CRecordEditDlg::accept();
        return;
    }
    // The id stays as it is: only the value is taken.
    m_pWork->m_Value.SetString(GetEdit(kValueId)->GetWindowText().c_str());
    // Calling QDialog directly bypasses the base's accept, which is why the value was stored by
    // hand just before.
    QDialog::accept();
}

CManageGlobalsDlg::CManageGlobalsDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kGlobalsLayout, g_pMainFrame->m_pGame->m_globals)
{
}

std::unique_ptr<CGlobal> CManageGlobalsDlg::RunEditDlg(CGlobal* pGlobal)
{
    CGlobalDlg dlg(this, pGlobal);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // The working copy itself is handed over, not cloned; the dialog ends with this return and
    // needs it no more.
    return std::move(dlg.m_pWork);
}

QString CManageGlobalsDlg::GetColumnText(const void* pRecord, int) const
{
    // The value is the sole column besides the id, so the column number is not looked at.
    return QString::fromLatin1(static_cast<const CGlobal*>(pRecord)->m_Value.GetString());
}
