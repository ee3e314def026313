#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "engine/game/EditorHost.h"

#include <cstdint>

class CAutoWidthComboBox;
class CEditBox;
class CGameHostWnd;
class CItemPile;
class CMapArea;
class CMapObject;
class CNpcType;
class CPlayer;
class CXListCtrl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// Control ids, list kinds and limits of the test player dialog.
namespace test_player_dlg
{
constexpr int kGamePlaceholderId = 1202;
constexpr int kNameId = 1519;
constexpr int kLevelId = 1520;
constexpr int kXpId = 1521;
constexpr int kHpId = 1522;
constexpr int kMaxHpId = 1523;
constexpr int kManaId = 1524;
constexpr int kMaxManaId = 1525;
constexpr int kGoldId = 1526;
constexpr int kFameId = 1528;
constexpr int kCrimeId = 1529;
constexpr int kOutfitId = 1530;
constexpr int kRaceId = 1531;
constexpr int kFirstSkillId = 1536; // skill 1; skill n is kFirstSkillId + n - 1
constexpr int kListKindId = 1557;
constexpr int kArmorClassId = 1558;
constexpr int kListId = 1559;
constexpr int kAddId = 1560;
constexpr int kRemoveId = 1561;
constexpr int kPoisonedId = 1562;
constexpr int kParalyzedId = 1563;
constexpr int kCursedId = 1564;
constexpr int kUpdateId = 1565;
constexpr int kGenderId = 1566;
constexpr int kMeetAgainId = 1567;
constexpr int kEditNpcId = 1568;
constexpr int kEditDialoguesId = 1569;
constexpr int kDialogGroupId = 1572;
constexpr int kUpperOkId = 1;
constexpr int kLowerOkId = 2;
// Attributes 1..5 (strength, dexterity, endurance, intelligence, personality).
constexpr int kAttributeIds[5] = {1527, 1532, 1533, 1534, 1535};

// The kinds of the list (data of combo 1557) and of the add dialog.
constexpr int kListItems = 1;
constexpr int kListQuests = 2;
constexpr int kListSpells = 3;
constexpr int kListAbilities = 4;
constexpr int kListDiseases = 5;
constexpr int kListGlobals = 6;

// The list of the add dialog.
constexpr int kAddObjectListId = 1563;

// The game's 50 ms tick while the dialog hosts a screen.
constexpr int kTimerPeriod = 50;
constexpr int kFieldMaxLevel = 99;
constexpr int kFieldMaxAc = 100;
constexpr int kFieldMaxOutfit = 100;
constexpr int kFieldStanding = 10000; // fame and crime: -10000..10000
constexpr int kFieldMaxAttribute = 50;
constexpr int kFieldMaxPool = 1000; // hp and mana
constexpr int kFieldMaxSkill = 100;
constexpr int64_t kFieldMaxGold = 4000000000;
} // namespace test_player_dlg

// Shows the test player, the player of the running game, and changes it at once: every edit goes to the
// live player, there is no working copy and no cancel. The fields follow the player while test play runs
// (the main window passes the player's refresh requests on).
//
// Settings mode (m_bSettings 1, the Test menu's "Player"): the player fields and the list only. Game mode
// (a conversation, a container or an item pile during test play): the dialog also hosts the game's display
// and drives the game on its own 50 ms timer.
class CTestPlayerDlg : public CEditorDlg
{
    Q_OBJECT

public:
    // Conversation use: the NPC type being talked to (the item pile is null).
    CTestPlayerDlg(QWidget* pParent, CMapArea* pMap, CNpcType* pNpcType, CMapObject* pMapObject);
    // Item-list use: the items to show (the NPC type is null).
    CTestPlayerDlg(QWidget* pParent, CMapArea* pMap, CItemPile* pItemPile, CMapObject* pMapObject);
    // Clears g_pTestPlayerDlg when it points at this dialog.
    ~CTestPlayerDlg() override;

    bool OnInitDialog() override;
    // Refuses a name past its limit; else pops every stacked game screen and ends the dialog with Accepted.
    // The lower Ok does the same; Escape and the close box end it without the check (Close).
    void OnOK();
    void Close();
    void accept() override;
    void reject() override;
    // One game tick of the main window's game (game mode).
    void OnTimer();
    // Play asked for a talk (or an item list) while this dialog hosts one: it is not opened inside this
    // one. Says so, with the game held still while the message is up.
    void RefuseNested(bool bItemList);

    // The refresh operations: each shows the player's current value again. The change handlers stay quiet
    // meanwhile, whatever the filling flag was.
    void UpdateName();
    void UpdateXp();
    void UpdateFame();
    void UpdateCrime();
    void UpdateAttributes(); // then UpdateHp and UpdateMana
    void UpdateHp();         // hit points and maximum
    void UpdateMana();       // mana and maximum
    void UpdateGold();
    void UpdateSkills();
    void UpdateArmorClass();
    void UpdateOutfit();
    void UpdateConditions();
    // The rows of the selected list kind; then the buttons.
    void RefreshList();
    // The refresh operation of the field.
    void Refresh(ETestPlayerField field);

    // Change handlers of the player fields; each does nothing while filling.
    void OnNameChange();
    void OnLevelChange();
    void OnRaceChange();
    void OnGenderChange();
    void OnArmorClassChange();
    void OnOutfitChange();
    void OnFameChange();
    void OnCrimeChange();
    void OnAttributeChange(); // reads all five
    void OnHpChange();
    void OnManaChange();
    void OnGoldChange();
    void OnConditionClicked(); // reads all three
    void OnSkillChange();      // reads all twenty

    // The list and its buttons.
    void OnListKindChange();
    void OnListItemChanged();
    void UpdateButtons();
    void OnAdd();
    void OnUpdate();
    void OnRemove();
    // After Add or Remove changed the backpack: the forms over the inventory, shop, talk or services on
    // screen close and the inventory or shop lists the backpack again, so that none of them names an item
    // that is gone.
    void RefreshItemScreen();

    // Game mode: the NPC's buttons.
    void OnMeetAgain();
    void OnEditNpc();
    void OnEditDialogues();
    // The conversation on screen rebuilds its topics and services from the edited records.
    void RefreshConversation();

    int m_bSettings = 0; // 1 in settings mode; the opener sets it before the dialog runs
    CMapArea* m_pMap;    // the current map; null in settings mode
    CNpcType* m_pNpcType;
    CMapObject* m_pMapObject;
    CItemPile* m_pItemPile;
    CGameHostWnd* m_pHostWnd = nullptr; // game mode: the game's display in place of 1202
    int m_bFilling = 0;                 // 1 while the dialog writes its own controls

private:
    void BuildControls();
    QGroupBox* BuildBaseInfo();
    QGroupBox* BuildAttributes();
    QGroupBox* BuildPools();
    QGroupBox* BuildSkills();
    QGroupBox* BuildOtherInfo();
    QGroupBox* BuildGameArea();
    void FillRaces();
    // The list's font and columns, once.
    void SetUpList();
    void FillPlayerFields();
    void StartGame();
    int GetListKind() const;
    CPlayer* Player() const;

    QWidget* m_pLeft = nullptr; // the player fields, the list and the lower Ok
    QGroupBox* m_pGameArea = nullptr;
    CEditBox* m_pName = nullptr;
    CEditBox* m_pLevel = nullptr;
    QLabel* m_pXp = nullptr;
    CAutoWidthComboBox* m_pRace = nullptr;
    CAutoWidthComboBox* m_pGender = nullptr;
    CEditBox* m_pArmorClass = nullptr;
    CEditBox* m_pOutfit = nullptr;
    CEditBox* m_pFame = nullptr;
    CEditBox* m_pCrime = nullptr;
    CEditBox* m_pAttributes[5] = {};
    CEditBox* m_pHp = nullptr;
    CEditBox* m_pMaxHp = nullptr;
    CEditBox* m_pMana = nullptr;
    CEditBox* m_pMaxMana = nullptr;
    CEditBox* m_pGold = nullptr;
    QCheckBox* m_pPoisoned = nullptr;
    QCheckBox* m_pParalyzed = nullptr;
    QCheckBox* m_pCursed = nullptr;
    CEditBox* m_pSkills[20] = {};
    CAutoWidthComboBox* m_pListKind = nullptr;
    CXListCtrl* m_pList = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pUpdate = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pLowerOk = nullptr;
    QPushButton* m_pUpperOk = nullptr;
    QPushButton* m_pMeetAgain = nullptr;
    QTimer* m_pTimer = nullptr;
};

// Picks a zared, spell, ability or disease (list kinds 2 to 5) that the player does not have yet.
class CAddTestObjectDlg : public CEditorDlg
{
    Q_OBJECT

public:
    CAddTestObjectDlg(QWidget* pParent, int nKind);

    bool OnInitDialog() override;
    // Stores the selected row's record and ends with Accepted.
    void accept() override;
    void OnListItemChanged();
    // The chosen record's id; null before Ok.
    const char* GetChosenId() const;

    int m_nKind;
    const void* m_pChosen = nullptr; // CZared, CSpell, CAbility or CDisease; null until Ok

private:
    CXListCtrl* m_pList;
    QPushButton* m_pOk = nullptr;
};

// The test player dialog while it hosts a game screen; null otherwise.
extern CTestPlayerDlg* g_pTestPlayerDlg;
