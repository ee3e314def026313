/*
 * Lets the user list, play, upload, edit and delete three kinds of sound record: wav sounds, mod
 * bases that hold samples, and mod musics that name a base. The manager dialog shows one list per
 * kind and runs the edit dialog for Add and Edit. The edit dialog works on a private copy, so
 * uploading and playing there leave the table's record alone; after OK the copy is written to the
 * record, or to a new one that is handed to the table. A new music must also be given a base
 * before it can be added. Playback uses the record or working copy directly, so sound is stopped
 * before commands that replace, edit or delete data.
 */
#include "editor/dialogs/media/SoundDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/EditorHolds.h"
#include "editor/Image/UploadReader.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "editor/dialogs/media/MediaHelpers.h"
#include "editor/dialogs/media/SoundFileCheck.h"
#include "engine/game/Game.h"
#include "engine/game/References.h"
#include "engine/game/SoundManager.h"
#include "engine/world/SoundTable.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace
{

constexpr const char* kCaption = "Velmoran Editor";
constexpr const char* kRemoveQuestion = "Are you sure you want to remove this sound?";
constexpr const char* kNoModBase = "Add a mod base first: a mod music plays with the samples of a mod base.";
constexpr int kPlayVolume = 10;

// Control ids of the edit dialog.
constexpr int kIdEdit = 1060;
constexpr int kMaxPatternsEdit = 1061;
// The same number as kWavStop below. The two ids belong to different dialogs, so looking one up in
// its own dialog cannot find the other.
constexpr int kInfoStatic = 1188;
constexpr int kBrowseButton = 1402;
constexpr int kPlayButton = 1405;
constexpr int kStopButton = 1407;

// Control ids of the manager.
constexpr int kWorldCombo = 1095;
constexpr int kWavList = 1187;
constexpr int kModBaseList = 1189;
constexpr int kModList = 1193;
constexpr int kWavPlay = 1183, kWavAdd = 1184, kWavEdit = 1185, kWavDelete = 1186, kWavStop = 1188;
constexpr int kBaseAdd = 1190, kBaseEdit = 1191, kBaseDelete = 1192;
constexpr int kModAdd = 1194, kModEdit = 1195, kModDelete = 1196, kModPlay = 1197, kModStop = 1198;

constexpr int kModBaseCombo = 1573;

// Gives null without a game, and also when the game has no sound manager, so callers need to test
// only this one result before playing.
CSoundManager* SoundManagerOf(CGame* pGame)
{
    return pGame ? pGame->m_pSoundManager : nullptr;
}

void SayStop(const std::string& text)
{
    platform::MessageBox(text, kCaption, platform::MessageKind::Stop);
}

QString Bytes(uint32_t nBytes)
{
    return QString::asprintf("%u bytes", nBytes);
}

// The remainder is padded to three digits so that it reads as a decimal fraction: 1250 becomes
// "1.250 secs" and 2070 becomes "2.070 secs", not "2.70".
QString Seconds(uint32_t nMilliseconds)
{
    return QString::asprintf("%u.%03u secs", nMilliseconds / 1000, nMilliseconds % 1000);
}

// The duplicate message names the kind because ids are compared only within the list of the same
// kind, see IsIdTaken.
EditRules SoundRules(int nKind)
{
    EditRules rules;
    rules.nNameCtl = 0;
    rules.pDuplicateId = nKind == kSoundWav       ? "Another wav sound with the same ID already exists."
                         : nKind == kSoundModBase ? "Another mod base with the same ID already exists."
                                                  : "Another mod music with the same ID already exists.";
    return rules;
}

// The whole file; false when it cannot be read.
bool ReadWholeFile(const QString& path, std::vector<uint8_t>& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // readAll reports no failure itself and may return only part of the data, so the file's error
    // state is tested after the read.
    const QByteArray data = file.readAll();
    bytes.assign(data.begin(), data.end());
    return file.error() == QFileDevice::NoError;
}

// The id an uploaded file gives its record: its name without folder and extension, in the current world.
std::string IdFromFileName(const std::string& path)
{
    std::string id = UploadDefaultName(path);
    ApplyWorldPrefix(id);
    return id;
}

// One list of the manager: its columns at their starting widths, sized to the list.
void SetUpList(CXListCtrl* pList, std::initializer_list<ListColumn> columns)
{
    int nColumn = 0;
    for (const ListColumn& column : columns)
        ListInsertColumn(pList, Qt::AlignCenter, column.pHeading, nColumn++, column.nWidth);
    pList->KeepColumnsFitted();
}

// Rebuilds a list from the records that pass the filter. The row then selected: the record to select, else
// the row selected before (row 0 when none was), none when that row is past the end.
template <class T, class TTexts>
void FillSoundList(CXListCtrl* pList, const CGameArray<T>& records, const CWorldFilter& filter,
                   const T* pSelect, TTexts rowTexts)
{
    // Read before the rows are deleted, as clearing the list loses the selection.
    const int nBefore = pList->GetCurSel();
    // Keeps ItemChanged from firing while rows come and go; its slots stop playback and update
    // buttons. Callers must therefore update the buttons themselves after the fill, as the three
    // Fill methods of the manager do.
    const QSignalBlocker quiet(pList);
    pList->setUpdatesEnabled(false);
    pList->DeleteAllItems();
    for (int i = 0; i < records.GetCount(); ++i)
    {
        T* pRecord = records.GetAt(i);
        if (pRecord && filter.Passes(pRecord->GetId()))
        {
            const QStringList texts = rowTexts(*pRecord);
            // The row carries the address of its record, which is how the selection is found again
            // below. Rows must be rebuilt after a record is deleted, or they would keep a dangling
            // address.
            const int nRow = pList->InsertItem(texts.first(), reinterpret_cast<uintptr_t>(pRecord));
            for (int nColumn = 1; nColumn < texts.size(); ++nColumn)
                pList->SetItemText(nRow, nColumn, texts[nColumn]);
        }
    }
    // With no earlier selection, row 0 is taken if there are rows, while an empty list stays at
    // -1. An earlier row number is kept as it is: after the record in row 2 is deleted, the record
    // that followed it moves up into row 2 and is selected.
    int nRow = nBefore < 0 && pList->GetItemCount() > 0 ? 0 : nBefore;
    // Does nothing without a record to select. A record that the filter hides has no row, so the
    // choice made above stands.
    for (int n = 0; pSelect && n < pList->GetItemCount(); ++n)
    {
        if (pList->GetItemData(n) == reinterpret_cast<uintptr_t>(pSelect))
            nRow = n;
    }
    pList->SetCurSel(nRow);
    pList->setUpdatesEnabled(true);
}

// An id without a name shows as an empty cell.
QString IdText(const CNamedRef& id)
{
    return QString::fromLatin1(id.GetName() ? id.GetName() : "");
}

// The texts must stand in the order of the columns OnInitDialog gives the wav list: id, length,
// format, size. The same holds for the two row functions below and their lists.
QStringList WavRow(const CWavSound& sound)
{
    std::string format;
    FormatWavInfo(&sound, format);
    return {IdText(sound.GetId()), Seconds(sound.m_nDuration), QString::fromLatin1(format),
            Bytes(sound.GetDataSize())};
}

QStringList ModBaseRow(const CModBase& base)
{
    return {IdText(base.GetId()), QString::number(base.GetChannelCount()),
            QString::number(base.GetSampleCount()), QString::number(base.m_nMaxPatterns),
            Bytes(base.GetSampleBytes())};
}

QStringList ModRow(const CModMusic& music)
{
    return {IdText(music.GetId()), QString::number(music.GetChannelCount()),
            QString::number(music.GetPatternCount()), Bytes(music.GetDataSize())};
}

// A record takes the working copy: every field and the id (a mod base's copy keeps its own id).
void CopyRecord(CWavSound& record, const CWavSound& work)
{
    record.CopyFrom(work);
}

void CopyRecord(CModBase& record, const CModBase& work)
{
    record.GetId().CopyFrom(work.GetId());
    record.CopyFrom(work);
}

void CopyRecord(CModMusic& record, const CModMusic& work)
{
    record.CopyFrom(work);
}

// Refused, naming the holder, when the design names the record; else asks the removal question, and Yes
// removes the record from its table list once every other holder has let go of it.
template <class T> bool ConfirmRemove(T* pRecord, void (CSoundTable::*remove)(T*), CGame& game)
{
    // Nothing selected or a record of another world ends here without a message; the manager keeps
    // its Delete button disabled in both cases.
    if (!pRecord || IsOtherWorldRecord(pRecord->GetId()))
        return false;
    constexpr int nKind = kRecordReferenceKind<T>;
    // Chosen at compile time for each record type: a type that HeldThing can be built from goes
    // through the hold functions, while another type is only checked by its name and has nothing
    // to release after the question.
    constexpr bool bHeld = std::is_constructible_v<HeldThing, const T*>;
    if constexpr (bHeld)
    {
        if (RefuseDesignHold(game, HeldThing(pRecord), ReferenceKindNoun(nKind)))
            return false;
    }
    else if (RefuseNamedThing(game, nKind, pRecord->GetId().GetName(), ReferenceKindNoun(nKind)))
        return false;
    // Asked only after the refusals, so the user is not asked to confirm a removal that the design
    // forbids. Any answer but Yes leaves the record and its holders untouched.
    if (platform::MessageBox(kRemoveQuestion, kCaption, platform::MessageKind::YesNo) !=
        platform::MessageButton::Yes)
        return false;
    if constexpr (bHeld)
    {
        // Runs after the Yes because it makes holders let go, which a No must not cause. If it
        // fails, the record stays in the table.
        if (!ReleaseForDelete(game, HeldThing(pRecord), ReferenceKindNoun(nKind)))
            return false;
    }
    (game.m_sounds.*remove)(pRecord);
    return true;
}

// One list of the sound table as the working copy's try reaches a record table.
template <class T, int (CSoundTable::*AddTo)(T*), void (CSoundTable::*RemoveFrom)(T*)> struct CSoundRecords
{
    CSoundTable& sounds;
    void Add(T* pSound) { (sounds.*AddTo)(pSound); }
    void Remove(T* pSound) { (sounds.*RemoveFrom)(pSound); }
};

// A new music gets its base only after its dialog: it is tried on the first base, where that choice
// starts, and the base keeps its maximal patterns after the try.
struct CNewModMusicTry
{
    CSoundTable& sounds;
    CModBase& base;
    // Taken when the try object is built, before Add can change the base. It must stay declared
    // after base, since members are initialized in order of declaration and this one reads base.
    uint16_t nKeptPatterns = base.m_nMaxPatterns;
    void Add(CModMusic* pMusic)
    {
        // The music names its base before it enters the table, the same order OnAddMod uses for
        // the real addition.
        pMusic->m_ModBaseId.Assign(base.GetId().GetName());
        sounds.AddModMusic(pMusic);
    }
    void Remove(CModMusic* pMusic)
    {
        sounds.RemoveModMusic(pMusic);
        // Put back after the music has left the table, so that a trial addition leaves no trace in
        // a base the user may not even choose.
        base.m_nMaxPatterns = nKeptPatterns;
    }
};

} // namespace

// Builds the controls shared by the three public constructors, each of which delegates here and
// then creates the working copy of its kind. No working copy exists yet while this body runs, so
// nothing here may read sound data.
CSoundDlg::CSoundDlg(QWidget* pParent, int nKind, bool bNew)
    : CRecordEditDlg(pParent, bNew, SoundRules(nKind)), m_nKind(nKind),
      m_pInfo(MakeStatic(this, "", kInfoStatic)), m_pPlay(MakeButton(this, "Play!", kPlayButton)),
      m_pStop(MakeButton(this, "Stop", kStopButton))
{
    setWindowTitle(" Velmoran Editor - Sound");
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{kIdEdit, Ctl::Text, "ID:"}});
    // Only a mod base has this field, so code that fetches it must test the kind first, as
    // UploadFile does.
    if (nKind == kSoundModBase)
        AddRows(pForm, {{kMaxPatternsEdit, Ctl::Number, "maximal number of patterns:"}});
    m_pLayout->addLayout(pForm);
    m_pLayout->addWidget(m_pInfo);
    QHBoxLayout* pButtons = new QHBoxLayout;
    QPushButton* pBrowse = MakeButton(this, "Browse", kBrowseButton);
    for (QPushButton* pButton : {pBrowse, m_pPlay, m_pStop})
        pButtons->addWidget(pButton);
    m_pLayout->addLayout(pButtons);
    AddOkCancel(this, m_pLayout);
    connect(pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pPlay, &QPushButton::clicked, this, [this] { OnPlay(); });
    connect(m_pStop, &QPushButton::clicked, this, [this] { OnStop(); });
}

// A null sound means a new record, and the dialog starts with an empty working copy. Otherwise the
// copy takes over the sound's values, and the original is remembered only to tell it apart from
// other records in IsIdTaken and FitsWorld.
CSoundDlg::CSoundDlg(QWidget* pParent, const CWavSound* pSound)
    : CSoundDlg(pParent, kSoundWav, pSound == nullptr)
{
    m_pWavWork = std::make_unique<CWavSound>();
    m_pWav = pSound;
    if (pSound)
        CopyRecord(*m_pWavWork, *pSound);
}

CSoundDlg::CSoundDlg(QWidget* pParent, const CModBase* pBase)
    : CSoundDlg(pParent, kSoundModBase, pBase == nullptr)
{
    m_pModBaseWork = std::make_unique<CModBase>();
    m_pModBase = pBase;
    if (pBase)
        CopyRecord(*m_pModBaseWork, *pBase);
    // Ties the field to the working copy's own member, so the copy must exist before this line and
    // must not be replaced by another object while the dialog lives.
    Bind(BindLong(kMaxPatternsEdit, m_pModBaseWork->m_nMaxPatterns));
}

CSoundDlg::CSoundDlg(QWidget* pParent, const CModMusic* pMusic)
    : CSoundDlg(pParent, kSoundModMusic, pMusic == nullptr)
{
    m_pModMusicWork = std::make_unique<CModMusic>();
    m_pModMusic = pMusic;
    if (pMusic)
        CopyRecord(*m_pModMusicWork, *pMusic);
}

CSoundDlg::~CSoundDlg() = default;

bool CSoundDlg::OnInitDialog()
{
    CRecordEditDlg::OnInitDialog();
    // A mod base holds samples but no patterns to play, so both playback buttons are hidden for
    // it.
    m_pPlay->setVisible(m_nKind != kSoundModBase);
    m_pStop->setVisible(m_nKind != kSoundModBase);
    UpdateInfo();
    GetDlgItem(kIdEdit)->setFocus();
    return true;
}

// Only the working copy of the dialog's own kind is created; the other two pointers are null, so
// the kind must be tested before one is dereferenced.
CNamedRef& CSoundDlg::GetWorkId()
{
    if (m_nKind == kSoundWav)
        return m_pWavWork->GetId();
    if (m_nKind == kSoundModBase)
        return m_pModBaseWork->GetId();
    return m_pModMusicWork->GetId();
}

int CSoundDlg::GetReferenceKind() const
{
    if (m_nKind == kSoundWav)
        return kRecordReferenceKind<CWavSound>;
    return m_nKind == kSoundModBase ? kRecordReferenceKind<CModBase> : kRecordReferenceKind<CModMusic>;
}

// Looks for the id only among records of the same kind, so a wav sound and a mod music with equal
// ids do not collide here. Finding the original is no conflict, which lets an edited record keep
// its id. For a new record the original is null, so any hit counts as taken.
bool CSoundDlg::IsIdTaken(const char* pId) const
{
    if (!m_pGame)
        return false;
    const CSoundTable& table = m_pGame->m_sounds;
    if (m_nKind == kSoundWav)
    {
        const CWavSound* pFound = table.FindWavSound(pId);
        return pFound && pFound != m_pWav;
    }
    if (m_nKind == kSoundModBase)
    {
        const CModBase* pFound = table.FindModBase(pId);
        return pFound && pFound != m_pModBase;
    }
    const CModMusic* pFound = table.FindModMusic(pId);
    return pFound && pFound != m_pModMusic;
}

// What counts as data depends on the kind: bytes for a wav, at least one sample for a mod base, at
// least one pattern for a music. A mod file can therefore be parsed and still leave the dialog
// without data.
bool CSoundDlg::HasData() const
{
    if (m_nKind == kSoundWav)
        return m_pWavWork->GetData() != nullptr;
    if (m_nKind == kSoundModBase)
        return m_pModBaseWork->GetSampleCount() > 0;
    return m_pModMusicWork->GetPatternCount() > 0;
}

// The id typed may be longer than the file's name the data was checked with.
bool CSoundDlg::CheckFields()
{
    // The size limit tested here concerns wav sounds only; both mod kinds pass.
    if (m_nKind != kSoundWav)
        return true;
    CEditBox* pId = GetEdit(kIdEdit);
    if (WavFitsRecord(pId->GetWindowText().c_str(), m_pWavWork->GetDataSize()))
        return true;
    ShowPlainMessage(kWavTooLargeMessage, pId);
    return false;
}

// Playback is stopped first because it may be using the working copy, which is destroyed with the
// dialog. A record without data is refused and the dialog stays open, except for a foreign record,
// which goes on to the base class unchecked.
void CSoundDlg::accept()
{
    StopSoundAndMusic(m_pGame);
    if (!m_bForeign && !HasData())
        return ShowPlainMessage("Missing sound data.");
    CRecordEditDlg::accept();
}

// Also reached by the Escape key, which QDialog turns into a reject, so that way out stops the
// sound too.
void CSoundDlg::reject()
{
    StopSoundAndMusic(m_pGame);
    CRecordEditDlg::reject();
}

void CSoundDlg::OnBrowse()
{
    // The upload replaces the data that may be playing, so playback ends before a file is chosen,
    // even if the choice is then cancelled.
    StopSoundAndMusic(m_pGame);
    const QString folder = g_pMainFrame ? g_pMainFrame->m_strLastFolder : QString();
    QFileDialog dialog(this, QString(), folder, m_nKind == kSoundWav ? "WAV (*.wav)" : "MOD (*.mod)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // Keeps the path up to and including the last slash: "/snd/doors/open.wav" gives
    // "/snd/doors/". Qt uses forward slashes in such paths on every platform.
    if (g_pMainFrame)
        g_pMainFrame->m_strLastFolder = path.left(path.lastIndexOf('/') + 1);
    UploadFile(path);
}

// Checks the file, then loads it into the working copy. Every check comes before the first write
// to the copy, so a refused file leaves the former data, id and info text as they were. The return
// value tells whether the file was taken.
bool CSoundDlg::UploadFile(const QString& path)
{
    const std::string filePath = QFile::encodeName(path).toStdString();
    std::string message;
    int nEncoding = 0;
    int nRate = 0;
    int nChannels = 0;
    uint32_t nDuration = 0;
    if (!CheckSoundFile(filePath.c_str(), message, nEncoding, nRate, nChannels, nDuration))
    {
        SayStop(message);
        return false;
    }
    std::vector<uint8_t> bytes;
    // The size is handed on as 32 bits below, so a larger file is refused here instead of having
    // its size cut off by the cast.
    if (!ReadWholeFile(path, bytes) || bytes.size() > UINT32_MAX)
    {
        SayStop("Cannot open/recognize file.");
        return false;
    }
    const uint32_t nSize = static_cast<uint32_t>(bytes.size());
    const std::string id = IdFromFileName(filePath);
    if (m_nKind == kSoundWav)
    {
        // Tested with the id made from the file name, because id and data must fit the record
        // together. CheckFields repeats the test on OK with the id then in the field.
        if (!WavFitsRecord(id.c_str(), nSize))
        {
            SayStop(kWavTooLargeMessage);
            return false;
        }
        m_pWavWork->GetId().SetName(id.c_str());
        m_pWavWork->SetData(bytes.data(), nSize);
        m_pWavWork->DeleteVoices();
        m_pWavWork->m_nFormat = static_cast<uint8_t>(nEncoding);
        m_pWavWork->m_nRate = static_cast<uint8_t>(nRate);
        m_pWavWork->m_nChannels = static_cast<uint8_t>(nChannels);
        // The duration is kept in 16 bits, so it is capped at 65535 milliseconds. A file of 70000
        // ms is stored as 65535 and shown as "65.535 secs"; a bare cast would have wrapped it to
        // 4464.
        m_pWavWork->m_nDuration = static_cast<uint16_t>(std::min<uint32_t>(nDuration, UINT16_MAX));
    }
    else
    {
        // Both mod kinds accept the same file; what is kept from it depends on which ParseMod
        // reads it, that of the base or that of the music.
        if (!CheckModFile(bytes.data(), nSize, message))
        {
            SayStop(message);
            return false;
        }
        if (m_nKind == kSoundModBase)
        {
            m_pModBaseWork->ParseMod(bytes.data(), nSize);
            // Parsing works on the copy, not on the field, so the field is set again to show the
            // copy's present number and not the one from before the upload.
            GetEdit(kMaxPatternsEdit)->SetLong(m_pModBaseWork->m_nMaxPatterns);
        }
        else
            m_pModMusicWork->ParseMod(bytes.data(), nSize);
    }
    // Replaces whatever id was in the field, also when an existing record gets a new file. For the
    // mod kinds this is the only place the new id goes; the working copy's id is not set here.
    GetEdit(kIdEdit)->SetText(id.c_str());
    UpdateInfo();
    return true;
}

// Plays the working copy, so an uploaded file can be heard before OK. The sound manager gets a
// bare pointer, while the dialog keeps ownership.
void CSoundDlg::OnPlay()
{
    StopSoundAndMusic(m_pGame);
    CSoundManager* pSounds = SoundManagerOf(m_pGame);
    if (!pSounds)
        return;
    if (m_nKind == kSoundWav)
        pSounds->PlaySound(m_pWavWork.get(), kPlayVolume);
    else if (m_nKind == kSoundModMusic)
        pSounds->PlayMusic(m_pModMusicWork.get());
}

void CSoundDlg::OnStop()
{
    StopSoundAndMusic(m_pGame);
}

// Shows the size of the data and enables Play to match it. For a wav or music without data only
// the button is disabled and the text stays as it was. A mod base takes the first branch even when
// empty, and then shows "0 bytes".
void CSoundDlg::UpdateInfo()
{
    if (m_nKind == kSoundModBase)
    {
        m_pInfo->setText(Bytes(m_pModBaseWork->GetSampleBytes()));
        m_pPlay->setEnabled(true);
        return;
    }
    if (!HasData())
    {
        m_pPlay->setEnabled(false);
        return;
    }
    if (m_nKind == kSoundWav)
    {
        std::string format;
        FormatWavInfo(m_pWavWork.get(), format);
        QString text = QString::fromLatin1(format);
        // Length and size are added only to a known format, giving for example the format followed
        // by ",1.250 secs,5000 bytes". An empty format leaves the whole line blank.
        if (!text.isEmpty())
            text += "," + Seconds(m_pWavWork->m_nDuration) + "," + Bytes(m_pWavWork->GetDataSize());
        m_pInfo->setText(text);
    }
    else
        m_pInfo->setText(Bytes(m_pModMusicWork->GetDataSize()));
    m_pPlay->setEnabled(true);
}

CSelectModBaseDlg::CSelectModBaseDlg(QWidget* pParent) : CEditorDlg(pParent)
{
    setWindowTitle(EditorCaption("Select mod base"));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QLabel* pText =
        MakeStatic(this, "Even a single mod needs to have 2 parts: a base mod and the mod. The base mod "
                         "contains the samples, while the mod defines the patterns and sequences. Of "
                         "course more mods can use the same base mod.");
    pText->setWordWrap(true);
    pLayout->addWidget(pText);
    pLayout->addWidget(MakeStatic(this, "Select the base mod for this uploadeded mod:"));
    // The cast is not checked at run time, so the control kind asked for here must remain one that
    // MakeControl creates as a CAutoWidthComboBox.
    m_pCombo = static_cast<CAutoWidthComboBox*>(MakeControl(this, {kModBaseCombo, Ctl::Combo, ""}));
    pLayout->addWidget(m_pCombo);
    AddOkCancel(this, pLayout);
}

// Offers the mod bases of every loaded world, without the manager's world filter. With no base the
// combo stays empty and accept refuses to close the dialog.
bool CSelectModBaseDlg::OnInitDialog()
{
    m_pCombo->clear();
    if (!m_pGame)
        return true;
    const CGameArray<CModBase>& bases = m_pGame->m_sounds.GetModBases();
    for (int i = 0; i < bases.GetCount(); ++i)
    {
        if (const CModBase* pBase = bases.GetAt(i))
            ComboAddItem(m_pCombo, pBase->GetId().GetName(), pBase);
    }
    m_pCombo->setCurrentIndex(0);
    return true;
}

void CSelectModBaseDlg::accept()
{
    const CModBase* pBase = ComboGetSelPtr<const CModBase>(m_pCombo);
    if (!pBase)
        return ShowPlainMessage(kNoModBase);
    // The result is the base's id, not a pointer to it; the caller reads it after exec has
    // returned.
    m_result.Assign(pBase->GetId().GetName());
    QDialog::accept();
}

namespace
{

// A group box of the manager: its list over a row of buttons.
CXListCtrl* AddSoundGroup(QWidget* pOwner, QHBoxLayout* pGroups, const char* pTitle, int nListId,
                          std::initializer_list<std::pair<const char*, int>> buttons)
{
    QGroupBox* pGroup = new QGroupBox(pTitle, pOwner);
    QVBoxLayout* pLayout = new QVBoxLayout(pGroup);
    CXListCtrl* pList = new CXListCtrl(pGroup);
    // The object name is the control id as decimal text, for example "1187" for the wav list.
    pList->setObjectName(QString::number(nListId));
    ListSetEditorFont(pList);
    pList->setMinimumSize(260, 200);
    pLayout->addWidget(pList);
    QHBoxLayout* pRow = new QHBoxLayout;
    for (const auto& [pCaption, nId] : buttons)
        pRow->addWidget(MakeButton(pGroup, pCaption, nId));
    pLayout->addLayout(pRow);
    pGroups->addWidget(pGroup);
    return pList;
}

// Runs the edit dialog on the record (null for a new one) and copies its working copy back after OK into
// the record, or for a new one into a new record that the caller owns. Null when cancelled.
template <class T>
T* RunSoundDlg(QWidget* pOwner, T* pRecord, std::unique_ptr<T> CSoundDlg::*pWork, std::unique_ptr<T>& pNew)
{
    // The cast gives the pointer its exact type, which picks the constructor for this kind. It
    // matters most for a new record, where the pointer is null and only its type says which kind
    // of dialog to open.
    CSoundDlg dlg(pOwner, static_cast<const T*>(pRecord));
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    if (!pRecord)
    {
        // Created only after OK, so cancelling leaves pNew empty and the caller has nothing to
        // discard.
        pNew = std::make_unique<T>();
        pRecord = pNew.get();
    }
    // Must happen while dlg still exists, since the working copy dies with it. The member pointer
    // pWork says which of the three copies to read and has to match T.
    CopyRecord(*pRecord, *(dlg.*pWork));
    return pRecord;
}

// Runs the edit dialog on the record selected in the list; the record after OK, else null.
template <class T>
T* EditSelected(QWidget* pOwner, const CXListCtrl* pList, std::unique_ptr<T> CSoundDlg::*pWork)
{
    T* pRecord = ListGetSelPtr<T>(pList);
    // Required by the signature only; a selected record is never null, so no new record is put
    // into it.
    std::unique_ptr<T> pNone;
    return pRecord ? RunSoundDlg(pOwner, pRecord, pWork, pNone) : nullptr;
}

// Hands a new record to its table list; false (the record deleted) when the list is full.
template <class T> bool AddToTable(std::unique_ptr<T>& pNew, int (CSoundTable::*add)(T*), CSoundTable& table)
{
    if (!(table.*add)(pNew.get()))
        return false;
    // Ownership passes to the table only once it has accepted the record. Releasing earlier would
    // leak the record when the table refuses it.
    pNew.release();
    return true;
}

} // namespace

// Creates the lists and buttons and connects them; columns and rows come later, in OnInitDialog.
CManageSoundsDlg::CManageSoundsDlg(QWidget* pParent) : CEditorDlg(pParent)
{
    setWindowTitle(EditorCaption("Manage sounds"));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pFilterRow = new QFormLayout;
    AddControlRows(this, pFilterRow, {{kWorldCombo, Ctl::Combo, "From world:"}});
    pLayout->addLayout(pFilterRow);
    QHBoxLayout* pGroups = new QHBoxLayout;
    m_pWavList = AddSoundGroup(this, pGroups, "Sound wavs", kWavList,
                               {{"Add", kWavAdd},
                                {"Edit", kWavEdit},
                                {"Delete", kWavDelete},
                                {"Play!", kWavPlay},
                                {"Stop", kWavStop}});
    m_pModBaseList = AddSoundGroup(this, pGroups, "Sound mod bases", kModBaseList,
                                   {{"Add", kBaseAdd}, {"Edit", kBaseEdit}, {"Delete", kBaseDelete}});
    m_pModList = AddSoundGroup(this, pGroups, "Sound mods", kModList,
                               {{"Add", kModAdd},
                                {"Edit", kModEdit},
                                {"Delete", kModDelete},
                                {"Play!", kModPlay},
                                {"Stop", kModStop}});
    pLayout->addLayout(pGroups);
    AddOkCancel(this, pLayout, false);

    connect(m_pWavList, &CXListCtrl::ItemChanged, this, [this] { UpdateWavButtons(); });
    connect(m_pModBaseList, &CXListCtrl::ItemChanged, this, [this] { UpdateModBaseButtons(); });
    connect(m_pModList, &CXListCtrl::ItemChanged, this, [this] { UpdateModButtons(); });
    // Pairs each button id with its slot. An id listed here must also be given to AddSoundGroup
    // above, since the loop below looks the button up and connects it.
    const std::pair<int, void (CManageSoundsDlg::*)()> handlers[] = {
        {kWavAdd, &CManageSoundsDlg::OnAddWav},        {kWavEdit, &CManageSoundsDlg::OnEditWav},
        {kWavDelete, &CManageSoundsDlg::OnDeleteWav},  {kWavPlay, &CManageSoundsDlg::OnPlayWav},
        {kWavStop, &CManageSoundsDlg::OnStopWav},      {kBaseAdd, &CManageSoundsDlg::OnAddModBase},
        {kBaseEdit, &CManageSoundsDlg::OnEditModBase}, {kBaseDelete, &CManageSoundsDlg::OnDeleteModBase},
        {kModAdd, &CManageSoundsDlg::OnAddMod},        {kModEdit, &CManageSoundsDlg::OnEditMod},
        {kModDelete, &CManageSoundsDlg::OnDeleteMod},  {kModPlay, &CManageSoundsDlg::OnPlayMod},
        {kModStop, &CManageSoundsDlg::OnStopMod}};
    for (const auto& [nId, handler] : handlers)
        connect(Button(nId), &QPushButton::clicked, this, handler);
}

QPushButton* CManageSoundsDlg::Button(int nId) const
{
    return GetDlgItem<QPushButton>(nId);
}

bool CManageSoundsDlg::OnInitDialog()
{
    QComboBox* pCombo = GetDlgItem<QComboBox>(kWorldCombo);
    // Drops the connection made at the end of an earlier run. Without this a second initialization
    // would connect the combo twice, and each change of world would refill the lists twice.
    disconnect(pCombo, nullptr, this, nullptr);
    // Set up before the fills below, because they pass this dialog as the filter that decides
    // which records are shown.
    Init(this, kFilterMusic | kFilterSounds);
    // Columns are removed as well as rows, since SetUpList always adds its columns and a repeated
    // initialization would double them.
    for (CXListCtrl* pList : {m_pWavList, m_pModBaseList, m_pModList})
    {
        pList->DeleteAllItems();
        pList->setColumnCount(0);
    }
    SetUpList(m_pWavList, {{"id", 120}, {"length", 90}, {"format", 240}, {"size", 90}});
    SetUpList(m_pModBaseList,
              {{"id", 120}, {"channels", 80}, {"samples", 80}, {"max patterns", 80}, {"size", 90}});
    SetUpList(m_pModList, {{"id", 120}, {"channels", 90}, {"patterns", 90}, {"size", 90}});
    for (int nId : {kWavEdit, kWavDelete, kWavPlay, kBaseEdit, kBaseDelete, kModEdit, kModDelete, kModPlay})
        Button(nId)->setEnabled(false);
    FillWavList(nullptr);
    FillModBaseList(nullptr);
    FillModList(nullptr);
    // Connected last, so nothing done to the combo during initialization starts a refill.
    connect(pCombo, &QComboBox::currentIndexChanged, this, [this] { OnFilterChanged(); });
    return true;
}

void CManageSoundsDlg::StopAll()
{
    StopSoundAndMusic(m_pGame);
}

// Additions, edits and deletions reached the table when each command ran, so there is nothing left
// to save here; only the sound must end.
void CManageSoundsDlg::accept()
{
    StopAll();
    QDialog::accept();
}

// Edit and Play need just a selected record, so a record of another world can be opened and heard.
// Delete also requires that the record belongs to the current world. Without a selection all the
// given buttons are disabled.
template <class T>
void CManageSoundsDlg::EnableButtons(const CXListCtrl* pList, std::initializer_list<int> ids, int nDeleteId)
{
    const T* pRecord = ListGetSelPtr<T>(pList);
    for (int nId : ids)
        Button(nId)->setEnabled(pRecord != nullptr);
    Button(nDeleteId)->setEnabled(pRecord && !IsOtherWorldRecord(pRecord->GetId()));
}

// Rebuilds the rows, then sets the buttons directly because the rebuild blocks the list's signals.
// Pass the record to select, or null to keep the row number. Without a game the rows stay as they
// are and only the buttons are updated.
void CManageSoundsDlg::FillWavList(const CWavSound* pSelect)
{
    if (m_pGame)
        FillSoundList(m_pWavList, m_pGame->m_sounds.GetWavSounds(), *this, pSelect, WavRow);
    EnableButtons<CWavSound>(m_pWavList, {kWavEdit, kWavPlay}, kWavDelete);
}

void CManageSoundsDlg::FillModBaseList(const CModBase* pSelect)
{
    if (m_pGame)
        FillSoundList(m_pModBaseList, m_pGame->m_sounds.GetModBases(), *this, pSelect, ModBaseRow);
    EnableButtons<CModBase>(m_pModBaseList, {kBaseEdit}, kBaseDelete);
}

void CManageSoundsDlg::FillModList(const CModMusic* pSelect)
{
    if (m_pGame)
        FillSoundList(m_pModList, m_pGame->m_sounds.GetModMusics(), *this, pSelect, ModRow);
    EnableButtons<CModMusic>(m_pModList, {kModEdit, kModPlay}, kModDelete);
}

// Runs when the list reports a change, so moving to another sound ends the one being played,
// whichever list it was started from.
void CManageSoundsDlg::UpdateWavButtons()
{
    StopAll();
    EnableButtons<CWavSound>(m_pWavList, {kWavEdit, kWavPlay}, kWavDelete);
}

void CManageSoundsDlg::UpdateModBaseButtons()
{
    StopAll();
    EnableButtons<CModBase>(m_pModBaseList, {kBaseEdit}, kBaseDelete);
}

void CManageSoundsDlg::UpdateModButtons()
{
    StopAll();
    EnableButtons<CModMusic>(m_pModList, {kModEdit, kModPlay}, kModDelete);
}

// No record is named, so each list keeps its row number and not its record: with row 5 selected,
// the new world's row 5 is selected next, or none if that list is shorter.
void CManageSoundsDlg::OnFilterChanged()
{
    FillWavList(nullptr);
    FillModBaseList(nullptr);
    FillModList(nullptr);
}

void CManageSoundsDlg::OnAddWav()
{
    StopAll();
    std::unique_ptr<CWavSound> pNew;
    if (m_pGame && RunSoundDlg<CWavSound>(this, nullptr, &CSoundDlg::m_pWavWork, pNew))
    {
        // Taken before AddToTable empties pNew. If the table refuses the record, pNew still owns
        // it and deletes it on return, so this pointer may be used only after success.
        CWavSound* pSound = pNew.get();
        if (AddToTable(pNew, &CSoundTable::AddWavSound, m_pGame->m_sounds))
            FillWavList(pSound);
    }
}

void CManageSoundsDlg::OnEditWav()
{
    // The record edited may be the one playing, and OK overwrites its data, so playback ends
    // first.
    StopAll();
    if (CWavSound* pSound = EditSelected(this, m_pWavList, &CSoundDlg::m_pWavWork))
        FillWavList(pSound);
}

void CManageSoundsDlg::OnDeleteWav()
{
    // Stopped before the removal, because the record about to go may be the one playing.
    StopAll();
    if (m_pGame &&
        ConfirmRemove(ListGetSelPtr<CWavSound>(m_pWavList), &CSoundTable::RemoveWavSound, *m_pGame))
        FillWavList(nullptr);
}

// Plays the record in the table itself, not a copy, which is why the commands that change or
// remove records stop playback first.
void CManageSoundsDlg::OnPlayWav()
{
    StopAll();
    CWavSound* pSound = ListGetSelPtr<CWavSound>(m_pWavList);
    if (pSound && SoundManagerOf(m_pGame))
        SoundManagerOf(m_pGame)->PlaySound(pSound, kPlayVolume);
}

void CManageSoundsDlg::OnStopWav()
{
    StopAll();
}

void CManageSoundsDlg::OnAddModBase()
{
    StopAll();
    std::unique_ptr<CModBase> pNew;
    if (m_pGame && RunSoundDlg<CModBase>(this, nullptr, &CSoundDlg::m_pModBaseWork, pNew))
    {
        CModBase* pBase = pNew.get();
        if (AddToTable(pNew, &CSoundTable::AddModBase, m_pGame->m_sounds))
            FillModBaseList(pBase);
    }
}

void CManageSoundsDlg::OnEditModBase()
{
    StopAll();
    if (CModBase* pBase = EditSelected(this, m_pModBaseList, &CSoundDlg::m_pModBaseWork))
        FillModBaseList(pBase);
}

void CManageSoundsDlg::OnDeleteModBase()
{
    StopAll();
    if (m_pGame && ConfirmRemove(ListGetSelPtr<CModBase>(m_pModBaseList), &CSoundTable::RemoveModBase, *m_pGame))
        FillModBaseList(nullptr);
}

// Takes two dialogs: the music is uploaded first, then its base is chosen. The table is touched
// only after both are accepted; cancelling the second one discards the uploaded music together
// with pNew.
void CManageSoundsDlg::OnAddMod()
{
    StopAll();
    if (!m_pGame)
        return;
    // A music without a base could not be added: say so before the designer uploads it.
    if (m_pGame->m_sounds.GetModBases().GetCount() == 0)
        return ShowPlainMessage(kNoModBase);
    std::unique_ptr<CModMusic> pNew;
    if (!RunSoundDlg<CModMusic>(this, nullptr, &CSoundDlg::m_pModMusicWork, pNew))
        return;
    CSelectModBaseDlg select(this);
    if (select.exec() != QDialog::Accepted)
        return;
    // Assigned before the music is added, so that it enters the table already naming its base.
    pNew->m_ModBaseId.Assign(select.m_result.GetString());
    CModMusic* pMusic = pNew.get();
    if (!AddToTable(pNew, &CSoundTable::AddModMusic, m_pGame->m_sounds))
        return;
    FillModList(pMusic);
    // Adding a music can change the maximal patterns of its base, which is a column of the base
    // list, so that list is rebuilt too.
    FillModBaseList(nullptr);
}

void CManageSoundsDlg::OnEditMod()
{
    StopAll();
    if (CModMusic* pMusic = EditSelected(this, m_pModList, &CSoundDlg::m_pModMusicWork))
        FillModList(pMusic);
}

void CManageSoundsDlg::OnDeleteMod()
{
    StopAll();
    if (m_pGame &&
        ConfirmRemove(ListGetSelPtr<CModMusic>(m_pModList), &CSoundTable::RemoveModMusic, *m_pGame))
        FillModList(nullptr);
}

void CManageSoundsDlg::OnPlayMod()
{
    StopAll();
    CModMusic* pMusic = ListGetSelPtr<CModMusic>(m_pModList);
    if (pMusic && SoundManagerOf(m_pGame))
        SoundManagerOf(m_pGame)->PlayMusic(pMusic);
}

void CManageSoundsDlg::OnStopMod()
{
    StopAll();
}

// Tests whether the world can take the working copy by means of a trial in the matching table
// list. The small adapters give WorkingCopyFitsWorld the same Add and Remove for each kind, and
// the original, null for a new record, tells it what the copy would replace.
bool CSoundDlg::FitsWorld()
{
    CSoundTable& sounds = m_pGame->m_sounds;
    if (m_nKind == kSoundWav)
    {
        CSoundRecords<CWavSound, &CSoundTable::AddWavSound, &CSoundTable::RemoveWavSound> wavs{sounds};
        return WorkingCopyFitsWorld(this, wavs, m_pWav, *m_pWavWork);
    }
    if (m_nKind == kSoundModBase)
    {
        CSoundRecords<CModBase, &CSoundTable::AddModBase, &CSoundTable::RemoveModBase> bases{sounds};
        return WorkingCopyFitsWorld(this, bases, m_pModBase, *m_pModBaseWork);
    }
    CModBase* pFirstBase = sounds.GetModBases().GetCount() > 0 ? sounds.GetModBases().GetAt(0) : nullptr;
    // Only a new music needs a base lent for the trial. An edited one carries its own base id in
    // the working copy, so it takes the plain route below, as does a new music when there is no
    // base to lend.
    if (!m_pModMusic && pFirstBase)
    {
        CNewModMusicTry newMusic{sounds, *pFirstBase};
        return WorkingCopyFitsWorld(this, newMusic, m_pModMusic, *m_pModMusicWork);
    }
    CSoundRecords<CModMusic, &CSoundTable::AddModMusic, &CSoundTable::RemoveModMusic> musics{sounds};
    return WorkingCopyFitsWorld(this, musics, m_pModMusic, *m_pModMusicWork);
}
