/*
 * Paints pictures for the world, the inventory and the first-person view with QPainter, each from
 * a few colours, sizes and a frame or pose number. The functions that return an image start from a
 * fresh canvas and paint from back to front, so the order of the calls decides what covers what,
 * and no picture depends on an earlier one. Things lying on the ground begin with a canvas that
 * already holds a dark ellipse under them. The inventory icons are drawn in units of a 32 by 32
 * grid and scaled to their size.
 */
#include "tools/kit/WorldArt.h"

#include "tools/kit/Drawing.h"
#include "tools/kit/Kit.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kit
{

namespace
{

constexpr double kPi = 3.14159265358979;
const QColor kClear(255, 255, 255, 0);

// Rows of bricks over the whole picture, every other row shifted by half a brick, the mortar left as it is.
void DrawBricks(QImage& image, QColor colour, uint32_t nSeed, QSize brick)
{
    QPainter painter(&image);
    Noise noise(nSeed);
    // Only whole rows are laid; a remainder lower than a brick keeps the mortar colour. The
    // brick's sides divide the picture's, so neither may be 0.
    for (int row = 0; row < image.height() / brick.height(); ++row)
    {
        const int nShift = (row % 2) * brick.width() / 2;
        // Starts one brick to the left so that a shifted row has no hole at the edge: with bricks
        // 84 wide the shift is 42, and column -1 covers x from -40 to 39. Whatever lies outside
        // the picture is clipped.
        for (int col = -1; col <= image.width() / brick.width(); ++col)
        {
            // Two pixels stay free on each side, so neighbouring bricks are parted by four pixels
            // of mortar.
            const QRect rect(col * brick.width() + nShift + 2, row * brick.height() + 2, brick.width() - 4,
                             brick.height() - 4);
            // In Qt a darker factor under 100 lightens, so the bricks vary to both sides of the
            // given colour.
            painter.fillRect(rect, colour.darker(90 + noise.Below(30)));
        }
    }
}

// Dressed stones laid along the rectangle, each about nLength long, bevelled.
void DrawDressedStones(QImage& image, const QRect& rect, QColor stone, int nLength)
{
    const bool bUpright = rect.height() > rect.width();
    const int nRun = bUpright ? rect.height() : rect.width();
    // There is at least one stone, and the stones stretch to fill the run: 100 pixels at a wanted
    // length of 36 give two stones of 50.
    const int nCount = std::max(1, nRun / nLength);
    for (int i = 0; i < nCount; ++i)
    {
        // Both ends come from the same formula, so rounding leaves neither gaps nor overlaps: 100
        // pixels in three stones split at 33 and 66.
        const int a = nRun * i / nCount;
        const int b = nRun * (i + 1) / nCount;
        const QRect block = bUpright ? QRect(rect.left(), rect.top() + a, rect.width(), b - a)
                                     : QRect(rect.left() + a, rect.top(), b - a, rect.height());
        DrawBevel(image, block, i % 2 ? stone : stone.darker(108), 2);
    }
}

} // namespace

// The common base for things lying on the ground: a clear canvas with a dark ellipse five pixels
// high along its bottom edge, from nFootLeft to nFootRight. Callers paint over it, so only what
// sticks out around the thing stays visible.
QImage NewLyingCanvas(int nWidth, int nHeight, int nFootLeft, int nFootRight)
{
    QImage image = NewCanvas(nWidth, nHeight, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(34, 30, 28));
    painter.drawEllipse(QRect(nFootLeft, nHeight - 5, nFootRight - nFootLeft, 5));
    return image;
}

// Lays four courses of slabs with staggered upright joints over a noisy ground. nSize should be a
// multiple of 4, otherwise a strip without joints is left at the bottom.
QImage DrawStoneTexture(int nSize, QColor colour, uint32_t nSeed)
{
    QImage image = NewCanvas(nSize, nSize, colour);
    AddNoise(image, nSeed, 14);
    QPainter painter(&image);
    Noise noise(nSeed + 1);
    const int nSlab = nSize / 4;
    painter.setPen(QPen(colour.darker(190), std::max(1, nSize / 128)));
    for (int row = 0; row < 4; ++row)
    {
        const int nShift = (row % 2) * nSlab / 2;
        painter.drawLine(0, row * nSlab, nSize, row * nSlab);
        for (int col = 0; col <= 4; ++col)
        {
            // The remainder brings joints that pass the right edge back in at the left: at size
            // 128, column 4 of row 1 starts from 128 + 16 and lands at 16 plus the jitter.
            const int x = (col * nSlab + nShift + noise.Below(5)) % nSize;
            painter.drawLine(x, row * nSlab, x, (row + 1) * nSlab);
        }
    }
    return image;
}

// Scatters nSize / 2 short strokes over a noisy ground, alternately lighter and darker than it.
// Each leans at most one pixel sideways and rises two to four.
QImage DrawGroundTexture(int nSize, QColor colour, uint32_t nSeed)
{
    QImage image = NewCanvas(nSize, nSize, colour);
    AddNoise(image, nSeed, 18);
    QPainter painter(&image);
    Noise noise(nSeed + 7);
    for (int i = 0; i < nSize / 2; ++i)
    {
        const int x = noise.Below(nSize);
        const int y = noise.Below(nSize);
        painter.setPen(i % 2 ? colour.darker(140) : colour.lighter(125));
        painter.drawLine(x, y, x + noise.Below(3) - 1, y - 2 - noise.Below(3));
    }
    return image;
}

// Computes each pixel from two crossing waves whose phases move with nFrame: a advances by a
// quarter turn per frame, b by a sixth.
QImage DrawWaterTexture(int nSize, QColor colour, int nFrame)
{
    QImage image = NewCanvas(nSize, nSize, colour);
    for (int y = 0; y < nSize; ++y)
    {
        for (int x = 0; x < nSize; ++x)
        {
            // Periodic over the texture so that it tiles.
            const double a = 2 * kPi * x / nSize * 3 + nFrame * kPi / 2;
            const double b = 2 * kPi * y / nSize * 4 + nFrame * kPi / 3;
            // Each of the two terms lies within -1..1, so a channel shifts by at most 36 either
            // way. All three channels shift alike, and the clamp keeps very light or dark colours
            // from wrapping round.
            const int d = static_cast<int>(18 * (std::sin(a + std::sin(b)) + std::cos(b - a * 0.5)));
            image.setPixel(x, y,
                           qRgb(std::clamp(colour.red() + d, 0, 254), std::clamp(colour.green() + d, 0, 254),
                                std::clamp(colour.blue() + d, 0, 254)));
        }
    }
    return image;
}

QImage DrawWallTexture(QColor colour, uint32_t nSeed)
{
    // The canvas colour becomes the mortar, since DrawBricks leaves the joints untouched.
    QImage upright = NewCanvas(336, 240, colour.darker(160));
    // Bricks of 84 x 30 texels: four across a cell and eight up the wall.
    DrawBricks(upright, colour, nSeed, QSize(84, 30));
    // Added after the bricks so that the grain covers brick and mortar alike. The transposition
    // then swaps the axes: the result is 240 wide and 336 high, and the pixel at (100, 20) ends up
    // at (20, 100).
    AddNoise(upright, nSeed + 3, 10);
    // Stored transposed: column x of the wall is row x of the picture.
    return upright.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

// Paints a band of 760 by 110: a gradient with flat ellipses as clouds. nCloud sets their number,
// a fifth of it, and above 60 also turns them from pale to grey: 60 gives 12 pale clouds, 65 gives
// 13 grey ones.
QImage DrawSky(QColor top, QColor horizon, int nCloud, uint32_t nSeed)
{
    QImage image = NewCanvas(760, 110, top);
    FillGradient(image, top, horizon);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    Noise noise(nSeed);
    const int nClouds = nCloud / 5;
    for (int i = 0; i < nClouds; ++i)
    {
        // A cloud at x 700 that is 100 wide passes the seam by 40 pixels; its copy, starting at
        // -60, shows those 40 at the left edge.
        const int x = noise.Below(760);
        const int y = 10 + noise.Below(60);
        const int w = 40 + noise.Below(80);
        const QColor cloud = nCloud > 60 ? QColor(90, 90, 100, 200) : QColor(235, 235, 240, 200);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cloud);
        // Drawn twice where it crosses the seam so that the band repeats without a cut.
        for (int shift : {0, -760})
            painter.drawEllipse(QRect(x + shift, y, w, w / 3));
    }
    return image;
}

// Builds a figure from a body, a head, one eye and two legs, all in fractions of the picture's
// size. Body, head, eye and the arm of poses 3 and 4 shift together by nLean; the legs move only
// by nStep.
QImage DrawCreature(int nWidth, int nHeight, QColor colour, int nPose)
{
    QImage image = NewCanvas(nWidth, nHeight, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(colour.darker(200));
    painter.setBrush(colour);
    // Poses cycle through left, upright and right: at width 64 the shifts are -4, 0 and 4.
    const int nLean = (nPose % 3 - 1) * nWidth / 16;
    const QRect body(nWidth / 4 + nLean, nHeight / 3, nWidth / 2, nHeight / 2);
    painter.drawRoundedRect(body, nWidth / 8, nWidth / 8);
    painter.drawEllipse(QRect(nWidth * 5 / 16 + nLean, nHeight / 12, nWidth * 3 / 8, nHeight / 4));
    painter.setBrush(QColor(250, 250, 120));
    painter.drawEllipse(QRect(nWidth * 7 / 16 + nLean, nHeight / 7, nWidth / 8, nHeight / 14));
    painter.setBrush(colour.darker(130));
    const int nStep = nPose % 2 ? nWidth / 10 : 0;
    // The legs begin one pixel above the body's end. That closes the joint and also keeps the feet
    // inside, since drawRect puts its outline one pixel beyond the given size: at height 96 they
    // run from row 79 to 95, the last one.
    painter.drawRect(QRect(nWidth / 3 - nStep, nHeight * 5 / 6 - 1, nWidth / 8, nHeight / 6));
    painter.drawRect(QRect(nWidth * 13 / 24 + nStep, nHeight * 5 / 6 - 1, nWidth / 8, nHeight / 6));
    if (nPose == 3 || nPose == 4)
        painter.drawRect(QRect(nWidth * 3 / 4 + nLean, nHeight / 3, nWidth / 5, nHeight / 12));
    return image;
}

// Draws a person in one view and one step of the walk. nView 0 shows no face, 1 is the side view
// and other values give the front. nStep 1 stands, while 0 and 2 are the two ends of the swing.
QImage DrawPerson(int nWidth, int nHeight, QColor clothes, QColor skin, int nView, int nStep)
{
    QImage image = NewCanvas(nWidth, nHeight, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool bSide = nView == 1;
    // Seen from the side the figure is narrower and its head looks to the right.
    const int nBodyWidth = bSide ? nWidth * 3 / 8 : nWidth / 2;
    const int nBodyLeft = (nWidth - nBodyWidth) / 2;
    const int nHeadSize = nWidth * 3 / 8;
    const int nHeadLeft = (nWidth - nHeadSize) / 2 + (bSide ? nWidth / 16 : 0);
    // The legs move in opposite directions: at width 48 they start at 17 and 25 for step 1, at 13
    // and 29 for step 2, and both at 21 for step 0.
    const int nSwing = (nStep - 1) * nWidth / 12;
    painter.setPen(clothes.darker(200));
    painter.setBrush(clothes.darker(130));
    const int nLegWidth = nWidth / 8;
    painter.drawRect(QRect(nWidth / 2 - nLegWidth - 1 - nSwing, nHeight * 5 / 6 - 1, nLegWidth, nHeight / 6));
    painter.drawRect(QRect(nWidth / 2 + 1 + nSwing, nHeight * 5 / 6 - 1, nLegWidth, nHeight / 6));
    painter.setBrush(clothes);
    painter.drawRoundedRect(QRect(nBodyLeft, nHeight / 3, nBodyWidth, nHeight / 2), nWidth / 10, nWidth / 10);
    painter.setPen(skin.darker(180));
    // In view 0 the head is painted in dark cloth, and the function returns before the eyes.
    painter.setBrush(nView == 0 ? clothes.darker(170) : skin);
    const QRect head(nHeadLeft, nHeight / 12, nHeadSize, nHeight / 4);
    painter.drawEllipse(head);
    if (nView == 0)
        return image;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30));
    const int nEye = std::max(2, nWidth / 24);
    const int nEyeY = head.top() + head.height() * 2 / 5;
    if (bSide)
        painter.drawRect(QRect(head.right() - nHeadSize / 4, nEyeY, nEye, nEye));
    else
    {
        painter.drawRect(QRect(head.left() + nHeadSize / 4, nEyeY, nEye, nEye));
        painter.drawRect(QRect(head.right() - nHeadSize / 4 - nEye, nEyeY, nEye, nEye));
    }
    return image;
}

// Takes the standing front figure from DrawPerson, pastes it with a sideways shift and adds an arm
// for a blow. Poses 0 to 2 sway, 3 and 4 strike and 5 reels; other values leave the figure
// unmoved. At width 48 the shifts are -2, 0 and 2, and -4 for pose 5.
QImage DrawPersonPose(int nWidth, int nHeight, QColor clothes, QColor skin, int nPose)
{
    constexpr int kFront = 2;
    constexpr int kStanding = 1;
    const bool bBlow = nPose == 3 || nPose == 4;
    const QImage person = DrawPerson(nWidth, nHeight, clothes, skin, kFront, kStanding);
    QImage image = NewCanvas(nWidth, nHeight, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Walking (and idling) the figure sways from one side to the other; hurt, it reels further.
    const int nSway = nPose == 0 ? -nWidth / 24 : nPose == 2 ? nWidth / 24 : nPose == 5 ? -nWidth / 12 : 0;
    painter.drawImage(nSway, 0, person);
    if (bBlow)
    {
        // The arm out from the shoulder, further and higher at the blow's end, the fist inside the picture.
        const int nReach = nPose == 3 ? nWidth / 12 : nWidth / 8;
        // At width 48 the arm of pose 4 reaches out 6 pixels, and the fist runs from 40 to 44.
        const int nArm = nWidth / 12;
        const int nFist = nWidth / 10;
        const int nShoulderY = nHeight / 3 + (nPose == 3 ? nHeight / 24 : 0);
        painter.setPen(clothes.darker(200));
        painter.setBrush(clothes);
        painter.drawRect(QRect(nWidth * 3 / 4 - 1, nShoulderY, nReach, nArm));
        painter.setPen(skin.darker(180));
        painter.setBrush(skin);
        painter.drawEllipse(QRect(nWidth * 3 / 4 + nReach - 2, nShoulderY, nFist, nFist));
    }
    return image;
}

// An open face goes to the overload below, with the other fields of the look left at their
// defaults. A hidden one is a near-black head with a question mark; it ignores skin but still uses
// hair.
QImage DrawFace(QColor skin, QColor hair, bool bHidden)
{
    if (!bHidden)
        return DrawFace(FaceLook{skin, hair});
    QImage image = NewCanvas(64, 64, QColor(40, 36, 48));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 24));
    painter.drawEllipse(QRect(14, 10, 36, 46));
    painter.setBrush(hair);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0 and
    // 180 * 16 give the upper half of the ellipse. Caps, lids and loaves below use the same form.
    painter.drawChord(QRect(12, 6, 40, 30), 0, 180 * 16);
    painter.setPen(QColor(200, 200, 210));
    // Text needs a running QGuiApplication. If this font is not installed, Qt picks another and
    // the mark looks a little different.
    painter.setFont(QFont("DejaVu Sans", 22, QFont::Bold));
    painter.drawText(QRect(0, 12, 64, 44), Qt::AlignCenter, "?");
    return image;
}

// Paints a portrait of 64 by 64 in layers: hood and long or tied hair first, the head over them,
// then the front hair, cap, beard and features. Painting the head later would cover the hair that
// belongs in front of it.
QImage DrawFace(const FaceLook& look)
{
    QImage image = NewCanvas(64, 64, QColor(40, 36, 48));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // What lies behind the head: a hood, long hair, a knot of tied hair.
    if (look.headwear == FaceLook::Hood)
    {
        painter.setBrush(look.headwearColour);
        painter.drawRoundedRect(QRect(6, 2, 52, 66), 24, 24);
        painter.setBrush(look.headwearColour.darker(160));
        painter.drawEllipse(QRect(11, 7, 42, 54));
    }
    painter.setBrush(look.hair);
    if (look.hairCut == FaceLook::Long)
        painter.drawRoundedRect(QRect(10, 6, 44, 56), 16, 16);
    if (look.hairCut == FaceLook::Tied)
        painter.drawEllipse(QRect(22, 0, 20, 14));
    painter.setBrush(look.skin);
    painter.drawEllipse(QRect(14, 10, 36, 46));
    painter.setBrush(look.hair);
    // Tested first, so a bald head keeps its tufts at the sides even under a hood. With other cuts
    // a hood suppresses the hair over the forehead.
    if (look.hairCut == FaceLook::Bald)
    {
        painter.drawEllipse(QRect(12, 22, 6, 14));
        painter.drawEllipse(QRect(46, 22, 6, 14));
    }
    else if (look.headwear != FaceLook::Hood)
        painter.drawChord(QRect(12, 6, 40, 30), 0, 180 * 16);
    if (look.headwear == FaceLook::Cap)
    {
        painter.setBrush(look.headwearColour);
        painter.drawChord(QRect(12, 2, 40, 30), 0, 180 * 16);
        painter.setBrush(look.headwearColour.darker(140));
        painter.drawRect(QRect(10, 15, 44, 4));
    }
    if (look.bBeard)
    {
        painter.setBrush(look.hair);
        // Starting at 180 degrees gives the lower half, so the beard covers the chin. A patch of
        // skin then reopens the place for the mouth, which is drawn last.
        painter.drawChord(QRect(14, 18, 36, 44), 180 * 16, 180 * 16);
        painter.setBrush(look.skin);
        painter.drawEllipse(QRect(26, 38, 12, 7));
    }
    painter.setBrush(look.eyes);
    painter.drawEllipse(QRect(23, 28, 6, 5));
    painter.drawEllipse(QRect(35, 28, 6, 5));
    painter.setPen(QPen(look.skin.darker(160), 2));
    painter.drawArc(QRect(25, 38, 14, 8), 200 * 16, 140 * 16);
    return image;
}

// Fills the whole picture with planks, two iron bands and an outline. The grain's seed is computed
// from the size, so doors of one size share it.
QImage DrawDoor(int nWidth, int nHeight, QColor wood)
{
    QImage image = NewCanvas(nWidth, nHeight, wood);
    AddNoise(image, static_cast<uint32_t>(nWidth * 31 + nHeight), 12);
    QPainter painter(&image);
    painter.setPen(wood.darker(170));
    // The step is a sixth of the width, so the width must be at least 6; below that the step is 0
    // and x would not advance.
    for (int x = nWidth / 6; x < nWidth; x += nWidth / 6)
        painter.drawLine(x, 0, x, nHeight - 1);
    const QColor iron(60, 60, 66);
    for (int y : {nHeight / 6, nHeight * 5 / 6})
        painter.fillRect(QRect(0, y, nWidth, std::max(4, nHeight / 24)), iron);
    painter.setPen(iron.darker(150));
    painter.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel past the size it is given, so the rectangle is cut by one to keep
    // the right and bottom lines in the picture.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// Paints the piece of wall round a door; opening is in the picture's own coordinates. Bricks and
// grain cover everything first, and the dressed stones follow, so they carry none of that grain.
// The opening is filled with the key colour last, because the earlier steps have painted over it.
QImage DrawDoorFrame(QSize size, QRect opening, QColor stone, uint32_t nSeed)
{
    QImage image = NewCanvas(size.width(), size.height(), stone.darker(160));
    // Bricks as tall as the wall's, eight rows up the frame, so that their courses meet the wall's.
    DrawBricks(image, stone, nSeed, QSize(size.width() / 4, size.height() / 8));
    AddNoise(image, nSeed + 3, 10);
    constexpr int kJamb = 14;
    constexpr int kLintel = 16;
    const QColor dressed = stone.lighter(118);
    DrawDressedStones(image, QRect(opening.left() - kJamb, opening.top(), kJamb, opening.height()), dressed,
                      36);
    // QRect::right() is the last column inside the opening, not the first beyond it, hence the
    // added 1. The same holds for bottom() in the sill.
    DrawDressedStones(image, QRect(opening.right() + 1, opening.top(), kJamb, opening.height()), dressed, 36);
    DrawDressedStones(
        image, QRect(opening.left() - kJamb, opening.top() - kLintel, opening.width() + 2 * kJamb, kLintel),
        dressed, 44);
    // The sill the leaves sink into, from the opening down to the floor.
    const QRect sill(opening.left() - kJamb, opening.bottom() + 1, opening.width() + 2 * kJamb,
                     size.height() - opening.bottom() - 1);
    // At height 240 an opening that starts at 40 and is 180 high ends in row 219 and leaves a sill
    // of 20 rows. An opening that reaches the floor leaves none, and the bevel is skipped.
    if (sill.height() > 0)
        DrawBevel(image, sill, dressed.darker(110), 2);
    // Opened only now because an image takes one active painter at a time, and DrawBricks opens
    // its own.
    QPainter painter(&image);
    painter.fillRect(QRect(opening.left(), sill.top(), opening.width(), std::min(3, sill.height())),
                     QColor(20, 18, 16));
    painter.fillRect(opening, kTransparentKey);
    return image;
}

// The stones fill the upper nHeight rows; the nSunk rows below them stay in the key colour.
QImage DrawDoorJamb(int nWidth, int nHeight, int nSunk, QColor stone)
{
    QImage image = NewCanvas(nWidth, nHeight + nSunk, kTransparentKey);
    DrawDressedStones(image, QRect(0, 0, nWidth, nHeight), stone.lighter(118), 30);
    // The slot the leaves run in, down the middle.
    QPainter painter(&image);
    painter.fillRect(QRect(nWidth / 2 - 3, 0, 6, nHeight), QColor(20, 18, 16));
    return image;
}

// On, the handle points up to a green knob; off, it points down to a red one. The side view is
// half as wide, and its handle also leans, six pixels left when on and right when off.
QImage DrawLever(bool bOn, bool bSide)
{
    const int nWidth = bSide ? 16 : 32;
    QImage image = NewCanvas(nWidth, 48, kClear);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 16, nWidth, 24), QColor(90, 90, 96));
    painter.setPen(QPen(QColor(140, 110, 60), 4));
    const int nCentre = nWidth / 2;
    painter.drawLine(nCentre, 28, bSide ? nCentre + (bOn ? -6 : 6) : nCentre, bOn ? 4 : 46);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bOn ? QColor(60, 200, 60) : QColor(200, 60, 60));
    painter.drawEllipse(QRect(nCentre - 4, bOn ? 0 : 40, 8, 8));
    return image;
}

// The lid is the upper half of an ellipse 32 high, so its flat edge meets the top of the box at
// row 16. The side view is narrower and has no lock.
QImage DrawChest(bool bSide)
{
    const int nWidth = bSide ? 64 : 96;
    QImage image = NewCanvas(nWidth, 64, kClear);
    QPainter painter(&image);
    const QColor wood(120, 76, 40);
    painter.fillRect(QRect(0, 16, nWidth, 48), wood);
    painter.setBrush(wood.lighter(115));
    painter.setPen(wood.darker(170));
    painter.drawChord(QRect(0, 0, nWidth - 1, 32), 0, 180 * 16);
    painter.fillRect(QRect(0, 30, nWidth, 4), QColor(70, 70, 76));
    if (!bSide)
        painter.fillRect(QRect(nWidth / 2 - 5, 28, 10, 12), QColor(200, 170, 60));
    return image;
}

// Drawn in, only the base strip is left. Out, eight spikes stand on it, each 12 wide and 16 from
// the next.
QImage DrawSpikes(bool bOut)
{
    QImage image = NewCanvas(128, 32, kClear);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 26, 128, 6), QColor(70, 66, 60));
    if (!bOut)
        return image;
    painter.setPen(QColor(40, 40, 44));
    painter.setBrush(QColor(170, 170, 180));
    for (int x = 4; x < 128; x += 16)
        painter.drawPolygon(QPolygon({QPoint(x, 26), QPoint(x + 6, 2), QPoint(x + 12, 26)}));
    return image;
}

// Nests three flames, red outside and pale yellow inside. Each inner one has its tip 8 pixels
// lower and its sides drawn in, while all share the foot at row 70.
QImage DrawFlame(int nFrame)
{
    QImage image = NewCanvas(48, 72, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // The side alternates and the swing widens every two frames: frames 0 to 3 give -3, 3, -6 and
    // 6. DrawFireBurst keeps to these four by taking the remainder.
    const int nSway = (nFrame % 2 ? 3 : -3) * (nFrame / 2 + 1);
    for (int layer = 0; layer < 3; ++layer)
    {
        static const QColor kColours[3] = {QColor(200, 40, 10), QColor(250, 140, 20), QColor(255, 230, 120)};
        const int nInset = layer * 8;
        QPainterPath flame;
        flame.moveTo(24 + nSway, nInset + 2);
        flame.cubicTo(44 - nInset, 30, 40 - nInset, 70, 24, 70);
        flame.cubicTo(8 + nInset, 70, 4 + nInset, 30, 24 + nSway, nInset + 2);
        painter.setBrush(kColours[layer]);
        painter.drawPath(flame);
    }
    return image;
}

// The dome is the upper half of an ellipse centred on row 21, the row where the base line is then
// drawn.
QImage DrawLyingLoaf(QColor crust)
{
    QImage image = NewLyingCanvas(48, 24, 2, 46);
    QPainter painter(&image);
    painter.setPen(crust.darker(170));
    painter.setBrush(crust);
    // A dome on a flat, slightly drawn-in base.
    painter.drawChord(QRect(3, 2, 42, 38), 0, 180 * 16);
    painter.fillRect(QRect(5, 21, 38, 1), crust.darker(150));
    painter.setPen(QPen(crust.lighter(135), 2));
    painter.drawArc(QRect(8, 5, 24, 20), 100 * 16, 60 * 16);
    // Scores across the crust show the pale crumb.
    painter.setPen(QPen(crust.lighter(160), 2));
    for (int x : {13, 22, 31})
        painter.drawLine(x, 9, x + 5, 5);
    return image;
}

// The neck starts at column 34, inside the body that ends at 36, so the two join without a gap.
QImage DrawLyingSkin(QColor leather)
{
    QImage image = NewLyingCanvas(48, 26, 2, 46);
    QPainter painter(&image);
    painter.setPen(leather.darker(170));
    painter.setBrush(leather);
    painter.drawEllipse(QRect(3, 6, 34, 18));
    painter.drawRect(QRect(34, 11, 8, 7));
    painter.setBrush(QColor(90, 60, 35));
    painter.drawRect(QRect(42, 10, 3, 9));
    // The seam along the skin and the strap over it.
    painter.setPen(QPen(leather.darker(140), 1, Qt::DashLine));
    painter.drawLine(6, 16, 34, 14);
    painter.setPen(QPen(QColor(70, 48, 30), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRect(8, 1, 30, 16), 20 * 16, 140 * 16);
    painter.setPen(QPen(leather.lighter(130), 2));
    painter.drawArc(QRect(8, 8, 20, 10), 110 * 16, 50 * 16);
    return image;
}

// The neck is painted before the round body, which then covers the joint. The liquid's chord is
// one pixel smaller all round so that the outline of the glass stays visible.
QImage DrawLyingFlask(QColor liquid)
{
    QImage image = NewLyingCanvas(40, 22, 2, 36);
    QPainter painter(&image);
    const QColor glass(196, 212, 222);
    const QRect body(3, 2, 18, 18);
    painter.setPen(glass.darker(160));
    painter.setBrush(glass);
    painter.drawRect(QRect(19, 8, 12, 6));
    painter.drawEllipse(body);
    // The liquid lies in the lower half of the body and along the bottom of the neck.
    painter.setPen(Qt::NoPen);
    painter.setBrush(liquid);
    painter.drawChord(body.adjusted(1, 1, -1, -1), 180 * 16, 180 * 16);
    painter.fillRect(QRect(19, 11, 8, 3), liquid);
    painter.setBrush(QColor(150, 105, 60));
    painter.setPen(QColor(100, 70, 40));
    painter.drawRect(QRect(31, 7, 4, 8));
    painter.setPen(QPen(QColor(244, 248, 250), 2));
    painter.drawArc(QRect(6, 5, 10, 10), 100 * 16, 70 * 16);
    return image;
}

// Draws a tied sack in fractions of its width and height. nRank adds nothing below 2; from 2 on it
// is the number of coins in front, and from 4 on a gem joins them.
QImage DrawSack(int nWidth, int nHeight, QColor cloth, int nRank)
{
    QImage image = NewLyingCanvas(nWidth, nHeight, 1, nWidth - 1);
    QPainter painter(&image);
    painter.setPen(cloth.darker(170));
    painter.setBrush(cloth);
    const int nTie = nHeight * 3 / 10;
    const int nMiddle = nWidth / 2;
    // A full belly on the floor, gathered up to the tie, with the mouth's frill above it: one outline.
    QPainterPath belly;
    belly.addEllipse(QRect(2, nHeight * 3 / 10, nWidth - 4, nHeight * 7 / 10 - 2));
    QPainterPath shoulders;
    shoulders.addPolygon(
        QPolygon({QPoint(nMiddle - nWidth / 8, nTie), QPoint(nMiddle + nWidth / 8, nTie),
                  QPoint(nMiddle + nWidth / 3, nHeight / 2), QPoint(nMiddle - nWidth / 3, nHeight / 2)}));
    QPainterPath frill;
    frill.addPolygon(QPolygon({QPoint(nMiddle - nWidth / 10, nTie), QPoint(nMiddle - nWidth / 5, 2),
                               QPoint(nMiddle, nTie / 2), QPoint(nMiddle + nWidth / 5, 2),
                               QPoint(nMiddle + nWidth / 10, nTie), QPoint(nMiddle - nWidth / 10, nTie)}));
    // United into one path because drawing the three separately would leave their inner borders as
    // lines across the cloth.
    painter.drawPath(belly.united(shoulders).united(frill));
    painter.fillRect(QRect(nMiddle - nWidth / 8, nTie - 1, nWidth / 4, 3), QColor(70, 50, 30));
    painter.setPen(QPen(cloth.lighter(125), 2));
    painter.drawArc(QRect(6, nHeight / 2, nWidth / 2, nHeight / 3), 110 * 16, 60 * 16);
    painter.setPen(QPen(cloth.darker(130), 1));
    painter.drawLine(nMiddle - 2, nHeight / 2 + 2, nMiddle - 4, nHeight - 6);
    if (nRank < 2)
        return image;
    // Coins spilled in front of the sack.
    painter.setPen(QColor(150, 110, 20));
    painter.setBrush(QColor(230, 190, 60));
    // Three coins to a row, each further row 3 pixels higher: at width 48 the first three start at
    // 20, 27 and 34, and a fourth sits above the first.
    for (int i = 0; i < nRank; ++i)
        painter.drawEllipse(QRect(nWidth / 2 + (i % 3) * 7 - 4, nHeight - 6 - (i / 3) * 3, 6, 3));
    if (nRank >= 4)
    {
        painter.setPen(QColor(30, 60, 110));
        painter.setBrush(QColor(90, 200, 240));
        const QPoint gem(nWidth / 4, nHeight - 6);
        painter.drawPolygon(
            QPolygon({gem + QPoint(0, -4), gem + QPoint(3, 0), gem + QPoint(0, 2), gem + QPoint(-3, 0)}));
    }
    return image;
}

// Draws seven bands that narrow and darken with distance. One rise is an eighth of the height: at
// height 160 the upward treads start at rows 140, 120 and so on up to 20, and the 20 rows above
// them stay dark.
QImage DrawSteps(int nWidth, int nHeight, bool bDown, QColor stone)
{
    // Up: treads rising away into the dark, each narrower and darker; down: treads falling away below a lip.
    QImage image = NewCanvas(nWidth, nHeight, QColor(14, 12, 10));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    constexpr int kSteps = 7;
    for (int i = 0; i < kSteps; ++i)
    {
        const int nInset = i * nWidth / (4 * kSteps);
        const int nRise = nHeight / (kSteps + 1);
        const QColor tread = stone.darker(100 + i * 35);
        if (bDown)
        {
            // The nearest tread at the top, the ones further down lower and darker.
            const int y = i * nRise / 2 + nHeight / 3;
            // Downward treads are half a rise high: at height 160 the first starts at row 53 and
            // the others follow every 10 rows.
            painter.fillRect(QRect(nInset, y, nWidth - 2 * nInset, nRise / 2), tread);
            painter.fillRect(QRect(nInset, y, nWidth - 2 * nInset, 2), tread.lighter(140));
        }
        else
        {
            const int y = nHeight - (i + 1) * nRise;
            painter.fillRect(QRect(nInset, y, nWidth - 2 * nInset, nRise), tread);
            painter.fillRect(QRect(nInset, y, nWidth - 2 * nInset, 2), tread.lighter(150));
        }
    }
    // The lip fills the upper third, down to where the first tread begins.
    if (bDown)
        painter.fillRect(QRect(0, 0, nWidth, nHeight / 3), stone.darker(130));
    return image;
}

// Lets draw work in a 32 by 32 grid whatever the picture's size: with nSide 64 one unit is two
// pixels. The painter lives only for this call, so draw may leave its transform and pen changed
// but must not keep the reference.
QImage DrawOnGrid(int nSide, const std::function<void(QPainter&)>& draw)
{
    QImage image = NewCanvas(nSide, nSide, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(nSide / 32.0, nSide / 32.0);
    draw(painter);
    return image;
}

QImage DrawScrollIcon(QColor paper, QColor seal)
{
    return DrawOnGrid(kInventorySide, [&](QPainter& painter) { DrawScrollSign(painter, paper, seal); });
}

// Moves the origin to the grid's centre, turns the axes and leaves the painter that way. A caller
// that goes on drawing has to save and restore the painter around the call.
void DrawScrollSign(QPainter& painter, QColor paper, QColor seal)
{
    painter.setPen(paper.darker(170));
    painter.setBrush(paper);
    // A sheet rolled at both ends, lying corner to corner.
    painter.translate(16, 16);
    // Negative angles turn counter-clockwise on screen, so the right end of the scroll points up.
    painter.rotate(-35);
    painter.drawRect(QRect(-11, -7, 22, 14));
    painter.setBrush(paper.darker(120));
    painter.drawEllipse(QRect(-14, -8, 6, 16));
    painter.drawEllipse(QRect(8, -8, 6, 16));
    painter.setPen(paper.darker(200));
    for (int y : {-3, 0, 3})
        painter.drawLine(-6, y, 5, y);
    painter.setPen(seal.darker(150));
    painter.setBrush(seal);
    painter.drawEllipse(QRect(-3, 3, 6, 6));
}

// Paints the sheet first and the two rolls after it, so that they cover its ends.
QImage DrawLyingScroll(QColor paper, QColor seal)
{
    QImage image = NewLyingCanvas(40, 16, 3, 37);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(paper.darker(170));
    painter.setBrush(paper);
    painter.drawRect(QRect(5, 3, 30, 8));
    painter.setBrush(paper.darker(115));
    painter.drawEllipse(QRect(2, 1, 7, 12));
    painter.drawEllipse(QRect(31, 1, 7, 12));
    // A ribbon round the middle with its seal.
    painter.fillRect(QRect(18, 3, 3, 9), seal);
    painter.setBrush(seal);
    painter.setPen(seal.darker(150));
    painter.drawEllipse(QRect(16, 7, 7, 5));
    return image;
}

QImage DrawSpark(int nFrame)
{
    QImage image = NewCanvas(48, 48, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // A star of rays turning a little each frame around a hot core.
    static const QColor kColours[3] = {QColor(230, 90, 20), QColor(255, 190, 40), QColor(255, 250, 200)};
    for (int layer = 0; layer < 3; ++layer)
    {
        // The outer radii are 22, 16 and 10 around the centre at 24, so the rays stay within the
        // 48 pixels. Corners alternate between outer and inner radius, which makes eight rays of
        // the sixteen points.
        const double nOuter = 22 - layer * 6;
        const double nInner = nOuter / 3;
        QPolygonF star;
        for (int i = 0; i < 16; ++i)
        {
            // The rays stand 45 degrees apart and a frame turns them by 11.25, so frame 4 looks
            // like frame 0 again.
            const double a = (i * 22.5 + nFrame * 11.25) * kPi / 180.0;
            const double r = i % 2 ? nInner : nOuter;
            star << QPointF(24 + r * std::cos(a), 24 + r * std::sin(a));
        }
        painter.setBrush(kColours[layer]);
        painter.drawPolygon(star);
    }
    return image;
}

QImage DrawFireBurst(int nFrame)
{
    constexpr int kWidth = 112;
    constexpr int kHeight = 144;
    // How high the fire reaches, in percent of the picture, frame by frame.
    static const int kReach[kFireBurstFrames] = {45, 80, 100, 90, 65, 35};
    // The flames side by side, the middle one tallest and in front; each sways in its own phase.
    static const struct
    {
        int nLeft;
        int nWidth;
        int nPercent; // of the fire's reach
        int nPhase;
    } kFlames[] = {{0, 52, 70, 1}, {60, 52, 80, 3}, {22, 68, 100, 0}};
    QImage image = NewCanvas(kWidth, kHeight, kClear);
    QPainter painter(&image);
    // A frame out of range takes the first or last height. Frame 0 reaches 144 * 45 / 100 = 64
    // rows, of which the left flame gets 64 * 70 / 100 = 44. If kFireBurstFrames grows, kReach
    // needs further entries, since missing ones would be 0.
    const int nReach = kHeight * kReach[std::clamp(nFrame, 0, kFireBurstFrames - 1)] / 100;
    for (const auto& flame : kFlames)
    {
        const int nHeight = nReach * flame.nPercent / 100;
        // Scaled without smoothing, so that the keyed edges stay clean.
        painter.drawImage(QRect(flame.nLeft, kHeight - nHeight, flame.nWidth, nHeight),
                          DrawFlame((nFrame + flame.nPhase) % 4));
    }
    return image;
}

// Pose 0 is a fist, 2 an open hand with a glow, and any other value a plain open hand. The hand is
// painted after the sleeve and hides its upper end.
QImage DrawFpsHand(int nPose, int nFrame)
{
    // The arm is long enough that a fist at rest stands clear above the name plates along the view's
    // bottom edge.
    constexpr int kHeight = 156;
    QImage image = NewCanvas(120, kHeight, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor skin = QColor::fromRgb(kHandSkin);
    const QColor sleeve(90, 70, 120);
    // The arm rises from the bottom right toward the middle as the frame grows.
    const int nRise = std::min(nFrame, 5) * 8;
    painter.setPen(sleeve.darker(160));
    painter.setBrush(sleeve);
    painter.drawPolygon(QPolygon({QPoint(70, kHeight - 1), QPoint(119, kHeight - 1),
                                  QPoint(100, 70 - nRise / 2), QPoint(70, 76 - nRise / 2)}));
    painter.setPen(skin.darker(160));
    painter.setBrush(skin);
    // Half of nRise counts, so the hand climbs 4 pixels a frame and stops at row 16 from frame 5
    // on. Open fingers begin 14 rows higher, at row 2, so the cap keeps them within the picture.
    const QRect hand(56, 36 - nRise / 2, 48, 44);
    if (nPose == 0)
    {
        // A fist: a rounded block with the knuckles as a row of bumps.
        painter.drawRoundedRect(hand, 12, 12);
        for (int i = 0; i < 4; ++i)
            painter.drawEllipse(QRect(hand.left() + 4 + i * 10, hand.top() - 4, 12, 12));
    }
    else
    {
        // An open hand: the palm and four fingers spread upward, the thumb to the left.
        painter.drawEllipse(hand.adjusted(4, 10, -4, 0));
        for (int i = 0; i < 4; ++i)
            painter.drawRoundedRect(QRect(hand.left() + 8 + i * 9, hand.top() - 14 + (i % 2) * 4, 8, 28), 4,
                                    4);
        painter.drawRoundedRect(QRect(hand.left() - 8, hand.top() + 18, 22, 9), 4, 4);
        if (nPose == 2)
        {
            // The spell's glow over the palm, growing with the frame.
            const int r = 8 + nFrame * 4;
            // Unlike the rise, the radius has no cap: it is 8 at frame 0, 28 at frame 5 and goes
            // on growing.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(120, 200, 255));
            painter.drawEllipse(QPoint(hand.center().x(), hand.top() + 6), r, r);
            painter.setBrush(QColor(230, 250, 255));
            painter.drawEllipse(QPoint(hand.center().x(), hand.top() + 6), r / 2, r / 2);
        }
    }
    return image;
}

QImage DrawFpsSword(int nFrame)
{
    QImage image = NewCanvas(160, 160, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The blade swings from upright (frame 0) down and across to the left.
    painter.translate(118, 138);
    // The turn is about the moved origin at the end of the grip, so the hand stays in place while
    // the blade sweeps: -10 degrees at frame 0, -80 at frame 5. At frame 0 the tip, 128 above the
    // origin, lands near (96, 12).
    painter.rotate(-10 - nFrame * 14);
    const QColor steel(200, 205, 215);
    painter.setPen(steel.darker(170));
    painter.setBrush(steel);
    painter.drawPolygon(
        QPolygon({QPoint(-6, -30), QPoint(6, -30), QPoint(4, -118), QPoint(0, -128), QPoint(-4, -118)}));
    painter.setPen(QColor(120, 125, 135));
    painter.drawLine(0, -32, 0, -116);
    painter.setPen(QColor(70, 50, 20));
    painter.setBrush(QColor(170, 140, 60));
    painter.drawRect(QRect(-18, -32, 36, 6));
    painter.setBrush(QColor(100, 60, 30));
    painter.drawRect(QRect(-5, -26, 10, 22));
    painter.setPen(QColor(150, 110, 80));
    painter.setBrush(QColor(220, 175, 140));
    // The fist comes last so that it closes over the grip.
    painter.drawRoundedRect(QRect(-12, -22, 24, 22), 6, 6);
    return image;
}

// Drawn lying straight along the picture, without a turn. Guard and grip keep the blade's outline,
// since only the brush changes.
QImage DrawLyingSword()
{
    QImage image = NewLyingCanvas(72, 14, 4, 68);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor steel(200, 205, 215);
    painter.setPen(steel.darker(170));
    painter.setBrush(steel);
    painter.drawPolygon(
        QPolygon({QPoint(20, 3), QPoint(64, 4), QPoint(70, 6), QPoint(64, 8), QPoint(20, 9)}));
    painter.setBrush(QColor(170, 140, 60));
    painter.drawRect(QRect(16, 0, 4, 12));
    painter.setBrush(QColor(100, 60, 30));
    painter.drawRect(QRect(4, 4, 12, 4));
    return image;
}

QImage DrawSwordIcon()
{
    return DrawOnGrid(kInventorySide, DrawSwordSign);
}

// Like DrawScrollSign, it leaves the painter moved and turned. The 45 degrees go clockwise and
// carry the tip from 20 units above the centre to about (30, 2), just inside the grid.
void DrawSwordSign(QPainter& painter)
{
    painter.translate(16, 16);
    painter.rotate(45);
    painter.setPen(QColor(90, 95, 105));
    painter.setBrush(QColor(200, 205, 215));
    painter.drawPolygon(
        QPolygon({QPoint(-3, -6), QPoint(3, -6), QPoint(2, -18), QPoint(0, -20), QPoint(-2, -18)}));
    painter.setBrush(QColor(170, 140, 60));
    painter.drawRect(QRect(-8, -6, 16, 3));
    painter.setBrush(QColor(100, 60, 30));
    painter.drawRect(QRect(-2, -3, 4, 12));
}

// Two boards, at rows 30 and 78, rest on brackets: two blocks each from the front, a flat wedge
// from the side.
QImage DrawShelf(bool bSide)
{
    const QColor wood(130, 90, 50);
    QImage image = NewCanvas(bSide ? 24 : 160, 90, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(wood.darker(170));
    painter.setBrush(wood);
    const int w = image.width();
    for (int y : {30, 78})
    {
        painter.drawRect(QRect(0, y, w - 1, 7));
        // Brackets under each board.
        painter.setBrush(wood.darker(130));
        if (bSide)
            painter.drawPolygon(QPolygon({QPoint(0, y + 8), QPoint(w - 2, y + 8), QPoint(0, y + 11 + 0)}));
        else
            for (int x : {10, w - 20})
                painter.drawRect(QRect(x, y + 8, 8, 4));
        // Back to the board's colour, or the second board would be filled with the darker one of
        // the brackets.
        painter.setBrush(wood);
    }
    return image;
}

// The cloth's lower edge is notched: its corners hang to row 130, its middle only to 112.
QImage DrawBanner(QColor cloth)
{
    QImage image = NewCanvas(80, 140, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(60, 40, 20));
    painter.setBrush(QColor(110, 80, 40));
    painter.drawRect(QRect(2, 2, 75, 6));
    painter.setPen(cloth.darker(170));
    painter.setBrush(cloth);
    painter.drawPolygon(
        QPolygon({QPoint(8, 8), QPoint(71, 8), QPoint(71, 130), QPoint(40, 112), QPoint(8, 130)}));
    // Closed before DrawShape gets the image, because no second painter can be opened on it while
    // this one is active.
    painter.end();
    DrawShape(image, QRect(24, 36, 32, 32), 4, QColor(230, 200, 80));
    return image;
}

// Paints the jet and the drops first and the basin over them, so that the water disappears behind
// the rim.
QImage DrawFountain(int nFrame)
{
    QImage image = NewCanvas(160, 160, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor stone(150, 145, 135);
    const QColor water(90, 150, 220);
    // The jet and its falling drops, which move down a little each frame.
    painter.setPen(Qt::NoPen);
    painter.setBrush(water.lighter(130));
    painter.drawRect(QRect(76, 40, 8, 70));
    painter.setBrush(water);
    for (int i = 0; i < 6; ++i)
    {
        // A drop falls 5 rows a frame and starts again from the top after 60 rows, so frame 12
        // equals frame 0. At frame 0 the six pairs stand at rows 44, 55 and so on to 99.
        const int y = 44 + ((i * 11 + nFrame * 5) % 60);
        painter.drawEllipse(QRect(58 - i % 3 * 6, y, 5, 7));
        painter.drawEllipse(QRect(98 + i % 3 * 6, y, 5, 7));
    }
    painter.setPen(stone.darker(170));
    painter.setBrush(stone);
    painter.drawRect(QRect(20, 110, 120, 44));
    painter.setBrush(stone.lighter(115));
    painter.drawRect(QRect(14, 104, 132, 10));
    painter.setBrush(water);
    painter.drawRect(QRect(22, 114, 116, 6));
    return image;
}

QImage DrawPlanks(int nWidth, int nHeight)
{
    QImage image = NewCanvas(nWidth, nHeight, kClear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor wood(140, 100, 60);
    painter.setPen(wood.darker(170));
    for (int x = 0; x < nWidth; x += 24)
    {
        // The tint repeats every three boards, with factors 100, 108 and 116.
        painter.setBrush(wood.darker(100 + (x / 24 % 3) * 8));
        // The outline adds a pixel, so a width of 23 fills the pitch of 24; the last board is
        // shortened to end at the picture's edge. At height 60 the boards take rows 40 to 59.
        painter.drawRect(QRect(x, nHeight - nHeight / 3, std::min(23, nWidth - x - 1), nHeight / 3 - 1));
    }
    // The hand rope above.
    painter.setPen(QPen(QColor(180, 160, 110), 2));
    painter.drawLine(0, 4, nWidth - 1, 4);
    return image;
}

} // namespace kit
