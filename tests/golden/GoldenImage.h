#pragma once
#include <QImage>

#include <cstdint>
#include <string>

namespace golden
{

// The RGB565 pixels of a rectangle of a frame with the pitch (in pixels) as an RGB picture.
QImage Rgb565Image(const uint16_t* pPixels, int nPitch, int x, int y, int nWidth, int nHeight);

// Compares the picture with the reference of the name in tests/golden/references, pixel for pixel within a
// small tolerance, and fails the running test when they differ (the picture is then written to the build
// tree's golden-output folder). A missing reference, or VELMORAN_UPDATE_GOLDEN=1, writes the reference
// from the picture instead.
void ExpectMatchesReference(const QImage& actual, const std::string& name);

} // namespace golden
