#pragma once
#include "engine/screens/front/SceneScreen.h"
#include "engine/screens/player/ConversationScreen.h"

#include <string>
#include <vector>

namespace testing_support
{

// A conversation screen that records its calls as texts: "begin", "choice id title", "message text flag",
// "end", "next", "first".
class RecordingConversationScreen : public CConversationScreen
{
public:
    void BeginChoices() override { m_calls.push_back("begin"); }
    void AddChoice(const char* pId, const char* pTitle) override
    {
        m_calls.push_back(std::string("choice ") + pId + " " + pTitle);
    }
    void AddMessage(const char* pText, int nFlag) override
    {
        m_calls.push_back(std::string("message ") + pText + " " + std::to_string(nFlag));
    }
    void EndConversation() override { m_calls.push_back("end"); }
    void SetGoNext() override { m_calls.push_back("next"); }
    void SetGoFirst() override { m_calls.push_back("first"); }

    std::vector<std::string> m_calls;
};

// A scene screen that keeps the texts added to it.
class RecordingSceneScreen : public CSceneScreen
{
public:
    void AddText(const char* pText) override { m_texts.push_back(pText); }

    std::vector<std::string> m_texts;
};

} // namespace testing_support
