#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/AttributeTable.h"

#include <memory>

// The game's five attributes through the record-table operations of the edit and manage dialogs. They
// are fixed: Add takes nothing in, Remove removes nothing.
class CAttributeRecords
{
public:
    int GetCount() const { return kAttributeCount; }
    CAttribute* GetAt(int nIndex) const;
    // The first attribute whose id is the text exactly, or whose name or short name is the text in any
    // letter case.
    CAttribute* FindById(const char* pText) const;
    void Add(CAttribute* pAttribute) { delete pAttribute; }
    void Remove(CAttribute*) {}
};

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
class CManageAttributesDlg : public CRecordManagerOf<CAttributeRecords, CAttribute>
{
    Q_OBJECT

public:
    explicit CManageAttributesDlg(QWidget* pParent);

    bool OnInitDialog() override;

protected:
    std::unique_ptr<CAttribute> RunEditDlg(CAttribute* pAttribute) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};
