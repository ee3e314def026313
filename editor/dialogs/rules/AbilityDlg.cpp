/*
 * Builds the editor for one ability and the manager that lists abilities and opens that editor.
 * The editor binds the name to the working copy and leaves the effect rows to CBundleEffects,
 * which is given the same copy. Its Changed signal leads back to UpdateEntryButtons, so the move
 * buttons follow the selected row. A foreign record turns moving off both in the button state and
 * in the two move handlers.
 */
#include "editor/dialogs/rules/AbilityDlg.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/rules/EffectBundleDlg.h"
#include "engine/game/Game.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

namespace
{

constexpr EffectListIds kEffectIds = {1237, 1238, 1239, 1240, 1241};
constexpr int kMoveUpId = 1242;
constexpr int kMoveDownId = 1243;

const ManagerLayout kAbilitiesLayout = {
    .pCaption = "Manage ability types",
    .pRecordsLabel = "Ability types:",
    .nListId = 1246,
    .nAddId = 1247,
    .nEditId = 1248,
    .nDeleteId = 1249,
    .nCloneId = 1250,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"name", 100}, {"entries", 30}},
    .pDeleteQuestion = "Are you sure you want to delete this Ability type?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 80,
};

} // namespace

// The base class is built first, so m_pWork already exists when CBundleEffects is given the record
// it edits.
CAbilityDlg::CAbilityDlg(QWidget* pParent, const CAbility* pAbility, int bNewRecord)
    : CRecordEditDlgOf(pParent, g_pMainFrame->m_pGame->m_abilities, pAbility, bNewRecord != 0,
                       kBundleEditRules),
      m_bNewRecord(bNewRecord), m_pEffects(new CBundleEffects(this, *m_pWork, kUsageAbility, kEffectIds))
{
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{1060, Ctl::Text, "id:"}, {1007, Ctl::Text, "name:"}});
    m_pLayout->addLayout(pForm);
    Bind(BindBundleName(*m_pWork));
    QPushButton* pUp = MakeButton(this, "Move up", kMoveUpId);
    QPushButton* pDown = MakeButton(this, "Move down", kMoveDownId);
    m_pLayout->addWidget(m_pEffects->MakeGroup({pUp, pDown}));
    AddOkCancel(this, m_pLayout);
    connect(pUp, &QPushButton::clicked, this, &CAbilityDlg::OnMoveEntryUp);
    connect(pDown, &QPushButton::clicked, this, &CAbilityDlg::OnMoveEntryDown);
    connect(m_pEffects, &CBundleEffects::Changed, this, &CAbilityDlg::UpdateEntryButtons);
}

bool CAbilityDlg::OnInitDialog()
{
    setWindowTitle(EditorCaption(m_bNewRecord ? "New ability type" : "Edit ability type"));
    CRecordEditDlg::OnInitDialog();
    m_pEffects->Load(m_bForeign);
    return true;
}

// Runs on Changed from the effect list. With three entries, row 0 gets only Move down (0 < 2) and
// row 2 only Move up; a single entry or no selection gets neither.
void CAbilityDlg::UpdateEntryButtons()
{
    m_pEffects->m_pEntries->UpdateEntryButtons();
    const int nIndex = m_pEffects->GetSelectedIndex();
    const bool bMovable = !m_bForeign && nIndex >= 0;
    GetDlgItem(kMoveUpId)->setEnabled(bMovable && nIndex > 0);
    GetDlgItem(kMoveDownId)->setEnabled(bMovable && nIndex < m_pEffects->GetCount() - 1);
}

void CAbilityDlg::OnMoveEntryUp()
{
    if (!m_bForeign)
        m_pEffects->MoveSelected(-1);
}

void CAbilityDlg::OnMoveEntryDown()
{
    if (!m_bForeign)
        m_pEffects->MoveSelected(1);
}

CManageAbilitiesDlg::CManageAbilitiesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kAbilitiesLayout, g_pMainFrame->m_pGame->m_abilities)
{
}

std::unique_ptr<CAbility> CManageAbilitiesDlg::RunEditDlg(CAbility* pAbility)
{
    CAbilityDlg dlg(this, pAbility, pAbility == nullptr);
    return TakeWorkCopy<CAbility>(dlg);
}

// Column 1 is the name and any other column gives the effect count, so a column added to
// kAbilitiesLayout needs its own case here.
QString CManageAbilitiesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CAbility& ability = *static_cast<const CAbility*>(pRecord);
    return nColumn == 1 ? RecordText(ability.GetName()) : QString::number(ability.GetEffectCount());
}
