#pragma once
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/MonsterTypeTable.h"

#include <memory>
#include <string>

class CAutoWidthComboBox;

// The game's monster types as the manager flow reaches a record table.
class CMonsterTypeRecords
{
public:
    CMonsterType* FindById(const char* pId) const;
    int GetCount() const;
    CMonsterType* GetAt(int nIndex) const;
    void Add(CMonsterType* pType);
    void Remove(CMonsterType* pType);
};

// The monster types of one base monster type at a time, chosen in a second combo box that lists the base
// types of every loaded world. A monster type that monsters on a map still use is not deleted.
class CManageMonsterTypesDlg : public CRecordManagerOf<CMonsterTypeRecords, CMonsterType>
{
    Q_OBJECT

public:
    explicit CManageMonsterTypesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void FillBaseTypeCombo();
    void OnBaseTypeChanged();

    CBaseMonsterType* m_pBaseType = nullptr; // the selected base type; not owned
    std::string m_strPresetBaseTypeId;       // the opener may set it before exec()

protected:
    std::unique_ptr<CMonsterType> RunEditDlg(CMonsterType* pRecord) override;
    void* GetRecordAt(int nIndex) const override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    CAutoWidthComboBox* m_pBaseCombo;
};
