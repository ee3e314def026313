/*
 * Manages the game's NPC type table in a list dialog whose captions, control ids and columns come
 * from one layout constant. The record manager base class runs the list, and the overrides here
 * supply what is particular to NPC types: the edit dialog, the cell texts and an extra step before
 * removal. An edit ends in a separate copy of the dialog's working record, or in null when it is
 * cancelled.
 */
#include "editor/dialogs/npc/ManageNpcTypesDlg.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "engine/game/Game.h"

namespace
{

const ManagerLayout kNpcTypesLayout = {
    .pCaption = "Manage NPC Types",
    .pRecordsLabel = "NPC types:",
    .nListId = 1150,
    .nAddId = 1151,
    .nEditId = 1152,
    .nDeleteId = 1153,
    .nCloneId = 1154,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"name", 100},
                {"race", 80},
                {"shop", 40},
                {"train", 40},
                {"enchant", 40},
                {"repair", 40},
                {"travel", 40},
                {"face", 100},
                {"script", 100}},
    .pDeleteQuestion = "Are you sure you want to delete this NPC type?",
    .bDeleteQuestionIcon = true,
};

// The services of the columns "shop" to "travel".
constexpr uint8_t kServiceColumns[] = {kNpcServiceShop, kNpcServiceTraining, kNpcServiceEnchanting,
                                       kNpcServiceRepairing, kNpcServiceTravel};
// Column 0 is the id, so these numbers run one ahead of the positions in .columns: "name" is 1,
// "shop" 3, "face" 8 and "script" 9. A column added or moved in the layout needs the same change
// here and in GetColumnText.
constexpr int kFirstServiceColumn = 3;
constexpr int kFaceColumn = 8;
constexpr int kScriptColumn = 9;

} // namespace

CManageNpcTypesDlg::CManageNpcTypesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kNpcTypesLayout, g_pMainFrame->m_pGame->m_npcTypes)
{
}

std::unique_ptr<CNpcType> CManageNpcTypesDlg::RunEditDlg(CNpcType* pRecord)
{
    CNpcTypeDlg dlg(this, pRecord);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // The dialog's working copy goes away with the dialog, so the result is a copy that the caller
    // owns.
    auto pResult = std::make_unique<CNpcType>();
    pResult->CopyFrom(*dlg.m_pWork);
    return pResult;
}

QString CManageNpcTypesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CNpcType& type = *static_cast<const CNpcType*>(pRecord);
    switch (nColumn)
    {
    case 1:
        return QString::fromLatin1(type.m_pName ? type.m_pName : "");
    case 2:
        return type.m_nRace < kRaceCount ? QString::fromLatin1(m_pGame->m_races.GetName(type.m_nRace))
                                         : QString();
    case kFaceColumn:
        return QString::fromLatin1(type.m_pFaceId ? type.m_pFaceId : "");
    case kScriptColumn:
        return QString::fromLatin1(type.m_pScriptId ? type.m_pScriptId : "-");
    default:
        break;
    }
    // Column 5 gives index 2, the enchanting bit. The range check keeps other columns from reading
    // outside the table.
    const int nService = nColumn - kFirstServiceColumn;
    if (nService < 0 || nService >= static_cast<int>(std::size(kServiceColumns)))
        return QString();
    return (type.GetServices() & kServiceColumns[nService]) ? "x" : "-";
}

void CManageNpcTypesDlg::RemoveRecord(void* pRecord)
{
    CScriptHost& host = m_pGame->m_ScriptHost;
    if (host.m_pNpcType == static_cast<CNpcType*>(pRecord))
    {
        // Cleared before the base class removes the record, so the script host does not keep a
        // pointer to it. Removing a type the host is not using leaves play alone.
        host.m_pNpcType = nullptr;
        m_pGame->ReturnToPlay();
    }
    CRecordManagerOf::RemoveRecord(pRecord);
}
