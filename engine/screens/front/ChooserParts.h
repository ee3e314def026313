#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"

#include <cstdint>

class CGameForm;

// What the race and class choosers share: a dialog frame, a title, a framed list, and OK and back buttons,
// each placed by its key in the chooser's layout form.
namespace chooser_parts
{

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xC8C8C8;
constexpr uint32_t kDark = 0x161616;

struct Keys
{
    int nFormId;
    int nFrame;
    int nTitle;
    int nListSide;
    int nListFrame;
    int nList;
    uint16_t nOk;
    uint16_t nBack;
};

// Clears the form, centres it over the form background and places the frame, the title and the list.
void BuildTop(CGameForm& form, const Keys& keys, const char* pTitle, CGameFrame& frame, CGameLabel& title,
              CGameFrame& listSide, CGameFrame& listFrame, CGameListBox& list);
// OK and back, with the small screens' pictures there; both give their command on release.
void BuildButtons(CGameForm& form, const Keys& keys, CGameButton& ok, CGameButton& back);

} // namespace chooser_parts
