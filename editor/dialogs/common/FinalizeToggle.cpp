#include "editor/dialogs/common/FinalizeToggle.h"

#include "editor/Image/PictureUploader.h"

EFinalizeOutcome ToggleFinalized(QWidget* pOwner, const CStrArray& ids, bool bFinalized,
                                 const void* pOwnRecord)
{
    CPictureUploader uploader(pOwner);
    if (!bFinalized)
        return uploader.Finalize(ids, true) ? EFinalizeOutcome::kFinalized : EFinalizeOutcome::kNothing;
    if (!uploader.CanUnfinalize(ids, true, false))
        return EFinalizeOutcome::kNothing;
    return uploader.Unfinalize(ids, pOwnRecord) ? EFinalizeOutcome::kUnfinalized : EFinalizeOutcome::kRemoved;
}
