#pragma once
#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace kit
{

// A small deterministic generator, so that every run of the kit draws the same noise.
class Noise
{
public:
    explicit Noise(uint32_t nSeed) : m_nState(nSeed * 2654435761u + 12345u) {}
    uint32_t Next();
    // 0 .. n - 1; 0 for n <= 0.
    int Below(int n);

private:
    uint32_t m_nState;
};

// Pure white is the colour key of keyed pictures.
constexpr QRgb kTransparentKey = 0xFFFFFFFF;

// The family of DejaVu Sans (or its bold face), registered with Qt's font database on first use.
QString FontFamily(bool bBold);

QImage NewCanvas(int nWidth, int nHeight, QColor fill);
// Darkens or lightens each pixel by a random amount up to nAmount per channel.
void AddNoise(QImage& image, uint32_t nSeed, int nAmount);
// A vertical gradient from top to bottom over the whole picture.
void FillGradient(QImage& image, QColor top, QColor bottom);
// A bevelled rectangle: light top-left edges, dark bottom-right ones.
void DrawBevel(QImage& image, const QRect& rect, QColor face, int nDepth);
// A small shape of kind 0..7 (circle, square, diamond, triangle, star, ring, cross, bar) in the rectangle.
void DrawShape(QImage& image, const QRect& rect, int nKind, QColor colour);
// How many shapes DrawShape has drawn so far.
uint32_t ShapesDrawn();
// Lines along the picture's four sides: the top and left ones in one colour, the bottom and right ones in
// the other, raising or sinking what lies inside them.
void DrawEdges(QPainter& painter, int nWidth, int nHeight, QColor topLeft, QColor bottomRight);
// A sword on a 24 x 24 grid, its point up and to the right.
void DrawSword(QPainter& painter);
// A key filling a picture of the size: the face's colour in a gradient, lighter at the top, with a one-pixel
// bevel; pressed, it is darker and sunk.
QImage DrawKeyFace(int nWidth, int nHeight, QColor face, bool bPressed);
// The colour of the frames of forms and lists and of the keys that move between pages and amounts, and the
// light ink of those keys' arrows.
inline const QColor kFormColour(116, 90, 58);
inline const QColor kPageArrowInk(250, 230, 170);
// The light ink of the captions and signs drawn into buttons and marks.
inline const QColor kCaptionInk(250, 245, 225);
// A square tile of a light face with a one-pixel bevel, raised, or darker and sunk when pressed; the sign is
// drawn on it with the painter's origin at the tile's corner, moved a pixel down and to the right when
// pressed. Opaque all over.
QImage DrawSignTile(int nSide, bool bPressed, const std::function<void(QPainter&)>& drawSign);
// Marks the picture with the low 16 bits of nSerial as slight shifts of blue in its last 16 opaque pixels,
// so that pictures drawn from the same recipe still differ.
void StampSerial(QImage& image, uint32_t nSerial);
// A colour of the kit's palette: hues spread by the golden angle, deterministic for each n.
QColor KitColour(uint32_t n, int nSaturation = 160, int nValue = 200);

// The stored PAL picture of the image, written by the engine's own writer. Pixels of the key colour (or
// with alpha below 128) become transparent when bTransparent is set; other pure white pixels are kept
// just off white. Colours are reduced to at most 256 by dropping low bits step by step.
std::vector<uint8_t> ToPalPicture(const QImage& image, bool bTransparent);

// The stored VQ picture of an opaque image with even sizes, written by the engine's own writer: every
// distinct 2 x 2 block of the image's colours becomes a codeword, the colours reduced step by step until
// the picture takes no more than nMaxSize bytes. Empty when no step fits or a size is odd.
std::vector<uint8_t> ToVqPicture(const QImage& image, uint32_t nMaxSize);

} // namespace kit
