#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

class CGame;
class CStrArray;
class QWidget;
struct CUploadLimits;
struct CUploadResult;

// The one way pictures enter a world: picture files and one-bit BMP masks are loaded, checked against the
// caller's size rules, stored in the game's picture catalogue under ids of the current world, removed,
// described, finalized to VQ pictures with a shared codebook and unfinalized again. Everything it stores
// takes effect in the catalogue at once.
class CPictureUploader
{
public:
    explicit CPictureUploader(QWidget* pOwner);

    // *ppName in: the name to store under (null to ask for an id after choosing the file; with a name and
    // no forced file dialog the file is the last folder's <name>.gif). Out on success: a new heap copy
    // (StrDup) of the stored id, owned by the caller; the text passed in is not released.
    // nVqMode: 0 palettized, 1 VQ with 256 codewords, other values VQ with 512.
    bool Upload(char** ppName, int nVqMode, bool bRotate, bool bSprite, int nMinWidth, int nMinHeight,
                int nMaxWidth, int nMaxHeight, bool bForceFileDialog);
    // The same for one one-bit BMP mask (the last folder's <name>.bmp when a name is given).
    bool ImportBitmap(char** ppName, bool bRotate, int nMinWidth, int nMinHeight, int nMaxWidth,
                      int nMaxHeight);
    // The masks of a multiple selection of BMP files in sorted order, each under its file name; the stored
    // ids are appended to ids, at most nMaxCount of them. Masks stored before a failure stay.
    bool ImportBitmaps(QStringList& ids, int nMaxCount, int nMinWidth, int nMinHeight, int nMaxWidth,
                       int nMaxHeight);
    // The common last step: pData (MemAlloc) is taken over by the catalogue, or freed when refused.
    bool StorePicture(uint8_t* pData, uint32_t nSize, int nWidth, int nHeight, char** ppName,
                      const char* pDefaultName);
    bool RemovePicture(const char* pId, bool bAsk);
    // Removes every named picture; the list ends empty.
    void RemovePictures(CStrArray& ids);
    // "PAL, 4KB, 64x64": type, size in KB, width and height of the picture's current data.
    void GetInfoText(const char* pId, QString& text);

    // Re-encodes the pictures with one shared codebook after the finalize dialog; false when cancelled.
    bool Finalize(const CStrArray& ids, bool bSprite);
    // Whether Unfinalize can give every picture its data as uploaded; with bAsk, when it cannot, whether
    // the designer agrees to delete them.
    bool CanUnfinalize(const CStrArray& ids, bool bAsk, bool bShortText);
    // True when every picture got its uploaded data back; false when they had to be given up: then the
    // pictures of the current world that no holder but pOwnRecord (the record they are unfinalized for, in
    // a table or not) names leave the catalogue, and the caller empties its own slots.
    bool Unfinalize(const CStrArray& ids, const void* pOwnRecord = nullptr);

    // Pictures that no finalize re-encodes: an upload whose data a save could not write is refused.
    void KeepAsUploaded() { m_bKeptAsUploaded = true; }

    QWidget* m_pOwner; // the dialog that uses the uploader; not owned
    CGame* m_pGame;    // the main window's game; not owned

private:
    bool m_bKeptAsUploaded = false;

    // A holder other than pOwnRecord (a map, or another record) names the picture.
    bool IsNamedBesides(const char* pId, const void* pOwnRecord) const;

    // The chosen file, or empty when the file dialog was cancelled; remembers the chosen folder.
    QString ChooseFile(const QString& filter);
    // Stores a read picture under the given name or the default name's prompt.
    bool StoreResult(const CUploadResult& result, char** ppName, const QString& path);
    bool StoreMaskFile(const QString& path, char** ppName, bool bRotate, const CUploadLimits& limits);
};
