#pragma once
#include "editor/dialogs/common/FinalizeToggle.h"

class CGame;
class CNamedRef;
class QComboBox;
class QWidget;

// Helpers of the media dialogs, whose records are edited in place and own whole pictures (scene views,
// sky types) and name musics.

// Asks for a picture file and stores it unencoded, not transposed and not as a sprite, under an id the
// designer gives. The stored id (malloc, the caller frees it), or null when refused or cancelled.
char* UploadWholePicture(QWidget* pOwner, int nMinWidth, int nMinHeight, int nMaxWidth, int nMaxHeight);

// Finalizes the picture, or, when it counts as finalized, gives it back its upload (asking first when
// that means removing it). A picture to finalize that is missing from the catalogue or does not decode
// is reported and left as it is.
EFinalizeOutcome ToggleWholePicture(QWidget* pOwner, const char* pId, bool bFinalized);

// "(none)" (data word 0) and the game's mod musics in table order (data word the id text); selects the
// music with exactly that id, else "(none)".
void FillMusicCombo(QComboBox* pCombo, CGame* pGame, const char* pSelectId);

// Stops every sound and the music that the editor's test buttons started.
void StopSoundAndMusic(CGame* pGame);

// Stops what plays, then plays the music selected in a combo filled by FillMusicCombo, if any.
void PlayComboMusic(CGame* pGame, QComboBox* pCombo);
