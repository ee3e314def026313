#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <string>

class CEditorDlg;
class CEffect;
class CEffectList;
class CXListCtrl;
class QPushButton;

// The control ids of an effect entry list in its dialog.
struct EffectListIds
{
    int nList;
    int nAdd;
    int nEdit;
    int nRemove;
    int nClone;
};

// The effect entry list that several edit dialogs contain: a list of a working copy's effects with Add,
// Edit, Remove and Clone.
class CEffectEntryList : public QObject
{
    Q_OBJECT

public:
    // Creates the list (columns "type" and "entry") and the buttons "Add", "Edit", "Remove", "Clone" as
    // children of the dialog with the given ids; the dialog places them in its layout.
    CEffectEntryList(CEditorDlg* pDlg, const EffectListIds& ids, int nUsageCode);

    CXListCtrl* GetList() const { return m_pList; }
    QPushButton* GetButton(int nId) const;
    // The working copy's effects, shown at once; null detaches.
    void Attach(CEffectList* pEffects);
    // The owner kind for new entries, the entry dialog and the row texts.
    void SetUsageCode(int nUsageCode);
    // Rows stay selectable; all buttons disabled.
    void SetReadOnly(bool bReadOnly);
    // Rebuilds the rows and selects the entry; else the row selected before (row 0 when none was).
    void FillEntries(const CEffect* pSelect);
    void UpdateEntryButtons();
    CEffect* GetSelected() const;

    void OnAddEntry();
    void OnEditEntry();
    void OnRemoveEntry();
    void OnCloneEntry();

    // Asked before Add and Clone append; shows its own message and returns false to refuse.
    std::function<bool()> m_canAppend;
    // The "type" column; by default the usage mode's word ("strike", "spell", "constant", "effect").
    std::function<QString(const CEffect&)> m_typeText;
    // The Yes/No question of Remove.
    std::string m_removeQuestion = "Are you sure you want to remove this entry?";
    // The "entry" column in the game's short form.
    bool m_bShortText = false;

signals:
    // After every add, edit, remove and clone.
    void EntriesChanged();

private:
    // Runs the entry dialog on the effect (null: a new one); true after Ok, with the dialog's entry in pOut.
    bool RunEntryDlg(const CEffect* pEffect, const char* pCaption, CEffect* pOut);
    void Append(CEffect* pEffect);

    CEditorDlg* m_pDlg;
    EffectListIds m_ids;
    int m_nUsageCode;
    bool m_bReadOnly = false;
    CEffectList* m_pEffects = nullptr;
    CXListCtrl* m_pList;
    QPushButton* m_pAdd;
    QPushButton* m_pEdit;
    QPushButton* m_pRemove;
    QPushButton* m_pClone;
};
