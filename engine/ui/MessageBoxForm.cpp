/*
 * Lays out, draws and answers a framed message box whose buttons come from a bit mask.
 * PrepareMessage fills the text box and calls Setup, which measures the text, sizes the form and
 * places text and buttons; ShowMessage then resets the form and opens it on the parent. Draw
 * checks on each call whether text lines are still pending and swaps the mask's buttons for
 * Continue or back. Keys, and pen releases on a box without buttons, end in OnCommand, which keeps
 * Continue for paging and passes other commands to the parent.
 */
#include "engine/ui/MessageBoxForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/TextBox.h"

#include <algorithm>
#include <bit>

namespace
{

constexpr const char* kCaptions[CMessageBoxForm::kButtonCount] = {
    "Ok", "Cancel", "Yes", "No", "Continue", "Left", "Right", "Open", "Disarm", "Pick"};
constexpr int kOkIndex = 0;
constexpr int kCancelIndex = 1;
constexpr int kYesIndex = 2;
constexpr int kNoIndex = 3;
constexpr int kContinueIndex = 4;
constexpr int kButtonsTop = 41; // where the row goes below the text box when the buttons change

// The button index of a bit, -1 when it is not one of the ten.
int ButtonIndex(uint32_t nBit)
{
    // Zero and combined bits are refused. 128 gives index 7 (Open); 1024 gives 10, past the last
    // button, so the result is -1.
    if (nBit == 0 || !std::has_single_bit(nBit))
        return -1;
    const int nIndex = std::countr_zero(nBit);
    return nIndex < CMessageBoxForm::kButtonCount ? nIndex : -1;
}

int DeviceKind(const CGame* pGame)
{
    return pGame ? pGame->m_nDeviceKind : 0;
}

int ViewWidth(const CGame* pGame)
{
    const CMainGameScreen* pScreen = pGame ? pGame->GetMainGameScreen() : nullptr;
    return pScreen ? std::max(pScreen->m_viewRect[2], 0) : 0;
}

// Caps the lines counted for the box height, so a longer text does not make the box taller.
int MaxLines(int32_t nKind)
{
    if (nKind == 5 || nKind == 8)
        return 6;
    return IsSmallScreenDeviceKind(nKind) ? 8 : 10;
}

// Keeps the low 16 bits, so a negative number wraps: -3 becomes 65533.
uint16_t To16(int n)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(n) & 0xFFFF);
}

} // namespace

CMessageBoxForm::CMessageBoxForm() = default;

CMessageBoxForm::~CMessageBoxForm()
{
    // Without the flag the text box stays the caller's and must live as long as the form uses it.
    if (m_bOwnsTextBox && m_pTextBox)
        delete m_pTextBox;
}

void CMessageBoxForm::Attach(CGame* pGame)
{
    CGameForm::Attach(pGame);
    for (int i = 0; i < kButtonCount; ++i)
    {
        m_nButtonBits[i] = 1u << i;
        m_buttons[i].Attach(this);
    }
}

int CMessageBoxForm::Gap() const
{
    return IsSmallScreenDeviceKind(DeviceKind(m_pGame)) ? 3 : 5;
}

void CMessageBoxForm::AddButton(uint32_t nBit)
{
    const int nIndex = ButtonIndex(nBit);
    if (nIndex < 0)
    {
        DebugHalt("message box button bit");
        return;
    }
    m_buttons[nIndex].Setup(kCaptions[nIndex], nBit, 0, 0);
    AddControl(&m_buttons[nIndex]);
}

int CMessageBoxForm::GetButtonsWidth() const
{
    int nWidth = 0;
    // The gap goes before each button but the first: three buttons of 40 with a gap of 5 give 130.
    for (int i = 0; i < m_controls.GetCount(); ++i)
        nWidth += m_controls.GetAt(i)->m_nWidth + (i > 0 ? Gap() : 0);
    return nWidth;
}

void CMessageBoxForm::PlaceButtons(int x, int y)
{
    int nRunningX = x;
    for (int i = 0; i < m_controls.GetCount(); ++i)
    {
        CGameWidget* pButton = m_controls.GetAt(i);
        // Continue ignores x and does not advance the running position, so it takes no place in
        // the row.
        if (pButton == &ContinueButton())
        {
            pButton->SetPosition((m_nWidth - pButton->m_nWidth) / 2 + m_nX, y + m_nY);
            continue;
        }
        pButton->SetPosition(nRunningX + m_nX, y + m_nY);
        nRunningX += pButton->m_nWidth + Gap();
    }
}

void CMessageBoxForm::Setup(CGameTextBox* pTextBox, uint32_t nMask, int bCentre)
{
    m_pTextBox = pTextBox;
    m_nMask = nMask;
    RemoveAllControls();
    m_nButtonCount = std::popcount(nMask & 0xFFFF);
    for (int i = 0; i < kButtonCount; ++i)
        if (nMask & (1u << i))
            AddButton(1u << i);
    const bool bButtons = m_controls.GetCount() > 0;

    const int32_t nKind = DeviceKind(m_pGame);
    const bool bSmall = IsSmallScreenDeviceKind(nKind);
    const bool bLarge = IsLargeScreenDeviceKind(nKind);
    // The extra 10 or 30 pixels are side room for the row; half of it is added back where the
    // buttons are placed.
    const int nRowWidth = GetButtonsWidth() + (bSmall ? 10 : 30);

    int nWidest = 0;
    int nLines = pTextBox ? pTextBox->MeasureLines(ViewWidth(m_pGame) * 4 / 5, nWidest) : 0;
    nLines = std::min(nLines, MaxLines(nKind));
    int nTextWidth = std::max(nWidest, nRowWidth);

    const int nSide = bSmall ? 20 : 24;
    // On a small screen a text width of 120 gives 120 + 40 = 160, raised to 180. The text width is
    // then taken back from the final width, 180 - 40 = 140, so the text fills whatever the minimum
    // added.
    m_nWidth = std::max(nTextWidth + 2 * nSide + (bLarge ? 20 : 0), 180);
    nTextWidth = m_nWidth - 2 * nSide;

    const int nTop = bSmall ? 34 : (bLarge ? 50 : 41);
    const int nMinHeight = bSmall ? 100 : 154;
    const int nButtonShift = bSmall ? 4 : 0;
    const int nFontHeight = pTextBox ? pTextBox->m_nFontHeight : 0;
    // With font height 11, two lines, buttons and nTop 41 this is 12 * 3 + 82 + 5 = 123. That is
    // below 154, so the text moves down by 31 / 4 = 7 to 48, and the height becomes 154 with 52
    // left for the text.
    m_nHeight = (nFontHeight + 1) * (nLines + (bButtons ? 1 : 0)) + 2 * nTop + 5;
    int nTextTop = nTop;
    if (m_nHeight < nMinHeight)
    {
        nTextTop = (nMinHeight - m_nHeight) / (bButtons ? 4 : 2) + nTop + (nLines == 1 ? 10 : 0);
        m_nHeight = nMinHeight;
    }
    const int nTextHeight = m_nHeight - 2 * nTop - 20;

    // Device kinds that would shift a centred box are not run here: the box stays centred.
    if (bCentre)
        CenterOnScreen();
    else
        CenterOnView();
    // Must follow the centring: the button and text positions are made absolute with the form's
    // final m_nX and m_nY.
    PlaceButtons((m_nWidth - nRowWidth) / 2 + (bSmall ? 5 : 15), nButtonShift + nTop + nTextHeight);
    if (pTextBox)
    {
        pTextBox->SetRect(m_nX + nSide, m_nY + nTextTop, nTextWidth, nTextHeight);
        pTextBox->m_bFast = 1;
    }
    ResetInputTick();
}

void CMessageBoxForm::Reposition()
{
    // The old corner has to be read before the base class moves the form, since the text box is
    // shifted by the difference.
    const int nOldX = m_nX;
    const int nOldY = m_nY;
    CGameForm::Reposition();
    if (!m_pTextBox)
        return;
    // The wrapped sum still moves left correctly: from 34 by -3 it is 34 + 65533 = 65567, which
    // To16 cuts to 31.
    m_pTextBox->m_nX = To16(m_pTextBox->m_nX + To16(m_nX - nOldX));
    m_pTextBox->m_nY = To16(m_pTextBox->m_nY + To16(m_nY - nOldY));
}

void CMessageBoxForm::DrawFrameAndText()
{
    DrawFrame(m_pSurface, DialogFramePieces(m_pGame), 1, m_nX, m_nY, m_nWidth, m_nHeight);
    if (m_pTextBox)
        m_pTextBox->Draw();
}

void CMessageBoxForm::Draw()
{
    DrawFrameAndText();
    const int nTextHeight = m_pTextBox ? m_pTextBox->m_nHeight : 0;
    // Tested after the text box has drawn, so it sees the lines that this draw left pending.
    if (m_pTextBox && m_pTextBox->m_pendingLines.GetCount() > 0)
    {
        if (!ContinueButton().IsVisible())
        {
            // Goes over the fixed button array and not the control list, which changes during the
            // removal.
            for (CGameTextButton& button : m_buttons)
                RemoveControl(&button);
            AddButton(kMessageContinue);
            PlaceButtons(0, nTextHeight + kButtonsTop);
            DrawFrameAndText();
        }
        ContinueButton().Draw();
        return;
    }
    if (ContinueButton().IsVisible())
    {
        RemoveControl(&ContinueButton());
        // The mask still holds the caller's choice, so the row can be rebuilt from it once the
        // last page is shown.
        for (int i = 0; i < kButtonCount; ++i)
            if (m_nMask & (1u << i))
                AddButton(1u << i);
        PlaceButtons((m_nWidth - GetButtonsWidth()) / 2, nTextHeight + kButtonsTop);
        DrawFrame(m_pSurface, DialogFramePieces(m_pGame), 1, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    for (int i = 0; i < m_controls.GetCount(); ++i)
        m_controls.GetAt(i)->Draw();
}

int CMessageBoxForm::OnCommand(uint16_t nCommand)
{
    // Continue is used up here and never reaches the parent, even when the caller put it in the
    // mask.
    if (nCommand == kMessageContinue)
    {
        if (m_pTextBox)
            m_pTextBox->m_nFedCount = 0;
        Draw();
        return 0;
    }
    if (m_pParent)
        return m_pParent->OnCommand(nCommand);
    // Without a parent, command 0 is answered with 1, which keeps closing a box without buttons
    // distinct from the 0 returned after paging.
    return nCommand == 0 ? 1 : nCommand;
}

int CMessageBoxForm::OnKey(uint16_t nKey)
{
    if (OpenedThisTick())
        return 0;
    // A box without buttons is answered by whatever key comes, with command 0.
    if (m_controls.GetCount() == 0)
        return OnCommand(0);
    if (nKey == kMessageKeyUse)
    {
        // The first visible button in this order answers: a Yes and No box sends 4. While a page
        // waits, Continue is the one found.
        for (int nIndex : {kOkIndex, kYesIndex, kContinueIndex})
            if (m_buttons[nIndex].IsVisible())
                return OnCommand(static_cast<uint16_t>(1u << nIndex));
        return 0;
    }
    if (nKey == kMessageKeyCancel)
    {
        // Cancel goes before No. A box with neither ignores this key, so a plain Ok box stays
        // open.
        for (int nIndex : {kCancelIndex, kNoIndex})
            if (m_buttons[nIndex].IsVisible())
                return OnCommand(static_cast<uint16_t>(1u << nIndex));
        return 0;
    }
    return 0;
}

int CMessageBoxForm::OnPen(int x, int y, int bDown, int bMove)
{
    if (IsPenBlocked(bDown, bMove))
        return 0;
    if (m_controls.GetCount() > 0)
        return CGameForm::OnPen(x, y, bDown, bMove);
    // The right and bottom edges are outside: a box at x 10, 180 wide, takes 10 to 189.
    const bool bInside = x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
    if (!bDown && !bMove && bInside)
        return OnCommand(0);
    return 0;
}

namespace
{

void SetupMessageText(CGame* pGame, CGameTextBox* pTextBox)
{
    pTextBox->Setup(1, 0x161616, 0x161616, 0x285050, 0x94D6E7,
                    pGame ? pGame->m_apUiPictures[kUiSlotDialogFrame + kFrameCentre] : nullptr);
    pTextBox->m_bBackgroundOn = 0;
    pTextBox->m_bCentred = 1;
    pTextBox->m_nBulletWidth = 0;
}

} // namespace

void PrepareMessage(CGame* pGame, const char* pText, uint32_t nMask, CGameTextBox* pTextBox,
                    CMessageBoxForm* pForm, CGameForm* pParent)
{
    if (!pTextBox || !pForm)
        return;
    if (!pForm->m_pGame)
        pForm->Attach(pGame);
    // Set before the text is added and equal to the width Setup measures with, so a view of 320
    // gives 256 in both places.
    pTextBox->m_nWidth = To16(ViewWidth(pGame) * 4 / 5);
    pTextBox->Attach(pParent ? pParent : pForm);
    pTextBox->Clear();
    pTextBox->AddText(pText ? pText : "", 1, 0);
    SetupMessageText(pGame, pTextBox);
    pForm->Setup(pTextBox, nMask, 1);
    SetupMessageText(pGame, pTextBox);
}

void ShowMessage(CGame* pGame, const char* pText, uint32_t nMask, CGameTextBox* pTextBox,
                 CMessageBoxForm* pForm, CGameForm* pParent)
{
    PrepareMessage(pGame, pText, nMask, pTextBox, pForm, pParent);
    if (!pTextBox || !pForm)
        return;
    pForm->Reset();
    // Without a parent the form is laid out and reset but not shown here.
    if (pParent)
        pParent->ShowModal(pForm);
}
