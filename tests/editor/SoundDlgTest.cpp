/*
 * Drives the dialog for one sound and the sound manager dialog through their own buttons, fields
 * and lists, then compares what they show, store and play with worked values. The first fixture
 * puts a recording sound kit behind the game, so playing and stopping become entries and counters
 * in a log, and it adds ready records straight to the game's sound table. The second fixture
 * builds on it with an open manager dialog whose three lists are read back as text. Records must
 * be in the table before that dialog is opened, or the list must be filled again. Messages are
 * collected as differences since the last look, so the order of the checks matters.
 */
#include "editor/dialogs/media/SoundDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/media/SoundFileCheck.h"
#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/world/SoundTable.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingSoundKit.h"
#include "tests/support/SoundFixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace
{

using testing_support::Ctl;
using testing_support::ModalScript;
using ByteVector = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// Shown when OK is pressed before a file has been uploaded. The tests use it both for a fresh
// dialog and as proof that a refused upload left no data behind.
constexpr const char* kMissingData = "Missing sound data.";
constexpr const char* kBadId = "The ID must begin with mywd_ and must be longer than 5 characters.";

// A stereo 16-bit PCM WAV file of silence.
ByteVector StereoWav(int nRate, int nFrames)
{
    // The mono builder is asked for twice as many 16-bit samples, so its data size already fits
    // nFrames stereo frames of 4 bytes. For 11025 frames that is 22050 samples or 44100 bytes, and
    // only header fields need changing afterwards.
    ByteVector mono = testing_support::MakePcmWav(16, nRate, 2 * nFrames);
    mono[22] = 2;                                                // channels
    // The byte rate depends on the channel count and has to be doubled as well. At 22050 Hz it is
    // 88200, so 44100 data bytes last 0.500 seconds. A rate left at its mono value would make the
    // header disagree with itself.
    const uint32_t nByteRate = static_cast<uint32_t>(nRate) * 4; // rate x block
    // WAV numbers are little-endian, so the lowest byte goes to offset 28 and the highest to
    // offset 31.
    for (int i = 0; i < 4; ++i)
        mono[28 + i] = static_cast<uint8_t>(nByteRate >> (8 * i));
    mono[32] = 4; // block
    return mono;
}

class SoundDialogs : public worldfiles_testing::MyWorldFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the next step already needs the game and its sound
        // manager.
        MyWorldFixture::SetUp();
        game()->m_pSoundManager->Init(game(), std::make_unique<testing_support::RecordingSoundKit>(log));
        // Messages shown during the set-up are counted as seen, so that the first call of Said()
        // returns only what the test itself caused.
        nSeen = responder.Messages().size();
    }

    // The messages shown since the last call (or since the set-up), and their kinds.
    Texts Said()
    {
        Texts texts;
        // The kinds belong to the latest call only. A test has to compare them right after the
        // matching Said(), since the next call replaces them.
        kinds.clear();
        for (size_t i = nSeen; i < responder.Messages().size(); ++i)
        {
            texts.push_back(responder.Messages()[i].text);
            kinds.push_back(responder.Messages()[i].kind);
        }
        // Moving the mark makes each message come back once. A second call with nothing new in
        // between returns an empty list, which is how tests check for silence.
        nSeen = responder.Messages().size();
        return texts;
    }

    // Puts the bytes in a file under the test data path and returns that path. The name matters to
    // callers, because the sound dialog derives the new ID from it.
    std::string Write(const std::string& name, const ByteVector& bytes)
    {
        const std::string path = testing_support::DataPath(name);
        EXPECT_TRUE(testing_support::WriteFileBytes(path, bytes));
        return path;
    }

    CSoundTable& table() { return game()->m_sounds; }

    // Adds a wav record with fixed format fields, whatever the bytes say. The returned pointer is
    // the record handed to the table, so a test can watch it change.
    CWavSound* AddWav(const char* pId, const ByteVector& bytes)
    {
        auto* pSound = new CWavSound;
        pSound->GetId().SetName(pId);
        pSound->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // These codes appear in the dialogs as 16bit PCM and 22050Hz, and the duration of 1234 as
        // 1.234 secs. The tests pass 8-bit 8000 Hz files here, so a label with these values shows
        // that it was built from the stored fields and not from the file's header.
        pSound->m_nFormat = 3;
        pSound->m_nRate = 4;
        pSound->m_nChannels = 1;
        pSound->m_nDuration = 1234;
        table().AddWavSound(pSound);
        return pSound;
    }

    // Adds a mod base parsed from a generated module. The pattern count becomes the base's maximal
    // patterns, while the size shown for it covers no patterns: it is 600 bytes for a module of 2
    // patterns as well as for one of 3.
    CModBase* AddBase(const char* pId, int nPatterns)
    {
        const ByteVector file = testing_support::MakeProTrackerMod(nPatterns, 300).Whole();
        auto* pBase = new CModBase;
        pBase->GetId().SetName(pId);
        pBase->ParseMod(file.data(), static_cast<uint32_t>(file.size()));
        table().AddModBase(pBase);
        return pBase;
    }

    // Adds a music that refers to its base by ID. Its displayed size is the 1084-byte header plus
    // 1024 bytes for each pattern, without samples, so 3 patterns give 4156 bytes.
    CModMusic* AddMusic(const char* pId, const char* pBase, int nPatterns)
    {
        const ByteVector file = testing_support::MakeProTrackerMod(nPatterns, 300).Whole();
        auto* pMusic = new CModMusic;
        pMusic->GetId().SetName(pId);
        pMusic->m_ModBaseId.Assign(pBase);
        pMusic->ParseMod(file.data(), static_cast<uint32_t>(file.size()));
        table().AddModMusic(pMusic);
        return pMusic;
    }

    // OK pressed: whether the dialog ended accepted, and the messages it showed.
    bool PressOk(CSoundDlg& dlg)
    {
        // The value -1 is neither Accepted nor Rejected. Without it, a dialog accepted by an
        // earlier press would still report Accepted after a later press was refused. Messages are
        // not returned here; the caller gets them from Said().
        dlg.setResult(-1);
        Ctl<QPushButton>(&dlg, 1)->click();
        return dlg.result() == QDialog::Accepted;
    }

    // Filled by the recording kit that the set-up installs. Several tests compare its counters
    // with a value saved just before the step under test, because earlier steps may have stopped
    // sound too.
    testing_support::SoundKitLog log;
    size_t nSeen = 0;
    std::vector<platform::MessageKind> kinds;
};

TEST_F(SoundDialogs, NewWavDialogWantsDataBeforeItLooksAtTheId)
{
    // The type of the null pointer picks the constructor, and with it the kind of sound the dialog
    // is for. A plain nullptr would fit more than one overload.
    CSoundDlg dlg(frame.get(), static_cast<const CWavSound*>(nullptr));
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), " Velmoran Editor - Sound");
    EXPECT_EQ(Ctl<CEditBox>(&dlg, 1060)->text(), "mywd_");
    EXPECT_FALSE(Ctl<QPushButton>(&dlg, 1405)->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(&dlg, 1407)->isVisibleTo(&dlg));
    // The field for the maximal patterns is created for a mod base only, so a wav dialog has no
    // such child at all.
    EXPECT_EQ(dlg.findChild<QWidget*>("1061"), nullptr);

    EXPECT_FALSE(PressOk(dlg));
    // The untouched ID mywd_ would be refused too, so getting this one message shows that the data
    // is checked first.
    EXPECT_EQ(Said(), Texts{kMissingData});
    EXPECT_EQ(kinds, std::vector<platform::MessageKind>{platform::MessageKind::Plain});
    // The log started empty, so a single press of OK stops sounds and music once each, even though
    // the dialog is then refused.
    EXPECT_EQ(log.stopAllSounds, 1);
    EXPECT_EQ(log.stopAllMusic, 1);
}

TEST_F(SoundDialogs, UploadedWavGivesCodesInfoAndAnIdFromTheFileName)
{
    const CWavSound* pOld = AddWav("mywd_old", testing_support::MakePcmWav(8, 8000, 100));
    CSoundDlg dlg(frame.get(), pOld);
    dlg.OnInitDialog();
    EXPECT_EQ(Ctl<QLabel>(&dlg, 1188)->text(), "16bit PCM 22050Hz mono,1.234 secs,144 bytes");

    // 11025 frames at 22050 Hz last half a second. The stereo file also differs from the old
    // record in its channels, duration and size, so a label that was not refreshed cannot pass.
    const ByteVector file = StereoWav(22050, 11025);
    ASSERT_TRUE(dlg.UploadFile(QString::fromStdString(Write("base_chime.wav", file))));
    // The world prefix in the file name is replaced, not kept: base_chime becomes mywd_chime.
    EXPECT_EQ(Ctl<CEditBox>(&dlg, 1060)->text(), "mywd_chime");
    EXPECT_EQ(Ctl<QLabel>(&dlg, 1188)->text(),
              QString("16bit PCM 22050Hz stereo,0.500 secs,%1 bytes").arg(file.size()));
    EXPECT_TRUE(Ctl<QPushButton>(&dlg, 1405)->isEnabled());
    const CWavSound& work = *dlg.m_pWavWork;
    EXPECT_EQ(std::vector<int>({work.m_nFormat, work.m_nRate, work.m_nChannels, work.m_nDuration}),
              std::vector<int>({3, 4, 2, 500}));
    // The working copy holds the whole file byte for byte, header included, which is why the size
    // label shows the file's size.
    EXPECT_EQ(ByteVector(work.GetData(), work.GetData() + work.GetDataSize()), file);

    ASSERT_TRUE(PressOk(dlg));
    EXPECT_STREQ(work.GetId().GetName(), "mywd_chime");
    // Accepting changes the working copy only. Copying it back to the record is left to the code
    // that opened the dialog, as the edit test of the manager dialog shows.
    EXPECT_STREQ(pOld->GetId().GetName(), "mywd_old");
    EXPECT_EQ(Said(), Texts{});
}

// Each refused file gives one message of the stop kind, leaves the ID field at its bare prefix and
// stores no data, which the following press of OK confirms.
TEST_F(SoundDialogs, RefusedUploadsSayWhyWithTheStopIconAndChangeNothing)
{
    struct Case
    {
        const char* pName;
        ByteVector file;
        int nKind;
        std::string message;
    };
    ByteVector unknownTag = testing_support::MakeProTrackerMod(1, 100).Whole();
    // The channel tag of a ProTracker module lies at offset 1080, at the end of the 1084-byte
    // header. Only these 4 bytes change, so the file is refused for its tag alone.
    std::copy_n("FLT4", 4, unknownTag.begin() + 1080);
    // The long file has 65500 sample bytes, and its 44-byte header brings it to 65544. The cut
    // module keeps only 500 bytes, so it ends before the tag and is reported as damaged, although
    // the module it was cut from has an unknown tag.
    const Case cases[] = {
        {"fast.wav", StereoWav(44100, 100), kSoundWav,
         "Only 8000/11025/16000/22050 sample rates are supported."},
        {"long.wav", testing_support::MakePcmWav(8, 8000, 65500), kSoundWav, kWavTooLargeMessage},
        {"odd.mod", unknownTag, kSoundModBase, "The MOD file's channel tag is unknown."},
        {"cut.mod", ByteVector(unknownTag.begin(), unknownTag.begin() + 500), kSoundModMusic,
         "The MOD file is damaged: it is shorter than its header."},
    };
    for (const Case& c : cases)
    {
        const QString path = QString::fromStdString(Write(c.pName, c.file));
        std::unique_ptr<CSoundDlg> pDlg =
            c.nKind == kSoundWav
                ? std::make_unique<CSoundDlg>(frame.get(), static_cast<const CWavSound*>(nullptr))
            : c.nKind == kSoundModBase
                ? std::make_unique<CSoundDlg>(frame.get(), static_cast<const CModBase*>(nullptr))
                : std::make_unique<CSoundDlg>(frame.get(), static_cast<const CModMusic*>(nullptr));
        pDlg->OnInitDialog();
        EXPECT_FALSE(pDlg->UploadFile(path)) << c.pName;
        EXPECT_EQ(Said(), Texts{c.message}) << c.pName;
        EXPECT_EQ(kinds, std::vector<platform::MessageKind>{platform::MessageKind::Stop}) << c.pName;
        EXPECT_EQ(Ctl<CEditBox>(pDlg.get(), 1060)->text(), "mywd_") << c.pName;
        // This press must come after the stop message has been read, because Said() replaces the
        // kinds when it fetches the message about missing data.
        EXPECT_FALSE(PressOk(*pDlg)) << c.pName;
        EXPECT_EQ(Said(), Texts{kMissingData}) << c.pName;
    }
}

TEST_F(SoundDialogs, IdsAreUniqueWithinOneKindOnly)
{
    CWavSound* pWav = AddWav("mywd_bell", testing_support::MakePcmWav(8, 8000, 100));
    AddBase("mywd_tune", 1);
    const std::string wavPath = Write("wav.wav", testing_support::MakePcmWav(8, 8000, 100));
    const std::string modPath = Write("mod.mod", testing_support::MakeProTrackerMod(1, 100).Whole());
    struct Case
    {
        int nKind;
        const char* pId;
        const char* pMessage; // null: accepted
    };
    // The table holds a wav called bell and a mod base called tune. The same ID is refused within
    // its own kind and accepted for another. The last two cases fail on form: one has a different
    // prefix, and mywd_ is exactly 5 characters long where more than 5 are needed.
    const Case cases[] = {
        {kSoundWav, "mywd_bell", "Another wav sound with the same ID already exists."},
        {kSoundWav, "mywd_tune", nullptr},
        {kSoundModBase, "mywd_bell", nullptr},
        {kSoundModBase, "mywd_tune", "Another mod base with the same ID already exists."},
        {kSoundModMusic, "mywd_tune", nullptr},
        {kSoundWav, "base_bell", kBadId},
        {kSoundModMusic, "mywd_", kBadId},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CSoundDlg> pDlg =
            c.nKind == kSoundWav
                ? std::make_unique<CSoundDlg>(frame.get(), static_cast<const CWavSound*>(nullptr))
            : c.nKind == kSoundModBase
                ? std::make_unique<CSoundDlg>(frame.get(), static_cast<const CModBase*>(nullptr))
                : std::make_unique<CSoundDlg>(frame.get(), static_cast<const CModMusic*>(nullptr));
        pDlg->OnInitDialog();
        // Data goes in first, since without it OK would stop at the missing data and never reach
        // the ID. The ID is typed afterwards because an upload overwrites that field.
        ASSERT_TRUE(pDlg->UploadFile(QString::fromStdString(c.nKind == kSoundWav ? wavPath : modPath)));
        Ctl<CEditBox>(pDlg.get(), 1060)->setText(c.pId);
        EXPECT_EQ(PressOk(*pDlg), c.pMessage == nullptr) << c.nKind << " " << c.pId;
        EXPECT_EQ(Said(), c.pMessage ? Texts{c.pMessage} : Texts{}) << c.nKind << " " << c.pId;
    }

    // The record edited keeps its own id.
    CSoundDlg dlg(frame.get(), pWav);
    dlg.OnInitDialog();
    EXPECT_TRUE(PressOk(dlg));
}

TEST_F(SoundDialogs, ModBaseDialogShowsAndClampsItsMaximalPatterns)
{
    CSoundDlg dlg(frame.get(), static_cast<const CModBase*>(nullptr));
    dlg.OnInitDialog();
    EXPECT_FALSE(Ctl<QPushButton>(&dlg, 1405)->isVisibleTo(&dlg));
    EXPECT_FALSE(Ctl<QPushButton>(&dlg, 1407)->isVisibleTo(&dlg));
    // The pointer stays valid across the upload, which updates this same field from 0 to the 3
    // patterns of the file.
    CEditBox* pMax = Ctl<CEditBox>(&dlg, 1061);
    EXPECT_EQ(pMax->text(), "0");
    EXPECT_EQ(Ctl<QLabel>(&dlg, 1188)->text(), "0 bytes");

    ASSERT_TRUE(dlg.UploadFile(
        QString::fromStdString(Write("mywd_bank.mod", testing_support::MakeProTrackerMod(3, 300).Whole()))));
    EXPECT_EQ(pMax->text(), "3");
    EXPECT_EQ(Ctl<CEditBox>(&dlg, 1060)->text(), "mywd_bank");
    EXPECT_EQ(Ctl<QLabel>(&dlg, 1188)->text(), "600 bytes");
    EXPECT_EQ(dlg.m_pModBaseWork->GetChannelCount(), 4);

    struct Case
    {
        const char* pTyped;
        int nStored;
    };
    // The stored value is kept within 0 to 65535, so 70000 becomes 65535 and -4 becomes 0. The
    // number of patterns in the uploaded file sets no limit: 12 is stored although the file has 3.
    for (const Case& c : {Case{"70000", 65535}, Case{"-4", 0}, Case{"12", 12}})
    {
        pMax->setText(c.pTyped);
        // One dialog object serves all three cases. Accepting ends the dialog but does not destroy
        // it, so its field and working copy can be used again.
        ASSERT_TRUE(PressOk(dlg)) << c.pTyped;
        EXPECT_EQ(dlg.m_pModBaseWork->m_nMaxPatterns, c.nStored) << c.pTyped;
    }
}

TEST_F(SoundDialogs, RecordOfAnotherWorldIsNeverWritten)
{
    CWavSound* pForeign = AddWav("bsnd_gong", testing_support::MakePcmWav(8, 8000, 100));
    CSoundDlg dlg(frame.get(), pForeign);
    dlg.OnInitDialog();
    EXPECT_EQ(Ctl<CEditBox>(&dlg, 1060)->text(), "bsnd_gong");
    ASSERT_TRUE(dlg.UploadFile(QString::fromStdString(Write("other.wav", StereoWav(22050, 100)))));
    // PressOk() is not used here because it returns false both for a dialog that stays open and
    // for one that was rejected. OK on a record of another world has to close the dialog as
    // Rejected, without a message.
    dlg.setResult(-1);
    Ctl<QPushButton>(&dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_STREQ(pForeign->GetId().GetName(), "bsnd_gong");
    // The old size is 100 sample bytes plus the 44-byte header. The upload of 444 bytes reached
    // the working copy only.
    EXPECT_EQ(pForeign->GetDataSize(), 144);
    EXPECT_EQ(Said(), Texts{});
}

TEST_F(SoundDialogs, PlayAndStopPlayTheWorkingCopy)
{
    CSoundDlg wav(frame.get(), static_cast<const CWavSound*>(nullptr));
    wav.OnInitDialog();
    ASSERT_TRUE(wav.UploadFile(
        QString::fromStdString(Write("ding.wav", testing_support::MakePcmWav(16, 8000, 800)))));
    Ctl<QPushButton>(&wav, 1405)->click();
    ASSERT_EQ(log.samplePlays.size(), 1u);
    EXPECT_EQ(log.samplePlays[0].volume, platform::SoundKit::kMaxVolume);
    // The new sound was never added to the table, so the sample played can only come from the
    // dialog's working copy.
    EXPECT_EQ(log.samplePlays[0].sample, wav.m_pWavWork->GetVoice(10));
    const int nStops = log.stopAllSounds;
    Ctl<QPushButton>(&wav, 1407)->click();
    EXPECT_EQ(log.stopAllSounds, nStops + 1);

    AddBase("mywd_bank", 2);
    CModMusic* pMusic = AddMusic("mywd_song", "mywd_bank", 2);
    CSoundDlg mod(frame.get(), pMusic);
    mod.OnInitDialog();
    EXPECT_EQ(Ctl<QLabel>(&mod, 1188)->text(), QString("%1 bytes").arg(2 * 1024 + 1084));
    Ctl<QPushButton>(&mod, 1405)->click();
    // One entry means the module was started once, and its value true means it was started as a
    // loop.
    EXPECT_EQ(log.moduleLoopsPlayed, std::vector<bool>{true});
    const int nMusicStops = log.stopAllMusic;
    // Closing by Cancel stops the music as well. The manager dialog behaves differently: its
    // Cancel lets the music play on.
    mod.reject();
    EXPECT_EQ(log.stopAllMusic, nMusicStops + 1);
}

class ManageSounds : public SoundDialogs
{
protected:
    void TearDown() override
    {
        // The dialog was built on the frame, so it is destroyed before the base class tears down
        // what it depends on.
        dlg.reset();
        SoundDialogs::TearDown();
    }

    // Opens the manager on the records that exist at this moment. The list pointers belong to the
    // dialog and are valid only as long as it lives.
    void Open()
    {
        dlg = std::make_unique<CManageSoundsDlg>(frame.get());
        dlg->OnInitDialog();
        wavs = Ctl<CXListCtrl>(dlg.get(), 1187);
        bases = Ctl<CXListCtrl>(dlg.get(), 1189);
        mods = Ctl<CXListCtrl>(dlg.get(), 1193);
    }

    // Returns the texts of one row in column order, so a whole row can be compared at once.
    static Texts Row(const CXListCtrl* pList, int nRow)
    {
        Texts texts;
        for (int nColumn = 0; nColumn < pList->columnCount(); ++nColumn)
            texts.push_back(pList->GetItemText(nRow, nColumn).toStdString());
        return texts;
    }

    // The numbers are looked up within the manager dialog. The same number can mean another
    // control in the sound dialog: 1188 is a label there and a button here.
    void Click(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }

    std::unique_ptr<CManageSoundsDlg> dlg;
    CXListCtrl* wavs = nullptr;
    CXListCtrl* bases = nullptr;
    CXListCtrl* mods = nullptr;
};

TEST_F(ManageSounds, ListsShowEachKindsColumnsForTheFilteredWorld)
{
    AddWav("mywd_bell", testing_support::MakePcmWav(8, 8000, 100));
    AddWav("bsnd_gong", testing_support::MakePcmWav(8, 8000, 100));
    AddBase("mywd_bank", 2);
    AddMusic("mywd_song", "mywd_bank", 3);
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage sounds");
    // The list opens filtered to the edited world, so bsnd_gong is in the table but not in the
    // list, and the row count below stays 1.
    EXPECT_EQ(Row(wavs, 0), (Texts{"mywd_bell", "1.234 secs", "16bit PCM 22050Hz mono", "144 bytes"}));
    // The fourth column shows the maximal patterns. The base was made with 2, yet it shows 3
    // because the music that plays with it has 3 patterns.
    EXPECT_EQ(Row(bases, 0), (Texts{"mywd_bank", "4", "31", "3", "600 bytes"}));
    EXPECT_EQ(Row(mods, 0), (Texts{"mywd_song", "4", "3", "4156 bytes"}));
    EXPECT_EQ(wavs->GetItemCount(), 1);

    QComboBox* pFilter = Ctl<QComboBox>(dlg.get(), 1095);
    Texts worlds;
    for (int i = 0; i < pFilter->count(); ++i)
        worlds.push_back(pFilter->itemText(i).toStdString());
    // The worlds bsnd and bmus each appear once in the filter, while base and bres are not
    // offered.
    EXPECT_EQ(std::count_if(worlds.begin(), worlds.end(),
                            [](const std::string& s) { return s.find("(bsnd)") != s.npos; }),
              1);
    EXPECT_EQ(std::count_if(worlds.begin(), worlds.end(),
                            [](const std::string& s) { return s.find("(bmus)") != s.npos; }),
              1);
    EXPECT_EQ(std::count_if(worlds.begin(), worlds.end(),
                            [](const std::string& s)
                            { return s.find("(base)") != s.npos || s.find("(bres)") != s.npos; }),
              0);
    // The first entry lifts the filter. The list must then have as many rows as the table has wav
    // sounds, including those that came with other worlds.
    pFilter->setCurrentIndex(0);
    EXPECT_EQ(testing_support::ListRowTexts(wavs).size(),
              static_cast<size_t>(table().GetWavSounds().GetCount()));
}

TEST_F(ManageSounds, ButtonsFollowTheSelectionAndEveryCommandStopsSound)
{
    AddWav("mywd_bell", testing_support::MakePcmWav(8, 8000, 100));
    AddWav("mywd_chime", testing_support::MakePcmWav(8, 8000, 100));
    Open();
    // The first wav is selected on opening, so the buttons that need a wav are enabled from the
    // start. The next group needs a selected mod base or music, and both lists are empty for this
    // world. The last group works without a selection.
    for (int nId : {1185, 1186, 1183})
        EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), nId)->isEnabled()) << nId;
    for (int nId : {1191, 1192, 1195, 1196, 1197})
        EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), nId)->isEnabled()) << nId;
    for (int nId : {1184, 1188, 1190, 1194, 1198})
        EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), nId)->isEnabled()) << nId;

    Click(1183);
    ASSERT_EQ(log.samplePlays.size(), 1u);
    // Saved after playing, so that only the stop caused by the change of selection is counted.
    const int nStops = log.stopAllSounds;
    testing_support::SelectListRow(wavs, "mywd_chime");
    EXPECT_EQ(log.stopAllSounds, nStops + 1);
    wavs->SetCurSel(-1);
    EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), 1183)->isEnabled());

    const int nMusicStops = log.stopAllMusic;
    // Cancel leaves the music alone, while OK, pressed next on the same dialog object, stops it
    // once.
    dlg->reject();
    EXPECT_EQ(log.stopAllMusic, nMusicStops);
    Click(1);
    EXPECT_EQ(log.stopAllMusic, nMusicStops + 1);
}

TEST_F(ManageSounds, DeleteAsksOnlyTheRemoveQuestionAndRefusesABaseThatAMusicPlays)
{
    AddBase("mywd_bank", 1);
    AddBase("mywd_tune", 1);
    AddMusic("mywd_song", "mywd_tune", 1);
    Open();
    // The base the music plays stays, its music named, nothing asked.
    testing_support::SelectListRow(bases, "mywd_tune");
    Click(1192);
    EXPECT_EQ(Said(), Texts{"This mod base is used by the music mywd_song. You can't delete this."});
    EXPECT_NE(table().FindModBase("mywd_tune"), nullptr);
    EXPECT_EQ(bases->GetItemCount(), 2);

    testing_support::SelectListRow(bases, "mywd_bank");
    // Only the first question is answered with No. The second press finds no queued answer and the
    // responder's default confirms the removal, so two questions are asked but only one base goes.
    responder.QueueAnswer(platform::MessageButton::No);
    Click(1192);
    EXPECT_EQ(bases->GetItemCount(), 2);
    Click(1192);
    EXPECT_EQ(Said(), Texts(2, "Are you sure you want to remove this sound?"));
    EXPECT_EQ(kinds, std::vector<platform::MessageKind>(2, platform::MessageKind::YesNo));
    EXPECT_EQ(table().FindModBase("mywd_bank"), nullptr);
    EXPECT_EQ(bases->GetItemCount(), 1);
    EXPECT_EQ(mods->GetItemCount(), 1);
}

TEST_F(ManageSounds, DeleteIsNeverOfferedForAnotherWorldsSound)
{
    AddWav("bsnd_gong", testing_support::MakePcmWav(8, 8000, 100));
    AddBase("bsnd_bank", 1);
    AddMusic("bsnd_song", "bsnd_bank", 1);
    Open();
    // Under the world filter these rows would not be listed and could not be selected.
    Ctl<QComboBox>(dlg.get(), 1095)->setCurrentIndex(0); // (all)
    struct Case
    {
        CXListCtrl* pList;
        const char* pId;
        int nEdit;
        int nDelete;
    };
    for (const Case& c : {Case{wavs, "bsnd_gong", 1185, 1186}, Case{bases, "bsnd_bank", 1191, 1192},
                          Case{mods, "bsnd_song", 1195, 1196}})
    {
        testing_support::SelectListRow(c.pList, c.pId);
        EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), c.nEdit)->isEnabled()) << c.pId;
        EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), c.nDelete)->isEnabled()) << c.pId;
        // The button is enabled by force to reach the command behind it. The command has to refuse
        // by itself, without asking and without a message, and not depend on the disabled button.
        Ctl<QPushButton>(dlg.get(), c.nDelete)->setEnabled(true);
        Click(c.nDelete);
    }
    EXPECT_EQ(Said(), Texts{});
    EXPECT_NE(table().FindWavSound("bsnd_gong"), nullptr);
    EXPECT_NE(table().FindModBase("bsnd_bank"), nullptr);
    EXPECT_NE(table().FindModMusic("bsnd_song"), nullptr);
}

TEST_F(ManageSounds, AddModChoosesItsBaseAndRaisesTheBaseMaximalPatterns)
{
    // Only this test's base: the kit's worlds bring their own.
    while (table().GetModBases().GetCount() > 0)
        table().RemoveModBase(table().GetModBases().GetAt(0));
    Open();
    Click(1194);
    EXPECT_EQ(Said(), Texts{"Add a mod base first: a mod music plays with the samples of a mod base."});

    CModBase* pBase = AddBase("mywd_bank", 1);
    // The base was added after the dialog had opened, so its list has to be filled again.
    dlg->FillModBaseList(nullptr);
    const QString path =
        QString::fromStdString(Write("song.mod", testing_support::MakeProTrackerMod(4, 300).Whole()));
    // Cancel on the base's choice adds nothing, and the try of the new music on Ok leaves the base as it was.
    {
        // The script names the dialogs in the order they open and acts on each: the sound dialog
        // is accepted, then the choice of the base is cancelled. The block ends this script before
        // the next one is set up.
        ModalScript cancelled({{"CSoundDlg",
                                [path](QDialog* pDlg)
                                {
                                    static_cast<CSoundDlg*>(pDlg)->UploadFile(path);
                                    ModalScript::Press(pDlg, 1);
                                }},
                               {"CSelectModBaseDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, 2); }}});
        Click(1194);
        EXPECT_TRUE(cancelled.Done());
    }
    EXPECT_EQ(table().FindModMusic("mywd_song"), nullptr);
    // The new music has 4 patterns and the base allows 1. The base must not keep a raised value
    // when the music is not added.
    EXPECT_EQ(pBase->m_nMaxPatterns, 1);

    ModalScript script({{"CSoundDlg",
                         [path](QDialog* pDlg)
                         {
                             static_cast<CSoundDlg*>(pDlg)->UploadFile(path);
                             ModalScript::Press(pDlg, 1);
                         }},
                        {"CSelectModBaseDlg", [](QDialog* pDlg)
                         {
                             EXPECT_EQ(pDlg->windowTitle(), "Velmoran Editor - Select mod base");
                             EXPECT_EQ(Ctl<QComboBox>(pDlg, 1573)->currentText(), "mywd_bank");
                             ModalScript::Press(pDlg, 1);
                         }}});
    Click(1194);
    EXPECT_TRUE(script.Done());
    const CModMusic* pMusic = table().FindModMusic("mywd_song");
    ASSERT_NE(pMusic, nullptr);
    EXPECT_STREQ(pMusic->m_ModBaseId.GetString(), "mywd_bank");
    // Once the music is really added, the base rises from 1 to the 4 patterns the music needs, and
    // the base list shows the new value too.
    EXPECT_EQ(pBase->m_nMaxPatterns, 4);
    EXPECT_EQ(testing_support::ListCurrentText(mods), "mywd_song");
    EXPECT_EQ(Row(bases, 0)[3], "4");
}

TEST_F(ManageSounds, EditCopiesTheWorkingCopyBackUnderItsNewId)
{
    CWavSound* pSound = AddWav("mywd_bell", testing_support::MakePcmWav(8, 8000, 100));
    const int nSounds = table().GetWavSounds().GetCount();
    Open();
    // 1103 frames of 4 bytes plus the 44-byte header give 4456 bytes, and 1103 / 11025 is shown as
    // 0.100 secs.
    const QString path = QString::fromStdString(Write("gong.wav", StereoWav(11025, 1103)));
    ModalScript script({{"CSoundDlg", [path](QDialog* pDlg)
                         {
                             static_cast<CSoundDlg*>(pDlg)->UploadFile(path);
                             ModalScript::Press(pDlg, 1);
                         }}});
    Click(1185);
    EXPECT_TRUE(script.Done());
    // The pointer taken before the edit now shows the new ID, so the record was changed in place.
    // The unchanged count below rules out an added copy.
    EXPECT_STREQ(pSound->GetId().GetName(), "mywd_gong");
    EXPECT_EQ(Row(wavs, 0), (Texts{"mywd_gong", "0.100 secs", "16bit PCM 11025Hz stereo", "4456 bytes"}));
    EXPECT_EQ(table().GetWavSounds().GetCount(), nSounds);
}

TEST_F(ManageSounds, DeleteSelectsTheRowNowAtTheSameIndex)
{
    for (const char* pId : {"mywd_a", "mywd_b", "mywd_c"})
        AddWav(pId, testing_support::MakePcmWav(8, 8000, 100));
    Open();
    testing_support::SelectListRow(wavs, "mywd_b");
    Click(1186);
    EXPECT_EQ(testing_support::ListRowTexts(wavs), (Texts{"mywd_a", "mywd_c"}));
    // mywd_b was at index 1, and mywd_c moves up to it. When mywd_c is deleted as well, index 1 no
    // longer exists, so nothing is selected and the delete button is disabled, although mywd_a
    // remains.
    EXPECT_EQ(testing_support::ListCurrentText(wavs), "mywd_c");
    Click(1186);
    EXPECT_EQ(testing_support::ListCurrentText(wavs), "");
    EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), 1186)->isEnabled());
}

} // namespace

TEST_F(ManageSounds, MusicLeftPlayingByCancelStopsWhenTheWorldCloses)
{
    AddBase("mywd_bank", 2);
    AddMusic("mywd_song", "mywd_bank", 2);
    Open();
    testing_support::SelectListRow(mods, "mywd_song");
    Click(1197);
    ASSERT_EQ(log.moduleLoopsPlayed, std::vector<bool>{true});
    dlg->reject();
    // The counters are saved after Cancel, so that only stops caused by closing the world can
    // raise them.
    const int nMusicStops = log.stopAllMusic;
    const int nSoundStops = log.stopAllSounds;

    // The world is marked as unmodified so that unsaved changes do not get in the way of closing
    // it.
    frame->SetModified(false);
    ASSERT_TRUE(frame->ConfirmClose(false));
    EXPECT_EQ(frame->m_pWorld, nullptr);
    // Closing may stop the music more than once, so the test asks for an increase and not for an
    // exact count.
    EXPECT_GT(log.stopAllMusic, nMusicStops);
    EXPECT_GT(log.stopAllSounds, nSoundStops);
}
