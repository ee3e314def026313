#pragma once
#include <QString>

#include <string>

// A typed text as the engine stores it (Windows-1252): the typographic ellipsis becomes its single
// character 0x85 instead of being lost in the narrowing.
inline std::string ToEngineText(QString text)
{
    text.replace(QChar(0x2026), QChar(0x85));
    return text.toLatin1().toStdString();
}

// The engine's line breaks ("\r", or "\r\n") as a multi-line box shows them.
inline QString ToBoxText(const char* pText)
{
    QString text = QString::fromLatin1(pText ? pText : "");
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}
