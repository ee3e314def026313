/*
 * Draws the map view's pictures in code and keeps them in a map under their resource numbers. Load
 * makes a CPictureMaker on that map and runs through the pictures once; each goes through Make,
 * which hands a painter and a colour to a shape function built from the small drawing helpers.
 * Most symbols come as a coloured picture and a grey twin from the same shape. Unpainted pixels
 * keep the transparent colour, so no shape may use that colour for something visible. Find then
 * hands out pointers to the stored images.
 */
#include "editor/MapViewPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

// The place in this table sets the picture number, so its order matters. TilePictureNumber and
// CPictureMaker::Tiles both rely on it.
const uint8_t kValidNeighbourMasks[kValidNeighbourMaskCount] = {
    0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,
    69,  71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124,
    125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};

int TilePictureNumber(int nFirst, int nMask)
{
    // Masks 0 and 255 swap places compared with the table: 255, the last entry, gets the first
    // number and 0, the first entry, gets the last. The rest use their index, so mask 7 at index 4
    // gives nFirst + 4, and the 47 numbers from nFirst on are each used once.
    if (nMask == 0)
        return nFirst + kValidNeighbourMaskCount - 1;
    if (nMask == 255)
        return nFirst;
    for (int i = 0; i < kValidNeighbourMaskCount; ++i)
    {
        if (kValidNeighbourMasks[i] == nMask)
            return nFirst + i;
    }
    // Reached for a mask that is not in the table, such as 2, a corner without its edges.
    return 0;
}

namespace
{
constexpr int S = kMapPictureSize;
using Shape = std::function<void(QPainter&, const QColor&)>;

QColor Grey(const QColor& colour)
{
    // qGray weights the channels as (11 r + 16 g + 5 b) / 32, so the red (220, 20, 20) becomes
    // 2840 / 32 = 88.
    const int g = qGray(colour.rgb());
    // Never exact white: that would read as transparent.
    return g >= 255 ? QColor(254, 254, 254) : QColor(g, g, g);
}

// A rectangle along a side (0 north, 1 east, 2 south, 3 west): `length` long across the side's middle,
// `depth` deep, `inset` pixels in from the edge.
QRect SideRect(int nSide, int nLength, int nDepth, int nInset)
{
    // For a 24-pixel picture, side 1 with length 10, depth 3 and inset 2 gives a = 7 and the
    // rectangle (19, 7, 3, 10): columns 19 to 21, with two columns free at the edge.
    const int a = (S - nLength) / 2;
    switch (nSide)
    {
    case 0:
        return QRect(a, nInset, nLength, nDepth);
    case 1:
        return QRect(S - nInset - nDepth, a, nDepth, nLength);
    case 2:
        return QRect(a, S - nInset - nDepth, nLength, nDepth);
    default:
        return QRect(nInset, a, nDepth, nLength);
    }
}

// The corner clockwise of a side: north-east for north, south-east for east and so on.
QRect CornerRect(int nSide, int nSize)
{
    // One pixel stays free at both edges. Giving each side its own corner keeps the four marks of
    // a cell apart; size 5 for north covers columns 18 to 22 and rows 1 to 5.
    switch (nSide)
    {
    case 0:
        return QRect(S - nSize - 1, 1, nSize, nSize);
    case 1:
        return QRect(S - nSize - 1, S - nSize - 1, nSize, nSize);
    case 2:
        return QRect(1, S - nSize - 1, nSize, nSize);
    default:
        return QRect(1, 1, nSize, nSize);
    }
}

// Centres of 1 to 4 grouped objects.
QPoint GroupCentre(int nCount, int i)
{
    // nCount must be 1 to 4 and i less than nCount, as both are used as indices without a check.
    static const QPoint one[] = {{12, 12}};
    static const QPoint two[] = {{7, 8}, {17, 16}};
    static const QPoint three[] = {{7, 7}, {17, 7}, {12, 17}};
    static const QPoint four[] = {{7, 7}, {17, 7}, {7, 17}, {17, 17}};
    const QPoint* const sets[] = {one, two, three, four};
    return sets[nCount - 1][i];
}

void Arrow(QPainter& dc, const QColor& colour, int nDir, const QPoint& centre, int nLength)
{
    // nDir: 0 up, 1 right, 2 down, 3 left.
    static const int dx[] = {0, 1, 0, -1};
    static const int dy[] = {-1, 0, 1, 0};
    // Length 18 upwards from (11, 11) gives h = 9, a tip at (11, 2) and a tail at (11, 20).
    const int h = nLength / 2;
    const QPoint tip(centre.x() + dx[nDir] * h, centre.y() + dy[nDir] * h);
    const QPoint tail(centre.x() - dx[nDir] * h, centre.y() - dy[nDir] * h);
    dc.setPen(QPen(colour, 2));
    dc.drawLine(tail, tip);
    const int w = nLength / 3;
    const QPoint back(tip.x() - dx[nDir] * w, tip.y() - dy[nDir] * w);
    // Swapping dx and dy turns the direction by a right angle, which gives the width of the head.
    // In the same example w = 6, so its base runs from (5, 8) to (17, 8).
    const QPoint side(dy[nDir] * w, dx[nDir] * w);
    dc.setPen(Qt::NoPen);
    dc.setBrush(colour);
    dc.drawPolygon(QPolygon({tip, back + side, back - side}));
}

void Ring(QPainter& dc, const QColor& colour, const QPoint& centre, int r)
{
    // Painter settings stay in force between helpers, so each one sets the pen and brush it needs.
    // Without NoBrush a ring drawn after a disc would be filled.
    dc.setPen(QPen(colour, 2));
    dc.setBrush(Qt::NoBrush);
    dc.drawEllipse(centre, r, r);
}

void Disc(QPainter& dc, const QColor& colour, const QPoint& centre, int r)
{
    dc.setPen(Qt::NoPen);
    dc.setBrush(colour);
    dc.drawEllipse(centre, r, r);
}

void Cross(QPainter& dc, const QColor& colour)
{
    dc.setPen(QPen(colour, 1));
    dc.drawLine(1, 1, S - 2, S - 2);
    dc.drawLine(S - 2, 1, 1, S - 2);
}

void Flower(QPainter& dc, const QColor& colour, const QPoint& c, int r)
{
    // Four petals of radius r, each r away from the centre, reach 2 r in all directions; the
    // radius passed in must allow for that. The heart is drawn last to cover the place where they
    // meet.
    for (const QPoint& d : {QPoint(-r, 0), QPoint(r, 0), QPoint(0, -r), QPoint(0, r)})
        Disc(dc, colour, c + d, r);
    Disc(dc, QColor(colour.red() / 2, colour.green() / 2, 0), c, r / 2 + 1);
}

void Tree(QPainter& dc, const QColor& colour, const QPoint& c, int r)
{
    // The trunk goes first so that the crown covers its upper end.
    dc.fillRect(QRect(c.x() - 1, c.y(), 2, r + 2), QColor(colour.red() / 2 + 60, colour.green() / 3, 0));
    dc.setPen(Qt::NoPen);
    dc.setBrush(colour);
    dc.drawPolygon(
        QPolygon({QPoint(c.x(), c.y() - r - 1), QPoint(c.x() + r, c.y() + 1), QPoint(c.x() - r, c.y() + 1)}));
}

void Bush(QPainter& dc, const QColor& colour, const QPoint& c, int r)
{
    // Three overlapping discs form one outline. For r = 8 they have radius 7 and lie at (-4, 1),
    // (4, 1) and (0, -4) from the centre.
    Disc(dc, colour, c + QPoint(-r / 2, 1), r - 1);
    Disc(dc, colour, c + QPoint(r / 2, 1), r - 1);
    Disc(dc, colour, c + QPoint(0, -r / 2), r - 1);
}

// Door or stair: stubs of wall at two opposite sides, a doorway or steps between them.
void Stubs(QPainter& dc, const QColor& colour, bool bTopBottom, bool bSteps)
{
    const QRect a = bTopBottom ? QRect(6, 1, 12, 5) : QRect(1, 6, 5, 12);
    const QRect b = bTopBottom ? QRect(6, S - 6, 12, 5) : QRect(S - 6, 6, 5, 12);
    dc.fillRect(a, colour);
    dc.fillRect(b, colour);
    dc.setPen(QPen(colour, 1));
    if (bSteps)
    {
        // Three steps, at 8, 11 and 14, in the gap between the stubs.
        for (int i = 8; i <= 16; i += 3)
        {
            if (bTopBottom)
                dc.drawLine(7, i, 16, i);
            else
                dc.drawLine(i, 7, i, 16);
        }
    }
    else if (bTopBottom)
    {
        // Without steps, two thin lines join the stubs and leave the doorway between them open.
        dc.drawLine(6, 7, 6, 16);
        dc.drawLine(17, 7, 17, 16);
    }
    else
    {
        dc.drawLine(7, 6, 16, 6);
        dc.drawLine(7, 17, 16, 17);
    }
}

void Face(QPainter& dc, int nCategory, bool bGrey, const QRect& half)
{
    // Category 0 has no face; its empty entry only keeps the index equal to the category, so
    // callers pass 1 to 3.
    const QColor colours[] = {QColor(), QColor(220, 30, 30), QColor(230, 200, 0), QColor(40, 60, 220)};
    QColor colour = colours[nCategory];
    QColor dark(0, 0, 0);
    if (bGrey)
    {
        colour = Grey(colour);
        dark = QColor(60, 60, 60);
    }
    // QRect::center rounds down for an even size: the rectangle (6, 1, 12, 22) has its centre at
    // (11, 11), and adding one gives (12, 12), the centre used by the other symbols.
    const QPoint c = half.center() + QPoint(1, 1);
    if (nCategory == 3)
    {
        // A person is a standing figure of head, body and two legs, placed from the top of the
        // rectangle, and has no eyes or mouth.
        Disc(dc, colour, QPoint(c.x(), half.top() + 5), 3);
        dc.fillRect(QRect(c.x() - 2, half.top() + 9, 5, 8), colour);
        dc.fillRect(QRect(c.x() - 2, half.top() + 17, 2, 5), colour);
        dc.fillRect(QRect(c.x() + 1, half.top() + 17, 2, 5), colour);
        return;
    }
    Disc(dc, colour, c, 5);
    dc.fillRect(QRect(c.x() - 2, c.y() - 2, 1, 2), dark);
    dc.fillRect(QRect(c.x() + 2, c.y() - 2, 1, 2), dark);
    dc.setPen(QPen(dark, 1));
    if (nCategory == 1)
    {
        // A straight mouth and two horns mark a hostile creature. The other branch raises the ends
        // of the mouth by one pixel for a smile, so the two differ in shape as well as colour and
        // can be told apart in grey.
        dc.drawLine(c.x() - 2, c.y() + 3, c.x() + 2, c.y() + 3);
        dc.setPen(QPen(colour, 1));
        dc.drawLine(c.x() - 4, c.y() - 4, c.x() - 5, c.y() - 8);
        dc.drawLine(c.x() + 4, c.y() - 4, c.x() + 5, c.y() - 8);
    }
    else
    {
        dc.drawPoint(c.x() - 2, c.y() + 2);
        dc.drawLine(c.x() - 1, c.y() + 3, c.x() + 1, c.y() + 3);
        dc.drawPoint(c.x() + 2, c.y() + 2);
    }
}

// Draws every picture of the view into the map.
class CPictureMaker
{
public:
    // Keeps a reference, so the caller's map must outlive the maker.
    explicit CPictureMaker(std::map<int, QImage>& pictures) : m_pictures(pictures) {}

    void Make(int nResource, const Shape& shape, const QColor& colour)
    {
        QImage image(S, S, QImage::Format_RGB32);
        // The format has no alpha channel, so the fill colour alone tells which pixels are left
        // out when the picture is drawn.
        image.fill(kMapPictureTransparent);
        QPainter dc(&image);
        // Smoothing would blend edge pixels with the transparent colour. The mixed colours would
        // no longer match it and would show as a fringe around each symbol.
        dc.setRenderHint(QPainter::Antialiasing, false);
        shape(dc, colour);
        // Painting ends before the image is copied into the map. A number made twice keeps the
        // later picture.
        dc.end();
        m_pictures[nResource] = image;
    }
    // A coloured picture and its grey twin.
    void Pair(int nColour, int nGrey, const Shape& shape, const QColor& colour)
    {
        Make(nColour, shape, colour);
        Make(nGrey, shape, Grey(colour));
    }
    // Four pictures, one per side (north, east, south, west), coloured and grey.
    void Sides(const int colour[4], const int grey[4],
               const std::function<void(QPainter&, const QColor&, int)>& side, const QColor& c)
    {
        // The shape runs inside Make and is not kept, so capturing the loop variable and the
        // parameters by reference is enough here and in Load.
        for (int i = 0; i < 4; ++i)
            Pair(
                colour[i], grey[i], [&](QPainter& dc, const QColor& col) { side(dc, col, i); }, c);
    }
    void Tiles(int nFirst, const QColor& colour)
    {
        for (int i = 0; i < kValidNeighbourMaskCount; ++i)
        {
            // Going through the table's own masks means TilePictureNumber finds each one and does
            // not return its 0.
            const int nMask = kValidNeighbourMasks[i];
            Make(
                TilePictureNumber(nFirst, nMask),
                [nMask](QPainter& dc, const QColor& c) { Tile(dc, c, nMask); }, colour);
        }
    }

private:
    static void Tile(QPainter& dc, const QColor& colour, int nMask)
    {
        // With 24-pixel pictures a = 6 and b = 18: a 12 x 12 centre with a border 6 pixels wide,
        // cut into four edges and four corners. Mask 0 leaves just the rounded centre.
        const int a = 6;
        const int b = S - 6;
        dc.setPen(Qt::NoPen);
        dc.setBrush(colour);
        dc.drawRoundedRect(QRect(a, a, b - a, b - a), 3, 3);
        // Edges: north, east, south, west.
        const QRect edges[] = {
            {a, 0, b - a, a}, {b, a, S - b, b - a}, {a, b, b - a, S - b}, {0, a, a, b - a}};
        // The bits run clockwise from north, with edges and corners in turn. Mask 5 fills the
        // north and east edges but leaves the square between them open; mask 7 adds bit 2 and
        // closes it.
        const int edgeBits[] = {1, 4, 16, 64};
        for (int i = 0; i < 4; ++i)
        {
            if (nMask & edgeBits[i])
                dc.fillRect(edges[i], colour);
        }
        // Corners: north-east, south-east, south-west, north-west; an edge beside a corner fills the
        // square next to the centre too, so joined sides stay square.
        const QRect corners[] = {{b, 0, S - b, a}, {b, b, S - b, S - b}, {0, b, a, S - b}, {0, 0, a, a}};
        const int cornerBits[] = {2, 8, 32, 128};
        for (int i = 0; i < 4; ++i)
        {
            if (nMask & cornerBits[i])
                dc.fillRect(corners[i], colour);
        }
        const QRect centre(a, a, b - a, b - a);
        // With a joined edge the rounded corners of the centre would leave notches, so the full
        // square is painted over them.
        if (nMask & (1 | 4 | 16 | 64))
            dc.fillRect(centre, colour);
    }

    std::map<int, QImage>& m_pictures;
};

} // namespace

void CMapViewPictures::Load()
{
    // A second call does nothing, so the images and the pointers that Find has given out stay as
    // they are.
    if (!m_pictures.empty())
        return;
    CPictureMaker m(m_pictures);

    // Party arrows: up, left, down, right.
    const int arrowDirs[] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i)
        m.Make(
            152 + i, [&](QPainter& dc, const QColor& c) { Arrow(dc, c, arrowDirs[i], QPoint(11, 11), 18); },
            QColor(230, 0, 0));

    // Each call fills 47 numbers in a row from its first one, so the ranges must not overlap. The
    // last set has the same colour as the roads.
    m.Tiles(kRoadTilesFirst, QColor(213, 131, 28));
    m.Tiles(kLandTilesFirst, QColor(169, 159, 136));
    m.Tiles(kFloorTilesFirst, QColor(116, 106, 86));
    m.Tiles(kAnimatedTilesFirst, QColor(104, 128, 204));
    m.Tiles(kAnimatedOnAnimatedTilesFirst, QColor(213, 131, 28));

    m.Make(
        912,
        [](QPainter& dc, const QColor&)
        {
            // Fills the whole picture, so unlike the symbols it hides whatever lies beneath. The
            // shape ignores its colour argument, which is why an empty QColor is passed.
            dc.fillRect(QRect(0, 0, S, S), QColor(0, 0, 0));
            const QColor grey(128, 128, 128);
            dc.fillRect(QRect(7, 7, 10, 10), grey);
            dc.setPen(QPen(grey, 1));
            dc.drawLine(0, 0, 7, 7);
            dc.drawLine(S - 1, 0, 16, 7);
            dc.drawLine(0, S - 1, 7, 16);
            dc.drawLine(S - 1, S - 1, 16, 16);
        },
        QColor());
    // Near-white, as pure white is the transparent colour. Grey would return the same 254 for it,
    // so the grey twin is made separately with its own shade.
    m.Make(427, Cross, QColor(254, 254, 254));
    m.Make(438, Cross, QColor(128, 128, 128));

    m.Pair(
        488, 487,
        [](QPainter& dc, const QColor& c)
        {
            dc.setPen(QPen(c, 1));
            for (int i = 0; i < 8; ++i)
            {
                // Eight rays of nearly equal length: 10 along the axes and 7 in both directions on
                // the diagonals, which is about 9.9.
                static const int dx[] = {0, 7, 10, 7, 0, -7, -10, -7};
                static const int dy[] = {-10, -7, 0, 7, 10, 7, 0, -7};
                dc.drawLine(12, 12, 12 + dx[i], 12 + dy[i]);
            }
        },
        QColor(0, 170, 0));

    // Rings, flowers, bushes and trees: single and groups of 1 to 4.
    const auto group = [&](int nSingleColour, int nSingleGrey, const int colours[4], const int greys[4],
                           const std::function<void(QPainter&, const QColor&, const QPoint&, int)>& one,
                           const QColor& c)
    {
        // The single symbol fills the cell with radius 8. In the numbered groups one object has
        // radius 6 and two to four have radius 4, so that neighbours in GroupCentre stay apart.
        m.Pair(
            nSingleColour, nSingleGrey,
            [&](QPainter& dc, const QColor& col) {
                one(dc, col, {12, 12}, 8);
            },
            c);
        for (int n = 1; n <= 4; ++n)
        {
            m.Pair(
                colours[n - 1], greys[n - 1],
                [&](QPainter& dc, const QColor& col)
                {
                    for (int i = 0; i < n; ++i)
                        one(dc, col, GroupCentre(n, i), n == 1 ? 6 : 4);
                },
                c);
        }
    };
    const auto ring = [](QPainter& dc, const QColor& c, const QPoint& p, int r) { Ring(dc, c, p, r); };
    {
        // The numbers follow no fixed step (the first is 875, the next 846), so each is listed;
        // index n - 1 holds the group of n.
        const int colours[] = {875, 846, 848, 850};
        const int greys[] = {845, 847, 849, 851};
        group(428, 433, colours, greys, ring, QColor(30, 60, 230));
    }
    {
        const int colours[] = {860, 862, 864, 866};
        const int greys[] = {861, 863, 865, 867};
        // Flowers do not use group: the single one is red and the numbered ones yellow, and they
        // need smaller radii because a flower reaches twice its radius. Radius 4 from (12, 12)
        // already spans 8 pixels each way.
        m.Pair(
            425, 436,
            [](QPainter& dc, const QColor& c) {
                Flower(dc, c, {12, 12}, 4);
            },
            QColor(220, 20, 20));
        for (int n = 1; n <= 4; ++n)
        {
            m.Pair(
                colours[n - 1], greys[n - 1],
                [n](QPainter& dc, const QColor& c)
                {
                    for (int i = 0; i < n; ++i)
                        Flower(dc, c, GroupCentre(n, i), n == 1 ? 4 : 2);
                },
                QColor(230, 210, 0));
        }
    }
    {
        const int colours[] = {852, 854, 856, 858};
        const int greys[] = {853, 855, 857, 859};
        group(423, 529, colours, greys, Bush, QColor(40, 150, 40));
    }
    {
        const int colours[] = {868, 870, 872, 874};
        const int greys[] = {869, 871, 873, 844};
        group(429, 440, colours, greys, Tree, QColor(0, 120, 0));
    }

    m.Make(
        422,
        [](QPainter& dc, const QColor& c) {
            Disc(dc, c, {12, 12}, 8);
        },
        QColor(0, 0, 0));
    // Made separately because the grey of black is black again and could not be told from the
    // picture above.
    m.Make(
        437,
        [](QPainter& dc, const QColor& c) {
            Disc(dc, c, {12, 12}, 8);
        },
        QColor(64, 64, 64));
    m.Pair(
        513, 512,
        [](QPainter& dc, const QColor& c) {
            Disc(dc, c, {12, 12}, 7);
        },
        QColor(40, 80, 230));
    m.Pair(
        515, 514,
        [](QPainter& dc, const QColor& c)
        {
            // A board with a thin post below it.
            dc.fillRect(QRect(4, 4, 16, 9), c);
            dc.fillRect(QRect(11, 13, 2, 9), c);
        },
        QColor(140, 80, 20));
    const QColor wallBlue(40, 60, 230);
    // These four pairs share one colour. The shape alone tells a doorway from steps and shows
    // which two sides the wall stubs stand on.
    m.Pair(
        420, 435, [](QPainter& dc, const QColor& c) { Stubs(dc, c, true, false); }, wallBlue);
    m.Pair(
        421, 434, [](QPainter& dc, const QColor& c) { Stubs(dc, c, false, false); }, wallBlue);
    m.Pair(
        477, 475, [](QPainter& dc, const QColor& c) { Stubs(dc, c, true, true); }, wallBlue);
    m.Pair(
        478, 476, [](QPainter& dc, const QColor& c) { Stubs(dc, c, false, true); }, wallBlue);

    // Teleports: a ring with an arrow (north, east, south, west) or with dots.
    const int teleportColours[] = {927, 932, 929, 931};
    const int teleportGreys[] = {928, 926, 930, 925};
    m.Sides(
        teleportColours, teleportGreys,
        [](QPainter& dc, const QColor& c, int nSide)
        {
            Ring(dc, c, {12, 12}, 9);
            // Length 12 puts the tip 6 pixels from the centre, inside the ring of radius 9.
            Arrow(dc, c, nSide, {12, 12}, 12);
        },
        QColor(150, 40, 200));
    m.Pair(
        426, 439,
        [](QPainter& dc, const QColor& c)
        {
            Ring(dc, c, {12, 12}, 9);
            // Four dots in place of the arrow, for a teleport without a direction.
            for (const QPoint& p : {QPoint(9, 9), QPoint(15, 9), QPoint(9, 15), QPoint(15, 15)})
                dc.fillRect(QRect(p, QSize(2, 2)), c);
        },
        QColor(150, 40, 200));

    m.Pair(
        506, 505,
        [](QPainter& dc, const QColor& c)
        {
            // Each corner gets two bars that form an angle; the middle of the picture stays open.
            for (const QRect& r :
                 {QRect(2, 2, 6, 2), QRect(2, 2, 2, 6), QRect(16, 2, 6, 2), QRect(20, 2, 2, 6),
                  QRect(2, 20, 6, 2), QRect(2, 16, 2, 6), QRect(16, 20, 6, 2), QRect(20, 16, 2, 6)})
                dc.fillRect(r, c);
        },
        QColor(220, 20, 20));

    const auto sparks = [](QPainter& dc, const QColor& c, bool bRows)
    {
        for (int i = 0; i < 4; ++i)
        {
            for (int j = 0; j < 6; ++j)
            {
                const int a = 3 + i * 6;
                // Every second line is shifted by 2, half the spacing of 4, so that the dashes are
                // staggered.
                const int b = 2 + j * 4 + (i % 2) * 2;
                dc.fillRect(bRows ? QRect(b, a, 2, 1) : QRect(a, b, 1, 2), c);
            }
        }
    };
    m.Pair(
        906, 904, [&](QPainter& dc, const QColor& c) { sparks(dc, c, true); }, QColor(230, 30, 30));
    m.Pair(
        907, 905, [&](QPainter& dc, const QColor& c) { sparks(dc, c, false); }, QColor(230, 30, 30));

    const auto web = [](QPainter& dc, const QColor& c, bool bFirst)
    {
        dc.setPen(QPen(c, 1));
        for (int i = 0; i < S; i += 5)
        {
            if (bFirst)
            {
                // Lines across two opposite corners, rising to the right. The other branch draws
                // parallels to the falling diagonal, so the two kinds differ in direction, and
                // each comes in a lighter and a darker grey.
                dc.drawLine(i, 0, 0, i);
                dc.drawLine(S - 1 - i, S - 1, S - 1, S - 1 - i);
            }
            else
            {
                dc.drawLine(i, 0, S - 1, S - 1 - i);
                dc.drawLine(0, i, S - 1 - i, S - 1);
            }
        }
    };
    m.Make(
        910, [&](QPainter& dc, const QColor& c) { web(dc, c, true); }, QColor(150, 150, 150));
    m.Make(
        908, [&](QPainter& dc, const QColor& c) { web(dc, c, true); }, QColor(100, 100, 100));
    m.Make(
        911, [&](QPainter& dc, const QColor& c) { web(dc, c, false); }, QColor(150, 150, 150));
    m.Make(
        909, [&](QPainter& dc, const QColor& c) { web(dc, c, false); }, QColor(100, 100, 100));

    const int positionColours[] = {919, 924, 921, 923};
    const int positionGreys[] = {920, 918, 922, 917};
    const QColor positionGreen(0, 160, 60);
    m.Sides(
        positionColours, positionGreys,
        [](QPainter& dc, const QColor& c, int nSide)
        {
            Cross(dc, c);
            Arrow(dc, c, nSide, {12, 12}, 14);
        },
        positionGreen);
    // The same cross without an arrow, for a position that has no side.
    m.Pair(739, 738, Cross, positionGreen);

    m.Pair(
        916, 915,
        [](QPainter& dc, const QColor& c)
        {
            dc.setPen(QPen(c, 1));
            for (int y = 3; y < S; y += 6)
            {
                // Small crosses at 3, 9, 15 and 21 both ways, 16 in all, each three pixels wide.
                for (int x = 3; x < S; x += 6)
                {
                    dc.drawLine(x - 1, y - 1, x + 1, y + 1);
                    dc.drawLine(x + 1, y - 1, x - 1, y + 1);
                }
            }
        },
        QColor(40, 80, 230));
    m.Pair(
        933, 934,
        [](QPainter& dc, const QColor& c)
        {
            // A loudspeaker: the box, a cone that widens to the right, and two lines for the
            // sound.
            dc.fillRect(QRect(5, 9, 4, 6), c);
            dc.setPen(Qt::NoPen);
            dc.setBrush(c);
            dc.drawPolygon(QPolygon({QPoint(8, 9), QPoint(14, 4), QPoint(14, 19), QPoint(8, 14)}));
            dc.setPen(QPen(c, 1));
            dc.drawLine(17, 8, 17, 15);
            dc.drawLine(20, 6, 20, 17);
        },
        QColor(230, 200, 0));

    // Wall-object markers: with a script, without.
    m.Make(
        418,
        [](QPainter& dc, const QColor&)
        {
            // All four markers fill the same 8 x 8 square near the top left corner, so only their
            // pattern or shade tells them apart.
            dc.fillRect(QRect(1, 1, 8, 8), QColor(0, 0, 0));
            for (int y = 2; y < 8; y += 2)
                for (int x = 2 + (y / 2) % 2; x < 8; x += 2)
                    dc.fillRect(QRect(x, y, 1, 1), QColor(200, 200, 200));
        },
        QColor());
    m.Make(
        879,
        [](QPainter& dc, const QColor&)
        {
            dc.fillRect(QRect(1, 1, 8, 8), QColor(0, 0, 0));
            dc.fillRect(QRect(3, 3, 4, 4), QColor(128, 128, 128));
        },
        QColor());
    // 250 keeps the light square clear of the transparent white.
    m.Make(
        419, [](QPainter& dc, const QColor& c) { dc.fillRect(QRect(1, 1, 8, 8), c); }, QColor(250, 250, 250));
    m.Make(
        880, [](QPainter& dc, const QColor& c) { dc.fillRect(QRect(1, 1, 8, 8), c); }, QColor(200, 200, 200));

    // Wall lines and faces, one picture per side.
    const auto sides = [&](std::initializer_list<int> colours, std::initializer_list<int> greys,
                           const std::function<QRect(int)>& rect, const QColor& colour, const QColor& grey)
    {
        // Both lists must hold four numbers in the order north, east, south, west, since they are
        // read by index. Unlike Sides, this takes the second colour as it is, so a caller can
        // choose something other than the grey of the first.
        for (int i = 0; i < 4; ++i)
        {
            const QRect r = rect(i);
            m.Make(
                colours.begin()[i], [r](QPainter& dc, const QColor& c) { dc.fillRect(r, c); }, colour);
            m.Make(
                greys.begin()[i], [r](QPainter& dc, const QColor& c) { dc.fillRect(r, c); }, grey);
        }
    };
    // The wall line runs along the whole edge, two pixels deep. The marks below start at inset 2
    // or more, or sit in a corner, and so leave most of the line visible. Its second colour is
    // black instead of a grey.
    sides(
        {414, 416, 415, 413}, {447, 446, 448, 449}, [](int i) { return SideRect(i, S, 2, 0); },
        QColor(230, 0, 0), QColor(0, 0, 0));
    // Signs sit in the corners and so leave the middle of the side to the other marks.
    const QColor signBrown(140, 80, 20);
    sides(
        {481, 486, 483, 485}, {482, 480, 484, 479}, [](int i) { return CornerRect(i, 5); }, signBrown,
        Grey(signBrown));
    const QColor decorGreen(0, 160, 0);
    sides(
        {410, 412, 411, 409}, {443, 450, 444, 445}, [](int i) { return SideRect(i, 10, 3, 2); }, decorGreen,
        Grey(decorGreen));
    const QColor olive(128, 128, 0);
    // The two olive sets differ only in length, 6 and 18 pixels.
    sides(
        {461, 459, 463, 465}, {462, 460, 464, 466}, [](int i) { return SideRect(i, 6, 3, 2); }, olive,
        Grey(olive));
    sides(
        {453, 474, 455, 457}, {454, 452, 456, 458}, [](int i) { return SideRect(i, 18, 3, 2); }, olive,
        Grey(olive));
    const QColor personYellow(230, 200, 0);
    sides(
        {534, 539, 536, 538}, {535, 533, 537, 532}, [](int i) { return SideRect(i, 4, 4, 3); }, personYellow,
        Grey(personYellow));
    const QColor magenta(210, 0, 210);
    // Same rectangle as the yellow set above; only the colour differs.
    sides(
        {469, 467, 471, 473}, {470, 468, 472, 451}, [](int i) { return SideRect(i, 4, 4, 3); }, magenta,
        Grey(magenta));
    const QColor red(220, 20, 20);
    sides(
        {522, 527, 524, 526}, {523, 521, 525, 520}, [](int i) { return SideRect(i, 3, 3, 3); }, red,
        Grey(red));
    const int leverColours[] = {499, 504, 501, 503};
    const int leverGreys[] = {500, 498, 502, 497};
    m.Sides(
        leverColours, leverGreys,
        [](QPainter& dc, const QColor& c, int nSide)
        {
            const QRect r = SideRect(nSide, 6, 5, 2);
            dc.setPen(QPen(c, 1));
            dc.setBrush(Qt::NoBrush);
            // A one-pixel outline drawn with drawRect comes out one pixel larger than the
            // rectangle, so width and height are cut by one to stay within r.
            dc.drawRect(r.adjusted(0, 0, -1, -1));
            dc.fillRect(QRect(r.center(), QSize(2, 2)), c);
        },
        red);
    const int shelfColours[] = {491, 496, 493, 495};
    const int shelfGreys[] = {492, 490, 494, 489};
    m.Sides(
        shelfColours, shelfGreys,
        [](QPainter& dc, const QColor& c, int nSide)
        {
            dc.setPen(QPen(c, 1));
            dc.setBrush(Qt::NoBrush);
            // The same kind of outline as the levers, but 18 long and without the filled dot.
            dc.drawRect(SideRect(nSide, 18, 5, 2).adjusted(0, 0, -1, -1));
        },
        red);

    m.Make(
        516,
        [](QPainter& dc, const QColor& c)
        {
            dc.setPen(QPen(c, 2));
            dc.setBrush(Qt::NoBrush);
            // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
            // Starting at 90 and going on for 180 degrees draws the left half; the next picture
            // starts at 0 and draws the upper half.
            dc.drawArc(QRect(4, 1, 16, 22), 90 * 16, 180 * 16);
        },
        QColor(40, 60, 230));
    m.Make(
        517,
        [](QPainter& dc, const QColor& c)
        {
            dc.setPen(QPen(c, 2));
            dc.setBrush(Qt::NoBrush);
            dc.drawArc(QRect(1, 4, 22, 16), 0, 180 * 16);
        },
        QColor(40, 60, 230));

    // Creature markers by the categories of the two slots (0 empty, 1 hostile, 2 peaceful, 3 person).
    struct Marker
    {
        int nFirst, nSecond, nColour, nGrey;
    };
    // Three single creatures and all nine pairs, 12 entries or 24 pictures. No entry has an empty
    // first slot with a filled second one.
    const Marker markers[] = {{1, 0, 408, 430}, {2, 0, 407, 431}, {3, 0, 900, 899}, {1, 1, 898, 882},
                              {1, 2, 883, 884}, {1, 3, 885, 886}, {2, 1, 887, 888}, {2, 2, 889, 890},
                              {2, 3, 891, 892}, {3, 1, 893, 894}, {3, 2, 895, 896}, {3, 3, 897, 881}};
    for (const Marker& k : markers)
    {
        for (const bool bGrey : {false, true})
        {
            // Pair would not do here: a marker can hold two colours, so Face turns each one grey
            // itself and the colour argument goes unused.
            m.Make(
                bGrey ? k.nGrey : k.nColour,
                [&](QPainter& dc, const QColor&)
                {
                    if (k.nSecond == 0)
                    {
                        // A lone creature is centred; two share the picture as a left and a right
                        // half, each 12 pixels wide.
                        Face(dc, k.nFirst, bGrey, QRect(6, 1, 12, 22));
                        return;
                    }
                    Face(dc, k.nFirst, bGrey, QRect(0, 1, 12, 22));
                    Face(dc, k.nSecond, bGrey, QRect(12, 1, 12, 22));
                },
                QColor());
        }
    }

    // Active markers: the whole frame, and its edge on one side.
    const auto frame = [](QPainter& dc, int nSide)
    {
        const QColor shades[] = {QColor(230, 0, 0), QColor(240, 130, 0), QColor(250, 230, 0)};
        for (int i = 0; i < 3; ++i)
        {
            // Three nested lines, each one pixel thick, from red outside to yellow inside. For i =
            // 1 the top line starts at (1, 1) and is 22 long, so an 18 x 18 middle stays
            // transparent and the cell shows through.
            const QRect edges[] = {{i, i, S - 2 * i, 1},
                                   {S - 1 - i, i, 1, S - 2 * i},
                                   {i, S - 1 - i, S - 2 * i, 1},
                                   {i, i, 1, S - 2 * i}};
            for (int s = 0; s < 4; ++s)
            {
                // A negative side draws all four edges, otherwise just the one asked for.
                if (nSide < 0 || nSide == s)
                    dc.fillRect(edges[s], shades[i]);
            }
        }
    };
    m.Make(
        511, [&](QPainter& dc, const QColor&) { frame(dc, -1); }, QColor());
    const int activeSides[] = {509, 508, 510, 507};
    for (int s = 0; s < 4; ++s)
        m.Make(
            activeSides[s], [&](QPainter& dc, const QColor&) { frame(dc, s); }, QColor());

    const auto boxes = [](QPainter& dc, const QColor* colours)
    {
        // Four 8 x 8 squares with two pixels between them. The pointer must lead to four colours,
        // one per square.
        const QRect r[] = {{3, 3, 8, 8}, {13, 3, 8, 8}, {3, 13, 8, 8}, {13, 13, 8, 8}};
        for (int i = 0; i < 4; ++i)
            dc.fillRect(r[i], colours[i]);
    };
    const QColor pile[] = {QColor(220, 20, 20), QColor(30, 60, 230), QColor(128, 128, 0),
                           QColor(0, 128, 128)};
    const QColor pileGrey[] = {Grey(pile[0]), Grey(pile[1]), Grey(pile[2]), Grey(pile[3])};
    m.Make(
        741, [&](QPainter& dc, const QColor&) { boxes(dc, pile); }, QColor());
    m.Make(
        740, [&](QPainter& dc, const QColor&) { boxes(dc, pileGrey); }, QColor());

    m.Make(
        748,
        [](QPainter& dc, const QColor& c)
        {
            // A dot on every third pixel both ways, 64 in all, leaves most of what lies beneath
            // visible.
            for (int y = 1; y < S; y += 3)
                for (int x = 1; x < S; x += 3)
                    dc.fillRect(QRect(x, y, 1, 1), c);
        },
        QColor(0, 0, 0));
}

const QImage* CMapViewPictures::Find(int nResource) const
{
    const auto it = m_pictures.find(nResource);
    // The pointer leads into the map itself. A std::map does not move its entries when others are
    // added, so it holds as long as the entry exists. A number without a picture gives null, which
    // callers must check.
    return it == m_pictures.end() ? nullptr : &it->second;
}
