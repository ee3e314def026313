#include "editor/dialogs/common/IdDlg.h"

#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/TextLimits.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

constexpr int kLabelId = 1171;
constexpr int kSecondLabelId = 1172;
constexpr int kFirstEditId = 1007;
constexpr int kSecondEditId = 1060;

// A label and its edit field as one form row.
CEditBox* AddLabelledEdit(QWidget* pOwner, QFormLayout* pForm, QLabel*& pLabel, int nLabelId, int nEditId)
{
    pLabel = MakeStatic(pOwner, "", nLabelId);
    CEditBox* pEdit = static_cast<CEditBox*>(MakeControl(pOwner, {nEditId, Ctl::Text, ""}));
    pForm->addRow(pLabel, pEdit);
    return pEdit;
}

} // namespace

CIdDlg::CIdDlg(QWidget* pParent) : CEditorDlg(pParent)
{
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    QFormLayout* pForm = new QFormLayout;
    m_pId = AddLabelledEdit(this, pForm, m_pLabel, kLabelId, kFirstEditId);
    pLayout->addLayout(pForm);
    AddOkCancel(this, pLayout);
}

bool CIdDlg::OnInitDialog()
{
    setWindowTitle(EditorCaption(m_caption));
    m_pLabel->setText(QString::fromLatin1(m_label + ":"));
    DeclareText(m_pId, LabelOfRow(m_label.c_str()));
    if (m_applyPrefix)
        ApplyWorldPrefix(m_id);
    m_pId->SetText(m_id.c_str());
    return true;
}

void CIdDlg::accept()
{
    m_id = m_pId->GetWindowText();
    if (m_applyPrefix && !IsValidRecordId(m_id.c_str()))
    {
        ShowPlainMessage(InvalidRecordIdMessage(), m_pId);
        return;
    }
    if (!CheckTexts(this))
        return;
    if (m_tryApply && !CheckWorldFits(
                          this, [this] { m_tryApply(m_id); }, m_tryUndo))
        return;
    QDialog::accept();
}

CNameIdDlg::CNameIdDlg(QWidget* pParent) : CEditorDlg(pParent)
{
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    QFormLayout* pForm = new QFormLayout;
    m_pName = AddLabelledEdit(this, pForm, m_pNameLabel, kLabelId, kFirstEditId);
    m_pId = AddLabelledEdit(this, pForm, m_pIdLabel, kSecondLabelId, kSecondEditId);
    pLayout->addLayout(pForm);
    AddOkCancel(this, pLayout);
}

bool CNameIdDlg::OnInitDialog()
{
    setWindowTitle(EditorCaption(m_caption));
    m_pNameLabel->setText(QString::fromLatin1(m_nameLabel));
    m_pIdLabel->setText(QString::fromLatin1(m_idLabel));
    DeclareText(m_pName, LabelOfRow(m_nameLabel.c_str()));
    DeclareText(m_pId, LabelOfRow(m_idLabel.c_str()));
    m_pName->SetText(m_name.c_str());
    std::string id = m_id;
    ApplyWorldPrefix(id);
    m_pId->SetText(id.c_str());
    return true;
}

void CNameIdDlg::accept()
{
    m_name = m_pName->GetWindowText();
    if (m_name.empty())
    {
        ShowPlainMessage("The name mustn't be empty.", m_pName);
        return;
    }
    m_id = m_pId->GetWindowText();
    if (!IsValidRecordId(m_id.c_str()))
    {
        ShowPlainMessage(InvalidRecordIdMessage(), m_pId);
        return;
    }
    if (!CheckTexts(this))
        return;
    QDialog::accept();
}
