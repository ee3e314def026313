#pragma once
#include "editor/dialogs/common/EffectEntryList.h"
#include "editor/dialogs/common/RecordEditDlg.h"
#include "engine/world/EffectList.h"

#include <QDialog>
#include <QString>

#include <initializer_list>
#include <memory>

class QGroupBox;
class QPushButton;

// The OK checks of the ability and disease dialogs: the id rule and a name.
extern const EditRules kBundleEditRules;

// Runs the edit dialog; after OK a copy of its working copy, null otherwise.
template <class TRecord, class TDlg> std::unique_ptr<TRecord> TakeWorkCopy(TDlg& dlg)
{
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    auto pResult = std::make_unique<TRecord>();
    pResult->CopyFrom(*dlg.m_pWork);
    return pResult;
}

// A record's text for a list cell or an edit box; "" for none.
QString RecordText(const char* pText);

// The name box (1007) of an ability or disease tied to the bundle's name.
CtlBinding BindBundleName(CEffectBundle& bundle);

// The effect entries of an ability's or disease's working copy, in the group box "Effects". The entry
// list edits its own copy of the entries, which goes back into the working copy after every change, so
// that the working copy always holds the entries in list order.
class CBundleEffects : public QObject
{
    Q_OBJECT

public:
    CBundleEffects(CEditorDlg* pDlg, CEffectOwner& owner, int nUsage, const EffectListIds& ids);

    // The group box with the list, its four buttons and then the extra buttons.
    QGroupBox* MakeGroup(std::initializer_list<QPushButton*> extra);
    // Shows the owner's entries, none selected at first; read-only leaves only the rows selectable.
    void Load(bool bReadOnly);
    // Exchanges the selected entry with the one before (-1) or after (1) it; the selection follows it.
    void MoveSelected(int nStep);
    // Row of the selected entry, -1 when none.
    int GetSelectedIndex() const;
    int GetCount() const { return m_effects.GetCount(); }

    CEffectEntryList* m_pEntries;

signals:
    // After the entries or the selection changed.
    void Changed();

private:
    // The working copy takes the list's entries.
    void Store();

    EffectListIds m_ids;
    CEffectOwner& m_owner;
    CEffectList m_effects;
};
