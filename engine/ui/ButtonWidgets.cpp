/*
 * Turns pen and key events into 16-bit commands, and paints the buttons, frames and gauges. A Set
 * or Setup call stores pieces, caption and command; after that OnPen moves a button between
 * pressed and released and returns the command or 0, and Draw picks pieces, colours and text
 * offset from the same state. Surface, font and game are attached from outside; the text button
 * needs its font and game before setup, because its size is measured there. Bars and frames are
 * painted by the shared frame helpers.
 */
#include "engine/ui/ButtonWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"

#include <algorithm>

namespace
{

constexpr uint8_t kButtonInput = kWidgetInputKeys | kWidgetInputPen;
constexpr const char* kClickSound = "bsnd_clicks";
constexpr int kClickVolume = 10;

constexpr int32_t kTextButtonFace = 1;

// Clamps instead of wrapping: 70000 becomes 65535, where a bare cast would give 4464, and a
// negative size becomes 0.
uint16_t ToSize(int n)
{
    return static_cast<uint16_t>(std::clamp(n, 0, 0xFFFF));
}

} // namespace

CGameButton::CGameButton()
{
    m_nInputMask = kButtonInput;
}

void CGameButton::SetCaptionColours(int32_t nFace, uint32_t crText, uint32_t crBack, uint32_t crPressedText,
                                    uint32_t crPressedBack)
{
    m_nFace = nFace;
    m_crText = crText;
    m_crBack = crBack;
    m_crPressedText = crPressedText;
    m_crPressedBack = crPressedBack;
}

// The four setup calls end here, so keyed drawing, repeat and the disabled picture have to be
// turned on after them or the choice is lost. m_bCommandOnPress and m_bClickEnabled are left alone
// and carry over.
void CGameButton::FinishSetup(uint32_t nCommand, uint16_t nHotKey, uint32_t bClick, uint32_t bCaption)
{
    m_nCommand = nCommand;
    m_nHotKey = nHotKey;
    m_bClick = bClick;
    m_bCaption = bCaption;
    m_bKeyed = 0;
    m_bDisabledPicture = 0;
    m_bRepeat = 0;
    Invalidate();
}

// Asks the game's catalogue for the size when there is a game, and the picture itself otherwise.
// The zeros stay when the set or its first entry is null, so the size of an earlier set does not
// linger.
void CGameButton::SizeFromFirstPicture()
{
    const CPicture* pFirst = m_ppPictures ? m_ppPictures[0] : nullptr;
    int nWidth = 0;
    int nHeight = 0;
    if (pFirst && m_pGame)
        m_pGame->m_PictureCatalog.GetPictureSize(pFirst, &nWidth, &nHeight);
    else if (pFirst)
    {
        nWidth = pFirst->GetWidth();
        nHeight = pFirst->GetHeight();
    }
    m_nWidth = ToSize(nWidth);
    m_nHeight = ToSize(nHeight);
}

void CGameButton::SetBar(CBarPieces pressed, CBarPieces normal, uint32_t nCommand, uint16_t nHotKey,
                         uint32_t bClick)
{
    m_PressedPieces = pressed;
    m_NormalPieces = normal;
    // Bar mode leaves the size alone; the caller gives the width and height that Draw fits the bar
    // to.
    m_bPictureMode = 0;
    FinishSetup(nCommand, nHotKey, bClick, 0);
}

void CGameButton::SetBarText(CBarPieces pressed, CBarPieces normal, const char* pCaption, uint32_t nCommand,
                             int32_t nFace, uint32_t crText, uint32_t crBack, uint32_t crPressedText,
                             uint32_t crPressedBack, uint16_t nHotKey, uint32_t bClick)
{
    m_PressedPieces = pressed;
    m_NormalPieces = normal;
    m_bPictureMode = 0;
    m_Caption.Assign(TextOrEmpty(pCaption));
    SetCaptionColours(nFace, crText, crBack, crPressedText, crPressedBack);
    FinishSetup(nCommand, nHotKey, bClick, 1);
}

void CGameButton::SetPictureSet(CPicture* const* ppPictures, uint32_t nCommand, uint16_t nHotKey,
                                uint32_t bClick)
{
    // Only the pointer is kept, so the array must live as long as the button draws from it. It
    // needs entries 0 and 1, and entry 2 once m_bDisabledPicture is set.
    m_ppPictures = ppPictures;
    m_bPictureMode = 1;
    SizeFromFirstPicture();
    FinishSetup(nCommand, nHotKey, bClick, 0);
}

void CGameButton::SetPictureSetText(CPicture* const* ppPictures, const char* pCaption, uint32_t nCommand,
                                    int32_t nFace, uint32_t crText, uint32_t crBack, uint32_t crPressedText,
                                    uint32_t crPressedBack, uint16_t nHotKey, uint32_t bClick)
{
    m_ppPictures = ppPictures;
    m_bPictureMode = 1;
    SizeFromFirstPicture();
    m_Caption.Assign(TextOrEmpty(pCaption));
    SetCaptionColours(nFace, crText, crBack, crPressedText, crPressedBack);
    FinishSetup(nCommand, nHotKey, bClick, 1);
}

void CGameButton::SetCaption(const char* pText)
{
    m_Caption.Assign(TextOrEmpty(pText));
    Invalidate();
}

uint16_t CGameButton::OnKey(uint16_t nKey)
{
    // The test for 0 keeps a key code of 0 from setting off a button that has no hot key.
    if (IsEnabled() && m_nHotKey != 0 && nKey == m_nHotKey)
        return static_cast<uint16_t>(m_nCommand);
    return 0;
}

uint16_t CGameButton::OnPen(int x, int y, int bDown, int bMove)
{
    if (!IsEnabled())
        return 0;
    // Leaving the button while it is pressed cancels the press without a command. Coming back with
    // the pen still down presses it again below, since only bDown is asked there.
    if (!Contains(x, y))
    {
        if (IsPressed())
            Release();
        return 0;
    }
    const auto nCommand = static_cast<uint16_t>(m_nCommand);
    // Needs both flags and a fresh press; a pen that slides in with bMove set presses silently.
    if (bDown && !bMove && m_bClick && m_bClickEnabled && m_pGame)
        m_pGame->m_sounds.PlaySound(kClickSound, kClickVolume);
    if (!IsPressed())
    {
        if (!bDown)
            return 0;
        SetPressed(1);
        // With neither flag the press is only remembered, and the command waits for the release.
        return (m_bRepeat || m_bCommandOnPress) ? nCommand : 0;
    }
    if (!bDown)
    {
        Release();
        // The release gives the command only if the press did not; otherwise one tap would send it
        // twice.
        if (!m_bRepeat && !m_bCommandOnPress)
            return nCommand;
        Draw();
        return 0;
    }
    // Still held inside: the repeat rate is simply that of the incoming pen events.
    return m_bRepeat ? nCommand : 0;
}

void CGameButton::Draw()
{
    if (!m_pSurface)
        return;
    // Disabled and checked buttons borrow the pressed look. The caption colours below leave
    // checked out, so a checked button has pressed pieces with normal text.
    const bool bPressedLook = IsPressed() || !IsEnabled() || IsChecked();
    if (m_bPictureMode)
    {
        if (m_ppPictures)
        {
            // Without m_bDisabledPicture a disabled button falls back to picture 1, so a set of
            // two pictures is enough.
            const int nPicture = (!IsEnabled() && m_bDisabledPicture) ? 2 : (bPressedLook ? 1 : 0);
            if (const CPicture* pPicture = m_ppPictures[nPicture])
            {
                if (m_bKeyed)
                    m_pSurface->DrawPictureKeyed(pPicture, m_nX, m_nY);
                else
                    m_pSurface->DrawPicture(pPicture, m_nX, m_nY);
            }
        }
    }
    else
        DrawBar(m_pSurface, bPressedLook ? m_PressedPieces : m_NormalPieces, static_cast<int>(m_bKeyed), m_nX,
                m_nY, m_nWidth, m_nHeight);
    if (!m_bCaption || !m_pFont)
        return;
    const bool bPressedColours = IsPressed() || !IsEnabled();
    m_pFont->SetFont(m_nFace, bPressedColours ? m_crPressedText : m_crText,
                     bPressedColours ? m_crPressedBack : m_crBack);
    // Centres one line in the height, two pixels low: at y 100 with height 30 and a font 14 high
    // the text starts at 100 + 8 + 2 = 110.
    const int t = m_nY + (m_nHeight - m_pFont->GetHeight()) / 2 + 2;
    // Only the left edge moves by 2, so text centred between the edges goes one pixel right, and
    // one down, while pressed.
    const int nShiftX = IsPressed() ? 2 : 0;
    const int nShiftY = IsPressed() ? 1 : 0;
    m_pFont->DrawTextCentered(m_nX + nShiftX, t + nShiftY, m_nX + m_nWidth, t + m_nHeight,
                              m_Caption.GetString(), false, nullptr, nullptr);
}

CGameTextButton::CGameTextButton()
{
    m_nInputMask = kButtonInput;
}

int CGameTextButton::CaptionWidth() const
{
    int nWidest = 0;
    int nLines = 0;
    // Without a font the width stays 0 and the button comes out only as wide as its margin.
    if (m_pFont)
        m_pFont->MeasureText(m_Caption.GetString(), 100, nWidest, nLines);
    return nWidest;
}

void CGameTextButton::Configure(const char* pCaption, uint32_t nCommand, CBarPieces pressed,
                                CBarPieces normal, int nMargin)
{
    m_Caption.Assign(TextOrEmpty(pCaption));
    m_nCommand = nCommand;
    // The caption must be assigned before this, as CaptionWidth measures m_Caption: 60 pixels of
    // text and a margin of 40 give a width of 100.
    m_nWidth = ToSize(CaptionWidth() + nMargin);
    m_PressedPieces = pressed;
    m_NormalPieces = normal;
    const CPicture* pFirst = m_PressedPieces.Get(kBarLeft);
    m_nHeight = ToSize(pFirst ? pFirst->GetHeight() : 0);
    // Replaces the whole state instead of adding bits, so whatever was set before is dropped.
    m_nState = kWidgetShown | kWidgetPlaced;
}

void CGameTextButton::Setup(const char* pCaption, uint32_t nCommand, int x, int y)
{
    SetPosition(x, y);
    const int nMargin = (m_pGame && IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind)) ? 26 : 40;
    Configure(pCaption, nCommand, TextButtonBarPieces(m_pGame, true), TextButtonBarPieces(m_pGame, false),
              nMargin);
}

// Keeps the position the widget already has, and uses the wide margin whatever the device kind.
void CGameTextButton::SetupWithPictures(const char* pCaption, uint32_t nCommand, CBarPieces pressed,
                                        CBarPieces normal)
{
    Configure(pCaption, nCommand, pressed, normal, 40);
}

// Does not ask IsEnabled as the push button does: Configure leaves the enabled bit out, so such a
// test would swallow the presses.
uint16_t CGameTextButton::OnPen(int x, int y, int bDown, int)
{
    if (!Contains(x, y))
    {
        if (IsPressed())
            Release();
        return 0;
    }
    if (!IsPressed())
    {
        if (bDown)
            SetPressed(1);
        return 0;
    }
    if (bDown)
        return 0;
    Release();
    return static_cast<uint16_t>(m_nCommand);
}

void CGameTextButton::Draw()
{
    if (!m_pSurface)
        return;
    DrawBar(m_pSurface, IsPressed() ? m_PressedPieces : m_NormalPieces, 1, m_nX, m_nY, m_nWidth, m_nHeight);
    if (!m_pFont || !m_pGame)
        return;
    m_pFont->SetFont(kTextButtonFace, kCaptionColour,
                     IsPressed() ? m_pGame->m_crButtonTextPressed : m_pGame->m_crButtonText);
    m_pFont->DrawTextCentered(m_nX + 8, m_nY + (m_nHeight - m_pFont->GetHeight()) / 2 + 1,
                              m_nX + m_nWidth - 8, m_nY + 24, m_Caption.GetString(), false, nullptr, nullptr);
}

void CGameFrame::SetFrame(CFramePieces pieces, uint32_t bFill, uint32_t crFill, uint32_t nSides)
{
    m_Pieces = pieces;
    m_bFill = bFill;
    m_crFill = crFill;
    m_nSides = nSides;
}

void CGameFrame::Draw()
{
    // The surface is tested in DrawFrameSides. The fill bit is added to m_nSides, so one already
    // there fills even with m_bFill at 0.
    DrawFrameSides(m_pSurface, m_Pieces, static_cast<int>(m_bKeyed), m_nX, m_nY, m_nWidth, m_nHeight,
                   m_bFill ? (m_nSides | kFrameSideFill) : m_nSides, m_crFill);
}

// Paints only the filled part and does not restore what lies above it, so a falling gauge needs
// its background redrawn first. Uses m_crFill whether or not m_bFill is set.
void CGameFrame::DrawLevel(int nPercent)
{
    if (!m_pSurface)
        return;
    // Rounds down: 33 percent of a height of 50 is 16 pixels, starting 34 below the top, so the
    // gauge grows upwards.
    const int nPart = m_nHeight * std::clamp(nPercent, 0, 100) / 100;
    if (nPart <= 0)
        return;
    m_pSurface->FillRect(m_nX, m_nY + m_nHeight - nPart, m_nWidth, nPart,
                         RgbTo565(m_crFill & 0xFF, (m_crFill >> 8) & 0xFF, (m_crFill >> 16) & 0xFF));
}
