#pragma once
#include "engine/imaging/VqImage.h"

#include <cstdint>
#include <vector>

class CWorld;

// The world picture of the surface grid: one pixel per surface position, (columns x 21) by (rows x 21).
// Shading gives each position the overview colour of what lies there, marks coasts (land beside water,
// grey 40) and shadows (water below and right of land, grey 20); the overview colours of the types must
// be computed first. A grid position without its map stays black water.
imaging::Image<imaging::Rgb32Pixel> ShadeSurfaceOverview(const CWorld& world);
// Each pixel becomes (6 x itself + its neighbours inside the image) / (6 + their count), per channel.
imaging::Image<imaging::Rgb32Pixel> SmoothSurfaceOverview(const imaging::Image<imaging::Rgb32Pixel>& image);
// Stored VQ8 picture data of the image; false when it cannot be encoded.
bool EncodeSurfaceOverview(const imaging::Image<imaging::Rgb32Pixel>& image, std::vector<uint8_t>& data);
