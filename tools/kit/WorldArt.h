#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>

class QPainter;

// Pictures of the worlds, drawn in code: textures, walls, sprites and faces.
namespace kit
{

// A square texture of stone slabs, of the size given, in the colour given.
QImage DrawStoneTexture(int nSize, QColor colour, uint32_t nSeed);
// Grass, earth or sand: a noisy texture with darker tufts.
QImage DrawGroundTexture(int nSize, QColor colour, uint32_t nSeed);
// Water with ripples; frame 0 and 1 differ in the ripples' phase.
QImage DrawWaterTexture(int nSize, QColor colour, int nFrame);
// A wall texture of brick rows, stored turned: 240 wide and 336 high.
QImage DrawWallTexture(QColor colour, uint32_t nSeed);
// A sky band of 760 x 110, from the top colour to the horizon colour, with clouds of the cloud share.
QImage DrawSky(QColor top, QColor horizon, int nCloud, uint32_t nSeed);
// A transparent sprite with a simple figure: a rounded body, a head and an eye, in the pose 0..6.
QImage DrawCreature(int nWidth, int nHeight, QColor colour, int nPose);
// A transparent sprite of a person seen from the back (view 0), the side (1, facing right) or the front (2),
// in the walking step 0..2 (1 standing).
QImage DrawPerson(int nWidth, int nHeight, QColor clothes, QColor skin, int nView, int nStep);
// A person seen from the front in a monster's pose 0..5: swaying to either side (0, 2) round the standing
// pose (1) as it walks or idles, a blow with the arm out (3, 4) and a stagger when hurt (5).
QImage DrawPersonPose(int nWidth, int nHeight, QColor clothes, QColor skin, int nPose);
// A face of 64 x 64: skin colour, hair colour, and whether the face is hidden in shadow.
QImage DrawFace(QColor skin, QColor hair, bool bHidden);
// How a person's face looks: the skin, the hair and its cut, a beard of the hair's colour, the eyes, and a
// hood or a cap.
struct FaceLook
{
    enum HairCut
    {
        Short,
        Long,
        Tied,
        Bald,
    };
    enum Headwear
    {
        Bare,
        Hood,
        Cap,
    };
    QColor skin;
    QColor hair;
    HairCut hairCut = Short;
    bool bBeard = false;
    QColor eyes = QColor(30, 30, 30);
    Headwear headwear = Bare;
    QColor headwearColour = QColor(0, 0, 0);
};
// The face of 64 x 64 of the look.
QImage DrawFace(const FaceLook& look);
// A door leaf of the size given, planks and iron bands; a keyed sprite.
QImage DrawDoor(int nWidth, int nHeight, QColor wood);
// A doorway's frame: the wall's bricks in the stone colour around a surround of dressed stones and a sill
// below the opening; the opening is the key colour.
QImage DrawDoorFrame(QSize size, QRect opening, QColor stone, uint32_t nSeed);
// A doorway's jamb seen from the side, nHeight tall: dressed stones with the leaves' slot down the middle,
// above nSunk clear rows.
QImage DrawDoorJamb(int nWidth, int nHeight, int nSunk, QColor stone);
// A lever on a wall plate, up (on) or down (off), seen from the front or the side.
QImage DrawLever(bool bOn, bool bSide);
// A chest, from the front or the side.
QImage DrawChest(bool bSide);
// Floor spikes, out or in.
QImage DrawSpikes(bool bOut);
// A flame of frame 0..3.
QImage DrawFlame(int nFrame);
// Stairs seen through a doorway's opening of the size given: treads going up, or falling away below a lip.
QImage DrawSteps(int nWidth, int nHeight, bool bDown, QColor stone);
// A spark of a spell in flight or at its target, frame 0..3: a star of rays round a hot core.
QImage DrawSpark(int nFrame);
// The frames of a burst of fire.
constexpr int kFireBurstFrames = 6;
// A burst of fire, frame 0..5: three flames standing on the picture's bottom row leap up and die down.
QImage DrawFireBurst(int nFrame);
// The colours of the bread's crust, the water skin's leather and the base world's potion, which items show
// in the inventory and lying on the floor.
inline const QColor kBreadCrust(200, 150, 80);
inline const QColor kSkinLeather(150, 110, 70);
inline const QColor kPotionColour(200, 60, 160);

// The side of an item's inventory picture, which the item grid and the equipment doll reduce.
constexpr int kInventorySide = 50;
// A keyed picture of nSide square, drawn by the function on a 32-unit grid scaled to it, without smoothing.
QImage DrawOnGrid(int nSide, const std::function<void(QPainter&)>& draw);

// Items lying on the floor, seen from the side: transparent sprites whose bottom row rests on the floor,
// with a thin shadow under the item. One texel is one unit of a 336-unit cell.
// A transparent canvas for an item on the floor with its shadow in the bottom rows, as wide as the item's
// foot; draw on it without smoothing (keyed pictures keep no partly clear pixels).
QImage NewLyingCanvas(int nWidth, int nHeight, int nFootLeft, int nFootRight);
// A loaf of bread.
QImage DrawLyingLoaf(QColor crust);
// A leather water skin on its side, its neck and stopper to the right.
QImage DrawLyingSkin(QColor leather);
// A glass flask on its side, the neck and cork to the right, half full of the liquid's colour.
QImage DrawLyingFlask(QColor liquid);
// A rolled scroll, tied and sealed: the inventory picture (50 x 50), its drawing on the 32-unit grid and the
// picture on the floor.
QImage DrawScrollIcon(QColor paper, QColor seal);
void DrawScrollSign(QPainter& painter, QColor paper, QColor seal);
QImage DrawLyingScroll(QColor paper, QColor seal);
// A tied sack of the size given; from nRank 2 on nRank coins lie in front of it, from 4 on a gem too.
QImage DrawSack(int nWidth, int nHeight, QColor cloth, int nRank);

// First-person hands drawn over the view, keyed, the arm coming up from the bottom edge: a fist (pose 0), an
// open hand about to throw (1), or a hand with a glow of a spell (2); the frame 0..n raises it further.
QImage DrawFpsHand(int nPose, int nFrame);
// A hand holding a sword over the view, the blade turning with the frame of a swing.
QImage DrawFpsSword(int nFrame);
// A sword lying on the floor, its inventory picture (50 x 50) and that picture's drawing on the 32-unit
// grid.
QImage DrawLyingSword();
QImage DrawSwordIcon();
void DrawSwordSign(QPainter& painter);
// A wooden shelf of two boards on brackets, from the front or the side.
QImage DrawShelf(bool bSide);
// A banner hanging on a wall, keyed around it.
QImage DrawBanner(QColor cloth);
// A stone fountain basin with water rising from it, frame 0..3.
QImage DrawFountain(int nFrame);
// Planks of a footbridge seen from the side, the size given: the view stands the picture's foot on the
// bridge's pillars, so the planks fill its bottom rows.
QImage DrawPlanks(int nWidth, int nHeight);

} // namespace kit
