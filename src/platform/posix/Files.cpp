/*
 * Reads, replaces, tidies and locks files through POSIX calls, reporting failures as text or a
 * status instead of throwing them on purpose. A durable write resolves links, fills a temporary
 * beside the target, renames it over the target and syncs the folder, asking the injected fault
 * before each step. temporaryFor and temporaryWriter are two halves of one naming rule: cleanup
 * finds leftovers by parsing the names that writes generate, so they must change together. The
 * state shared across calls is the installed fault and the counter behind temporary names.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "platform/Process.h"

#if defined(__EMSCRIPTEN__)
#include "platform/web/Storage.h"
#endif

namespace platform {
namespace {

// Held inside a function so that it is constructed on first use, whatever order other static
// objects start in.
WriteFault& writeFault() {
    static WriteFault fault;
    return fault;
}

// An empty answer lets the step run, which is also what happens when no fault is installed.
std::string injected(WriteStep step, const std::filesystem::path& path) {
    const WriteFault& fault = writeFault();
    return fault ? fault(step, path) : std::string();
}

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The error number is passed by value, so callers read errno before the string building or any
// cleanup here can overwrite it.
std::string failure(std::string_view what, const std::filesystem::path& path, int error) {
    std::string s(what);
    s.append(" ").append(quoted(path)).append(": ").append(std::strerror(error));
    return s;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// One write may accept only part of the data, so the loop drops what was taken and offers the
// rest. An interrupted call is simply repeated.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, yet callers build their message from it, so a
            // plain I/O error is filled in.
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A bare name such as "a.dat" has an empty parent, which cannot be opened as a folder; "." stands
// for it.
std::filesystem::path folderOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// The file a chain of symbolic links ends at, so that a save replaces the
// player's real file and leaves the link in place.
std::string followLinks(const std::filesystem::path& file, std::filesystem::path& target) {
    // On success target is the first path that is not a link. A path that does not exist also ends
    // the walk without error, so a first save, or one through a dangling link, creates the file
    // there.
    target = file;
    // The bound ends a circle of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) return "cannot follow the link " + quoted(target) + ": " + ec.message();
        // A relative link counts from the folder holding the link, not from the working directory:
        // "saves/a" pointing to "../b" becomes "saves/../b".
        target = next.is_absolute() ? next : folderOf(target) / next;
    }
    return "cannot follow the link " + quoted(file) + ": too many links on the way";
}

constexpr std::string_view kTemporaryTag = ".tmp-";

// Unique per process and per write, so that two processes, or a crash's
// leftover of any kind (even a folder), never stand in a save's way.
std::filesystem::path temporaryFor(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = file;
    // Process 4211 writing "a.dat" for the first time gets "a.dat.tmp-4211-1". The counter is
    // incremented before use, so it starts at 1 and satisfies writtenNumber, which refuses a
    // leading zero.
    temp += std::string(kTemporaryTag) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    return temp;
}

// A number as temporaryFor writes one: digits, no leading zero.
bool writtenNumber(std::string_view digits) {
    return !digits.empty() && digits.front() != '0' &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that made the file named `name` as a temporary (temporaryFor),
// or nothing when the name is not one of a temporary.
std::optional<ProcessId> temporaryWriter(std::string_view name) {
    // The last tag counts, since the file's own name may contain the same text. A tag at position
    // 0 has no file name before it and is refused.
    const std::size_t tag = name.rfind(kTemporaryTag);
    if (tag == std::string_view::npos || tag == 0) return std::nullopt;
    const std::string_view rest = name.substr(tag + kTemporaryTag.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view process = rest.substr(0, dash);
    // "a.dat.tmp-4211-3" passes and yields 4211; "a.dat.tmp-4211-3b" and "a.dat.tmp-07-3" do not,
    // so files merely resembling a temporary are left alone.
    if (!writtenNumber(process) || !writtenNumber(rest.substr(dash + 1))) return std::nullopt;
    ProcessId id = 0;
    const auto [end, ec] = std::from_chars(process.data(), process.data() + process.size(), id);
    // Digits alone do not guarantee a usable id: a number too large for ProcessId is reported here
    // as out of range.
    if (ec != std::errc() || end != process.data() + process.size()) return std::nullopt;
    return id;
}

}  // namespace

void setWriteFault(WriteFault fault) {
    // An empty function turns the faults off again.
    writeFault() = std::move(fault);
}

ReadStatus readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                           std::string& error) {
    bytes.clear();
    error.clear();
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Missing leaves the error text empty, so callers must tell it apart by the status.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        if (errno == ENXIO) {
            error = "not a regular file (a socket or device), so it is not read";
            return ReadStatus::NotRegular;
        }
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return ReadStatus::Failed;
    }
    struct stat st {};
    // The check is made on the open descriptor rather than the path, so it describes the very file
    // that will be read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = std::string("not a regular file (") + kindOf(st.st_mode) + "), so it is not read";
        return ReadStatus::NotRegular;
    }
    const auto tooLarge = [&](std::uintmax_t size) {
        error = std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes) +
                " bytes for this kind of file";
        return ReadStatus::TooLarge;
    };
    // A file of exactly maxBytes is accepted. Checking before the reserve keeps an oversized file
    // from claiming memory.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge(static_cast<std::uintmax_t>(st.st_size));
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            bytes.clear();
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A file still growing while it is read is held to the same limit.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            // The size is taken before clearing. It is what had been read so far, not the file's
            // full length: with a limit of 20000, two full reads of 16384 report 32768.
            const std::size_t size = bytes.size();
            bytes.clear();
            return tooLarge(size);
        }
    }
    ::close(fd);
    return ReadStatus::Ok;
}

std::string syncFolder(const std::filesystem::path& folder) {
    if (std::string why = injected(WriteStep::SyncFolder, folder); !why.empty()) return why;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure("cannot open folder", folder, errno);
    const bool ok = ::fsync(fd) == 0;
    // Saved before the close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (!ok) return failure("cannot sync folder", folder, error);
#if defined(__EMSCRIPTEN__)
    // In a browser the files live in memory until the page's storage takes them:
    // every durable write ends here, so here is where that flush starts.
    web::flushStorage();
#endif
    return {};
}

std::string replaceFileDurably(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path target;
    if (std::string why = followLinks(file, target); !why.empty()) return why;
    struct stat st {};
    // A target that does not exist fails the stat and passes, which is how a new file gets
    // created.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "cannot replace " + quoted(target) + ": it is " + kindOf(st.st_mode) + ", not a regular file";

    // Built from the resolved target, not from the link, because a rename is atomic only within
    // one filesystem.
    const std::filesystem::path temp = temporaryFor(target);
    if (std::string why = injected(WriteStep::Create, temp); !why.empty()) return why;
    // O_EXCL makes the call fail if the name is taken, so a write never lands in an existing file
    // or through a link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failure("cannot create", temp, errno);
    // For failures while the descriptor is open. The message is already built when this runs, so
    // the close and unlink cannot disturb its errno.
    auto abandon = [&](std::string why) {
        ::close(fd);
        ::unlink(temp.c_str());
        return why;
    };
    if (std::string why = injected(WriteStep::Write, temp); !why.empty()) return abandon(why);
    if (!writeAll(fd, bytes)) return abandon(failure("cannot write", temp, errno));
    if (std::string why = injected(WriteStep::Sync, temp); !why.empty()) return abandon(why);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete content.
    if (::fsync(fd) != 0) return abandon(failure("cannot write", temp, errno));
    // Close can report a late write error. The descriptor is not closed a second time after that,
    // so this path only unlinks.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return failure("cannot write", temp, error);
    }
    const auto dropTemp = [&](std::string why) {
        ::unlink(temp.c_str());
        return why;
    };
    if (std::string why = injected(WriteStep::Rename, target); !why.empty()) return dropTemp(why);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return dropTemp(failure("cannot replace", target, errno));
    // The rename is made durable by syncing the folder. If this fails, an error is returned
    // although the target already holds the new content.
    return syncFolder(folderOf(target));
}

std::string storageProblem() {
#if defined(__EMSCRIPTEN__)
    return web::storageProblem();
#else
    return {};
#endif
}

std::string removeStaleTemporaries(const std::filesystem::path& folder,
                                   std::vector<std::filesystem::path>& removed) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) return {};
        return "cannot list the folder " + quoted(folder) + ": " + ec.message();
    }
    std::string problem;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        const std::optional<ProcessId> writer = temporaryWriter(file.filename().string());
        struct stat st {};
        // Tested from cheap to costly: the name, then the process, then the file itself. lstat
        // does not follow links, so a link with a matching name is skipped.
        if (!writer || !processEnded(*writer) || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(file.c_str()) != 0) {
            // Only the first problem is kept, while the loop carries on with the remaining files.
            if (problem.empty()) problem = failure("cannot remove the unfinished save", file, errno);
            continue;
        }
        removed.push_back(file);
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the error
    // shows up only here.
    if (ec && problem.empty()) problem = "cannot list the folder " + quoted(folder) + ": " + ec.message();
    return problem;
}

std::string moveAside(const std::filesystem::path& file, std::string_view tag,
                      std::filesystem::path& movedTo) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path candidate = file;
        candidate += "." + std::string(tag) + "-" + std::to_string(n);
        struct stat st {};
        // Only a clear "no such file" makes a name free; any other error counts as taken. With the
        // tag "bad", the names tried are "a.dat.bad-1" up to "a.dat.bad-9999".
        if (::lstat(candidate.c_str(), &st) == 0 || errno != ENOENT) continue;
        if (::rename(file.c_str(), candidate.c_str()) != 0) return failure("cannot move aside", file, errno);
        // Set before the folder sync, so the new name is known even when that sync reports a
        // failure.
        movedTo = candidate;
        return syncFolder(folderOf(file));
    }
    return "cannot move aside " + quoted(file) + ": too many earlier copies";
}

FileLock::Result FileLock::acquire(const std::filesystem::path& file, std::string& error) {
    // A lock this object already holds on the same file would conflict with the new descriptor, so
    // it is dropped first.
    release();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = failure("cannot open the lock file", file, errno);
        return Result::Failed;
    }
    // flock, not fcntl locks: those belong to the process and vanish when any
    // descriptor of the file closes; this one lives exactly as long as `fd`.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int why = errno;
        ::close(fd);
        // Another holder is an expected answer, so error is left untouched.
        if (why == EWOULDBLOCK) return Result::HeldElsewhere;
        error = failure("cannot lock", file, why);
        return Result::Failed;
    }
#if defined(__EMSCRIPTEN__)
    // The page's tabs share its storage but not their files in memory, where
    // this lock lives: the tab that holds the saves holds every lock.
    if (web::savesHeldElsewhere()) {
        ::close(fd);
        return Result::HeldElsewhere;
    }
#endif
    // Stored only once the lock is won, so held() stays false after every other outcome.
    handle_ = fd;
    return Result::Held;
}

void FileLock::release() {
    if (handle_ < 0) return;
    ::close(handle_);
    // Makes a repeated release harmless, including the destructor's after an explicit one. The
    // lock file itself stays on disk.
    handle_ = -1;
}

}  // namespace platform
