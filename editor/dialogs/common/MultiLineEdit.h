#pragma once
#include "editor/dialogs/common/ControlBindings.h"

#include <QPlainTextEdit>

#include <string>

class QFormLayout;

// A stored text as a multi-line box shows it: the text as an edit field holds it (ToEditLineBreaks), whose
// "\r\n" pairs are the line breaks; a lone "\r" or "\n" stays inside its line as a visible sign.
QString ToBoxLines(const char* pText);
// A multi-line box's text as an edit field holds it: lines joined by "\r\n", the signs back to "\r" and
// "\n".
QString FromBoxLines(const QString& text);

// A multi-line text box in which Enter starts a new line. It shows a text as ToBoxLines does and gives it
// back with "\r\n" between lines, as a single-line CEditBox would hold it.
class CMultiLineEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

    void SetText(const char* pText);
    // The text as typed, its lines joined by "\r\n".
    std::string GetWindowText() const;
    // The whole text cleaned as CleanEditText does.
    std::string GetCleanText() const;
};

// A form row with the label and a CMultiLineEdit with the id as objectName; the box's text limit is
// declared with the row's label.
CMultiLineEdit* AddMultiLineRow(QWidget* pParent, QFormLayout* pForm, int nId, const char* pLabel);

// How a text box's text goes into the record.
enum class TextRead
{
    AsTyped,
    Clean,
};

// The text of a CEditBox or CMultiLineEdit; "" for any other widget.
std::string ReadEditText(const QWidget* pBox, TextRead read);
void ShowEditText(QWidget* pBox, const char* pText);

// A text of the record shown through its getter and stored through its setter.
template <class TRecord>
CtlBinding BindRecordText(int nId, TRecord& record, const char* (TRecord::*get)() const,
                          void (TRecord::*set)(const char*), TextRead read)
{
    return {nId, [&record, get](QWidget* p) { ShowEditText(p, (record.*get)()); },
            [&record, set, read](QWidget* p) { (record.*set)(ReadEditText(p, read).c_str()); }};
}
