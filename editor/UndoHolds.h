#pragma once

class CMainFrame;
class CMapObjectType;
class CMonsterType;

// Before a type is deleted: the main window's undo steps and copied position that hold it, and would put
// it back into a map, go.
void DropSnapshotsOf(CMainFrame& frame, const CMapObjectType* pType);
void DropSnapshotsOf(CMainFrame& frame, const CMonsterType* pType);
