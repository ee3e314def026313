#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Resampling of 24-bit pixel rows for the picture previews: 3 bytes a pixel, each row padded to a
// multiple of 4 bytes. The bytes of a pixel keep their order and rows are never reordered, so
// top-down and bottom-up rows and either channel order work the same. Pure white (all three bytes
// 255) is transparent: it takes no part in averages.

// One pixel of such rows, its three bytes in storage order.
struct RgbTriple
{
    uint8_t m_nBytes[3] = {};
};

// Bytes of one padded row of nWidth pixels.
size_t RowStride24(int nWidth);

// Shrinks by a factor strictly between 0 and 1: each destination pixel is the average of the
// non-white source pixels it covers (white when all are white); a destination pixel that covers no
// source pixel is not written. False, writing nothing, for a factor out of range (a consistency
// failure), a negative size or a buffer shorter than its rows.
bool ReduceImage(std::span<const uint8_t> src, int nSrcWidth, int nSrcHeight, std::span<uint8_t> dst,
                 int nDstWidth, int nDstHeight, double dFactor);

// The source pixel at the fractional position (x, y): the mean of the horizontal and the vertical
// linear interpolation, white when the right neighbour is white. Positions past the last column or
// row take that column or row. False, leaving out alone, for an empty source or a short buffer.
bool SampleImage(RgbTriple& out, std::span<const uint8_t> src, int nWidth, int nHeight, double x, double y);

// Enlarges by a factor above 1 through SampleImage. False, writing nothing, for a factor not above 1
// (a consistency failure), a negative size, an empty source with a non-empty destination or a buffer
// shorter than its rows.
bool EnlargeImage(std::span<const uint8_t> src, int nSrcWidth, int nSrcHeight, std::span<uint8_t> dst,
                  int nDstWidth, int nDstHeight, double dFactor);
