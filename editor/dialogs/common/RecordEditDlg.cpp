/*
 * Fills an edit dialog from a working record, checks the input on OK and stores it. In accept the
 * common checks come first, then the store, the rename in the holders and the trial on the world;
 * if the trial fails, the rename and the store are undone in reverse order. The rename is measured
 * against m_openedId, so OnInitDialog must run before accept.
 */
#include "editor/dialogs/common/RecordEditDlg.h"

#include "editor/EditorHolds.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include <optional>

CRecordEditDlg::CRecordEditDlg(QWidget* pParent, bool bNew, const EditRules& rules)
    : CEditorDlg(pParent), m_bNew(bNew), m_rules(rules), m_pLayout(new QVBoxLayout(this))
{
    m_pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    m_pLayout->setSpacing(kDialogSpacing);
}

void CRecordEditDlg::AddRows(QFormLayout* pForm, std::initializer_list<CtlRow> rows)
{
    AddControlRows(this, pForm, rows);
}

bool CRecordEditDlg::OnInitDialog()
{
    const CNamedRef& id = GetWorkId();
    m_bForeign = IsOtherWorldRecord(id);
    std::string idText = id.GetName() ? id.GetName() : "";
    // Kept before the prefix is applied, because holders name the stored id. In world base_,
    // "Base_water" is not foreign, the box proposes "base_water", and OK then counts as a rename.
    m_openedId = idText;
    if (!m_bForeign)
        ApplyWorldPrefix(idText);
    CEditBox* pId = GetEdit(m_rules.nIdCtl);
    // A limit already declared for the id box stays; this only supplies one where none was found.
    if (TextLimit limit; !FindTextLimit(pId, limit))
        DeclareText(pId, "ID");
    pId->SetText(idText.c_str());
    for (const CtlBinding& binding : m_bindings)
        binding.fill(GetDlgItem(binding.nId));
    UpdateEnabled();
    // Comes after UpdateEnabled, so that a kind's override cannot enable these controls again.
    if (m_bForeign)
    {
        GetDlgItem(m_rules.nIdCtl)->setEnabled(false);
        for (const CtlBinding& binding : m_bindings)
            GetDlgItem(binding.nId)->setEnabled(false);
    }
    return true;
}

void CRecordEditDlg::NoteOpenedWorld()
{
    m_pOpenedWorld = std::make_unique<CWorldFitBaseline>();
}

bool CRecordEditDlg::FitsWorldInPlace(bool bInTable, const std::function<void()>& add,
                                      const std::function<void()>& take)
{
    if (!bInTable)
        return CheckWorldFits(this, add, take);
    // Without an earlier NoteOpenedWorld there is no baseline, and the record passes.
    return !m_pOpenedWorld || m_pOpenedWorld->Check(this);
}

void CRecordEditDlg::StoreControls(const std::string& id)
{
    GetWorkId().SetName(id.c_str());
    for (const CtlBinding& binding : m_bindings)
        binding.store(GetDlgItem(binding.nId));
}

void CRecordEditDlg::accept()
{
    if (m_bForeign)
    {
        reject();
        return;
    }
    CEditBox* pId = GetEdit(m_rules.nIdCtl);
    const std::string idText = pId->GetWindowText();
    if (m_rules.pEmptyId && idText.empty())
        return ShowPlainMessage(m_rules.pEmptyId, pId);
    if (!IsValidRecordId(idText.c_str()))
        return ShowPlainMessage(InvalidRecordIdMessage(), pId);
    if (m_rules.pDuplicateId && IsIdTaken(idText.c_str()))
        return ShowPlainMessage(m_rules.pDuplicateId, pId);
    if (m_rules.nNameCtl && m_rules.pEmptyName && GetEdit(m_rules.nNameCtl)->GetCleanText().empty())
        return ShowPlainMessage(m_rules.pEmptyName, GetDlgItem(m_rules.nNameCtl));
    if (!CheckTexts(this))
        return;
    // The holders of the old id: refused before the kind's checks, which may keep what they did.
    const bool bCarries = !m_bNew && m_pGame;
    if (bCarries && RefuseRename(*m_pGame, GetReferenceKind(), m_openedId.c_str(), idText.c_str()))
        return pId->setFocus();
    if (!CheckFields())
        return;
    CKeptRecord beforeStore;
    KeepRecord(beforeStore);
    StoreControls(idText);
    // The holders' records take the new id, tried against the world before it.
    const bool bRenames = bCarries && m_openedId != idText;
    // Taken after the store but before the rename, so its Check measures what the rename changes.
    std::optional<CWorldFitBaseline> beforeRename;
    if (bRenames)
    {
        beforeRename.emplace();
        CarryRename(*m_pGame, GetReferenceKind(), m_openedId.c_str(), idText.c_str());
    }
    if (!FitsWorld() || (beforeRename && !beforeRename->Check(this)))
    {
        // The same call with the ids swapped sends the holders back. It comes before
        // GiveBackRecord, so the kept content has the last word on a record edited in place.
        if (bRenames)
            CarryRename(*m_pGame, GetReferenceKind(), idText.c_str(), m_openedId.c_str());
        return GiveBackRecord(beforeStore);
    }
    // The working copy takes the id again: a record edited in place may be a holder the rename passed.
    GetWorkId().SetName(idText.c_str());
    QDialog::accept();
}
