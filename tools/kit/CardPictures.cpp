#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"
#include "tools/kit/WorldArt.h"

#include "engine/screens/cards/CardRules.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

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
    QImage image = DrawKeyFace(kGiveUpWidth, kGiveUpHeight, base, bPressed);
    QPainter painter(&image);
    QFont font(FontFamily(true));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(kCaptionInk);
    painter.drawText(image.rect().translated(bPressed ? 1 : 0, bPressed ? 1 : 0), Qt::AlignCenter,
                     QStringLiteral("Give up"));
    return image;
}

// What the cards of a family do, which their pictures show.
enum class CardFamily
{
    Strike, // damage at once
    Blood,  // damage that costs or drains Hp
    Heal,   // Hp back
    Strip,  // markers of the opponent taken away
    Combo,  // another card played with it
    Shield, // damage absorbed or resisted
    Weapon, // more damage from a weapon
    Power,  // more damage from a node or a rage
    Ward,   // an aura that wards off or returns damage
    Storm,  // damage turn after turn
};

CardFamily FamilyOf(ECardRule nRule)
{
    switch (nRule)
    {
    case kRuleBloodStrike:
    case kRuleDrain:
    case kRuleLeech:
        return CardFamily::Blood;
    case kRuleHeal:
    case kRuleHealHalf:
    case kRuleRaiseAndHeal:
    case kRulePotion:
    case kRuleRegeneration:
        return CardFamily::Heal;
    case kRuleStrip:
    case kRuleStripAll:
        return CardFamily::Strip;
    case kRuleDoublingCombo:
    case kRuleComboAndHealHalf:
        return CardFamily::Combo;
    case kRuleResist:
    case kRuleAbsorb:
    case kRuleWall:
        return CardFamily::Shield;
    case kRuleWeapon:
        return CardFamily::Weapon;
    case kRuleBoost:
    case kRuleBerserk:
        return CardFamily::Power;
    case kRuleWard:
    case kRuleReflect:
        return CardFamily::Ward;
    case kRuleTurnStrike:
    case kRuleSiege:
        return CardFamily::Storm;
    default:
        return CardFamily::Strike;
    }
}

// The family's sign on a 32 x 40 card picture, with smoothing.
void DrawFamilySign(QPainter& painter, CardFamily family)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (family)
    {
    case CardFamily::Strike:
    {
        // A sword striking down, with the slash it leaves.
        painter.setPen(QPen(QColor(255, 240, 200), 2));
        painter.drawArc(QRect(2, 6, 28, 28), 100 * 16, 80 * 16);
        painter.translate(0, 4);
        DrawSwordSign(painter);
        break;
    }
    case CardFamily::Blood:
    {
        // A drop of blood.
        QPainterPath drop;
        drop.moveTo(16, 6);
        drop.cubicTo(24, 18, 26, 24, 26, 27);
        drop.cubicTo(26, 34, 6, 34, 6, 27);
        drop.cubicTo(6, 24, 8, 18, 16, 6);
        painter.setPen(QColor(90, 0, 0));
        painter.setBrush(QColor(200, 20, 30));
        painter.drawPath(drop);
        painter.setPen(QPen(QColor(250, 150, 150), 2));
        painter.drawArc(QRect(9, 20, 10, 10), 150 * 16, 60 * 16);
        break;
    }
    case CardFamily::Heal:
    {
        // A heart with a cross of light on it.
        QPainterPath heart;
        heart.moveTo(16, 32);
        heart.cubicTo(2, 22, 2, 10, 9, 10);
        heart.cubicTo(13, 10, 16, 14, 16, 16);
        heart.cubicTo(16, 14, 19, 10, 23, 10);
        heart.cubicTo(30, 10, 30, 22, 16, 32);
        painter.setPen(QColor(120, 20, 50));
        painter.setBrush(QColor(235, 90, 120));
        painter.drawPath(heart);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 250, 235));
        painter.drawRect(QRect(14, 15, 4, 11));
        painter.drawRect(QRect(10, 19, 12, 4));
        break;
    }
    case CardFamily::Strip:
    {
        // A marker broken in two.
        painter.setPen(QColor(60, 50, 40));
        painter.setBrush(QColor(200, 190, 160));
        painter.drawPolygon(QPolygon(
            {QPoint(5, 8), QPoint(17, 8), QPoint(14, 17), QPoint(18, 23), QPoint(13, 33), QPoint(5, 33)}));
        painter.drawPolygon(QPolygon(
            {QPoint(20, 6), QPoint(28, 9), QPoint(27, 33), QPoint(17, 32), QPoint(22, 23), QPoint(18, 16)}));
        painter.setPen(QPen(QColor(250, 220, 80), 2));
        painter.drawLine(16, 3, 20, 10);
        painter.drawLine(27, 2, 24, 7);
        break;
    }
    case CardFamily::Combo:
    {
        // Two cards fanned, joined by a plus.
        painter.setPen(QColor(60, 50, 40));
        painter.setBrush(QColor(236, 226, 196));
        painter.drawRoundedRect(QRect(3, 10, 14, 20), 2, 2);
        painter.setBrush(QColor(250, 240, 215));
        painter.drawRoundedRect(QRect(14, 6, 14, 20), 2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 170, 40));
        painter.drawRect(QRect(11, 28, 10, 4));
        painter.drawRect(QRect(14, 25, 4, 10));
        break;
    }
    case CardFamily::Shield:
    {
        // A shield with a boss.
        painter.setPen(QPen(QColor(50, 40, 30), 1));
        painter.setBrush(QColor(170, 175, 185));
        painter.drawPolygon(
            QPolygon({QPoint(4, 7), QPoint(28, 7), QPoint(28, 20), QPoint(16, 34), QPoint(4, 20)}));
        painter.setBrush(QColor(120, 80, 45));
        painter.drawPolygon(
            QPolygon({QPoint(8, 10), QPoint(24, 10), QPoint(24, 19), QPoint(16, 29), QPoint(8, 19)}));
        painter.setBrush(QColor(220, 190, 90));
        painter.drawEllipse(QRect(13, 14, 6, 6));
        break;
    }
    case CardFamily::Weapon:
    {
        // A battle axe upright.
        painter.setPen(QColor(60, 40, 20));
        painter.setBrush(QColor(140, 95, 50));
        painter.drawRect(QRect(15, 4, 3, 31));
        painter.setPen(QColor(60, 60, 70));
        painter.setBrush(QColor(200, 205, 215));
        QPainterPath blade;
        blade.moveTo(18, 8);
        blade.cubicTo(26, 4, 30, 10, 29, 16);
        blade.cubicTo(30, 22, 26, 26, 18, 21);
        blade.closeSubpath();
        painter.drawPath(blade);
        painter.drawPolygon(
            QPolygon({QPoint(15, 10), QPoint(7, 8), QPoint(9, 14), QPoint(7, 20), QPoint(15, 18)}));
        break;
    }
    case CardFamily::Power:
    {
        // A glowing orb with an arrow rising over it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 150, 40));
        painter.drawEllipse(QPoint(16, 25), 9, 9);
        painter.setBrush(QColor(255, 230, 140));
        painter.drawEllipse(QPoint(14, 23), 4, 4);
        painter.setBrush(QColor(250, 245, 220));
        painter.drawPolygon(QPolygon({QPoint(16, 2), QPoint(23, 10), QPoint(19, 10), QPoint(19, 15),
                                      QPoint(13, 15), QPoint(13, 10), QPoint(9, 10)}));
        break;
    }
    case CardFamily::Ward:
    {
        // A figure inside rings of an aura.
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i)
        {
            painter.setPen(QPen(QColor(140 + i * 40, 210, 255), 2));
            painter.drawEllipse(QRect(2 + i * 4, 6 + i * 4, 28 - i * 8, 28 - i * 8));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 245, 220));
        painter.drawEllipse(QRect(14, 14, 5, 5));
        painter.drawRoundedRect(QRect(13, 19, 7, 8), 2, 2);
        break;
    }
    case CardFamily::Storm:
    {
        // A cloud with darts falling from it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 205, 215));
        painter.drawEllipse(QRect(3, 6, 14, 10));
        painter.drawEllipse(QRect(11, 3, 16, 12));
        painter.drawRect(QRect(6, 11, 20, 5));
        painter.setPen(QPen(QColor(250, 225, 90), 2));
        for (int i = 0; i < 3; ++i)
        {
            const int x = 8 + i * 8;
            painter.drawLine(x, 19 + (i % 2) * 3, x - 4, 31 + (i % 2) * 3);
        }
        break;
    }
    }
}

// A card's picture: the deck's colour behind the sign of what the card does.
QImage DrawCardArt(int nDeck, ECardRule nRule)
{
    const QColor colour = kDeckColours[nDeck];
    QImage image = NewCanvas(kCardArtWidth, kCardArtHeight, colour.darker(160));
    FillGradient(image, colour.darker(130), colour.darker(220));
    QPainter painter(&image);
    DrawFamilySign(painter, FamilyOf(nRule));
    return image;
}

// What the card of the deck does, by the built-in card set.
ECardRule RuleOfCard(int nDeck, int nIndex)
{
    static CCardTable cards;
    static const bool bBuilt = (cards.BuildDefaults(nullptr), true);
    const CCard* pCard = bBuilt ? cards.GetCard(nDeck, nIndex) : nullptr;
    return pCard ? pCard->m_nRule : kRuleNone;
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
            add(static_cast<uint16_t>(kCardArtRecords[nDeck] + i), DrawCardArt(nDeck, RuleOfCard(nDeck, i)),
                false);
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

bool IsStandInCardPicture(uint16_t nRecord)
{
    for (int nDeck = 0; nDeck < kCardDecks; ++nDeck)
    {
        const int nIndex = nRecord - kCardArtRecords[nDeck];
        if (nIndex < 0 || nIndex >= kCardsPerDeck)
            continue;
        const uint32_t nShapes = ShapesDrawn();
        DrawCardArt(nDeck, RuleOfCard(nDeck, nIndex));
        return ShapesDrawn() != nShapes;
    }
    return false;
}

} // namespace kit
