#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files of the data folder. The data folder is the folder of the running program;
// the environment variable VELMORAN_DATA_DIR replaces it.
namespace platform
{

// The data folder, ending in '/'.
std::string DataFolder();

// The full path of a name handed to the engine: a name with no path separator ('/' or '\')
// lies in the data folder; any other name is a path, with '\' turned into '/'.
std::string ResolvePath(std::string_view name);

// One open file. Created by OpenRead or OpenWrite, freed by Close.
struct FileHandle;

// Opens an existing file for reading; null when it cannot be opened or is a folder.
FileHandle* OpenRead(std::string_view name);
// Creates the file, or truncates an existing one, for writing; null on failure.
FileHandle* OpenWrite(std::string_view name);
// Closes the file and frees the handle; null does nothing.
void Close(FileHandle* file);

// The file's size in bytes; 0 for a null handle.
uint64_t FileSize(FileHandle* file);
// Reads n bytes at the offset from the start; true only when all n bytes were read.
bool ReadAt(FileHandle* file, uint64_t offset, void* buffer, size_t n);
// Reads n bytes at the current position; true only when all n bytes were read.
bool Read(FileHandle* file, void* buffer, size_t n);
// Writes n bytes at the current position; true only when all were written.
bool Write(FileHandle* file, const void* data, size_t n);

// Deletes the file; true on success.
bool DeleteFile(std::string_view name);
// True for an existing file that is not a folder.
bool FileExists(std::string_view name);

// Writes a whole file atomically: a temporary file in the same folder is written, flushed and
// renamed over the old one. On failure the old file is left as it was, the result is false and *why, when
// given, says which step failed and what the system answered.
bool WriteFileAtomic(std::string_view name, const void* data, size_t n, std::string* why = nullptr);

// The names (without folder) of the regular files that match the pattern. The pattern is resolved like
// a name; its last component may hold the wildcards '*' and '?', and its letters match either case.
// Sorted by name; empty when the folder cannot be read.
std::vector<std::string> ListFiles(std::string_view pattern);

} // namespace platform
