#pragma once
#include <QImage>

#include <cstdint>
#include <map>

// Size of every map view picture, and its transparent colour.
constexpr int kMapPictureSize = 24;
constexpr QRgb kMapPictureTransparent = 0xFFFFFFFF;

// The 47 neighbour masks in which every corner bit comes with both edge bits beside it, ascending.
constexpr int kValidNeighbourMaskCount = 47;
extern const uint8_t kValidNeighbourMasks[kValidNeighbourMaskCount];

// First picture numbers of the five tile sets.
constexpr int kRoadTilesFirst = 359;
constexpr int kLandTilesFirst = 312;
constexpr int kFloorTilesFirst = 685;
constexpr int kAnimatedTilesFirst = 750;
constexpr int kAnimatedOnAnimatedTilesFirst = 797;

// The picture number of a tile set for a neighbour mask; 0 for a mask that cannot occur.
int TilePictureNumber(int nFirst, int nMask);

// The map view's own 24 x 24 pictures, drawn in code and found by their resource numbers. White pixels
// are transparent.
class CMapViewPictures
{
public:
    // Draws every picture; a second call does nothing.
    void Load();
    // Null for a number that names no picture.
    const QImage* Find(int nResource) const;
    int GetCount() const { return static_cast<int>(m_pictures.size()); }

private:
    std::map<int, QImage> m_pictures;
};
