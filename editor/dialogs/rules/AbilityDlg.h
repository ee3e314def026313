#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/AbilityTable.h"

#include <memory>

class CBundleEffects;

// An ability's id, name and effect entries on a working copy; the opener copies it after OK. The entries
// can be reordered with Move up and Move down.
class CAbilityDlg : public CRecordEditDlgOf<CAbilityTable, CAbility>
{
    Q_OBJECT

public:
    CAbilityDlg(QWidget* pParent, const CAbility* pAbility /* null: new */, int bNewRecord);

    bool OnInitDialog() override;

    // The entry list's buttons, then Move up and Move down by the selected row's place.
    void UpdateEntryButtons();
    void OnMoveEntryUp();
    void OnMoveEntryDown();

    int m_bNewRecord;

private:
    CBundleEffects* m_pEffects;
};

// The abilities of the world and of the base world, each edited in CAbilityDlg.
class CManageAbilitiesDlg : public CRecordManagerOf<CAbilityTable, CAbility>
{
    Q_OBJECT

public:
    explicit CManageAbilitiesDlg(QWidget* pParent);

protected:
    std::unique_ptr<CAbility> RunEditDlg(CAbility* pAbility) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};
