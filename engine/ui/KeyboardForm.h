#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>

// Layout form of the keyboard; each key's item key is the command it gives.
constexpr int kLayoutFormKeyboard = 17;
constexpr uint16_t kKeyboardAccept = 25;
constexpr uint16_t kKeyboardCancel = 26;
constexpr uint16_t kKeyboardFirstLetter = 157; // q; the letters run q .. p, a .. l, z .. m
constexpr uint16_t kKeyboardFirstDigit = 183;  // 1; the digits run 1 .. 9, 0
constexpr uint16_t kKeyboardSpace = 193;
constexpr uint16_t kKeyboardShift = 194;
constexpr uint16_t kKeyboardBackspace = 195;
constexpr int kKeyboardMaxLength = 50;

// Shift states.
constexpr uint8_t kShiftOff = 0;
constexpr uint8_t kShiftNextLetter = 1; // the next letter is upper case
constexpr uint8_t kShiftLock = 2;

// The on-screen keyboard for typing a name, shown as the modal child of a form: keys, shift, backspace, an
// edit field, and accept (25) and cancel (26), which go to the parent's OnCommand.
class CKeyboardForm : public CGameForm
{
public:
    static constexpr int kKeyCount = 39;
    static constexpr int kLetterCount = 26;

    CKeyboardForm() = default;

    // Builds again and keeps the typed text.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;

    void Build();
    const char* GetText() const { return m_edit.GetText(); }
    // The shift state becomes 1 for a null or empty text, else 0.
    void SetText(const char* pText);
    void TypeChar(char c);
    void Backspace();
    void CycleShift();
    void UpdateKeyCaptions();

    CGameFrame m_outerFrame;
    CGameFrame m_bottomLine;
    // The ten digits 1 .. 9, 0, the 26 letters in command order, then backspace, shift and blank.
    CGameButton m_keys[kKeyCount];
    CGameButton m_accept;
    CGameButton m_cancel;
    CGameFrame m_editFrame;
    CGameLabel m_shiftLabel;
    CGamePanel m_panel;
    CGameEditField m_edit;
    uint8_t m_nShift = kShiftOff;

private:
    // Attaches the widget, places it from the item and lists it when the item exists.
    void Place(CGameWidget& widget, int nKey);
    void SetupKey(CGameButton& key, const char* pCaption, uint16_t nCommand);
};
