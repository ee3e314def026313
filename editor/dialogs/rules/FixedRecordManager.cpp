/*
 * Turns the general record manager into one for a fixed set: it adds a note, hides the world
 * choice with its label, and selects that choice's first entry once the dialog is initialised.
 */
#include "editor/dialogs/rules/FixedRecordManager.h"

#include "editor/dialogs/common/DialogLayout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

constexpr int kWorldComboId = 1095;

} // namespace

void SetUpFixedManager(CRecordManagerDlg* pDlg, QVBoxLayout* pExtra, const char* pNote)
{
    pExtra->addWidget(MakeStatic(pDlg, pNote));
    QWidget* pCombo = pDlg->GetDlgItem(kWorldComboId);
    pCombo->hide();
    // The combo box's label is its form row's label.
    for (QFormLayout* pForm : pDlg->findChildren<QFormLayout*>())
    {
        // Forms that do not hold the combo box return null here.
        if (QWidget* pLabel = pForm->labelForField(pCombo))
            pLabel->hide();
    }
}

void ShowAllWorlds(CRecordManagerDlg* pDlg)
{
    pDlg->GetDlgItem<QComboBox>(kWorldComboId)->setCurrentIndex(0);
}
