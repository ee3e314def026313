/*
 * Opens, reads, writes, replaces and lists files through POSIX calls. The functions that open,
 * delete, test, replace or list pass their name through Resolve first, which turns a bare name
 * into a path in the data folder. An opened file is a heap handle that owns one descriptor until
 * Close. Reads and writes loop until the full count has moved, because one system call may move
 * less.
 */
#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

struct FileHandle
{
    int fd = -1;
};

namespace
{

std::string ProgramFolder()
{
    std::error_code ec;
    // The link leads to the running binary, so the folder does not depend on where the program was
    // started from.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !program.has_parent_path())
        return std::filesystem::current_path(ec).string();
    return program.parent_path().string();
}

// The full path of a name, or false when the name cannot name a file (an embedded NUL).
bool Resolve(std::string_view name, std::string& path)
{
    // The system calls take C strings and would stop at the NUL, so "a.pdb", NUL, "x" would
    // quietly reach the file "a.pdb".
    if (name.find('\0') != std::string_view::npos)
        return false;
    path = ResolvePath(name);
    return true;
}

bool WriteAll(int fd, const void* data, size_t n)
{
    const char* bytes = static_cast<const char*>(data);
    while (n > 0)
    {
        ssize_t written = ::write(fd, bytes, n);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so one is supplied for SystemFailure to report.
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        bytes += written;
        n -= static_cast<size_t>(written);
    }
    return true;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// '*' matches any run of characters, '?' any one character; letters compare without case.
bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    // The latest star and the place where its run ends are remembered; on a mismatch the run grows
    // by one character and matching resumes after the star. With "*b" and "abb" the run starts
    // empty, grows to "a", matches the first b with a character left over, then grows to "ab" and
    // matches to the end.
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size())
    {
        // Tested before the plain comparison, so a star in the pattern stays a wildcard even where
        // the name holds a '*' too.
        if (p < pattern.size() && pattern[p] == '*')
        {
            starPattern = p++;
            starName = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starPattern != std::string_view::npos)
        {
            p = starPattern + 1;
            n = ++starName;
        }
        else
        {
            return false;
        }
    }
    // The name is used up; stars left over match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Creates a new, empty file in the folder with a name no one else uses; -1 on failure.
// Unlike mkstemp the file gets the usual mode under the umask, as a file created by OpenWrite would.
// The step that failed and the system's answer to it (errno) in *why; false.
bool SystemFailure(std::string* why, const std::string& step)
{
    // errno must still be that of the failed step, so callers report before they close or unlink
    // anything.
    if (why)
        *why = step + ": " + std::strerror(errno);
    return false;
}

int CreateTemporaryFile(const std::string& folder, std::string& path)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The process number keeps running programs apart and the counter keeps calls within one
        // apart. Should the name exist all the same, O_EXCL makes the open fail and the next
        // number is tried; any other error ends the loop at once.
        path = folder + ".velmoran-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

std::string DataFolder()
{
    // The program's folder is looked up once, but the environment variable is read on each call,
    // so a change to it counts from the next call. An empty value counts as unset.
    static const std::string programFolder = ProgramFolder();
    const char* overridden = std::getenv("VELMORAN_DATA_DIR");
    std::string folder = (overridden && *overridden) ? overridden : programFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string ResolvePath(std::string_view name)
{
    // A bare "a.pdb" goes to the data folder, while "maps\a.pdb" becomes "maps/a.pdb", which the
    // system takes relative to the working directory.
    if (name.find_first_of("/\\") == std::string_view::npos)
        return DataFolder() + std::string(name);
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

FileHandle* OpenRead(std::string_view name)
{
    std::string path;
    if (!Resolve(name, path))
        return nullptr;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    // Opening a folder read-only succeeds on POSIX, so the type has to be checked afterwards.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        ::close(fd);
        return nullptr;
    }
    return new FileHandle{fd};
}

FileHandle* OpenWrite(std::string_view name)
{
    std::string path;
    if (!Resolve(name, path))
        return nullptr;
    // O_TRUNC empties an existing file at once, before anything new is written; WriteFileAtomic
    // keeps the old contents until the new ones are complete.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return new FileHandle{fd};
}

void Close(FileHandle* file)
{
    if (!file)
        return;
    ::close(file->fd);
    delete file;
}

uint64_t FileSize(FileHandle* file)
{
    struct stat info;
    if (!file || ::fstat(file->fd, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool ReadAt(FileHandle* file, uint64_t offset, void* buffer, size_t n)
{
    if (!file || (n > 0 && !buffer))
        return false;
    char* bytes = static_cast<char*>(buffer);
    while (n > 0)
    {
        // off_t is signed, so a larger offset would turn negative in the cast below.
        if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
            return false;
        // pread leaves the file position alone, so calls to ReadAt do not disturb a run of Read
        // calls.
        ssize_t got = ::pread(file->fd, bytes, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool Read(FileHandle* file, void* buffer, size_t n)
{
    if (!file || (n > 0 && !buffer))
        return false;
    char* bytes = static_cast<char*>(buffer);
    while (n > 0)
    {
        ssize_t got = ::read(file->fd, bytes, n);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means the file ended before n bytes came; the buffer may then be partly filled.
        if (got <= 0)
            return false;
        bytes += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool Write(FileHandle* file, const void* data, size_t n)
{
    if (!file || (n > 0 && !data))
        return false;
    return WriteAll(file->fd, data, n);
}

bool DeleteFile(std::string_view name)
{
    std::string path;
    return Resolve(name, path) && ::unlink(path.c_str()) == 0;
}

bool FileExists(std::string_view name)
{
    std::string path;
    struct stat info;
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    return Resolve(name, path) && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool WriteFileAtomic(std::string_view name, const void* data, size_t n, std::string* why)
{
    std::string path;
    if (!Resolve(name, path) || (n > 0 && !data))
    {
        if (why)
            *why = "the name is no file name";
        return false;
    }
    // A resolved path always holds a '/': the data folder ends in one, and any other name has one.
    std::string folder = path.substr(0, path.rfind('/') + 1);

    std::string temporary;
    // The temporary file lies beside the target because rename cannot move a file across file
    // systems.
    int fd = CreateTemporaryFile(folder, temporary);
    if (fd < 0)
        return SystemFailure(why, "cannot create a file in " + folder);

    // The new file keeps the permissions of the one it replaces. The first call that fails gives the answer.
    std::string failure;
    struct stat old;
    // The mask drops the file type bits: 0100644 becomes 0644. With no old file, the mode from
    // creation stays.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        SystemFailure(&failure, "cannot set the permissions of " + temporary);
    else if (!WriteAll(fd, data, n) || ::fsync(fd) != 0)
        SystemFailure(&failure, "cannot write " + temporary);
    // The descriptor is closed on success and failure alike. A close can report a late write
    // error, which must stop the rename, but it does not replace an earlier message.
    if (::close(fd) != 0 && failure.empty())
        SystemFailure(&failure, "cannot write " + temporary);
    if (failure.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        SystemFailure(&failure, "cannot replace " + path);
    if (!failure.empty())
    {
        ::unlink(temporary.c_str());
        if (why)
            *why = failure;
        return false;
    }

    // Make the rename itself durable; the data is already safe, so a failure here changes nothing.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

std::vector<std::string> ListFiles(std::string_view pattern)
{
    std::vector<std::string> names;
    std::string path;
    if (!Resolve(pattern, path))
        return names;
    size_t slash = path.rfind('/');
    // The split is after the last slash, so wildcards in the folder part are taken literally.
    std::string folder = path.substr(0, slash + 1);
    std::string_view wildcard = std::string_view(path).substr(slash + 1);

    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // An error while stepping ends the loop, and the names found so far are still returned.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        // Kept apart from ec so that an entry whose type cannot be read is skipped without ending
        // the listing.
        std::error_code typeError;
        std::string entryName = it->path().filename().string();
        if (it->is_regular_file(typeError) && WildcardMatch(wildcard, entryName))
            names.push_back(std::move(entryName));
    }
    // Folders are read in no set order. The sort compares bytes, so "B" comes before "a" although
    // matching ignores case.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform
