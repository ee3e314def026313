#pragma once
#include "editor/dialogs/common/ControlBindings.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/RecordKinds.h"
#include "engine/base/GameArray.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CNamedRef;
class QFormLayout;
class QVBoxLayout;

// The kind's wording of the OK checks.
struct EditRules
{
    int nIdCtl = 1060;
    int nNameCtl = 1007;                                   // 0: the kind has no name field
    const char* pEmptyId = nullptr;                        // null: no separate empty-id check
    const char* pDuplicateId = nullptr;                    // null: ids are not checked for uniqueness
    const char* pEmptyName = "The name mustn't be empty."; // null: an empty name is taken
};

// An edit dialog on a working copy of one record. OK runs, in this order: a record of another world
// ends as Cancel; the empty-id, world-prefix, uniqueness and empty-name checks; the kind's CheckFields;
// a changed id is carried to every holder of the old one (refused when another world's holder names it);
// then the id and every bound control are stored into the working copy and the dialog closes. A failed
// check shows its message, puts the focus on its control and leaves the dialog open.
class CRecordEditDlg : public CEditorDlg
{
    Q_OBJECT

public:
    CRecordEditDlg(QWidget* pParent, bool bNew, const EditRules& rules);

    bool OnInitDialog() override;
    void accept() override;

    bool m_bNew;
    bool m_bForeign = false; // the record belongs to another world; nothing is stored

protected:
    virtual CNamedRef& GetWorkId() = 0;
    // What references name the kind's records as (an export type or a reference kind).
    virtual int GetReferenceKind() const = 0;
    // Another record than the one edited holds the id.
    virtual bool IsIdTaken(const char* pId) const = 0;
    // The kind's own checks after the common ones; shows its message and returns false to stay open.
    virtual bool CheckFields() { return true; }
    // Fields that depend on others; called after filling. A foreign record stays read-only regardless.
    virtual void UpdateEnabled() {}

    // Form rows for the table, each control tied to its field.
    void AddRows(QFormLayout* pForm, std::initializer_list<CtlRow> rows);
    void Bind(const CtlBinding& binding) { m_bindings.push_back(binding); }
    CEditBox* GetEdit(int nId) const { return GetDlgItem<CEditBox>(nId); }

    EditRules m_rules;
    QVBoxLayout* m_pLayout;

private:
    std::vector<CtlBinding> m_bindings;
    std::string m_openedId; // the record's id when the dialog opened, which its holders name
};

// The edit dialog over a record table: the working copy starts as a copy of the record (empty for a
// new one); the opener copies it into the table after OK.
template <class TTable, class TRecord> class CRecordEditDlgOf : public CRecordEditDlg
{
public:
    CRecordEditDlgOf(QWidget* pParent, const TTable& table, const TRecord* pOriginal, bool bNew,
                     const EditRules& rules)
        : CRecordEditDlg(pParent, bNew, rules), m_pWork(std::make_unique<TRecord>()), m_pOriginal(pOriginal),
          m_table(table)
    {
        if (pOriginal)
            m_pWork->CopyFrom(*pOriginal);
    }

    std::unique_ptr<TRecord> m_pWork;
    const TRecord* m_pOriginal;

protected:
    CNamedRef& GetWorkId() override { return RecordIdOf(*m_pWork); }
    int GetReferenceKind() const override
    {
        static_assert(kRecordReferenceKind<TRecord> != 0, "a record kind without its reference kind");
        return kRecordReferenceKind<TRecord>;
    }
    bool IsIdTaken(const char* pId) const override
    {
        const TRecord* pFound = m_table.FindById(pId);
        return pFound && pFound != m_pOriginal;
    }

    const TTable& m_table;
};

// Runs the edit dialog on the record (null for a new one); after OK a copy of its working copy.
template <class TDlg, class TRecord> std::unique_ptr<TRecord> RunEditDlgOf(QWidget* pParent, TRecord* pRecord)
{
    TDlg dlg(pParent, pRecord, pRecord == nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    auto pResult = std::make_unique<TRecord>();
    pResult->CopyFrom(*dlg.m_pWork);
    return pResult;
}
