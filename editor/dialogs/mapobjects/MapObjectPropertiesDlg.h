#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ScriptPane.h"
#include "editor/dialogs/mapobjects/PropertyGroup.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CWorldFitBaseline;
class CEditBox;
class CGameHostWnd;
class CItemPile;
class CMainGameScreen;
class CMapArea;
class CMapCell;
class CMapCellHigh;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class CPalette;
class CScript;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

// Set-up bits of the control groups.
constexpr uint32_t kGroupPreview = 0x1;
constexpr uint32_t kGroupPalette = 0x2;
constexpr uint32_t kGroupSecondary = 0x4;
constexpr uint32_t kGroupItemList = 0x8;
constexpr uint32_t kGroupIdentity = 0x10;
constexpr uint32_t kGroupState = 0x20;
constexpr uint32_t kGroupScript = 0x40;
constexpr uint32_t kGroupNpc = 0x80;
constexpr uint32_t kGroupIngredient = 0x100;
constexpr uint32_t kGroupDoorLock = 0x200;
constexpr uint32_t kGroupLowerWall = 0x400;
constexpr uint32_t kGroupStairDirection = 0x800;
constexpr uint32_t kGroupTrap = 0x1000;
constexpr uint32_t kGroupTarget = 0x2000;
constexpr uint32_t kGroupText = 0x4000;
constexpr uint32_t kGroupArrival = 0x8000;
constexpr uint32_t kGroupTrapLevel = 0x10000;

// Templates of the dialog that are chosen by more than the kind.
constexpr int kTemplateMonster = 221;
constexpr int kTemplateCityNpc = 276;
constexpr int kTemplatePaletteOnly = 219;
constexpr int kTemplateItemPile = 232;
constexpr int kTemplateHighWall = 230;
constexpr int kTemplatePlainObject = 233;
constexpr int kTemplateAnimTarget = 267;
constexpr int kTemplateTarget = 269;

// One row of the kind table: the template, the page flags naming the groups, and the state label.
struct MapObjectPage
{
    int nTemplate;           // -1: the kind is not edited here
    uint32_t nPageFlags;     // the groups the kind sets up
    const char* pStateLabel; // null: no state label
};
// The row of a kind 0..43; the row of kind 0 for any other value.
const MapObjectPage& GetMapObjectPage(int nKind);

// The properties of what stands at one position of a map: the block or a wall object with its map
// object, the monster there, or the item pile on the floor. Every change goes straight into the map and
// the preview shows the game's view of the position while the dialog runs.
class CMapObjectPropertiesDlg : public CEditorDlg, public CScriptPaneEx
{
    Q_OBJECT

public:
    // At most one of type and monster; neither edits the floor's item pile. Level 1 base, 2 high; side
    // 0..3 or -1 for the centre.
    CMapObjectPropertiesDlg(CMapObjectType* pType, CMonsterInstance* pMonster, CMapArea* pMap, int nLevel,
                            int x, int y, int nSide, CMapCell* pBaseCell, CMapCellHigh* pHighCell,
                            QWidget* pParent);
    ~CMapObjectPropertiesDlg() override;

    static int GetTemplateId(const CMapObjectType* pType, int nLevel, const CMonsterInstance* pMonster);

    // Sets up and fills the groups and starts the preview's 50 ms timer.
    bool OnInitDialog() override;
    // One game tick for timer 0.
    void OnTimer(int nTimerId);
    // The preview shows the current state of the edited position.
    void RefreshCell();

    // Identity, state and script.
    uint8_t GetCellObjectId() const;
    void SetCellObjectId(uint8_t nId);
    void FillIdentity();
    void FillState();
    void FillScript();
    void FillPossibleEvents();
    // The text of the possible events of a mask, as the script label shows it.
    static std::string FormatPossibleEvents(uint32_t nMask);
    void OnCreate();
    void OnDelete();
    void OnVisibleCurrentChange();
    void OnVisibleDefaultChange();
    void OnStateCurrentChange();
    void OnStateDefaultChange();
    void OnNewScript();
    void OnCloneScript();
    void OnScriptSelChange();
    // The object takes the new or cloned script and the pane shows it.
    void UseNewScript(const CScript* pScript);

    // Palettes, secondary object and lower wall.
    CPalette* GetCellPalette() const;
    void SetCellPalette(CPalette* pPalette);
    CPalette* GetCellSecondaryPalette() const;
    void SetCellSecondaryPalette(CPalette* pPalette);
    void SetCellSecondaryType(CMapObjectType* pType);
    void FillPaletteCombo(QComboBox* pCombo, CMapObjectType* pType, CPalette* pCurrent);
    void FillTypeCombo(QComboBox* pCombo, int nKind, CMapObjectType* pCurrent, bool bWithNone);
    void FillPalettes();
    void FillSecondary();
    void FillLowerWall();
    void OnPaletteChange();
    void OnEditType();
    void OnSecondaryTypeChange();
    void OnSecondaryPaletteChange();
    void OnEditSecondaryType();
    void OnLowerWallChange();
    void OnLowerWallPaletteChange();
    void OnEditLowerWallType();

    // Monster and city NPC.
    void FillMonster();
    void OnAggressionChange();
    void OnViewDirectionChange();
    void OnEditMonsterType();

    // Inputs.
    CMainGameScreen* m_pScreen = nullptr;
    CMapObjectType* m_pType = nullptr;
    CMonsterInstance* m_pMonster = nullptr;
    CMapArea* m_pMap = nullptr;
    int m_nLevel = 1;
    bool m_bHighLevel = false;
    int m_nX = 0;
    int m_nY = 0;
    int m_nSide = -1;
    CMapCell* m_pBaseCell = nullptr;
    CMapCellHigh* m_pHighCell = nullptr;
    bool m_bIsMonster = false;
    int m_nTemplate = 0;

    // Working state.
    CMapObject* m_pObject = nullptr;
    CItemPile* m_pItemPile = nullptr;
    uint32_t m_nSetupFlags = 0;

    CGameHostWnd* m_pPreview = nullptr; // 1202
    QTimer* m_pTimer = nullptr;         // the 50 ms game tick

public slots:
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    // Building the template and setting up its groups.
    void BuildTemplate();
    void SetupControls();
    void SetupPreview();
    void SetupPalette();
    void SetupSecondary(const char* pLabel);
    void SetupLowerWall();
    QGridLayout* PaletteGrid();
    // The cell's palette slot of the edited type; null without the cell.
    CPalette** CellPaletteSlot() const;
    void SetupIdentity();
    void SetupState(const char* pLabel);
    void SetupScript();
    void SetupMonster();
    void SetupSettingGroup(SettingGroup group, uint32_t nBit);
    void FillControls();
    // Refills the set-up setting groups of the bits, in that order.
    void FillSettingGroups(std::initializer_list<uint32_t> bits);
    void EnableIdentity(bool bHasObject);
    void EnableState(bool bEnable);
    // OK and Esc: the checks; true when the dialog may close, with the ID and script stored and the world
    // saving no worse than when the dialog opened.
    bool CheckOk();
    // The world saves no worse than when the dialog opened; says why not.
    bool SavesAsOpened();
    bool CheckGroups();
    void CloseDialog();
    // The id text of the script combo's selection; null for none.
    const char* GetSelectedScriptId() const;
    int GetKind() const;
    void SyncContext();

    PropertyContext m_context;
    struct Group
    {
        uint32_t nBit;
        std::unique_ptr<CPropertyGroup> pGroup;
    };
    std::vector<Group> m_groups;
    std::unique_ptr<CWorldFitBaseline> m_pOpenedWorld; // what a save could not write when the dialog opened
    bool m_bClosed = false;
    bool m_bFilling = false; // combos are being filled; their change handlers wait

    QVBoxLayout* m_pGroupColumn = nullptr; // groups beside the preview
    QVBoxLayout* m_pPreviewColumn = nullptr;
    QGridLayout* m_pIdentityGrid = nullptr;
    QGridLayout* m_pPaletteGrid = nullptr; // palette, secondary and lower wall, under the preview
};
