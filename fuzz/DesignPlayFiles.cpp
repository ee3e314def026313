/*
 * Prepares a folder of sample files, answers open-file pickers from it, and checks that the open
 * world still saves and paints. MakeSampleFiles has to run first: it fills the shared Samples that
 * AnswerFilePicker reads, and until then no file fits and pickers are declined. The files are
 * listed in sorted order, so over the same set of files a choice number leads to the same pick.
 * CheckSaveAndPaint stands apart from the samples and works on whatever world the frame has open.
 */
#include "fuzz/DesignPlayFiles.h"

#include "fuzz/DesignDialogSteps.h"

#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/world/ExportDlg.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/World.h"
#include "tools/kit/Kit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzz
{

namespace
{

namespace fs = std::filesystem;

// The picture sizes that the uploads take: sky, texture, wall, door, high door, interior, face and
// inventory picture, a sprite, a scene, a small drop picture.
struct PictureSize
{
    int nWidth;
    int nHeight;
};
// The sizes also make up the file names, as in pic760x110.png. kPreferred refers to samples by
// those names, so a size changed here has to be changed there too.
constexpr PictureSize kPictureSizes[] = {{760, 110}, {256, 256}, {336, 240}, {194, 140}, {194, 320},
                                         {240, 240}, {50, 50},   {64, 64},   {640, 480}, {24, 16}};
constexpr int kMaskSize = 128;
constexpr int kMaskCount = 3;
// Both the length of the colour table and the modulus for the pixels, so that each pixel's index
// has a colour.
constexpr int kPictureColours = 16;
// A damaged copy keeps the header and record list and spoils every this many bytes after them.
constexpr size_t kDamageStart = 600;
constexpr size_t kDamageStep = 97;
// A picker of several files takes at most this many.
constexpr uint32_t kMostFiles = 3;

// The sample that a dialog's upload takes, which an answer picks every other time.
struct PreferredSample
{
    const char* pDialog;
    const char* pFile;
};
// The first text is compared with the class name that Qt reports for the picker's parent; the
// second must be a file that MakeSampleFiles writes.
constexpr PreferredSample kPreferred[] = {{"CSkyTypeDlg", "pic760x110.png"},
                                          {"CMapObjectTypeDlg", "pic256x256.png"},
                                          {"CScenePictureDlg", "pic640x480.png"},
                                          {"CManageNpcFacesDlg", "pic50x50.png"},
                                          {"CManageBaseItemPicturesDlg", "pic50x50.png"},
                                          {"CInteriorPictureDlg", "pic240x240.png"}};

// The folder tells which data folder the samples were made for and is empty before the first call.
// The files are full paths, sorted.
struct Samples
{
    std::string folder;
    std::vector<std::string> files;
};

// The one instance that MakeSampleFiles fills and AnswerFilePicker reads, created on first use.
Samples& TheSamples()
{
    static Samples samples;
    return samples;
}

// Replaces a file that is already there. If it cannot be opened, the write does nothing and the
// result is false.
bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A palettized picture of blocks and stripes in a few colours, different for each size.
QImage SamplePicture(int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_Indexed8);
    QList<QRgb> colours;
    // The width and height shift the red and green parts, which sets the sizes apart; the mask
    // wraps each value into a byte. Colour 5 of a 64x64 picture is red 329 & 255 = 73, green 549 &
    // 255 = 37 and blue 755 & 255 = 243.
    for (int i = 0; i < kPictureColours; ++i)
        colours.push_back(qRgb((i * 53 + nWidth) & 0xFF, (i * 97 + nHeight) & 0xFF, (i * 151) & 0xFF));
    image.setColorTable(colours);
    // In an indexed image setPixel takes a place in the colour table, not a colour. The pixel at
    // 17,13 gets 2 + 2 + 221 % 5 = 5.
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            image.setPixel(x, y, static_cast<uint>((x / 8 + y / 6 + (x * y) % 5) % kPictureColours));
    return image;
}

// A one-bit mask: a disc of its own size.
QImage SampleMask(int nIndex)
{
    QImage image(kMaskSize, kMaskSize, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // The radii for indexes 0, 1 and 2 are 60, 52 and 44, so each disc stays inside the 128 pixel
    // square. A much larger index would bring the radius down to 0 and past it.
    const int nRadius = kMaskSize / 2 - 8 * nIndex - 4;
    for (int y = 0; y < kMaskSize; ++y)
        for (int x = 0; x < kMaskSize; ++x)
        {
            const int dx = x - kMaskSize / 2;
            const int dy = y - kMaskSize / 2;
            image.setPixel(x, y, dx * dx + dy * dy < nRadius * nRadius ? 1 : 0);
        }
    return image;
}

// A copy of the file with bytes spoiled past its start.
void WriteDamagedCopy(const fs::path& from, const fs::path& to)
{
    std::vector<uint8_t> bytes = ReadBytes(from);
    // Changes bytes 600, 697, 794 and so on, the same ones on each run. The XOR with a nonzero
    // value alters every byte it touches; a file of 600 bytes or fewer is copied unchanged.
    for (size_t i = kDamageStart; i < bytes.size(); i += kDamageStep)
        bytes[i] ^= 0x5A;
    WriteBytes(to, bytes);
}

// Exports the records and maps of the open world that the filter takes.
bool ExportSample(CMainFrame& frame, const fs::path& path, const std::function<bool(int, const char*)>& take)
{
    // The export dialog is used only for its lists of candidates and is not run. CollectObjects
    // has to come before the loop that reads them.
    CExportDlg dialog(&frame);
    dialog.CollectObjects();
    CExportPackage package(frame.m_pGame.get(), CExportPackage::kModeExport);
    // Types count from 1 up to and including kExportInteriorPicture. The filter sees type and id
    // together, so a caller can take everything, one type or a single map.
    for (int nType = 1; nType <= kExportInteriorPicture; ++nType)
        for (const auto& pCandidate : dialog.m_candidates[nType])
            if (take(nType, pCandidate->GetId()))
                package.AddSelected(nType, pCandidate->GetId());
    return frame.ExportWorld(&package, QString::fromStdString(path.string()));
}

void MakeExports(CMainFrame& frame, const std::string& dataFolder, const fs::path& folder)
{
    // The editor opens a copy, so the demo file itself is not the one loaded. If the copy or the
    // load fails there are no exports, and the other samples can still be used.
    const fs::path demo = fs::path(dataFolder) / "DesignSamples.pdb";
    std::error_code error;
    fs::copy_file(fs::path(dataFolder) / "VelmoranDemo.pdb", demo, fs::copy_options::overwrite_existing, error);
    if (error || !frame.LoadWorld(QString::fromStdString(demo.string())))
        return;
    const std::string keep = "demo_keep";
    // The whole demo; when that does not fit one export, its maps.
    if (!ExportSample(frame, folder / "demo.pdb", [](int, const char*) { return true; }))
        ExportSample(frame, folder / "demo.pdb", [](int nType, const char*) { return nType == kExportMap; });
    // Comparing a std::string with the id compares the characters, not the pointers.
    ExportSample(frame, folder / "keep.pdb",
                 [&keep](int nType, const char* pId) { return nType == kExportMap && keep == pId; });
    frame.CloseWorld();
    // The export may have failed, and then there is nothing to damage.
    if (fs::exists(folder / "keep.pdb"))
        WriteDamagedCopy(folder / "keep.pdb", folder / "damaged.pdb");
}

} // namespace

void MakeSampleFiles(CMainFrame& frame, const std::string& dataFolder)
{
    Samples& samples = TheSamples();
    const fs::path folder = fs::path(dataFolder) / "design_samples";
    std::error_code error;
    // Made again when the data folder is another one or the sample folder has been removed since.
    if (samples.folder == folder.string() && fs::exists(folder, error))
        return;
    // The old list is dropped and the folder emptied, so no path from an earlier set remains. The
    // error code overloads keep a failed file operation from throwing.
    samples = Samples();
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    samples.folder = folder.string();
    for (const PictureSize& size : kPictureSizes)
    {
        const fs::path path =
            folder / ("pic" + std::to_string(size.nWidth) + "x" + std::to_string(size.nHeight) + ".png");
        SamplePicture(size.nWidth, size.nHeight).save(QString::fromStdString(path.string()), "PNG");
    }
    for (int i = 0; i < kMaskCount; ++i)
        SampleMask(i).save(QString::fromStdString((folder / ("mask" + std::to_string(i) + ".bmp")).string()),
                           "BMP");
    // Damaged copies are made from samples already written, so this has to follow the pictures,
    // and damaged.wav has to follow sound.wav.
    WriteDamagedCopy(folder / "pic64x64.png", folder / "damaged.png");
    WriteBytes(folder / "sound.wav", kit::BuildWav(kit::SoundNames().front()));
    WriteBytes(folder / "tune.mod", kit::BuildModTune(0));
    WriteDamagedCopy(folder / "sound.wav", folder / "damaged.wav");
    MakeExports(frame, dataFolder, folder);
    // Listed only after everything is written, and from the disk, so a sample that failed to be
    // made is not offered.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        samples.files.push_back(entry.path().string());
    // The order in which a directory is read is unspecified; sorting makes a choice number
    // independent of it.
    std::sort(samples.files.begin(), samples.files.end());
}

bool AnswerFilePicker(QFileDialog* pPicker, uint32_t nChoice, const std::function<void(const std::string&)>& note)
{
    if (pPicker->acceptMode() == QFileDialog::AcceptSave)
        return false;
    // The extensions that the filters name.
    QStringList extensions;
    // Takes the letters after each "*.", so "Images (*.png *.BMP)" gives png and bmp. A bare "*"
    // or "*.*" gives nothing, and a picker with only such filters is declined.
    static const QRegularExpression pattern("\\*\\.(\\w+)");
    for (const QString& filter : pPicker->nameFilters())
        for (auto match = pattern.globalMatch(filter); match.hasNext();)
            extensions << match.next().captured(1).toLower();
    std::vector<QString> fitting;
    for (const std::string& file : TheSamples().files)
    {
        const QString path = QString::fromStdString(file);
        if (extensions.contains(QFileInfo(path).suffix().toLower()))
            fitting.push_back(path);
    }
    if (fitting.empty())
        return false;
    // The remainder sets the number of files and the quotient where they start. With a choice of 7
    // and four fitting files, 7 % 3 + 1 = 2 files are taken from index 7 / 3 = 2, which are those
    // at 2 and 3. The limit to the number of fitting files keeps one from being named twice.
    const uint32_t nFiles = pPicker->fileMode() == QFileDialog::ExistingFiles ? nChoice % kMostFiles + 1 : 1;
    QStringList names;
    for (uint32_t i = 0; i < nFiles && i < fitting.size(); ++i)
        names << QFileInfo(fitting[(nChoice / kMostFiles + i) % fitting.size()]).fileName();
    const QWidget* pOwner = pPicker->parentWidget();
    // One bit of the choice decides whether the dialog's own sample replaces the pick, and only
    // when a single file is wanted.
    for (const PreferredSample& preferred : kPreferred)
        if (nFiles == 1 && (nChoice & 0x8000) && pOwner &&
            preferred.pDialog == std::string(pOwner->metaObject()->className()))
            names = QStringList{preferred.pFile};
    const QString suffix = QFileInfo(names.front()).suffix().toLower();
    CountStep(suffix == "pdb" ? "file picker export" : "file picker " + suffix.toStdString());
    note("picks " + names.join(" ").toStdString());
    // The names carry no folder, so the directory is set before they are selected.
    pPicker->setDirectory(QString::fromStdString(TheSamples().folder));
    for (const QString& filter : pPicker->nameFilters())
        if (filter.contains("*." + suffix, Qt::CaseInsensitive))
            pPicker->selectNameFilter(filter);
    // Several names are each put in quotes with spaces between, as in "a.png" "b.png", which is
    // how Qt's file dialog reads a list from its name field.
    const QString typed = names.size() == 1 ? names.front() : "\"" + names.join("\" \"") + "\"";
    pPicker->selectFile(typed);
    // Qt's own dialog has a name field called fileNameEdit, and accept reads the files from it. If
    // there is no such field, the selection made above stands.
    if (auto* pName = pPicker->findChild<QLineEdit*>("fileNameEdit"))
        pName->setText(typed);
    // QFileDialog declares accept as protected, while QDialog has it public. The call through the
    // base is virtual and still runs the file dialog's version.
    static_cast<QDialog*>(pPicker)->accept();
    return true;
}

// The match is exact, including case; a press of any other button is not counted here.
void CountFileButton(const std::string& text)
{
    if (text == "Finalize" || text == "Unfinalize")
        CountStep("pressed " + text);
}

void PaintViews(CMainFrame& frame)
{
    // grab paints a widget into a pixmap at once, without waiting for a paint event. The pixmap is
    // dropped, as only the painting matters. The map view is painted even with no world open.
    frame.m_mapView.grab();
    if (!frame.m_pWorld || !frame.m_pGame)
        return;
    frame.UpdateTypePreview();
    frame.UpdatePositionInfo();
    if (QWidget* pPanel = frame.centralWidget())
        pPanel->grab();
    // The test view is painted only when a map is open, after the game has been told to redraw.
    if (frame.m_pMap)
    {
        frame.m_pGame->Redraw(true);
        frame.m_gameView->grab();
    }
}

std::string CheckSaveAndPaint(CMainFrame& frame)
{
    if (!frame.m_pWorld)
        return std::string();
    // Taken before the save, so a debug halt during the save or the painting shows as a change in
    // the count.
    const int nHalts = DebugHaltCount();
    {
        CPdbWriter writer;
        writer.Init(frame.m_pGame.get());
        // Play stands still while the world is read, as for a save.
        const bool bWasPaused = frame.m_bTestPaused;
        frame.m_bTestPaused = true;
        const bool bSaved = frame.m_pWorld->Save(&writer) != 0;
        // Put back before the result is looked at, so a failed save does not leave play paused,
        // and play that was paused already stays so.
        frame.m_bTestPaused = bWasPaused;
        if (!bSaved)
            return "a save of the open world fails";
    }
    PaintViews(frame);
    if (DebugHaltCount() != nHalts)
        return std::string("painting the views: engine debug halt: ") + DebugHaltLastMessage();
    return std::string();
}

} // namespace fuzz
