/*
 * Replaces a file atomically: the contents go to a unique temporary file in the same folder, which
 * is then renamed over the target, and with ON_DISK the data and then the folder entry are synced.
 * Every failure before the rename removes the temporary file.
 */
#include "Platform/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "data.txt" gives ".", "/data.txt" gives "/", and "a/b/data.txt" gives "a/b".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A rename reaches the disk only with the folder that holds the names.
bool SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && fsync(descriptor) == 0;
    if (descriptor >= 0)
        close(descriptor);
    return synced;
}
} // namespace

bool WriteWhole(int descriptor, const std::string& contents)
{
    for (size_t written = 0; written < contents.size();)
    {
        const ssize_t done = write(descriptor, contents.data() + written, contents.size() - written);
        // A write cut short by a signal is retried, and a zero-byte write counts as failure so the
        // loop cannot spin.
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        written += size_t(done);
    }
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& contents, Durability durability, std::string* error)
{
    // Beside the target because rename cannot move a file across file systems.
    std::string temporary = path + ".XXXXXX";
    // mkstemp makes the file readable and writable by its owner only.
    const int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0)
    {
        *error = "cannot write in " + FolderOf(path) + ": " + strerror(errno);
        return false;
    }
    std::string failure;
    if (!WriteWhole(descriptor, contents) || (durability == Durability::ON_DISK && fsync(descriptor) != 0))
        failure = strerror(errno);
    // close is checked too, since a write error may only show at close, and only the first error
    // found is reported.
    if (close(descriptor) != 0 && failure.empty())
        failure = strerror(errno);
    if (!failure.empty())
    {
        *error = "cannot write " + temporary + ": " + failure;
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        *error = "cannot replace " + path + ": " + strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    // The new file is already in place here, so a failed folder sync reports an error without
    // undoing the replacement.
    if (durability == Durability::ON_DISK && !SyncFolder(FolderOf(path)))
    {
        *error = "cannot bring " + path + " to disk: " + strerror(errno);
        return false;
    }
    return true;
}
