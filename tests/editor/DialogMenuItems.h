#pragma once

namespace testing_support
{

// The items that open a dialog on an open world. File New, Load, Save, Close, Export, Import and Exit,
// New and Delete Map, the game map view, Reset, Help and System Strings open none or change the world.
constexpr int kDialogItems[] = {
    138,   // Properties
    140,   // Map Properties
    32812, // Create Surface Maps
    32816, // View in-game Surface Map
    32796, 32803, 32794, 32826, 160, 146,   165,   32774, 32828, 32798, 32834, 162,   32820,
    147,   32805, 32807, 32791, 163, 32830, 32832, 32809, 32780, 32772, 32800, 32776,
    32835, // Test > Player
};

} // namespace testing_support
