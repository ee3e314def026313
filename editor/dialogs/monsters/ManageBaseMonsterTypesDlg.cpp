/*
 * Runs the manager window for the game's base monster types on top of a generic record manager,
 * which calls the overrides here to count, read, label and remove records. A change of row sets
 * m_pSelected, and the preview, editing and the jump to the monster types work from that pointer.
 * Adding fills a separate record that enters the table only after OK, while editing works on the
 * table's own record. Removal clears the pictures and palettes out of the catalogue first and
 * drops the record after that.
 */
#include "editor/dialogs/monsters/ManageBaseMonsterTypesDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/monsters/BaseMonsterTypeDlg.h"
#include "editor/dialogs/monsters/ManageMonsterTypesDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace
{

constexpr int kPreviewId = 1014;
constexpr int kMonsterTypesId = 1012;

const ManagerLayout kBaseMonsterTypesLayout = {
    .pCaption = "Manage base monster types",
    .pRecordsLabel = "Base Monster Types:",
    .nListId = 1008,
    .nAddId = 1009,
    .nEditId = 1010,
    .nDeleteId = 1011,
    .nCloneId = kMonsterTypesId,
    .nFilterFlags = kFilterResources,
    .pIdHeading = "id",
    .columns = {{"name", 120}, {"type", 60}, {"bmpnum", 60}, {"palnum", 60}},
    .pDeleteQuestion = "Are you sure you want to delete this base monster type?",
    .bDeleteQuestionIcon = true,
    .nIdWidth = 120,
    .pRecordNoun = "base monster type",
};

// A frame picture that another base type's slot also names stays in the catalogue.
bool IsFrameOfAnother(const CMonsterTypeTable& table, const CBaseMonsterType& type, const char* pPictureId)
{
    // The type is told apart by address, so two slots of the same type that name one picture don't
    // count as sharing. Only a slot of a different base type makes the answer true.
    for (int i = 0; i < table.GetBaseMonsterTypeCount(); ++i)
    {
        const CBaseMonsterType* pOther = table.GetBaseMonsterTypeAt(i);
        if (!pOther || pOther == &type)
            continue;
        for (int nSlot = 0; nSlot < pOther->GetSlotCount(); ++nSlot)
            if (StrCmp(pOther->GetPictureSlot(nSlot), pPictureId) == 0)
                return true;
    }
    return false;
}

} // namespace

// m_table is a reference into the main window's game, so both must exist before the dialog is
// built and outlive it.
CManageBaseMonsterTypesDlg::CManageBaseMonsterTypesDlg(QWidget* pParent)
    : CRecordManagerDlg(pParent, kBaseMonsterTypesLayout), m_table(g_pMainFrame->m_pGame->m_MonsterTypeTable),
      m_pPreview(new CPictureCtrl(this))
{
    m_pClone->setText("Monster types");
    m_pPreview->setObjectName(QString::number(kPreviewId));
    m_pPreview->setFixedSize(200, 200);
    // The preview stands to the right of the list.
    QWidget* pListRow = new QWidget(this);
    QHBoxLayout* pRow = new QHBoxLayout(pListRow);
    pRow->setContentsMargins(0, 0, 0, 0);
    // replaceWidget returns the layout item that held the list, and the caller owns it, hence the
    // delete. The list widget itself survives and moves into the row beside the preview.
    delete layout()->replaceWidget(m_pList, pListRow);
    pRow->addWidget(m_pList, 1);
    pRow->addWidget(m_pPreview);
    m_pExtra->addWidget(MakeStatic(this,
                                   "Every Base Monster Type contains bitmap information for the monster, and "
                                   "hints for its Monster Types' attributes and skills."));
}

bool CManageBaseMonsterTypesDlg::OnInitDialog()
{
    m_pPreview->UpdateRects();
    return CRecordManagerDlg::OnInitDialog();
}

int CManageBaseMonsterTypesDlg::GetRecordCount() const
{
    return m_table.GetBaseMonsterTypeCount();
}

void* CManageBaseMonsterTypesDlg::GetRecordAt(int nIndex) const
{
    return m_table.GetBaseMonsterTypeAt(nIndex);
}

const CNamedRef& CManageBaseMonsterTypesDlg::GetRecordId(const void* pRecord) const
{
    return static_cast<const CBaseMonsterType*>(pRecord)->GetId();
}

QString CManageBaseMonsterTypesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CBaseMonsterType* pType = static_cast<const CBaseMonsterType*>(pRecord);
    // Column 0 is the id, so the numbers here start at 1 and follow the order of the layout's
    // columns.
    switch (nColumn)
    {
    case 1:
        return QString::fromLatin1(pType->GetName());
    case 2:
        return pType->m_nKind == kMonsterKindCityNpc ? "npc" : "monster";
    case 3:
        return QString::number(pType->CountFrames());
    case 4:
        return QString::number(pType->GetCount());
    default:
        return QString();
    }
}

void CManageBaseMonsterTypesDlg::OnListItemChanged()
{
    CRecordManagerDlg::OnListItemChanged();
    // Null when no row is selected; OnEdit and OnMonsterTypes test for that before they use the
    // pointer.
    m_pSelected = static_cast<CBaseMonsterType*>(GetSelectedRecord());
    if (m_pSelected)
        m_pPreview->SetPictureByName(m_pSelected->GetFirstPicture(), nullptr);
}

void CManageBaseMonsterTypesDlg::OnAdd()
{
    auto pType = std::make_unique<CBaseMonsterType>();
    const bool bCityNpc =
        platform::MessageBox("Do you want to create a city npc (9 frames) ?", "Velmoran Editor",
                             platform::MessageKind::Question) == platform::MessageButton::Yes;
    // Kind and slot count are set before the dialog is built, because it edits this very record
    // and a city NPC has other frames and controls than a creature.
    pType->m_nKind = bCityNpc ? kMonsterKindCityNpc : 1;
    pType->SetSlotCount(bCityNpc ? kCityNpcFrameSlots : kMonsterFrameSlots);
    CBaseMonsterTypeDlg dlg(this, pType.get(), true);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // release() hands the record to the table. On the early return above, the unique_ptr still
    // owns the record and frees it.
    m_table.AddBaseMonsterType(pType.release());
    FillList(nullptr);
}

void CManageBaseMonsterTypesDlg::OnEdit()
{
    if (!m_pSelected)
        return;
    CBaseMonsterTypeDlg dlg(this, m_pSelected, false);
    // The result isn't needed: the dialog writes into the record itself, so the list is filled
    // again either way.
    dlg.exec();
    FillList(nullptr);
}

bool CManageBaseMonsterTypesDlg::GetHeldThing(const void* pRecord, HeldThing& thing) const
{
    thing = static_cast<const CBaseMonsterType*>(pRecord);
    return true;
}

void CManageBaseMonsterTypesDlg::RemoveRecord(void* pRecord)
{
    CBaseMonsterType* pType = static_cast<CBaseMonsterType*>(pRecord);
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    // If two base types both name a picture "wolf1", removing one leaves "wolf1" in the catalogue,
    // and removing the second takes it out.
    for (int nSlot = 0; nSlot < pType->GetSlotCount(); ++nSlot)
    {
        const char* pPictureId = pType->GetPictureSlot(nSlot);
        if (pPictureId && !IsFrameOfAnother(m_table, *pType, pPictureId))
            catalog.RemovePicture(pPictureId);
    }
    pType->RemovePalettes(&catalog);
    // The selection is cleared before the record leaves the table, so m_pSelected can't point at a
    // removed type. The picture indexes are rebuilt last, when the catalogue has its final
    // contents.
    m_pSelected = nullptr;
    m_table.RemoveBaseMonsterType(pType);
    m_pGame->RebuildPictureIndexes();
}

void CManageBaseMonsterTypesDlg::OnMonsterTypes()
{
    if (!m_pSelected)
        return;
    CManageMonsterTypesDlg dlg(this);
    // The preset must be set before exec(), since the dialog reads it while it initialises and
    // fills its base type combo.
    dlg.m_strPresetBaseTypeId = TextOrEmpty(m_pSelected->GetId().GetName());
    dlg.exec();
}
