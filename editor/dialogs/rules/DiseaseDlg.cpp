/*
 * Edits the game's disease types. The manager lists the records and opens CDiseaseDlg for one of
 * them or for a new one. In the dialog, bindings carry name, seriousness and the enchant flag
 * between the controls and the working copy, while a CBundleEffects object keeps the effect
 * entries of the same copy up to date. After OK the manager receives a copy of that working copy.
 */
#include "editor/dialogs/rules/DiseaseDlg.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/rules/EffectBundleDlg.h"
#include "engine/game/Game.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

namespace
{

constexpr EffectListIds kEffectIds = {1237, 1238, 1239, 1240, 1241};
constexpr int kSeriousnessId = 1245;
constexpr int kEnchantId = 1599;
constexpr int kMaxSeriousness = 100;

const ManagerLayout kDiseasesLayout = {
    .pCaption = "Manage disease types",
    .pRecordsLabel = "Disease types:",
    .nListId = 1241,
    .nAddId = 1242,
    .nEditId = 1243,
    .nDeleteId = 1244,
    .nCloneId = 1245,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"name", 100}, {"serious", 60}, {"entries", 30}},
    .pDeleteQuestion = "Are you sure you want to delete this disease type?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 80,
};

// The flag shown checked when set; stored as 1 or 0.
CtlBinding BindFlag(int nId, uint8_t& field)
{
    // Any non-zero value shows as checked, so a stored 2 comes back as 1.
    return {nId, [&field](QWidget* p) { static_cast<QCheckBox*>(p)->setChecked(field != 0); },
            [&field](QWidget* p) { field = static_cast<QCheckBox*>(p)->isChecked() ? 1 : 0; }};
}

} // namespace

// The base constructor has to provide m_pWork first, because the effects object keeps a reference
// to it. That object is a QObject child of the dialog, which deletes it.
CDiseaseDlg::CDiseaseDlg(QWidget* pParent, const CDisease* pDisease)
    : CRecordEditDlgOf(pParent, g_pMainFrame->m_pGame->m_diseases, pDisease, pDisease == nullptr,
                       kBundleEditRules),
      m_pEffects(new CBundleEffects(this, *m_pWork, kUsageDisease, kEffectIds))
{
    setWindowTitle(" " + EditorCaption("Disease type"));
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm,
            {{1060, Ctl::Text, "id:"}, {1007, Ctl::Text, "name:"}, {kSeriousnessId, Ctl::Combo, "serious:"}});
    pForm->addRow("allowed in the game for enchant:", MakeControl(this, {kEnchantId, Ctl::Check, ""}));
    m_pLayout->addLayout(pForm);
    m_pLayout->addWidget(m_pEffects->MakeGroup({}));
    AddOkCancel(this, m_pLayout);
    // The type text ignores the entry, so each row reads "constant".
    m_pEffects->m_pEntries->m_typeText = [](const CEffect&) { return QString("constant"); };

    QComboBox* pSeriousness = GetDlgItem<QComboBox>(kSeriousnessId);
    // Each item carries its number as data, so the stored value is matched and not the row:
    // seriousness 5 sits in row 4. A stored 0 has no item.
    for (int n = 1; n <= kMaxSeriousness; ++n)
        ComboAddItem(pSeriousness, QString::number(n), uintptr_t(n));
    Bind(BindBundleName(*m_pWork));
    Bind(BindComboData(kSeriousnessId, m_pWork->m_nSeriousness));
    Bind(BindFlag(kEnchantId, m_pWork->m_bEnchantable));
}

bool CDiseaseDlg::OnInitDialog()
{
    CRecordEditDlg::OnInitDialog();
    // The entries are not part of the bindings and are loaded separately; a foreign record's list
    // becomes read-only.
    m_pEffects->Load(m_bForeign);
    return true;
}

CManageDiseasesDlg::CManageDiseasesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kDiseasesLayout, g_pMainFrame->m_pGame->m_diseases)
{
}

std::unique_ptr<CDisease> CManageDiseasesDlg::RunEditDlg(CDisease* pDisease)
{
    CDiseaseDlg dlg(this, pDisease);
    return TakeWorkCopy<CDisease>(dlg);
}

QString CManageDiseasesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CDisease& disease = *static_cast<const CDisease*>(pRecord);
    switch (nColumn)
    {
    case 1:
        return RecordText(disease.GetName());
    case 2:
        return QString::number(disease.m_nSeriousness);
    default:
        // Column 3, "entries", is the number of effects.
        return QString::number(disease.GetEffectCount());
    }
}
