/*
 * Draws the pictures shown outside the player screens with Qt's raster painter and turns them into
 * stored records. AddFrontPictures is the one entry point: it calls a drawing function for each
 * record, stamps the image with the record number, encodes it and appends it to the caller's list.
 * The drawing functions share no state, and their noise is seeded from record numbers, so a run
 * repeats the last one. Records are appended out of numerical order, since BuildInterfacePictures
 * sorts the whole list afterwards.
 */
#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace kit
{

namespace
{

// The eight fire frames take records 3062 to 3069 and the portraits start at 3070, so a ninth
// frame would collide with the first portrait.
constexpr uint16_t kFirstFireRecord = 3062;
constexpr int kFireFrames = 8;
constexpr uint16_t kFirstRaceRecord = 3070;
constexpr int kRaces = 5;
// Three pictures fill 3518 to 3520, right up against the intro's 3521.
constexpr uint16_t kFirstDeathRecord = 3518;
constexpr int kDeathPictures = 3;
// The intro's finished logo, the picture its strokes uncover and the second picture, for device kind 4
// and for the small-screen kinds (two thirds of the size), then the four sparks.
constexpr uint16_t kIntroRecords[] = {3521, 3522, 3523};
constexpr uint16_t kSmallIntroRecords[] = {4033, 4034, 4035};
constexpr uint16_t kFirstSparkRecord = 3524;
constexpr int kSparks = 4;
// An odd side gives the spark a single middle pixel, 4, with four pixels on each side of it.
constexpr int kSparkSide = 9;
// The scene screen's nine frame pieces.
constexpr uint16_t kFirstSceneFrameRecord = 3540;
constexpr int kFramePieces = 9;
constexpr int kFrameThickness = 8;
// The main menu's emblem for the small-screen and the large-screen kinds.
constexpr uint16_t kSmallEmblemRecord = 4036;
constexpr int kSmallEmblemSide = 48;
constexpr uint16_t kLargeEmblemRecord = 4081;
constexpr int kLargeEmblemSide = 120;

// Without antialiasing the letters are made of the pen's colour alone, which adds no blended
// shades to the palette that ToPalPicture has to fit into 256 colours.
QFont KitFont(int nPixels, bool bBold)
{
    QFont font(FontFamily(bBold));
    font.setPixelSize(nPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Fire frame n: logs under flames whose tongues sway and flicker from frame to frame, on the dark of the
// rest form's inner frame.
QImage DrawFire(int n)
{
    QImage image = NewCanvas(kFireWidth, kFireHeight, QColor(12, 10, 8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // A glow on the ground.
    painter.setBrush(QColor(60, 30, 10));
    painter.drawEllipse(QRect(4, kFireHeight - 22, kFireWidth - 8, 18));
    // One generator serves the whole frame: three draws for the flame heights, then two for each
    // spark. A further draw put in between would change everything that comes after it.
    Noise noise(kFirstFireRecord + static_cast<uint32_t>(n));
    const QColor layers[] = {QColor(200, 40, 10), QColor(240, 120, 20), QColor(250, 210, 80)};
    for (int layer = 0; layer < 3; ++layer)
    {
        // Each layer is narrower and lower than the one before, so the bright core stays inside
        // the red: widths 44, 32 and 20, heights 50, 38 and 26 plus 0 to 7 at random.
        const int nWidth = 44 - 12 * layer;
        const int nHeight = 50 - 12 * layer + noise.Below(8);
        // The sway steps through -4, -2, 0 and 2 pixels and repeats every four frames; adding the
        // layer puts the tongues out of step. In frame 0 the layers lean by -4, -2 and 0, in frame
        // 1 by -2, 0 and 2.
        const int nSway = ((n + layer) % 4 - 2) * 2;
        const int nBase = kFireHeight - 16;
        const int nLeft = (kFireWidth - nWidth) / 2;
        QPainterPath flame;
        flame.moveTo(nLeft, nBase);
        // The outline climbs from the left foot to the swaying tip, and the second curve mirrors
        // it down to the right foot. The feet stay put, so only the upper part of the flame moves.
        flame.cubicTo(nLeft, nBase - nHeight / 2, kFireWidth / 2 + nSway - 6, nBase - nHeight + 10,
                      kFireWidth / 2 + nSway, nBase - nHeight);
        flame.cubicTo(kFireWidth / 2 + nSway + 6, nBase - nHeight + 10, nLeft + nWidth, nBase - nHeight / 2,
                      nLeft + nWidth, nBase);
        flame.closeSubpath();
        painter.setBrush(layers[layer]);
        painter.drawPath(flame);
    }
    // Two crossed logs.
    painter.setBrush(QColor(90, 56, 30));
    // The logs come after the flames because they have to cover the flat line where the flames
    // end, 16 pixels above the lower side.
    painter.drawPolygon(
        QPolygon({QPoint(6, kFireHeight - 14), QPoint(12, kFireHeight - 20),
                  QPoint(kFireWidth - 6, kFireHeight - 8), QPoint(kFireWidth - 12, kFireHeight - 3)}));
    painter.setBrush(QColor(110, 70, 40));
    painter.drawPolygon(
        QPolygon({QPoint(kFireWidth - 6, kFireHeight - 14), QPoint(kFireWidth - 12, kFireHeight - 20),
                  QPoint(6, kFireHeight - 8), QPoint(12, kFireHeight - 3)}));
    painter.end();
    // Sparks above the flames.
    for (int i = 0; i < 3; ++i)
    {
        // The margins keep sparks inside the picture: x runs from 16 to kFireWidth - 17 and y from
        // 2 to 15.
        const int x = 16 + noise.Below(kFireWidth - 32);
        const int y = 2 + noise.Below(14);
        image.setPixelColor(x, y, QColor(250, 220, 120));
    }
    return image;
}

// Race portrait r: head and shoulders on a background of the race's colour, each race with its own skin,
// hair and ears.
QImage DrawRacePortrait(int r)
{
    struct Look
    {
        QColor background, skin, hair, clothes;
        int nEarPoint; // pointed ears stand this far out
        int nHeadWidth;
    };
    const Look looks[kRaces] = {
        {QColor(70, 90, 130), QColor(226, 186, 150), QColor(110, 70, 30), QColor(120, 40, 40), 0, 44},
        {QColor(60, 110, 80), QColor(236, 214, 190), QColor(230, 220, 150), QColor(40, 90, 60), 10, 40},
        {QColor(110, 80, 60), QColor(200, 150, 110), QColor(60, 50, 50), QColor(90, 70, 50), 0, 52},
        {QColor(90, 60, 110), QColor(150, 170, 140), QColor(20, 20, 20), QColor(60, 40, 80), 6, 46},
        {QColor(120, 100, 60), QColor(170, 120, 80), QColor(200, 90, 40), QColor(70, 80, 110), 0, 48},
    };
    // The index is not checked, so r must lie in 0 .. kRaces - 1.
    const Look& look = looks[r];
    QImage image = NewCanvas(kRaceWidth, kRaceHeight, look.background);
    FillGradient(image, look.background.lighter(130), look.background.darker(150));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const int cx = kRaceWidth / 2;
    painter.setBrush(look.clothes);
    painter.drawRoundedRect(QRect(cx - 40, 92, 80, 40), 14, 14);
    painter.setBrush(look.skin);
    painter.drawRect(QRect(cx - 8, 78, 16, 18));
    // Ears are painted before the head, which then hides their inner ends. With a head 40 wide and
    // ears standing out 10, the base lies 18 pixels from the middle, inside the head, and the tip
    // 30 pixels from it.
    if (look.nEarPoint > 0)
    {
        const int h = look.nHeadWidth / 2;
        painter.drawPolygon(
            QPolygon({QPoint(cx - h + 2, 50), QPoint(cx - h - look.nEarPoint, 38), QPoint(cx - h + 2, 62)}));
        painter.drawPolygon(
            QPolygon({QPoint(cx + h - 2, 50), QPoint(cx + h + look.nEarPoint, 38), QPoint(cx + h - 2, 62)}));
    }
    painter.drawEllipse(QRect(cx - look.nHeadWidth / 2, 24, look.nHeadWidth, 60));
    painter.setBrush(look.hair);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 *
    // 16 is the upper half of the ellipse. The hair therefore ends near y = 38, above the eyes at
    // 50, and overhangs the head by two pixels on each side.
    painter.drawChord(QRect(cx - look.nHeadWidth / 2 - 2, 18, look.nHeadWidth + 4, 40), 0, 180 * 16);
    painter.setBrush(QColor(30, 30, 40));
    painter.drawEllipse(QRect(cx - 11, 50, 6, 5));
    painter.drawEllipse(QRect(cx + 5, 50, 6, 5));
    painter.setPen(QPen(look.skin.darker(160), 2));
    painter.drawLine(cx - 6, 70, cx + 6, 70);
    painter.end();
    // Noise goes on last so that it covers the figure as well as the background, and after the
    // painter has let go of the image.
    AddNoise(image, kFirstRaceRecord + static_cast<uint32_t>(r), 4);
    return image;
}

// The death screen's pictures: a grave under a dusk sky, a fallen helmet and sword, a candle burning down.
QImage DrawDeathPicture(int n)
{
    QImage image = NewCanvas(kDeathPictureWidth, kDeathPictureHeight, QColor(30, 30, 50));
    FillGradient(image, QColor(52, 58, 91), QColor(14, 14, 24));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const int w = kDeathPictureWidth;
    const int h = kDeathPictureHeight;
    painter.setBrush(QColor(34, 40, 30));
    // The ground is the lowest 50 rows. Shapes are placed from the middle and the lower side, so
    // they keep their place on it if the picture's size changes.
    painter.drawRect(QRect(0, h - 50, w, 50));
    if (n == 0)
    {
        painter.setBrush(QColor(120, 120, 126));
        // The stone reaches down to h - 40, ten pixels below the top of the ground, so its rounded
        // lower corners do not hang in the sky.
        painter.drawRoundedRect(QRect(w / 2 - 30, h - 130, 60, 90), 26, 26);
        painter.setBrush(QColor(80, 80, 86));
        painter.drawRect(QRect(w / 2 - 4, h - 116, 8, 40));
        painter.drawRect(QRect(w / 2 - 16, h - 104, 32, 8));
        painter.setBrush(QColor(230, 230, 200));
        painter.drawEllipse(QRect(w - 40, 16, 20, 20));
    }
    else if (n == 1)
    {
        painter.setBrush(QColor(150, 150, 160));
        painter.drawChord(QRect(w / 2 - 34, h - 90, 68, 60), 0, 180 * 16);
        painter.setBrush(QColor(60, 60, 70));
        painter.drawRect(QRect(w / 2 - 20, h - 66, 40, 6));
        painter.setPen(QPen(QColor(190, 190, 200), 4));
        painter.drawLine(12, h - 30, w - 20, h - 56);
        painter.setPen(QPen(QColor(120, 80, 40), 6));
        // The grip is a thicker line over the first 18 pixels of the blade, so it has to be drawn
        // after it.
        painter.drawLine(12, h - 30, 30, h - 34);
    }
    else
    {
        painter.setBrush(QColor(220, 210, 180));
        painter.drawRect(QRect(w / 2 - 10, h - 110, 20, 64));
        painter.setBrush(QColor(250, 200, 80));
        painter.drawEllipse(QRect(w / 2 - 6, h - 132, 12, 20));
        painter.setBrush(QColor(90, 70, 40));
        // The dish is painted last to cover the candle's foot, which ends at h - 46, halfway down
        // the dish.
        painter.drawEllipse(QRect(w / 2 - 30, h - 52, 60, 12));
    }
    painter.end();
    AddNoise(image, kFirstDeathRecord + static_cast<uint32_t>(n), 4);
    return image;
}

// The intro's logo: the name in gold on black with a line under it; the strokes uncover the same picture.
QImage DrawLogo(int nWidth, int nHeight)
{
    QImage image = NewCanvas(nWidth, nHeight, QColor(0, 0, 0));
    QPainter painter(&image);
    painter.setFont(KitFont(nHeight * 2 / 5, true));
    painter.setPen(QColor(240, 200, 90));
    painter.drawText(QRect(0, 0, nWidth, nHeight * 3 / 4), Qt::AlignCenter, QStringLiteral("VELMORAN"));
    // The line starts at an eighth of the width and is three quarters long, which centres it. For
    // a height of 90 it lies at y = 67 and is 3 thick; below 90 the minimum of 2 applies.
    painter.fillRect(QRect(nWidth / 8, nHeight * 3 / 4, nWidth * 3 / 4, std::max(2, nHeight / 30)),
                     QColor(200, 150, 60));
    return image;
}

// One centred line of text at a quarter of the picture's height, but no smaller than 8 pixels: a
// height of 24 would give 6, so 8 is used.
QImage DrawIntroSecond(int nWidth, int nHeight)
{
    QImage image = NewCanvas(nWidth, nHeight, QColor(0, 0, 0));
    QPainter painter(&image);
    painter.setFont(KitFont(std::max(8, nHeight / 4), false));
    painter.setPen(QColor(210, 210, 220));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("A tale of the old keep"));
    return image;
}

// A spark: a small star whose arms differ in each of the four pictures, keyed around it.
QImage DrawIntroSpark(int n)
{
    QImage image = NewCanvas(kSparkSide, kSparkSide, QColor(255, 255, 255, 0));
    const QColor colours[kSparks] = {QColor(255, 240, 160), QColor(255, 200, 80), QColor(250, 250, 220),
                                     QColor(255, 170, 60)};
    const int c = kSparkSide / 2;
    // Arms are 2, 3, 4 and 2 pixels long for n = 0 to 3. Four is the limit, as it reaches the
    // outermost pixels of the 9-pixel square.
    const int nArm = 2 + n % 3;
    for (int i = -nArm; i <= nArm; ++i)
    {
        image.setPixelColor(c + i, c, colours[n]);
        image.setPixelColor(c, c + i, colours[n]);
    }
    // Pictures 1 and 3 also get short diagonals, which tells 3 apart from 0, whose arms are
    // equally long.
    if (n % 2 == 1)
    {
        for (int i = -1; i <= 1; ++i)
        {
            image.setPixelColor(c + i, c + i, colours[n]);
            image.setPixelColor(c + i, c - i, colours[n]);
        }
    }
    return image;
}

// A piece of the scene frame, in the order top-left, left, bottom-left, top, centre, bottom, top-right,
// right, bottom-right: a dark wooden moulding with a gilt inner line around light parchment, on which the
// scene's dark text scrolls.
QImage DrawSceneFramePiece(int nPiece)
{
    const QColor wood(70, 44, 26);
    const QColor parchment(228, 214, 178);
    QImage image = NewCanvas(kFrameThickness, kFrameThickness, nPiece == 4 ? parchment : wood);
    // The grain is added before the gilt, so the inner line keeps one even colour.
    AddNoise(image, kFirstSceneFrameRecord + static_cast<uint32_t>(nPiece), 8);
    if (nPiece == 4)
        return image;
    // Pieces are numbered down the columns: nPiece / 3 is the column and nPiece % 3 the row. Piece
    // 5 is in column 1 and row 2, the bottom edge, and gets its gilt along y = 0.
    const bool bLeft = nPiece < 3;
    const bool bRight = nPiece >= 6;
    const bool bTop = nPiece % 3 == 0;
    const bool bBottom = nPiece % 3 == 2;
    QPainter painter(&image);
    const QColor gilt(200, 160, 70);
    const int nLast = kFrameThickness - 1;
    // The gilt runs along the side that faces the picture.
    painter.setPen(gilt);
    if (bLeft && !bTop && !bBottom)
        painter.drawLine(nLast, 0, nLast, nLast);
    if (bRight && !bTop && !bBottom)
        painter.drawLine(0, 0, 0, nLast);
    if (bTop && !bLeft && !bRight)
        painter.drawLine(0, nLast, nLast, nLast);
    if (bBottom && !bLeft && !bRight)
        painter.drawLine(0, 0, nLast, 0);
    // Corners match none of the four edge cases above and carry a 4 x 4 stud in the middle of
    // their 8 pixels instead.
    if ((bLeft || bRight) && (bTop || bBottom))
        painter.fillRect(QRect(2, 2, 4, 4), gilt);
    return image;
}

} // namespace

void AddFrontPictures(std::vector<PictureRecord>& records, const QImage& emblem)
{
    auto add = [&](uint16_t nRecord, QImage image, bool bKeyed)
    {
        // The image is passed by value, so the stamp marks a copy. It must come before the
        // encoding, or the stored bytes would not carry it.
        StampSerial(image, nRecord);
        records.push_back({nRecord, ToPalPicture(image, bKeyed)});
    };
    for (int i = 0; i < kFireFrames; ++i)
        add(static_cast<uint16_t>(kFirstFireRecord + i), DrawFire(i), false);
    for (int r = 0; r < kRaces; ++r)
        add(static_cast<uint16_t>(kFirstRaceRecord + r), DrawRacePortrait(r), false);
    for (int n = 0; n < kDeathPictures; ++n)
        add(static_cast<uint16_t>(kFirstDeathRecord + n), DrawDeathPicture(n), false);
    add(kIntroRecords[0], DrawLogo(kIntroLogoWidth, kIntroLogoHeight), false);
    // Drawn exactly like the record before it; the serial stamp alone sets the two apart.
    add(kIntroRecords[1], DrawLogo(kIntroLogoWidth, kIntroLogoHeight), false);
    add(kIntroRecords[2], DrawIntroSecond(kIntroSecondWidth, kIntroSecondHeight), false);
    // The product is taken before the division: 2 / 3 by itself is 0 in whole numbers.
    add(kSmallIntroRecords[0], DrawLogo(kIntroLogoWidth * 2 / 3, kIntroLogoHeight * 2 / 3), false);
    add(kSmallIntroRecords[1], DrawLogo(kIntroLogoWidth * 2 / 3, kIntroLogoHeight * 2 / 3), false);
    add(kSmallIntroRecords[2], DrawIntroSecond(kIntroSecondWidth * 2 / 3, kIntroSecondHeight * 2 / 3), false);
    for (int n = 0; n < kSparks; ++n)
        add(static_cast<uint16_t>(kFirstSparkRecord + n), DrawIntroSpark(n), true);
    for (int p = 0; p < kFramePieces; ++p)
        add(static_cast<uint16_t>(kFirstSceneFrameRecord + p), DrawSceneFramePiece(p), false);
    // Fast scaling picks whole source pixels, so the emblem's outline stays either clear or
    // opaque. Smooth scaling would blend half-clear edge colours that the key cannot express.
    add(kSmallEmblemRecord,
        emblem.scaled(kSmallEmblemSide, kSmallEmblemSide, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        true);
    add(kLargeEmblemRecord,
        emblem.scaled(kLargeEmblemSide, kLargeEmblemSide, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        true);
}

} // namespace kit
