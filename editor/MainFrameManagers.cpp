#include "editor/MainFrame.h"
#include "editor/dialogs/npc/NpcFacesDlg.h"

namespace
{

// Runs the manager modally; whatever it returns, the world counts as changed and the palettes follow.
template <class TManager> void RunManager(CMainFrame* pFrame)
{
    if (!pFrame->m_pWorld)
        return;
    {
        TManager dlg(pFrame);
        dlg.exec();
    }
    pFrame->SetModified(true);
    pFrame->RefreshPalettes();
}

} // namespace

void CMainFrame::OnManageNpcFaces()
{
    RunManager<CManageNpcFacesDlg>(this);
}
