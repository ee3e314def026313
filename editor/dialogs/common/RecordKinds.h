/*
 * Gives each listed record class, at compile time, the number by which references name it, so that
 * generic dialogs can pass a plain int to the rename and delete checks. The numbers come from two
 * sets of constants, export types and reference kinds, and a class without a specialization falls
 * back to 0.
 */
#pragma once
#include "engine/world/ExportPackage.h"
#include "engine/world/ReferenceVisitor.h"

// Declarations are enough here, since a template argument may be an incomplete type; the header
// needs none of the record definitions.
class CAbility;
class CAlchemyRecipe;
class CAttribute;
class CBaseItemPicture;
class CBaseItemType;
class CBaseMonsterType;
class CDisease;
class CFpsItem;
class CGlobal;
class CInteriorPicture;
class CItemType;
class CMapObjectType;
class CModBase;
class CModMusic;
class CMonsterType;
class CNpcFace;
class CNpcType;
class CRace;
class CScene;
class CScript;
class CSkill;
class CSkyType;
class CSpell;
class CSpellAnim;
class CWavSound;
class CZared;

// What references name a record of the class as (an export type or a reference kind), for renames and
// deletes; 0 for a class that has none.
template <class TRecord> inline constexpr int kRecordReferenceKind = 0;
// Specializations match the exact class: a class derived from a listed one still gets 0 unless it
// has its own line. They stand beside the primary template because each must be declared before
// its first use.
template <> inline constexpr int kRecordReferenceKind<CAbility> = kExportAbility;
template <> inline constexpr int kRecordReferenceKind<CAlchemyRecipe> = kExportAlchemyRecipe;
template <> inline constexpr int kRecordReferenceKind<CAttribute> = kRefAttribute;
// Both sets end up in the same int, so a caller cannot tell which one a value came from.
template <> inline constexpr int kRecordReferenceKind<CBaseItemPicture> = kRefBaseItemPicture;
template <> inline constexpr int kRecordReferenceKind<CBaseItemType> = kExportBaseItemType;
template <> inline constexpr int kRecordReferenceKind<CBaseMonsterType> = kExportBaseMonsterType;
template <> inline constexpr int kRecordReferenceKind<CDisease> = kExportDisease;
template <> inline constexpr int kRecordReferenceKind<CFpsItem> = kRefFpsItem;
template <> inline constexpr int kRecordReferenceKind<CGlobal> = kExportGlobal;
template <> inline constexpr int kRecordReferenceKind<CInteriorPicture> = kExportInteriorPicture;
template <> inline constexpr int kRecordReferenceKind<CItemType> = kExportItemType;
template <> inline constexpr int kRecordReferenceKind<CMapObjectType> = kExportMapObjectType;
template <> inline constexpr int kRecordReferenceKind<CModBase> = kRefModBase;
template <> inline constexpr int kRecordReferenceKind<CModMusic> = kRefModMusic;
template <> inline constexpr int kRecordReferenceKind<CMonsterType> = kExportMonsterType;
template <> inline constexpr int kRecordReferenceKind<CNpcFace> = kExportNpcFace;
template <> inline constexpr int kRecordReferenceKind<CNpcType> = kExportNpcType;
template <> inline constexpr int kRecordReferenceKind<CRace> = kRefRace;
template <> inline constexpr int kRecordReferenceKind<CScene> = kRefScene;
template <> inline constexpr int kRecordReferenceKind<CScript> = kExportScript;
template <> inline constexpr int kRecordReferenceKind<CSkill> = kRefSkill;
template <> inline constexpr int kRecordReferenceKind<CSkyType> = kRefSkyType;
template <> inline constexpr int kRecordReferenceKind<CSpell> = kExportSpell;
template <> inline constexpr int kRecordReferenceKind<CSpellAnim> = kExportSpellAnim;
template <> inline constexpr int kRecordReferenceKind<CWavSound> = kRefWavSound;
// A new record class needs its line in this list. Without it CRecordEditDlgOf stops at its
// static_assert, but CRecordManagerOf still compiles, and its delete then skips the question of
// who names the record.
template <> inline constexpr int kRecordReferenceKind<CZared> = kExportZared;
