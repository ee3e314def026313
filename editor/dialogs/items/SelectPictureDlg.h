#pragma once
#include "editor/dialogs/common/EditorDlg.h"

#include <string>

class CAutoWidthComboBox;
class CPictureCtrl;

// Picks an existing base item picture set of one kind (inventory or dropped) by id, showing the chosen
// set's picture. A set's id is also its picture's id.
class CSelectPictureDlg : public CEditorDlg
{
    Q_OBJECT

public:
    // nPictureKind: 1 inventory pictures, 0 dropped pictures, as the sets store it.
    CSelectPictureDlg(QWidget* pParent, int nPictureKind);

    bool OnInitDialog() override;
    void OnSelChange();
    // OnOK: the current entry's id becomes the selected id.
    void accept() override;

    std::string m_selectedId; // empty until OK
    int m_nPictureKind;

private:
    CAutoWidthComboBox* m_pIds;
    CPictureCtrl* m_pPreview;
};
