#pragma once
#include "platform/MessageBox.h"

#include <cstdint>
#include <string>
#include <vector>

// The widget-free core of the picture upload: a picture file or a one-bit BMP mask is read, checked
// against a dialog's size rules and turned into stored picture data.

// Largest stored size of a finalized picture.
constexpr uint32_t kMaxFinalizedSize = 64000;

// The size rules of an upload: the picture's own size must lie within them.
struct CUploadLimits
{
    int nMinWidth = 0;
    int nMinHeight = 0;
    int nMaxWidth = 0;
    int nMaxHeight = 0;
};

// Stored picture data ready for the catalogue, or the message that refuses the file.
struct CUploadResult
{
    bool IsOk() const { return message.empty(); }

    std::vector<uint8_t> data; // stored picture data
    int nWidth = 0;            // of the stored picture, after any rotation
    int nHeight = 0;
    std::string message; // empty on success
    platform::MessageKind kind = platform::MessageKind::Plain;
};

// Reads an 8-bit picture file (GIF, PNG, PCX, BMP, JPG or TGA) and stores it palettized (VQ mode 0) or
// VQ encoded (mode 1 with 256 codewords, any other mode 512); rotate swaps x and y.
CUploadResult ReadUploadPicture(const std::string& path, const CUploadLimits& limits, int nVqMode,
                                bool bRotate, bool bSprite);
// Reads the bytes of a one-bit BMP file as a mask picture.
CUploadResult ReadUploadMask(const std::vector<uint8_t>& file, const CUploadLimits& limits, bool bRotate);

// The refusal of a picture nWidth x nHeight by the size rules ("" when it passes); the odd-size text
// differs between pictures and masks.
std::string CheckUploadSize(int nWidth, int nHeight, const CUploadLimits& limits, const char* pOddMessage,
                            platform::MessageKind& kind);

// "PAL", "VQ8", "VQ16", "BIT"; "" for another type.
const char* PictureTypeName(int nType);
// "%s, %uKB, %ux%u" of a stored picture's type, byte size, width and height.
std::string PictureInfoText(int nType, uint32_t nSize, int nWidth, int nHeight);
// The stored size of a finalized picture: format 1 (VQ8) or 2 (VQ16) with nColors codewords; 0 for any
// other format.
uint32_t EstimateSize(int nFormat, int nColors, int nWidth, int nHeight);

// True when the name given for an upload names a file of the folder itself: no path separator, no "..".
bool IsBareUploadName(const std::string& name);
// The file name of a path without its folder and without the part from its last "." on.
std::string UploadDefaultName(const std::string& path);
