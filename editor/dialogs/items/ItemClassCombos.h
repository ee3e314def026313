#pragma once
#include <QString>

#include <cstdint>

class QComboBox;

// Appends the item classes 1..16 by name, each with its class number as data word.
void AddItemClassEntries(QComboBox* pCombo);
// Appends the types 1..highest of the class by name, each with its type number as data word.
void AddItemTypeEntries(QComboBox* pCombo, int nClass);
// A weight in hundredths as the item lists show it: 205 gives "2.05".
QString FormatItemWeight(uint16_t nWeight);
