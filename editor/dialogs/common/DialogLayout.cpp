/*
 * Makes Qt controls from rows of kind, id and label and places them in a dialog. The id in decimal
 * becomes the object name, by which a control can be found later. The parent passed in owns the
 * controls, as is usual in Qt.
 */
#include "editor/dialogs/common/DialogLayout.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/TextLimits.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

QPushButton* MakeButton(QWidget* pParent, const char* pCaption, int nId)
{
    QPushButton* pButton = new QPushButton(pCaption, pParent);
    pButton->setObjectName(QString::number(nId));
    pButton->setAutoDefault(false);
    return pButton;
}

QLabel* MakeStatic(QWidget* pParent, const char* pText, int nId)
{
    QLabel* pLabel = new QLabel(pText, pParent);
    // An id of 0 leaves the label without a name.
    if (nId)
        pLabel->setObjectName(QString::number(nId));
    return pLabel;
}

QWidget* MakeControl(QWidget* pParent, const CtlRow& row)
{
    QWidget* pControl = nullptr;
    // Text and Number give the same edit box; AddControlRows tells them apart. A button returns
    // early because MakeButton has already named it.
    switch (row.kind)
    {
    case Ctl::Text:
    case Ctl::Number:
        pControl = new CEditBox(pParent);
        break;
    case Ctl::Check:
        pControl = new QCheckBox(row.pLabel, pParent);
        break;
    case Ctl::Combo:
        pControl = new CAutoWidthComboBox(false, pParent);
        break;
    case Ctl::Static:
        pControl = new QLabel(pParent);
        break;
    case Ctl::Button:
        return MakeButton(pParent, row.pLabel, row.nId);
    }
    pControl->setObjectName(QString::number(row.nId));
    return pControl;
}

void AddControlRows(QWidget* pParent, QFormLayout* pForm, std::initializer_list<CtlRow> rows)
{
    for (const CtlRow& row : rows)
    {
        QWidget* pControl = MakeControl(pParent, row);
        // The label is read without a null check: a row without one must pass an empty string.
        // Such a text is not declared here.
        if (row.kind == Ctl::Text && *row.pLabel)
            DeclareText(pControl, LabelOfRow(row.pLabel));
        // Check boxes and buttons carry their own caption, so they take the whole row, as do
        // controls without a label.
        if (row.kind == Ctl::Check || row.kind == Ctl::Button || !*row.pLabel)
            pForm->addRow(pControl);
        else
            pForm->addRow(row.pLabel, pControl);
    }
}

void AddOkCancel(QDialog* pDlg, QBoxLayout* pLayout, bool bCancel)
{
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addStretch();
    QPushButton* pOk = MakeButton(pDlg, "Ok", 1);
    pOk->setDefault(true);
    // accept is virtual, so a dialog's own override runs, with its checks, before anything closes.
    QObject::connect(pOk, &QPushButton::clicked, pDlg, &QDialog::accept);
    pRow->addWidget(pOk);
    if (bCancel)
    {
        QPushButton* pCancel = MakeButton(pDlg, "Cancel", 2);
        QObject::connect(pCancel, &QPushButton::clicked, pDlg, &QDialog::reject);
        pRow->addWidget(pCancel);
    }
    pLayout->addLayout(pRow);
}
