/*
 * Hooks the platform's message box handler so that messages end in Respond, which records them,
 * shows them to the callback and then picks the answer.
 */
#include "tests/support/MessageBoxResponder.h"

namespace testing_support
{

MessageBoxResponder::MessageBoxResponder()
{
    // The handler holds a bare this pointer, so the object must stay at its address until the
    // destructor replaces the handler.
    platform::SetMessageBoxHandler(
        [this](std::string_view text, std::string_view caption, platform::MessageKind kind)
        { return Respond(text, caption, kind); });
}

MessageBoxResponder::~MessageBoxResponder()
{
    platform::SetMessageBoxHandler({});
}

void MessageBoxResponder::QueueAnswer(platform::MessageButton answer)
{
    m_answers.push_back(answer);
}

std::vector<std::string> MessageBoxResponder::Texts() const
{
    std::vector<std::string> texts;
    for (const RecordedMessage& message : m_messages)
        texts.push_back(message.text);
    return texts;
}

platform::MessageButton MessageBoxResponder::Respond(std::string_view text, std::string_view caption,
                                                     platform::MessageKind kind)
{
    // The message is recorded before the callback runs, so the callback finds it in Messages().
    // The queue is read afterwards, so the callback can still queue the answer to this very
    // message.
    m_messages.push_back({std::string(text), std::string(caption), kind});
    if (m_look)
        m_look(m_messages.back());
    if (m_answers.empty())
        return kind == platform::MessageKind::Question || kind == platform::MessageKind::YesNo ||
                       kind == platform::MessageKind::YesNoCancel
                   ? platform::MessageButton::Yes
                   : platform::MessageButton::Ok;
    const platform::MessageButton answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace testing_support
