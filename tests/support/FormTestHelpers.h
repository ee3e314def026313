#pragma once
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/GameWidget.h"
#include "engine/ui/TextBox.h"
#include "tests/support/CataloguePictures.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testing_support
{

// Calls fn(nPictureRecord, nSlot) for the two interface slots {normal, pressed} of each record that has
// slots.
template <class Fn> void ForEachButtonSlot(CGame& game, std::initializer_list<int> records, Fn fn)
{
    for (int nRecord : records)
    {
        CPicture* const* ppSlots = game.FindInterfaceSlots(nRecord);
        if (!ppSlots)
            continue;
        const auto nSlot = static_cast<int>(ppSlots - game.m_apUiPictures);
        for (int i = 0; i < 2; ++i)
            fn(nRecord + i, nSlot + i);
    }
}

// Puts 10 x 10 catalogue pictures "button<record>" in the {normal, pressed} interface slots of the
// records, so that picture buttons get a size that takes the pen. Returns what the slots held before.
inline std::map<int, CPicture*> PutButtonPictures(CGame& game, std::initializer_list<int> records)
{
    std::map<int, CPicture*> saved;
    ForEachButtonSlot(game, records,
                      [&](int nPictureRecord, int nSlot)
                      {
                          saved[nSlot] = game.m_apUiPictures[nSlot];
                          const std::string id = "button" + std::to_string(nPictureRecord);
                          game.m_apUiPictures[nSlot] = AddCataloguePicture(game, id.c_str(), 10, 10);
                      });
    return saved;
}

// The answers of a pen press and release in the middle of the widget.
struct TapAnswers
{
    int nPress;
    int nRelease;
};

inline TapAnswers TapMiddle(CGameForm& form, const CGameWidget& widget)
{
    const int x = widget.m_nX + widget.m_nWidth / 2;
    const int y = widget.m_nY + widget.m_nHeight / 2;
    const int nPress = form.OnPen(x, y, 1, 0);
    const int nRelease = form.OnPen(x, y, 0, 0);
    return {nPress, nRelease};
}

// A tap in the middle of the widget: the answer of the press, else of the release.
inline int TapAnswer(CGameForm& form, const CGameWidget& widget)
{
    const TapAnswers answers = TapMiddle(form, widget);
    return answers.nPress ? answers.nPress : answers.nRelease;
}

// The text as the forms show numbers: its digits turned into the fonts' number glyphs.
inline std::string NumberGlyphs(const char* pText)
{
    CGameString text(pText);
    FormatNumberGlyphs(text);
    return text.GetString();
}

// A parent form that records the commands its modal child passes up and answers with a set value.
template <class TCommand> class CommandRecordingParent : public CGameForm
{
public:
    int OnCommand(uint16_t nCommand) override
    {
        commands.push_back(nCommand);
        return nAnswer;
    }

    std::vector<TCommand> commands;
    int nAnswer = 0;
};

// The text a message box shows: its lines without the blanks that centre them, the non-empty ones joined
// by spaces.
inline std::string MessageBoxText(const CGameTextBox& box)
{
    std::string text;
    for (const CGameValueArray<CGameTextLine>* pLines : {&box.m_visibleLines, &box.m_pendingLines})
    {
        for (int i = 0; i < pLines->GetCount(); ++i)
        {
            const std::string line = pLines->GetAt(i)->m_text.GetString();
            const size_t nBegin = line.find_first_not_of(' ');
            if (nBegin != std::string::npos)
                text +=
                    (text.empty() ? "" : " ") + line.substr(nBegin, line.find_last_not_of(' ') - nBegin + 1);
        }
    }
    return text;
}

// The message while the form shows its message box, else "<none>".
inline std::string ShownMessage(const CGameForm& form, const CGameForm& box, const CGameTextBox& text)
{
    return form.m_pModal == &box ? MessageBoxText(text) : "<none>";
}

// A form whose random draws come from a script; a draw of 0..n-1 with n <= 0 is 0 and takes nothing from
// it, as the game's generator does. The bounds asked for are recorded.
template <class TForm> class ScriptedRandom : public TForm
{
public:
    std::deque<int> m_draws;
    std::vector<int> m_asked;

protected:
    int Random(int n) override
    {
        m_asked.push_back(n);
        if (n <= 0 || m_draws.empty())
            return 0;
        const int nDraw = m_draws.front();
        m_draws.pop_front();
        return nDraw;
    }
};

} // namespace testing_support
