/*
 * Gives the media dialogs one way to upload, finalize and unfinalize a whole picture and to list
 * and preview musics. The picture functions drive CPictureUploader and reduce its answers to an id
 * or an EFinalizeOutcome, leaving it to the caller to update its own record. The music functions
 * depend on each other: PlayComboMusic reads the data word that FillMusicCombo stored with the
 * row, and first calls StopSoundAndMusic.
 */
#include "editor/dialogs/media/MediaHelpers.h"

#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/SoundTable.h"

#include <QComboBox>

#include <memory>

namespace
{

// The picture is in the catalogue and its stored data decodes (a damaged one decodes empty).
bool IsIntactPicture(const CGame* pGame, const char* pId)
{
    const CPicture* pPicture = pGame ? pGame->m_PictureCatalog.FindPicture(pId) : nullptr;
    if (!pPicture)
        return false;
    // The unique_ptr takes over the decoded image, which is needed just for this check.
    std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pImage(
        pGame->m_PictureCatalog.Decode(pPicture, nullptr));
    return pImage && pImage->m_nWidth > 0 && pImage->m_nHeight > 0;
}

} // namespace

char* UploadWholePicture(QWidget* pOwner, int nMinWidth, int nMinHeight, int nMaxWidth, int nMaxHeight)
{
    // Stays null unless the upload succeeds, so callers test the result alone.
    char* pId = nullptr;
    if (!CPictureUploader(pOwner).Upload(&pId, 0, false, false, nMinWidth, nMinHeight, nMaxWidth, nMaxHeight,
                                         false))
        return nullptr;
    return pId;
}

EFinalizeOutcome ToggleWholePicture(QWidget* pOwner, const char* pId, bool bFinalized)
{
    CPictureUploader uploader(pOwner);
    CStrArray ids(1);
    // The array gets a duplicate, so its entry does not share memory with the caller's id.
    ids.Add(StrDup(pId));
    if (!bFinalized)
    {
        // The encoder needs every picture decoded.
        if (!IsIntactPicture(uploader.m_pGame, pId))
        {
            ShowPlainMessage("The picture is missing or damaged and cannot be finalized.");
            return EFinalizeOutcome::kNothing;
        }
        return uploader.Finalize(ids, false) ? EFinalizeOutcome::kFinalized : EFinalizeOutcome::kNothing;
    }
    // A refusal here ends the call before anything has changed.
    if (!uploader.CanUnfinalize(ids, true, false))
        return EFinalizeOutcome::kNothing;
    // False does not mean failure: there is no upload to go back to. The caller must then delete
    // the picture and clear its reference, as CSceneDlg::OnFinalize does.
    return uploader.Unfinalize(ids) ? EFinalizeOutcome::kUnfinalized : EFinalizeOutcome::kRemoved;
}

void FillMusicCombo(QComboBox* pCombo, CGame* pGame, const char* pSelectId)
{
    pCombo->clear();
    // Goes in first, so index 0 means no music.
    ComboAddItem(pCombo, "(none)", uintptr_t(0));
    const CGameArray<CModMusic>& musics = pGame->m_sounds.GetModMusics();
    for (int i = 0; i < musics.GetCount(); ++i)
        if (const CModMusic* pMusic = musics.GetAt(i))
            ComboAddItem(pCombo, pMusic->GetId().GetName(), pMusic->GetId().GetName());
    if (pSelectId)
        ComboSelectByText(pCombo, pSelectId);
    else
        pCombo->setCurrentIndex(0);
}

// Accepts a null game and a game without a sound manager, and does nothing for either.
void StopSoundAndMusic(CGame* pGame)
{
    if (CSoundManager* pSounds = pGame ? pGame->m_pSoundManager : nullptr)
    {
        pSounds->StopSounds();
        pSounds->StopMusic();
    }
}

void PlayComboMusic(CGame* pGame, QComboBox* pCombo)
{
    // Comes before the selection is looked at, so testing "(none)" simply brings silence.
    StopSoundAndMusic(pGame);
    const char* pId = ComboGetSelPtr<const char>(pCombo);
    CModMusic* pMusic = pGame && pId ? pGame->m_sounds.FindModMusic(pId) : nullptr;
    // pMusic can be set only when pGame is, so pGame needs no second test.
    if (pMusic && pGame->m_pSoundManager)
        pGame->m_pSoundManager->PlayMusic(pMusic);
}
