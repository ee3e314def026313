#pragma once
#include "engine/game/GameScreens.h"
#include "engine/screens/player/AlchemyForm.h"
#include "engine/screens/player/BookForm.h"
#include "engine/screens/player/FaceForm.h"
#include "engine/screens/player/RepairForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/ItemGrid.h"
#include "engine/ui/ItemSlot.h"
#include "engine/ui/KeyboardForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MapViewWidgets.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextPanel.h"

#include <array>
#include <cstdint>

class CGame;
class CGameString;
class CItem;
class CItemPile;
class CItemType;
class CPicture;
class CSerializer;

// Pages of the inventory screen; 4..9 mark a modal form shown over a page.
constexpr uint32_t kInventoryPageItems = 0;
constexpr uint32_t kInventoryPageStatus = 1;
constexpr uint32_t kInventoryPageQuests = 2;
constexpr uint32_t kInventoryPageSpells = 3;
constexpr uint32_t kInventoryPageFaces = 4;
constexpr uint32_t kInventoryPageName = 5;
constexpr uint32_t kInventoryPageBook = 6;
constexpr uint32_t kInventoryPageAlchemy = 7;
constexpr uint32_t kInventoryPageRepair = 8;
constexpr uint32_t kInventoryPageHand = 9;
constexpr uint32_t kInventoryLastPage = kInventoryPageHand;

// Layout forms of the pages.
constexpr int kLayoutFormInventoryItems = 33;
constexpr int kLayoutFormQuests = 34;
constexpr int kLayoutFormSpells = 35;
constexpr int kLayoutFormStatusMain = 36;
constexpr int kLayoutFormStatusSkills = 37;
constexpr int kLayoutFormStatusEffects = 39;
constexpr int kLayoutFormStatusDiseases = 40;
constexpr int kLayoutFormStatusAbilities = 41;

// The screen's record in a save game: a tag byte and eight words.
constexpr uint16_t kSaveInventoryRecord = 3005;
constexpr uint8_t kInventoryStateTag = 'X';

constexpr uint32_t kInventoryMessageTime = 3000;  // milliseconds a message of the screen stays
constexpr uint32_t kInventoryDoubleTapTime = 400; // the longest gap of a double tap, milliseconds
constexpr int kInventoryFilterCount = 9;

// Screen 4 of the game: the player's inventory and character sheet. A row of tabs switches between the
// items, status, quests and spells pages. The items page shows the backpack or, in pile view, the pile
// handed over (the floor pile or a loot list), and moves items between the two.
class CInventoryScreen : public CGameScreen
{
public:
    CInventoryScreen();
    ~CInventoryScreen() override = default;

    // Keeps the grid selection and rebuilds the current page (a modal page is rebuilt as the page below).
    void Reposition() override;
    // Page 0, status sub-page 0, active-effects filter 0, spell school 1.
    void Attach(CGame* pGame) override;
    void Draw() override;
    // Frame commands, then the current page's handler.
    int OnCommand(uint16_t nCommand) override;
    int OnKey(uint16_t nKey) override;
    int OnPen(int x, int y, int bDown, int bMove) override;
    // Lets an expired message give way to the selected item's information.
    int OnTimer(uint32_t nTick) override;
    // Value 1: 0 opens in pile view on the pile of value 2 (and on the items page); value 2: the pile to
    // take from and drop into, or null; value 3 is kept; value 4 is not used.
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    // When the items in the hands changed meanwhile, the play view stops drawing the hands it drew with
    // the items before, until the next strike draws them anew.
    void Close() override;
    void Resume() override;

    // Record 3005. Loading holds each value to its range and opens the next visit on the items page.
    bool SaveState(CSerializer* pSer, int nVersion);
    bool LoadState(CSerializer* pSer, int nVersion);
    // Reads a record as LoadState does, into nothing: false when LoadState would fail.
    static bool CheckState(CSerializer* pSer, int nVersion);

    // Builds the current page, writes the gold and pack label, fills the page and sets the tabs.
    void Refresh();
    void BuildPage();
    void UpdateGoldLabel();
    // The gold and pack text before it becomes number glyphs.
    void FormatGoldAndPack(CGameString& text) const;

    // The items page (InventoryItemsPage.cpp).
    int OnItemsCommand(uint16_t nCommand);
    void BuildItemsPage();
    // Fills the grid from the shown pile; bKeep keeps the selection and the first shown cell.
    void RefillGrid(int bKeep);
    void UpdateScrollButtons();
    void UpdateFilterButtons();
    void SetFilter(int nFilter);
    void UpdateItemInfo();
    void ApplyDescriptionMode();
    void UpdateTextPageButtons();
    // Shows the text in the information panel; a duration lets it give way after that many ms.
    void ShowMessage(const char* pText, uint32_t nDuration);
    void OnGridTap();
    void TakeItem();
    void DropItem();
    void OnDollTap();

    // Item actions (InventoryItemActions.cpp): using, reading, learning, equipping and removing.
    void UseItem();
    void EquipItem();
    void UpdateActionButton();
    void OpenBookReader(CItemType* pType);
    // Page handlers of the modal pages; each returns 0.
    int OnBookClosed(uint16_t nCommand);
    int OnHandAnswer(uint16_t nCommand);
    // Item actions' own members and helpers go here.
    // Equips the selected item after the hand question: bLeft 1 the left hand (second ring), 0 the right.
    void WieldInHand(int bLeft);
    // The selected cell in backpack view with an item; else null.
    CGameGridCell* ActionCell() const;
    // The main game screen's threat counter is running.
    bool IsThreatNear() const;
    // Learning from a skill book or a spellbook once the reader shows it.
    void LearnFromBook(CItemType* pType);
    void LearnFromSpellbook(CItemType* pType);
    // Refills the grid keeping the selection, then shows the message.
    void RefuseAction(const char* pText);
    // The message in number glyphs, the grid, the gold and pack label and the wear sound after an equip.
    void FinishEquip(CGameString& message);

    // Alchemy and repair with a hammer (InventoryToolPages.cpp).
    void OpenAlchemy(CItem* pTool);
    void OpenRepair(CItem* pHammer);
    int OnAlchemyClosed(uint16_t nCommand);
    int OnRepairClosed(uint16_t nCommand);

    // The status page with its sub-pages, the name keyboard and the face selection
    // (InventoryStatusPages.cpp).
    void BuildStatusPage();
    int OnStatusCommand(uint16_t nCommand);
    int OnFaceSelectionResult(uint16_t nCommand);
    int OnNameResult(uint16_t nCommand);
    void OpenNameKeyboard();
    void OpenFaceSelection();
    // Forgets the attribute and skill raises that Undo could take back.
    void ResetRaiseTrackers();
    // Status pages' own members and helpers go here.
    static constexpr int kMainStatusLabelCount = 42;
    static constexpr uint16_t kStatusCommandRename = 355;
    static constexpr uint16_t kStatusCommandChooseFace = 356;
    static constexpr int kStatusAttributeCount = 5;
    static constexpr int kStatusSkillRows = 20; // six primary rows, then fourteen other rows

    // One list sub-page (abilities, diseases, active effects): a list with its page buttons and a paged
    // description.
    struct CStatusListPage
    {
        CGameLabel m_caption;
        CGameFrame m_listFrame;
        CGameListBox m_list;
        CGameButton m_listUp;
        CGameButton m_listDown;
        CGameFrame m_textFrame;
        CGameTextPanel m_text;
        CGameButton m_textBack;
        CGameButton m_textForward;
    };

    void BuildStatusHeader();
    // The player's face, else the default portrait.
    void ShowPortrait();
    void BuildMainStatusPage();
    void BuildSkillsPage();
    void ShowMainStatusValues();
    void ShowSkillValues();
    void UpdateUndoBullets();
    // Attribute 1..5.
    void OnRaiseAttribute(int nAttribute);
    void UndoAttributeRaises();
    void RaisePrimarySkill(int nRow);
    void RaiseOtherSkill(int nRow);
    void RaiseSkill(int nSkill);
    void UndoSkillRaises();
    void ShowStatusMessage(const char* pText);
    // The main sub-page's label of the layout key; null for a key it does not have.
    CGameLabel* MainStatusLabel(int nKey);

    // The abilities, diseases and active effects sub-pages (InventoryEffectsPages.cpp).
    void BuildAbilitiesPage();
    void BuildDiseasesPage();
    void BuildEffectsPage();
    void FillAbilityList();
    void FillDiseaseList();
    void SetEffectFilter(uint32_t nFilter);
    void FillEffectList();
    void ShowAbilityDescription();
    void ShowDiseaseDescription();
    void ShowEffectDescription();
    // The lines of the player's entries of the effect list 1..24 that pass the filter.
    void DescribeEffectEntries(int nList, CGameString& text) const;
    // The commands of the three list sub-pages; false for any other.
    bool OnStatusListCommand(uint16_t nCommand);
    void BuildStatusListPage(CStatusListPage& page, const int* pKeys, const char* pCaption,
                             uint32_t nListColour, uint32_t nBodyColour);
    static void UpdateStatusListButtons(CStatusListPage& page);
    static void UpdateStatusTextButtons(CStatusListPage& page);

    CGameFrame m_statusFrame357;
    CGamePicture m_portrait;
    CGameLabel m_nameLabel;
    CGameButton m_renameButton;
    CGameButton m_faceButton;
    CGameBulletItem m_statusBullets[5]; // main, skills, abilities, diseases, active effects
    CGameFrame m_statusFrame359;
    CKeyboardForm m_nameKeyboard;
    CGameLabel m_mainLabels[kMainStatusLabelCount];
    CGameGradientBar m_fameBar;
    CGameFrame m_statusFrame400;
    CGameButton m_attributeRaise[kStatusAttributeCount];
    CGameBulletItem m_attributeUndo;
    uint32_t m_nAttributePointsSpent = 0;
    uint32_t m_attributeSpent[kStatusAttributeCount + 1] = {}; // index 1..5
    CGameLabel m_primaryCaption;
    CGameLabel m_skillNames[kStatusSkillRows];
    CGameLabel m_skillValues[kStatusSkillRows];
    CGameButton m_skillRaise[kStatusSkillRows];
    CGameLabel m_otherCaption;
    CGameLabel m_skillPointsCaption;
    CGameLabel m_skillPointsLabel;
    CGameBulletItem m_skillUndo;
    CGameTextBox m_statusMessageText;
    CMessageBoxForm m_statusMessageBox;
    uint32_t m_nSkillPointsSpent = 0;
    uint32_t m_skillSpent[kStatusSkillRows + 1] = {};  // index 1..20: points spent
    uint32_t m_skillRaises[kStatusSkillRows + 1] = {}; // index 1..20: raises
    CStatusListPage m_abilitiesPage;
    CStatusListPage m_effectsPage;
    CGameLabel m_effectsShowLabel;
    CGameBulletItem m_effectFilterBullets[3]; // dynamic, constant, all
    CStatusListPage m_diseasesPage;

    // The quests and spells pages (InventoryQuestsSpellsPages.cpp).
    void BuildQuestsPage();
    void BuildSpellsPage();
    int OnQuestsCommand(uint16_t nCommand);
    int OnSpellsCommand(uint16_t nCommand);
    // Keeps the spells list's selection before a page is rebuilt.
    void KeepSpellsSelection();
    // Quests and spells pages' own members and helpers go here.
    void FillZaredList();
    void ShowZaredDescription();
    // 0 all, 1 active, 2 solved, 3 failed; latches its bullet and fills the list again.
    void SetZaredFilter(uint32_t nFilter);
    void FillSpellList();
    // A tab id 208..214: school 1..7; the same school keeps the selected row, another starts on row 0.
    void SelectSpellSchool(uint16_t nTabId);
    void ShowSpellDescription();
    // The heading and text of the selected entry; both empty without one.
    void FormatSpellDescription(CGameString& heading, CGameString& body) const;
    static void UpdateListButtons(const CGameListBox& list, CGameButton& up, CGameButton& down);
    static void UpdateTextButtons(const CGameTextPanel& panel, CGameButton& back, CGameButton& forward);
    static void TurnTextPage(CGameTextPanel& panel, int nStep);
    CGameLabel m_questsTitle;
    CGameFrame m_zaredListFrame;
    CGameListBox m_zaredList;
    CGameButton m_zaredListUp;
    CGameButton m_zaredListDown;
    CGamePanel m_questsPanel;
    CGameLabel m_zaredTextTitle;
    CGameFrame m_zaredTextFrame;
    CGameTextPanel m_zaredText;
    CGameButton m_zaredTextBack;
    CGameButton m_zaredTextForward;
    CGameLabel m_zaredShowLabel;
    CGameBulletItem m_zaredFilters[4]; // all, active, solved, failed
    int32_t m_nSpellRowToSelect = -1;  // the spell list's row after its next fill; -1 none
    CGamePanel m_spellsPanel;
    CGameLabel m_spellsTitle;
    CGameFrame m_spellListFrame;
    CGameListBox m_spellList;
    CGameButton m_spellListUp;
    CGameButton m_spellListDown;
    CGameLabel m_spellTextTitle;
    CGameFrame m_spellTextFrame;
    CGameTextPanel m_spellText;
    CGameButton m_spellTextBack;
    CGameButton m_spellTextForward;
    CGameButton m_schoolTabs[7];
    CGameLabel m_schoolName;

    // The container in pile view, else the backpack.
    CItemPile* ShownPile();
    // A container that the editor removed meanwhile is the screen's no longer: the screen shows the backpack
    // again. False when the container is still there, or there is none.
    bool LetGoOfRemovedContainer();
    // The selected stack when the grid shows the container (bFromPile 1) or the backpack (0); otherwise
    // the grid switches to that side first and there is none.
    CItem* StackToMove(uint32_t bFromPile, int& nIndex);
    // The run of interface picture slots that begins with the picture of the record; null when no slot
    // takes that record.
    static CPicture* const* UiPictures(const CGame* pGame, uint16_t nRecord);

    uint32_t m_bPileView = 0;          // 1: the grid shows the container; 0: the backpack
    void* m_pValue3 = nullptr;         // hand-over value 3; kept, never read
    CItemPile* m_pContainer = nullptr; // the pile taken from and dropped into; not owned, may be null
    uint32_t m_nPage = kInventoryPageItems;
    uint32_t m_nRememberedPage = 0; // the page to return to when the face selection or name entry closes
    uint32_t m_nStatusPage = 0;     // 0 main, 1 skills, 2 abilities, 3 diseases, 4 active effects
    CGameItemGrid m_grid;
    CGameTextPanel m_info; // the selected item's name and description, and messages
    CGameButton m_pageUp;
    CGameButton m_pageDown;
    uint32_t m_bDescriptionMode = 1; // the information panel takes the doll's place
    CGameButton m_descriptionOn;
    CGameButton m_dollOn;
    CGameButton m_textBack;
    CGameButton m_textForward;
    CGameEquipmentDoll m_doll;
    CGameFrame m_frame293;
    CGameFrame m_frame557;
    CGameFrame m_frame305;
    CGameFrame m_frame564;
    CGameButton m_take;
    CGameButton m_drop;
    CGameButton m_action;
    uint32_t m_nFilter = 0; // 0..8
    CGameButton m_filterButtons[kInventoryFilterCount];
    int32_t m_nLastTapCell = -1;
    uint32_t m_nLastTapTime = 0;
    CGameTextBox m_questionText;
    CMessageBoxForm m_handQuestion; // "On left or right hand?"
    uint32_t m_bMessageShown = 0;   // a message in the information panel expires
    uint32_t m_nMessageEnd = 0;
    CGameFrame m_frame19;
    CGameFrame m_frame324;
    CGameButton m_tabs[4]; // items, status, quests, spells
    CGameButton m_button329;
    CGameButton m_close;
    CGameLabel m_goldLabel;
    CGameFrame m_frame294;
    uint32_t m_nEffectsFilter = 0; // the active-effects page: 0 dynamic, 1 constant, 2 all
    uint32_t m_nZaredFilter = 0;   // the quests page: 0 all, 1 active, 2 solved, 3 failed
    uint32_t m_nSpellSchool = 1;   // the spells page: 1..6 schools, 7 magic items
    CBookForm m_bookForm;
    CAlchemyForm m_alchemyForm;
    CRepairForm m_repairForm;
    CFaceForm m_faceForm;
    // The types of the items in the right and the left hand when the screen opened; null for an empty hand.
    std::array<const CItemType*, 2> m_handTypes{};

protected:
    // The millisecond tick count of taps and message times.
    virtual uint32_t Now() const;
    // Back to the page below the closed form.
    void OnChildFormClosed() override;

private:
    bool IsSmallKind() const; // device kind 3
    // The types of the items in the player's right and left hand.
    std::array<const CItemType*, 2> HandTypes() const;
    // The page a modal page is shown over (the remembered page, or the items page); a page as it is.
    uint32_t PageBelowModal() const;
    void PlaceFrameControls();
    bool Place(CGameWidget& widget, int nKey) { return PlaceWidget(widget, m_nLayoutFormId, nKey); }
    void SetPictures(CGameButton& button, uint16_t nRecord, uint16_t nHotKey, int bKeyed);
    void PlaySound(const char* pId);
    // After take and drop: a cell that held one stack goes, else the next stack becomes its first; the
    // same index is selected again.
    void AfterStackLeft(int nIndex, CItem* pNext);
    // The message, the gold and pack label, the test player dialog and the filter buttons after a move.
    void AfterMove(const char* pMessage);
};
