#include "editor/dialogs/common/MultiLineEdit.h"

#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/TextLimits.h"

#include <QFormLayout>

namespace
{

// The signs of a carriage return and a line feed that break no line.
constexpr QChar kLoneReturn(0x240D);
constexpr QChar kLoneLineFeed(0x240A);

} // namespace

QString ToBoxLines(const char* pText)
{
    const QString window = QString::fromLatin1(ToEditLineBreaks(pText));
    QString shown;
    shown.reserve(window.size());
    for (qsizetype i = 0; i < window.size(); ++i)
    {
        const QChar c = window[i];
        if (c == '\r' && i + 1 < window.size() && window[i + 1] == '\n')
        {
            shown += '\n';
            ++i;
        }
        else
            shown += c == '\r' ? kLoneReturn : c == '\n' ? kLoneLineFeed : c;
    }
    return shown;
}

QString FromBoxLines(const QString& text)
{
    QString window;
    window.reserve(text.size());
    for (const QChar c : text)
    {
        if (c == '\n')
            window += "\r\n";
        else
            window += c == kLoneReturn ? QChar('\r') : c == kLoneLineFeed ? QChar('\n') : c;
    }
    return window;
}

void CMultiLineEdit::SetText(const char* pText)
{
    setPlainText(ToBoxLines(pText));
}

std::string CMultiLineEdit::GetWindowText() const
{
    return FromBoxLines(toPlainText()).toLatin1().toStdString();
}

std::string CMultiLineEdit::GetCleanText() const
{
    return CleanEditText(GetWindowText());
}

CMultiLineEdit* AddMultiLineRow(QWidget* pParent, QFormLayout* pForm, int nId, const char* pLabel)
{
    CMultiLineEdit* pBox = new CMultiLineEdit(pParent);
    pBox->setObjectName(QString::number(nId));
    pBox->setTabChangesFocus(true);
    DeclareText(pBox, LabelOfRow(pLabel));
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
