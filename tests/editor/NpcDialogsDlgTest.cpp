/*
 * Tests the dialog that edits the topics and greetings of a dialogue block, and the picker that
 * adds shared lists to an NPC block. Each test builds a shared block in the game and an NPC block
 * that refers to it, opens a dialog on one of them, works its controls by id and reads back the
 * widgets or the data. The main dialog changes only its working copy, m_pWork, which a test copies
 * into the block itself when it wants the result there; the picker changes the NPC block directly.
 * Prompts are answered by handlers registered before the click that opens them.
 */
#include "editor/dialogs/story/NpcDialogsDlg.h"

#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/story/SharedDialoguesDlg.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/ScriptFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace script_testing;
using testing_support::Ctl;
using testing_support::ListRowTexts;
using testing_support::SelectListRow;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

// These ids belong to the main dialog. A prompt numbers its controls separately: 1007 is the
// question here but the name box in the prompts, and 1171 is a button here but a label in CIdDlg.
constexpr int kTopics = 1165;
constexpr int kGreetings = 1166;
constexpr int kNewTopic = 1167;
constexpr int kRenameTopic = 1169;
constexpr int kDeleteTopic = 1170;
constexpr int kTopicUp = 1178;
constexpr int kTopicDown = 1185;
constexpr int kAddSharedTopic = 1171;
constexpr int kAddSharedGreeting = 1177;
constexpr int kListName = 1163;
constexpr int kQuestion = 1007;
constexpr int kResponses = 1147;
constexpr int kNewResponse = 1174;
constexpr int kDeleteResponse = 1175;
constexpr int kCloneResponse = 1179;
constexpr int kMoveDown = 1180;
constexpr int kMoveUp = 1181;
constexpr int kResultText = 1006;
// Kind, argument, operator and value of the first response condition, of the initial condition and of
// the first answer; the answer's text box.
constexpr int kCond1[4] = {1126, 1127, 1128, 1129};
constexpr int kInitial[4] = {1164, 1182, 1183, 1184};
constexpr int kAnswer1[4] = {1146, 1148, 1149, 1150};
constexpr int kAnswer1Text = 1008;

// Every control that changes a list or a response (not the two lists of lists, Ok and Cancel).
const std::vector<int> kEditControls = {kNewTopic,
                                        kRenameTopic,
                                        kDeleteTopic,
                                        kTopicUp,
                                        kTopicDown,
                                        1168,
                                        1172,
                                        1173,
                                        1186,
                                        1187,
                                        1164,
                                        1182,
                                        1183,
                                        1184,
                                        kQuestion,
                                        kNewResponse,
                                        kDeleteResponse,
                                        kCloneResponse,
                                        kMoveDown,
                                        kMoveUp,
                                        1126,
                                        1127,
                                        1128,
                                        1129,
                                        1142,
                                        1143,
                                        1144,
                                        1145,
                                        kResultText,
                                        1146,
                                        1148,
                                        1149,
                                        1150,
                                        1008,
                                        1159,
                                        1160,
                                        1161,
                                        1162,
                                        1011};

// Builds a list on the heap for the caller to hand to a block. A null title stays unset and a null
// id leaves the list without one, as the tests do for an NPC's own lists. Response texts count
// from 1 while indices count from 0, so "response 3" is at index 2.
CTopicList* MakeList(const char* pTitle, const char* pId, int nResponses = 0)
{
    CTopicList* pList = new CTopicList;
    if (pTitle)
        pList->SetTitle(pTitle);
    if (pId)
        pList->GetId().SetName(pId);
    for (int i = 0; i < nResponses; ++i)
    {
        CTopic* pResponse = new CTopic;
        pResponse->SetText(("response " + std::to_string(i + 1)).c_str());
        pList->AddTopic(pResponse);
    }
    return pList;
}

// The casts narrow to the field widths, 8 bits for the kind and 16 for the value, so callers have
// to pass numbers that fit. A null argument is passed on as it is, which gives the tests a
// condition with its argument still missing.
CTopicCondition* MakeCondition(int nKind, const char* pArgument = nullptr, int nOperator = 3, int nValue = 0)
{
    CTopicCondition* pCondition = new CTopicCondition;
    pCondition->m_nKind = static_cast<int8_t>(nKind);
    pCondition->SetArgument(pArgument);
    pCondition->m_nOperator = static_cast<uint8_t>(nOperator);
    pCondition->m_nValue = static_cast<int16_t>(nValue);
    return pCondition;
}

// Reads the block itself, so shared lists appear without the star that the dialog puts before
// them. An unset title becomes "(null)", because a std::string can't be built from a null pointer.
std::vector<std::string> Titles(const CDialogue& block, bool bTopics)
{
    std::vector<std::string> titles;
    const int nCount = bTopics ? block.GetTopicListCount() : block.GetGreetingListCount();
    for (int i = 0; i < nCount; ++i)
    {
        const CTopicList* pList = bTopics ? block.GetTopicList(i) : block.GetGreetingList(i);
        titles.push_back(pList->GetTitle() ? pList->GetTitle() : "(null)");
    }
    return titles;
}

// Fixture with one shared block, held by the game, and one NPC block, m_npc. A test changes the
// data it needs first and opens the dialog afterwards, so that the dialog starts from the finished
// blocks.
class NpcDialogs : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // The shared block: two topics and a greeting.
        game()->m_dialogue.AddTopicList(MakeList("Rumours", "mywd_rumours", 2));
        game()->m_dialogue.AddTopicList(MakeList("Job", "mywd_job", 1));
        game()->m_dialogue.AddGreetingList(MakeList("Hello", "mywd_hello", 1));
        // An NPC block: a topic of its own and a reference to the shared "Rumours".
        m_npc.AddTopicList(MakeList("Weather", nullptr, 3));
        // This is the very object the shared block holds, not a clone. Tests rely on that when
        // they compare pointers, and a change to the shared list is seen through m_npc as well.
        m_npc.AddTopicList(game()->m_dialogue.GetTopicList(0));
        m_npc.AddGreetingList(MakeList("Hi", nullptr, 1));
    }

    // The order runs from the user to the used: the dialog's working copy and m_npc both refer to
    // shared lists, so both let go before the base fixture's TearDown runs. m_npc is a member and
    // would otherwise outlive that call with its references still in place.
    void TearDown() override
    {
        m_pDlg.reset();
        m_npc.Clear();
        ScriptFixture::TearDown();
    }

    // Opening again replaces the earlier dialog and its working copy, so edits that were not
    // copied back are gone and the new dialog starts from the block as it stands.
    void Open(const CDialogue* pBlock, bool bShared, bool bReadOnly = false)
    {
        m_pDlg = std::make_unique<CNpcDialogsDlg>(frame.get(), pBlock, bShared, bReadOnly);
        m_pDlg->OnInitDialog();
    }
    void OpenNpc(bool bReadOnly = false) { Open(&m_npc, false, bReadOnly); }
    void OpenShared() { Open(&game()->m_dialogue, true); }

    template <class T = QWidget> T* C(int nId) { return Ctl<T>(m_pDlg.get(), nId); }
    CXListCtrl* List(int nId) { return C<CXListCtrl>(nId); }
    QComboBox* Combo(int nId) { return C<QComboBox>(nId); }
    // Enabled state can be read on a dialog that was never shown, which is why the tests ask for
    // this and not for plain visibility.
    bool On(int nId) { return C(nId)->isEnabled(); }
    void Click(int nId) { C<QPushButton>(nId)->click(); }
    std::string Label() { return C<QLabel>(kListName)->text().toStdString(); }
    // Columns used by the tests are 0 for the text, 1 for the first condition, 4 for the first
    // answer and 5 for the script; the last two hold "x" when present and "-" when not.
    std::string Cell(int nRow, int nColumn)
    {
        return List(kResponses)->GetItemText(nRow, nColumn).toStdString();
    }
    // Choosing the entry that is already current sends no change signal, so a test that wants the
    // handler to run has to pick a different entry. The assertion leaves only this helper, not the
    // calling test, when the text is missing.
    void Choose(int nComboId, const char* pText)
    {
        QComboBox* pCombo = Combo(nComboId);
        const int nIndex = pCombo->findText(pText, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(nIndex, 0) << pText << " not in combo " << nComboId;
        pCombo->setCurrentIndex(nIndex);
    }
    // Ok or Cancel pressed: whether the dialog ended.
    bool Ends(int nButton)
    {
        // QDialog uses 0 for Rejected and 1 for Accepted, so -1 can only remain if the dialog did
        // not end. Clicking a disabled button does nothing, which makes a locked dialog return
        // false here.
        m_pDlg->setResult(-1);
        Click(nButton);
        return m_pDlg->result() != -1;
    }
    // Needs a list to be selected first, since GetCurrentList returns null otherwise. The pointer
    // goes into the list being shown, so fetch it again after responses are added, deleted or
    // moved.
    CTopic* Response(int n) { return m_pDlg->GetCurrentList()->GetTopic(n); }
    void SelectOwnTopic() { SelectListRow(List(kTopics), "Weather"); }

    CDialogue m_npc{nullptr};
    std::unique_ptr<CNpcDialogsDlg> m_pDlg;
};

TEST_F(NpcDialogs, OpensWithNothingSelectedAndEveryRightHandControlDisabled)
{
    OpenNpc();
    EXPECT_EQ(m_pDlg->windowTitle().toStdString(), "NPC dialogs");
    // In NPC mode a star marks a reference to a shared list; the second column holds its id.
    EXPECT_EQ(ListRowTexts(List(kTopics)), (Texts{"Weather", "*Rumours"}));
    EXPECT_EQ(List(kTopics)->GetItemText(1, 1).toStdString(), "mywd_rumours");
    EXPECT_EQ(List(kTopics)->GetCurSel(), -1);
    EXPECT_EQ(List(kGreetings)->GetCurSel(), -1);
    EXPECT_EQ(m_pDlg->GetCurrentList(), nullptr);
    // With no list selected, just the two controls kNewTopic and 1168 can work, so they are
    // expected enabled and the rest of the set disabled. The id is printed to tell which control
    // failed.
    for (int nId : kEditControls)
        EXPECT_EQ(On(nId), nId == kNewTopic || nId == 1168) << nId;
    EXPECT_TRUE(On(kAddSharedTopic));
    EXPECT_FALSE(On(kResponses));
    EXPECT_FALSE(On(kScriptEditId));
    EXPECT_FALSE(On(kScriptCompileId));
}

TEST_F(NpcDialogs, EveryControlIdIsThereOnce)
{
    OpenNpc();
    std::vector<int> ids = {1,    2,    1006, 1007, 1008, 1009, 1010, 1011, 1147, 1163, 1164, 1165, 1166,
                            1167, 1168, 1169, 1170, 1171, 1172, 1173, 1174, 1175, 1176, 1177, 1178, 1179,
                            1180, 1181, 1182, 1183, 1184, 1185, 1186, 1187, 1203, 1261, 1263, 1389, 1502};
    // Adds the 37 consecutive ids from 1126 to 1162. 1147 is also in the list above and is simply
    // looked up twice.
    for (int nId = 1126; nId <= 1162; ++nId)
        ids.push_back(nId);
    for (int nId : ids)
        EXPECT_NE(C(nId), nullptr) << nId;
}

TEST_F(NpcDialogs, ChoosingAGreetingAfterATopicClearsTheTopicAndDisablesTheQuestion)
{
    OpenNpc();
    SelectOwnTopic();
    EXPECT_TRUE(On(kQuestion));
    EXPECT_EQ(Label(), "Weather");
    EXPECT_EQ(ListRowTexts(List(kResponses)).size(), 3u);

    // There is one current list for both list controls, so selecting a greeting has to clear the
    // topic selection. The first response of the newly chosen list becomes the current one, as the
    // last check here shows.
    SelectListRow(List(kGreetings), "Hi");
    EXPECT_EQ(List(kTopics)->GetCurSel(), -1);
    EXPECT_FALSE(On(kQuestion));
    EXPECT_FALSE(On(kRenameTopic));
    EXPECT_EQ(Label(), "Hi");
    EXPECT_TRUE(On(1172));
    EXPECT_TRUE(On(kResultText));
    EXPECT_EQ(m_pDlg->GetCurrentResponse(), m_pDlg->GetCurrentList()->GetTopic(0));

    // Typing a question is stored exactly as typed, for topics only.
    SelectOwnTopic();
    // The double spaces are the point: answer and result texts have runs of spaces collapsed, the
    // question doesn't.
    C<QLineEdit>(kQuestion)->setText("What  about the  rain?");
    EXPECT_STREQ(m_pDlg->GetCurrentList()->GetQuestion(), "What  about the  rain?");
}

TEST_F(NpcDialogs, ASharedListInNpcModeCanOnlyBeDroppedOrMoved)
{
    OpenNpc();
    SelectListRow(List(kTopics), "*Rumours");
    EXPECT_EQ(Label(), "Rumours (shared)");
    EXPECT_FALSE(On(kRenameTopic));
    EXPECT_TRUE(On(kDeleteTopic));
    EXPECT_TRUE(On(kTopicUp));
    EXPECT_FALSE(On(kTopicDown));
    // These would change the contents of the shared list, which belongs to the shared block. The
    // responses list itself stays enabled for browsing.
    for (int nId :
         {kNewResponse, kDeleteResponse, kCloneResponse, kMoveDown, kResultText, kQuestion, kCond1[0]})
        EXPECT_FALSE(On(nId)) << nId;
    EXPECT_TRUE(On(kResponses));
    EXPECT_FALSE(On(kScriptEditId));

    // Rumours starts in the last row, which is why the down arrow was disabled above. One move
    // takes it from row 1 to row 0, and the selection follows it.
    Click(kTopicUp);
    EXPECT_EQ(ListRowTexts(List(kTopics)), (Texts{"*Rumours", "Weather"}));
    EXPECT_EQ(List(kTopics)->GetCurSel(), 0);

    // No answer is queued for the question, and the responder's default lets the deletion go
    // ahead.
    Click(kDeleteTopic);
    EXPECT_EQ(
        responder.Texts(),
        Texts{
            "All the responses/answers/script blocks of the selected topic would be deleted. Are you sure?"});
    EXPECT_EQ(ListRowTexts(List(kTopics)), Texts{"Weather"});
    EXPECT_EQ(Label(), "");
    // Only the reference goes: after the copy the NPC block holds just Weather, while the shared
    // block still has both topics and Rumours its 2 responses.
    m_npc.CopyFrom(*m_pDlg->m_pWork);
    EXPECT_EQ(Titles(m_npc, true), Texts{"Weather"});
    EXPECT_EQ(Titles(game()->m_dialogue, true), (Texts{"Rumours", "Job"}));
    EXPECT_EQ(game()->m_dialogue.GetTopicList(0)->GetTopicCount(), 2);
}

TEST_F(NpcDialogs, InSharedModeEveryListIsSharedAndAddSharedIsHidden)
{
    OpenShared();
    // isVisibleTo asks whether the button would show if the dialog did. Plain isVisible would be
    // false for every control here, because the dialog is never shown.
    EXPECT_FALSE(C(kAddSharedTopic)->isVisibleTo(m_pDlg.get()));
    EXPECT_FALSE(C(kAddSharedGreeting)->isVisibleTo(m_pDlg.get()));
    EXPECT_EQ(ListRowTexts(List(kTopics)), (Texts{"Rumours", "Job"}));
    SelectListRow(List(kTopics), "Job");
    EXPECT_EQ(Label(), "Job (shared)");
    EXPECT_TRUE(On(kRenameTopic));
    EXPECT_TRUE(On(kNewResponse));
    // The working copy owns clones: editing them leaves the game's block alone until the caller copies.
    EXPECT_NE(m_pDlg->GetCurrentList(), game()->m_dialogue.GetTopicList(1));
}

TEST_F(NpcDialogs, MovingListsKeepsEveryTitleAndTheFirstAndLastArrowsAreDisabled)
{
    // A list without title or id checks that moving copes with a null title. The rows go from
    // Weather, Rumours, (null) to Rumours, Weather, (null) and then to Rumours, (null), Weather.
    m_npc.AddTopicList(MakeList(nullptr, nullptr));
    OpenNpc();
    SelectOwnTopic();
    EXPECT_FALSE(On(kTopicUp));
    Click(kTopicDown);
    Click(kTopicDown);
    EXPECT_EQ(Titles(*m_pDlg->m_pWork, true), (Texts{"Rumours", "(null)", "Weather"}));
    EXPECT_FALSE(On(kTopicDown));
    EXPECT_EQ(Label(), "Weather");
    // In NPC mode the working copy keeps the pointer to the shared list and makes no clone of it,
    // so moving must not replace the object.
    EXPECT_EQ(m_pDlg->m_pWork->GetTopicList(0), game()->m_dialogue.GetTopicList(0));
}

TEST_F(NpcDialogs, ANewSharedTopicWithATakenIdIsRefusedAndThePromptReopensWithTheTypedValues)
{
    OpenShared();
    std::vector<std::string> seen;
    WhenModal<CNameIdDlg>(
        [&seen](CNameIdDlg* pPrompt)
        {
            seen.push_back(pPrompt->windowTitle().toStdString());
            Ctl<QLineEdit>(pPrompt, 1007)->setText("Hi");
            // This id already belongs to a greeting, while a topic is being created: shared ids
            // have to be unique across both kinds of list.
            Ctl<QLineEdit>(pPrompt, 1060)->setText("mywd_hello");
            // Registered before Ok is clicked, so that the handler is in place when the refused id
            // brings the prompt up again. It records the values it finds there before correcting
            // the id, and changes only the id.
            WhenModal<CNameIdDlg>(
                [&seen](CNameIdDlg* pAgain)
                {
                    seen.push_back(Ctl<QLineEdit>(pAgain, 1007)->text().toStdString() + " " +
                                   Ctl<QLineEdit>(pAgain, 1060)->text().toStdString());
                    Ctl<QLineEdit>(pAgain, 1060)->setText("mywd_hi");
                    Ctl<QPushButton>(pAgain, 1)->click();
                });
            Ctl<QPushButton>(pPrompt, 1)->click();
        });
    Click(kNewTopic);
    EXPECT_EQ(seen, (Texts{"Velmoran Editor - New Topic", "Hi mywd_hello"}));
    EXPECT_EQ(responder.Texts(), Texts{"A shared topic/greeting with this ID already exists."});
    EXPECT_EQ(ListRowTexts(List(kTopics)), (Texts{"Rumours", "Job", "Hi"}));
    CTopicList* pNew = m_pDlg->GetCurrentList();
    ASSERT_NE(pNew, nullptr);
    EXPECT_STREQ(pNew->GetId().GetName(), "mywd_hi");
    EXPECT_TRUE(pNew->IsShared());
    EXPECT_EQ(Label(), "Hi (shared)");
    EXPECT_TRUE(On(kNewResponse));
    EXPECT_EQ(List(kTopics)->GetCurSel(), 2);
}

TEST_F(NpcDialogs, ANewNpcTopicMayHaveAnEmptyNameAndHasNoId)
{
    OpenNpc();
    std::string caption;
    std::string label;
    // An NPC's own list gets the prompt with just a name, since only shared lists carry an id. Ok
    // is clicked without typing, and the empty name raises no message.
    WhenModal<CIdDlg>(
        [&](CIdDlg* pPrompt)
        {
            caption = pPrompt->windowTitle().toStdString();
            label = Ctl<QLabel>(pPrompt, 1171)->text().toStdString();
            Ctl<QPushButton>(pPrompt, 1)->click();
        });
    Click(kNewTopic);
    EXPECT_EQ(caption, "Velmoran Editor - New Topic");
    EXPECT_EQ(label, "Topic name:");
    EXPECT_TRUE(responder.Texts().empty());
    ASSERT_EQ(List(kTopics)->GetItemCount(), 3);
    EXPECT_EQ(List(kTopics)->GetItemText(2, 0).toStdString(), "");
    EXPECT_EQ(List(kTopics)->GetItemText(2, 1).toStdString(), "");
    EXPECT_FALSE(m_pDlg->GetCurrentList()->IsShared());
    EXPECT_TRUE(On(kNewResponse));
}

TEST_F(NpcDialogs, ConditionsChosenInTheControlsReadAsTheResponsesListShowsThem)
{
    // Added before the dialogs open, so that the item can be offered as the argument of PCHasItem.
    CItemType* pSword = new CItemType;
    pSword->GetId().SetName("base_sword");
    game()->m_ItemTypeTable.AddItemType(pSword);
    struct Case
    {
        const char* pKind;
        const char* pArgument; // null: the default
        const char* pOperator; // null: the default
        const char* pValue;    // null: the default
        std::string want;
    };
    // The expected text takes the race name from the game's own table, so the case doesn't depend
    // on how the races are called.
    const std::string race = game()->m_races.GetName(1);
    // Null fields leave the control at what the chosen kind sets up, so these cases test the
    // defaults too: PCLevel with only the value 4 typed reads "PCLevel > 4". The shown name can
    // differ from the kind's, as with PCAttribute and Attr, and Never shows nothing.
    for (const Case& c : {Case{"PCHasItem", "base_sword", ">=", "2", "PCHasItem(base_sword) >= 2"},
                          Case{"PCLevel", nullptr, nullptr, "4", "PCLevel > 4"},
                          Case{"PCAttribute", nullptr, nullptr, nullptr, "Attr(Dexterity) > 0"},
                          Case{"PCDiseased", nullptr, nullptr, nullptr, "PCDiseased(any) > 0"},
                          Case{"PCRace", nullptr, "<", "1", "PCRace(" + race + ") < 1"},
                          Case{"Never", nullptr, nullptr, nullptr, ""}})
    {
        // A fresh dialog for each case keeps one case's argument, operator or value from reaching
        // the next.
        OpenNpc();
        SelectOwnTopic();
        Choose(kCond1[0], c.pKind);
        if (c.pArgument)
            Choose(kCond1[1], c.pArgument);
        if (c.pOperator)
            Choose(kCond1[2], c.pOperator);
        if (c.pValue)
            C<QLineEdit>(kCond1[3])->setText(c.pValue);
        EXPECT_EQ(Cell(0, 1), c.want) << c.pKind;
        EXPECT_EQ(m_pDlg->FormatCondition(Response(0)->GetCondition(0)), c.want) << c.pKind;
    }
    const CTopicCondition* pDiseased = nullptr;
    OpenNpc();
    SelectOwnTopic();
    Choose(kCond1[0], "PCDiseased");
    // The "(any)" entry is stored as a null argument, so code that reads a condition has to accept
    // null there.
    pDiseased = Response(0)->GetCondition(0);
    EXPECT_EQ(pDiseased->GetArgument(), nullptr);
    EXPECT_EQ(Combo(kCond1[1])->currentText().toStdString(), "(any)");
    EXPECT_EQ(pDiseased->m_nOperator, CTopicCondition::kGreater);
}

TEST_F(NpcDialogs, ATypedValueIsClampedToTheSixteenBitField)
{
    OpenNpc();
    SelectOwnTopic();
    Choose(kCond1[0], "PCLevel");
    struct Case
    {
        const char* pTyped;
        int nWant;
    };
    // Too large or too small a number stops at the end of the range, so 70000 becomes 32767
    // instead of wrapping round. Reading ends at the first character that isn't part of a number,
    // which makes 12 of "12abc" and 0 of "abc".
    for (const Case& c : {Case{"70000", 32767}, Case{"-99999", -32768}, Case{"12abc", 12}, Case{"-5", -5},
                          Case{"", 0}, Case{"abc", 0}})
    {
        // The 1 makes sure that the next setText is a real change, as an unchanged text sends no
        // signal. It also shows that 0 was written for the empty text and for "abc", and wasn't
        // just left over.
        C<QLineEdit>(kCond1[3])->setText("1");
        C<QLineEdit>(kCond1[3])->setText(c.pTyped);
        EXPECT_EQ(Response(0)->GetCondition(0)->m_nValue, c.nWant) << c.pTyped;
    }
    // The initial condition and answers read their boxes the same way.
    Choose(kInitial[0], "PCFame");
    C<QLineEdit>(kInitial[3])->setText("40000");
    EXPECT_EQ(m_pDlg->GetCurrentList()->GetCondition()->m_nValue, 32767);
    Choose(kAnswer1[0], "PCFame");
    C<QLineEdit>(kAnswer1[3])->setText("-40000");
    EXPECT_EQ(Response(0)->GetAnswer(0)->GetCondition()->m_nValue, -32768);
}

TEST_F(NpcDialogs, AnAnswerKeepsAnArgumentTheNewListHoldsButAResponseConditionStartsAgain)
{
    // Two globals are needed to tell the outcomes apart: a kept argument is mywd_beta, one that
    // starts again is mywd_alpha, the first entry.
    for (const char* pId : {"mywd_alpha", "mywd_beta"})
    {
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        game()->m_globals.Add(pGlobal);
    }
    OpenNpc();
    SelectOwnTopic();
    Choose(kAnswer1[0], "Global");
    Choose(kAnswer1[1], "mywd_beta");
    // Global and DiffTimeDay both take a global as argument, so mywd_beta is still valid after the
    // change of kind and the answer keeps it. The same steps on the response condition below go
    // back to mywd_alpha.
    Choose(kAnswer1[0], "DiffTimeDay");
    EXPECT_STREQ(Response(0)->GetAnswer(0)->GetCondition()->GetArgument(), "mywd_beta");
    EXPECT_EQ(Combo(kAnswer1[1])->currentText().toStdString(), "mywd_beta");

    Choose(kCond1[0], "Global");
    Choose(kCond1[1], "mywd_beta");
    EXPECT_EQ(Cell(0, 1), "Global(mywd_beta) > 0");
    Choose(kCond1[0], "DiffTimeDay");
    EXPECT_EQ(Cell(0, 1), "DiffTimeDay(mywd_alpha) > 0");
}

TEST_F(NpcDialogs, GlobalKindsInAWorldWithoutGlobalsLeaveTheArgumentEmpty)
{
    game()->m_globals.Clear();
    OpenNpc();
    SelectOwnTopic();
    Choose(kCond1[0], "Global");
    // With nothing to choose from there is no default, so the argument stays null and the row
    // shows empty brackets.
    EXPECT_EQ(Response(0)->GetCondition(0)->GetArgument(), nullptr);
    EXPECT_EQ(Cell(0, 1), "Global() > 0");
}

TEST_F(NpcDialogs, AnAnswerOfTheEmptyKindIsOffAndDroppedWhenStored)
{
    OpenNpc();
    SelectOwnTopic();
    Choose(kAnswer1[0], "Always");
    EXPECT_TRUE(On(kAnswer1Text));
    // The run of two spaces becomes one and the line break at the end is dropped, giving "Tell me
    // more".
    C<QPlainTextEdit>(kAnswer1Text)->setPlainText("Tell me  more\n");
    EXPECT_STREQ(Response(0)->GetAnswer(0)->GetText(), "Tell me more");
    EXPECT_EQ(Cell(0, 4), "x");

    // In the working copy the answer is merely switched off, which disables its other controls and
    // shows "-". It disappears from the data in the copy below, where GetAnswer(0) returns null.
    Choose(kAnswer1[0], "");
    for (int nId : {kAnswer1Text, kAnswer1[1], kAnswer1[2], kAnswer1[3]})
        EXPECT_FALSE(On(nId)) << nId;
    EXPECT_EQ(Cell(0, 4), "-");
    m_npc.CopyFrom(*m_pDlg->m_pWork);
    EXPECT_EQ(m_npc.GetTopicList(0)->GetTopic(0)->GetAnswer(0), nullptr);
}

TEST_F(NpcDialogs, ShowingAConditionOfAListThatCannotBeChangedWritesNoDefaultIntoIt)
{
    CTopic* pShared = game()->m_dialogue.GetTopicList(0)->GetTopic(0);
    // The condition has no argument, so a default written while the controls are being filled
    // would show. In NPC mode the dialog displays the shared object itself, and such a write would
    // change the shared block without any copy back.
    pShared->SetCondition(0, MakeCondition(18));
    OpenNpc();
    SelectListRow(List(kTopics), "*Rumours");
    EXPECT_EQ(pShared->GetCondition(0)->GetArgument(), nullptr);
    EXPECT_FALSE(On(kCond1[1]));
}

TEST_F(NpcDialogs, TheResultTextIsCleanedAndItsRowShowsOneLineOfFiftyCharacters)
{
    OpenNpc();
    SelectOwnTopic();
    // Three rules meet in one text: the character 0x85 becomes three dots, the three spaces become
    // one, and both line breaks at the end go.
    const QString typed = QString::fromLatin1("Well\x85   then.\n\n");
    C<QPlainTextEdit>(kResultText)->setPlainText(typed);
    EXPECT_STREQ(Response(0)->GetText(), "Well... then.");

    // A line break inside the text is kept but stored as \r, and the tab stays as it is. Only the
    // row in the list turns both into spaces, and it cuts the result after 50 characters, in the
    // middle of "fifty".
    const std::string kLong = "First line\nsecond\tline that goes on and on past fifty characters";
    C<QPlainTextEdit>(kResultText)->setPlainText(QString::fromStdString(kLong));
    EXPECT_EQ(std::string(Response(0)->GetText()),
              "First line\rsecond\tline that goes on and on past fifty characters");
    EXPECT_EQ(Cell(0, 0), "First line second line that goes on and on past fi");
    // The typographic ellipsis is the same character.
    C<QPlainTextEdit>(kResultText)->setPlainText(QString("Hm") + QChar(0x2026));
    EXPECT_STREQ(Response(0)->GetText(), "Hm...");
}

TEST_F(NpcDialogs, ResponseButtonsAddDeleteCloneAndMove)
{
    m_npc.AddTopicList(MakeList("Empty", nullptr));
    m_npc.AddTopicList(MakeList("Five", nullptr, 5));
    OpenNpc();
    SelectListRow(List(kTopics), "Empty");
    // In a list of one the new response is both first and last, so it can be deleted and cloned
    // but not moved either way.
    Click(kNewResponse);
    EXPECT_EQ(ListRowTexts(List(kResponses)), Texts{"<new text>"});
    EXPECT_EQ(List(kResponses)->GetCurSel(), 0);
    EXPECT_TRUE(On(kDeleteResponse));
    EXPECT_TRUE(On(kCloneResponse));
    EXPECT_FALSE(On(kMoveUp));
    EXPECT_FALSE(On(kMoveDown));

    SelectListRow(List(kTopics), "Five");
    // Row 2 is "response 3". Unlike deleting a topic, this asks no question, and afterwards the
    // selection returns to row 0 and not to a neighbour of the deleted row.
    List(kResponses)->SetCurSel(2);
    Click(kDeleteResponse);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_EQ(ListRowTexts(List(kResponses)),
              (Texts{"response 1", "response 2", "response 4", "response 5"}));
    EXPECT_EQ(m_pDlg->GetCurrentResponse(), Response(0));
    EXPECT_EQ(List(kResponses)->GetCurSel(), 0);

    // A clone follows its original, without the conditions of kind 0.
    List(kResponses)->SetCurSel(1);
    // The first condition is set and then blanked, which leaves an object of kind 0 in slot 0;
    // 1130 sets the kind of the second. The clone gets null in slot 0, while the original keeps
    // its empty object and both have kind 8, PCFame, in slot 1.
    Choose(kCond1[0], "PCLevel");
    Choose(1130, "PCFame");
    Choose(kCond1[0], "");
    Click(kCloneResponse);
    EXPECT_EQ(ListRowTexts(List(kResponses)),
              (Texts{"response 1", "response 2", "response 2", "response 4", "response 5"}));
    EXPECT_EQ(List(kResponses)->GetCurSel(), 2);
    EXPECT_EQ(Response(2)->GetCondition(0), nullptr);
    EXPECT_NE(Response(1)->GetCondition(0), nullptr);
    EXPECT_EQ(Response(2)->GetCondition(1)->m_nKind, 8);

    // "response 5" starts in the last row, 4, and two moves take it to row 2. It passes "response
    // 4" and then the clone, so the clone ends up in row 3 with its PCFame condition.
    List(kResponses)->SetCurSel(4);
    EXPECT_FALSE(On(kMoveDown));
    Click(kMoveUp);
    Click(kMoveUp);
    EXPECT_EQ(ListRowTexts(List(kResponses)),
              (Texts{"response 1", "response 2", "response 5", "response 2", "response 4"}));
    EXPECT_EQ(List(kResponses)->GetCurSel(), 2);
    EXPECT_EQ(m_pDlg->GetCurrentResponse(), Response(2));
    EXPECT_EQ(Response(3)->GetCondition(1)->m_nKind, 8);
    // Every slot moves with its response, empty conditions included.
    List(kResponses)->SetCurSel(1);
    // Moves the original "response 2" from row 1 to row 2, past "response 5". Its kind 0 condition
    // must travel with it, since a move, unlike a clone, drops nothing.
    Click(kMoveDown);
    EXPECT_EQ(ListRowTexts(List(kResponses)),
              (Texts{"response 1", "response 5", "response 2", "response 2", "response 4"}));
    ASSERT_NE(Response(2)->GetCondition(0), nullptr);
    EXPECT_EQ(Response(2)->GetCondition(0)->m_nKind, 0);
    EXPECT_EQ(Response(2)->GetCondition(1)->m_nKind, 8);
}

// Starts each test with the NPC dialog open on Weather and its last response, row 2, selected.
// That leaves kMoveDown disabled from the outset, which the lock test needs.
class NpcDialogsScript : public NpcDialogs
{
protected:
    void SetUp() override
    {
        NpcDialogs::SetUp();
        OpenNpc();
        SelectOwnTopic();
        List(kResponses)->SetCurSel(2);
    }

    ColorEditWnd* Edit() { return C<ColorEditWnd>(kScriptEditId); }
    // A key typed into the script.
    void TypeKey(char c)
    {
        // Qt's key codes for letters are those of the capitals, hence toUpper for the code, while
        // the event's text keeps the character as typed. Sending the event straight to the editor
        // needs neither a visible window nor the focus.
        QKeyEvent event(QEvent::KeyPress, QChar(c).toUpper().unicode(), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(Edit(), &event);
    }
    // Replacing the text this way counts as an edit and locks the dialog, just as typing does.
    void SetScript(const char* pSource) { Edit()->SetText(pSource); }
    // Returns the ids in a fixed order, so two snapshots can be compared directly. The script
    // controls are left out because they stay usable while the dialog is locked.
    std::vector<int> Enabled()
    {
        std::vector<int> ids;
        for (int nId : kEditControls)
        {
            if (On(nId))
                ids.push_back(nId);
        }
        for (int nId : {kTopics, kGreetings, kResponses, 1, 2})
        {
            if (On(nId))
                ids.push_back(nId);
        }
        return ids;
    }
};

TEST_F(NpcDialogsScript, TypingLocksEveryOtherControlUntilACompileSucceedsOrARevert)
{
    // This snapshot is what a revert has to bring back. As kMoveDown is disabled in it, switching
    // everything on when the lock ends would fail the comparison below.
    const std::vector<int> before = Enabled();
    EXPECT_FALSE(On(kMoveDown));
    TypeKey('x');
    EXPECT_TRUE(m_pDlg->IsLocked());
    EXPECT_EQ(Static(m_pDlg.get(), kScriptStateTextId), "modified");
    EXPECT_TRUE(Enabled().empty());
    EXPECT_TRUE(On(kScriptEditId));
    EXPECT_TRUE(On(kScriptCompileId));
    EXPECT_TRUE(On(kScriptRevertId));
    EXPECT_FALSE(Ends(1));
    EXPECT_FALSE(Ends(2));

    SetScript("a = 1;\n}\n");
    Click(kScriptCompileId);
    ASSERT_EQ(responder.Texts().size(), 1u);
    EXPECT_EQ(responder.Texts()[0], "Error: line 2\ninvalid close block(s)");
    EXPECT_TRUE(m_pDlg->IsLocked());
    EXPECT_EQ(Response(2)->GetCode(), nullptr);

    // Revert asks before it discards the edit, so the Yes has to be queued before the click.
    responder.QueueAnswer(platform::MessageButton::Yes);
    Click(kScriptRevertId);
    EXPECT_FALSE(m_pDlg->IsLocked());
    EXPECT_EQ(Enabled(), before);
    EXPECT_FALSE(On(kMoveDown));
    EXPECT_TRUE(Ends(1));

    // Escape closes the dialog even while a script waits for its compile.
    TypeKey('x');
    ASSERT_TRUE(m_pDlg->IsLocked());
    // QDialog calls reject for Escape, so this takes that way out without going through the
    // disabled Cancel button. The result was Accepted from the Ok above, so Rejected proves that
    // this call ended the dialog.
    m_pDlg->reject();
    EXPECT_EQ(m_pDlg->result(), QDialog::Rejected);
}

TEST_F(NpcDialogsScript, ACompileStoresTheCodeInTheResponseAndAnEmptyScriptRemovesIt)
{
    SetScript("// greet the party\nsetglobal(\"met\", 1);\n");
    EXPECT_TRUE(m_pDlg->IsLocked());
    Click(kScriptCompileId);
    EXPECT_FALSE(m_pDlg->IsLocked());
    EXPECT_EQ(Static(m_pDlg.get(), kScriptStateTextId), "ok");
    ASSERT_NE(Response(2)->GetCode(), nullptr);
    // The stored bytes are compared with a separate compile of the same source, over exactly
    // GetCodeLength bytes from the start of the code.
    EXPECT_EQ(Code(Response(2)->GetCode(), Response(2)->GetCode() + Response(2)->GetCodeLength()),
              CompileCode("// greet the party\nsetglobal(\"met\", 1);\n"));
    EXPECT_EQ(Cell(2, 5), "x");

    // Another response and back: the script is loaded again, which is no edit.
    List(kResponses)->SetCurSel(0);
    EXPECT_FALSE(m_pDlg->IsLocked());
    List(kResponses)->SetCurSel(2);
    EXPECT_FALSE(m_pDlg->IsLocked());
    EXPECT_EQ(Static(m_pDlg.get(), kScriptStateTextId), "ok");
    std::string text;
    Edit()->GetText(text);
    EXPECT_NE(text.find("// greet the party"), std::string::npos) << text;

    // An empty source still has to be compiled: that is what removes the code, turns the cell to
    // "-" and releases the lock.
    SetScript("");
    Click(kScriptCompileId);
    EXPECT_EQ(Response(2)->GetCode(), nullptr);
    EXPECT_EQ(Cell(2, 5), "-");
    EXPECT_FALSE(m_pDlg->IsLocked());
}

TEST_F(NpcDialogs, ASharedListsScriptIsShownInADisabledPane)
{
    const Code code = CompileCode("setglobal(\"x\", 2);\n");
    // Puts a script on the shared list before the dialog opens. Loading it must show the state
    // "ok" and must not count as an edit, or a pane that can't be used would lock the dialog.
    game()->m_dialogue.GetTopicList(0)->GetTopic(0)->SetCode(code.data(), static_cast<uint16_t>(code.size()));
    OpenNpc();
    SelectListRow(List(kTopics), "*Rumours");
    EXPECT_EQ(Static(m_pDlg.get(), kScriptStateTextId), "ok");
    EXPECT_FALSE(On(kScriptEditId));
    EXPECT_FALSE(On(kScriptCompileId));
    EXPECT_FALSE(m_pDlg->IsLocked());
}

TEST_F(NpcDialogs, AReadOnlyDialogBrowsesButChangesNothing)
{
    // The missing argument is a probe again, this time in the NPC's own list: it has to be null
    // still after Ok and the copy at the end.
    m_npc.GetTopicList(0)->GetTopic(0)->SetCondition(0, MakeCondition(18));
    OpenNpc(true);
    SelectOwnTopic();
    EXPECT_EQ(ListRowTexts(List(kResponses)).size(), 3u);
    for (int nId : kEditControls)
        EXPECT_FALSE(On(nId)) << nId;
    EXPECT_FALSE(On(kAddSharedTopic));
    EXPECT_FALSE(On(kScriptEditId));
    List(kResponses)->SetCurSel(1);
    EXPECT_EQ(m_pDlg->GetCurrentResponse(), Response(1));
    // Handlers reached without their controls change nothing either.
    m_pDlg->OnNewResponse();
    m_pDlg->OnDeleteTopic();
    EXPECT_EQ(ListRowTexts(List(kResponses)).size(), 3u);
    EXPECT_TRUE(Ends(1));
    m_npc.CopyFrom(*m_pDlg->m_pWork);
    EXPECT_EQ(Titles(m_npc, true), (Texts{"Weather", "Rumours"}));
    EXPECT_EQ(m_npc.GetTopicList(0)->GetTopic(0)->GetCondition(0)->GetArgument(), nullptr);
}

TEST_F(NpcDialogs, CancelAfterEditsLeavesTheBlockAsItWas)
{
    OpenNpc();
    SelectOwnTopic();
    Click(kNewResponse);
    C<QPlainTextEdit>(kResultText)->setPlainText("changed");
    Choose(kCond1[0], "PCLevel");
    // By now a response was added and changed, and then its whole topic deleted, all in the
    // working copy. Cancel is not followed by CopyFrom, so m_npc must still have 3 responses in
    // Weather and no condition on the first.
    Click(kDeleteTopic);
    EXPECT_TRUE(Ends(2));
    EXPECT_EQ(m_pDlg->result(), QDialog::Rejected);
    EXPECT_EQ(Titles(m_npc, true), (Texts{"Weather", "Rumours"}));
    EXPECT_EQ(m_npc.GetTopicList(0)->GetTopicCount(), 3);
    EXPECT_EQ(m_npc.GetTopicList(0)->GetTopic(0)->GetCondition(0), nullptr);
}

TEST_F(NpcDialogs, DeletingASharedListLeavesNpcBlocksAnIdOnlyReference)
{
    OpenShared();
    SelectListRow(List(kTopics), "Rumours");
    Click(kDeleteTopic);
    // Deleting in the dialog changes only its working copy; the shared list goes when the block is
    // overwritten here. The NPC's entry then turns into a placeholder that keeps the id but has no
    // responses, so read it again after this call and don't keep an earlier pointer.
    game()->m_dialogue.CopyFrom(*m_pDlg->m_pWork);
    EXPECT_EQ(Titles(game()->m_dialogue, true), Texts{"Job"});
    ASSERT_EQ(m_npc.GetTopicListCount(), 2);
    const CTopicList* pReference = m_npc.GetTopicList(1);
    EXPECT_TRUE(pReference->IsShared());
    EXPECT_TRUE(pReference->IsUnresolved());
    EXPECT_STREQ(pReference->GetId().GetName(), "mywd_rumours");
    EXPECT_EQ(pReference->GetTopicCount(), 0);
}

TEST_F(NpcDialogs, RenamingASharedListAcceptsItsOwnIdOnly)
{
    OpenShared();
    SelectListRow(List(kTopics), "Job");
    WhenModal<CNameIdDlg>(
        [](CNameIdDlg* pPrompt)
        {
            // Only the name is changed. The id stays mywd_job, which must not be refused as taken
            // when the list that has it is the one being renamed.
            Ctl<QLineEdit>(pPrompt, 1007)->setText("Work");
            Ctl<QPushButton>(pPrompt, 1)->click();
        });
    Click(kRenameTopic);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_EQ(Label(), "Work (shared)");
    EXPECT_EQ(ListRowTexts(List(kTopics)), (Texts{"Rumours", "Work"}));
    EXPECT_STREQ(m_pDlg->GetCurrentList()->GetId().GetName(), "mywd_job");
}

TEST_F(NpcDialogs, AddSharedAppendsTheChosenListsAndSortsByName)
{
    OpenNpc();
    WhenModal<CSharedDialoguesDlg>(
        [](CSharedDialoguesDlg* pPicker)
        {
            EXPECT_EQ(pPicker->windowTitle().toStdString(), "Velmoran Editor - Add Shared Topic");
            CXListCtrl* pList = Ctl<CXListCtrl>(pPicker, 1205);
            // The picker sorts by name, though the shared block holds Rumours first, and it also
            // offers Rumours, which the NPC already has.
            EXPECT_EQ(ListRowTexts(pList), (Texts{"Job", "Rumours"}));
            pList->selectRow(0);
            pList->selectRow(1);
            Ctl<QPushButton>(pPicker, 1)->click();
        });
    Click(kAddSharedTopic);
    // Rumours is not added twice; the own "Weather" goes after both.
    EXPECT_EQ(ListRowTexts(List(kTopics)), (Texts{"*Job", "*Rumours", "Weather"}));
}

// The picker is given m_npc itself and no working copy, so these tests read the result from m_npc
// without a CopyFrom.
class SharedDialogues : public NpcDialogs
{
protected:
    std::unique_ptr<CSharedDialoguesDlg> OpenPicker(bool bTopics)
    {
        auto pPicker = std::make_unique<CSharedDialoguesDlg>(frame.get(), &m_npc, bTopics);
        pPicker->OnInitDialog();
        return pPicker;
    }
};

TEST_F(SharedDialogues, WithoutSharedListsAddStaysDisabledAndCancelChangesNothing)
{
    game()->m_dialogue.Clear();
    m_npc.Clear();
    // The greetings are added out of alphabetical order, so the last check also shows that Cancel
    // doesn't sort them.
    m_npc.AddGreetingList(MakeList("Zed", nullptr));
    m_npc.AddGreetingList(MakeList("Abe", nullptr));
    auto pPicker = OpenPicker(false);
    EXPECT_EQ(pPicker->windowTitle().toStdString(), "Velmoran Editor - Add Shared Greeting");
    EXPECT_EQ(Ctl<CXListCtrl>(pPicker.get(), 1205)->GetItemCount(), 0);
    EXPECT_FALSE(Ctl<QPushButton>(pPicker.get(), 1)->isEnabled());
    Ctl<QPushButton>(pPicker.get(), 2)->click();
    EXPECT_EQ(pPicker->result(), QDialog::Rejected);
    EXPECT_EQ(Titles(m_npc, false), (Texts{"Zed", "Abe"}));
}

TEST_F(SharedDialogues, OnlyTheFirstTenSelectedRowsAreAddedInListOrder)
{
    game()->m_dialogue.Clear();
    m_npc.Clear();
    // Makes T100 to T111, two more than the picker adds at once. Starting at 100 gives all the
    // names three digits, so sorting by text matches the order of the numbers.
    for (int i = 0; i < 12; ++i)
    {
        const std::string n = std::to_string(100 + i);
        game()->m_dialogue.AddTopicList(MakeList(("T" + n).c_str(), ("mywd_t" + n).c_str()));
    }
    // Sorts between T105 and T106, which shows that the NPC's own list is merged into the order
    // and not left in front.
    m_npc.AddTopicList(MakeList("T105b", nullptr));
    auto pPicker = OpenPicker(true);
    CXListCtrl* pList = Ctl<CXListCtrl>(pPicker.get(), 1205);
    // Rows are selected from the bottom up, so taking them in order of selection would give T111
    // to T102. Taking the first ten in list order gives T100 to T109, and T110 and T111 are left
    // out.
    for (int nRow = 11; nRow >= 0; --nRow)
        pList->selectRow(nRow);
    pPicker->accept();
    EXPECT_EQ(pPicker->result(), QDialog::Accepted);
    EXPECT_EQ(Titles(m_npc, true), (Texts{"T100", "T101", "T102", "T103", "T104", "T105", "T105b", "T106",
                                          "T107", "T108", "T109"}));
    // The NPC block refers to the shared object itself and is marked as borrowing it, so the list
    // still belongs to the game's block.
    EXPECT_EQ(m_npc.GetTopicList(0), game()->m_dialogue.GetTopicList(0));
    EXPECT_TRUE(m_npc.GetTopicList(0)->IsBorrowed());
}

} // namespace
