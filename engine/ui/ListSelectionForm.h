#pragma once
#include "engine/base/GameString.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"

#include <cstdint>

class CGameListBox;

// Commands of the list selection form.
constexpr uint16_t kListSelectOk = 1;
constexpr uint16_t kListSelectCancel = 2;
constexpr uint16_t kListSelectPageUp = 256;
constexpr uint16_t kListSelectPageDown = 257;

// A framed dialog that asks for one row of the caller's list box: a title, the list, "Ok" and "Cancel",
// and page buttons beside a long list. Laid out on the 380 x 320 view from the list's size and the title.
// After command 1 the result holds the selected row's key.
class CListSelectForm : public CGameForm
{
public:
    CListSelectForm();
    ~CListSelectForm() override = default;

    // Builds the dialog again with the same list and title.
    void Reposition() override;
    // Frame, title, list and buttons, all of them every time.
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;
    // The form's ticks; the result is dropped.
    int OnTimer(uint32_t nTick) override;

    // The list box must be attached, filled and sized; its width may change to fit the title.
    void Setup(CGameListBox* pList, const char* pTitle);

    CGameString m_result{10};        // the selected row's key after "Ok", empty after anything else
    CGameListBox* m_pList = nullptr; // the caller's
    int32_t m_bPaging = 0;           // the page buttons are in use
    CGameLabel m_title;
    CGameTextButton m_ok;
    CGameTextButton m_cancel;
    CGameButton m_pageUp;
    CGameButton m_pageDown;
};
