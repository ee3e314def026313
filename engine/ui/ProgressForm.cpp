/*
 * Lays out and draws a progress display whose bar is advanced by hand from inside a long job.
 * Build has to run first, directly or through Reposition or Rebuild; the job then calls Start with
 * its number of steps and Step after each of them. A text set in between shows up with the next
 * Start or Step, as these two refresh the surface.
 */
#include "engine/ui/ProgressForm.h"

#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"

namespace
{

// The decoration pictures: item key, interface picture slot, drawn with colour key.
struct DecorationPicture
{
    int m_nKey;
    int m_nSlot;
    int m_bKeyed;
};
constexpr DecorationPicture kDecorations[4] = {{kProgressKeyFirstPicture, 424, 0},
                                               {kProgressKeySecondPicture, 425, 0},
                                               {kProgressKeyThirdPicture, 426, 0},
                                               {kProgressKeyFourthPicture, 427, 1}};

constexpr int kUiSlotProgressFrame = 76;
// The low byte is red, so 0x00FFFF is full red and green without blue.
constexpr uint32_t kTextColour = 0x00FFFF; // yellow
constexpr uint32_t kLabelAlign = 18;       // left, centred vertically
constexpr uint32_t kBarColour = 0x50A0A0;

} // namespace

void CProgressForm::Place(CGameWidget& widget, int nKey)
{
    PlaceWidget(widget, kLayoutFormProgress, nKey);
}

void CProgressForm::Build()
{
    // Build runs again on each Reposition, so the earlier controls are taken off before Place
    // handles the same member widgets anew.
    RemoveAllControls();
    SetFormId(kLayoutFormProgress);
    SetBackgroundColor(0);
    for (int i = 0; i < 4; ++i)
    {
        Place(m_pictures[i], kDecorations[i].m_nKey);
        const CPicture* pPicture = m_pGame ? m_pGame->m_apUiPictures[kDecorations[i].m_nSlot] : nullptr;
        m_pictures[i].SetPicture(pPicture, kDecorations[i].m_bKeyed, 0, 1, 0);
    }

    Place(m_label, kProgressKeyText);
    int nFontHeight = 0;
    if (m_pFont)
    {
        m_pFont->SetFont(1, kTextColour, 0);
        nFontHeight = m_pFont->GetHeight();
    }
    const int a = m_label.m_nX;
    const int b = m_label.m_nY;
    const int c = m_label.m_nWidth;
    const int d = m_label.m_nHeight;
    // Label, frame and bar share one layout item and are stacked from its middle. With an item at
    // 20,100 sized 200x40 and a font height of 12, the label starts at y 120, the frame lands at
    // 90,142 sized 60x12, and the bar inside it at 94,146 sized 52x4.
    m_label.SetRect(a, b + d / 2, c, nFontHeight + 1);
    m_label.Setup("", kLabelAlign, 2, kTextColour, 0);
    m_label.m_bOutline = 1;

    Place(m_frame, kProgressKeyText);
    m_frame.SetRect((c - 5 * nFontHeight) / 2 + a, b + d / 2 + nFontHeight + 10, 5 * nFontHeight,
                    nFontHeight);
    CFramePieces pieces;
    pieces.m_ppSlots = m_pGame ? &m_pGame->m_apUiPictures[kUiSlotProgressFrame] : nullptr;
    m_frame.SetFrame(pieces, 0, 0, kFrameSidesAll);

    Place(m_bar, kProgressKeyText);
    m_bar.SetRect(m_frame.m_nX + 4, m_frame.m_nY + 4, m_frame.m_nWidth - 8, m_frame.m_nHeight - 8);
    m_bar.SetColors(0, kBarColour);
}

void CProgressForm::Rebuild()
{
    Build();
    Invalidate();
}

void CProgressForm::SetText(const char* pText)
{
    m_label.SetText(pText);
    Invalidate();
    Draw();
}

void CProgressForm::Start(int nMaximum)
{
    m_bar.SetMaximum(nMaximum);
    Draw();
    if (m_pSurface)
        m_pSurface->Refresh();
}

void CProgressForm::Step()
{
    m_bar.Step();
    Draw();
    if (m_pSurface)
        m_pSurface->Refresh();
}
