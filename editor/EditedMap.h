#pragma once

#include "engine/world/WorldLimits.h"

class CMainFrame;
class CMapArea;

// The main window's active map when it is one of the edited world's maps; null while play shows a map of
// another loaded world, which the editor shows but neither edits nor saves.
CMapArea* EditedMap(const CMainFrame& frame);
