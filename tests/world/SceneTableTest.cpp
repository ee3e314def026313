/*
 * Tests how the scene table saves, loads, counts and removes scene pictures and scenes. The
 * expected records are written out byte by byte, so a change to the stored format shows up here
 * even if saving and loading still agree with each other. The fixture fills the game's table with
 * records of two worlds and supplies the matching bytes; the tests save from that table or load
 * the bytes into a separate one. Further tests cover the fields of older versions, records cut
 * short, and calls with null or unknown arguments.
 */
#include "engine/world/SceneTable.h"

#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <vector>

using record_table_testing::Bytes;

namespace
{

// A zero byte when the record so far has an odd length, as before a 16-bit value.
Bytes& Even(Bytes& bytes)
{
    // Example: 53, 0, a two-byte count and "abcd_p" with its closing zero make 11 bytes, so one
    // zero is added and the next count starts at offset 12. A record of even length is left as it
    // is. The same object is returned, so calls can be chained.
    if (bytes.Get().size() % 2)
        bytes.Add({0});
    return bytes;
}

// Table() is the scene table inside the fixture's game. The two Add helpers take the table as a
// parameter, because the loading tests also put records into tables of their own.
class SceneTable : public record_table_testing::RecordTableTest
{
protected:
    CSceneTable& Table() { return m_game.m_scenes; }

    static CScenePicture* AddPicture(CSceneTable& table, const char* pId)
    {
        CScenePicture* pPicture = new CScenePicture;
        pPicture->GetId().SetName(pId);
        table.AddPicture(pPicture);
        return pPicture;
    }

    // A null pointer means that the view has no such text; AddScene passes it on to the setter
    // unchanged.
    struct View
    {
        const char* pPicture;
        const char* pMessage;
        const char* pScript;
    };

    // Returns the scene after adding it, so a test can go on to query or remove that object.
    static CScene* AddScene(CSceneTable& table, const char* pId, const char* pTitle, const char* pMusic,
                            std::initializer_list<View> views)
    {
        CScene* pScene = new CScene;
        pScene->GetId().SetName(pId);
        pScene->SetTitle(pTitle);
        pScene->SetMusicId(pMusic);
        for (const View& v : views)
        {
            CSceneView* pView = new CSceneView;
            pView->SetPictureId(v.pPicture);
            pView->SetMessage(v.pMessage);
            pView->SetScriptId(v.pScript);
            pScene->GetViews().Add(pView);
        }
        table.AddScene(pScene);
        return pScene;
    }

    // World "abcd": its own picture and a base picture, its scene of two views and a base scene.
    void AddWorldRecords()
    {
        // The base records stand first in both lists, so a save for "abcd" has to skip them by
        // their prefix and cannot simply write from the start.
        AddPicture(Table(), "base_p");
        AddPicture(Table(), "abcd_p");
        AddScene(Table(), "base_s", "Base", nullptr, {{"base_p", "x", nullptr}});
        // The second view mixes null and "" on purpose: both are stored as a single zero byte.
        AddScene(Table(), "abcd_s", "T", "abcd_m", {{"abcd_p", "Hi", "abcd_x"}, {nullptr, "", nullptr}});
    }

    // The record of AddWorldRecords saved for "abcd".
    static std::vector<uint8_t> WorldRecord()
    {
        // Byte 53 opens the record, 54 each scene and 55 each view. Counts are 16-bit with the low
        // byte first and start at even offsets, so a zero fills the gap after "abcd_p" (11 bytes)
        // and again after "abcd_m" (31 bytes). The last view is 55 followed by three empty texts
        // of one zero byte each.
        return Bytes{53, 0, 1, 0}
            .Text("abcd_p")
            .Add({0, 1, 0, 54})
            .Text("abcd_s")
            .Text("T")
            .Text("abcd_m")
            .Add({0, 2, 0, 55})
            .Text("abcd_p")
            .Text("Hi")
            .Text("abcd_x")
            .Add({55, 0, 0, 0})
            .Get();
    }
};

TEST_F(SceneTable, SaveWritesTheWorldsPicturesThenItsScenesWithEveryView)
{
    AddWorldRecords();
    SaveOneRecordTable(Table(), "abcd");
    EXPECT_EQ(Record(kFirst, WorldRecord()), WorldRecord());

    // No record belongs to "none", yet the table is still written: 53, a fill byte, a picture
    // count of 0 and a scene count of 0.
    SaveOneRecordTable(Table(), "none");
    EXPECT_EQ(Record(kFirst, 6), (std::vector<uint8_t>{53, 0, 0, 0, 0, 0}));

    AddPicture(Table(), "efgh_p");
    SaveOneRecordTable(Table(), "efgh");
    // The last three zeros are one fill byte after 11 bytes and the 16-bit scene count of 0.
    const std::vector<uint8_t> unused = Bytes{53, 0, 1, 0}.Text("efgh_p").Add({0, 0, 0}).Get();
    EXPECT_EQ(Record(kFirst, unused), unused) << "a picture no view shows is stored all the same";
}

// Loads the hand-written bytes instead of a fresh save, so the loader is tested on its own. The
// table already holds a base picture, which must stay at index 0 and must not appear when "abcd"
// is saved again.
TEST_F(SceneTable, ASavedWorldLoadsBackAndSavesTheSameBytes)
{
    OpenRecord(WorldRecord());
    CSceneTable loaded;
    AddPicture(loaded, "base_p");
    ASSERT_EQ(LoadOneRecordTable(loaded), 1);

    ASSERT_EQ(loaded.GetPictures().GetCount(), 2) << "loading appends";
    EXPECT_STREQ(loaded.GetPictures().GetAt(1)->GetId().GetName(), "abcd_p");
    ASSERT_EQ(loaded.GetScenes().GetCount(), 1);
    const CScene* pScene = loaded.FindById("abcd_s");
    ASSERT_NE(pScene, nullptr);
    EXPECT_STREQ(pScene->GetTitle(), "T");
    EXPECT_STREQ(pScene->GetMusicId(), "abcd_m");
    ASSERT_EQ(pScene->GetViewCount(), 2);
    EXPECT_STREQ(pScene->GetView(0)->GetPictureId(), "abcd_p");
    EXPECT_STREQ(pScene->GetView(0)->GetMessage(), "Hi");
    EXPECT_STREQ(pScene->GetView(0)->GetScriptId(), "abcd_x");
    EXPECT_EQ(pScene->GetView(1)->GetPictureId(), nullptr) << "an empty stored text reads as none";
    EXPECT_EQ(pScene->GetView(1)->GetMessage(), nullptr);
    EXPECT_EQ(pScene->GetView(1)->GetScriptId(), nullptr);

    SaveOneRecordTable(loaded, "abcd");
    EXPECT_EQ(Record(kFirst, WorldRecord()), WorldRecord());
}

// The versions stand on both sides of each change: the picture list appears between 100 and 101,
// the view's script between 101 and 102, and the scene's music between 112 and 113.
TEST_F(SceneTable, OlderVersionsReadTheirOwnFields)
{
    // Picture "abcd_p" (only with the picture list); scene "abcd_s" titled "T", music "abcd_m" (only with
    // music), one view of picture "abcd_q", message "M" and script "abcd_x" (only with scripts).
    auto record = [](bool bPictures, bool bMusic, bool bScript)
    {
        Bytes bytes{53, 0};
        if (bPictures)
            bytes.Add({1, 0}).Text("abcd_p");
        // Without pictures the record is 2 bytes long here and needs no filling; with them it is
        // 11 and gets one zero.
        Even(bytes).Add({1, 0, 54}).Text("abcd_s").Text("T");
        if (bMusic)
            bytes.Text("abcd_m");
        // Only the music makes the length odd at this point: with pictures it is 24 without music
        // and 31 with it.
        Even(bytes).Add({1, 0, 55}).Text("abcd_q").Text("M");
        if (bScript)
            bytes.Text("abcd_x");
        return bytes.Get();
    };
    struct Case
    {
        int version;
        bool pictures;
        bool music;
        bool script;
    };
    for (const Case& c :
         {Case{100, false, false, false}, Case{101, true, false, false}, Case{102, true, false, true},
          Case{112, true, false, true}, Case{113, true, true, true}, Case{124, true, true, true}})
    {
        OpenRecord(record(c.pictures, c.music, c.script));
        CSceneTable loaded;
        AddPicture(loaded, "base_p");
        ASSERT_EQ(LoadOneRecordTable(loaded, c.version), 1) << c.version;
        ASSERT_EQ(loaded.GetPictures().GetCount(), c.pictures ? 2 : 1) << c.version;
        EXPECT_STREQ(loaded.GetPictures().GetAt(0)->GetId().GetName(), "base_p");
        ASSERT_EQ(loaded.GetScenes().GetCount(), 1) << c.version;
        const CScene* pScene = loaded.GetScenes().GetAt(0);
        EXPECT_STREQ(pScene->GetTitle(), "T");
        // EXPECT_STREQ accepts null on both sides, so a version without music must give null here
        // and not an empty text.
        EXPECT_STREQ(pScene->GetMusicId(), c.music ? "abcd_m" : nullptr) << c.version;
        ASSERT_EQ(pScene->GetViewCount(), 1);
        EXPECT_STREQ(pScene->GetView(0)->GetMessage(), "M");
        EXPECT_STREQ(pScene->GetView(0)->GetScriptId(), c.script ? "abcd_x" : nullptr) << c.version;
    }
}

// Tries each length from 0 up to one byte short of the whole record. Loading must report 0 and
// leave no half-read scene in the table, wherever the data ends.
TEST_F(SceneTable, ACutRecordFails)
{
    const std::vector<uint8_t> record = WorldRecord();
    for (size_t nCut = 0; nCut < record.size(); ++nCut)
    {
        OpenRecord(std::vector<uint8_t>(record.begin(), record.begin() + nCut));
        CSceneTable damaged;
        EXPECT_EQ(LoadOneRecordTable(damaged), 0) << nCut;
        EXPECT_EQ(damaged.GetScenes().GetCount(), 0) << nCut;
    }
    // No record at all is a different case from the empty record of the first cut, and it must
    // fail too.
    OpenRecords({});
    CSceneTable missing;
    EXPECT_EQ(LoadOneRecordTable(missing), 0);
}

// "abcd_p" is shown twice in the first scene and once in the second, which makes 3, so repeats
// within a scene count. Ids must match in full and in case. Null gives 0, although one view has no
// picture.
TEST_F(SceneTable, CountPictureUsesCountsEveryViewOfEveryScene)
{
    AddScene(Table(), "abcd_a", nullptr, nullptr,
             {{"abcd_p", nullptr, nullptr}, {"abcd_q", nullptr, nullptr}, {"abcd_p", nullptr, nullptr}});
    AddScene(Table(), "abcd_b", nullptr, nullptr,
             {{nullptr, nullptr, nullptr}, {"abcd_p", nullptr, nullptr}});
    EXPECT_EQ(Table().CountPictureUses("abcd_p"), 3);
    EXPECT_EQ(Table().CountPictureUses("abcd_q"), 1);
    EXPECT_EQ(Table().CountPictureUses("ABCD_p"), 0);
    EXPECT_EQ(Table().CountPictureUses("abcd_"), 0);
    EXPECT_EQ(Table().CountPictureUses(nullptr), 0);
}

// Calls that name nothing, by an unknown or null id, must leave the table alone without a debug
// halt; null elements and bad view indexes each cause one.
TEST_F(SceneTable, RemovingAndClearing)
{
    AddPicture(Table(), "abcd_p");
    CScenePicture* pQ = AddPicture(Table(), "abcd_q");
    AddPicture(Table(), "abcd_p");
    Table().RemovePictureById("abcd_p");
    Table().RemovePictureById("abcd_none");
    Table().RemovePictureById(nullptr);
    // The list was p, q, p. Removing by id takes the first p, so q moves to index 0 and the second
    // p stays.
    ASSERT_EQ(Table().GetPictures().GetCount(), 2) << "only the first picture of the id goes";
    EXPECT_EQ(Table().GetPictures().GetAt(0), pQ);
    Table().RemovePicture(pQ);
    ASSERT_EQ(Table().GetPictures().GetCount(), 1);

    CScene* pScene = AddScene(Table(), "abcd_s", "T", nullptr, {{"abcd_p", nullptr, nullptr}});
    // The scene has one view, so index 1 is just past the end. The two bad indexes and the three
    // calls with null below make the five halts expected.
    EXPECT_EQ(pScene->GetView(1), nullptr);
    EXPECT_EQ(pScene->GetView(-1), nullptr);
    Table().RemoveScene(nullptr);
    Table().RemovePicture(nullptr);
    EXPECT_EQ(Table().AddScene(nullptr), 0);
    testing_support::ExpectDebugHalts(5, testing::Message() << "bad view indexes and null elements");
    EXPECT_EQ(Table().FindById("abcd_s"), pScene);
    EXPECT_EQ(Table().FindById("abcd_S"), nullptr);
    Table().RemoveScene(pScene);
    EXPECT_EQ(Table().FindById("abcd_s"), nullptr);

    AddScene(Table(), "abcd_s", nullptr, nullptr, {});
    CGameString id;
    // "abcd_s" is taken, so the number 2 is added. The result comes back in the second argument.
    Table().MakeUniqueId("abcd_s", id);
    EXPECT_STREQ(id.GetString(), "abcd_s2");
    // One scene and one picture are still in the table at this point, so both lists have something
    // to lose.
    Table().Clear();
    EXPECT_EQ(Table().GetScenes().GetCount(), 0);
    EXPECT_EQ(Table().GetPictures().GetCount(), 0);
}

} // namespace
