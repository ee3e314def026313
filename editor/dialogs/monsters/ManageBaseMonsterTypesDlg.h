#pragma once
#include "editor/dialogs/common/RecordManagerDlg.h"

class CBaseMonsterType;
class CMonsterTypeTable;
class CPictureCtrl;

// The base monster types of the loaded worlds: Add asks whether a city NPC (ten frames) or a creature
// (seven) is made, Edit runs the base monster type dialog on the record itself, the preview shows the
// selected type's first frame, and "Monster types" opens the monster types of the selected base. A base
// type that a monster type or an NPC type still names is not deleted.
class CManageBaseMonsterTypesDlg : public CRecordManagerDlg
{
    Q_OBJECT

public:
    explicit CManageBaseMonsterTypesDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void OnListItemChanged() override;
    void OnAdd() override;
    void OnEdit() override;
    // "Monster types" stands in the place of Clone.
    void OnClone() override { OnMonsterTypes(); }
    void OnMonsterTypes();

    CBaseMonsterType* m_pSelected = nullptr; // not owned; null when no row is current

protected:
    int GetRecordCount() const override;
    void* GetRecordAt(int nIndex) const override;
    const CNamedRef& GetRecordId(const void* pRecord) const override;
    void RemoveRecord(void* pRecord) override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CBaseMonsterType>; }
    bool GetHeldThing(const void* pRecord, HeldThing& thing) const override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;

private:
    CMonsterTypeTable& m_table;
    CPictureCtrl* m_pPreview;
};
