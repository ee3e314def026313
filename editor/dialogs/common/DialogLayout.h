#pragma once
#include <initializer_list>

class QBoxLayout;
class QDialog;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

// Spacing of every editor dialog, in pixels.
constexpr int kDialogMargin = 8;
constexpr int kDialogSpacing = 6;

// The kinds of control a dialog declares in its control table.
enum class Ctl
{
    Text,   // CEditBox for text
    Number, // CEditBox for a whole or two-decimal number
    Check,  // check box, the label is its caption
    Combo,  // CAutoWidthComboBox, unsorted drop-down list
    Static, // label whose text the dialog sets
    Button, // push button, the label is its caption
};

// One control of a dialog: id (its objectName), kind and label ("" for none).
struct CtlRow
{
    int nId;
    Ctl kind;
    const char* pLabel;
};

// A push button with the caption and the control id as objectName.
QPushButton* MakeButton(QWidget* pParent, const char* pCaption, int nId);

// A static text with the control id as objectName (0 leaves it unnamed).
QLabel* MakeStatic(QWidget* pParent, const char* pText, int nId = 0);

// The widget of one table row, a child of pParent.
QWidget* MakeControl(QWidget* pParent, const CtlRow& row);

// One form row per table row: label and control, or the control alone for check boxes and buttons. A text
// row's box declares its text limit with the row's label (TextLimits.h).
void AddControlRows(QWidget* pParent, QFormLayout* pForm, std::initializer_list<CtlRow> rows);

// "Ok" (id 1) and, unless bCancel is false, "Cancel" (id 2) in a row at the end of the layout, wired
// to the dialog's accept and reject.
void AddOkCancel(QDialog* pDlg, QBoxLayout* pLayout, bool bCancel = true);
