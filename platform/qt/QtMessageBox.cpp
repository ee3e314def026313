/*
 * Shows the engine's message boxes as modal Qt dialogs. InstallQtMessageBox registers
 * ShowQtMessageBox as the handler; a call turns the kind into an icon and a button set, blocks in
 * the dialog's own event loop until the user answers, then maps the pressed button back to a
 * MessageButton. No state is kept between calls.
 */
#include "platform/qt/QtMessageBox.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace platform
{

namespace
{

QString FromEngineText(std::string_view text)
{
    // Every byte becomes the character with the same code, so 0xE9 gives U+00E9 and no input is
    // rejected; the explicit size means the view needs no terminating NUL.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

MessageButton ShowQtMessageBox(std::string_view text, std::string_view caption, MessageKind kind)
{
    // These defaults are the whole of Stop, and a value outside the switch would get them too.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind)
    {
    case MessageKind::Stop:
        break;
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Question:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageKind::Plain:
        icon = QMessageBox::NoIcon;
        break;
    case MessageKind::YesNo:
        icon = QMessageBox::NoIcon;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageKind::YesNoCancel:
        icon = QMessageBox::NoIcon;
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, FromEngineText(caption), FromEngineText(text), buttons,
                    QApplication::activeWindow());
    // Engine texts are never markup: a "<" in a name must show as it is.
    box.setTextFormat(Qt::PlainText);
    const int pressed = box.exec();
    switch (pressed)
    {
    case QMessageBox::Yes:
        return MessageButton::Yes;
    case QMessageBox::No:
        return MessageButton::No;
    default:
        // OK, or a question closed without a button: the most careful answer it offers.
        if (kind == MessageKind::YesNoCancel)
            return MessageButton::Cancel;
        return kind == MessageKind::Question || kind == MessageKind::YesNo ? MessageButton::No
                                                                           : MessageButton::Ok;
    }
}

} // namespace

void InstallQtMessageBox()
{
    SetMessageBoxHandler(ShowQtMessageBox);
}

} // namespace platform
