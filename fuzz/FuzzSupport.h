#pragma once
#include "fuzz/FuzzTarget.h"

#include <string>

// What several fuzz targets share: the starter data kit in a data folder of their own, and seeds read from
// the kit's databases.
namespace fuzz
{

// A folder that holds a copy of the starter data kit, made once per process; VELMORAN_DATA_DIR and
// VELMORAN_CONFIG_DIR point at it (and at a config folder beside it) after the call.
const std::string& UseKitDataFolder();

// The whole content of a kit database ("VelmoranDemo"), empty when it cannot be read.
Bytes ReadKitDatabase(const std::string& name);

// Writes bytes to a file in the kit data folder, replacing it; true when written.
bool WriteDataFile(const std::string& name, const uint8_t* pData, size_t nSize);

} // namespace fuzz
