#pragma once
#include "editor/dialogs/common/ControlBindings.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/KeptPictures.h"
#include "editor/dialogs/common/RecordKinds.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/base/GameArray.h"

#include <functional>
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
// ends as Cancel; the empty-id, world-prefix, uniqueness and empty-name checks; the text boxes' limits
// (CheckTexts); the kind's CheckFields; the id and every bound control are stored into the working copy; a
// changed id is carried to every holder of the old one (refused when another world's holder names it); the
// working copy is tried on the world (FitsWorld: when the world refuses it, the holders get the old id back
// and a record edited in place what it held before) and the dialog closes. A failed check shows its message,
// puts the focus on its control and leaves the dialog open.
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
    // Whether the world still saves with the working copy, which holds what was typed, where the opener
    // puts it (CheckWorldFits); the default tries nothing.
    virtual bool FitsWorld() { return true; }
    // A record edited in place: what it holds now, and back to that (after an OK that the world refused).
    virtual void KeepRecord(CKeptRecord&) {}
    virtual void GiveBackRecord(const CKeptRecord&) {}
    // For a record edited in place: its dialog notes, when it opens, what a save could not write then...
    void NoteOpenedWorld();
    // ...and its FitsWorld tries a record that its table holds already against the world the dialog opened
    // on, and a new one added to its table (and taken out again after).
    bool FitsWorldInPlace(bool bInTable, const std::function<void()>& add, const std::function<void()>& take);

    // Form rows for the table, each control tied to its field.
    void AddRows(QFormLayout* pForm, std::initializer_list<CtlRow> rows);
    void Bind(const CtlBinding& binding) { m_bindings.push_back(binding); }
    CEditBox* GetEdit(int nId) const { return GetDlgItem<CEditBox>(nId); }

    EditRules m_rules;
    QVBoxLayout* m_pLayout;

private:
    // The id and every bound control into the working copy.
    void StoreControls(const std::string& id);

    std::vector<CtlBinding> m_bindings;
    std::string m_openedId; // the record's id when the dialog opened, which its holders name
    std::unique_ptr<CWorldFitBaseline> m_pOpenedWorld;
};

// A new copy of the record: its Clone, or a new record that copies it.
template <class TRecord> TRecord* CopyOfRecord(const TRecord& record)
{
    if constexpr (requires { record.Clone(); })
        return record.Clone();
    else
    {
        TRecord* pCopy = new TRecord;
        pCopy->CopyFrom(record);
        return pCopy;
    }
}

// Tries a working copy where its opener puts it (CheckWorldFits): copied into the opener's record, which
// gets its own back after, or, for a new record, as a copy added to the table and taken out again.
template <class TTable, class TRecord>
bool WorkingCopyFitsWorld(QWidget* pDlg, TTable& table, const TRecord* pOriginal, const TRecord& work)
{
    // The opener's record, which it copies the working copy into after OK.
    TRecord* pRecord = const_cast<TRecord*>(pOriginal);
    if (pRecord)
    {
        const std::unique_ptr<TRecord> pKept(CopyOfRecord(*pRecord));
        return CheckWorldFits(
            pDlg, [&] { pRecord->CopyFrom(work); }, [&] { pRecord->CopyFrom(*pKept); });
    }
    TRecord* pTried = CopyOfRecord(work);
    return CheckWorldFits(
        pDlg, [&] { table.Add(pTried); }, [&] { table.Remove(pTried); });
}

// The edit dialog over a record table: the working copy starts as a copy of the record (empty for a
// new one); the opener copies it into the table after OK.
template <class TTable, class TRecord> class CRecordEditDlgOf : public CRecordEditDlg
{
public:
    CRecordEditDlgOf(QWidget* pParent, TTable& table, const TRecord* pOriginal, bool bNew,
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

    bool FitsWorld() override { return WorkingCopyFitsWorld(this, m_table, m_pOriginal, *m_pWork); }

    TTable& m_table;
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
