#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <QFont>
#include <QPainter>

namespace kit
{

namespace
{

const QColor kClear(255, 255, 255, 0);
// The three decks: warrior red, sorcerer blue, necromancer green.
const QColor kDeckColours[kCardDecks] = {QColor(170, 50, 40), QColor(50, 80, 170), QColor(50, 120, 70)};

// A card's outline with rounded corners, keyed outside it.
QImage DrawCardShape(QColor face, QColor border)
{
    QImage image = NewCanvas(kCardWidth, kCardHeight, kClear);
    QPainter painter(&image);
    painter.setPen(border);
    painter.setBrush(face);
    painter.drawRoundedRect(QRect(0, 0, kCardWidth - 1, kCardHeight - 1), 4, 4);
    return image;
}

QImage DrawCardBack(int nDeck)
{
    const QColor colour = kDeckColours[nDeck];
    QImage image = DrawCardShape(colour, colour.darker(200));
    QPainter painter(&image);
    painter.setPen(QPen(colour.lighter(150), 1));
    painter.drawRoundedRect(QRect(4, 4, kCardWidth - 9, kCardHeight - 9), 3, 3);
    painter.end();
    // The deck's emblem: a sword, a star, a skull-like ring.
    const int nShapes[kCardDecks] = {7, 4, 5};
    DrawShape(image, QRect(12, 22, kCardWidth - 24, kCardWidth - 24), nShapes[nDeck], colour.lighter(170));
    return image;
}

// A front frame: light paper with a dark window where the card's picture goes and a band below it;
// marker cards carry a band of another colour.
QImage DrawCardFront(bool bMarker)
{
    const QColor paper(236, 226, 196);
    QImage image = DrawCardShape(paper, QColor(60, 50, 40));
    QPainter painter(&image);
    painter.fillRect(QRect(kCardArtX - 1, kCardArtY - 1, kCardArtWidth + 2, kCardArtHeight + 2),
                     QColor(40, 34, 28));
    const QColor band = bMarker ? QColor(90, 130, 170) : QColor(170, 120, 60);
    painter.fillRect(QRect(6, kCardArtY + kCardArtHeight + 6, kCardWidth - 12, 12), band);
    painter.setPen(band.darker(160));
    painter.drawRect(QRect(6, kCardArtY + kCardArtHeight + 6, kCardWidth - 13, 11));
    return image;
}

// A dashed outline where a pile or a marker lies when it holds no card.
QImage DrawEmptyPlace(int nWidth, int nHeight)
{
    QImage image = NewCanvas(nWidth, nHeight, kClear);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(200, 220, 180), 1, Qt::DashLine));
    painter.drawRoundedRect(QRect(1, 1, nWidth - 3, nHeight - 3), 3, 3);
    return image;
}

// A frame over a marker: red for a hit (A), yellow for a marker's turn (B).
QImage DrawMarkerOverlay(bool bHit)
{
    QImage image = NewCanvas(kCardArtWidth, kCardArtHeight, kClear);
    QPainter painter(&image);
    painter.setPen(QPen(bHit ? QColor(230, 40, 30) : QColor(250, 220, 60), 3));
    painter.drawRect(QRect(1, 1, kCardArtWidth - 3, kCardArtHeight - 3));
    return image;
}

QImage DrawTableTile()
{
    QImage image = NewCanvas(64, 64, QColor(30, 90, 50));
    AddNoise(image, kCardTableTileRecord, 8);
    return image;
}

QImage DrawGiveUp(bool bPressed)
{
    const QColor base(150, 50, 40);
    QImage image = NewCanvas(kGiveUpWidth, kGiveUpHeight, base);
    FillGradient(image, bPressed ? base.darker(150) : base.lighter(140), bPressed ? base : base.darker(140));
    DrawBevel(image, image.rect(), bPressed ? base.darker(130) : base, 1);
    QPainter painter(&image);
    QFont font(FontFamily(true));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor(250, 245, 225));
    painter.drawText(image.rect().translated(bPressed ? 1 : 0, bPressed ? 1 : 0), Qt::AlignCenter,
                     QStringLiteral("Give up"));
    return image;
}

// A card's picture: the deck's colour behind a shape of the card's own, with pips for its place in the
// deck so that no two cards of a deck look alike.
QImage DrawCardArt(int nDeck, int nIndex)
{
    const QColor colour = kDeckColours[nDeck];
    QImage image = NewCanvas(kCardArtWidth, kCardArtHeight, colour.darker(160));
    FillGradient(image, colour.darker(130), colour.darker(220));
    DrawShape(image, QRect(4, 4, kCardArtWidth - 8, kCardArtWidth - 8), nIndex % 8,
              KitColour(static_cast<uint32_t>(nDeck * 25 + nIndex), 150, 240));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 240, 200));
    for (int i = 0; i <= nIndex / 8; ++i)
        painter.drawRect(QRect(4 + 6 * i, kCardArtHeight - 7, 4, 4));
    return image;
}

} // namespace

std::vector<PictureRecord> BuildCardPictures()
{
    std::vector<PictureRecord> records;
    auto add = [&](uint16_t nRecord, QImage image, bool bKeyed)
    {
        StampSerial(image, nRecord);
        records.push_back({nRecord, ToPalPicture(image, bKeyed)});
    };
    for (int nDeck = 0; nDeck < kCardDecks; ++nDeck)
    {
        add(static_cast<uint16_t>(kFirstCardBackRecord + nDeck), DrawCardBack(nDeck), true);
        for (int i = 0; i < kCardsPerDeck; ++i)
            add(static_cast<uint16_t>(kCardArtRecords[nDeck] + i), DrawCardArt(nDeck, i), false);
    }
    add(kCardTableTileRecord, DrawTableTile(), false);
    add(kCardEmptyPileRecord, DrawEmptyPlace(kCardWidth, kCardHeight), true);
    add(kCardEmptyMarkerRecord, DrawEmptyPlace(kCardArtWidth, kCardArtHeight), true);
    add(kCardFrontRecord, DrawCardFront(false), true);
    add(kCardMarkerFrontRecord, DrawCardFront(true), true);
    add(kCardOverlayARecord, DrawMarkerOverlay(true), true);
    add(kCardOverlayBRecord, DrawMarkerOverlay(false), true);
    add(kGiveUpRecord, DrawGiveUp(false), false);
    add(static_cast<uint16_t>(kGiveUpRecord + 1), DrawGiveUp(true), false);
    return records;
}

} // namespace kit
