#pragma once

class CGame;
class CMapObjectType;
class CWorld;

// What the engine asks of the editor that hosts it. The editor's main window implements it and
// registers itself at start-up; g_pEditorHost is null when no editor runs.
class CEditorHost
{
public:
    virtual ~CEditorHost() = default;

    // The editor's game object.
    virtual CGame* GetGame() = 0;
    // The current world of the editor's game; null when none.
    virtual CWorld* GetCurrentWorld() = 0;
    // The map object type with the id in the editor's game ("base_water" for a world without water type).
    virtual CMapObjectType* FindMapObjectType(const char* pId) = 0;
};

extern CEditorHost* g_pEditorHost;
