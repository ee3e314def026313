#pragma once
#include "editor/dialogs/common/EditorDlg.h"

class CAutoWidthComboBox;
class CEditBox;

// "Finalize pictures": the designer picks the target format (VQ8 or VQ16) and, for VQ16, the codebook
// size; the dialog shows the size the largest picture of the group would take and refuses sizes over
// the limit of a stored picture.
class CFinalizePicturesDlg : public CEditorDlg
{
    Q_OBJECT

public:
    explicit CFinalizePicturesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void accept() override;

    void OnFormatSelChange();
    void OnColorsSelChange();

    int m_nFormat = 1;   // 1 VQ8, 2 VQ16
    int m_nColors = 512; // the codebook size chosen
    int m_nLargestWidth = 0;
    int m_nLargestHeight = 0;

private:
    void FillColors();
    void UpdateTargetSize();
    // The estimate of the two combos' selections.
    uint32_t SelectedEstimate() const;

    CEditBox* m_edLargest;
    CAutoWidthComboBox* m_cbFormat;
    CAutoWidthComboBox* m_cbColors;
    CEditBox* m_edTarget;
};
