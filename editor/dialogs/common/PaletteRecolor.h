#pragma once

class CGame;
class CPictureList;
class QWidget;

// Derives every palette of the record's list but the base palette again from the picture, each keeping
// its three modifiers; a palette id that names no palette is skipped, and nothing changes when the
// picture has no colours.
void RecolorPalettes(QWidget* pOwner, CGame* pGame, const CPictureList& list, const char* pPictureId);
