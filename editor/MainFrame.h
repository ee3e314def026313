#pragma once
#include "editor/MapSnapshot.h"
#include "editor/MapView.h"
#include "editor/WorldHistory.h"
#include "engine/base/GameString.h"
#include "engine/game/EditorHost.h"
#include "engine/world/MapDesign.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

class CEditorHoldKeeper;
class CExportPackage;
class CGame;
class CMapArea;
class CMapCell;
class CMapCellHigh;
class CMonsterType;
class CPalette;
class CReferenceVisitor;
class CAutoWidthComboBox;
class CGameHostWnd;
class CPanelButton;
class CPanelComboBox;
class CPanelStatic;
class QAction;
class QComboBox;
class QFont;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class QTreeWidget;
class CMapObjectType;
class CWorld;

// How many border cells of a surface map the map view shows around it.
extern int g_nSurfaceBorder;

// What a scroll bar of the map view was asked to do.
enum EScrollCode
{
    kScrollLineUp,
    kScrollLineDown,
    kScrollPageUp,
    kScrollPageDown,
    kScrollThumbPosition,
    kScrollThumbTrack,
    kScrollTop,
    kScrollBottom,
    kScrollEnd,
};

// The controls of one row of the active position's contents in the side panel; the controls a row does
// not have are null (Edit in the floor, road and extra rows; "pal:" and the palette in the monster row).
struct CPositionRow
{
    CPanelStatic* pLabel = nullptr;
    CPanelStatic* pValue = nullptr; // the name of the part, "-" when there is none
    CPanelButton* pEdit = nullptr;
    CPanelButton* pDel = nullptr;
    CPanelButton* pSelect = nullptr;
    CPanelStatic* pPalLabel = nullptr;
    CPanelComboBox* pPalette = nullptr;
};

// The editor's main window, the only top-level window of the program. It owns the game engine and
// hosts the map view, the side panel and the test view; the engine calls back into it as CEditorHost.
// Its operations are defined in the MainFrame*.cpp files, one per area of the window.
class CMainFrame : public QMainWindow, public CEditorHost
{
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // CEditorHost
    CGame* GetGame() override { return m_pGame.get(); }
    CWorld* GetCurrentWorld() override { return m_pWorld; }
    CMapObjectType* FindMapObjectType(const char* pId) override;
    void OnGameExit() override;

    // Calls of the game (MainFrameGameCalls.cpp). The party's position is a cell of the main game
    // screen's view window, 7 more than the map position on a surface map.
    void ScrollToParty() override;
    // The active position becomes the party's position.
    void FollowParty() override;
    void UpdateDayTime() override;
    void PauseTestPlay() override;
    void ResumeTestPlay() override;
    void DetachGameWnd(platform::DisplayTarget* pHost) override;
    void InvalidatePosition(int x, int y, int nRadius) override;

    // Start-up, layout, timer and shut-down (MainFrame.cpp). The constructor runs LoadSettingsAndCreate
    // and CreatePanel, so every side-panel control exists once it returns.
    void LoadSettingsAndCreate();
    void OnTimer(int nTimerId);
    void OnFileExit();

    // Side panel (SidePanel.cpp)
    void CreatePanel();
    // Lays the window out for the client size.
    void OnSize(int cx, int cy);
    void OnHScroll(int nCode, int nThumbPos);
    void OnVScroll(int nCode, int nThumbPos);
    void SetScrollPositions(int nColumn, int nRow);
    // The creation functions of the panel's controls: each makes the control a visible child of the
    // panel with the panel font, the control id as objectName and the tooltip when one is given; the
    // State forms start the control disabled unless bEnabled.
    void CreateLabel(QLabel* pLabel, const char* pCaption, const char* pTooltip, bool bMultiLine = false);
    void CreateButton(QPushButton* pButton, const char* pCaption, int nId, const char* pTooltip);
    void CreateButtonState(QPushButton* pButton, const char* pCaption, int nId, const char* pTooltip,
                           bool bEnabled);
    // A button that shows the editor's picture of the bitmap number; the two level buttons are checkable.
    void CreateBitmapButton(QPushButton* pButton, int nBitmap, int nId, const char* pTooltip,
                            bool bCheckable = false);
    void CreateCombo(QComboBox* pCombo, int nId, const char* pTooltip);
    void CreateComboState(QComboBox* pCombo, int nId, const char* pTooltip, bool bEnabled);
    // Days 1..999 with the main game screen's day selected; "day" and "night", "day" selected.
    void FillDayCombo();
    void FillTimeCombo();

    // Menus, title, map list and level buttons (MainFrameMenus.cpp)
    void CreateMenus();
    // The menu item with the command id; null for an unknown id.
    QAction* FindMenuItem(int nId) const;
    // Enables the menu items whose commands have a world (and, for some, an active map) to work on.
    void UpdateMenuItems();
    void UpdateTitle();
    void FillMapCombo();
    void OnMapSelChange();
    void OnLevel1();
    void OnLevel2();
    void UpdateLevelButtons();
    void RefreshPalettes();
    // Manager dialogs of the World menu (MainFrameManagers.cpp): nothing without an open world.
    void OnManageNpcFaces();
    void OnManageItemTypes();
    void OnManageBaseItemTypes();
    void OnManageBaseItemPictures();
    void OnManageBaseMonsterTypes();
    void OnManageMonsterTypes();
    void OnManageNpcTypes();
    void OnManageSharedDialogs();
    void OnManageAbilities();
    void OnManageAlchemyRecipes();
    void OnManageDiseases();
    void OnManageGlobals();
    void OnManageQuests();
    void OnManageScripts();
    void OnManageSpells();
    void OnManageAttributes();
    void OnManageFpsItems();
    void OnManageInteriorPictures();
    void OnManageMapObjectTypes();
    void OnManageRaces();
    void OnManageSkills();
    void OnManageSkyTypes();
    void OnManageScenes();
    void OnManageSpellAnims();
    void OnManageSounds();
    // Side-panel button "Edit type": the selected map object type or monster type in its dialog.
    void OnEditSelectedType();

    // Test party (MainFrameTestParty.cpp)
    void MoveTestPartyHere();
    // The party stands at the cell of the game's view window with the facing, and the creatures there
    // stand aside; the main game screen builds the cells it left and entered again.
    void PutTestParty(int wx, int wy, int nFacing);
    // A creature that came back to the party's cell keeps it: the party goes to the nearest cell around
    // with room.
    void MovePartyOffCreatures();
    void ScrollToPosition(int x, int y);
    // The main window's key handler; false when the key goes to the default handling.
    bool OnKeyDown(int nKey, Qt::KeyboardModifiers modifiers);
    // Hands a logical key of the game (1000 forward ... 3005 strafe right) to the main game screen while
    // a world and a map are open; the keys W, S, Q, E, A, D and the test buttons send them.
    void SendTestKey(uint16_t nLogicalKey);
    // The game time becomes the chosen day at 3:00 ("night") or 15:00 ("day").
    void OnDayTimeChange();
    // Map objects, monsters, the player and the globals back to their start.
    void OnTestReset();
    // The party looks at the active position, or at its wall side, from where the level lets it see.
    void PlaceCameraAtPosition();
    void PlaceCameraAtWall(int nSide);

    // Test player (MainFrameTestPlayer.cpp). The Test menu's "Player": the test player dialog in settings
    // mode; nothing while no world is open.
    void OnTestPlayer();
    // The test player dialog in game mode for a conversation (pItemPile null) or an item list, with test
    // play paused around it; the main game screen is current again afterwards.
    void RunTestPlayerDlg(CMapArea* pMap, class CNpcType* pNpcType, class CItemPile* pItemPile,
                          class CMapObject* pMapObject);
    // A scene that test play started plays in a window of its own (CSceneHostDlg); test play waits.
    void RunScene();
    // The item list of a pile or container: RunTestPlayerDlg with the pile.
    void ShowItemList(CMapArea* pMap, CItemPile* pPile, CMapObject* pObject) override;
    // A talk with the NPC type: RunTestPlayerDlg with the NPC type, once the game event that started it is
    // over (play waits meanwhile), as the game's conversation runs after it; one talk waits at a time.
    void RunTalk(CMapArea* pMap, CNpcType* pNpcType, CMapObject* pObject) override;
    bool m_bTalkPending = false; // a talk waits for the event that started it to end
    // Ends the test player dialog that hosts a game screen (back through its stacked screens); false
    // when none is open.
    bool EndTestPlayer(int nResult) override;
    // Shows the player's field again in the open test player dialogs.
    void RefreshTestPlayer(ETestPlayerField field) override;
    class CTestPlayerDlg* m_pTestPlayerDlg = nullptr; // the settings-mode dialog while it runs

    // World files (MainFrameWorldFiles.cpp)
    void SetModified(bool bModified);
    // True when no world is open any more; false when the current world stays open.
    bool ConfirmClose(bool bAskIfUnchanged);
    void CloseWorld();
    bool NewWorld();
    // An empty path asks for the file.
    bool LoadWorld(const QString& path = QString());
    // Both are true when no world is open.
    bool SaveWorld();
    bool SaveWorldAs();
    // True when the file is a world database; its world id then goes to worldId.
    bool OpenWorldFile(const QString& path, CGameString& worldId);
    // The file of the folder is a world database with that world id.
    bool IsWorldWithId(const QString& folder, const QString& fileName, const char* pWorldId);
    // The first database in the folder ("" for the program's folder) that is a world with the id, as a
    // path; empty when none is.
    QString FindWorldWithId(const QString& folder, const char* pWorldId);
    bool LoadBaseWorld(const char* pWorldId);
    void RefreshAfterWorldChange();
    bool EditWorldProperties(bool bIsNew);
    bool EditMapProperties();
    void OnFileNew();
    void OnFileLoad();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void OnFileProperties();
    void OnMapProperties();

    // Export and import (MainFrameExport.cpp). An empty path asks for the file; true when written or
    // imported.
    bool ExportWorld(CExportPackage* pPackage, const QString& path = QString());
    bool ImportWorld(const QString& path = QString());
    void OnFileExport();
    void OnFileImport();
    // After a failed new or load: the game is reset and no world, map or path is left behind.
    void ForgetFailedWorld();
    // The map of the map combo's selected entry; the active map when no entry is selected.
    CMapArea* GetSelectedComboMap() const;

    CWorldHistory m_history;
    // Values entered for a new world.
    CGameString m_strNewWorldName{10};
    CGameString m_strNewWorldId{10};
    CGameString m_strNewWorldFile{10};
    int m_nNewWorldConnect = 1;
    bool m_bNewWorldDemo = false;

    // Active map and position (MainFrameActiveMap.cpp)
    void SetActiveMap(CMapArea* pMap, bool bKeepParty) override;
    void SetActivePosition(int x, int y);
    // A new map "<prefix>newmap" of the current world becomes the active map; the caller activates it.
    void NewMap();
    // Deletes the active map; no map is active afterwards.
    void DeleteMap();
    void OnMapNew();
    void OnMapDelete();
    void OnMapViewInGameMap();

    // Surface maps (MainFrameSurfaceMaps.cpp). The world's grid becomes columns x rows under the prefix,
    // its missing maps are made (the world picture is rendered again when any was) and the map of
    // column 1, row 1 becomes active.
    void CreateSurfaceMapGrid(const char* pPrefix, int nColumns, int nRows, CMapObjectType* pWaterType,
                              CPalette* pWaterPalette);
    // Renders the world picture: one pixel per surface position. One rendered only to be shown (bShownOnly)
    // is not the world's: a save leaves it out until Regenerate or new surface maps render it for the world.
    // The callers that change the world mark it modified.
    void BuildSurfaceOverview(bool bShownOnly = false);
    // Create Surface Maps (32812): the surface maps dialog, then the grid it chose; nothing without a world
    // or after Cancel.
    void CreateSurfaceMaps();
    void OnMapCreateSurfaceMaps();
    // View in-game Surface Map (32816, panel button 1455): the world map; its Goto makes the chosen map
    // active.
    void OnMapViewSurfaceMap();
    void OnSurfaceWest();
    void OnSurfaceEast();
    void OnSurfaceNorth();
    void OnSurfaceSouth();
    // The neighbour of the current surface map at the offset becomes active when it exists.
    void GoToSurfaceNeighbour(int nDx, int nDy);

    // Position info (MainFramePositionInfo.cpp): the active position and the map as designed, which the
    // commands of the rows work on.
    void UpdatePositionInfo();
    void UpdateMapInfo();
    // The Monster row, again on every tick for the monsters that play moves.
    void UpdateMonsterRow();
    // The monster of the Monster row: the first one placed at the active base position, wherever play took
    // it; else one of the map that play has standing there (bPlay); null for none.
    const CMonsterInstance* RowMonster(bool& bPlay) const;
    // Fills a position row's palette combo with the type's palettes and selects the current one.
    void FillPositionPalettes(QComboBox* pCombo, CMapObjectType* pType, CPalette* pCurrent);
    // Kilobytes of the pictures the main game screen's view window uses; 0 without a world and map.
    int CountPictureUse();

    // Object families and type palettes (MainFramePalettes.cpp)
    void FillObjectFamilies(bool bKeep);
    void OnFamilySelChange();
    void FillTypeList();
    void UpdateTypeUseCounts();
    void OnTypeListChanged();
    void FillPaletteCombo();
    void FillMaskCombo();
    void FillDensityCombo();
    void OnPaletteSelChange();
    void OnMaskSelChange();
    void UpdateTypePreview();
    // Family -1 lets the type decide.
    void SelectTypeOfPart(CMapObjectType* pType, CPalette* pPalette, CMapObjectType* pMask, int nFamily);
    void SelectMonsterType(CMonsterType* pType);
    // The family number of a map object kind; 0 for kinds that are never placed by themselves.
    int GetKindFamily(int nKind) const;
    // The palette selection that the placement rules read: none when nothing is selected.
    int GetSelectedFamily() const;
    CMapObjectType* GetSelectedType() const;
    CMonsterType* GetSelectedMonsterType() const;
    CPalette* GetSelectedPalette() const;
    CMapObjectType* GetSelectedMask() const;
    int GetSelectedDensity() const;

    // Placement and clearing (MainFramePlacement.cpp, MainFrameClearing.cpp)
    void PlaceSelectedType();
    void ClearPosition(bool bForce);
    // The placement rules: 1 when the map changed, 0 when refused or declined.
    int PlaceMonster();
    int PlaceGroup();
    int PlaceFirstFloorOnly();
    int PlaceFloor();
    int PlaceWallType();
    int PlaceOnBlock();
    int PlaceRoof();
    int PlaceBlockType();
    // The clearing confirmations: 1 when cleared or nothing needed asking, 0 when the designer said No.
    int ConfirmClearPosition(bool bForce, bool bWithMonster, bool bAll);
    int ConfirmClearObjects(bool bForce);
    int ConfirmClearWallObject(int nSide, bool bForce);
    int ConfirmClearWallObject2(int nSide, bool bForce);
    int DeleteMonsterAt(bool bForce);
    int DeleteItemsAt(bool bForce);
    void DeleteObjectAt(uint8_t& nObjectSlot);
    bool IsPositionEmpty() const;
    bool IsHighPositionEmpty() const;
    bool IsWallEmpty(int nSide) const;
    bool IsHighWallEmpty(int nSide) const;
    // The position rows' Del, Select and palette commands.
    void OnFloorDelete();
    void OnFloorSelect();
    void OnFloorPalette();
    void OnRoadDelete();
    void OnRoadSelect();
    void OnRoadPalette();
    void OnBlockDelete();
    void OnBlockSelect();
    void OnBlockPalette();
    void OnExtraDelete();
    void OnExtraSelect();
    void OnExtraPalette();
    void OnWallDelete(int nSide);
    void OnWallSelect(int nSide);
    void OnWallPalette(int nSide);
    void OnMonsterDelete();
    void OnMonsterSelect();
    // The properties dialog of the active position (MainFrameObjectEditing.cpp): the block (side -1) or
    // the object on a wall side, on the active level; OnMonsterEdit for the monster there.
    void EditPlacedObject(int nSide);
    void OnMonsterEdit();
    // The host window becomes the game's display target: the full 480 x 320 or the 380 x 320 view.
    void AttachGameWnd(CGameHostWnd* pHost, bool bFullSize);
    // Connects the palette controls and the position rows to their commands.
    void ConnectMapEditControls();

    // Redrawing after an edit (MainFrameRedraw.cpp)
    void RedrawTestView();
    void RedrawAfterEdit(int x, int y, int nRadius);
    void RedrawActivePosition(int nRadius);

    std::unique_ptr<CGame> m_pGame;
    QString m_strLastFolder; // with a trailing separator; empty before the first world file
    bool m_bModified = false;
    bool m_bEnding = false; // the system ends the program: closing the window asks nothing and saves nothing

    uint32_t m_crBack = 0xC0C0C0;         // 0xRRGGBB
    uint32_t m_crPicBack = 0xD0D0D0;      // 0xRRGGBB
    uint32_t m_crDisabledBack = 0xA0A0A0; // 0xRRGGBB
    uint32_t m_crText = 0x000000;         // 0xRRGGBB
    uint32_t m_crDisabledText = 0x808080; // 0xRRGGBB
    int m_nCellSize = 25;
    CMapView m_mapView; // the map view (MapView.cpp, MapViewInput.cpp)

    CWorld* m_pWorld = nullptr; // the current world, null when none is open
    CMapArea* m_pMap = nullptr; // the active map, null when none
    QString m_strWorldPath;     // file of the current world; empty for a world never saved
    QString m_strLoadPath;      // file of the world being loaded

    int m_nActiveX = 0;     // 0..34
    int m_nActiveY = 0;     // 0..34
    int m_nActiveLevel = 1; // 1 base level, 2 high level
    CMapCell* m_pActiveBaseCell = nullptr;
    CMapCellHigh* m_pActiveHighCell = nullptr;
    int m_nActiveWallSide = -1; // 0..3 north, east, south, west; -1 the whole position

    bool m_bTestPaused = false;
    // Pauses nest (a talk asked for in a properties dialog's preview, which holds play paused itself): play
    // goes on with the last resume.
    int m_nTestPauses = 0;
    bool m_bMoveSeen = false;
    bool m_bTurnSeen = false;

    // Side-panel controls (SidePanel.cpp): children of the central widget, each with its control id as
    // objectName ("1007"). Sorted combo boxes keep their entries in text order however they are added.
    QScrollBar* m_hScroll = nullptr; // 1000
    QScrollBar* m_vScroll = nullptr; // 1001
    QLabel* m_stPosition = nullptr;  // "Pos:"
    QLabel* m_stDay = nullptr;
    CAutoWidthComboBox* m_cbDay = nullptr;  // 1573
    CAutoWidthComboBox* m_cbTime = nullptr; // 1440
    QLabel* m_stMapInfo = nullptr;          // several lines of map statistics
    QPushButton* m_btnUndo = nullptr;       // 1458
    QPushButton* m_btnCopy = nullptr;       // 1459
    QPushButton* m_btnPaste = nullptr;      // 1460
    QLabel* m_stMap = nullptr;
    CAutoWidthComboBox* m_cbMap = nullptr; // 1007, sorted; item data a CMapArea pointer
    QLabel* m_stLevel = nullptr;
    QPushButton* m_btnLevel1 = nullptr; // 1456, checkable
    QPushButton* m_btnLevel2 = nullptr; // 1457, checkable
    QLabel* m_stSurface = nullptr;
    QPushButton* m_btnSurfaceWest = nullptr;  // 1433
    QPushButton* m_btnSurfaceEast = nullptr;  // 1434
    QPushButton* m_btnSurfaceNorth = nullptr; // 1435
    QPushButton* m_btnSurfaceSouth = nullptr; // 1436
    QPushButton* m_btnSurfaceMaps = nullptr;  // 1455
    CAutoWidthComboBox* m_cbFamily = nullptr; // 1217, sorted
    // 1319: columns "name", "size", "used"; rows stay sorted ascending by their first column's text
    // (the header does not sort); item data in Qt::UserRole of column 0.
    QTreeWidget* m_lstTypes = nullptr;
    QLabel* m_stPalette = nullptr;
    CAutoWidthComboBox* m_cbPalette = nullptr; // 1320, sorted
    QLabel* m_stMask = nullptr;
    CAutoWidthComboBox* m_cbMask = nullptr; // 1322, sorted
    QLabel* m_stDensity = nullptr;
    CAutoWidthComboBox* m_cbDensity = nullptr; // 1323
    QPushButton* m_btnEditType = nullptr;      // 1462
    QLabel* m_preview = nullptr;               // 1324, the picture of the selected type
    CPositionRow m_rowFloor;                   // Del 1334, Select 1364, palette 1419
    CPositionRow m_rowRoad;                    // Del 1335, Select 1356, palette 1420
    CPositionRow m_rowBlock;                   // Edit 1337, Del 1338, Select 1357, palette 1421
    CPositionRow m_rowExtra;                   // Del 1354, Select 1358, palette 1422
    CPositionRow m_rowWall[4];                 // north, east, south, west: Edit 1343.., Del 1347..,
                                               // Select 1359.., palette 1423..
    CPositionRow m_rowMonster;                 // Edit 1351, Del 1473, Select 1363
    CGameHostWnd* m_gameView = nullptr;        // the 380 x 320 test view
    QPushButton* m_btnForward = nullptr;       // 1441
    QPushButton* m_btnBack = nullptr;          // 1442
    QPushButton* m_btnTurnLeft = nullptr;      // 1443
    QPushButton* m_btnTurnRight = nullptr;     // 1444
    QPushButton* m_btnStrafeLeft = nullptr;    // 1445
    QPushButton* m_btnStrafeRight = nullptr;   // 1446
    QPushButton* m_btnHit = nullptr;           // 1509
    QPushButton* m_btnSpell = nullptr;         // 1510

    std::unique_ptr<QFont> m_pFontMain;
    std::unique_ptr<QFont> m_pFontPanel;
    std::unique_ptr<QFont> m_pFontList;
    QTimer* m_pTimer = nullptr; // the 50 ms test-play tick

    // The palette selection to restore at the next fill; -1 or null for none (MainFramePalettes.cpp).
    int m_nKeepFamily = -1;
    CMapObjectType* m_pKeepType = nullptr;
    CPalette* m_pKeepPalette = nullptr;
    CMapObjectType* m_pKeepMask = nullptr;
    CMonsterType* m_pKeepMonsterType = nullptr;
    int m_nKeepDensity = -1;
    bool m_bFilling = false; // the palette controls are being filled; their change handlers wait

    // Undo, copy and paste (MainFrameUndo.cpp). Side -1 takes the active wall side (the whole position
    // when none is active); the snapshot is the caller's, null without an active cell. With the map's design
    // it is of the position as designed, wherever play has taken what belongs there, and play keeps what it
    // has; without, of the position as it stands.
    CMapSnapshot* TakeSnapshot(int nSide, const CMapDesign* pDesign = nullptr);
    // The position's monster: with the design the first one placed there, else the one of its first slot.
    const CMonsterInstance* PositionMonster(const CMapCell* pCell, const CMapDesign* pDesign) const;
    void PushUndo(int nSide);
    // The ids that the undo steps and the copy name, to the visitor.
    void VisitSnapshotIds(CReferenceVisitor& visitor);
    void OnUndo();
    void ClearUndo();
    void OnCopy();
    void OnPaste();
    void FreeCopyBuffer();
    // Undo (bRestore) puts the snapshot back; paste asks and refuses where undo never needs to.
    void ApplySnapshot(CMapSnapshot* pSnapshot, bool bRestore);
    void SnapshotMapObject(CMapSnapshot* pSnapshot, uint8_t nId, const CMapDesign* pDesign);
    // False when the map has no such pile, or the design none.
    bool SnapshotItemPile(CMapSnapshot* pSnapshot, uint8_t nId, const CMapDesign* pDesign);
    void SnapshotMonster(CMapSnapshot* pSnapshot, const CMonsterInstance* pMonster,
                         const CMapDesign* pDesign);
    // Each creates the thing anew from the snapshot's copy and gives its new id; 0 when there is none.
    uint8_t RestoreMapObject(CMapSnapshot* pSnapshot, uint8_t nOldId, bool bDetached);
    uint8_t RestoreItemPile(CMapSnapshot* pSnapshot, uint8_t nOldId, int x, int y);
    uint8_t RestoreMonster(CMapSnapshot* pSnapshot, int x, int y);

    CGameArray<CMapSnapshot> m_undoStack{4}; // the newest last
    std::unique_ptr<CMapSnapshot> m_pCopyBuffer;
    // Answers for the undo steps and the copy in the game's registry of holds; goes before the game.
    std::unique_ptr<CEditorHoldKeeper> m_pEditorHolds;
    bool m_bApplyingUndo = false;

    // The world as designed, apart from test play (MainFrameDesign.cpp). Every map without a design takes
    // the one it has now, before play can change it.
    void KeepMapDesigns();
    // Every command that reads or changes the active position opens it here first: the position as
    // designed is put in place, wherever play took what belongs there, and what play brought stands aside.
    // The edit's end (SetModified, the next tick, or anything that saves, resets or deletes maps) makes what
    // the command left there the design and gives the position back to play.
    void BeginDesignEdit();
    void TakeDesignEdits();
    // The monsters placed at the active base position (undo of a placement); the edit's start brought them
    // home.
    void DeleteMonstersPlacedHere();
    struct DesignEdit
    {
        CMapArea* pMap;
        int x;
        int y;
        CStoodAside stood;
    };
    std::vector<DesignEdit> m_designEdits;

protected:
    // Key routing of the main window's children, and the panel's layout when its size changes.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    // The close box: the close confirmation without the prompt for an unchanged world.
    void closeEvent(QCloseEvent* pEvent) override;
};

// The one main window; null before it is created and after it is gone.
extern CMainFrame* g_pMainFrame;
