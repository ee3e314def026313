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

private:
    // Queues the records a save of the watched world writes.
    void Collect(CPdbWriter& writer) const;

    CMainFrame& m_frame;
    CWorld* m_pWorld; // the world watched; null when none is open
    CPdbWriter m_before;
};
