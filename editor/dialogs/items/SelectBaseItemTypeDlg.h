#pragma once
#include "editor/dialogs/common/EditorDlg.h"

class CAutoWidthComboBox;
class CBaseItemType;
class CPictureCtrl;

// Picks the base item type of a new item type among those of one class and type, showing its default
// values and inventory picture read-only.
class CSelectBaseItemTypeDlg : public CEditorDlg
{
    Q_OBJECT

public:
    CSelectBaseItemTypeDlg(QWidget* pParent, int nClass, int nType);

    bool OnInitDialog() override;
    void OnSelChanged();

    int m_nClass;
    int m_nType;
    // The base item type of the selected entry; null while none is (the opener reads it after Accepted).
    CBaseItemType* m_pChosen = nullptr;

private:
    void ShowValues();
    void ShowPicture();

    CAutoWidthComboBox* m_pCombo;
    CPictureCtrl* m_pPreview;
};
