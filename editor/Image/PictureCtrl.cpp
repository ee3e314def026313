/*
 * Shows a picture in a widget, centred or shrunk to fit, with up to two overlays, guide lines and
 * a black frame on top. Pictures come as pixels, by catalog name or as encoded data with a
 * palette; all of these end in SetPicture or SetOverlay, which keep ready-made images for
 * paintEvent to compose. SetPicture drops the overlay images, so overlays have to be set after the
 * picture. In overview mode the first overlay is the cell highlight instead, and clicks are turned
 * into cells using the origin that the last paint stored.
 */
#include "editor/Image/PictureCtrl.h"

#include "editor/Image/ImageProcessing.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/imaging/VqEncoder.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace
{

// Side of the default picture; paintEvent centres by it when no picture is set.
constexpr int kDefaultSize = 50;
// Taken off the control's whole width and height, so a fitted picture keeps about 3 pixels free on
// each side.
constexpr int kFitMargin = 6;
constexpr QRgb kDefaultPicBackColor = 0xD0D0D0;
constexpr QRgb kShapeColor = 0x808080;
constexpr QRgb kHighlightColor = 0xFF0000;

// A 24-bit bottom-up bitmap as a top-down image.
QImage ImageOfDib(const CDib& dib)
{
    // QImage takes the first stored row as the top one, so without the vertical mirror the picture
    // would stand on its head. The stride is passed along because the rows are padded.
    return QImage(dib.m_bits.data(), dib.m_nWidth, dib.m_nHeight, dib.m_nStride, QImage::Format_BGR888)
        .mirrored(false, true);
}

// White pixels become transparent.
QImage WhiteKeyed(const QImage& image)
{
    // The conversion gives each pixel an alpha byte to clear. A null image stays null and skips
    // the loops, which SetOverlay relies on when it has no image to show.
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y)
    {
        QRgb* pRow = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((pRow[x] & 0xFFFFFF) == 0xFFFFFF)
                pRow[x] = 0;
    }
    return keyed;
}

// The picture shown when none is set: a grey head and shoulders on white (transparent).
QImage DrawDefaultPicture()
{
    QImage image(kDefaultSize, kDefaultSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kShapeColor));
    painter.drawEllipse(17, 8, 16, 18);
    // Qt counts angles in sixteenths of a degree from three o'clock, counter-clockwise, so this is
    // the upper half of the ellipse: the shoulders, with their flat edge at the bottom.
    painter.drawChord(8, 28, 34, 36, 0, 180 * 16);
    painter.end();
    return WhiteKeyed(image);
}

// The overview's cell highlight: a two-pixel frame, its inside transparent.
QImage DrawHighlight()
{
    QImage image(CPictureCtrl::kOverviewCell, CPictureCtrl::kOverviewCell, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(kHighlightColor), 2));
    painter.setBrush(Qt::NoBrush);
    // A two-pixel pen reaches one pixel to either side of its path, so the inset of 1 keeps the
    // whole frame inside the cell.
    painter.drawRect(1, 1, CPictureCtrl::kOverviewCell - 2, CPictureCtrl::kOverviewCell - 2);
    painter.end();
    return WhiteKeyed(image);
}

QImage ImageOf(const imaging::Image<imaging::Rgb32Pixel>& image)
{
    uint8_t* pBits = nullptr;
    std::unique_ptr<CDib> pDib = CSurface::CreateDibFromImage(
        image.m_pixels.data(), static_cast<int>(image.m_nWidth), static_cast<int>(image.m_nHeight), &pBits);
    return pDib ? ImageOfDib(*pDib) : QImage();
}

// The kind of a stored picture's data; -1 without data.
int StoredKindOf(const CPicture* pPicture)
{
    // The size is checked before the kind is read, so data shorter than a header is never looked
    // at.
    return pPicture && pPicture->m_pData && pPicture->m_nDataSize >= kPictureHeaderSize
               ? PictureBlobTypeOf(pPicture->m_pData)
               : -1;
}

} // namespace

// The game is borrowed from the main frame. Without a main frame it is null and DecodeByName finds
// no picture.
CPictureCtrl::CPictureCtrl(QWidget* pParent)
    : QWidget(pParent), m_pGame(g_pMainFrame ? g_pMainFrame->m_pGame.get() : nullptr),
      m_defaultImage(DrawDefaultPicture())
{
}

CPictureCtrl::~CPictureCtrl() = default;

// Ends the transposing that SetPicture applies. A picture already shown stays as it is until the
// next SetPicture.
void CPictureCtrl::UpdateRects()
{
    m_bTransposed = false;
}

void CPictureCtrl::SetPicture(const imaging::Image<imaging::Rgb32Pixel>* pImage)
{
    m_pPicture.reset();
    m_pictureImage = QImage();
    m_nPictureWidth = m_nPictureHeight = 0;
    // In overview mode slot 0 holds the highlight, which has to outlive a change of picture.
    if (!m_bOverview)
        m_overlays[0].image = QImage();
    m_overlays[1].image = QImage();
    // An image whose pixel count doesn't match its size counts as none, and the default picture
    // shows.
    if (pImage && pImage->m_pixels.size() == static_cast<size_t>(pImage->m_nWidth) * pImage->m_nHeight)
    {
        // Works on a copy, because Transpose changes the image in place and the caller's must stay
        // as it was.
        imaging::Image<imaging::Rgb32Pixel> shown;
        shown.Assign(*pImage);
        if (m_bTransposed)
            shown.Transpose();
        uint8_t* pBits = nullptr;
        m_pPicture = CSurface::CreateDibFromImage(shown.m_pixels.data(), static_cast<int>(shown.m_nWidth),
                                                  static_cast<int>(shown.m_nHeight), &pBits);
        // The sizes are those after transposing. When no bitmap could be made they stay 0 and the
        // control shows the default picture.
        if (m_pPicture)
        {
            m_pictureImage = ImageOfDib(*m_pPicture);
            m_nPictureWidth = m_pPicture->m_nWidth;
            m_nPictureHeight = m_pPicture->m_nHeight;
        }
    }
    update();
}

// The caller owns the returned image; both callers put it into a unique_ptr at once. Null when
// there is no game, no id or no such picture.
imaging::Image<imaging::Rgb32Pixel>* CPictureCtrl::DecodeByName(const char* pId, const char* pPaletteId) const
{
    const CPictureCatalog* pCatalog = m_pGame ? &m_pGame->m_PictureCatalog : nullptr;
    const CPicture* pPicture = pCatalog && pId ? pCatalog->FindPicture(pId) : nullptr;
    if (!pPicture)
        return nullptr;
    // A palette goes through Recolour, which leaves it out when it was made for other colours (pictures
    // unfinalized since).
    const CPalette* pPalette = pPaletteId ? pCatalog->FindPalette(pPaletteId) : nullptr;
    const int nType = StoredKindOf(pPicture);
    bool bTransparent = false;
    imaging::IndexedImage indexed;
    imaging::vq::VQImage vq;
    if (pPalette && nType == kPictureKindPal &&
        ReadPalPicture(pPicture->m_pData, pPicture->m_nDataSize, indexed, bTransparent))
        return new imaging::Image<imaging::Rgb32Pixel>(Recolour(nullptr, &indexed, pPalette));
    if (pPalette && (nType == kPictureKindVq8 || nType == kPictureKindVq16) &&
        ReadVQPicture(pPicture->m_pData, pPicture->m_nDataSize, vq, bTransparent))
        return new imaging::Image<imaging::Rgb32Pixel>(Recolour(&vq, nullptr, pPalette));
    // Reached without a known palette, for a kind that takes none, or when the data couldn't be
    // read: the picture then keeps its own colours.
    return pCatalog->Decode(pPicture, nullptr);
}

void CPictureCtrl::SetPictureByName(const char* pId, const char* pPaletteId)
{
    std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pImage(DecodeByName(pId, pPaletteId));
    SetPicture(pImage.get());
}

// Writes the palette into the image passed in before decoding it, so the caller's image is
// changed. pIndexed wins when both are given.
imaging::Image<imaging::Rgb32Pixel>
CPictureCtrl::Recolour(imaging::vq::VQImage* pVq, imaging::IndexedImage* pIndexed, const CPalette* pPalette)
{
    const bool bHasColors = pPalette && pPalette->m_pColors;
    imaging::Image<imaging::Rgb32Pixel> rgb;
    if (pIndexed)
    {
        if (bHasColors && pPalette->m_nColorCount == pIndexed->m_palette.size())
            for (size_t i = 0; i < pIndexed->m_palette.size(); ++i)
                pIndexed->m_palette[i].SetRgb565(&pPalette->m_pColors[i]);
        rgb = pIndexed->ToImage();
    }
    else if (pVq)
    {
        // Each codebook entry is a block of 2 x 2 pixels and takes four colours in a row, so 256
        // entries need exactly 1024. Colour 14 goes to entry 3, k = 2, which is row 1, column 0.
        // With another count the picture keeps its own colours.
        if (bHasColors && pPalette->m_nColorCount == 4 * pVq->m_codebook.size())
            for (size_t i = 0; i < pVq->m_codebook.size(); ++i)
                for (int k = 0; k < 4; ++k)
                    pVq->m_codebook[i][k / 2][k % 2].SetRgb565(&pPalette->m_pColors[4 * i + k]);
        imaging::vq::SDCodec::Decode(*pVq, rgb);
    }
    return rgb;
}

void CPictureCtrl::SetPictureWithPalette(imaging::vq::VQImage* pVq, imaging::IndexedImage* pIndexed,
                                         const CPalette* pPalette)
{
    // Recolour would return an empty image here, which passes the size check of SetPicture, so the
    // control is cleared directly.
    if (!pVq && !pIndexed)
    {
        SetPicture(nullptr);
        return;
    }
    const imaging::Image<imaging::Rgb32Pixel> rgb = Recolour(pVq, pIndexed, pPalette);
    SetPicture(&rgb);
}

// Decodes the record's own data without the catalog, and only for the two VQ kinds; any other
// record clears the control.
void CPictureCtrl::ShowPictureRecord(const CPicture* pPicture)
{
    imaging::vq::VQImage vq;
    bool bTransparent = false;
    const int nType = StoredKindOf(pPicture);
    const bool bVq = (nType == kPictureKindVq8 || nType == kPictureKindVq16) &&
                     ReadVQPicture(pPicture->m_pData, pPicture->m_nDataSize, vq, bTransparent);
    SetPictureWithPalette(bVq ? &vq : nullptr, nullptr, nullptr);
}

// The symmetric flag belongs to the whole control, though paintEvent applies it only to slot 0.
// The overlay keeps its earlier position.
void CPictureCtrl::SetOverlay(const imaging::Image<imaging::Rgb32Pixel>* pImage, bool bSymmetric, int nSlot)
{
    m_bSymmetric = bSymmetric;
    Overlay& overlay = m_overlays[nSlot & 1];
    overlay.image = pImage ? WhiteKeyed(ImageOf(*pImage)) : QImage();
    update();
}

void CPictureCtrl::SetOverlayByName(const char* pId, const char* pPaletteId, int x, int y, bool bSymmetric,
                                    int nSlot)
{
    std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pImage(DecodeByName(pId, pPaletteId));
    // Slot 1 passes the current flag back, so setting it doesn't change how slot 0 is drawn.
    SetOverlay(pImage.get(), nSlot == 1 ? m_bSymmetric : bSymmetric, nSlot);
    // Setting the position after SetOverlay is early enough: update() only schedules the paint.
    m_overlays[nSlot & 1].x = x;
    m_overlays[nSlot & 1].y = y;
}

void CPictureCtrl::SetOverlayWithPalette(imaging::vq::VQImage* pVq, imaging::IndexedImage* pIndexed,
                                         const CPalette* pPalette, bool bSymmetric, int nSlot)
{
    if (!pVq && !pIndexed)
    {
        SetOverlay(nullptr, bSymmetric, nSlot);
        return;
    }
    const imaging::Image<imaging::Rgb32Pixel> rgb = Recolour(pVq, pIndexed, pPalette);
    SetOverlay(&rgb, bSymmetric, nSlot);
}

void CPictureCtrl::SetOverviewMode(QDialog* pOwner, std::function<void(int, int)> selectCell)
{
    m_bOverview = true;
    m_pOverviewOwner = pOwner;
    m_selectCell = std::move(selectCell);
    m_overlays[0] = Overlay{DrawHighlight(), 0, 0};
    // Otherwise the highlight would be drawn a second time on the opposite side.
    m_bSymmetric = false;
    update();
}

// Counts cells from 0 and doesn't call m_selectCell, so code can move the highlight without being
// notified of its own change.
void CPictureCtrl::SetOverviewCell(int nColumn, int nRow)
{
    m_overlays[0].x = nColumn * kOverviewCell;
    m_overlays[0].y = nRow * kOverviewCell;
    update();
}

bool CPictureCtrl::SelectOverviewCell(const QPoint& point)
{
    const QPoint inPicture = point - m_origin;
    // Negative positions must be refused before the division, which would round them toward 0 and
    // pick the first cell. Without a picture both sizes are 0 and each click is refused.
    if (inPicture.x() < 0 || inPicture.x() >= m_nPictureWidth || inPicture.y() < 0 ||
        inPicture.y() >= m_nPictureHeight)
        return false;
    const int nColumn = inPicture.x() / kOverviewCell;
    const int nRow = inPicture.y() / kOverviewCell;
    SetOverviewCell(nColumn, nRow);
    // The callback counts cells from 1: a click in the top left cell reports (1, 1) while the
    // highlight is set to (0, 0).
    if (m_selectCell)
        m_selectCell(nColumn + 1, nRow + 1);
    return true;
}

void CPictureCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    if (!m_bOverview)
    {
        QWidget::mousePressEvent(pEvent);
        return;
    }
    SelectOverviewCell(pEvent->position().toPoint());
}

void CPictureCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (!m_bOverview)
    {
        QWidget::mouseDoubleClickEvent(pEvent);
        return;
    }
    // The cell is reported before the dialog ends, so the owner knows it when the result arrives.
    // A double click outside the picture leaves the dialog open.
    if (SelectOverviewCell(pEvent->position().toPoint()) && m_pOverviewOwner)
        m_pOverviewOwner->done(kGotoResult);
}

// The offset counts down from the picture's top or up from its bottom. No repaint is requested, so
// the line appears with the next paint.
void CPictureCtrl::SetGuideLine(int nOffset, bool bFromTop)
{
    m_guide = {true, bFromTop, nOffset};
}

void CPictureCtrl::SetSecondGuideLine(int nOffset)
{
    m_secondGuide = {true, false, nOffset};
}

QImage CPictureCtrl::FittedPicture() const
{
    const int cw = width();
    const int ch = height();
    const int pw = m_nPictureWidth;
    const int ph = m_nPictureHeight;
    if (!m_bFit || (cw >= pw && ch >= ph))
        return m_pictureImage;
    // The tighter axis decides, which keeps the proportions: 200 x 100 in a control of 106 x 106
    // gives min(0.5, 1) = 0.5, so 100 x 50. One side of the control is smaller than the picture
    // here, so the factor stays below 1 as ReduceImage demands.
    const double dFactor =
        std::min(static_cast<double>(cw - kFitMargin) / pw, static_cast<double>(ch - kFitMargin) / ph);
    const int nWidth = static_cast<int>(pw * dFactor);
    const int nHeight = static_cast<int>(ph * dFactor);
    uint8_t* pBits = nullptr;
    std::unique_ptr<CDib> pReduced = CSurface::CreateDib24(nWidth, nHeight, &pBits);
    // A control no larger than the margin gives a factor of 0 or less; the null image returned
    // then draws nothing.
    if (!pReduced || dFactor <= 0 ||
        !ReduceImage(m_pPicture->m_bits, pw, ph, pReduced->m_bits, nWidth, nHeight, dFactor))
        return QImage();
    return ImageOfDib(*pReduced);
}

void CPictureCtrl::paintEvent(QPaintEvent*)
{
    const int cw = width();
    const int ch = height();
    const QImage picture = m_pPicture ? FittedPicture() : QImage();
    const int pw = m_pPicture ? picture.width() : kDefaultSize;
    const int ph = m_pPicture ? picture.height() : kDefaultSize;
    // Per axis: a larger picture shows its centre part from the control's edge; a smaller one is centred.
    const int x0 = cw < pw ? 0 : (cw - pw) / 2;
    const int y0 = ch < ph ? 0 : (ch - ph) / 2;
    // In a control 100 wide, a picture of 160 starts at its column 30 and fills the width; one of
    // 60 is drawn whole from x = 20.
    const int sx = cw < pw ? (pw - cw) / 2 : 0;
    const int sy = ch < ph ? (ph - ch) / 2 : 0;
    // SelectOverviewCell measures clicks from this point.
    m_origin = QPoint(x0, y0);

    QPainter painter(this);
    painter.fillRect(rect(), QColor(g_pMainFrame ? QRgb(g_pMainFrame->m_crPicBack) : kDefaultPicBackColor));
    if (m_pPicture)
        painter.drawImage(QPoint(x0, y0), picture, QRect(sx, sy, std::min(cw, pw), std::min(ch, ph)));
    else
        painter.drawImage(QPoint(x0, y0), m_defaultImage);

    const Overlay& first = m_overlays[0];
    if (!first.image.isNull())
    {
        painter.drawImage(QPoint(x0 + first.x, y0 + first.y), first.image);
        // Only the position is mirrored, not the image: in a picture 100 wide, an overlay 20 wide
        // at x = 10 appears again at 70, leaving 10 on the right as well.
        if (m_bSymmetric)
            painter.drawImage(QPoint(x0 + m_nPictureWidth - first.image.width() - first.x, y0 + first.y),
                              first.image);
    }
    const Overlay& second = m_overlays[1];
    if (!second.image.isNull())
        painter.drawImage(QPoint(x0 + second.x, y0 + second.y), second.image);

    if (m_pPicture)
    {
        if (m_guide.bEnabled)
        {
            // With a picture 40 high, an offset of 10 from the bottom gives row y0 + 30.
            const int y = m_guide.bFromTop ? y0 + m_guide.nOffset : y0 + m_nPictureHeight - m_guide.nOffset;
            painter.fillRect(1, y, cw - 3, 1, Qt::red);
        }
        if (m_secondGuide.bEnabled)
            painter.fillRect(1, y0 + m_nPictureHeight - m_secondGuide.nOffset, cw - 3, 1, Qt::blue);
    }

    // The frame comes last so that no picture, overlay or guide line covers it.
    painter.fillRect(0, 0, cw, 1, Qt::black);
    painter.fillRect(0, 0, 1, ch, Qt::black);
    painter.fillRect(0, ch - 1, cw, 1, Qt::black);
    painter.fillRect(cw - 1, 0, 1, ch, Qt::black);
}
