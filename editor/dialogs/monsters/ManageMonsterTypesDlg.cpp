/*
 * Shows the monster types of one base type at a time and runs their edit dialog, with a small
 * adapter giving the generic manager access to the game's monster type table. The combo box
 * chooses the base type; each change stores it in m_pBaseType and fills the list again.
 * GetRecordAt does the filtering by returning null for records of other bases. Edits are made on a
 * copy inside the dialog, and RunEditDlg returns a fresh record only after OK.
 */
#include "editor/dialogs/monsters/ManageMonsterTypesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/monsters/MonsterTypeDlg.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kBaseTypeComboId = 1062;
constexpr uint8_t kFlagTeleport = 0x20;

const ManagerLayout kMonsterTypesLayout = {
    .pCaption = "Manage Monster Types",
    .pRecordsLabel = "Monster types for the selected base type:",
    .nListId = 1012,
    .nAddId = 1013,
    .nEditId = 1014,
    .nDeleteId = 1015,
    .nCloneId = 1016,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"name", 80},
                {"level", 50},
                {"type", 80},
                {"essential", 50},
                {"agressive", 50},
                {"teleport", 50},
                {"script", 100},
                {"npc", 100}},
    .pDeleteQuestion = "Are you sure you want to delete this monster type?",
    .bDeleteQuestionIcon = true,
    .nIdWidth = 120,
    .pRecordNoun = "monster type",
};

// The values are list column numbers. They start at 1 because the id takes column 0, and they must
// keep the order of the columns in kMonsterTypesLayout.
enum EColumn
{
    kColumnName = 1,
    kColumnLevel,
    kColumnType,
    kColumnEssential,
    kColumnAggressive,
    kColumnTeleport,
    kColumnScript,
    kColumnNpc,
};

// The one adapter the managers share: it holds nothing and reaches the main window's game.
CMonsterTypeRecords s_records;

// Looked up through the main window at each call, so the adapter needs no pointer of its own and
// can be created anywhere.
CMonsterTypeTable& Table()
{
    return g_pMainFrame->m_pGame->m_MonsterTypeTable;
}

QString FlagMark(uint8_t nFlags, uint8_t nFlag)
{
    return (nFlags & nFlag) ? "x" : "-";
}

} // namespace

CMonsterType* CMonsterTypeRecords::FindById(const char* pId) const
{
    return Table().FindMonsterType(pId);
}

int CMonsterTypeRecords::GetCount() const
{
    return Table().GetMonsterTypeCount();
}

CMonsterType* CMonsterTypeRecords::GetAt(int nIndex) const
{
    return Table().GetMonsterTypeAt(nIndex);
}

void CMonsterTypeRecords::Add(CMonsterType* pType)
{
    Table().AddMonsterType(pType);
}

void CMonsterTypeRecords::Remove(CMonsterType* pType)
{
    Table().RemoveMonsterType(pType);
}

CManageMonsterTypesDlg::CManageMonsterTypesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kMonsterTypesLayout, s_records),
      m_pBaseCombo(new CAutoWidthComboBox(true, this))
{
    m_pBaseCombo->setObjectName(QString::number(kBaseTypeComboId));
    QFormLayout* pBaseRow = new QFormLayout;
    pBaseRow->addRow("Base monster type:", m_pBaseCombo);
    // Below the world filter, above the list.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, pBaseRow);
    QLabel* pNote =
        MakeStatic(this, "Every Monster Type belongs to a Base Monster Type, and doesn't contain bitmap "
                         "information - but it takes that from the parent Base Monster Type.");
    pNote->setWordWrap(true);
    m_pExtra->addWidget(pNote);
    // Connected for changes by the user; FillBaseTypeCombo blocks the signal and calls the handler
    // itself.
    connect(m_pBaseCombo, &QComboBox::currentIndexChanged, this, [this] { OnBaseTypeChanged(); });
}

bool CManageMonsterTypesDlg::OnInitDialog()
{
    // While m_pBaseType is null, GetRecordAt returns null for every index, so no monster type is
    // listed until the combo has been filled and a base chosen.
    m_pBaseType = nullptr;
    CRecordManagerOf::OnInitDialog();
    // Add stays off until OnBaseTypeChanged finds a base type, because a new monster type needs
    // one to belong to.
    m_pAdd->setEnabled(false);
    FillBaseTypeCombo();
    return true;
}

void CManageMonsterTypesDlg::FillBaseTypeCombo()
{
    {
        // Clearing and filling the combo moves its current index. With signals blocked, the list
        // isn't refilled for these passing states, only once by the call after this block.
        const QSignalBlocker quiet(m_pBaseCombo);
        m_pBaseCombo->clear();
        const CMonsterTypeTable& table = Table();
        for (int i = 0; i < table.GetBaseMonsterTypeCount(); ++i)
        {
            const CBaseMonsterType* pBase = table.GetBaseMonsterTypeAt(i);
            ComboAddItem(m_pBaseCombo, TextOrEmpty(pBase->GetId().GetName()), pBase);
        }
        // The data value 0 reads back as a null base type, which keeps Add disabled and the list
        // empty.
        if (table.GetBaseMonsterTypeCount() == 0)
            ComboAddItem(m_pBaseCombo, "(none)", uintptr_t(0));
        ComboSelectByData(m_pBaseCombo, table.FindBaseMonsterType(m_strPresetBaseTypeId.c_str()));
    }
    OnBaseTypeChanged();
}

void CManageMonsterTypesDlg::OnBaseTypeChanged()
{
    if (m_pBaseCombo->currentIndex() >= 0)
    {
        m_pBaseType = ComboGetSelPtr<CBaseMonsterType>(m_pBaseCombo);
        m_pAdd->setEnabled(m_pBaseType != nullptr);
    }
    // The list depends on m_pBaseType through GetRecordAt, so it is filled after the pointer has
    // changed.
    FillList(nullptr);
}

// nIndex runs over the whole monster type table, not over the visible rows. With five types of
// which two belong to the selected base, three of the indexes 0 to 4 give null. Ids are compared
// as text, and a missing id counts as "".
void* CManageMonsterTypesDlg::GetRecordAt(int nIndex) const
{
    CMonsterType* pType = Table().GetMonsterTypeAt(nIndex);
    const bool bOfBase =
        m_pBaseType && pType &&
        StrCmp(TextOrEmpty(pType->GetBaseTypeId()), TextOrEmpty(m_pBaseType->GetId().GetName())) == 0;
    return bOfBase ? pType : nullptr;
}

QString CManageMonsterTypesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CMonsterType* pType = static_cast<const CMonsterType*>(pRecord);
    switch (nColumn)
    {
    case kColumnName:
        return QString::fromLatin1(TextOrEmpty(pType->GetName()));
    case kColumnLevel:
        return QString::number(pType->m_nLevel);
    case kColumnType:
        return GetMonsterKindName(pType->m_nKind);
    case kColumnEssential:
        return FlagMark(pType->m_nFlags, kMonsterTypeEssential);
    case kColumnAggressive:
        return FlagMark(pType->m_nFlags, kMonsterTypeAggressive);
    case kColumnTeleport:
        return FlagMark(pType->m_nFlags, kFlagTeleport);
    case kColumnNpc:
        return pType->GetNpcTypeId() ? QString::fromLatin1(pType->GetNpcTypeId()) : "-";
    default:
        return QString();
    }
}

// A null pRecord opens the dialog for a new monster type. Null comes back without a base type or
// when the dialog isn't accepted.
std::unique_ptr<CMonsterType> CManageMonsterTypesDlg::RunEditDlg(CMonsterType* pRecord)
{
    if (!m_pBaseType)
        return nullptr;
    CMonsterTypeDlg dlg(this, m_pBaseType, pRecord);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // The dialog's working copy is destroyed with the dialog, so its contents go into a new record
    // that the caller owns. Owner and base type are set before the copy, in the same order as in
    // the dialog's constructor.
    auto pResult = std::make_unique<CMonsterType>();
    pResult->SetOwner(m_pGame);
    pResult->SetBaseType(m_pBaseType);
    pResult->CopyFrom(*dlg.m_pWork);
    return pResult;
}
