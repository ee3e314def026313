#pragma once

class CMainFrame;
class CMapArea;

// The most maps a world holds: its map directory counts them in one byte.
constexpr int kMaxWorldMaps = 255;

// The main window's active map when it is one of the edited world's maps; null while play shows a map of
// another loaded world, which the editor shows but neither edits nor saves.
CMapArea* EditedMap(const CMainFrame& frame);
