#pragma once
#include "engine/render/FrameTarget.h"

#include <cstdint>

class CGlyphRun;
class CViewDescriptor;

// The renderer. Its 2-D operations draw stored pictures, fills and glyphs into the frame buffer that the
// view descriptor names, in frame-buffer coordinates.
//
// A picture is given by its stored parts: pixels (palette indices for type 0, block indices for the VQ
// types), palette or codebook (RGB565; four colours a codeword: top-left, top-right, bottom-left,
// bottom-right), width, height and type (0 PAL, 1 VQ8, 2 VQ16). Every 2-D operation clips to the frame
// buffer; what lies inside it is drawn as if nothing were clipped. Each sets kViewFlagDrawn.
class CRenderer
{
public:
    CRenderer() = default;
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // Rereads the descriptor's frame buffer, pitch and orientation and view rectangle into the view and
    // whole-buffer targets.
    void SetupProjection();

    void FillRect(int x, int y, int w, int h, uint16_t nColor);

    // Source rectangle (sx, sy, sw, sh) of the picture at (x, y), one pixel per pixel.
    void DrawPictureRect(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                         int nType, int sx, int sy, int sw, int sh);
    // Each pixel mixed half and half with the frame; no colour key.
    void DrawPictureRectBlended(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                int nHeight, int nType, int sx, int sy, int sw, int sh);
    // Leaves out colour 0xFFFF and, for VQ pictures, block index 0.
    void DrawPictureRectKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                              int nHeight, int nType, int sx, int sy, int sw, int sh);
    // Keyed, the source columns taken from sx + sw - 1 downward.
    void DrawPictureRectKeyedMirrored(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                      int nHeight, int nType, int sx, int sy, int sw, int sh);
    void DrawPicture(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                     int nType);
    void DrawPictureKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                          int nHeight, int nType);
    void DrawPictureKeyedMirrored(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                  int nHeight, int nType);
    void DrawPictureBlended(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                            int nHeight, int nType);
    // The source rectangle stretched to dw x dh, sampling from half a step in.
    void DrawPictureScaled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                           int nHeight, int nType, int sx, int sy, int sw, int sh, int dw, int dh);
    // Scaled, leaving out colour 0xFFFF (block index 0 is drawn).
    void DrawPictureScaledKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                int nHeight, int nType, int sx, int sy, int sw, int sh, int dw, int dh);
    // Whole copies across and down the area, cut copies at the right, the bottom and the corner.
    void DrawPictureTiled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                          int nHeight, int nType, int nAreaWidth, int nAreaHeight);
    void DrawPictureTiledKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                               int nHeight, int nType, int nAreaWidth, int nAreaHeight);
    // Raw RGB565 pixels, rows of nRowLength, no palette and no key.
    void CopyRect16(int x, int y, const uint16_t* pPixels, int nRowLength, int nHeight, int sx, int sy, int w,
                    int h);
    void CopyImage16(int x, int y, const uint16_t* pPixels, int nWidth, int nHeight);

    // A 50 x 50 picture reduced with area weights to 20 x 20, 30 x 30 or 40 x 40.
    void DrawReduced20(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                       int nType);
    void DrawReduced30(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                       int nType);
    void DrawReduced40(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                       int nType);

    // The run's characters left to right, each glyph followed by one column of space.
    void DrawGlyphRun(const CGlyphRun* pRun);
    // Columns nStripX.. nStripX + nGlyphWidth - 1 of a palettized strip over all its rows: index 0 left
    // out, 1, 2 and 3 in the three colours, others in the strip palette's colours.
    void DrawGlyph(int x, int y, int nStripX, int nGlyphWidth, const uint8_t* pStrip,
                   const uint16_t* pPalette, int nStripWidth, int nStripHeight, uint16_t nColor1,
                   uint16_t nColor2, uint16_t nColor3);

    // The view rectangle scaled nearest-neighbour into a w x h buffer, letterboxed with the bar colour.
    void CaptureViewThumbnail(uint16_t* pBuffer, int w, int h, uint16_t nBarColor);

    CViewDescriptor* m_pView = nullptr; // set by the surface
    CFrameTarget m_viewTarget;          // starts at the view rectangle's top-left pixel
    CFrameTarget m_bufferTarget;        // starts at the frame buffer

private:
    // Sets kViewFlagDrawn; false when there is no frame buffer to draw into.
    bool BeginDraw();
    void DrawScaled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                    int nType, int sx, int sy, int sw, int sh, int dw, int dh, bool bKeyed);
    void DrawTiled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                   int nType, int nAreaWidth, int nAreaHeight, bool bKeyed);
    void DrawReduced(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                     int nType, int k);
};
