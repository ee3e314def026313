#include "editor/dialogs/common/RecordEditDlg.h"

#include "editor/EditorHolds.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"

#include <QFormLayout>
#include <QVBoxLayout>

CRecordEditDlg::CRecordEditDlg(QWidget* pParent, bool bNew, const EditRules& rules)
    : CEditorDlg(pParent), m_bNew(bNew), m_rules(rules), m_pLayout(new QVBoxLayout(this))
{
    m_pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    m_pLayout->setSpacing(kDialogSpacing);
}

void CRecordEditDlg::AddRows(QFormLayout* pForm, std::initializer_list<CtlRow> rows)
{
    AddControlRows(this, pForm, rows);
}

bool CRecordEditDlg::OnInitDialog()
{
    const CNamedRef& id = GetWorkId();
    m_bForeign = IsOtherWorldRecord(id);
    std::string idText = id.GetName() ? id.GetName() : "";
    m_openedId = idText;
    if (!m_bForeign)
        ApplyWorldPrefix(idText);
    GetEdit(m_rules.nIdCtl)->SetText(idText.c_str());
    for (const CtlBinding& binding : m_bindings)
        binding.fill(GetDlgItem(binding.nId));
    UpdateEnabled();
    if (m_bForeign)
    {
        GetDlgItem(m_rules.nIdCtl)->setEnabled(false);
        for (const CtlBinding& binding : m_bindings)
            GetDlgItem(binding.nId)->setEnabled(false);
    }
    return true;
}

void CRecordEditDlg::accept()
{
    if (m_bForeign)
    {
        reject();
        return;
    }
    CEditBox* pId = GetEdit(m_rules.nIdCtl);
    const std::string idText = pId->GetWindowText();
    if (m_rules.pEmptyId && idText.empty())
        return ShowPlainMessage(m_rules.pEmptyId, pId);
    if (!IsValidRecordId(idText.c_str()))
        return ShowPlainMessage(InvalidRecordIdMessage(), pId);
    if (m_rules.pDuplicateId && IsIdTaken(idText.c_str()))
        return ShowPlainMessage(m_rules.pDuplicateId, pId);
    if (m_rules.nNameCtl && m_rules.pEmptyName && GetEdit(m_rules.nNameCtl)->GetCleanText().empty())
        return ShowPlainMessage(m_rules.pEmptyName, GetDlgItem(m_rules.nNameCtl));
    // The holders of the old id: refused before the kind's checks, which may keep what they did.
    const bool bCarries = !m_bNew && m_pGame;
    if (bCarries && RefuseRename(*m_pGame, GetReferenceKind(), m_openedId.c_str(), idText.c_str()))
        return pId->setFocus();
    if (!CheckFields())
        return;
    if (bCarries)
        CarryRename(*m_pGame, GetReferenceKind(), m_openedId.c_str(), idText.c_str());
    GetWorkId().SetName(idText.c_str());
    for (const CtlBinding& binding : m_bindings)
        binding.store(GetDlgItem(binding.nId));
    QDialog::accept();
}
