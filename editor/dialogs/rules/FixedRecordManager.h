#pragma once
#include "editor/dialogs/common/RecordManagerDlg.h"

#include <QDialog>

#include <memory>

// A fixed set of built-in records (races, skills) through the record-table operations of the edit and
// manage dialogs: entries kFirst.. of the game's table, looked up by the table's own rule. Nothing can be
// added or removed: Add takes nothing in, Remove removes nothing.
template <class TTable, class TRecord, int kFirst, int kCount, TRecord* (TTable::*kGet)(int),
          TRecord* (TTable::*kFind)(const char*)>
class CFixedRecords
{
public:
    using TableOf = TTable& (*)();
    explicit constexpr CFixedRecords(TableOf table) : m_table(table) {}

    int GetCount() const { return kCount; }
    TRecord* GetAt(int nIndex) const { return (m_table().*kGet)(nIndex + kFirst); }
    TRecord* FindById(const char* pId) const { return pId ? (m_table().*kFind)(pId) : nullptr; }
    void Add(TRecord* pRecord) { delete pRecord; }
    void Remove(TRecord*) {}

private:
    TableOf m_table;
};

class QVBoxLayout;

// Adds the note under the manager's buttons and hides its "From world:" choice, which ShowAllWorlds
// then keeps at "(all)".
void SetUpFixedManager(CRecordManagerDlg* pDlg, QVBoxLayout* pExtra, const char* pNote);
void ShowAllWorlds(CRecordManagerDlg* pDlg);

// The manager of a fixed record set, for translation only: the list, Edit, the note and Ok. Edit runs
// TDlg (constructed with the parent and the record) and copies its working copy back after OK.
template <class TRecords, class TRecord, class TDlg>
class CFixedRecordManagerOf : public CRecordManagerOf<TRecords, TRecord>
{
    using Base = CRecordManagerOf<TRecords, TRecord>;

public:
    CFixedRecordManagerOf(QWidget* pParent, const ManagerLayout& layout, TRecords& records, const char* pNote)
        : Base(pParent, layout, records)
    {
        SetUpFixedManager(this, this->m_pExtra, pNote);
    }

    bool OnInitDialog() override
    {
        Base::OnInitDialog();
        ShowAllWorlds(this);
        return true;
    }

protected:
    std::unique_ptr<TRecord> RunEditDlg(TRecord* pRecord) override
    {
        TDlg dlg(this, pRecord);
        if (dlg.exec() != QDialog::Accepted)
            return nullptr;
        return std::move(dlg.m_pWork);
    }
};
