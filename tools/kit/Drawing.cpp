/*
 * Paints small pictures with Qt and packs them into the engine's palette and block-codebook
 * formats. The drawing helpers change a caller's image in place or draw through a caller's
 * painter, and the tile functions build finished images out of them. ToPalPicture and ToVqPicture
 * then turn an image into bytes, lowering the colour depth step by step until it fits and
 * returning an empty vector on failure. Pure white is the colour key that stands for transparency,
 * so several steps here keep ordinary pixels away from it. The count of drawn shapes is the only
 * mutable state shared between calls.
 */
#include "tools/kit/Drawing.h"

#include "engine/imaging/Picture.h"
#include "engine/imaging/VqImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <map>

namespace kit
{

// The sequence depends only on the starting state, so the same seed repeats the same picture. A
// state of zero would stay zero forever, because shifting and XORing zero gives zero.
uint32_t Noise::Next()
{
    // xorshift32
    m_nState ^= m_nState << 13;
    m_nState ^= m_nState >> 17;
    m_nState ^= m_nState << 5;
    return m_nState;
}

// Gives 0 to n - 1. For n of zero or less it returns 0 without advancing the sequence, which also
// avoids a division by zero.
int Noise::Below(int n)
{
    return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0;
}

QImage NewCanvas(int nWidth, int nHeight, QColor fill)
{
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// Rows are read as QRgb, so the image must have 32 bits per pixel, as NewCanvas makes it.
void AddNoise(QImage& image, uint32_t nSeed, int nAmount)
{
    Noise noise(nSeed);
    for (int y = 0; y < image.height(); ++y)
    {
        QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            // Mostly transparent pixels are left alone and use up no random number.
            if (qAlpha(pRow[x]) < 128)
                continue;
            // One offset serves all three channels, so the grain changes brightness rather than
            // tint. An amount of 8 gives Below(17) - 8, which is -8 to 8. The upper clamp is 254
            // and not 255, so a bright pixel cannot turn into the pure white colour key.
            const int d = noise.Below(2 * nAmount + 1) - nAmount;
            pRow[x] = qRgba(std::clamp(qRed(pRow[x]) + d, 0, 254), std::clamp(qGreen(pRow[x]) + d, 0, 254),
                            std::clamp(qBlue(pRow[x]) + d, 0, 254), qAlpha(pRow[x]));
        }
    }
}

void FillGradient(QImage& image, QColor top, QColor bottom)
{
    // The divisor is the last row's index, so the first row gets exactly the top colour and the
    // last exactly the bottom one. With 5 rows h is 4 and row 2 is an even mix. The minimum of 1
    // prevents a division by zero for a single row.
    const int h = std::max(1, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
    {
        const QColor c((top.red() * (h - y) + bottom.red() * y) / h,
                       (top.green() * (h - y) + bottom.green() * y) / h,
                       (top.blue() * (h - y) + bottom.blue() * y) / h);
        QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(pRow, pRow + image.width(), c.rgb());
    }
}

// Fills the whole rectangle first, so whatever was there is lost, then draws nDepth one-pixel
// rings inwards. Contrast fades with each ring: the light side goes 150, 140, 130 percent. From
// the sixth ring on, the light side would no longer be lighter than the face.
void DrawBevel(QImage& image, const QRect& rect, QColor face, int nDepth)
{
    QPainter painter(&image);
    painter.fillRect(rect, face);
    for (int i = 0; i < nDepth; ++i)
    {
        const QRect r = rect.adjusted(i, i, -i, -i);
        painter.setPen(face.lighter(150 - 10 * i));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // The dark sides come second, so the top-right and bottom-left corners, which both pairs
        // of lines share, end up dark.
        painter.setPen(face.darker(170 - 10 * i));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

namespace
{
uint32_t g_nShapesDrawn = 0;
} // namespace

uint32_t ShapesDrawn()
{
    return g_nShapesDrawn;
}

// Only the low three bits of nKind count, so kind 8 draws the same ellipse as kind 0. Every call
// raises the count that ShapesDrawn returns.
void DrawShape(QImage& image, const QRect& rect, int nKind, QColor colour)
{
    ++g_nShapesDrawn;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    // Qt's one-pixel outline reaches one pixel past a rectangle's width and height. Shrinking by
    // one keeps the shape inside rect: a width of 24 becomes 23, and the outline covers 24 pixels
    // again.
    const QRect r = rect.adjusted(0, 0, -1, -1);
    const QPoint c = r.center();
    switch (nKind & 7)
    {
    case 0:
        painter.drawEllipse(r);
        break;
    case 1:
        painter.drawRect(r);
        break;
    case 2:
        painter.drawPolygon(QPolygon({QPoint(c.x(), r.top()), QPoint(r.right(), c.y()),
                                      QPoint(c.x(), r.bottom()), QPoint(r.left(), c.y())}));
        break;
    case 3:
        painter.drawPolygon(QPolygon({QPoint(c.x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case 4:
    {
        QPolygon star;
        for (int i = 0; i < 10; ++i)
        {
            // Ten corners 36 degrees apart, alternating between full and 0.45 radius, give five
            // points. Subtracting a quarter turn puts the first point at the top, since y grows
            // downwards.
            const double a = 3.14159265358979 * i / 5.0 - 3.14159265358979 / 2;
            const double k = (i % 2) ? 0.45 : 1.0;
            star << QPoint(c.x() + static_cast<int>(std::cos(a) * r.width() / 2 * k),
                           c.y() + static_cast<int>(std::sin(a) * r.height() / 2 * k));
        }
        painter.drawPolygon(star);
        break;
    }
    case 5:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, std::max(1, r.width() / 6)));
        // The stroke is centred on the ellipse, so the ellipse is inset to keep it within the
        // rectangle. At a width and height of 24 the inset is 3 and the pen 4, of which 2 lie
        // outside the line.
        painter.drawEllipse(r.adjusted(r.width() / 8, r.height() / 8, -r.width() / 8, -r.height() / 8));
        break;
    case 6:
        // fillRect draws no outline, so the cross adds back the pixel taken off r in order to
        // reach the full rectangle.
        painter.fillRect(QRect(r.left() + r.width() / 3, r.top(), r.width() / 3 + 1, r.height() + 1), colour);
        painter.fillRect(QRect(r.left(), r.top() + r.height() / 3, r.width() + 1, r.height() / 3 + 1),
                         colour);
        break;
    default:
        painter.drawRect(QRect(r.left(), r.top() + r.height() / 3, r.width(), r.height() / 3));
        break;
    }
}

// Passing the two colours in swapped order makes a raised tile look sunken, as DrawSignTile does.
// The second colour wins the two shared corners.
void DrawEdges(QPainter& painter, int nWidth, int nHeight, QColor topLeft, QColor bottomRight)
{
    const int nRight = nWidth - 1;
    const int nBottom = nHeight - 1;
    painter.setPen(topLeft);
    painter.drawLine(0, 0, nRight, 0);
    painter.drawLine(0, 0, 0, nBottom);
    painter.setPen(bottomRight);
    painter.drawLine(0, nBottom, nRight, nBottom);
    painter.drawLine(nRight, 0, nRight, nBottom);
}

// Line ends are fixed between 4 and 19, counted from the painter's origin, so the sign does not
// scale with the tile. The painter keeps the last pen afterwards.
void DrawSword(QPainter& painter)
{
    painter.setPen(QPen(QColor(150, 155, 170), 3));
    painter.drawLine(9, 14, 18, 5);
    painter.setPen(QPen(QColor(160, 120, 40), 2));
    painter.drawLine(5, 12, 11, 18);
    painter.setPen(QPen(QColor(100, 60, 30), 2));
    painter.drawLine(7, 16, 4, 19);
}

QImage DrawKeyFace(int nWidth, int nHeight, QColor face, bool bPressed)
{
    QImage image = NewCanvas(nWidth, nHeight, face);
    FillGradient(image, bPressed ? face.darker(150) : face.lighter(140), bPressed ? face : face.darker(140));
    DrawBevel(image, image.rect(), bPressed ? face.darker(130) : face, 1);
    return image;
}

QImage DrawSignTile(int nSide, bool bPressed, const std::function<void(QPainter&)>& drawSign)
{
    const QColor face = bPressed ? QColor(168, 150, 110) : QColor(222, 206, 160);
    QImage image = NewCanvas(nSide, nSide, face);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (bPressed)
        DrawEdges(painter, nSide, nSide, face.darker(200), face.lighter(130));
    else
        DrawEdges(painter, nSide, nSide, face.lighter(130), face.darker(200));
    const int d = bPressed ? 1 : 0;
    // The shift comes after the edges are drawn, so on a pressed tile the frame stays put and only
    // the sign moves one pixel right and down.
    painter.translate(d, d);
    drawSign(painter);
    return image;
}

// Marks an image with the low 16 bits of nSerial, lowest bit first. Serial 5 (binary 101) changes
// the first and third opaque pixels counted. Painting over those pixels later would destroy the
// mark, and an image with fewer than 16 opaque pixels loses the upper bits.
void StampSerial(QImage& image, uint32_t nSerial)
{
    // The opaque pixels from the bottom-right corner backwards, one bit each.
    int bit = 0;
    for (int y = image.height() - 1; y >= 0 && bit < 16; --y)
    {
        for (int x = image.width() - 1; x >= 0 && bit < 16; --x)
        {
            const QRgb c = image.pixel(x, y);
            // Transparent and key-coloured pixels are passed over without using up a bit.
            if (qAlpha(c) < 128 || (c | 0xFF000000u) == kTransparentKey)
                continue;
            if ((nSerial >> bit++) & 1)
            {
                // Blue moves 8 towards the middle of its range, 200 to 192 or 100 to 108, so it
                // can neither overflow nor reach pure white.
                const int nBlue = qBlue(c) >= 128 ? qBlue(c) - 8 : qBlue(c) + 8;
                image.setPixel(x, y, qRgba(qRed(c), qGreen(c), nBlue, qAlpha(c)));
            }
        }
    }
}

// Spreads consecutive numbers far apart around the colour wheel: 1, 2 and 3 give hues 137, 274 and
// 51. As 137 and 360 share no factor, numbers 0 to 359 all get different hues.
QColor KitColour(uint32_t n, int nSaturation, int nValue)
{
    return QColor::fromHsv(static_cast<int>((n * 137u) % 360u), nSaturation, nValue);
}

namespace
{

// Bits kept per channel (red, green, blue), coarsest last. A palette needs no more than 3-3-2 to fit its
// 256 colours; block codebooks may go coarser.
constexpr int kReductionSteps[][3] = {{5, 6, 5}, {4, 5, 4}, {4, 4, 4}, {3, 4, 3}, {3, 3, 3},
                                      {3, 3, 2}, {2, 3, 2}, {2, 2, 2}, {2, 2, 1}, {1, 2, 1}};
constexpr int kPaletteSteps = 6;

// Each channel becomes the middle of its bucket, which halves the worst error compared with
// cutting the bits off. With 3 bits, 200 falls in the bucket starting at 192 and becomes 208.
QRgb Reduce(QRgb c, const int bits[3])
{
    auto keep = [](int v, int n)
    {
        const int nDrop = 8 - n;
        const int nBase = (v >> nDrop) << nDrop;
        return std::min(255, nBase + ((1 << nDrop) >> 1));
    };
    return qRgb(keep(qRed(c), bits[0]), keep(qGreen(c), bits[1]), keep(qBlue(c), bits[2]));
}

} // namespace

std::vector<uint8_t> ToPalPicture(const QImage& source, bool bTransparent)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> pixels;
    pixels.reserve(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
    {
        const QRgb* pRow = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            // Alpha is forced to full so that the colour alone is compared with the key. In an
            // opaque picture a white pixel is nudged to a slightly lower blue instead of being
            // taken for the key.
            const QRgb c = pRow[x] | 0xFF000000u;
            if (bTransparent && (qAlpha(pRow[x]) < 128 || c == kTransparentKey))
                pixels.push_back(kTransparentKey);
            else if (c == kTransparentKey)
                pixels.push_back(qRgb(255, 255, 247));
            else
                pixels.push_back(c);
        }
    }

    imaging::IndexedImage indexed;
    indexed.m_nWidth = static_cast<uint32_t>(image.width());
    indexed.m_nHeight = static_cast<uint32_t>(image.height());
    for (int nStep = 0; nStep < kPaletteSteps; ++nStep)
    {
        const int* bits = kReductionSteps[nStep];
        std::map<QRgb, uint32_t> colourSlots;
        // Each attempt starts again from the unreduced pixels, so rounding errors do not add up
        // from step to step.
        indexed.m_palette.clear();
        indexed.m_pixels.clear();
        bool bFits = true;
        for (QRgb c : pixels)
        {
            // The key bypasses the reduction, which would turn pure white into a slightly darker
            // colour that no longer matches it.
            const QRgb reduced = c == kTransparentKey ? c : Reduce(c, bits);
            auto it = colourSlots.find(reduced);
            if (it == colourSlots.end())
            {
                if (colourSlots.size() == 256)
                {
                    bFits = false;
                    break;
                }
                // Slots are numbered in order of first appearance and the palette grows in step
                // with them, so a slot number is also the palette index.
                it = colourSlots.emplace(reduced, static_cast<uint32_t>(colourSlots.size())).first;
                imaging::Rgb32Pixel entry;
                entry.m_nRed = static_cast<uint8_t>(qRed(reduced));
                entry.m_nGreen = static_cast<uint8_t>(qGreen(reduced));
                entry.m_nBlue = static_cast<uint8_t>(qBlue(reduced));
                indexed.m_palette.push_back(entry);
            }
            indexed.m_pixels.push_back(it->second);
        }
        if (bFits)
            break;
    }
    std::vector<uint8_t> data(PalPictureSize(indexed));
    if (!WritePalPicture(indexed, data.data(), static_cast<uint32_t>(data.size()), bTransparent))
        data.clear();
    return data;
}

std::vector<uint8_t> ToVqPicture(const QImage& source, uint32_t nMaxSize)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const uint32_t nBlocksX = static_cast<uint32_t>(image.width()) / 2;
    const uint32_t nBlocksY = static_cast<uint32_t>(image.height()) / 2;
    // The picture is cut into 2 x 2 blocks, so an empty image or an odd width or height is refused
    // with an empty result.
    if (nBlocksX == 0 || nBlocksY == 0 || image.width() % 2 || image.height() % 2)
        return {};
    for (const auto& bits : kReductionSteps)
    {
        imaging::vq::VQImage vq;
        vq.m_nWidth = static_cast<uint32_t>(image.width());
        vq.m_nHeight = static_cast<uint32_t>(image.height());
        std::map<std::array<QRgb, 4>, uint32_t> codewords;
        for (uint32_t by = 0; by < nBlocksY; ++by)
        {
            for (uint32_t bx = 0; bx < nBlocksX; ++bx)
            {
                std::array<QRgb, 4> block;
                for (int i = 0; i < 4; ++i)
                {
                    // Bit 0 of i is the column and bit 1 the row within the block, so i = 2 is the
                    // lower left pixel. The codebook entry below is filled in the same order.
                    const QRgb c =
                        image.pixel(static_cast<int>(2 * bx) + (i & 1), static_cast<int>(2 * by) + (i >> 1));
                    // Pure white would read as the colour key.
                    block[static_cast<size_t>(i)] =
                        Reduce((c | 0xFF000000u) == kTransparentKey ? qRgb(255, 255, 247) : c, bits);
                }
                // Blocks that are equal after the reduction share one codebook entry, which is why
                // a coarser step shrinks the picture. Each block stores just its entry's index,
                // row by row.
                auto it = codewords.find(block);
                if (it == codewords.end())
                {
                    it = codewords.emplace(block, static_cast<uint32_t>(codewords.size())).first;
                    imaging::vq::VQImage::PalElem element;
                    for (int i = 0; i < 4; ++i)
                    {
                        imaging::Rgb32Pixel& pixel = element[i >> 1][static_cast<size_t>(i & 1)];
                        pixel.m_nRed = static_cast<uint8_t>(qRed(block[static_cast<size_t>(i)]));
                        pixel.m_nGreen = static_cast<uint8_t>(qGreen(block[static_cast<size_t>(i)]));
                        pixel.m_nBlue = static_cast<uint8_t>(qBlue(block[static_cast<size_t>(i)]));
                    }
                    vq.m_codebook.push_back(element);
                }
                vq.m_pixels.push_back(it->second);
            }
        }
        // A codebook or picture that is too large sends the loop to the next coarser step. A
        // failed write, by contrast, ends the function at once.
        if (vq.m_codebook.size() > 0xFFFF || VQPictureSize(vq) > nMaxSize)
            continue;
        std::vector<uint8_t> data(VQPictureSize(vq));
        if (!WriteVQPicture(vq, data.data(), static_cast<uint32_t>(data.size()), false))
            return {};
        return data;
    }
    return {};
}

} // namespace kit
