#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/RecordKinds.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/WorldFilter.h"
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/Holds.h"

#include <QString>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class CNamedRef;
class CXListCtrl;
class QPushButton;
class QVBoxLayout;

// A column of a manager's list after the id column: its heading and nominal width.
struct ListColumn
{
    const char* pHeading;
    int nWidth;
};

// What tells one manager's window from another's.
struct ManagerLayout
{
    const char* pCaption;      // after "Velmoran Editor - "
    const char* pRecordsLabel; // above the list, "Ability types:"
    int nListId;
    int nAddId;
    int nEditId; // 0: no Edit button
    int nDeleteId;
    int nCloneId; // 0: no Clone button
    int nFilterFlags;
    const char* pIdHeading; // heading of the id column
    std::vector<ListColumn> columns;
    const char* pDeleteQuestion;
    bool bDeleteQuestionIcon;
    int nIdWidth = 100;                 // nominal width of the id column
    const char* pRecordNoun = nullptr;  // "This <noun> is used ..."; null: the noun of the kind's references
    bool bHoldersKeepId = false;        // a record that others name goes anyway; the question names them
};

// A manager dialog: "From world:" filter, the list of one record table's records passing it (sorted by
// id, each row's data word its record) and Add, Edit, Delete and Clone. Every change goes into the table
// at once; Ok only closes. The kind supplies table access (CRecordManagerOf) and its edit dialog.
class CRecordManagerDlg : public CEditorDlg, public CWorldFilter
{
    Q_OBJECT

public:
    CRecordManagerDlg(QWidget* pParent, const ManagerLayout& layout);

    bool OnInitDialog() override;
    // Rebuilds the rows; the record to select, else the row current before (row 0 when none was).
    void FillList(const void* pSelect);
    virtual void OnListItemChanged();
    void OnWorldSelChange();
    virtual void OnAdd() = 0;
    virtual void OnEdit() = 0;
    virtual void OnDelete();
    virtual void OnClone() = 0;

protected:
    virtual int GetRecordCount() const = 0;
    virtual void* GetRecordAt(int nIndex) const = 0;
    virtual const CNamedRef& GetRecordId(const void* pRecord) const = 0;
    virtual void RemoveRecord(void* pRecord) = 0;
    // The record as the game's registry of holds knows it; false for a kind it does not know.
    virtual bool GetHeldThing(const void* /*pRecord*/, HeldThing& /*thing*/) const { return false; }
    // What references name the kind's records as; 0 when nothing names them.
    virtual int GetReferenceKind() const { return 0; }
    // Text of a column after the id column (1 and up).
    virtual QString GetColumnText(const void* /*pRecord*/, int /*nColumn*/) const { return QString(); }
    // Whether Delete is offered for the current record: only while the filter shows the current world, and
    // never for a record of another world.
    virtual bool CanDelete(const void* pRecord) const;
    void* GetSelectedRecord() const;
    // The noun of the kind's records in messages.
    const char* RecordNoun() const;
    // After an id for a copy was refused: a clone of the record has no free id.
    void ReportNoFreeId();

    ManagerLayout m_layout;
    CXListCtrl* m_pList;
    QPushButton* m_pAdd;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pDelete;
    QPushButton* m_pClone = nullptr;
    QVBoxLayout* m_pExtra; // the kind's own controls go here, between the buttons and Ok
};

// The free id for a copy of a record with the given id: the id with the first number 2..99 appended,
// moved into the current world, that no record of the table holds; false when every one is taken.
template <class TTable> bool MakeCloneId(const TTable& table, const char* pSourceId, std::string& id)
{
    CGameString candidate;
    auto rebased = [](const char* pId)
    {
        std::string text = pId;
        ApplyWorldPrefix(text);
        return text;
    };
    MakeUniqueRecordId(pSourceId, candidate,
                       [&](const char* pId) { return table.FindById(rebased(pId).c_str()) != nullptr; });
    id = rebased(candidate.GetString());
    return table.FindById(id.c_str()) == nullptr;
}

// The manager flow over one record table. RunEditDlg runs the kind's edit dialog on the record (null for
// a new one) and returns a copy of its working copy after OK, null otherwise.
template <class TTable, class TRecord> class CRecordManagerOf : public CRecordManagerDlg
{
public:
    CRecordManagerOf(QWidget* pParent, const ManagerLayout& layout, TTable& table)
        : CRecordManagerDlg(pParent, layout), m_table(table)
    {
    }

    void OnAdd() override
    {
        if (std::unique_ptr<TRecord> pNew = RunEditDlg(nullptr))
            AddAndSelect(pNew.release());
    }

    void OnEdit() override
    {
        TRecord* pRecord = static_cast<TRecord*>(GetSelectedRecord());
        if (!pRecord)
            return;
        if (std::unique_ptr<TRecord> pWork = RunEditDlg(pRecord))
        {
            pRecord->CopyFrom(*pWork);
            FillList(pRecord);
        }
    }

    void OnClone() override
    {
        const TRecord* pSource = static_cast<const TRecord*>(GetSelectedRecord());
        if (!pSource)
            return;
        std::string id;
        if (!MakeCloneId(m_table, RecordIdOf(*pSource).GetName(), id))
        {
            ReportNoFreeId();
            return;
        }
        TRecord* pCopy = pSource->Clone();
        RecordIdOf(*pCopy).SetName(id.c_str());
        if (!IsCurrentWorld())
            SelectCurrentWorld();
        AddAndSelect(pCopy);
    }

protected:
    // Hands the record to the table, which owns it from then on, and selects what the table holds under its
    // id: a fixed table takes nothing in and keeps its own record of that id.
    void AddAndSelect(TRecord* pRecord)
    {
        const char* pName = RecordIdOf(*pRecord).GetName();
        const std::string id = pName ? pName : "";
        m_table.Add(pRecord);
        FillList(id.empty() ? nullptr : m_table.FindById(id.c_str()));
    }

    // Managers without an edit dialog add and edit in their own way and keep this.
    virtual std::unique_ptr<TRecord> RunEditDlg(TRecord* /*pRecord*/) { return nullptr; }

    int GetRecordCount() const override { return m_table.GetCount(); }
    void* GetRecordAt(int nIndex) const override { return m_table.GetAt(nIndex); }
    const CNamedRef& GetRecordId(const void* pRecord) const override
    {
        return RecordIdOf(*static_cast<const TRecord*>(pRecord));
    }
    bool GetHeldThing(const void* pRecord, HeldThing& thing) const override
    {
        if constexpr (std::is_constructible_v<HeldThing, const TRecord*>)
        {
            thing = static_cast<const TRecord*>(pRecord);
            return true;
        }
        return false;
    }
    int GetReferenceKind() const override { return kRecordReferenceKind<TRecord>; }
    // Whoever held the record has let go of it (OnDelete asked the game's holds).
    void RemoveRecord(void* pRecord) override { m_table.Remove(static_cast<TRecord*>(pRecord)); }

    TTable& m_table;
};
