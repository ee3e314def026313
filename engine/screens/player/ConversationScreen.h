#pragma once
#include "engine/game/GameScreens.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/SmithRepairForm.h"
#include "engine/screens/player/TrainingForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/TextBox.h"
#include "engine/world/Dialogue.h"

#include <array>
#include <cstdint>
#include <vector>

class CMapObject;
class CNpcType;
class CPicture;

// The layout form of the conversation screen.
constexpr int kLayoutFormConversation = 28;

// Screen 2 of the game: a conversation with an NPC. The NPC's face and name, a text box with the whole
// exchange, and beside it the topic area with the NPC's services, the topics it can talk about now and
// Goodbye. Answers and script choice lists appear inside the text box. The script host adds its messages
// and choices here, and the map object kinds mark a talk started at a city door.
class CConversationScreen : public CGameScreen
{
public:
    // Layout keys of form 28.
    static constexpr int kKeyOuterFrame = 19;
    static constexpr int kKeyFace = 288;
    static constexpr int kKeyName = 289;
    static constexpr int kKeyText = 290;
    static constexpr int kKeyTopicArea = 291;
    static constexpr int kKeyHeaderFrame = 292;
    static constexpr int kKeyLeftFrame = 293;
    static constexpr int kKeyBottomFrame = 554;

    // Commands.
    static constexpr uint16_t kCmdTopic = 0x1000; // + topic index
    static constexpr uint16_t kCmdContinue = 0x4000;
    static constexpr uint16_t kCmdAnswer = 0x4100; // + answer slot 0..3
    static constexpr uint16_t kCmdBuySell = 0x5000;
    static constexpr uint16_t kCmdEnchant = 0x5100;
    static constexpr uint16_t kCmdTraining = 0x5200;
    static constexpr uint16_t kCmdRepair = 0x5300;
    static constexpr uint16_t kCmdCards = 0x5500;
    static constexpr uint16_t kCmdGoodbye = 0x5600;
    static constexpr uint16_t kCmdChoiceList = 0x6000;
    static constexpr uint16_t kCmdChoiceUp = 0x6100;
    static constexpr uint16_t kCmdChoiceDown = 0x6200;
    static constexpr uint16_t kCmdChoiceOk = 0x6300;
    static constexpr uint16_t kCmdChoiceCancel = 0x6400;

    static constexpr int kServiceCount = 5;
    static constexpr int kMaxChoiceRows = 8;
    // The pause after the player spoke and between chained responses, in ticks of 10 ms.
    static constexpr uint32_t kResponsePauseTicks = 20;

    CConversationScreen() = default;
    ~CConversationScreen() override;

    void Attach(CGame* pGame) override;
    int OnCommand(uint16_t nCommand) override;
    // Value 2 is the NPC type (never null), value 3 the NPC's map object, value 4 the map (passed on).
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    void Close() override;
    // Back from the shop or the card game: the topic area is built again, as the editor may have replaced the
    // records meanwhile (the test player dialog's Edit buttons).
    void Resume() override;
    // The service forms close too and forget the NPC type they were set up with.
    void CloseForm() override;

    // Starts a list of choices (a script's object list in a conversation).
    virtual void BeginChoices();
    virtual void AddChoice(const char* pId, const char* pTitle);
    virtual void AddMessage(const char* pText, int nFlag);
    // Script command "goodbye": topics and services go, only Goodbye stays.
    virtual void EndConversation();
    // The flags of the commands "gonext" and "gofirst".
    virtual void SetGoNext();
    virtual void SetGoFirst();

    // Hides the service and Goodbye entries and deletes the topic entries.
    void HideServiceButtons();
    // Rebuilds the topic area from the NPC type's records.
    void ShowTopic();
    // After the editor changed the NPC type or its dialogue: the topic area is rebuilt while the text stays,
    // its entries as enabled as before (disabled while a response goes on, hidden in goodbye mode), and
    // drawn. The answers of the response on show go: the changed records replace it.
    void RefreshTopics();

    int m_bCityDoor = 0; // the conversation was started at a city door

    // The text box, so that its owner's tests can make it type without pauses.
    CGameTextBox m_TextBox;
    // Pause between a spoken line and the next response; 0 for none.
    uint32_t m_nResponsePause = kResponsePauseTicks;

    // Which service form or message is open: 1 none, 2 smith repair, 3 enchanting item selection,
    // 4 training, 6 card game setup.
    static constexpr int32_t kModalNone = 1;
    static constexpr int32_t kModalSmithRepair = 2;
    static constexpr int32_t kModalEnchant = 3;
    static constexpr int32_t kModalTraining = 4;
    static constexpr int32_t kModalCards = 6;
    int32_t m_nModalState = kModalNone;
    CSmithRepairForm m_smithRepairForm;
    CTrainingForm m_trainingForm;
    CEnchantItemForm m_enchantItemForm;
    CCardSetupForm m_cardSetupForm;
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageForm;

protected:
    // A service form or message closed from outside: the talk waits for none.
    void OnChildFormClosed() override { m_nModalState = kModalNone; }

private:
    struct CTopicEntry
    {
        CTopicMatch match;
        CGameBulletItem* pItem = nullptr; // owned
    };

    bool IsSmall() const;
    bool IsLarge() const;
    void BuildControls();
    void LoadPictureSets();
    void PlaceFrame(CGameFrame& frame, int nKey, CPicture* const* pPieces, uint32_t nSides, uint32_t bKeyed);
    void SetupEntry(CGameBulletItem& item, const char* pText, uint16_t nCommand, int x, int y, int w,
                    uint32_t nBackground, int16_t nHotKey);
    void StartGreeting();
    void ShowResponse();
    void SayLine(const char* pText, int nColor);
    void Pause() const;
    CConditionContext* Context() const;
    // Fills the available answers of the current response; their number.
    int CollectAnswers();
    int MeasureAnswers();
    void ShowAnswers();
    void RemoveAnswers();
    void ChooseAnswer(int nSlot);
    void ShowChoiceList(int bDraw, int bKeep);
    void RemoveChoiceList();
    void EndChoice(int bOk);
    // After the player spoke: the next applicable response, or the topic area again.
    void GoOnAfterPlayer(CTopic* pNext);
    void BackToTopics();
    void ShowContinue();
    void OnContinue();
    void ShowGoodbyeButton();
    void EnterGoodbyeMode();
    void EnableEntries();
    void DisableEntries();
    int Leave();
    int ChooseTopic(int nIndex);
    int OpenShop();
    // The services' forms (ConversationServices.cpp).
    std::array<CGameForm*, 5> ServiceForms();
    void AttachServiceForms();
    int OpenService(uint16_t nCommand);
    int OnServiceFormCommand(uint16_t nCommand);

    int32_t m_nMargin = 10;
    CGameFrame m_Frames[4];
    CGamePicture m_Face;
    CGameLabel m_Name;
    int32_t m_nAreaX = 0;
    int32_t m_nAreaY = 0;
    int32_t m_nAreaWidth = 0;
    int32_t m_nAreaHeight = 0;
    std::vector<CTopicEntry> m_topics;
    CGameBulletItem m_Services[kServiceCount];
    CGameFrame m_ServiceSeparator;
    CGameBulletItem m_Goodbye;
    CGameFrame m_GoodbyeSeparator;
    int32_t m_bGoodbyeMode = 0;
    int32_t m_bGoNext = 0;
    int32_t m_bGoFirst = 0;
    int32_t m_bOpening = 0;
    CNpcType* m_pNpcType = nullptr;
    CMapObject* m_pNpcObject = nullptr;
    CTopicList* m_pCurrentList = nullptr;
    CTopic* m_pCurrentResponse = nullptr;
    CGameButton m_Continue;
    CGameBulletItem m_AnswerItems[kTopicAnswerSlots];
    CTopicAnswer* m_answers[kTopicAnswerSlots] = {}; // of the current response, at their slots
    int32_t m_nAnswersShown = 0;
    int32_t m_nAnswerLines = 0;
    CGameListBox m_ChoiceList;
    int32_t m_bChoiceActive = 0;
    int32_t m_nChoiceRows = 0;
    CGameButton m_ChoiceUp;
    CGameButton m_ChoiceDown;
    CGameButton m_ChoiceOk;
    CGameButton m_ChoiceCancel;
    // Responses shown in a row through "gonext" and "gofirst", so that a chain that loops ends.
    int32_t m_nChainLength = 0;

    // Piece sets gathered from the game's interface picture slots by record.
    CPicture* m_dialogFrame[9] = {};
    CPicture* m_headerFrame[9] = {};
    CPicture* m_lineFrame[9] = {};
    CPicture* m_innerFrame[9] = {};
    CPicture* m_textButton[3] = {};
    CPicture* m_upArrow[3] = {};
    CPicture* m_downArrow[3] = {};
};
