/*
 * Removes the snapshots that refer to a given type from the main window's undo stack and copy
 * buffer. The two overloads supply the test, by uses in the snapshot's cells or by its monster's
 * type; the shared template deletes the matches and brings the undo button up to date.
 */
#include "editor/UndoHolds.h"

#include "editor/MainFrame.h"
#include "engine/world/MapCell.h"
#include "engine/world/MonsterTypeTable.h"

#include <QPushButton>

namespace
{

template <class TNames> void DropSnapshots(CMainFrame& frame, TNames names)
{
    // Runs backwards, so a removal shifts only entries already tested. The removed snapshot is
    // deleted here, as RemoveAt just hands it over.
    for (int i = frame.m_undoStack.GetCount() - 1; i >= 0; --i)
    {
        if (names(*frame.m_undoStack.GetAt(i)))
            delete frame.m_undoStack.RemoveAt(i);
    }
    if (frame.m_undoStack.GetCount() == 0)
        frame.ClearUndo();
    else
        frame.m_btnUndo->setText(
            QString::asprintf("Undo (%u)", static_cast<unsigned>(frame.m_undoStack.GetCount())));
    if (frame.m_pCopyBuffer && names(*frame.m_pCopyBuffer))
        frame.FreeCopyBuffer();
}

} // namespace

void DropSnapshotsOf(CMainFrame& frame, const CMapObjectType* pType)
{
    DropSnapshots(frame,
                  [pType](const CMapSnapshot& snapshot)
                  {
                      return (snapshot.m_pCell && snapshot.m_pCell->CountTypeUses(pType) > 0) ||
                             (snapshot.m_pHighCell && snapshot.m_pHighCell->CountTypeUses(pType) > 0);
                  });
}

void DropSnapshotsOf(CMainFrame& frame, const CMonsterType* pType)
{
    DropSnapshots(frame, [pType](const CMapSnapshot& snapshot)
                  { return snapshot.m_pMonster && snapshot.m_pMonster->m_pType == pType; });
}
