#include "engine/imaging/Picture.h"
#include "engine/world/MapArea.h"
#include "tests/editor/MyWorldFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

class SurfaceGridFiles : public worldfiles_testing::MyWorldFixture
{
protected:
    // Saves, loads the file again and saves once more; the bytes of that file without its dates.
    std::vector<char> SavedAfterReload()
    {
        SaveAndReload();
        frame->SetModified(true);
        EXPECT_TRUE(frame->SaveWorld());
        std::ifstream file(testing_support::DataPath("VelmoranMine.pdb"), std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        constexpr size_t kDates = 0x24, kDatesEnd = 0x2c;
        if (bytes.size() >= kDatesEnd)
            std::fill(bytes.begin() + kDates, bytes.begin() + kDatesEnd, 0);
        return bytes;
    }
};

// The first load gives a world without a water type the default one, so the files are compared from the
// second save on.
TEST_F(SurfaceGridFiles, ACreatedGridAndItsPictureSurviveSaveAndLoadByteForByte)
{
    frame->CreateSurfaceMapGrid("mywd_s", 2, 2, nullptr, nullptr);
    ASSERT_NE(frame->m_pWorld->m_pWorldPicture, nullptr);
    const uint32_t nPictureSize = frame->m_pWorld->m_pWorldPicture->m_nDataSize;
    ASSERT_TRUE(frame->SaveWorld());
    const std::vector<char> first = SavedAfterReload();
    EXPECT_EQ(SavedAfterReload(), first);
    ASSERT_NE(frame->m_pWorld->m_pWorldPicture, nullptr);
    EXPECT_EQ(frame->m_pWorld->m_pWorldPicture->m_nDataSize, nPictureSize);
    for (const char* pId : {"mywd_s0101", "mywd_s0201", "mywd_s0102", "mywd_s0202"})
    {
        const CMapArea* pMap = frame->m_pWorld->FindMap(pId);
        ASSERT_NE(pMap, nullptr) << pId;
        EXPECT_TRUE(pMap->IsSurface()) << pId;
    }
}

} // namespace
