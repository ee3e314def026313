#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/rules/FixedRecordManager.h"
#include "engine/world/AttributeTable.h"

#include <QString>

// The five attributes 1 to 5 of the game's attribute table; an attribute is found by its id, or by its
// name or short name in any letter case.
using CAttributeRecords = CFixedRecords<CAttributeTable, CAttribute, 1, kAttributeCount,
                                        &CAttributeTable::GetAttribute, &CAttributeTable::FindAttribute>;

// An attribute's id, name and short name on a working copy, for translation; the opener copies it after
// OK. The built-in attributes belong to the base world and are read-only in every other world.
class CAttributeDlg : public CRecordEditDlgOf<CAttributeRecords, CAttribute>
{
    Q_OBJECT

public:
    CAttributeDlg(QWidget* pParent, const CAttribute* pAttribute);

    bool OnInitDialog() override;
};

// The five attributes, for translation only: Edit opens CAttributeDlg; no world filter, Add, Delete or
// Clone.
class CManageAttributesDlg : public CFixedRecordManagerOf<CAttributeRecords, CAttribute, CAttributeDlg>
{
    Q_OBJECT

public:
    explicit CManageAttributesDlg(QWidget* pParent);

protected:
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};
