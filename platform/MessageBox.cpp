/*
 * Hands a message to the installed handler, or, with none installed, prints it to stderr and gives
 * an answer that agrees to nothing: No or Cancel where there is a choice. A count is raised around
 * the handler call, so code that runs inside it can tell that a message is open.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

// How many messages are on show, one over another.
int g_nShown = 0;

const char* KindName(MessageKind kind)
{
    switch (kind)
    {
    case MessageKind::Stop:
        return "error";
    case MessageKind::Information:
        return "information";
    case MessageKind::Question:
        return "question";
    case MessageKind::Plain:
        return "message";
    case MessageKind::YesNo:
    case MessageKind::YesNoCancel:
        return "question";
    }
    return "message";
}

}  // namespace

MessageButton MessageBox(std::string_view text, std::string_view caption, MessageKind kind)
{
    if (Handler())
    {
        // A count, not a flag: a second message raised from inside the handler takes it to 2, and
        // its answer brings it back to 1.
        ++g_nShown;
        const MessageButton answer = Handler()(text, caption, kind);
        --g_nShown;
        return answer;
    }
    std::fprintf(stderr, "%s: %.*s: %.*s\n", KindName(kind), static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    switch (kind)
    {
    case MessageKind::Question:
    case MessageKind::YesNo:
        return MessageButton::No;
    case MessageKind::YesNoCancel:
        return MessageButton::Cancel;
    default:
        return MessageButton::Ok;
    }
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Handler() = std::move(handler);
}

bool IsMessageBoxShown()
{
    return g_nShown > 0;
}

}  // namespace platform
