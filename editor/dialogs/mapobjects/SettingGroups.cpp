/*
 * Maps each SettingGroup value to a newly made group object owned by the caller, so the dialog
 * needs only the PropertyGroup.h interface. Groups based on CSettingGroup start with null
 * pointers, so Create must run before Fill.
 */
#include "editor/dialogs/mapobjects/ItemListGroup.h"
#include "editor/dialogs/mapobjects/LockTrapGroups.h"
#include "editor/dialogs/mapobjects/NpcTextGroups.h"
#include "editor/dialogs/mapobjects/PropertyGroup.h"
#include "editor/dialogs/mapobjects/TargetGroups.h"

std::unique_ptr<CPropertyGroup> CreateSettingGroup(SettingGroup group)
{
    switch (group)
    {
    case SettingGroup::ItemList:
        return std::make_unique<CItemListGroup>();
    case SettingGroup::Npc:
        return std::make_unique<CNpcGroup>();
    case SettingGroup::Ingredient:
        return std::make_unique<CIngredientGroup>();
    case SettingGroup::Target:
        return std::make_unique<CTargetGroup>();
    case SettingGroup::Text:
        return std::make_unique<CTextGroup>();
    case SettingGroup::Arrival:
        return std::make_unique<CArrivalGroup>();
    case SettingGroup::DoorLock:
        return std::make_unique<CDoorLockGroup>();
    case SettingGroup::Trap:
        return std::make_unique<CTrapGroup>();
    case SettingGroup::TrapLevel:
        return std::make_unique<CTrapLevelGroup>();
    case SettingGroup::StairDirection:
        return std::make_unique<CStairDirectionGroup>();
    }
    // Reached only for a value outside the enumerators. Without a default case, compilers can warn
    // when a new enumerator is not handled above.
    return nullptr;
}
