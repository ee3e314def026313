#pragma once
#include "editor/dialogs/common/EditorDlg.h"

#include <string>

// Asks whether an imported record replaces the one of the same id; the modal result is the answer
// (EOverwriteAnswer): Enter is "Yes", closing the dialog is "Cancel".
class COverwriteDlg : public CEditorDlg
{
    Q_OBJECT

public:
    COverwriteDlg(QWidget* pParent, const char* pKindName, const char* pId);

    bool OnInitDialog() override;
    void reject() override;

    std::string m_text;
};
