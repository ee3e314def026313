#pragma once
#include "engine/render/Rasterizer.h"

#include <cstdint>

// Angles in radians are 16.16 (65,536 = 1 radian); sines and cosines are 16.16 (65,536 = 1.0).
constexpr int32_t kFixedHalfPi = 102943;
constexpr int32_t kFixedPi = 205887;
constexpr int32_t kFixedThreeHalfPi = 308831;
constexpr int32_t kFixedTwoPi = 411774;

// Sine by a truncated series, for 0 <= a <= kFixedHalfPi (clamped to it); it gives 65,528 at kFixedHalfPi.
int32_t FixedSinSeries(int32_t a);
// For 0 <= a <= kFixedTwoPi; an angle outside one turn is taken modulo a turn.
int32_t FixedSin(int32_t a);
int32_t FixedCos(int32_t a);

// A uniform integer in lo..hi from the game's random generator; lo when hi < lo or no game runs.
int32_t RandomRange(int32_t lo, int32_t hi);

// Type, size and data of a stored picture (types 0..2); the palette is the given one, else the picture's
// own palette or codebook. False, and the descriptor left empty, for a null picture.
bool MakeTextureDesc(CTextureDesc* pDesc, const uint8_t* pPicture, const uint16_t* pPalette);
// Size and bit rows of a one-bit stored picture; false, and the descriptor left empty, for a null picture
// or one of another type.
bool MakeMaskDesc(CMaskDesc* pDesc, const uint8_t* pPicture);
