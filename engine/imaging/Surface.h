#pragma once
#include "engine/imaging/VqImage.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGame;
class CGlyphRun;
class CPalette;
class CPicture;
class CRenderer;

namespace platform
{
class Display;
class DisplayTarget;
} // namespace platform

// The surface's size: the whole frame, and the part that the main and preview displays show.
constexpr int kSurfaceWidth = 480;
constexpr int kSurfaceHeight = 320;
constexpr int kSurfaceViewWidth = 380;
constexpr int kSurfaceViewHeight = 320;

// The drawing surface's life and its frame: the game, the renderer and the RGB565 back buffer.
class CSurfaceBase
{
public:
    CSurfaceBase() = default;
    virtual ~CSurfaceBase();
    CSurfaceBase(const CSurfaceBase&) = delete;
    CSurfaceBase& operator=(const CSurfaceBase&) = delete;

    CGame* m_pGame = nullptr;
    CRenderer* m_pRenderer = nullptr;  // owned
    int32_t m_nBufferSize = 0;         // bytes of the back buffer
    uint16_t* m_pBackBuffer = nullptr; // rows of m_nWidth pixels, top row first
    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
    uint32_t m_nOrientation = 0; // 0 normal, 1 left, 2 right
};

// A device-independent bitmap: rows of m_nStride bytes (a multiple of 4), bottom row first. 16-bit pixels
// are RGB565, 24-bit pixels the bytes blue, green, red.
class CDib
{
public:
    CDib(int nWidth, int nHeight, int nBitsPerPixel);

    int m_nWidth;
    int m_nHeight;
    int m_nBitsPerPixel;
    int m_nStride;
    std::vector<uint8_t> m_bits;
};

// Told of each picture the surface draws, and whether the draw leaves out the colour key: a check's way to
// learn what the screens show.
class CPictureDrawWatcher
{
public:
    virtual ~CPictureDrawWatcher() = default;
    virtual void OnPictureDrawn(const CPicture* pPicture, bool bKeyed) = 0;
};

// The game's 480 x 320 RGB565 drawing surface: fills and picture blits through the renderer, and
// presenting into the editor window that shows the game.
class CSurface : public CSurfaceBase
{
public:
    CSurface();
    ~CSurface() override;

    void SetGame(CGame* pGame) { m_pGame = pGame; }
    // 0 upright, 1 left, 2 right; a turned frame is stored turned and shown upright. Another value is 0.
    void SetOrientation(uint32_t nMode);
    // Sizes, the main display for the window, the buffers, the default view.
    void Init(platform::DisplayTarget* pWindow);
    void CreateBuffers();
    void BindRenderer();
    uint16_t* GetBackBuffer() const { return m_pBackBuffer; }
    void SetFrameBuffer(uint16_t* pPixels);
    void ResetView();
    // The view rectangle from layout item 550 of the form that the controls preferences choose; on the
    // large device kinds shrunk by the view size preference. Nothing changes when the item is missing.
    void SetViewRectForDevice();

    // Displays: each opening replaces the display of its slot; null when the display cannot be made.
    platform::Display* OpenDisplay(platform::DisplayTarget* pWindow);
    platform::Display* ReopenDisplay();
    platform::Display* OpenDisplayFull(platform::DisplayTarget* pWindow);
    platform::Display* OpenDisplayAlt(platform::DisplayTarget* pWindow);
    // The main display's buffer becomes the frame buffer; false without a main display.
    bool AttachDisplayBuffer();
    bool UpdateDisplay();

    // The editor's display target: the host window that shows the game (null for the main window's own
    // game view) and whether it shows the whole surface. Present reads it every time.
    void SetDisplayTarget(platform::DisplayTarget* pGameWnd, bool bFullSurface);
    platform::DisplayTarget* GetDisplayTarget() const { return m_pGameWnd; }
    bool IsDisplayTargetFull() const { return m_bGameWndFull; }
    // Copies the back buffer into the display of the target and shows it; false when nothing was shown.
    bool Present();
    bool Refresh() { return Present(); }

    // Fills and pictures. Coordinates are surface pixels; everything is clipped to the surface.
    void Clear(uint16_t nColor);
    void FillRect(int x, int y, int w, int h, uint16_t nColor);
    void DrawFrame(int x, int y, int w, int h, int t, uint16_t nColor);
    void DrawPictureTiled(int x, int y, int w, int h, const CPicture* pPicture);
    void DrawPictureTiledKeyed(int x, int y, int w, int h, const CPicture* pPicture);
    // The picture turned about (x, y) by whole degrees.
    void DrawPictureRotated(const CPicture* pPicture, int x, int y, int nDegrees);
    void FillWithPicture(const CPicture* pPicture);
    void DrawPicture(const CPicture* pPicture, int x, int y);
    void DrawPictureByName(const char* pId, int x, int y);
    void DrawPictureWithPalette(const CPicture* pPicture, const CPalette* pPalette, int x, int y);
    void DrawPictureByNameWithPalette(const char* pId, const char* pPaletteId, int x, int y);
    void DrawPictureKeyed(const CPicture* pPicture, int x, int y);
    void DrawPictureKeyedByName(const char* pId, int x, int y);
    void DrawPictureKeyedMirrored(const CPicture* pPicture, int x, int y);
    void DrawPictureKeyedMirroredByName(const char* pId, int x, int y);
    void DrawPictureBlended(const CPicture* pPicture, int x, int y);
    void DrawPictureScaled(const CPicture* pPicture, int x, int y, int w, int h);
    void DrawPictureScaledKeyed(const CPicture* pPicture, int x, int y, int w, int h);
    void DrawPictureScaledWithPalette(const CPicture* pPicture, const CPalette* pPalette, int x, int y, int w,
                                      int h);
    void DrawPictureRectScaledWithPalette(const CPicture* pPicture, const CPalette* pPalette, int x, int y,
                                          int w, int h, int sx, int sy, int sw, int sh);
    void DrawPictureRect(const CPicture* pPicture, int x, int y, int sx, int sy, int sw, int sh);
    void DrawPictureRectKeyed(const CPicture* pPicture, int x, int y, int sx, int sy, int sw, int sh);
    void DrawPictureRectKeyedWithPalette(const CPicture* pPicture, const CPalette* pPalette, int x, int y,
                                         int sx, int sy, int sw, int sh);
    void DrawPictureRectBlended(const CPicture* pPicture, int x, int y, int sx, int sy, int sw, int sh);
    // A 50 x 50 picture reduced to 20 x 20, 30 x 30 or 40 x 40.
    void DrawPortrait20(const CPicture* pPicture, const CPalette* pPalette, int x, int y);
    void DrawPortrait30(const CPicture* pPicture, const CPalette* pPalette, int x, int y);
    void DrawPortrait40(const CPicture* pPicture, const CPalette* pPalette, int x, int y);
    void DrawGlyphRun(const CGlyphRun* pRun);

    // Bitmaps for the editor's picture controls; null for a size that is not positive.
    static std::unique_ptr<CDib> CreateDib16(int nWidth, int nHeight, uint8_t** ppBits);
    // Every pixel starts white.
    static std::unique_ptr<CDib> CreateDib24(int nWidth, int nHeight, uint8_t** ppBits);
    // The image (top row first) copied into a 24-bit bitmap.
    static std::unique_ptr<CDib> CreateDibFromImage(const imaging::Rgb32Pixel* pPixels, int nWidth,
                                                    int nHeight, uint8_t** ppBits);
    // Hue, saturation and lightness, each 0..255, and back.
    static void RgbToHsl(int r, int g, int b, int* pH, int* pS, int* pL);
    static void HslToRgb(int h, int s, int l, int* pR, int* pG, int* pB);
    static double HueToChannel(double m1, double m2, double hue);

    platform::Display* m_pMainDisplay = nullptr;    // owned; 380 x 320, the main window's game view
    platform::Display* m_pFullDisplay = nullptr;    // owned; 480 x 320, a window showing the whole surface
    platform::Display* m_pPreviewDisplay = nullptr; // owned; 380 x 320, a second game view
    platform::DisplayTarget* m_pWindow = nullptr;   // the window of the display opened last
    CPictureDrawWatcher* m_pDrawWatcher = nullptr;  // not owned; null unless a check watches the draws

private:
    static platform::Display* CreateDisplay(platform::DisplayTarget* pWindow, int nWidth, int nHeight);
    // Back to the surface's own buffer when the frame buffer is the main display's.
    void DetachDisplayBuffer();

    std::vector<uint16_t> m_ownBuffer; // the back buffer CreateBuffers allocates
    platform::DisplayTarget* m_pGameWnd = nullptr;
    bool m_bGameWndFull = false;
};

// The device's battery charge.
class CBatteryMonitor
{
public:
    void Init(CGame* pGame) { m_pGame = pGame; }
    // Percent; a desktop always reports 100.
    int GetLevel() const { return 100; }

    CGame* m_pGame = nullptr;
};
