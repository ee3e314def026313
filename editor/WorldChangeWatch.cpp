#include "editor/WorldChangeWatch.h"

#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"

CWorldChangeWatch::CWorldChangeWatch(CMainFrame& frame) : m_frame(frame), m_pWorld(frame.m_pWorld)
{
    if (m_pWorld)
        Collect(m_frame, *m_pWorld, m_before);
}

CWorldChangeWatch::~CWorldChangeWatch()
{
    // A world that was closed meanwhile has nothing left to mark.
    if (!m_pWorld || m_frame.m_pWorld != m_pWorld)
        return;
    CPdbWriter after;
    Collect(m_frame, *m_pWorld, after);
    if (!after.SameRecords(m_before))
        m_frame.SetModified(true);
}

void CWorldChangeWatch::Collect(CMainFrame& frame, CWorld& world, CPdbWriter& writer)
{
    writer.Init(frame.m_pGame.get());
    // Play stands still while the world is read, as for a save.
    const bool bWasPaused = frame.m_bTestPaused;
    frame.m_bTestPaused = true;
    world.Save(&writer);
    frame.m_bTestPaused = bWasPaused;
}
