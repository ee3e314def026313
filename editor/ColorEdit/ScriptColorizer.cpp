/*
 * Gives each byte of a script line a text colour. ColorizeLine scans the line once from left to
 * right and looks whole words up in two sets that LoadWords fills; before that call words stay
 * plain. No state carries over between lines, so a line can be recoloured on its own.
 */
#include "editor/ColorEdit/ScriptColorizer.h"

#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/script/EditorScripts.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptToken.h"

#include <algorithm>
#include <cctype>

bool CScriptColorizer::IsWordChar(unsigned char c)
{
    return c >= 0x80 || std::isalnum(c);
}

bool CScriptColorizer::IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

void CScriptColorizer::LoadWords()
{
    // Keywords that do not start with a letter are left out, since ColorizeLine looks up only runs
    // of word characters.
    for (const SScriptKeyword& keyword : g_ScriptKeywords)
        if (std::isalpha(static_cast<unsigned char>(keyword.pText[0])))
            m_keywords.insert(keyword.pText);

    CGame* pGame = g_pMainFrame ? g_pMainFrame->GetGame() : nullptr;
    if (!pGame)
        return;
    const CScriptCommandList& commands = EditorScripts(pGame).Engine().GetCommands();
    for (int i = 0; i < commands.GetCount(); ++i)
        if (const CScriptCommandDesc* pDesc = commands.GetAt(i); pDesc && pDesc->m_pName)
            m_commands.insert(pDesc->m_pName);
}

// Only the searched word is folded to lower case, so stored words must be lower case to match.
std::string CScriptColorizer::Lookup(const std::string& word) const
{
    std::string key = word;
    if (m_bCaseInsensitive)
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

bool CScriptColorizer::IsKeyword(const std::string& word)
{
    return m_keywords.count(Lookup(word)) != 0;
}

bool CScriptColorizer::IsCommand(const std::string& word)
{
    return m_commands.count(Lookup(word)) != 0;
}

void CScriptColorizer::ColorizeLine(const std::string& text, CColorArray& colors)
{
    const size_t nLength = text.size();
    colors.assign(nLength, kColorPlain);
    bool bInString = false;
    size_t i = 0;
    while (i < nLength)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Quotes are tested first, so // or braces inside a string keep the string colour; an
        // unclosed string runs to the end of the line.
        if (c == '"')
        {
            colors[i++] = kColorString;
            bInString = !bInString;
        }
        else if (bInString)
            colors[i++] = kColorString;
        else if (c == '{' || c == '}')
            colors[i++] = kColorBrace;
        else if (c == '/' && i + 1 < nLength && text[i + 1] == '/')
        {
            std::fill(colors.begin() + static_cast<std::ptrdiff_t>(i), colors.end(), kColorComment);
            break;
        }
        else if (IsDigit(c))
            colors[i++] = kColorDigit;
        else if (IsWordChar(c))
        {
            // Digits are caught before this branch, so 12ab is two digits and the word ab, while
            // ab12 is one word.
            size_t nEnd = i;
            while (nEnd < nLength && IsWordChar(static_cast<unsigned char>(text[nEnd])))
                ++nEnd;
            const std::string word = text.substr(i, nEnd - i);
            const auto paint = [&](uint32_t crColor)
            { std::fill(colors.begin() + static_cast<std::ptrdiff_t>(i), colors.begin() + nEnd, crColor); };
            if (IsKeyword(word))
                paint(kColorKeyword);
            // Runs after the keyword test, so a word in both sets ends up in the command colour.
            if (IsCommand(word))
                paint(kColorCommand);
            i = nEnd;
        }
        else
            ++i;
    }
}
