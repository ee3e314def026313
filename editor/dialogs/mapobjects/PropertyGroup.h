#pragma once
#include <functional>
#include <memory>

class CEditorDlg;
class CGame;
class CMapArea;
class CMapCell;
class CMapCellHigh;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class QWidget;

// What the control groups of the map object properties dialog edit: one position of the current map
// with its object or monster.
struct PropertyContext
{
    CGame* pGame = nullptr;
    CMapArea* pMap = nullptr;
    int nLevel = 0;
    int x = 0;
    int y = 0;
    int nSide = -1; // wall side 0..3; -1 for the block or the monster
    CMapCell* pBaseCell = nullptr;
    CMapCellHigh* pHighCell = nullptr;
    CMapObjectType* pType = nullptr; // null for a monster or a floor pile
    CMapObject* pObject = nullptr;   // null when the position has none
    CMonsterInstance* pMonster = nullptr;
    int nTemplate = 0; // the dialog's template, for groups that lay out per template
    // A group changed the map: the dialog refreshes the cell and its preview.
    std::function<void()> onMapChanged;
};

// One control group of the properties dialog, set up when its page flag is set. Changes in its controls
// go straight into the map (then onMapChanged); there is no working copy.
class CPropertyGroup
{
public:
    virtual ~CPropertyGroup() = default;
    // Creates the group's controls as children of the dialog, each with its control id as object name,
    // and returns the widget for the dialog to place.
    virtual QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) = 0;
    // Shows the map's values in the controls.
    virtual void Fill() = 0;
    // OK, before the dialog closes: shows its message and returns false to keep the dialog open.
    virtual bool CheckOnOk() { return true; }
    // Cancel or OK closing the dialog: the last chance to tidy up what the group made for the dialog.
    virtual void OnClose(bool /*bOk*/) {}
};

// The groups that the dialog sets up when the kind asks for them (the dialog decides when and in which
// order): item list, NPC at a wall, ingredient, target (with the movement animation), text, arrival
// direction, door lock, trap, trap level and stair direction.
enum class SettingGroup
{
    ItemList,
    Npc,
    Ingredient,
    Target,
    Text,
    Arrival,
    DoorLock,
    Trap,
    TrapLevel,
    StairDirection,
};
std::unique_ptr<CPropertyGroup> CreateSettingGroup(SettingGroup group);
