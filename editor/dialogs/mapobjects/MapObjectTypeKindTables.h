#pragma once
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "engine/world/MapObjectType.h"

#include <cstdint>

// What the kind fields of the map object type dialog share between its layout and its handlers.
namespace map_object_type_fields
{

using namespace map_object_type_dlg;

// The kind fields a layout holds.
enum : uint32_t
{
    kFieldCorrection = 1u << 0,
    kFieldBlocks = 1u << 1,
    kFieldGrouped = 1u << 2,
    kFieldZoom = 1u << 3,
    kFieldLight = 1u << 4,
    kFieldMovesPlayer = 1u << 5, // with the default move animation
    kFieldPosition = 1u << 6,
    kFieldSideView = 1u << 7,
    kFieldWallXZ = 1u << 8,
    kFieldSideXY = 1u << 9,
    kFieldWater = 1u << 10,
    kFieldDayNight = 1u << 11,
    kFieldIngredient = 1u << 12,
    kFieldDoor = 1u << 13, // inner door, side animation and keyhole positions
    kFieldTeleport = 1u << 14,
    kFieldAnimation = 1u << 15,
    kFieldFrontAnimation = 1u << 16, // the animation group with "front anim:" and X/Y labels
    kFieldWalkSounds = 1u << 17,
    kFieldDoorSounds = 1u << 18,
    kFieldAmbientSound = 1u << 19,
    kFieldPlainSound = 1u << 20,
    kFieldUntitledBlocks = 1u << 21,
};

// A check box on a type flag bit.
struct FlagCheck
{
    uint32_t nField;
    int nId;
    const char* pText;
    uint16_t nBit;
};

// In the order OK stores them.
inline constexpr FlagCheck kFlagChecks[] = {
    {kFieldGrouped, kGroupedCheck, "Can be grouped", kTypeFlagCanBeGrouped},
    {kFieldLight, kLightCheck, "Light source", kTypeFlagLightSource},
    {kFieldWater, kWaterCheck, "Allow the player to step on water", kTypeFlagZoom},
    {kFieldZoom, kZoomCheck, "Zoom (2x)", kTypeFlagZoom},
    {kFieldBlocks, kBlocksCheck, "Blocks movement", kTypeFlagBlocksMovement},
    {kFieldMovesPlayer, kMovesPlayerCheck, "May move the player", kTypeFlagMovesPlayer},
    {kFieldSideView, kSideViewCheck, "Side view spec drawing", kTypeFlagSideView},
};

inline constexpr uintptr_t kPosFloor = 1;
inline constexpr uintptr_t kPosMiddle = 2;
inline constexpr uintptr_t kPosCeiling = 3;

enum ParamIndex
{
    kParam1,
    kParam2,
    kParam3,
    kParam4,
    kParam5,
    kParam6,
};

} // namespace map_object_type_fields
