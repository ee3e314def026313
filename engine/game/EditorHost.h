#pragma once

class CGame;
class CItemPile;
class CMainGameScreen;
class CMapArea;
class CMapObject;
class CMapObjectType;
class CNpcType;
class CWorld;

namespace platform
{
class DisplayTarget;
}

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
    // Ends the test player dialog that hosts the game's current screen with the result; false when no
    // such dialog is open.
    virtual bool EndTestPlayer(int) { return false; }
    // The engine asks the editor to quit: it closes its windows in order and ends the program.
    virtual void OnGameExit() {}

    // Makes the map the edited and active one; the editor has the main game screen load its view window
    // around it. With bKeepParty the party stays where the game put it.
    virtual void SetActiveMap(CMapArea*, bool) {}
    // Scrolls the map view to the party, and makes the party's cell the active position.
    virtual void ScrollToParty() {}
    virtual void FollowParty() {}
    // Shows the game's day and day or night in the editor's fields.
    virtual void UpdateDayTime() {}
    // Stop and restart the test play tick around a modal game dialog.
    virtual void PauseTestPlay() {}
    virtual void ResumeTestPlay() {}
    // The host window stops being the game's display target when it is it.
    virtual void DetachGameWnd(platform::DisplayTarget*) {}
    // Redraws the map view's cells within the radius of a cell of the game's view window.
    virtual void InvalidatePosition(int, int, int) {}
    // Shows the pile's items (of the container object, or null for a floor pile) in the test player
    // dialog's item list, modally, and returns to play.
    virtual void ShowItemList(CMapArea*, CItemPile*, CMapObject*) {}
    // Runs a talk with the NPC type (and its map object) in the test player dialog, which hosts the
    // conversation or the NPC's services, modally, and returns to play. As the game's conversation screen,
    // the talk starts once the event that started it is over.
    virtual void RunTalk(CMapArea*, CNpcType*, CMapObject*) {}
};

extern CEditorHost* g_pEditorHost;

// Refreshes the field through the registered editor, when one runs.
inline void RefreshTestPlayerField(ETestPlayerField field)
{
    if (g_pEditorHost)
        g_pEditorHost->RefreshTestPlayer(field);
}

// Makes the map the active one through the registered editor; without an editor the map becomes the
// current map of the screen's game's current world and the screen loads its view window around it.
void SetActiveMap(CMainGameScreen* pScreen, CMapArea* pMap);

// Ends the game: asks the registered editor to quit in order; nothing when no editor runs.
void ExitGame();
