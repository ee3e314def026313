#include "editor/MainFrame.h"
#include "editor/dialogs/items/BaseItemPicturesDlg.h"
#include "editor/dialogs/items/BaseItemTypeDlg.h"
#include "editor/dialogs/items/ManageItemTypesDlg.h"
#include "editor/dialogs/monsters/ManageBaseMonsterTypesDlg.h"
#include "editor/dialogs/monsters/ManageMonsterTypesDlg.h"
#include "editor/dialogs/monsters/MonsterTypeDlg.h"
#include "editor/dialogs/npc/ManageNpcTypesDlg.h"
#include "editor/dialogs/npc/NpcFacesDlg.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/MonsterTypeTable.h"

namespace
{

// After a dialog on the world's records, however it ended: the world counts as changed and the
// palettes follow.
void AfterRecordsChanged(CMainFrame* pFrame)
{
    pFrame->SetModified(true);
    pFrame->RefreshPalettes();
}

// Runs the manager modally; nothing without an open world.
template <class TManager> void RunManager(CMainFrame* pFrame)
{
    if (!pFrame->m_pWorld)
        return;
    {
        TManager dlg(pFrame);
        dlg.exec();
    }
    AfterRecordsChanged(pFrame);
}

} // namespace

void CMainFrame::OnManageNpcFaces()
{
    RunManager<CManageNpcFacesDlg>(this);
}

void CMainFrame::OnManageItemTypes()
{
    RunManager<CManageItemTypesDlg>(this);
}

void CMainFrame::OnManageBaseItemTypes()
{
    RunManager<CManageBaseItemTypesDlg>(this);
}

void CMainFrame::OnManageBaseItemPictures()
{
    RunManager<CManageBaseItemPicturesDlg>(this);
}

void CMainFrame::OnManageBaseMonsterTypes()
{
    RunManager<CManageBaseMonsterTypesDlg>(this);
}

void CMainFrame::OnManageMonsterTypes()
{
    RunManager<CManageMonsterTypesDlg>(this);
}

void CMainFrame::OnManageNpcTypes()
{
    RunManager<CManageNpcTypesDlg>(this);
}

void CMainFrame::OnManageSharedDialogs()
{
    if (!m_pWorld)
        return;
    {
        CDialogue* pShared = &m_pGame->m_dialogue;
        CNpcDialogsDlg dlg(this, pShared, true, false);
        if (dlg.exec() == QDialog::Accepted)
            pShared->CopyFrom(*dlg.m_pWork);
    }
    AfterRecordsChanged(this);
}

void CMainFrame::OnEditSelectedType()
{
    CMonsterType* pType = GetSelectedMonsterType();
    if (!pType || !m_pGame)
        return;
    const CBaseMonsterType* pBase = m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pType->GetBaseTypeId());
    if (!pBase)
        return;
    CMonsterTypeDlg dlg(this, pBase, pType);
    if (dlg.exec() != QDialog::Accepted)
        return;
    pType->CopyFrom(*dlg.m_pWork);
    AfterRecordsChanged(this);
}
