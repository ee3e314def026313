/*
 * Brings picture files and one-bit masks into the game's picture catalogue and later swaps their
 * stored data between the uploaded and the finalized form. An upload settles a path from a given
 * name or a file dialog, has the upload reader check and encode the file, and passes the result
 * through StoreResult to StorePicture, which settles the id and hands a heap block to the
 * catalogue. Finalize and Unfinalize work on catalogue entries in place: they free the current
 * data block, put a new one in its place and then update the picture's index. The last used folder
 * is shared through the main window, so a name given without a dialog is looked up where the
 * previous file was chosen.
 */
#include "editor/Image/PictureUploader.h"

#include "editor/Image/UploadReader.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/References.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/VqEncoder.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

constexpr const char* kCaption = "Velmoran Editor";
constexpr const char* kPictureFilter =
    "GIF (*.gif);;PNG (*.png);;PCX (*.pcx);;BMP (*.bmp);;JPG (*.jpg);;TGA (*.tga)";
constexpr const char* kBitmapFilter = "BMP (*.bmp)";
constexpr const char* kLoadError = "Error loading picture.";
constexpr const char* kNameWithFolder = "The picture name can't contain a folder.";
constexpr const char* kSameName = "A picture with the same name already exists.";

void Say(const std::string& text, platform::MessageKind kind)
{
    platform::MessageBox(text, kCaption, kind);
}

// The stored folder ends in its separator, so a file name can be appended directly. Without a main
// window it is empty, which leaves file names relative.
QString LastFolder()
{
    return g_pMainFrame ? g_pMainFrame->m_strLastFolder : QString();
}

void SetLastFolder(const QString& path)
{
    // Cuts after the last separator of either kind and keeps it: "C:/art/tree.gif" has its last
    // slash at index 6, so the first 7 characters, "C:/art/", remain. A path without a separator
    // gives -1 + 1 = 0 characters, an empty folder.
    if (g_pMainFrame)
        g_pMainFrame->m_strLastFolder =
            path.left(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

std::string EnginePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The whole file; empty when it cannot be read, which the mask reader refuses as any bad file.
std::vector<uint8_t> ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

// The file of a name given for an upload, in the last folder; empty (with the message said) for a name that
// reaches into another folder.
QString NamedFile(const char* pName, const char* pExtension)
{
    // The check comes before the path is built, because the name is joined to the folder as plain
    // text. With "C:/art/" as the last folder, "tree" and ".gif" give "C:/art/tree.gif".
    if (!IsBareUploadName(pName))
    {
        Say(kNameWithFolder, platform::MessageKind::Stop);
        return QString();
    }
    return LastFolder() + QString::fromLatin1(pName) + pExtension;
}

// Ties the wait cursor to a scope, so that each return path of the long encoding restores it, the
// failing one included.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The game pointer is taken once, here. It is null without a main window, and the methods that
// reach the catalogue dereference it unchecked, so they need the main window to exist at
// construction and its game to outlive the uploader.
CPictureUploader::CPictureUploader(QWidget* pOwner)
    : m_pOwner(pOwner), m_pGame(g_pMainFrame ? g_pMainFrame->m_pGame.get() : nullptr)
{
}

QString CPictureUploader::ChooseFile(const QString& filter)
{
    // The folder is remembered after acceptance and not on cancel, so a cancelled dialog leaves
    // the next one starting where this one did.
    QFileDialog dialog(m_pOwner, QString(), LastFolder(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().first();
    SetLastFolder(chosen);
    return chosen;
}

// Joins the reader to the catalogue: a refusal is shown with the message and kind the reader
// chose, and accepted data goes on to StorePicture.
bool CPictureUploader::StoreResult(const CUploadResult& result, char** ppName, const QString& path)
{
    if (!result.IsOk())
    {
        Say(result.message, result.kind);
        return false;
    }
    const uint32_t nSize = static_cast<uint32_t>(result.data.size());
    // The size test applies after KeepAsUploaded has been called. Otherwise an oversized picture
    // is stored, since Finalize can still replace its data.
    if (m_bKeptAsUploaded && !PictureDataFitsRecord(nSize))
    {
        Say("The picture is too large to be saved in a world. Upload a smaller one.", platform::MessageKind::Stop);
        return false;
    }
    // The vector frees its bytes when the result goes out of scope, while the catalogue keeps the
    // block it is given. The data therefore moves into a block of its own, which StorePicture
    // disposes of on every path.
    uint8_t* pData = static_cast<uint8_t*>(MemAlloc(nSize));
    MemCopy(pData, result.data.data(), nSize);
    const std::string defaultName = UploadDefaultName(EnginePath(path));
    return StorePicture(pData, nSize, result.nWidth, result.nHeight, ppName, defaultName.c_str());
}

bool CPictureUploader::Upload(char** ppName, int nVqMode, bool bRotate, bool bSprite, int nMinWidth,
                              int nMinHeight, int nMaxWidth, int nMaxHeight, bool bForceFileDialog)
{
    // A forced dialog changes where the file comes from, not the id: a name in *ppName is still
    // the one StorePicture uses.
    const QString path =
        *ppName && !bForceFileDialog ? NamedFile(*ppName, ".gif") : ChooseFile(kPictureFilter);
    // An empty path means a cancelled dialog or a refused name. NamedFile has already shown its
    // message for the latter, so nothing more is said here.
    if (path.isEmpty())
        return false;
    const CUploadResult result =
        ReadUploadPicture(EnginePath(path), CUploadLimits{nMinWidth, nMinHeight, nMaxWidth, nMaxHeight},
                          nVqMode, bRotate, bSprite);
    return StoreResult(result, ppName, path);
}

bool CPictureUploader::StoreMaskFile(const QString& path, char** ppName, bool bRotate,
                                     const CUploadLimits& limits)
{
    const CUploadResult result = ReadUploadMask(ReadWholeFile(path), limits, bRotate);
    return StoreResult(result, ppName, path);
}

bool CPictureUploader::ImportBitmap(char** ppName, bool bRotate, int nMinWidth, int nMinHeight, int nMaxWidth,
                                    int nMaxHeight)
{
    const QString path = *ppName ? NamedFile(*ppName, ".bmp") : ChooseFile(kBitmapFilter);
    return !path.isEmpty() &&
           StoreMaskFile(path, ppName, bRotate, CUploadLimits{nMinWidth, nMinHeight, nMaxWidth, nMaxHeight});
}

bool CPictureUploader::ImportBitmaps(QStringList& ids, int nMaxCount, int nMinWidth, int nMinHeight,
                                     int nMaxWidth, int nMaxHeight)
{
    QFileDialog dialog(m_pOwner, QString(), LastFolder(), kBitmapFilter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QStringList paths = dialog.selectedFiles();
    SetLastFolder(paths.first());
    // Sorting makes the order of the stored ids independent of the order in which the files were
    // selected. It also decides which files are taken when nMaxCount ends the loop early.
    SortStrings(paths);
    for (const QString& path : paths)
    {
        std::string name = UploadDefaultName(EnginePath(path));
        // A non-null name makes StorePicture skip its prompt. On success pName no longer points
        // into the string but at a heap copy, which is why it is freed below; on failure it still
        // points into the string and must not be freed.
        char* pName = name.data();
        if (!StoreMaskFile(path, &pName, false, CUploadLimits{nMinWidth, nMinHeight, nMaxWidth, nMaxHeight}))
            return false;
        ids.append(QString::fromLatin1(pName));
        std::free(pName);
        // Ids already in the list count too: with 3 present and nMaxCount 5, two masks are stored
        // and the remaining files are skipped, still as a success.
        if (ids.size() >= nMaxCount)
            return true;
    }
    return true;
}

// Owns pData from entry: a cancelled prompt or a duplicate id frees it, and AddPicture takes it in
// the remaining case. *ppName is written on success alone, so after a failure the caller's pointer
// is unchanged.
bool CPictureUploader::StorePicture(uint8_t* pData, uint32_t nSize, int, int, char** ppName,
                                    const char* pDefaultName)
{
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    std::string id;
    if (*ppName)
    {
        id = *ppName;
        // The prefix must be in place before the duplicate check below, which has to compare the
        // id under which the picture will be stored.
        ApplyWorldPrefix(id);
    }
    else
    {
        CIdDlg prompt(m_pOwner);
        prompt.m_caption = "New picture";
        prompt.m_label = "Picture ID";
        prompt.m_id = pDefaultName;
        if (prompt.exec() != QDialog::Accepted)
        {
            std::free(pData);
            return false;
        }
        id = prompt.m_id;
    }
    // An existing picture is never overwritten; to replace one, a caller has to remove it first.
    if (catalog.FindPicture(id.c_str()))
    {
        Say(kSameName, platform::MessageKind::Plain);
        std::free(pData);
        return false;
    }
    // The catalogue takes the block over, and frees it when its table is full.
    if (!catalog.AddPicture(pData, nSize, id.c_str()))
    {
        Say(kLoadError, platform::MessageKind::Stop);
        return false;
    }
    *ppName = StrDup(id.c_str());
    return true;
}

bool CPictureUploader::RemovePicture(const char* pId, bool bAsk)
{
    if (bAsk && platform::MessageBox("Do you really want to remove this picture?", kCaption,
                                     platform::MessageKind::YesNo) != platform::MessageButton::Yes)
        return false;
    m_pGame->m_PictureCatalog.RemovePicture(pId);
    return true;
}

void CPictureUploader::RemovePictures(CStrArray& ids)
{
    while (ids.GetCount() > 0)
    {
        // RemoveAt takes the text out of the list and leaves it to this loop, so it is freed once
        // the catalogue no longer needs it for the lookup.
        char* pId = ids.RemoveAt(0);
        m_pGame->m_PictureCatalog.RemovePicture(pId);
        std::free(pId);
    }
}

void CPictureUploader::GetInfoText(const char* pId, QString& text)
{
    const CPicture* pPicture = m_pGame->m_PictureCatalog.FindPicture(pId);
    // These zeros stand when the id is unknown, and type 0 is named PAL, so the text then reads
    // "PAL, 0KB, 0x0".
    int nType = 0;
    uint32_t nSize = 0;
    int nWidth = 0;
    int nHeight = 0;
    if (pPicture)
        m_pGame->m_PictureCatalog.GetPictureInfo(pPicture, &nType, &nSize, &nWidth, &nHeight);
    text = QString::fromLatin1(PictureInfoText(nType, nSize, nWidth, nHeight).c_str());
}

// Works in three passes: collect the pictures, encode them all together, then replace their data.
// A cancel or a failed encoding returns before the third pass, so no picture is changed by halves.
bool CPictureUploader::Finalize(const CStrArray& ids, bool bSprite)
{
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    CFinalizePicturesDlg dialog(m_pOwner);
    std::vector<CPicture*> pictures;
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        CPicture* pPicture = catalog.FindPicture(ids.GetAt(i));
        if (!pPicture)
        {
            DebugHalt("CPictureUploader::Finalize of a picture that is not in the catalogue");
            continue;
        }
        pictures.push_back(pPicture);
        int nWidth = 0;
        int nHeight = 0;
        catalog.GetPictureSize(pPicture, &nWidth, &nHeight);
        // The largest picture is chosen by area, and both sides come from that same picture: after
        // 100x20 (2000 pixels), 40x60 (2400) replaces it as 40x60, not as 100x60.
        if (nWidth * nHeight > dialog.m_nLargestWidth * dialog.m_nLargestHeight)
        {
            dialog.m_nLargestWidth = nWidth;
            dialog.m_nLargestHeight = nHeight;
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;

    WaitCursor wait;
    std::vector<imaging::Image<imaging::Rgb32Pixel>> images;
    for (const CPicture* pPicture : pictures)
    {
        // Decode returns an owned image, which the unique_ptr releases after its pixels have been
        // moved into the vector.
        std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pImage(catalog.Decode(pPicture, nullptr));
        images.push_back(std::move(*pImage));
    }
    imaging::vq::SDCodec codec;
    // Format 1 has a fixed codebook size, so the dialog's colour count matters for the other
    // format alone.
    codec.m_nCodebookSize =
        dialog.m_nFormat == 1 ? kVq8MaxCodewords : static_cast<uint32_t>(dialog.m_nColors);
    std::vector<imaging::vq::VQImage> encoded;
    if (!imaging::vq::EncodeShared(images, encoded, codec, bSprite))
    {
        Say(kLoadError, platform::MessageKind::Stop);
        return false;
    }
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        // encoded follows the order of images and so of pictures, which lets one index pair each
        // result with its catalogue entry.
        const uint32_t nSize = VQPictureSize(encoded[i]);
        uint8_t* pData = static_cast<uint8_t*>(MemAlloc(nSize));
        WriteVQPicture(encoded[i], pData, nSize, bSprite);
        // The old block goes once its replacement is written. The assignments replace m_pData and
        // m_nDataSize but not m_pRawCopy, the copy from which Unfinalize restores.
        std::free(pictures[i]->m_pData);
        pictures[i]->m_pData = pData;
        pictures[i]->m_nDataSize = nSize;
        // Must follow the change of data and size, because the index is brought up to date from
        // the record as it now stands.
        catalog.UpdatePictureIndex(pictures[i]);
    }
    return true;
}

// The first picture that is missing or has no raw copy decides the answer, so the question appears
// at most once. An empty list gives true without asking. With bAsk, true may mean consent to
// deletion instead of restorable data.
bool CPictureUploader::CanUnfinalize(const CStrArray& ids, bool bAsk, bool bShortText)
{
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        const CPicture* pPicture = m_pGame->m_PictureCatalog.FindPicture(ids.GetAt(i));
        if (pPicture && pPicture->m_pRawCopy)
            continue;
        if (!bAsk)
            return false;
        const char* pText = bShortText
                                ? "The picture(s) cannot be unfinalized.They must be deleted, so you can "
                                  "upload them again."
                                : "The picture(s) cannot be unfinalized.They must be deleted, so you can "
                                  "upload them again. This process will also delete all the palettes you "
                                  "may have. Proceed?";
        return platform::MessageBox(pText, kCaption, platform::MessageKind::YesNo) ==
               platform::MessageButton::Yes;
    }
    return true;
}

bool CPictureUploader::IsNamedBesides(const char* pId, const void* pOwnRecord) const
{
    const std::vector<CReference> references = FindReferences(*m_pGame, kRefPicture, pId);
    // A reference without a record counts as another holder even when pOwnRecord is null;
    // comparing the pointers alone would take the two nulls for the same holder.
    return std::any_of(references.begin(), references.end(),
                       [pOwnRecord](const CReference& reference)
                       { return !reference.m_pRecord || reference.m_pRecord != pOwnRecord; });
}

bool CPictureUploader::Unfinalize(const CStrArray& ids, const void* pOwnRecord)
{
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    // Asked without the question, so that true really means every picture has a raw copy. The
    // restoring loop relies on this when it uses FindPicture's result unchecked, and the test
    // comes first so that the list is restored whole or not at all.
    if (!CanUnfinalize(ids, false, false))
    {
        // Another world's pictures, and those that other holders still show, stay.
        for (int i = 0; i < ids.GetCount(); ++i)
            if (!IsOtherWorldId(ids.GetAt(i)) && !IsNamedBesides(ids.GetAt(i), pOwnRecord))
                catalog.RemovePicture(ids.GetAt(i));
        return false;
    }
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        CPicture* pPicture = catalog.FindPicture(ids.GetAt(i));
        std::free(pPicture->m_pData);
        // The raw copy is duplicated, not handed over, so the picture can be finalized and
        // unfinalized again, and m_pData can be freed without touching it.
        pPicture->m_pData = static_cast<uint8_t*>(MemAlloc(pPicture->m_nRawCopySize));
        MemCopy(pPicture->m_pData, pPicture->m_pRawCopy, pPicture->m_nRawCopySize);
        pPicture->m_nDataSize = pPicture->m_nRawCopySize;
        catalog.UpdatePictureIndex(pPicture);
    }
    return true;
}
