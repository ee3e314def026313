/*
 * Drives the on-screen keyboard in a started game and checks the text, shift state and captions
 * that result. SetUp supplies pictures and a layout record, builds the keyboard and shows it as
 * the modal child of a recording parent. Keys arrive in two ways: Tap sends a press and a release
 * through the parent, while Type hands commands straight to the keyboard. Typing stays inside the
 * keyboard, whereas accept and cancel travel on to the parent. Shift cycles through off, next
 * letter and lock, and is also changed by typing, backspace and SetText.
 */
#include "engine/ui/KeyboardForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::FormEntrySpec;
using testing_support::LayoutItemSpec;

namespace
{

constexpr uint16_t kFormWidth = 480;
constexpr uint16_t kFormHeight = 300;

// Command of a key by its character: letters, digits, ' ', and '<' backspace, '^' shift.
uint16_t KeyCommand(char c)
{
    const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
    if (c >= '1' && c <= '9')
        return static_cast<uint16_t>(kKeyboardFirstDigit + c - '1');
    // Zero sits after nine, as on a keyboard row, so it is the tenth digit key and not the first.
    if (c == '0')
        return kKeyboardFirstDigit + 9;
    if (c == ' ')
        return kKeyboardSpace;
    if (c == '<')
        return kKeyboardBackspace;
    if (c == '^')
        return kKeyboardShift;
    // Commands follow the keyboard rows, not the alphabet: 'a' is at index 10. The character must
    // be a lower-case letter, since find gives npos for others and the sum would be no real key.
    return static_cast<uint16_t>(kKeyboardFirstLetter + letters.find(c));
}

// Keys 157 .. 195 in a grid of 30 x 20 cells, the two picture buttons, frames, the field and the label.
std::vector<LayoutItemSpec> KeyboardItems()
{
    std::vector<LayoutItemSpec> items;
    for (uint16_t nKey = 157; nKey <= 195; ++nKey)
    {
        const int n = nKey - 157;
        // Twelve keys make a row, with steps of 32 across and 24 down. Item 170 has n = 13, so it
        // is in column 1 of row 1, at (37, 84).
        items.push_back({nKey, static_cast<uint16_t>(5 + (n % 12) * 32),
                         static_cast<uint16_t>(60 + (n / 12) * 24), 30, 20});
    }
    items.push_back({25, 400, 250, 20, 20});
    items.push_back({26, 440, 250, 20, 20});
    items.push_back({19, 0, 0, kFormWidth, kFormHeight});
    items.push_back({197, 0, 240, kFormWidth, 4});
    items.push_back({198, 0, 244, kFormWidth, 56});
    items.push_back({40, 5, 10, 470, 24});
    items.push_back({199, 0, 5, kFormWidth, 34});
    items.push_back({196, 400, 40, 20, 20});
    return items;
}

// A started game with a font, the keyboard's pictures and layout, and the keyboard shown as the modal child
// of a parent.
class KeyboardForm : public testing_support::UiSlotsFixture
{
protected:
    void SetUp() override
    {
        // The font strips must be in the database before Init starts the game, and the layout
        // record must be set before Build places the controls from it.
        ASSERT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::SolidFontStrips(1)));
        m_game.Init(0);
        testing_support::SetLayoutRecord(m_game, testing_support::MakeLayoutRecord({FormEntrySpec{
                                                     17, {{4, kFormWidth, kFormHeight, KeyboardItems()}}}}));
        for (int i = 0; i < kFramePieceCount; ++i)
        {
            // The two frame sets look alike; the tests tell them apart by the address of the slot
            // the frame points to, 15 for large and 76 for small.
            m_game.m_apUiPictures[15 + i] = Picture("large", i, 4, 4, 0x0F0F);
            m_game.m_apUiPictures[76 + i] = Picture("small", i, 4, 4, 0x0F0F);
        }
        for (int i = 0; i < 6; ++i)
            m_game.m_apUiPictures[255 + i] = Picture("key", i, 4, 20, i < 3 ? 0x4444 : 0x8888);
        m_game.m_apUiPictures[261] = Picture("tile", 0, 8, 8, 0x0101);
        for (int i = 0; i < 4; ++i)
            m_game.m_apUiPictures[142 + i] = Picture("button", i, 20, 20, 0x2222);
        m_parent.Attach(&m_game);
        m_keyboard.Attach(&m_game);
        m_keyboard.Build();
        m_parent.ShowModal(&m_keyboard);
    }
    // A press and a release at the middle of the key's rectangle, through the parent.
    int Tap(uint16_t nCommand)
    {
        // The accept button is not among m_keys, so it is looked up apart. The command must belong
        // to one of these controls, because pKey is used without a null test.
        const CGameWidget* pKey = nCommand == kKeyboardAccept ? &m_keyboard.m_accept : nullptr;
        for (const CGameButton& key : m_keyboard.m_keys)
            if (key.m_nCommand == nCommand)
                pKey = &key;
        const int x = pKey->m_nX + pKey->m_nWidth / 2;
        const int y = pKey->m_nY + pKey->m_nHeight / 2;
        const int nPress = m_parent.OnPen(x, y, 1, 0);
        // Both results are added, so an answer to either the press or the release shows up in the
        // sum.
        return nPress + m_parent.OnPen(x, y, 0, 0);
    }
    void Type(const char* pKeys)
    {
        for (const char* p = pKeys; *p; ++p)
            m_keyboard.OnCommand(KeyCommand(*p));
    }
    std::string Text() const { return m_keyboard.GetText(); }
    std::string LetterCaption(char c) const
    {
        // The ten digit keys come first, so letters start at index 10: 'q' is key 10 and 'm', the
        // last, is key 35.
        return m_keyboard.m_keys[10 + std::string("qwertyuiopasdfghjklzxcvbnm").find(c)]
            .m_Caption.GetString();
    }

    testing_support::RecordingParent m_parent;
    CKeyboardForm m_keyboard;
};

} // namespace

TEST_F(KeyboardForm, TheKeysTypeABlankThenAnUpperCaseLetter)
{
    m_keyboard.SetText("");
    EXPECT_EQ(m_keyboard.m_nShift, kShiftNextLetter);
    // An empty text leaves shift at next letter. Two taps take it to lock and then off, so "ab"
    // comes out in lower case until the blank arms shift for the 'c'.
    Tap(KeyCommand('^'));
    Tap(KeyCommand('^'));
    ASSERT_EQ(m_keyboard.m_nShift, kShiftOff);
    for (char c : std::string("ab c"))
        EXPECT_EQ(Tap(KeyCommand(c)), 0);
    EXPECT_EQ(Text(), "ab C");
    EXPECT_EQ(m_keyboard.m_nShift, kShiftOff);
    EXPECT_TRUE(m_parent.m_commands.empty());
}

TEST_F(KeyboardForm, ShiftFollowsTypingBackspaceAndTheShiftKey)
{
    struct Case
    {
        const char* start;
        const char* keys; // '^' shift, '<' backspace
        const char* text;
        uint8_t nShift;
    };
    // The rules behind the rows: a blank arms shift for one letter unless it is locked, and a
    // typed letter or digit uses it up. Backspace works shift out again from what is left, so "ab
    // c" less its last letter ends in a blank and arms it, while "^<" on "ab" leaves "a" and turns
    // it off. A lock outlasts typing and backspace.
    const Case cases[] = {
        {"", "a", "A", kShiftOff},          {"", "^ab c", "AB C", kShiftLock},
        {"x", "^^a b", "xA B", kShiftLock}, {"x", "ab c", "xab C", kShiftOff},
        {"x", "^1a", "x1a", kShiftOff},     {"a", "<", "", kShiftNextLetter},
        {"ab", "<", "a", kShiftOff},        {"ab c", "<", "ab ", kShiftNextLetter},
        {"ab", "^^<<", "", kShiftLock},     {"ab", "^<", "a", kShiftOff},
        {"", "<", "", kShiftNextLetter},    {"", "^^^", "", kShiftNextLetter},
    };
    for (const Case& c : cases)
    {
        // SetText also drops a lock left by the previous row. "^^a b" after "x" ends locked just
        // because it starts from off: off, next letter, lock.
        m_keyboard.SetText(c.start);
        Type(c.keys);
        EXPECT_EQ(Text(), c.text) << c.start << " + " << c.keys;
        EXPECT_EQ(m_keyboard.m_nShift, c.nShift) << c.start << " + " << c.keys;
    }
}

TEST_F(KeyboardForm, CaptionsAndTheShiftLabelShowTheState)
{
    struct Case
    {
        const char* keys;
        const char* q;
        const char* label;
    };
    // Set once, before the loop, since the state carries over from row to row: next letter, off
    // after the 'a', lock after two shifts, off after one more.
    m_keyboard.SetText("");
    for (const Case& c :
         {Case{"", "Q", "\x92"}, Case{"a", "q", ""}, Case{"^^", "Q", "\x93"}, Case{"^", "q", ""}})
    {
        Type(c.keys);
        EXPECT_EQ(LetterCaption('q'), c.q) << c.keys;
        EXPECT_EQ(LetterCaption('m'), std::string(c.q) == "Q" ? "M" : "m") << c.keys;
        EXPECT_STREQ(m_keyboard.m_shiftLabel.m_text.GetString(), c.label) << c.keys;
    }
    EXPECT_STREQ(m_keyboard.m_keys[36].m_Caption.GetString(), "\x91");
    EXPECT_STREQ(m_keyboard.m_keys[37].m_Caption.GetString(), "shift");
    EXPECT_STREQ(m_keyboard.m_keys[38].m_Caption.GetString(), "space");
    EXPECT_STREQ(m_keyboard.m_keys[9].m_Caption.GetString(), "0");
}

TEST_F(KeyboardForm, BuildPlacesEveryKeyFromTheItemOfItsCommand)
{
    EXPECT_EQ(m_keyboard.m_nX, 0);
    EXPECT_EQ(m_keyboard.m_nY, (kSurfaceHeight - kFormHeight) / 2);
    for (const CGameButton& key : m_keyboard.m_keys)
    {
        const int n = static_cast<int>(key.m_nCommand) - 157;
        ASSERT_GE(n, 0);
        EXPECT_EQ(key.m_nId, key.m_nCommand);
        EXPECT_EQ(key.m_nX, 5 + (n % 12) * 32) << key.m_nCommand;
        EXPECT_EQ(key.m_nY, m_keyboard.m_nY + 60 + (n / 12) * 24) << key.m_nCommand;
        EXPECT_TRUE(key.IsVisible());
        EXPECT_EQ(key.m_bKeyed, 1u);
        EXPECT_EQ(key.m_bClickEnabled, key.m_nCommand == kKeyboardShift ? 0u : 1u) << key.m_nCommand;
        EXPECT_EQ(key.m_crBack, 0x666E80u);
        EXPECT_EQ(key.m_crPressedBack, 0x8CA5CEu);
    }
    // Eight controls besides the keys, as many as the items KeyboardItems adds after its loop.
    EXPECT_EQ(m_keyboard.m_controls.GetCount(), CKeyboardForm::kKeyCount + 8);
    EXPECT_EQ(m_keyboard.m_edit.m_nMaxLength, kKeyboardMaxLength);
    EXPECT_EQ(m_keyboard.m_panel.m_bTileMode, 1);
    EXPECT_EQ(m_keyboard.m_bottomLine.m_nSides, kFrameSideBottom);
    EXPECT_EQ(m_keyboard.m_outerFrame.m_Pieces.m_ppSlots, &m_game.m_apUiPictures[15]);
    // Kind 8 needs a layout record of its own before the second Build, which must also switch the
    // frame to the small set.
    m_game.SetDeviceKind(8);
    testing_support::SetLayoutRecord(m_game, testing_support::MakeLayoutRecord({FormEntrySpec{
                                                 17, {{8, kFormWidth, kFormHeight, KeyboardItems()}}}}));
    m_keyboard.Build();
    EXPECT_EQ(m_keyboard.m_outerFrame.m_Pieces.m_ppSlots, &m_game.m_apUiPictures[76]) << "small device kinds";

    m_game.m_pSurface->Clear(0x1234);
    m_parent.Draw();
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(KeyboardForm, AcceptAndCancelGoToTheParentOnRelease)
{
    const CGameButton& accept = m_keyboard.m_accept;
    const int x = accept.m_nX + 5;
    const int y = accept.m_nY + 5;
    EXPECT_EQ(m_parent.OnPen(x, y, 1, 0), 0);
    EXPECT_TRUE(m_parent.m_commands.empty()) << "not on the press";
    // The recording parent answers with 100 plus the command, so this value proves that the
    // keyboard passes the parent's answer back.
    EXPECT_EQ(m_parent.OnPen(x, y, 0, 0), 100 + kKeyboardAccept);
    EXPECT_EQ(m_keyboard.OnCommand(kKeyboardCancel), 100 + kKeyboardCancel);
    EXPECT_EQ(m_parent.m_commands, (std::vector<int>{kKeyboardAccept, kKeyboardCancel}));
    EXPECT_EQ(m_keyboard.OnCommand(500), 0);

    CKeyboardForm orphan;
    orphan.Attach(&m_game);
    orphan.Build();
    EXPECT_EQ(orphan.OnCommand(kKeyboardAccept), 0) << "without a parent nothing happens";
}

TEST_F(KeyboardForm, TheTextStopsAtFiftyCharactersWhileShiftStillChanges)
{
    m_keyboard.SetText("");
    for (int i = 0; i < 60; ++i)
        Type("i");
    EXPECT_EQ(Text(), "I" + std::string(49, 'i'));
    // The full text refuses the 'a', yet the keystroke still uses up the armed shift.
    m_keyboard.CycleShift();
    ASSERT_EQ(m_keyboard.m_nShift, kShiftNextLetter);
    Type("a");
    EXPECT_EQ(Text().size(), 50u);
    EXPECT_EQ(m_keyboard.m_nShift, kShiftOff);
}

TEST_F(KeyboardForm, RepositionKeepsTheTextAndRecomputesShift)
{
    m_keyboard.SetText("");
    Type("ab ");
    ASSERT_EQ(m_keyboard.m_nShift, kShiftNextLetter);
    m_keyboard.Reposition();
    // The trailing blank had armed shift while typing, but after Reposition it is off and the
    // captions are in lower case.
    EXPECT_EQ(Text(), "Ab ");
    EXPECT_EQ(m_keyboard.m_nShift, kShiftOff);
    EXPECT_EQ(LetterCaption('a'), "a");
}
