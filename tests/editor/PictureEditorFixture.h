#pragma once
#include "editor/Image/PictureUploader.h"
#include "editor/Image/UploadReader.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/PictureFixtures.h"

#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support
{

// An 8-bit picture of the size whose pixels run through 64 colours of a ramp.
inline IndexedPicture RampPicture(int nWidth, int nHeight)
{
    IndexedPicture picture;
    picture.width = nWidth;
    picture.height = nHeight;
    for (int i = 0; i < 64; ++i)
        picture.palette.push_back({static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i * 3),
                                   static_cast<uint8_t>(i * 2 + 40)});
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            picture.pixels.push_back(static_cast<uint8_t>((x / 2 + y) % 64));
    return picture;
}

// A one-bit BMP file of the size: white and black columns, black first.
inline std::vector<uint8_t> OneBitBmp(int nWidth, int nHeight)
{
    const uint32_t nStride = (static_cast<uint32_t>(nWidth) + 31) / 32 * 4;
    const uint32_t nPixelsAt = 14 + 40 + 8;
    std::vector<uint8_t> out{'B', 'M'};
    const auto put = [&out](uint32_t nValue, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
    };
    put(nPixelsAt + nStride * nHeight, 4);
    put(0, 4);
    put(nPixelsAt, 4);
    put(40, 4);
    put(static_cast<uint32_t>(nWidth), 4);
    put(static_cast<uint32_t>(nHeight), 4);
    put(1, 2);
    put(1, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    put(0, 4);        // black
    put(0xFFFFFF, 4); // white
    for (int y = 0; y < nHeight; ++y)
        for (uint32_t i = 0; i < nStride; ++i)
            out.push_back(0x55);
    return out;
}

// The demo editor with its world renamed abcd, the data folder as the last folder, and pictures of the
// catalogue at hand.
class PictureEditorFixture : public DemoEditorFixture
{
protected:
    void SetUp() override
    {
        DemoEditorFixture::SetUp();
        m_pFrame->m_pWorld->SetId("abcd");
        m_pFrame->m_strLastFolder = QString::fromStdString(DataFolder() + "/");
    }

    CPictureCatalog& Catalog() { return m_pFrame->m_pGame->m_PictureCatalog; }

    // <name>.gif in the last folder.
    std::string WriteGif(const char* pName, int nWidth, int nHeight)
    {
        const std::string path = DataPath(std::string(pName) + ".gif");
        EXPECT_TRUE(WriteGif8(path, RampPicture(nWidth, nHeight)));
        return path;
    }

    // Uploads <name>.gif of the last folder under that name; the stored id, or "" when refused.
    std::string UploadNamed(const char* pName, const CUploadLimits& limits, int nVqMode = 0,
                            bool bRotate = false)
    {
        char* pId = const_cast<char*>(pName);
        if (!CPictureUploader(nullptr).Upload(&pId, nVqMode, bRotate, false, limits.nMinWidth,
                                              limits.nMinHeight, limits.nMaxWidth, limits.nMaxHeight, false))
            return "";
        const std::string id = pId;
        std::free(pId);
        return id;
    }

    // Writes and uploads <name>.gif of the size, palettized.
    std::string UploadPicture(const char* pName, int nWidth, int nHeight)
    {
        WriteGif(pName, nWidth, nHeight);
        return UploadNamed(pName, CUploadLimits{2, 2, 400, 400});
    }
};

} // namespace testing_support
