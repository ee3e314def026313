#include "editor/WorldChangeWatch.h"

#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"

CWorldChangeWatch::CWorldChangeWatch(CMainFrame& frame) : m_frame(frame), m_pWorld(frame.m_pWorld)
{
    if (m_pWorld)
        Collect(m_before);
}

CWorldChangeWatch::~CWorldChangeWatch()
{
    // A world that was closed meanwhile has nothing left to mark.
    if (!m_pWorld || m_frame.m_pWorld != m_pWorld)
        return;
    CPdbWriter after;
    Collect(after);
    if (!after.SameRecords(m_before))
        m_frame.SetModified(true);
}

void CWorldChangeWatch::Collect(CPdbWriter& writer) const
{
    writer.Init(m_frame.m_pGame.get());
    // Play stands still while the world is read, as for a save.
    const bool bWasPaused = m_frame.m_bTestPaused;
    m_frame.m_bTestPaused = true;
    m_pWorld->Save(&writer);
    m_frame.m_bTestPaused = bWasPaused;
}
