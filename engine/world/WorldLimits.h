#pragma once

// The most maps a world holds: its map directory counts them in one byte.
constexpr int kMaxWorldMaps = 255;
