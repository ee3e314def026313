#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One colour per character of a line, 0xRRGGBB.
using CColorArray = std::vector<uint32_t>;

// Decides the text colour of every character of a line of script source: strings, braces, comments,
// digits, keywords and command names. Empty word sets until LoadWords.
class CScriptColorizer
{
public:
    static constexpr uint32_t kColorPlain = 0x000000;
    static constexpr uint32_t kColorString = 0xC800C8;
    static constexpr uint32_t kColorBrace = 0xF00000;
    static constexpr uint32_t kColorComment = 0xA0A0A0;
    static constexpr uint32_t kColorDigit = 0xF00000;
    static constexpr uint32_t kColorKeyword = 0x0000C8;
    static constexpr uint32_t kColorCommand = 0xF00000;

    CScriptColorizer() = default;
    virtual ~CScriptColorizer() = default;

    // Sizes the array to the text and fills it.
    virtual void ColorizeLine(const std::string& text, CColorArray& colors);
    // Adds the language's keywords and the command names of the editor's game; adds nothing twice.
    virtual void LoadWords();
    virtual bool IsKeyword(const std::string& word);
    virtual bool IsCommand(const std::string& word);

    static bool IsWordChar(unsigned char c);
    static bool IsDigit(unsigned char c);

private:
    std::string Lookup(const std::string& word) const;

    int m_bCaseInsensitive = 1;
    std::set<std::string> m_keywords;
    std::set<std::string> m_commands;
};
