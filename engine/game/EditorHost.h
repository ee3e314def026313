#pragma once

class CGame;
class CMapObjectType;
class CWorld;

// The fields of the test player dialog that the player's operations refresh after a change.
enum class ETestPlayerField
{
    Name,
    Xp,
    Fame,
    Crime,
    Attributes, // the five attributes, then hp and mana
    Hp,         // hp and its maximum
    Mana,       // mana and its maximum
    Gold,
    Skills,
    List, // the list of the selected kind: items, quests, spells, abilities, diseases
};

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

    // Asks the test player dialog, while it hosts a game screen, to show the player's current value of the
    // field again; nothing when no such dialog is open.
    virtual void RefreshTestPlayer(ETestPlayerField) {}
    // The engine asks the editor to quit: it closes its windows in order and ends the program.
    virtual void OnGameExit() {}
};

extern CEditorHost* g_pEditorHost;

// Refreshes the field through the registered editor, when one runs.
inline void RefreshTestPlayerField(ETestPlayerField field)
{
    if (g_pEditorHost)
        g_pEditorHost->RefreshTestPlayer(field);
}

// Ends the game: asks the registered editor to quit in order; nothing when no editor runs.
void ExitGame();
