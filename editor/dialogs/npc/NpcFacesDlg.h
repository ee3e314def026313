#pragma once
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/NpcFaceTable.h"

class CPictureCtrl;
class QCheckBox;

// The NPC faces: 50 x 50 portraits of the picture catalogue, each a face record under the picture's id.
// A face is added by uploading its picture and deleted with it; its player-face flag is set in place.
// Delete and the flag follow the selected face's own world, not the filter.
class CManageNpcFacesDlg : public CRecordManagerOf<CNpcFaceTable, CNpcFace>
{
    Q_OBJECT

public:
    explicit CManageNpcFacesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void OnListItemChanged() override;
    void OnAdd() override;
    void OnPlayerFaceClicked();

protected:
    QString GetColumnText(const void* pRecord, int nColumn) const override;
    void RemoveRecord(void* pRecord) override;

private:
    QCheckBox* m_pPlayerFace;
    CPictureCtrl* m_pPreview;
};
