#pragma once
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"

class CGame;

// The editor's own script engine and event context over a game. The editor's panes compile, show and
// rebuild scripts here, never on play's engine or in play's context: play may be inside a script that
// waits on a dialog (a talk in the test player dialog) while the designer edits scripts, and that script
// goes on afterwards with its code, its variables and its context. Nothing runs here.
class CEditorScripts
{
public:
    explicit CEditorScripts(CGame* pGame);
    CEditorScripts(const CEditorScripts&) = delete;
    CEditorScripts& operator=(const CEditorScripts&) = delete;

    CScriptEngine& Engine() { return m_engine; }
    // The context that compiles check object names and commands in.
    CScriptHost& Host() { return m_host; }

private:
    CScriptEngine m_engine;
    CScriptHost m_host;
};

// The game's editor scripts, made on first use; they go with the game.
CEditorScripts& EditorScripts(CGame* pGame);
// The game's editor scripts, or null when none were made.
CEditorScripts* FindEditorScripts(const CGame* pGame);
// For the game's destructor.
void DropEditorScripts(const CGame* pGame);
