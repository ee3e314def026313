/*
 * Builds the on-screen keyboard and turns its key commands into edits of the text field. Build
 * places the widgets from the layout items of one form; a key's item key, command and index in
 * m_keys are tied together by fixed ranges. A command arrives in OnCommand and goes on to
 * TypeChar, Backspace or CycleShift, which work on m_edit and m_nShift. UpdateKeyCaptions has to
 * follow a change of m_nShift, because the letter captions and the shift label are derived from
 * it.
 */
#include "engine/ui/KeyboardForm.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"

namespace
{

// The letters in the order of their commands.
constexpr char kLetters[] = "qwertyuiopasdfghjklzxcvbnm";
// The 0 comes last, so command 183 types 1 and command 192 types 0.
constexpr char kDigits[] = "1234567890";

constexpr int kDigitIndex = 0; // of the first digit in m_keys
constexpr int kLetterIndex = 10;
constexpr int kBackspaceIndex = 36;
// Index 38, the last of m_keys, has no constant: the final branch in Build makes it the space key.
constexpr int kShiftIndex = 37;

// Item keys of the frames and fields.
constexpr int kKeyOuterFrame = 19;
constexpr int kKeyEditField = 40;
constexpr int kKeyShiftLabel = 196;
constexpr int kKeyBottomLine = 197;
constexpr int kKeyPanel = 198;
constexpr int kKeyEditFrame = 199;

// Interface picture slots.
constexpr int kSlotSmallFrame = 76;
constexpr int kSlotLargeFrame = 15;
constexpr int kSlotKeyBar = 255; // the normal look; 258 the pressed one
constexpr int kSlotKeyBarPressed = 258;
constexpr int kSlotPanelTile = 261;
constexpr int kSlotAccept = 144;
constexpr int kSlotCancel = 142;

constexpr uint32_t kKeyTextColour = 0;
constexpr uint32_t kKeyBackColour = 0x666E80;
constexpr uint32_t kKeyPressedBackColour = 0x8CA5CE;
constexpr uint32_t kFieldTextColour = 0xC8C8C8;
constexpr uint32_t kCaretColour = 0x20BABA;

// The glyphs of the font for the backspace key and the two shift states.
constexpr char kBackspaceGlyph[] = "\x91";
constexpr char kShiftNextGlyph[] = "\x92";
constexpr char kShiftLockGlyph[] = "\x93";

// The order in which Build lays the keys out, by index in m_keys: 1 .. 0, q .. p, backspace, a .. l,
// z .. m, shift, blank.
constexpr int kBuildOrder[CKeyboardForm::kKeyCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                       13, 14, 15, 16, 17, 18, 19, 36, 20, 21, 22, 23, 24,
                                                       25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 38};

} // namespace

void CKeyboardForm::Place(CGameWidget& widget, int nKey)
{
    PlaceWidget(widget, kLayoutFormKeyboard, nKey);
}

// The command doubles as the item key, so a key is placed by the same number that OnCommand later
// receives. Without a game the bar pieces keep their defaults, and the key still gets its caption
// and command.
void CKeyboardForm::SetupKey(CGameButton& key, const char* pCaption, uint16_t nCommand)
{
    Place(key, nCommand);
    CBarPieces pressed;
    CBarPieces normal;
    if (m_pGame)
    {
        pressed.m_ppSlots = &m_pGame->m_apUiPictures[kSlotKeyBarPressed];
        normal.m_ppSlots = &m_pGame->m_apUiPictures[kSlotKeyBar];
    }
    key.SetBarText(pressed, normal, pCaption, nCommand, 1, kKeyTextColour, kKeyBackColour, kKeyTextColour,
                   kKeyPressedBackColour, 0, 1);
    key.m_bKeyed = 1;
    key.m_bClickEnabled = nCommand == kKeyboardShift ? 0 : 1;
}

void CKeyboardForm::Build()
{
    // Reposition builds the same member widgets again, so the old list is emptied before Place
    // fills it anew.
    RemoveAllControls();
    SetFormId(kLayoutFormKeyboard);
    CenterOnScreen();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    // Without a game this stays null, and the frames, the tile and the button pictures are then
    // given null rather than an offset from it.
    CPicture* const* ppSlots = m_pGame ? m_pGame->m_apUiPictures : nullptr;
    auto pieces = [ppSlots](int nSlot)
    {
        CFramePieces framePieces;
        framePieces.m_ppSlots = ppSlots ? &ppSlots[nSlot] : nullptr;
        return framePieces;
    };
    const bool bSmall = m_pGame && IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind);

    Place(m_outerFrame, kKeyOuterFrame);
    m_outerFrame.SetFrame(pieces(bSmall ? kSlotSmallFrame : kSlotLargeFrame), 0, 0, kFrameSidesAll);
    Place(m_bottomLine, kKeyBottomLine);
    m_bottomLine.SetFrame(pieces(kSlotSmallFrame), 0, 0, kFrameSideBottom);
    Place(m_panel, kKeyPanel);
    m_panel.SetTile(ppSlots ? ppSlots[kSlotPanelTile] : nullptr);
    m_panel.m_bTileMode = 1;
    m_panel.m_bTransparent = 1;

    // The list sets the order of placing, while the branches go by the index in m_keys: backspace,
    // index 36, is set up right after p, index 19, though it is stored behind all the letters.
    for (int nIndex : kBuildOrder)
    {
        if (nIndex < kLetterIndex)
        {
            const char caption[2] = {kDigits[nIndex - kDigitIndex], 0};
            SetupKey(m_keys[nIndex], caption,
                     static_cast<uint16_t>(kKeyboardFirstDigit + nIndex - kDigitIndex));
        }
        else if (nIndex < kBackspaceIndex)
        {
            // Index 10 gives letter 0, q, with command 157; index 35 gives letter 25, m, with
            // command 182, just below the first digit's 183.
            const int nLetter = nIndex - kLetterIndex;
            const char caption[2] = {kLetters[nLetter], 0};
            SetupKey(m_keys[nIndex], caption, static_cast<uint16_t>(kKeyboardFirstLetter + nLetter));
        }
        else if (nIndex == kBackspaceIndex)
            SetupKey(m_keys[nIndex], kBackspaceGlyph, kKeyboardBackspace);
        else if (nIndex == kShiftIndex)
            SetupKey(m_keys[nIndex], "shift", kKeyboardShift);
        else
            SetupKey(m_keys[nIndex], "space", kKeyboardSpace);
    }

    Place(m_accept, kKeyboardAccept);
    m_accept.SetPictureSet(ppSlots ? &ppSlots[kSlotAccept] : nullptr, kKeyboardAccept, 0, 1);
    m_accept.m_bCommandOnPress = 0;
    Place(m_cancel, kKeyboardCancel);
    m_cancel.SetPictureSet(ppSlots ? &ppSlots[kSlotCancel] : nullptr, kKeyboardCancel, 0, 1);
    m_cancel.m_bCommandOnPress = 0;

    Place(m_edit, kKeyEditField);
    // Setup empties the field, so a text that must outlast Build has to be saved before it.
    m_edit.Setup(1, kFieldTextColour, 0, kCaretColour, kKeyboardMaxLength);
    Place(m_editFrame, kKeyEditFrame);
    m_editFrame.SetFrame(pieces(kSlotSmallFrame), 1, 0, kFrameSidesAll);
    Place(m_shiftLabel, kKeyShiftLabel);
    m_shiftLabel.Setup("", kLabelCentred, 1, kFieldTextColour, 0);

    ResetInputTick();
}

void CKeyboardForm::Reposition()
{
    // GetText points into the field's own string, which Build empties, hence the copy.
    CGameString copy(CGameString::kDefaultGrowStep);
    copy.Assign(GetText());
    Build();
    // Build leaves lower-case captions and an empty shift label without touching m_nShift. SetText
    // derives the state from the text and brings both into line with it; a shift lock does not
    // survive this.
    SetText(copy.GetString());
}

void CKeyboardForm::SetText(const char* pText)
{
    m_edit.SetText(pText);
    m_nShift = pText && *pText ? kShiftOff : kShiftNextLetter;
    UpdateKeyCaptions();
}

void CKeyboardForm::CycleShift()
{
    // Runs off, next letter, lock and back to off: 0, 1, 2, 0.
    m_nShift = static_cast<uint8_t>((m_nShift + 1) % 3);
    UpdateKeyCaptions();
}

void CKeyboardForm::TypeChar(char c)
{
    if (c >= 'a' && c <= 'z' && m_nShift != kShiftOff)
        c = static_cast<char>(c - 'a' + 'A');
    m_edit.InsertChar(c);
    // A space begins a new word, so the letter after it is upper case again, unless the lock
    // already sees to that.
    if (c == ' ' && m_nShift != kShiftLock)
    {
        m_nShift = kShiftNextLetter;
        UpdateKeyCaptions();
    }
    else if (m_nShift == kShiftNextLetter)
    {
        // The one-letter shift is used up by any character but a space, a digit included.
        m_nShift = kShiftOff;
        UpdateKeyCaptions();
    }
}

void CKeyboardForm::Backspace()
{
    m_edit.DeleteChar();
    const char* pText = GetText();
    const int nLength = StrLen(pText);
    // The state follows what is left: deleting the X of "Bo X" leaves a trailing space and arms
    // the shift, and deleting that space turns it off. The length test comes first because an
    // empty text has no last character to look at. The lock stays as it is in both branches.
    if (m_nShift != kShiftLock && (nLength == 0 || pText[nLength - 1] == ' '))
    {
        m_nShift = kShiftNextLetter;
        UpdateKeyCaptions();
    }
    else if (m_nShift == kShiftNextLetter)
    {
        m_nShift = kShiftOff;
        UpdateKeyCaptions();
    }
}

void CKeyboardForm::UpdateKeyCaptions()
{
    m_editFrame.Invalidate();
    const char* pShown = "";
    if (m_nShift == kShiftNextLetter)
        pShown = kShiftNextGlyph;
    else if (m_nShift == kShiftLock)
        pShown = kShiftLockGlyph;
    m_shiftLabel.SetText(pShown);
    // The captions follow kLetters, the order in which the letters lie in m_keys. Both shift
    // states show capitals; the digit, backspace, shift and space captions stay as Build set them.
    for (int i = 0; i < kLetterCount; ++i)
    {
        const char c = kLetters[i];
        const char caption[2] = {m_nShift != kShiftOff ? static_cast<char>(c - 'a' + 'A') : c, 0};
        m_keys[kLetterIndex + i].SetCaption(caption);
    }
}

// Returns 0 for the keys handled here and for unknown commands; accept and cancel give the
// parent's result, or 0 without a parent.
int CKeyboardForm::OnCommand(uint16_t nCommand)
{
    if (nCommand >= kKeyboardFirstLetter && nCommand < kKeyboardFirstLetter + kLetterCount)
        TypeChar(kLetters[nCommand - kKeyboardFirstLetter]);
    else if (nCommand >= kKeyboardFirstDigit && nCommand < kKeyboardFirstDigit + 10)
        TypeChar(kDigits[nCommand - kKeyboardFirstDigit]);
    else if (nCommand == kKeyboardSpace)
        TypeChar(' ');
    else if (nCommand == kKeyboardShift)
        CycleShift();
    else if (nCommand == kKeyboardBackspace)
        Backspace();
    else if (nCommand == kKeyboardAccept || nCommand == kKeyboardCancel)
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    return 0;
}
