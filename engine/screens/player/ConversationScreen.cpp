/*
 * Runs a talk with an NPC: it prints responses in a text box, runs their scripts and offers the
 * player what comes next. Open builds the controls and looks for a greeting; after that OnCommand
 * turns taps into a topic, an answer, a pick from a choice list or a press of Continue.
 * ShowResponse is the centre of it. It prints the text, runs the script, then reads the flags and
 * rows left by BeginChoices, AddChoice, EndConversation, SetGoNext and SetGoFirst, so those calls
 * take effect after the script returns. m_pCurrentList and m_pCurrentResponse hold the place in
 * the talk, and a null response leads back to the topics.
 */
#include "engine/screens/player/ConversationScreen.h"

#include "engine/base/GameArray.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/LayoutTable.h"
#include "engine/world/NpcTypeTable.h"

#include <algorithm>

namespace
{

constexpr int kFace = 1;
constexpr uint32_t kNpcColour = 0xE6D2C8;
constexpr uint32_t kPlayerColour = 0xC8F0FA;
constexpr uint32_t kMessageColour = 0xFFC740;
constexpr uint32_t kPanelColour = 0x585858;
constexpr uint32_t kTopicBackground = 0x161616;
constexpr uint32_t kNameColour = 0xBEC8D2;
constexpr uint32_t kEntryText = 0xFFFFFF;
constexpr uint32_t kEntryPressed = 0xFFFF;
constexpr uint32_t kAnswerText = 0x51C4CC;
constexpr uint32_t kButtonText = 0xC8C8C8;
constexpr uint32_t kButtonPressedText = 0xFFFFFF;
constexpr uint32_t kNameAlign = kLabelCentred | kLabelCentredVertically;

constexpr int kSayNpc = 0;
constexpr int kSayPlayer = 1;
constexpr int kSayMessage = 2;

constexpr uint16_t kKeyContinue = 3006;
constexpr uint16_t kKeyGoodbye = 1002;
constexpr int kSoundVolume = 10;

constexpr int kArrowWidth = 20;
constexpr int kArrowHeight = 12;
constexpr int kSeparatorHeight = 4;

// Interface picture records of the piece sets.
constexpr uint16_t kDialogFrameRecord = 3090;
constexpr uint16_t kHeaderFrameRecord = 3100;
constexpr uint16_t kLineFrameRecord = 3120;
constexpr uint16_t kInnerFrameRecord = 3190;
constexpr uint16_t kTextButtonRecord = 3130;
constexpr uint16_t kUpArrowRecord = 3170;
constexpr uint16_t kDownArrowRecord = 3172;

struct ServiceSpec
{
    // A bit tested against the NPC type's service mask in ShowTopic. A mask of 9 (1 + 8) gives the
    // Buy/sell and Repair entries, in table order.
    uint8_t nFlag;
    const char* pText;
    uint16_t nCommand;
};

// The service entries in their order in the topic area. Travel (16) and sleeping (32) offer nothing here.
constexpr ServiceSpec kServices[CConversationScreen::kServiceCount] = {
    {1, "Buy/sell", CConversationScreen::kCmdBuySell}, {2, "Training", CConversationScreen::kCmdTraining},
    {8, "Repair", CConversationScreen::kCmdRepair},    {4, "Enchant", CConversationScreen::kCmdEnchant},
    {64, "Cards", CConversationScreen::kCmdCards},
};

// The game's interface picture loaded from the record; null when none is.
CPicture* UiPicture(const CGame* pGame, uint16_t nRecord)
{
    // Both levels can be null: there may be no slot for the record, and a slot may hold no picture
    // yet.
    CPicture* const* pSlot = pGame->FindInterfaceSlots(nRecord);
    return pSlot ? *pSlot : nullptr;
}

// Looks up each record by itself, unlike GatherFrame: piece i comes from record nFirstRecord + i,
// so 3130 gives 3130, 3131 and so on up to the array's size. A missing picture leaves a null in
// its place without shifting the others.
template <size_t N> void GatherSet(const CGame* pGame, uint16_t nFirstRecord, CPicture* (&set)[N])
{
    for (size_t i = 0; i < N; ++i)
        set[i] = pGame ? UiPicture(pGame, static_cast<uint16_t>(nFirstRecord + i)) : nullptr;
}

// A frame set: the nine slots from the first record's slot on. Its centre slot takes no record, so the
// pieces after it are not the records that follow the first.
void GatherFrame(const CGame* pGame, uint16_t nFirstRecord, CPicture* (&set)[kFramePieceCount])
{
    CPicture* const* pSlots = pGame ? pGame->FindInterfaceSlots(nFirstRecord) : nullptr;
    for (int i = 0; i < kFramePieceCount; ++i)
        set[i] = pSlots ? pSlots[i] : nullptr;
}

// An empty id counts as no interior, just like a null one. The result decides whether ShowTopic
// lists the services and whether the last entry reads "Back" or "Goodbye".
bool HasInterior(const CNpcType* pType)
{
    return pType && pType->m_pInteriorId && pType->m_pInteriorId[0];
}

} // namespace

// The topic entries are allocated with new in ShowTopic and belong to this screen;
// HideServiceButtons is what deletes them.
CConversationScreen::~CConversationScreen()
{
    HideServiceButtons();
}

bool CConversationScreen::IsSmall() const
{
    return m_pGame && IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind);
}

bool CConversationScreen::IsLarge() const
{
    return m_pGame && IsLargeScreenDeviceKind(m_pGame->m_nDeviceKind);
}

CConditionContext* CConversationScreen::Context() const
{
    return m_pGame ? &m_pGame->m_ConditionContext : nullptr;
}

void CConversationScreen::Attach(CGame* pGame)
{
    CGameScreen::Attach(pGame);
    // Open does not reset this flag among its own fields, so a value set between Attach and Open
    // lasts until Leave plays the door sound and clears it.
    m_bCityDoor = 0;
    for (CGameFrame& frame : m_Frames)
        frame.Attach(this);
    for (CGameWidget* pWidget : std::initializer_list<CGameWidget*>{
             &m_Face, &m_Name, &m_TextBox, &m_ServiceSeparator, &m_Goodbye, &m_GoodbyeSeparator, &m_Continue,
             &m_ChoiceList, &m_ChoiceUp, &m_ChoiceDown, &m_ChoiceOk, &m_ChoiceCancel})
        pWidget->Attach(this);
    for (CGameBulletItem& item : m_Services)
        item.Attach(this);
    // The topic entries are absent here because they are created afresh, and attached, each time
    // ShowTopic runs.
    for (CGameBulletItem& item : m_AnswerItems)
        item.Attach(this);
}

void CConversationScreen::LoadPictureSets()
{
    GatherFrame(m_pGame, kDialogFrameRecord, m_dialogFrame);
    GatherFrame(m_pGame, kHeaderFrameRecord, m_headerFrame);
    GatherFrame(m_pGame, kLineFrameRecord, m_lineFrame);
    GatherFrame(m_pGame, kInnerFrameRecord, m_innerFrame);
    GatherSet(m_pGame, kTextButtonRecord, m_textButton);
    GatherSet(m_pGame, kUpArrowRecord, m_upArrow);
    GatherSet(m_pGame, kDownArrowRecord, m_downArrow);
}

void CConversationScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    AttachServiceForms();
    if (CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pMain->StopGameSounds(0);
    m_nMargin = IsSmall() ? 1 : 10;
    m_pNpcType = static_cast<CNpcType*>(pValue2);
    m_pNpcObject = static_cast<CMapObject*>(pValue3);
    // The screen object is reused from talk to talk, so all state of the previous one is dropped
    // before anything is looked up. m_nMargin is already set above because BuildControls and the
    // layout of the entries depend on it.
    m_pCurrentList = nullptr;
    m_pCurrentResponse = nullptr;
    m_bOpening = 0;
    m_bGoodbyeMode = 0;
    m_bGoNext = 0;
    m_bGoFirst = 0;
    m_nChainLength = 0;
    // Leaves before the script mode changes or any control is built. OnCommand makes the same test
    // and ignores commands in that state.
    if (!m_pNpcType || !m_pGame)
    {
        DebugHalt("CConversationScreen::Open: no NPC type");
        return;
    }
    // Scripts of the responses speak here, and conditions ask about this NPC.
    m_pGame->m_ScriptHost.m_nMode = kScriptModeConversation;
    m_pGame->m_ScriptHost.m_pNpcType = m_pNpcType;
    // Done before StartGreeting, so the greeting is chosen with the NPC's attitude up to date. The
    // picture sets must likewise be loaded before BuildControls, which hands them to the frames
    // and buttons.
    m_pNpcType->UpdateLikesPlayer(m_pGame, Context());
    LoadPictureSets();
    BuildControls();
    Invalidate();
    Draw();
    // Set after the first full draw and cleared at the end of StartGreeting, so just the greeting
    // gets the reserved line and the no-scroll setting that ShowResponse derives from it.
    m_bOpening = 1;
    StartGreeting();
    ResetInputTick();
}

void CConversationScreen::Resume()
{
    CGameScreen::Resume();
    RefreshTopics();
}

void CConversationScreen::Close()
{
    HideServiceButtons();
    RemoveAnswers();
    m_bChoiceActive = 0;
    CGameScreen::Close();
}

// Without a layout item the frame is left out of the screen's controls, so a layout may omit
// frames it doesn't need.
void CConversationScreen::PlaceFrame(CGameFrame& frame, int nKey, CPicture* const* pPieces, uint32_t nSides,
                                     uint32_t bKeyed)
{
    const CLayoutItem* pItem = m_pGame->FindLayoutItem(kLayoutFormConversation, nKey);
    frame.SetLayout(pItem);
    if (!pItem)
        return;
    frame.SetFrame(CFramePieces{pPieces}, 0, 0, nSides);
    frame.m_bKeyed = bKeyed;
    AddControl(&frame);
}

void CConversationScreen::BuildControls()
{
    RemoveAllControls();
    SetFormId(kLayoutFormConversation);
    SetBackgroundPicture(m_pGame->m_pFormBackground);
    const int nKind = m_pGame->m_nDeviceKind;
    const bool bSmall = IsSmall();
    CPicture* const* pDialogSet = bSmall ? m_innerFrame : m_dialogFrame;
    PlaceFrame(m_Frames[0], kKeyOuterFrame, pDialogSet, kFrameSidesAll, 0);
    PlaceFrame(m_Frames[1], kKeyLeftFrame, pDialogSet, kFrameSideLeft, 0);
    PlaceFrame(m_Frames[2], kKeyBottomFrame, nKind == 10 || nKind == 11 ? m_dialogFrame : m_innerFrame,
               kFrameSideBottom, 0);
    // The header frame's sides depend on the device kind: 5, 7 and 8 get left and bottom, 10, 11
    // and 16 get left alone, and the rest keep the bottom side.
    uint32_t nHeaderSides = kFrameSideBottom;
    if (nKind == 5 || nKind == 7 || nKind == 8)
        nHeaderSides = kFrameSideLeft | kFrameSideBottom;
    else if (nKind == 10 || nKind == 11 || nKind == 16)
        nHeaderSides = kFrameSideLeft;
    PlaceFrame(m_Frames[3], kKeyHeaderFrame, bSmall ? m_innerFrame : m_headerFrame, nHeaderSides, 1);

    if (const CLayoutItem* pItem = m_pGame->FindLayoutItem(kLayoutFormConversation, kKeyFace))
    {
        m_Face.SetLayout(pItem);
        // An NPC type without a portrait id, null or empty, shows the face that the script host
        // holds for the speaker.
        if (m_pNpcType->m_pFaceId && m_pNpcType->m_pFaceId[0])
            m_Face.SetPortrait(m_pNpcType->m_pFaceId, kPanelColour);
        else
            m_Face.SetPicture(m_pGame->m_ScriptHost.GetSpeakerFace(), kPanelColour);
        AddControl(&m_Face);
    }
    if (const CLayoutItem* pItem = m_pGame->FindLayoutItem(kLayoutFormConversation, kKeyName))
    {
        m_Name.SetLayout(pItem);
        m_Name.Setup(m_pNpcType->m_pName ? m_pNpcType->m_pName : "", kNameAlign, kFace, kNameColour,
                     kPanelColour);
        AddControl(&m_Name);
    }
    const CLayoutItem* pText = m_pGame->FindLayoutItem(kLayoutFormConversation, kKeyText);
    m_TextBox.SetLayout(pText);
    m_TextBox.Setup(kFace, kNpcColour, kPlayerColour, kMessageColour, kPanelColour,
                    m_pGame->m_pFormBackground);
    // Lines still waiting from an earlier talk would otherwise come out ahead of the new greeting.
    m_TextBox.m_pendingLines.Reset();
    if (pText)
        AddControl(&m_TextBox);

    m_nAnswersShown = 0;
    m_nAnswerLines = 0;
    m_bChoiceActive = 0;
    // The choice controls get their pictures and commands here but aren't added to the screen;
    // ShowChoiceList places and adds them once a script has asked for a choice.
    m_ChoiceList.m_nId = kCmdChoiceList;
    m_ChoiceList.SetFont(kFace, kEntryText, kTopicBackground, nullptr);
    m_ChoiceUp.SetPictureSet(m_upArrow, kCmdChoiceUp, 0, 1);
    m_ChoiceDown.SetPictureSet(m_downArrow, kCmdChoiceDown, 0, 1);
    m_ChoiceOk.SetPictureSetText(m_textButton, "Ok", kCmdChoiceOk, kFace, kButtonText, kPanelColour,
                                 kButtonPressedText, kPanelColour, 0, 1);
    m_ChoiceCancel.SetPictureSetText(m_textButton, "Cancel", kCmdChoiceCancel, kFace, kButtonText,
                                     kPanelColour, kButtonPressedText, kPanelColour, 0, 1);
    for (CGameButton* pButton : {&m_ChoiceUp, &m_ChoiceDown, &m_ChoiceOk, &m_ChoiceCancel})
        pButton->m_bCommandOnPress = 0;

    const CLayoutItem* pArea = m_pGame->FindLayoutItem(kLayoutFormConversation, kKeyTopicArea);
    if (!pArea)
    {
        DebugHalt("CConversationScreen: the layout has no topic area");
        m_nAreaX = m_nAreaY = m_nAreaWidth = m_nAreaHeight = 0;
        return;
    }
    // Layout positions are relative to the screen, while the entries are placed in absolute
    // coordinates, so the screen's own origin is added once here.
    m_nAreaX = m_nX + pArea->m_nX;
    m_nAreaY = m_nY + pArea->m_nY;
    m_nAreaWidth = pArea->m_nWidth;
    m_nAreaHeight = pArea->m_nHeight;
}

void CConversationScreen::SetupEntry(CGameBulletItem& item, const char* pText, uint16_t nCommand, int x,
                                     int y, int w, uint32_t nBackground, int16_t nHotKey)
{
    // The extra pixel keeps lines apart, and the result is 1 when there is no font. The width is
    // held to at least 1 because a missing topic area gives 0 - 10 = -10 with the wide margin.
    const int nLineHeight = (m_pFont ? m_pFont->GetHeight() : 0) + 1;
    item.SetupAt(pText, nCommand, x, y, std::max(w, 1), nLineHeight, kFace, kEntryText, kEntryPressed,
                 nBackground, nHotKey);
}

void CConversationScreen::Pause() const
{
    if (m_nResponsePause)
        DelayTicks(m_nResponsePause);
}

// Macros are expanded before the number glyphs are formatted, so that numbers a macro brings in
// are formatted as well. The last argument of AddText is 0 while a chain flag is set; ShowResponse
// therefore calls this before it clears the flags, which at that point still belong to the
// response before.
void CConversationScreen::SayLine(const char* pText, int nColor)
{
    CGameString text(pText ? pText : "");
    if (m_pGame)
        m_pGame->m_ScriptHost.ExpandTextMacros(text);
    FormatNumberGlyphs(text);
    m_TextBox.AddText(text.GetString(), nColor, m_bGoNext || m_bGoFirst ? 0 : 1);
}

// FindGreeting fills the list and the response by reference. With no response the NPC says
// "(silence)" and the topics open at once, so the player can always go on.
void CConversationScreen::StartGreeting()
{
    m_pNpcType->FindGreeting(m_pCurrentList, m_pCurrentResponse, Context());
    if (m_pCurrentResponse)
        ShowResponse();
    else
    {
        SayLine("(silence)", kSayNpc);
        ShowTopic();
        EnableEntries();
        m_bGoNext = 0;
        m_bGoFirst = 0;
        m_TextBox.Draw();
    }
    m_TextBox.m_bNoScroll = 0;
    m_bOpening = 0;
}

// Clears the slots first, so that answers of the previous response can't be chosen by mistake. A
// slot whose answer is not available stays null, and gaps between filled slots are allowed.
int CConversationScreen::CollectAnswers()
{
    std::fill(std::begin(m_answers), std::end(m_answers), nullptr);
    if (!m_pCurrentResponse || !m_pCurrentResponse->HasAnswers())
        return 0;
    return m_pCurrentResponse->GetAvailableAnswers(m_answers, Context());
}

// Lays out the available answers at the text box's width to learn how many lines they wrap to,
// without adding them to the screen. Items are filled without gaps while the commands keep the
// slot number: with slots 0 and 2 filled, items 0 and 1 carry kCmdAnswer + 0 and kCmdAnswer + 2.
// The y given here is provisional; ShowAnswers sets the real one.
int CConversationScreen::MeasureAnswers()
{
    const int nWidth = m_TextBox.m_nWidth - m_nMargin;
    int nLines = 0;
    for (int s = 0, k = 0; s < kTopicAnswerSlots; ++s)
    {
        if (!m_answers[s])
            continue;
        CGameString text(m_answers[s]->GetText() ? m_answers[s]->GetText() : "");
        m_pGame->m_ScriptHost.ExpandTextMacros(text);
        CGameBulletItem& item = m_AnswerItems[k++];
        item.SetupAt(text.GetString(), static_cast<uint16_t>(kCmdAnswer + s), m_TextBox.m_nX + m_nMargin,
                     m_TextBox.m_nY, std::max(nWidth, 1), 1, kFace, kAnswerText, kEntryPressed, kPanelColour,
                     0);
        nLines += item.m_nLineCount;
    }
    return nLines;
}

void CConversationScreen::ShowAnswers()
{
    const int nLines = MeasureAnswers();
    int nShown = 0;
    for (const CTopicAnswer* pAnswer : m_answers)
        nShown += pAnswer ? 1 : 0;
    m_nAnswersShown = nShown;
    m_nAnswerLines = nLines;
    // Blank lines make room at the end of the text, and the answers are drawn over them.
    // ChooseAnswer and RefreshTopics later take the same m_nAnswerLines off the used count, so the
    // two must stay in step.
    m_TextBox.AddBlankLines(nLines);
    const int nKind = m_pGame->m_nDeviceKind;
    if ((nKind == 5 || nKind == 8) && nLines > 7)
        m_TextBox.m_bReservedLine = 0;
    const int nLineHeight = m_TextBox.m_nFontHeight + 1;
    // The answers start where the blank lines do. With the box at y 100, a line height of 12, 9
    // used lines and 3 answer lines, that is 100 + 12 * 6 = 172.
    int y = m_TextBox.m_nY + nLineHeight * (m_TextBox.m_nUsedLineCount - nLines);
    for (int k = 0; k < nShown; ++k)
    {
        CGameBulletItem& item = m_AnswerItems[k];
        item.SetPosition(m_TextBox.m_nX + m_nMargin, y);
        AddControl(&item);
        item.Draw();
        y += nLineHeight * item.m_nLineCount;
    }
}

// Takes the items off the screen but leaves m_answers and m_nAnswerLines alone; callers that still
// need them read them first and clear them afterwards.
void CConversationScreen::RemoveAnswers()
{
    for (CGameBulletItem& item : m_AnswerItems)
        RemoveControl(&item);
    m_nAnswersShown = 0;
}

void CConversationScreen::ShowContinue()
{
    m_Continue.SetPictureSetText(m_textButton, "Continue", kCmdContinue, kFace, kButtonText, kPanelColour,
                                 kButtonPressedText, kPanelColour, kKeyContinue, 1);
    m_Continue.m_bCommandOnPress = 0;
    const bool bSmall = IsSmall();
    // Puts the button in the lower right corner of the text. For a box at x 10, 200 wide, and a
    // button 60 wide, a screen that is not small gives 10 + 200 - 60 - 5 = 145. The top is level
    // with the last visible line, moved by a few pixels.
    const int x = m_TextBox.m_nX + m_TextBox.m_nWidth - m_Continue.m_nWidth + (bSmall ? 1 : -5);
    const int y = m_TextBox.m_nY + (m_TextBox.m_nVisibleLineCount - 1) * (m_TextBox.m_nFontHeight + 1) +
                  (bSmall ? 2 : -3);
    m_Continue.SetPosition(std::max(x, 0), std::max(y, 0));
    AddControl(&m_Continue);
    m_Continue.Draw();
}

// Shows m_pCurrentResponse and decides what the player may do next. The tests go in a fixed order:
// Continue for text that doesn't fit, then answers, a choice list, goodbye mode, and last the
// topics, perhaps followed by a chained response. The earlier cases return, so later ones may rely
// on none of them holding.
void CConversationScreen::ShowResponse()
{
    CTopic* pTopic = m_pCurrentResponse;
    if (!pTopic)
        return;
    m_TextBox.m_bReservedLine = m_bOpening || m_TextBox.m_pendingLines.GetCount() > 0 ? 1 : 0;
    m_TextBox.m_bNoScroll = m_bOpening;
    SayLine(pTopic->GetText(), kSayNpc);
    // Cleared after the text is added but before the script runs, so that what the script sets
    // below counts for this response and not for the one before it.
    m_bGoNext = 0;
    m_bGoFirst = 0;
    DisableEntries();
    if (pTopic->GetCode() && pTopic->GetCodeLength() > 0)
        m_pGame->m_ScriptEngine.RunCode(pTopic->GetCode(), pTopic->GetCodeLength());
    // The script may have ended the screen's use of this response (a new Open, or Close).
    if (m_pCurrentResponse != pTopic)
        return;

    const int nAnswers = CollectAnswers();
    bool bTooLong = false;
    if (nAnswers > 0)
        bTooLong =
            MeasureAnswers() + m_TextBox.m_pendingLines.GetCount() >= m_TextBox.m_nVisibleLineCount - 1;
    if (!m_bGoNext && !m_bGoFirst)
        m_TextBox.Draw();
    if (m_TextBox.m_nFedCount != 0 || bTooLong)
    {
        ShowContinue();
        return;
    }
    if (nAnswers > 0)
    {
        ShowAnswers();
        // m_bGoFirst is deliberately not cleared with it: ChooseAnswer reads that flag to decide
        // where the search for the next response starts.
        m_bGoNext = 0;
        return;
    }
    if (m_bChoiceActive)
    {
        ShowChoiceList(1, 0);
        m_bGoNext = 0;
        m_bGoFirst = 0;
        return;
    }
    // Answers are numbered from 1, so 0 tells the script host that none is chosen.
    m_pGame->m_ScriptHost.SetAnswer(0);
    if (m_bGoodbyeMode)
    {
        EnterGoodbyeMode();
        m_bGoNext = 0;
        m_bGoFirst = 0;
        return;
    }
    // The topics are collected again after the script has run, since it may have changed what
    // their conditions depend on.
    ShowTopic();
    EnableEntries();
    if (m_bGoNext || m_bGoFirst)
    {
        // SetGoNext searches onward from this response, SetGoFirst from the start of the list, for
        // which null is passed. If a script set both, going to the next one wins.
        CTopic* pNext =
            m_pCurrentList ? m_pCurrentList->FindNextTopic(m_bGoNext ? pTopic : nullptr, Context()) : nullptr;
        // Each step of a chain shows a response at most once per response of the list; a loop ends there.
        const int nLimit = m_pCurrentList ? m_pCurrentList->GetTopicCount() : 0;
        if (pNext && m_nChainLength < nLimit)
        {
            // The count is the depth of the nested ShowResponse calls, so it is raised before the
            // call and lowered after it. In a list of 3 responses the fourth step is refused and
            // the talk returns to the topics.
            ++m_nChainLength;
            m_TextBox.Draw();
            Pause();
            m_pCurrentResponse = pNext;
            ShowResponse();
            --m_nChainLength;
        }
        else
        {
            m_bGoNext = 0;
            m_bGoFirst = 0;
            m_pGame->m_ScriptHost.SetAnswer(0);
            m_TextBox.Draw();
            ShowTopic();
            EnableEntries();
        }
    }
    m_bGoNext = 0;
    m_bGoFirst = 0;
}

// Draws the player's line and waits before the NPC replies, so the two don't appear at once. A
// null pNext means the list has nothing more to say, and the topics come back.
void CConversationScreen::GoOnAfterPlayer(CTopic* pNext)
{
    m_TextBox.Draw();
    Pause();
    if (pNext)
    {
        m_pCurrentResponse = pNext;
        ShowResponse();
    }
    else
        BackToTopics();
}

void CConversationScreen::BackToTopics()
{
    m_pGame->m_ScriptHost.SetAnswer(0);
    m_TextBox.Draw();
    ShowTopic();
    EnableEntries();
}

void CConversationScreen::ChooseAnswer(int nSlot)
{
    // Only an answer on show can be chosen.
    if (nSlot < 0 || nSlot >= kTopicAnswerSlots || !m_answers[nSlot] || m_nAnswersShown == 0 ||
        !m_pCurrentResponse)
    {
        DebugHalt("CConversationScreen: an answer that is not offered");
        return;
    }
    // Set before the search for the next response, and kept while that response's script runs; it
    // goes back to 0 once the topics return.
    m_pGame->m_ScriptHost.SetAnswer(nSlot + 1);
    // Gives back the lines reserved for the answers, so the player's chosen line takes their
    // place: 9 used lines less 3 answer lines leaves 6.
    m_TextBox.m_nUsedLineCount = std::max(m_TextBox.m_nUsedLineCount - m_nAnswerLines, 0);
    const int nKind = m_pGame->m_nDeviceKind;
    if ((nKind == 5 || nKind == 8) && m_TextBox.m_nFedCount >= m_TextBox.m_nVisibleLineCount - 1)
        m_TextBox.Clear();
    // GetAnswerText counts from 1 while the slots count from 0. The text has to be fetched here,
    // while m_pCurrentResponse is still the response that was asked.
    SayLine(m_pCurrentResponse->GetAnswerText(nSlot + 1), kSayPlayer);
    CTopic* pNext = m_pCurrentList
                        ? m_pCurrentList->FindNextTopic(m_bGoFirst ? nullptr : m_pCurrentResponse, Context())
                        : nullptr;
    RemoveAnswers();
    std::fill(std::begin(m_answers), std::end(m_answers), nullptr);
    m_nAnswerLines = 0;
    GoOnAfterPlayer(pNext);
}

void CConversationScreen::ShowChoiceList(int bDraw, int bKeep)
{
    if (!m_bChoiceActive)
        return;
    const int nSelection = m_ChoiceList.m_nSelection;
    m_ChoiceList.FitToContents(std::max(m_TextBox.m_nWidth - 10, 0), kMaxChoiceRows);
    // Fitting selects the first row; the player has not chosen yet.
    m_ChoiceList.m_nSelection = nSelection;
    const int nCount = m_ChoiceList.m_items.GetCount();
    m_nChoiceRows = std::min(nCount, kMaxChoiceRows);
    // One line more than the rows is reserved, and EndChoice takes off the same rows + 1. A
    // nonzero bKeep is for a list whose lines are already reserved and must not be counted twice.
    if (!bKeep)
        m_TextBox.AddBlankLines(m_nChoiceRows + 1);
    const int nLineHeight = m_TextBox.m_nFontHeight + 1;
    const int x = m_TextBox.m_nX + m_nMargin;
    const int y = m_TextBox.m_nY + nLineHeight * (m_TextBox.m_nUsedLineCount - m_nChoiceRows - 1);
    const int nFitted = std::min<int>(m_ChoiceList.m_nWidth, std::max(m_TextBox.m_nWidth - 10, 0));
    // The list is at least two thirds of the text box wide and, when its rows are long, at most 10
    // pixels narrower than the box. In a box 300 wide, rows that need 120 get 200, and rows that
    // need 400 get 290.
    const int w = std::max(nFitted, m_TextBox.m_nWidth * 2 / 3);
    m_ChoiceList.SetRect(x, std::max(y, 0), w, m_ChoiceList.m_nHeight);
    m_ChoiceList.m_nRowsPerPage = m_nChoiceRows;
    AddControl(&m_ChoiceList);
    const int nRight = m_ChoiceList.m_nX + m_ChoiceList.m_nWidth;
    const int nBottom = m_ChoiceList.m_nY + m_ChoiceList.m_nHeight;
    // The arrows are added just when some rows don't fit on the page.
    if (nCount > m_nChoiceRows)
    {
        m_ChoiceUp.SetRect(nRight + 5, m_ChoiceList.m_nY, kArrowWidth, kArrowHeight);
        m_ChoiceDown.SetRect(nRight + 5, std::max(nBottom - kArrowHeight, 0), kArrowWidth, kArrowHeight);
        AddControl(&m_ChoiceUp);
        AddControl(&m_ChoiceDown);
    }
    m_ChoiceOk.SetPosition(m_ChoiceList.m_nX + 20, nBottom + 5);
    m_ChoiceCancel.SetPosition(m_ChoiceOk.m_nX + m_ChoiceOk.m_nWidth + 10, nBottom + 5);
    AddControl(&m_ChoiceOk);
    AddControl(&m_ChoiceCancel);
    if (m_ChoiceList.m_nSelection >= 0)
        m_ChoiceList.ScrollToSelection();
    if (bDraw)
    {
        for (CGameWidget* pWidget : std::initializer_list<CGameWidget*>{
                 &m_ChoiceList, &m_ChoiceUp, &m_ChoiceDown, &m_ChoiceOk, &m_ChoiceCancel})
            if (pWidget->IsVisible())
                pWidget->Draw();
    }
}

void CConversationScreen::RemoveChoiceList()
{
    for (CGameWidget* pWidget : std::initializer_list<CGameWidget*>{&m_ChoiceList, &m_ChoiceUp, &m_ChoiceDown,
                                                                    &m_ChoiceOk, &m_ChoiceCancel})
        RemoveControl(pWidget);
    m_bChoiceActive = 0;
}

void CConversationScreen::EndChoice(int bOk)
{
    if (!m_bChoiceActive)
        return;
    const char* pKey = m_ChoiceList.GetSelectedKey();
    const char* pText = m_ChoiceList.GetSelectedText();
    // Ok without a chosen row does nothing and the list stays open; Cancel needs no row. This
    // check stands before any change to the text box, so an ignored Ok leaves no trace.
    if (bOk && m_ChoiceList.m_nSelection < 0)
        return;
    m_TextBox.m_nUsedLineCount = std::max(m_TextBox.m_nUsedLineCount - m_nChoiceRows - 1, 0);
    if (bOk)
    {
        // The row's text less its two-character prefix.
        SayLine(StrLen(pText) > 2 ? pText + 2 : "", kSayPlayer);
        m_pGame->m_ScriptHost.SetObjectListResult(pKey);
    }
    else
    {
        SayLine("...", kSayPlayer);
        m_pGame->m_ScriptHost.SetObjectListResult("");
    }
    // Cancel also moves on to the next response, with "..." as the player's line. After
    // RefreshTopics has cleared the current list, the result is null and the talk returns to the
    // topics.
    CTopic* pNext = m_pCurrentList && m_pCurrentResponse
                        ? m_pCurrentList->FindNextTopic(m_pCurrentResponse, Context())
                        : nullptr;
    RemoveChoiceList();
    GoOnAfterPlayer(pNext);
}

void CConversationScreen::OnContinue()
{
    RemoveControl(&m_Continue);
    // With the count back at 0, the next draw can bring in the rest of the waiting text. If it is
    // nonzero again afterwards, Continue is shown once more.
    m_TextBox.m_nFedCount = 0;
    m_TextBox.m_bReservedLine = m_TextBox.m_pendingLines.GetCount() > 0 ? 1 : 0;
    m_TextBox.Draw();
    const int nAnswers = CollectAnswers();
    bool bTooLong = false;
    if (nAnswers > 0)
    {
        const int nLines = MeasureAnswers() + m_TextBox.m_pendingLines.GetCount();
        const int nKind = m_pGame->m_nDeviceKind;
        // Kinds 5 and 8 may fill the box completely: with 10 visible lines, 10 fit there, while on
        // the others 9 is already too many.
        bTooLong = nKind == 5 || nKind == 8 ? nLines > m_TextBox.m_nVisibleLineCount
                                            : nLines >= m_TextBox.m_nVisibleLineCount - 1;
    }
    if (m_TextBox.m_nFedCount != 0 || bTooLong)
    {
        ShowContinue();
        DisableEntries();
        return;
    }
    if (nAnswers > 0)
        ShowAnswers();
    else if (m_bChoiceActive)
    {
        ShowChoiceList(1, 0);
        m_bGoNext = 0;
        m_bGoFirst = 0;
    }
    else
    {
        m_bGoNext = 0;
        m_bGoFirst = 0;
        m_pGame->m_ScriptHost.SetAnswer(0);
        ShowTopic();
        EnableEntries();
    }
}

// Each entry leaves the screen's control list before it is deleted, so no control points to freed
// memory. Clearing m_topics also ends the validity of the topic commands, which are indexes into
// it.
void CConversationScreen::HideServiceButtons()
{
    for (CGameBulletItem& item : m_Services)
        item.Hide();
    m_ServiceSeparator.Hide();
    m_GoodbyeSeparator.Hide();
    m_Goodbye.Hide();
    for (CTopicEntry& entry : m_topics)
    {
        RemoveControl(entry.pItem);
        delete entry.pItem;
    }
    m_topics.clear();
}

// Rebuilds the whole topic area from the NPC's present state, from top to bottom: services,
// separator, topics, and the goodbye entry. Entries of the last build are freed first, so no
// pointer to one may be kept across this call.
void CConversationScreen::ShowTopic()
{
    HideServiceButtons();
    if (!m_pNpcType || !m_pGame)
        return;
    CGameArray<CTopicMatch> matches(4);
    m_pNpcType->CollectTopics(matches, Context());
    const bool bSmall = IsSmall();
    const bool bLarge = IsLarge();
    const int nKind = m_pGame->m_nDeviceKind;
    const int x = m_nAreaX + m_nMargin;
    const int w = m_nAreaWidth - m_nMargin;
    int y = m_nAreaY;
    // For an NPC with an interior the services aren't listed here.
    if (m_pNpcType->GetServices() && !HasInterior(m_pNpcType))
    {
        const int nStep = bSmall ? 16 : bLarge ? 28 : 22;
        bool bAny = false;
        for (int i = 0; i < kServiceCount; ++i)
        {
            if (!(m_pNpcType->GetServices() & kServices[i].nFlag))
                continue;
            SetupEntry(m_Services[i], kServices[i].pText, kServices[i].nCommand, x, y, w, kPanelColour, 0);
            AddControl(&m_Services[i]);
            y += nStep;
            bAny = true;
        }
        // Travel and sleeping alone give no entries and no separator.
        if (bAny)
        {
            if (!bSmall)
            {
                // Worked through on a screen neither small nor large, with the area at y 100 and
                // two services: they stand at 100 and 122, y becomes 144, the separator goes to
                // 141 and, except on kinds 5 and 8, the first topic to 147.
                m_ServiceSeparator.SetRect(m_nAreaX + 2, bLarge ? y : y - 3, std::max(m_nAreaWidth - 4, 0),
                                           kSeparatorHeight);
                m_ServiceSeparator.SetFrame(CFramePieces{m_lineFrame}, 0, 0, kFrameSideBottom);
                AddControl(&m_ServiceSeparator);
            }
            if (bLarge)
                y += 5;
            if (nKind != 5 && nKind != 8)
                y += 3;
        }
    }
    for (int i = 0; i < matches.GetCount(); ++i)
    {
        const CTopicMatch* pMatch = matches.GetAt(i);
        CTopicEntry entry;
        // Copied because matches lives only until this function returns, while the entry is needed
        // when the player taps it.
        entry.match = *pMatch;
        entry.pItem = new CGameBulletItem;
        entry.pItem->Attach(this);
        // The command carries the entry's index, taken before the push_back below, and OnCommand
        // subtracts kCmdTopic to get it back. The topic commands must stay below kCmdContinue,
        // where their range ends.
        SetupEntry(*entry.pItem, pMatch->pTitle ? pMatch->pTitle : "",
                   static_cast<uint16_t>(kCmdTopic + static_cast<int>(m_topics.size())), x, y, w,
                   kTopicBackground, 0);
        AddControl(entry.pItem);
        // A long title can wrap, so the step is the item's own height and not a fixed one.
        y += entry.pItem->m_nHeight;
        m_topics.push_back(entry);
    }
    ShowGoodbyeButton();
}

void CConversationScreen::RefreshTopics()
{
    // A visible but disabled goodbye entry shows that the talk is waiting for the player
    // elsewhere. It must be read before the rebuild below replaces the entries. If answers were on
    // show they are gone now, so bWaiting is dropped and the topics become the way on.
    bool bWaiting = m_Goodbye.IsVisible() && !m_Goodbye.IsEnabled();
    // The editor's changes give the NPC new lists: the response on show is forgotten, and its answers, which
    // need it, go. Continue and a choice list go on without it.
    m_pCurrentList = nullptr;
    m_pCurrentResponse = nullptr;
    if (m_nAnswersShown > 0)
    {
        m_TextBox.m_nUsedLineCount = std::max(m_TextBox.m_nUsedLineCount - m_nAnswerLines, 0);
        RemoveAnswers();
        std::fill(std::begin(m_answers), std::end(m_answers), nullptr);
        m_nAnswerLines = 0;
        m_pGame->m_ScriptHost.SetAnswer(0);
        bWaiting = false;
    }
    HideServiceButtons();
    ShowTopic();
    if (bWaiting)
        DisableEntries();
    else
        EnableEntries();
    Draw();
}

void CConversationScreen::ShowGoodbyeButton()
{
    const int nKind = m_pGame->m_nDeviceKind;
    const bool bSmall = IsSmall();
    const bool bLarge = IsLarge();
    const char* pText = HasInterior(m_pNpcType) ? "Back" : "Goodbye";
    const int nBottom = m_nAreaY + m_nAreaHeight;
    // These kinds put the entry right under the header frame, without a separator. The others put
    // it at the bottom of the topic area: on a screen neither small nor large, with the bottom at
    // 400, the separator is at 374 and the entry at 378.
    if (nKind == 5 || nKind == 7 || nKind == 8)
    {
        const CGameFrame& header = m_Frames[3];
        SetupEntry(m_Goodbye, pText, kCmdGoodbye, header.m_nX + m_nMargin + 10,
                   header.m_nY + header.m_nHeight + 2, m_nAreaWidth - m_nMargin, kPanelColour, kKeyGoodbye);
    }
    else
    {
        const int b = bSmall ? 20 : bLarge ? 36 : 26;
        const int f = bSmall ? 16 : bLarge ? 28 : 22;
        m_GoodbyeSeparator.SetRect(m_nAreaX + 2, std::max(nBottom - b, 0), std::max(m_nAreaWidth - 4, 0),
                                   kSeparatorHeight);
        m_GoodbyeSeparator.SetFrame(CFramePieces{bSmall ? m_innerFrame : m_lineFrame}, 0, 0,
                                    kFrameSideBottom);
        AddControl(&m_GoodbyeSeparator);
        SetupEntry(m_Goodbye, pText, kCmdGoodbye, m_nAreaX + m_nMargin, std::max(nBottom - f, 0),
                   m_nAreaWidth - m_nMargin, kPanelColour, kKeyGoodbye);
    }
    AddControl(&m_Goodbye);
}

// From here on leaving is the one entry offered. The mode lasts until the next Open, and it has to
// be set before EnableEntries, which acts on it.
void CConversationScreen::EnterGoodbyeMode()
{
    HideServiceButtons();
    ShowGoodbyeButton();
    m_bGoodbyeMode = 1;
    EnableEntries();
    Draw();
}

// In goodbye mode this hides the topics and services instead of enabling them, so a caller may run
// ShowTopic first and still end up with the goodbye entry alone.
void CConversationScreen::EnableEntries()
{
    if (m_Goodbye.IsVisible())
        m_Goodbye.Enable(1);
    if (m_bGoodbyeMode)
    {
        for (CTopicEntry& entry : m_topics)
            entry.pItem->Hide();
        for (CGameBulletItem& item : m_Services)
            item.Hide();
        m_ServiceSeparator.Hide();
        return;
    }
    for (CGameBulletItem& item : m_Services)
        if (item.IsVisible())
            item.Enable(1);
    for (CTopicEntry& entry : m_topics)
        entry.pItem->Enable(1);
}

void CConversationScreen::DisableEntries()
{
    for (CGameBulletItem& item : m_Services)
        if (item.IsVisible())
            item.Disable();
    if (m_Goodbye.IsVisible())
        m_Goodbye.Disable();
    for (CTopicEntry& entry : m_topics)
    {
        if (m_bGoodbyeMode)
            entry.pItem->Hide();
        else
            entry.pItem->Disable();
    }
}

int CConversationScreen::ChooseTopic(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_topics.size()))
    {
        DebugHalt("CConversationScreen: a topic command without its topic");
        return 0;
    }
    // A copy, since ShowResponse can rebuild m_topics and free the entry it came from.
    const CTopicMatch match = m_topics[static_cast<size_t>(nIndex)].match;
    m_pCurrentList = match.pList;
    // A list without a question starts with the NPC's response, with no line from the player.
    if (match.pList && match.pList->GetQuestion() && match.pList->GetQuestion()[0])
        SayLine(match.pList->GetQuestion(), kSayPlayer);
    m_pCurrentResponse = match.pTopic;
    ShowResponse();
    return 0;
}

int CConversationScreen::OpenShop()
{
    // Returning 0 keeps the conversation open when there is no shop screen. Otherwise the
    // hand-over fields are filled and this screen stays suspended, so that Resume can refresh the
    // topics afterwards.
    if (!m_pGame->GetScreen(kScreenShop))
        return 0;
    m_nHandOver1 = 0;
    m_pHandOver2 = m_pNpcType;
    m_pHandOver3 = m_pNpcObject;
    m_bKeepSuspended = 1;
    return kScreenShop;
}

int CConversationScreen::Leave()
{
    m_pGame->m_ScriptHost.m_nMode = kScriptModeMainGame;
    if (m_bCityDoor)
        m_pGame->m_sounds.PlaySound("bsnd_cdoorclose", kSoundVolume);
    m_bCityDoor = 0;
    // Back goes to the NPC services screen that the talk began on; an interior that the editor gave the NPC
    // during the talk changes only the entry's text.
    const int nStacked = m_pGame->m_pScreenStack ? m_pGame->m_pScreenStack->GetCount() : 0;
    // The last element of the stack is the screen directly below this one. With an empty stack
    // there is nothing to go back to, and Leave names the main game screen instead.
    const bool bFromServices = nStacked > 0 && m_pGame->m_pScreenStack->GetAt(nStacked - 1) ==
                                                   m_pGame->GetScreen(kScreenNpcServices);
    // In the editor's test play the talk may have been the whole test; if the host ends it, no
    // screen change is asked for. A talk begun on the services screen returns there first.
    if (!bFromServices && g_pEditorHost && g_pEditorHost->EndTestPlayer(1))
        return 0;
    // Back to the screen below: the NPC services screen, or the play screen that the talk began on.
    return nStacked > 0 ? static_cast<int>(kScreenBack) : static_cast<int>(kScreenMainGame);
}

// Returns the id of the screen to change to, or 0 to stay.
int CConversationScreen::OnCommand(uint16_t nCommand)
{
    if (!m_pGame || !m_pNpcType)
        return 0;
    // An open service form gets every command first, before the ranges below could take one of its
    // numbers for a topic or an answer.
    if (m_nModalState != kModalNone || (nCommand == kMessageOk && m_pModal))
        return OnServiceFormCommand(nCommand);
    if (nCommand >= kCmdTopic && nCommand < kCmdContinue)
        return ChooseTopic(nCommand - kCmdTopic);
    if (nCommand >= kCmdAnswer && nCommand < kCmdAnswer + kTopicAnswerSlots)
    {
        ChooseAnswer(nCommand - kCmdAnswer);
        return 0;
    }
    switch (nCommand)
    {
    case kCmdContinue:
        OnContinue();
        return 0;
    case kCmdBuySell:
        return OpenShop();
    case kCmdGoodbye:
        return Leave();
    case kCmdChoiceList:
    case kKeyFace: // the face picture gives its key when tapped; a tap on it does nothing
        return 0;
    case kCmdChoiceUp:
        if (m_ChoiceList.m_nFirstShown > 0)
        {
            m_ChoiceList.PageUp();
            m_ChoiceList.Draw();
        }
        return 0;
    case kCmdChoiceDown:
        // Pages down while rows remain below: with 7 items and 5 to a page, 0 + 5 < 7 allows it
        // from the top.
        if (m_ChoiceList.m_nFirstShown + m_ChoiceList.m_nRowsPerPage < m_ChoiceList.m_items.GetCount())
        {
            m_ChoiceList.PageDown();
            m_ChoiceList.Draw();
        }
        return 0;
    case kCmdChoiceOk:
        EndChoice(1);
        return 0;
    case kCmdChoiceCancel:
        EndChoice(0);
        return 0;
    case kCmdEnchant:
    case kCmdTraining:
    case kCmdRepair:
    case kCmdCards:
        return OpenService(nCommand);
    default:
        DebugHalt("CConversationScreen: unknown command");
        return 0;
    }
}

// Unlike SayLine, this doesn't expand macros, and it passes 0 to AddText whatever the chain flags
// say.
void CConversationScreen::AddMessage(const char* pText, int)
{
    CGameString text(pText ? pText : "");
    FormatNumberGlyphs(text);
    m_TextBox.AddText(text.GetString(), kSayMessage, 0);
}

void CConversationScreen::BeginChoices()
{
    m_bChoiceActive = 1;
    m_ChoiceList.ResetContent();
    // No row is chosen at first, which is what lets EndChoice refuse an early Ok. The list itself
    // appears later, when ShowResponse or OnContinue finds m_bChoiceActive set.
    m_ChoiceList.m_nSelection = -1;
    m_ChoiceList.m_nFirstShown = 0;
}

void CConversationScreen::AddChoice(const char* pId, const char* pTitle)
{
    if (!m_bChoiceActive)
        return;
    // Both prefixes are two characters long because EndChoice cuts two off the chosen row; a
    // prefix of another length has to be changed there too.
    CGameString text(IsSmall() ? "-\x0B" : "- ");
    text.Append(pTitle ? pTitle : "");
    m_ChoiceList.AddItem(pId ? pId : "", text.GetString(), 0);
}

void CConversationScreen::EndConversation()
{
    if (m_pGame && m_pNpcType)
        EnterGoodbyeMode();
}

void CConversationScreen::SetGoNext()
{
    // Takes effect when ShowResponse looks at it after the script; a flag set before that call is
    // cleared ahead of the script.
    m_bGoNext = 1;
}

void CConversationScreen::SetGoFirst()
{
    m_bGoFirst = 1;
}
