/*
 * Supplies what the ability and disease dialogs share: the name binding, the text helper and the
 * effect list with its buttons. CBundleEffects works on cloned entries: Load fills them from the
 * owner, the entry list edits them, and Store rebuilds the owner's entries after each change. Load
 * must run before the first Store, which would otherwise empty the owner. Changed tells the dialog
 * when entries or selection may have moved.
 */
#include "editor/dialogs/rules/EffectBundleDlg.h"

#include "editor/Controls/XListCtrl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

const EditRules kBundleEditRules{1060, 1007, nullptr, nullptr, "You need to enter a name."};

QString RecordText(const char* pText)
{
    // A null text becomes an empty one; the bytes are read as Latin-1.
    return QString::fromLatin1(pText ? pText : "");
}

CtlBinding BindBundleName(CEffectBundle& bundle)
{
    return {1007, [&bundle](QWidget* p) { static_cast<CEditBox*>(p)->SetText(bundle.GetName()); },
            [&bundle](QWidget* p) { bundle.SetName(static_cast<CEditBox*>(p)->GetCleanText().c_str()); }};
}

CBundleEffects::CBundleEffects(CEditorDlg* pDlg, CEffectOwner& owner, int nUsage, const EffectListIds& ids)
    : QObject(pDlg), m_pEntries(new CEffectEntryList(pDlg, ids, nUsage)), m_ids(ids), m_owner(owner)
{
    connect(m_pEntries, &CEffectEntryList::EntriesChanged, this,
            [this]
            {
                // Store comes before the signal, so listeners already find the new entries in the
                // owner.
                Store();
                emit Changed();
            });
    // A mere change of selection alters no entry, so it is passed on without storing.
    connect(m_pEntries->GetList(), &CXListCtrl::ItemChanged, this, &CBundleEffects::Changed);
}

QGroupBox* CBundleEffects::MakeGroup(std::initializer_list<QPushButton*> extra)
{
    CXListCtrl* pList = m_pEntries->GetList();
    QGroupBox* pGroup = new QGroupBox("Effects", pList->parentWidget());
    QHBoxLayout* pRow = new QHBoxLayout(pGroup);
    pRow->addWidget(pList, 1);
    QVBoxLayout* pButtons = new QVBoxLayout;
    for (int nId : {m_ids.nAdd, m_ids.nEdit, m_ids.nRemove, m_ids.nClone})
        pButtons->addWidget(m_pEntries->GetButton(nId));
    for (QPushButton* pButton : extra)
        pButtons->addWidget(pButton);
    pButtons->addStretch();
    pRow->addLayout(pButtons);
    return pGroup;
}

void CBundleEffects::Load(bool bReadOnly)
{
    while (m_effects.GetCount() > 0)
        m_effects.Delete(m_effects.GetAt(0));
    // Clones keep the two lists from sharing an entry, so either can drop its own freely.
    for (int i = 0; i < m_owner.GetEffectCount(); ++i)
        m_effects.Add(m_owner.GetEffect(i)->Clone());
    m_pEntries->SetReadOnly(bReadOnly);
    m_pEntries->Attach(&m_effects);
    emit Changed();
}

void CBundleEffects::Store()
{
    while (m_owner.GetEffectCount() > 0)
        m_owner.RemoveEffect(m_owner.GetEffect(0));
    for (int i = 0; i < m_effects.GetCount(); ++i)
        m_owner.AddEffect(m_effects.GetAt(i)->Clone());
}

int CBundleEffects::GetSelectedIndex() const
{
    const CEffect* pSelected = m_pEntries->GetSelected();
    for (int i = 0; pSelected && i < m_effects.GetCount(); ++i)
    {
        // Entries are compared by address, so two with equal contents are still told apart.
        if (m_effects.GetAt(i) == pSelected)
            return i;
    }
    return -1;
}

void CBundleEffects::MoveSelected(int nStep)
{
    const int nIndex = GetSelectedIndex();
    const int nOther = nIndex + nStep;
    // The test of nIndex is needed by itself: with nothing selected, -1 and a step of 1 give 0, a
    // valid row.
    if (nIndex < 0 || nOther < 0 || nOther >= m_effects.GetCount())
        return;
    CEffect* pMoved = m_effects.GetAt(nIndex);
    m_effects.Remove(pMoved);
    // nOther is the final row, also after the removal: moving B down in A, B, C leaves A, C, and
    // inserting at 2 gives A, C, B.
    m_effects.InsertAt(pMoved, nOther);
    m_pEntries->FillEntries(pMoved);
    Store();
    emit Changed();
}
