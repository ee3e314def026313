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
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

MessageButton ShowQtMessageBox(std::string_view text, std::string_view caption, MessageKind kind)
{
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
    }
    QMessageBox box(icon, FromEngineText(caption), FromEngineText(text), buttons,
                    QApplication::activeWindow());
    // Engine texts are never markup: a "<" in a name must show as it is.
    box.setTextFormat(Qt::PlainText);
    const int pressed = box.exec();
    if (kind != MessageKind::Question)
        return MessageButton::Ok;
    return pressed == QMessageBox::Yes ? MessageButton::Yes : MessageButton::No;
}

} // namespace

void InstallQtMessageBox()
{
    SetMessageBoxHandler(ShowQtMessageBox);
}

} // namespace platform
