#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"

#include <cstdint>

class CGameTextBox;

// The message box bits: each is a button of the box and the command it answers with.
constexpr uint32_t kMessageOk = 1;
constexpr uint32_t kMessageCancel = 2;
constexpr uint32_t kMessageYes = 4;
constexpr uint32_t kMessageNo = 8;
constexpr uint32_t kMessageContinue = 16;
constexpr uint32_t kMessageLeft = 32;
constexpr uint32_t kMessageRight = 64;
constexpr uint32_t kMessageOpen = 128;
constexpr uint32_t kMessageDisarm = 256;
constexpr uint32_t kMessagePick = 512;

// Keys the box answers.
constexpr uint16_t kMessageKeyUse = 3006;
constexpr uint16_t kMessageKeyCancel = 3007;

// The framed message box and yes-or-no prompt: a text box and a row of buttons chosen by a bit mask.
// Shown as the modal child of a form; long texts page with "Continue"; the pressed button's bit goes to
// the parent's OnCommand.
class CMessageBoxForm : public CGameForm
{
public:
    static constexpr int kButtonCount = 10;

    CMessageBoxForm();
    // Deletes the text box when it owns it.
    ~CMessageBoxForm() override;

    // Centres again and moves the buttons and the text box by the change.
    void Reposition() override;
    // The form's Attach; the ten buttons are attached to this form.
    void Attach(CGame* pGame) override;
    // Repaints the whole box every time, swapping the row for "Continue" while a page waits.
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;
    int OnKey(uint16_t nKey) override;
    int OnPen(int x, int y, int bDown, int bMove) override;

    void SetOwnsTextBox() { m_bOwnsTextBox = 1; }
    // Lays the box out around the text box's pending text (its width already set) and the mask's buttons.
    void Setup(CGameTextBox* pTextBox, uint32_t nMask, int bCentre);
    // Lists the button of one bit at 0, 0; any other value asserts and adds nothing.
    void AddButton(uint32_t nBit);
    // The listed buttons' widths with a gap between each two.
    int GetButtonsWidth() const;
    // Places the listed buttons in a row at (x, y) relative to the form; "Continue" goes centred.
    void PlaceButtons(int x, int y);

    uint32_t m_nButtonBits[kButtonCount] = {}; // 1, 2, 4 .. 512, filled by Attach
    CGameTextBox* m_pTextBox = nullptr;        // the caller's unless m_bOwnsTextBox
    int32_t m_bOwnsTextBox = 0;
    uint32_t m_nMask = 0;       // the low 16 bits are used
    int32_t m_nButtonCount = 0; // bits set in the low 16 bits of the mask
    CGameTextButton m_buttons[kButtonCount];

private:
    int Gap() const;
    CGameTextButton& ContinueButton() { return m_buttons[4]; }
    void DrawFrameAndText();
};

// Fills the text box with the text (centred, no pauses) and lays the message form out around it, centred
// on the surface. The text box is attached to the parent form (to the message form without one).
void PrepareMessage(CGame* pGame, const char* pText, uint32_t nMask, CGameTextBox* pTextBox,
                    CMessageBoxForm* pForm, CGameForm* pParent);
// PrepareMessage, then shows the form as the parent's modal child.
void ShowMessage(CGame* pGame, const char* pText, uint32_t nMask, CGameTextBox* pTextBox,
                 CMessageBoxForm* pForm, CGameForm* pParent);
