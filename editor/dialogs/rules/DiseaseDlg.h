#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/DiseaseTable.h"

#include <memory>

class CBundleEffects;

// A disease's id, name, seriousness, enchant permission and constant effect entries on a working copy;
// the opener copies it after OK.
class CDiseaseDlg : public CRecordEditDlgOf<CDiseaseTable, CDisease>
{
    Q_OBJECT

public:
    CDiseaseDlg(QWidget* pParent, const CDisease* pDisease /* null: new */);

    bool OnInitDialog() override;

private:
    CBundleEffects* m_pEffects;
};

// The diseases of the world and of the base world, each edited in CDiseaseDlg.
class CManageDiseasesDlg : public CRecordManagerOf<CDiseaseTable, CDisease>
{
    Q_OBJECT

public:
    explicit CManageDiseasesDlg(QWidget* pParent);

protected:
    std::unique_ptr<CDisease> RunEditDlg(CDisease* pDisease) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};
