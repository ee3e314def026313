#include "editor/dialogs/common/MultiLineEdit.h"

#include <QFormLayout>

namespace
{

constexpr int kMaxCleanLength = 9999;

} // namespace

void CMultiLineEdit::SetText(const char* pText)
{
    // "\r\n" pairs and lone "\r" alike become the box's own line breaks.
    QString text = QString::fromLatin1(pText ? pText : "");
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    setPlainText(text);
}

std::string CMultiLineEdit::GetWindowText() const
{
    QString text = toPlainText();
    text.replace('\n', "\r\n");
    return text.toLatin1().toStdString();
}

std::string CMultiLineEdit::GetCleanText() const
{
    return CleanEditText(GetWindowText().substr(0, kMaxCleanLength));
}

CMultiLineEdit* AddMultiLineRow(QWidget* pParent, QFormLayout* pForm, int nId, const char* pLabel)
{
    CMultiLineEdit* pBox = new CMultiLineEdit(pParent);
    pBox->setObjectName(QString::number(nId));
    pBox->setTabChangesFocus(true);
    pForm->addRow(pLabel, pBox);
    return pBox;
}

std::string ReadEditText(const QWidget* pBox, TextRead read)
{
    const bool bClean = read == TextRead::Clean;
    if (const CMultiLineEdit* pMulti = qobject_cast<const CMultiLineEdit*>(pBox))
        return bClean ? pMulti->GetCleanText() : pMulti->GetWindowText();
    if (const CEditBox* pEdit = qobject_cast<const CEditBox*>(pBox))
        return bClean ? pEdit->GetCleanText() : pEdit->GetWindowText();
    return std::string();
}

void ShowEditText(QWidget* pBox, const char* pText)
{
    if (CMultiLineEdit* pMulti = qobject_cast<CMultiLineEdit*>(pBox))
        pMulti->SetText(pText);
    else if (CEditBox* pEdit = qobject_cast<CEditBox*>(pBox))
        pEdit->SetText(pText);
}
