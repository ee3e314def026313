/*
 * Turns rendered 16-bit frames into images and compares them with PNG references kept on disk. A
 * caller converts its frame with Rgb565Image and hands the result to ExpectMatchesReference under
 * a name, which gives the file name in both the reference and the output folder. When the
 * reference is absent or an update is requested, the picture itself becomes the reference;
 * otherwise the two are compared pixel by pixel, and a mismatch saves the actual picture and fails
 * the running test.
 */
#include "tests/golden/GoldenImage.h"

#include <QColor>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace golden
{
namespace
{

// A pixel differs when a channel moves by more than this; a picture matches when at most one pixel in a
// thousand differs.
constexpr int kChannelTolerance = 8;
constexpr double kDifferingShare = 0.001;

// Pictures of the demo world with so few colours are broken, not worth keeping as references.
constexpr int kLeastColours = 16;

int CountColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

struct Difference
{
    int nPixels = 0;  // pixels with a channel beyond the tolerance
    int nLargest = 0; // largest change of any channel
};

Difference Compare(const QImage& actual, const QImage& reference)
{
    Difference d;
    for (int y = 0; y < actual.height(); ++y)
    {
        for (int x = 0; x < actual.width(); ++x)
        {
            // The worst channel decides for the whole pixel, so a pixel counts once however many
            // channels moved. A change of 8 passes and 9 counts: five-bit red going from 3 to 4
            // widens from 24 to 33 and is counted.
            const QRgb a = actual.pixel(x, y);
            const QRgb r = reference.pixel(x, y);
            const int nChange = std::max({std::abs(qRed(a) - qRed(r)), std::abs(qGreen(a) - qGreen(r)),
                                          std::abs(qBlue(a) - qBlue(r))});
            d.nLargest = std::max(d.nLargest, nChange);
            if (nChange > kChannelTolerance)
                ++d.nPixels;
        }
    }
    return d;
}

bool UpdateRequested()
{
    // Only the exact value "1" asks for an update; unset, empty or "true" leaves the references
    // alone.
    const char* pValue = std::getenv("VELMORAN_UPDATE_GOLDEN");
    return pValue && std::string(pValue) == "1";
}

} // namespace

QImage Rgb565Image(const uint16_t* pPixels, int nPitch, int x0, int y0, int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB888);
    for (int y = 0; y < nHeight; ++y)
    {
        // The pitch counts pixels, not bytes, because the pointer steps over 16-bit values.
        const uint16_t* pRow = pPixels + (y0 + y) * nPitch + x0;
        for (int x = 0; x < nWidth; ++x)
        {
            const int r = (pRow[x] >> 11) & 0x1F;
            const int g = (pRow[x] >> 5) & 0x3F;
            const int b = pRow[x] & 0x1F;
            // The top bits are repeated in the low ones so that full intensity reaches 255: 31
            // gives 248 | 7, and green 63 gives 252 | 3.
            image.setPixel(x, y, qRgb(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2));
        }
    }
    return image;
}

void ExpectMatchesReference(const QImage& actual, const std::string& name)
{
    ASSERT_FALSE(actual.isNull()) << name;
    const std::string file = name + ".png";
    const std::filesystem::path referencePath = std::filesystem::path(VELMORAN_GOLDEN_REFERENCES) / file;

    if (UpdateRequested() || !std::filesystem::exists(referencePath))
    {
        // This comes before the save, so a nearly blank frame cannot replace a good reference even
        // when an update is requested.
        ASSERT_GE(CountColours(actual), kLeastColours) << name << " is too plain to keep as a reference";
        std::filesystem::create_directories(referencePath.parent_path());
        ASSERT_TRUE(actual.save(QString::fromStdString(referencePath.string()), "PNG")) << referencePath;
        std::cout << "Wrote the reference " << referencePath.string() << "\n";
        return;
    }

    const QImage reference =
        QImage(QString::fromStdString(referencePath.string()), "PNG").convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(reference.isNull()) << referencePath << " cannot be read";
    // Compare reads both images at the actual picture's coordinates, so it may run only on equal
    // sizes. With unequal sizes the message below reports 0 differing pixels.
    bool bMatches = reference.size() == actual.size();
    Difference difference;
    if (bMatches)
    {
        difference = Compare(actual, reference);
        // A 320x200 picture may have up to 64 differing pixels.
        bMatches = difference.nPixels <= actual.width() * actual.height() * kDifferingShare;
    }
    if (bMatches)
        return;

    const std::filesystem::path actualPath = std::filesystem::path(VELMORAN_GOLDEN_OUTPUT) / file;
    std::filesystem::create_directories(actualPath.parent_path());
    const bool bSaved = actual.save(QString::fromStdString(actualPath.string()), "PNG");
    ADD_FAILURE() << name << " " << actual.width() << "x" << actual.height()
                  << " does not match the reference " << reference.width() << "x" << reference.height() << " "
                  << referencePath << ": " << difference.nPixels << " pixels differ, by up to "
                  << difference.nLargest
                  << (bSaved ? "; the picture is at " + actualPath.string()
                             : "; the picture could not be written");
}

} // namespace golden
