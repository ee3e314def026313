#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/world/Dialogue.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/TextField.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/ScriptFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace conversation_testing
{

// Form 28 for the editor's device kind: a text box of ten lines (face 1 is 18 pixels high) beside a topic
// area of 250 pixels.
inline std::vector<uint8_t> ConversationLayout()
{
    using namespace testing_support;
    return MakeLayoutRecord({{kLayoutFormConversation,
                              {{4,
                                480,
                                320,
                                {{19, 0, 0, 480, 320},
                                 {288, 10, 10, 40, 40},
                                 {289, 60, 10, 200, 20},
                                 {290, 10, 60, 300, 190},
                                 {291, 320, 60, 150, 250},
                                 {292, 0, 50, 480, 8},
                                 {293, 312, 50, 8, 270},
                                 {554, 0, 300, 480, 20}}}}}});
}

// The editor's side of a test: whether a test player dialog hosts the game, and what was asked of it.
class RecordingEditorHost : public CEditorHost
{
public:
    explicit RecordingEditorHost(CGame* pGame) : m_pGame(pGame) { g_pEditorHost = this; }
    ~RecordingEditorHost() override { g_pEditorHost = nullptr; }

    CGame* GetGame() override { return m_pGame; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    bool EndTestPlayer(int nResult) override
    {
        ended.push_back(nResult);
        return bDialogOpen;
    }
    void RunTalk(CMapArea*, CNpcType* pNpcType, CMapObject*) override { talks.push_back(pNpcType); }

    CGame* m_pGame;
    bool bDialogOpen = true;
    std::vector<int> ended;
    std::vector<CNpcType*> talks;
};

// A game with form 28 in its layout, an NPC type "Mara" with an empty conversation block, and the game's
// conversation screen typing without pauses.
class ConversationFixture : public ::testing::Test
{
protected:
    ConversationFixture()
    {
        game.Init(kDeviceKindEditor);
        game.m_Prefs.m_nAutoSave = 0;
        testing_support::SetLayoutRecord(game, ConversationLayout());
        AssignTextField(npc.m_pName, "Mara");
        npc.SetDialogue(new CDialogue(&npc));
        screen = game.m_pConversationScreen;
        screen->m_TextBox.m_bFast = 1;
        screen->m_nResponsePause = 0;
    }

    CDialogue& Block() { return *npc.GetDialogue(); }

    static CTopicCondition* Condition(int nKind, int nValue = 0)
    {
        auto* pCondition = new CTopicCondition;
        pCondition->m_nKind = static_cast<int8_t>(nKind);
        pCondition->m_nOperator = CTopicCondition::kEqual;
        pCondition->m_nValue = static_cast<int16_t>(nValue);
        return pCondition;
    }
    static CTopicCondition* AnswerIs(int n) { return Condition(CTopicCondition::kAnswer, n); }

    // A response with the text, conditions, answers and script.
    CTopic* Response(const char* pText, std::vector<CTopicCondition*> conditions = {},
                     std::vector<const char*> answers = {}, const char* pScript = nullptr)
    {
        auto* pTopic = new CTopic;
        pTopic->SetText(pText);
        for (size_t i = 0; i < conditions.size(); ++i)
            pTopic->SetCondition(static_cast<int>(i), conditions[i]);
        for (size_t i = 0; i < answers.size(); ++i)
        {
            auto* pAnswer = new CTopicAnswer;
            pAnswer->SetText(answers[i]);
            pTopic->SetAnswer(static_cast<int>(i), pAnswer);
        }
        if (pScript)
        {
            const std::vector<uint8_t> code = testing_support::CompileScript(game.m_ScriptEngine, pScript);
            EXPECT_FALSE(code.empty()) << pScript;
            pTopic->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        }
        return pTopic;
    }
    static CTopicList* List(const char* pId, const char* pTitle, std::vector<CTopic*> responses,
                            const char* pQuestion = nullptr)
    {
        auto* pList = new CTopicList;
        pList->GetId().SetName(pId);
        pList->SetTitle(pTitle);
        if (pQuestion)
            pList->SetQuestion(pQuestion);
        for (CTopic* pTopic : responses)
            pList->AddTopic(pTopic);
        return pList;
    }
    CTopicList* Greeting(std::vector<CTopic*> responses)
    {
        CTopicList* pList = List("test_hello", "", std::move(responses));
        Block().AddGreetingList(pList);
        return pList;
    }
    CTopicList* Topic(const char* pId, const char* pTitle, std::vector<CTopic*> responses,
                      const char* pQuestion = nullptr)
    {
        CTopicList* pList = List(pId, pTitle, std::move(responses), pQuestion);
        Block().AddTopicList(pList);
        return pList;
    }

    // The talk as the play screen starts it: the play screen stays on the stack below.
    void Talk()
    {
        CGameScreen* pMain = game.GetMainGameScreen();
        pMain->m_nHandOver1 = 1;
        pMain->m_pHandOver2 = &npc;
        pMain->m_pHandOver3 = nullptr;
        pMain->m_nHandOver4 = 0;
        pMain->m_bKeepSuspended = 1;
        game.SwitchScreen(kScreenConversation);
    }

    // The used lines of the text box, each as its colour, '*' for a bullet or ' ', and its text.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const CGameTextBox& box = screen->m_TextBox;
        for (int i = 0; i < box.m_visibleLines.GetCount(); ++i)
        {
            const CGameTextLine* pLine = box.m_visibleLines.GetAt(i);
            std::string text = pLine->m_text.GetString();
            if (text.empty() || text == " ")
                continue;
            lines.push_back(std::to_string(pLine->m_nColorIndex) + (pLine->m_bBullet ? "*" : " ") + text);
        }
        return lines;
    }

    // The visible bullet entries of the screen (topic area and answers), in control order.
    std::vector<CGameBulletItem*> Entries() const
    {
        std::vector<CGameBulletItem*> items;
        for (int i = 0; i < screen->m_controls.GetCount(); ++i)
            if (auto* pItem = dynamic_cast<CGameBulletItem*>(screen->m_controls.GetAt(i)))
                if (pItem->IsVisible())
                    items.push_back(pItem);
        return items;
    }
    std::vector<std::string> EntryTexts() const
    {
        std::vector<std::string> texts;
        for (const CGameBulletItem* pItem : Entries())
            texts.emplace_back(pItem->m_text.GetString());
        return texts;
    }
    CGameBulletItem* Entry(const char* pText) const
    {
        for (CGameBulletItem* pItem : Entries())
            if (pItem->m_text.Equals(pText))
                return pItem;
        return nullptr;
    }
    // Presses the visible entry with the text; the screen id it answers.
    int Press(const char* pText)
    {
        CGameBulletItem* pItem = Entry(pText);
        EXPECT_NE(pItem, nullptr) << pText;
        EXPECT_TRUE(pItem && pItem->IsEnabled()) << pText;
        return pItem ? screen->OnCommand(static_cast<uint16_t>(pItem->m_nCommand)) : -1;
    }
    // A visible widget of the type whose command or caption is given.
    bool ShowsButton(uint32_t nCommand) const
    {
        for (int i = 0; i < screen->m_controls.GetCount(); ++i)
            if (auto* pButton = dynamic_cast<CGameButton*>(screen->m_controls.GetAt(i)))
                if (pButton->IsVisible() && pButton->m_nCommand == nCommand)
                    return true;
        return false;
    }
    CGameListBox* ChoiceList() const
    {
        for (int i = 0; i < screen->m_controls.GetCount(); ++i)
            if (auto* pList = dynamic_cast<CGameListBox*>(screen->m_controls.GetAt(i)))
                if (pList->IsVisible())
                    return pList;
        return nullptr;
    }
    int Answer() const { return game.m_ScriptHost.GetAnswer(); }

    CGame game;
    CNpcType npc;
    CConversationScreen* screen = nullptr;
};

} // namespace conversation_testing
