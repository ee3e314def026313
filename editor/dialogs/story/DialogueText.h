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
