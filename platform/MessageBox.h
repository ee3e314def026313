#pragma once
#include <functional>
#include <string_view>

// The one way a message reaches the user. The editor installs a dialog, tests a responder.
namespace platform {

enum class MessageKind
{
    Stop,         // an error: OK button, stop icon
    Information,  // OK button, information icon
    Question,     // Yes and No buttons, question icon
    Plain,        // OK button, no icon
    YesNo,        // Yes and No buttons, no icon
    YesNoCancel,  // Yes, No and Cancel buttons, no icon
};

enum class MessageButton
{
    Ok,
    Yes,
    No,
    Cancel,
};

using MessageBoxHandler =
    std::function<MessageButton(std::string_view text, std::string_view caption, MessageKind kind)>;

// Shows the message and returns the button pressed.
// With no handler installed the message goes to stderr and the answer is Ok (No for a question with
// Yes and No, Cancel when Cancel is offered).
MessageButton MessageBox(std::string_view text, std::string_view caption, MessageKind kind);

// Installs the handler that shows messages; an empty handler restores the default.
void SetMessageBoxHandler(MessageBoxHandler handler);

// True while a message is on show: from the call until its handler has returned the answer.
bool IsMessageBoxShown();

}  // namespace platform
