/*
 * Wraps POSIX calls so that replacing or renaming a file reaches the disk, with errors returned as
 * text built by failure. replaceFileDurably and moveAside both finish with syncFolder, because a
 * rename changes the folder, not the file's data. errno is copied before close or unlink, since
 * either may overwrite it.
 */
#include "engine/services/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {
std::string failure(std::string_view what, const std::filesystem::path& path, int error) {
    std::string s(what);
    s.append(" '").append(path.string()).append("': ").append(std::strerror(error));
    return s;
}

// write may take fewer bytes than asked: with 10 bytes and a return of 6, the loop goes on with
// the last 4. An interrupted call is repeated; a return of 0 counts as failure, so the loop cannot
// spin on it.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A bare name such as prefs.json has an empty parent, which open would reject, so it maps to the
// current folder.
std::filesystem::path folderOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}
}  // namespace

std::string syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure("cannot open folder", folder, errno);
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    return ok ? std::string() : failure("cannot sync folder", folder, error);
}

std::string replaceFileDurably(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failure("cannot create", temp, errno);
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // a file with missing content.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return failure("cannot write", temp, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return failure("cannot write", temp, error);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return failure("cannot replace", file, error);
    }
    // An error from here comes after the rename, so `file` already has the new bytes.
    return syncFolder(folderOf(file));
}

std::string readWholeFile(const std::filesystem::path& file, std::string& bytes, bool& missing) {
    bytes.clear();
    missing = false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            missing = true;
            return {};
        }
        return failure("cannot open", file, errno);
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // `bytes` may hold part of the file here, so callers must use it only when no error is
        // returned.
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failure("cannot read", file, error);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {};
}

std::string moveAside(const std::filesystem::path& file, std::string_view tag,
                      std::filesystem::path& movedTo) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path candidate = file;
        candidate += "." + std::string(tag) + "-" + std::to_string(n);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        // With prefs.json.damaged-1 present, the tag "damaged" gives prefs.json.damaged-2.
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) continue;
        if (::rename(file.c_str(), candidate.c_str()) != 0) return failure("cannot move aside", file, errno);
        movedTo = candidate;
        return syncFolder(folderOf(file));
    }
    return "cannot move aside '" + file.string() + "': too many earlier copies";
}

}  // namespace engine
