#pragma once
#include "engine/base/PdbWriter.h"

class CMainFrame;
class CWorld;

// Watches the open world across a dialog of the main window: when it ends, and what a save would write
// is no longer what it was when it began, the world is marked modified, whichever button closed the
// dialog and whatever the dialog changed on the way (records, palettes, pictures, maps).
class CWorldChangeWatch
{
public:
    explicit CWorldChangeWatch(CMainFrame& frame);
    ~CWorldChangeWatch();
    CWorldChangeWatch(const CWorldChangeWatch&) = delete;
    CWorldChangeWatch& operator=(const CWorldChangeWatch&) = delete;

    // Queues the records that a save of the world (the editor's or a base world of its game) writes.
    static void Collect(CMainFrame& frame, CWorld& world, CPdbWriter& writer);

private:
    CMainFrame& m_frame;
    CWorld* m_pWorld; // the world watched; null when none is open
    CPdbWriter m_before;
};
