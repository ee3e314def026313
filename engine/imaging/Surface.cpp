/*
 * Owns the game's RGB565 frame and its renderer, and turns drawing requests for pictures into
 * renderer calls. Each picture draw first has GetParts check the stored picture and find its
 * pixels and palette. The frame lives either in the surface's own 480 x 320 buffer or directly in
 * the main display's buffer, and the view descriptor shared with the renderer must follow each
 * switch of buffer, size or orientation. Present copies the frame to the display chosen by the
 * current target and shows it. Separate helpers build bitmaps and convert between RGB and HSL.
 */
#include "engine/imaging/Surface.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "platform/Display.h"

#include <algorithm>
#include <cstring>

namespace
{

// The parts of a stored picture that the renderer draws from.
struct PictureParts
{
    const uint8_t* pPixels = nullptr;
    const uint16_t* pPalette = nullptr;
    int nWidth = 0;
    int nHeight = 0;
    int nType = 0;
};

// False, as an internal consistency failure, for a picture without drawable data. A replacement palette is
// taken when it holds at least as many colours as the picture's own palette or codebook. The watcher, when
// there is one, learns of the picture to be drawn and whether the draw leaves out the colour key.
bool GetParts(const CPicture* pPicture, const CPalette* pPalette, PictureParts& parts,
              CPictureDrawWatcher* pWatcher, bool bKeyed)
{
    // The header size is checked before any header field is read; the size stated in the header is
    // then compared with the bytes really held.
    if (!pPicture || !pPicture->m_pData || pPicture->m_nDataSize < kPictureHeaderSize)
    {
        DebugHalt("surface: picture without data");
        return false;
    }
    const uint8_t* pData = pPicture->m_pData;
    const uint8_t nType = PictureBlobType(pData);
    if (nType > kPictureKindVq16 || PictureBlobSize(pData) > pPicture->m_nDataSize)
    {
        DebugHalt("surface: picture cannot be drawn");
        return false;
    }
    // The parts point into the picture's data or the palette's colours and own nothing, so they
    // serve only while both objects live.
    parts.pPixels = PictureBlobPixels(pData);
    parts.pPalette = reinterpret_cast<const uint16_t*>(PictureBlobPalette(pData));
    parts.nWidth = PictureBlobWidth(pData);
    parts.nHeight = PictureBlobHeight(pData);
    parts.nType = nType;
    // A palette with too few colours is passed over without a failure, and the picture keeps its
    // own.
    if (pPalette && pPalette->m_pColors && PaletteFitsPicture(pData, pPalette->m_nColorCount))
        parts.pPalette = pPalette->m_pColors;
    // The watcher is told only after the checks have passed, so a refused picture is not reported.
    if (pWatcher)
        pWatcher->OnPictureDrawn(pPicture, bKeyed);
    return true;
}

// The main game screen's view descriptor, which the surface and the renderer share; null without one.
CViewDescriptor* ViewOf(CGame* pGame)
{
    CMainGameScreen* pScreen = pGame ? pGame->GetMainGameScreen() : nullptr;
    return pScreen ? &pScreen->m_view : nullptr;
}

// The frame's size as the view sees it: upright w x h, stored turned (w rows of h) in orientations 1 and 2.
void SetViewFrame(CViewDescriptor* pView, int nWidth, int nHeight, uint32_t nOrientation)
{
    pView->m_nBufferWidth = nWidth;
    pView->m_nBufferHeight = nHeight;
    pView->m_nOrientation = nOrientation;
    // A 480 x 320 frame has a pitch of 480 upright and 320 turned, because a stored row then holds
    // one upright column.
    pView->m_nPitch = nOrientation == 0 ? nWidth : nHeight;
}

} // namespace

// Runs after the derived surface has released its displays and its own buffer, so the renderer's
// destructor must not touch the frame.
CSurfaceBase::~CSurfaceBase()
{
    delete m_pRenderer;
}

// The stride is the row's byte count rounded up to a multiple of 4: a 24-bit row of 5 pixels takes
// 15 bytes and gets 16. The pixels and the padding start as zero.
CDib::CDib(int nWidth, int nHeight, int nBitsPerPixel)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_nBitsPerPixel(nBitsPerPixel),
      m_nStride((nWidth * nBitsPerPixel / 8 + 3) & ~3), m_bits(static_cast<size_t>(m_nStride) * nHeight, 0)
{
}

CSurface::CSurface() = default;

CSurface::~CSurface()
{
    delete m_pMainDisplay;
    delete m_pFullDisplay;
    delete m_pPreviewDisplay;
}

// The size comes first because CreateBuffers allocates from it, and ResetView comes last because
// it narrows the view that BindRenderer has just widened. A main display that cannot be made does
// not stop the rest: the frame still gets its own buffer.
void CSurface::Init(platform::DisplayTarget* pWindow)
{
    m_nWidth = kSurfaceWidth;
    m_nHeight = kSurfaceHeight;
    m_nBufferSize = m_nWidth * m_nHeight * 2;
    OpenDisplay(pWindow);
    CreateBuffers();
    ResetView();
}

void CSurface::CreateBuffers()
{
    // Restores the full 480 x 320 size if the frame is in the main display's buffer, so the new
    // buffer is not allocated at the display's size.
    DetachDisplayBuffer();
    m_ownBuffer.assign(static_cast<size_t>(m_nWidth) * m_nHeight, 0);
    // The pointer is taken after assign, which may move the storage. BindRenderer then passes it
    // on to the view.
    m_pBackBuffer = m_ownBuffer.data();
    delete m_pRenderer;
    m_pRenderer = new CRenderer;
    BindRenderer();
}

// The pixels already drawn are not turned; only the way the buffer is read changes. Going back to
// 0 does not return the frame to the display's buffer, which takes another AttachDisplayBuffer.
void CSurface::SetOrientation(uint32_t nMode)
{
    m_nOrientation = nMode <= 2 ? nMode : 0;
    // A turned frame cannot live in the upright display's buffer.
    if (m_nOrientation != 0)
        DetachDisplayBuffer();
    BindRenderer();
}

// Does nothing until both the main game screen and the renderer exist, so it has to run again once
// they do. The view is filled in before SetupProjection, which then works on the current frame.
void CSurface::BindRenderer()
{
    CViewDescriptor* pView = ViewOf(m_pGame);
    if (!pView || !m_pRenderer)
        return;
    pView->m_pFrameBuffer = m_pBackBuffer;
    SetViewFrame(pView, m_nWidth, m_nHeight, m_nOrientation);
    m_pRenderer->m_pView = pView;
    // This widens the view to 480 columns; ResetView brings it back to 380.
    pView->m_nViewWidth = kSurfaceWidth;
    m_pRenderer->SetupProjection();
}

// The caller keeps ownership of the pixels and must set the surface's and the view's size first,
// since the projection is set up here. The same pointer again returns at once, without a new
// projection.
void CSurface::SetFrameBuffer(uint16_t* pPixels)
{
    if (pPixels == m_pBackBuffer)
        return;
    m_pBackBuffer = pPixels;
    if (CViewDescriptor* pView = ViewOf(m_pGame))
        pView->m_pFrameBuffer = pPixels;
    if (m_pRenderer)
        m_pRenderer->SetupProjection();
}

// The view rectangle goes back to the 380 x 320 part at the top left, while the pitch still
// follows the whole frame.
void CSurface::ResetView()
{
    CViewDescriptor* pView = ViewOf(m_pGame);
    if (!pView)
        return;
    pView->m_nViewX = 0;
    pView->m_nViewY = 0;
    pView->m_nViewWidth = kSurfaceViewWidth;
    pView->m_nViewHeight = kSurfaceViewHeight;
    // The frame is the back buffer, which is smaller than 480 x 320 while it is the main display's.
    SetViewFrame(pView, m_nWidth, m_nHeight, m_nOrientation);
    if (m_pRenderer)
        m_pRenderer->SetupProjection();
}

platform::Display* CSurface::CreateDisplay(platform::DisplayTarget* pWindow, int nWidth, int nHeight)
{
    platform::DisplayParameters parameters;
    parameters.orientation = 0;
    parameters.swapEffect = 1;
    parameters.width = nWidth;
    parameters.height = nHeight;
    // Ownership passes to the caller, which keeps the raw pointer in a display slot and deletes it
    // there.
    return platform::Display::Create(pWindow, parameters).release();
}

platform::Display* CSurface::OpenDisplay(platform::DisplayTarget* pWindow)
{
    m_pWindow = pWindow;
    return ReopenDisplay();
}

platform::Display* CSurface::ReopenDisplay()
{
    // Must come before the delete: a frame still in the old display's buffer would be left
    // pointing at freed memory. The new display is not attached here, so drawing goes on in the
    // surface's own buffer.
    DetachDisplayBuffer();
    delete m_pMainDisplay;
    m_pMainDisplay = CreateDisplay(m_pWindow, kSurfaceViewWidth, kSurfaceViewHeight);
    return m_pMainDisplay;
}

// The old display can be deleted without detaching, because AttachDisplayBuffer lends out only the
// main display's buffer.
platform::Display* CSurface::OpenDisplayFull(platform::DisplayTarget* pWindow)
{
    m_pWindow = pWindow;
    delete m_pFullDisplay;
    m_pFullDisplay = CreateDisplay(pWindow, kSurfaceWidth, kSurfaceHeight);
    return m_pFullDisplay;
}

platform::Display* CSurface::OpenDisplayAlt(platform::DisplayTarget* pWindow)
{
    m_pWindow = pWindow;
    delete m_pPreviewDisplay;
    m_pPreviewDisplay = CreateDisplay(pWindow, kSurfaceViewWidth, kSurfaceViewHeight);
    return m_pPreviewDisplay;
}

// Lets the renderer draw straight into the main display, which saves the copy in Present. The
// pixels drawn so far are not carried over, so the frame has to be drawn again.
bool CSurface::AttachDisplayBuffer()
{
    // A turned frame stays in the surface's own buffer and is turned upright when presented.
    if (!m_pMainDisplay || !m_pMainDisplay->BackBuffer() || m_nOrientation != 0)
        return false;
    // The frame takes the display's size, so that nothing draws past its buffer.
    m_nWidth = static_cast<uint16_t>(m_pMainDisplay->Width());
    m_nHeight = static_cast<uint16_t>(m_pMainDisplay->Height());
    // For a 380 x 320 display this is 243200 bytes, against 307200 for the surface's own buffer.
    m_nBufferSize = m_nWidth * m_nHeight * 2;
    if (CViewDescriptor* pView = ViewOf(m_pGame))
        SetViewFrame(pView, m_nWidth, m_nHeight, m_nOrientation);
    SetFrameBuffer(m_pMainDisplay->BackBuffer());
    return true;
}

// Acts only when the frame really is in the main display's buffer and there is an own buffer to go
// back to. The size and the view are restored before SetFrameBuffer, which sets up the projection
// from them. The pixels are not copied back.
void CSurface::DetachDisplayBuffer()
{
    if (!m_pMainDisplay || m_pBackBuffer != m_pMainDisplay->BackBuffer() || m_ownBuffer.empty())
        return;
    m_nWidth = kSurfaceWidth;
    m_nHeight = kSurfaceHeight;
    m_nBufferSize = m_nWidth * m_nHeight * 2;
    if (CViewDescriptor* pView = ViewOf(m_pGame))
        SetViewFrame(pView, m_nWidth, m_nHeight, m_nOrientation);
    SetFrameBuffer(m_ownBuffer.data());
}

// Swaps the main display without copying anything into it, so it shows the frame only while the
// frame is attached; otherwise Present is needed.
bool CSurface::UpdateDisplay()
{
    return m_pMainDisplay && m_pMainDisplay->Swap(0);
}

// Opens no display: the matching slot must be filled by OpenDisplayFull or OpenDisplayAlt, or
// Present returns false. Without a target the full flag is cleared too.
void CSurface::SetDisplayTarget(platform::DisplayTarget* pGameWnd, bool bFullSurface)
{
    m_pGameWnd = pGameWnd;
    m_bGameWndFull = pGameWnd && bFullSurface;
}

// Without a target the main display is used, otherwise the full or the preview one. When the
// chosen display's buffer is the frame itself, both copies are skipped and only the swap remains.
bool CSurface::Present()
{
    platform::Display* pDisplay = m_pMainDisplay;
    if (m_pGameWnd)
        pDisplay = m_bGameWndFull ? m_pFullDisplay : m_pPreviewDisplay;
    if (!pDisplay || !pDisplay->BackBuffer() || !m_pBackBuffer)
        return false;
    uint16_t* pDst = pDisplay->BackBuffer();
    if (m_nOrientation != 0 && pDst != m_pBackBuffer)
    {
        // The turned frame is turned upright, as the display shows rows.
        const int nRows = std::min<int>(pDisplay->Height(), m_nHeight);
        // Rows and columns are limited to the smaller of display and frame, so a 380-pixel display
        // leaves out the right 100 columns of a 480-pixel frame.
        const int nCols = std::min<int>(pDisplay->Width(), m_nWidth);
        CFrameTarget frame;
        // The start is a corner of the stored frame. At 480 x 320, orientation 1 starts at 320 *
        // 479 = 153280, the first pixel of the last stored row, and orientation 2 at 319, the last
        // pixel of the first.
        frame.Init(m_pBackBuffer + (m_nOrientation == 1 ? static_cast<int64_t>(m_nHeight) * (m_nWidth - 1)
                                                        : m_nHeight - 1),
                   m_nHeight, m_nOrientation);
        for (int y = 0; y < nRows; ++y)
            for (int x = 0; x < nCols; ++x)
                pDst[static_cast<size_t>(y) * pDisplay->Width() + x] = frame.start[frame.Offset(x, y)];
    }
    else if (pDst != m_pBackBuffer)
    {
        // The 380-pixel displays show the left columns of each row; the full display shows everything.
        const int nRows = std::min<int>(pDisplay->Height(), m_nHeight);
        const size_t nCols = std::min<int>(pDisplay->Width(), m_nWidth);
        // Rows are copied one at a time because the widths differ: a 380-pixel display takes 760
        // bytes of each 960-byte frame row.
        for (int y = 0; y < nRows; ++y)
            std::memcpy(pDst + static_cast<size_t>(y) * pDisplay->Width(),
                        m_pBackBuffer + static_cast<size_t>(y) * m_nWidth, nCols * sizeof(uint16_t));
    }
    return pDisplay->Swap(0);
}

// Uses the frame's current size, so an attached frame is cleared at the display's size, not at 480
// x 320.
void CSurface::Clear(uint16_t nColor)
{
    FillRect(0, 0, m_nWidth, m_nHeight, nColor);
}

void CSurface::FillRect(int x, int y, int w, int h, uint16_t nColor)
{
    if (m_pRenderer)
        m_pRenderer->FillRect(x, y, w, h, nColor);
}

// The four bars lie inside the rectangle and overlap at the corners, which does no harm with one
// solid colour. With x 10, w 100 and t 2 the right bar covers columns 108 and 109.
void CSurface::DrawFrame(int x, int y, int w, int h, int t, uint16_t nColor)
{
    FillRect(x, y, w, t, nColor);
    FillRect(x, y, t, h, nColor);
    FillRect(x, y + h - t, w, t, nColor);
    FillRect(x + w - t, y, t, h, nColor);
}

// The renderer is tested before GetParts, here and in the other picture draws, so without one
// there is neither a halt nor a report to the watcher.
void CSurface::DrawPictureTiled(int x, int y, int w, int h, const CPicture* pPicture)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, false))
        m_pRenderer->DrawPictureTiled(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType, w, h);
}

void CSurface::DrawPictureTiledKeyed(int x, int y, int w, int h, const CPicture* pPicture)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, true))
        m_pRenderer->DrawPictureTiledKeyed(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType, w, h);
}

// The angle is brought into 0 to 359 and passed with the whole degrees in the upper 16 bits: -90
// becomes 270, then 270 * 65536 = 17694720. The second remainder turns 360 into 0.
void CSurface::DrawPictureRotated(const CPicture* pPicture, int x, int y, int nDegrees)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, false))
        m_pRenderer->DrawPictureRotated(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType,
                                        uint32_t((nDegrees % 360 + 360) % 360) << 16);
}

void CSurface::FillWithPicture(const CPicture* pPicture)
{
    DrawPictureTiled(0, 0, m_nWidth, m_nHeight, pPicture);
}

// A null palette makes GetParts keep the picture's own colours.
void CSurface::DrawPicture(const CPicture* pPicture, int x, int y)
{
    DrawPictureWithPalette(pPicture, nullptr, x, y);
}

// A surface without a game counts as a missing picture: it halts for debugging and draws nothing.
void CSurface::DrawPictureByName(const char* pId, int x, int y)
{
    const CPicture* pPicture = m_pGame ? m_pGame->m_PictureCatalog.FindPicture(pId) : nullptr;
    if (!pPicture)
    {
        DebugHalt("surface: no such picture");
        return;
    }
    DrawPicture(pPicture, x, y);
}

void CSurface::DrawPictureWithPalette(const CPicture* pPicture, const CPalette* pPalette, int x, int y)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, pPalette, p, m_pDrawWatcher, false))
        m_pRenderer->DrawPicture(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType);
}

// Both names must be found. Unlike DrawPictureWithPalette, a missing palette here stops the draw
// instead of falling back to the picture's own colours.
void CSurface::DrawPictureByNameWithPalette(const char* pId, const char* pPaletteId, int x, int y)
{
    const CPicture* pPicture = m_pGame ? m_pGame->m_PictureCatalog.FindPicture(pId) : nullptr;
    const CPalette* pPalette = m_pGame ? m_pGame->m_PictureCatalog.FindPalette(pPaletteId) : nullptr;
    if (!pPicture || !pPalette)
    {
        DebugHalt("surface: no such picture or palette");
        return;
    }
    DrawPictureWithPalette(pPicture, pPalette, x, y);
}

// The true passed to GetParts only informs the watcher; leaving out the key colour is the
// renderer's work, so the flag and the renderer call must agree.
void CSurface::DrawPictureKeyed(const CPicture* pPicture, int x, int y)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, true))
        m_pRenderer->DrawPictureKeyed(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType);
}

void CSurface::DrawPictureKeyedByName(const char* pId, int x, int y)
{
    const CPicture* pPicture = m_pGame ? m_pGame->m_PictureCatalog.FindPicture(pId) : nullptr;
    if (!pPicture)
    {
        DebugHalt("surface: no such picture");
        return;
    }
    DrawPictureKeyed(pPicture, x, y);
}

void CSurface::DrawPictureKeyedMirrored(const CPicture* pPicture, int x, int y)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, true))
        m_pRenderer->DrawPictureKeyedMirrored(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType);
}

void CSurface::DrawPictureKeyedMirroredByName(const char* pId, int x, int y)
{
    const CPicture* pPicture = m_pGame ? m_pGame->m_PictureCatalog.FindPicture(pId) : nullptr;
    if (!pPicture)
    {
        DebugHalt("surface: no such picture");
        return;
    }
    DrawPictureKeyedMirrored(pPicture, x, y);
}

void CSurface::DrawPictureBlended(const CPicture* pPicture, int x, int y)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, false))
        m_pRenderer->DrawPictureBlended(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType);
}

void CSurface::DrawPictureScaled(const CPicture* pPicture, int x, int y, int w, int h)
{
    DrawPictureScaledWithPalette(pPicture, nullptr, x, y, w, h);
}

// The source rectangle is the whole picture, so w and h alone set the scale: a 50 x 50 picture
// drawn at 100 x 100 doubles in size.
void CSurface::DrawPictureScaledKeyed(const CPicture* pPicture, int x, int y, int w, int h)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, true))
        m_pRenderer->DrawPictureScaledKeyed(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType, 0, 0,
                                            p.nWidth, p.nHeight, w, h);
}

void CSurface::DrawPictureScaledWithPalette(const CPicture* pPicture, const CPalette* pPalette, int x, int y,
                                            int w, int h)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, pPalette, p, m_pDrawWatcher, false))
        m_pRenderer->DrawPictureScaled(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType, 0, 0,
                                       p.nWidth, p.nHeight, w, h);
}

// This method takes the target size before the source rectangle, but the renderer wants the source
// first and the target size last.
void CSurface::DrawPictureRectScaledWithPalette(const CPicture* pPicture, const CPalette* pPalette, int x,
                                                int y, int w, int h, int sx, int sy, int sw, int sh)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, pPalette, p, m_pDrawWatcher, false))
        m_pRenderer->DrawPictureScaled(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType, sx, sy, sw,
                                       sh, w, h);
}

void CSurface::DrawPictureRect(const CPicture* pPicture, int x, int y, int sx, int sy, int sw, int sh)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, false))
        m_pRenderer->DrawPictureRect(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType, sx, sy, sw,
                                     sh);
}

void CSurface::DrawPictureRectKeyed(const CPicture* pPicture, int x, int y, int sx, int sy, int sw, int sh)
{
    DrawPictureRectKeyedWithPalette(pPicture, nullptr, x, y, sx, sy, sw, sh);
}

void CSurface::DrawPictureRectKeyedWithPalette(const CPicture* pPicture, const CPalette* pPalette, int x,
                                               int y, int sx, int sy, int sw, int sh)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, pPalette, p, m_pDrawWatcher, true))
        m_pRenderer->DrawPictureRectKeyed(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType, sx, sy,
                                          sw, sh);
}

void CSurface::DrawPictureRectBlended(const CPicture* pPicture, int x, int y, int sx, int sy, int sw, int sh)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, nullptr, p, m_pDrawWatcher, false))
        m_pRenderer->DrawPictureRectBlended(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType, sx, sy,
                                            sw, sh);
}

// The three portrait methods differ only in the renderer's reduction; a null or too small palette
// falls back to the picture's own.
void CSurface::DrawPortrait20(const CPicture* pPicture, const CPalette* pPalette, int x, int y)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, pPalette, p, m_pDrawWatcher, false))
        m_pRenderer->DrawReduced20(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType);
}

void CSurface::DrawPortrait30(const CPicture* pPicture, const CPalette* pPalette, int x, int y)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, pPalette, p, m_pDrawWatcher, false))
        m_pRenderer->DrawReduced30(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType);
}

void CSurface::DrawPortrait40(const CPicture* pPicture, const CPalette* pPalette, int x, int y)
{
    PictureParts p;
    if (m_pRenderer && GetParts(pPicture, pPalette, p, m_pDrawWatcher, false))
        m_pRenderer->DrawReduced40(x, y, p.pPixels, p.pPalette, p.nWidth, p.nHeight, p.nType);
}

void CSurface::DrawGlyphRun(const CGlyphRun* pRun)
{
    if (m_pRenderer)
        m_pRenderer->DrawGlyphRun(pRun);
}

// The address given through ppBits points into the bitmap's own storage and is good only while the
// bitmap lives. For a refused size ppBits is left as it was. The pixels start as zero, which is
// black in RGB565.
std::unique_ptr<CDib> CSurface::CreateDib16(int nWidth, int nHeight, uint8_t** ppBits)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    auto pDib = std::make_unique<CDib>(nWidth, nHeight, 16);
    if (ppBits)
        *ppBits = pDib->m_bits.data();
    return pDib;
}

std::unique_ptr<CDib> CSurface::CreateDib24(int nWidth, int nHeight, uint8_t** ppBits)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    auto pDib = std::make_unique<CDib>(nWidth, nHeight, 24);
    // The fill covers the padding at the end of each row as well as the pixels.
    std::fill(pDib->m_bits.begin(), pDib->m_bits.end(), 0xFF);
    if (ppBits)
        *ppBits = pDib->m_bits.data();
    return pDib;
}

std::unique_ptr<CDib> CSurface::CreateDibFromImage(const imaging::Rgb32Pixel* pPixels, int nWidth,
                                                   int nHeight, uint8_t** ppBits)
{
    if (!pPixels)
        return nullptr;
    std::unique_ptr<CDib> pDib = CreateDib24(nWidth, nHeight, ppBits);
    if (!pDib)
        return nullptr;
    // The source has its top row first and the bitmap its bottom row first, so the rows are
    // reversed: with a height of 3, source row 2 goes to bitmap row 0. Source rows are packed
    // without padding, while bitmap rows step by the stride.
    for (int n = nHeight - 1; n >= 0; --n)
    {
        uint8_t* pRow = pDib->m_bits.data() + static_cast<size_t>(nHeight - 1 - n) * pDib->m_nStride;
        const imaging::Rgb32Pixel* pSource = pPixels + static_cast<size_t>(n) * nWidth;
        for (int x = 0; x < nWidth; ++x)
        {
            pRow[3 * x] = pSource[x].m_nBlue;
            pRow[3 * x + 1] = pSource[x].m_nGreen;
            pRow[3 * x + 2] = pSource[x].m_nRed;
        }
    }
    return pDib;
}

// Works in whole numbers, using only the low 8 bits of each input. Hue puts red at 0, green at 85
// and blue at 170, with 42 steps for the distance to a neighbouring mixed colour.
void CSurface::RgbToHsl(int r, int g, int b, int* pH, int* pS, int* pL)
{
    const uint32_t ur = static_cast<uint32_t>(r) & 0xFF;
    const uint32_t ug = static_cast<uint32_t>(g) & 0xFF;
    const uint32_t ub = static_cast<uint32_t>(b) & 0xFF;
    const uint32_t nMax = std::max({ur, ug, ub});
    const uint32_t nMin = std::min({ur, ug, ub});
    const uint32_t nSum = nMax + nMin;
    // Half the sum of the largest and smallest channel, rounded up: pure red has the sum 255 and
    // gives 128.
    const uint32_t l = (nSum * 255 + 255) / 510;
    // A grey has no hue of its own and keeps 170 with saturation 0.
    uint32_t h = 170;
    uint32_t s = 0;
    if (nMax != nMin)
    {
        const uint32_t d = nMax - nMin;
        // Neither divisor can be zero, because the sum is 0 or 510 only when all channels are
        // equal, and that case is excluded above.
        s = l <= 127 ? (d * 255 + nSum / 2) / nSum : (d * 255 + (510 - nSum) / 2) / (510 - nSum);
        const uint32_t rd = ((nMax - ur) * 42 + d / 2) / d;
        const uint32_t gd = ((nMax - ug) * 42 + d / 2) / d;
        const uint32_t bd = ((nMax - ub) * 42 + d / 2) / d;
        if (ur == nMax)
            h = bd - gd;
        else if (ug == nMax)
            h = 85 + rd - bd;
        else
            h = 170 + gd - rd;
        // Hues just below red wrap around through unsigned arithmetic: for 255, 0, 100 the result
        // is 26 - 42 = -16, which becomes 240.
        h &= 0xFF;
    }
    *pH = static_cast<int>(h);
    *pS = static_cast<int>(s);
    *pL = static_cast<int>(l);
}

// Over the circle the channel climbs from m1 to m2 up to 60 degrees, stays at m2 until 180, falls
// back by 240 and then rests at m1. One correction by 360 is enough, as HslToRgb passes -120 to
// 480. Exactly 360 is not wrapped but gives m1, the same as 0.
double CSurface::HueToChannel(double m1, double m2, double hue)
{
    if (hue > 360)
        hue -= 360;
    else if (hue < 0)
        hue += 360;
    if (hue < 60)
        return m1 + (m2 - m1) * hue / 60;
    if (hue < 180)
        return m2;
    if (hue < 240)
        return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

namespace
{

// Truncated toward zero, low 8 bits.
int LowByte(double v)
{
    // Values outside 0 to 255 wrap instead of being limited: 300 gives 44 and -1 gives 255.
    return static_cast<int>(static_cast<int64_t>(v) & 0xFF);
}

} // namespace

// Red, green and blue read the same curve 120 degrees apart. Hue 85 becomes 120 degrees, so green
// reads 120 and gets m2, while red at 240 and blue at 0 get m1. Results are truncated, so a trip
// through RgbToHsl and back need not return the same numbers.
void CSurface::HslToRgb(int h, int s, int l, int* pR, int* pG, int* pB)
{
    const double H = h * 360.0 / 255;
    const double S = s / 255.0;
    const double L = l / 255.0;
    // m2 is the strongest channel and m1 the weakest, with L halfway between: L 0.25 and S 0.5
    // give 0.375 and 0.125. Both formulas agree at L 0.5.
    const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double m1 = 2 * L - m2;
    // The comparison is exact because s is a whole number; the hue plays no part in a grey.
    if (S == 0)
    {
        *pR = *pG = *pB = LowByte(L * 255);
        return;
    }
    *pR = LowByte(HueToChannel(m1, m2, H + 120) * 255);
    *pG = LowByte(HueToChannel(m1, m2, H) * 255);
    *pB = LowByte(HueToChannel(m1, m2, H - 120) * 255);
}
