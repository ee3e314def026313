#pragma once
#include "platform/MessageBox.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support
{

struct RecordedMessage
{
    std::string text;
    std::string caption;
    platform::MessageKind kind;
};

// Stands in for the message box while it lives: records every message and answers it with the next
// queued answer, or with Yes to a question and Ok to anything else when none is queued.
// Destruction restores the default handler.
class MessageBoxResponder
{
public:
    MessageBoxResponder();
    ~MessageBoxResponder();
    MessageBoxResponder(const MessageBoxResponder&) = delete;
    MessageBoxResponder& operator=(const MessageBoxResponder&) = delete;

    // Answers for the next messages, in the order queued.
    void QueueAnswer(platform::MessageButton answer);

    // Runs while each message is on show, before it is answered: what stands behind a message.
    void WhileShown(std::function<void(const RecordedMessage&)> look) { m_look = std::move(look); }

    const std::vector<RecordedMessage>& Messages() const { return m_messages; }

    // The texts of the messages so far, in order.
    std::vector<std::string> Texts() const;

private:
    platform::MessageButton Respond(std::string_view text, std::string_view caption,
                                    platform::MessageKind kind);

    std::vector<RecordedMessage> m_messages;
    std::deque<platform::MessageButton> m_answers;
    std::function<void(const RecordedMessage&)> m_look;
};

} // namespace testing_support
