#pragma once

// The file calls the game's saves and data files need, each answering with
// what failed, naming the path. Implemented per platform.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads a whole regular file of at most `maxBytes`. Anything else (a FIFO, a
// device, a folder) is refused without being read or waited on. Missing: no
// such file, or a folder on the way is missing or is not a folder. For every
// other status but Ok, `error` says why, leaving the file's name to the caller.
ReadStatus readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                           std::string& error);

// Replaces `file` so that at any moment it holds either its old or its new
// content: a temporary file under a name no other process uses, in the same
// folder, fsync, rename over `file`, fsync of the folder. A symbolic link is
// written through, so it stays a link to the new content. Only a regular file
// is ever replaced. Empty on success, otherwise what failed.
std::string replaceFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Removes from `folder` (not from the folders in it) the temporary files
// replaceFileDurably made there whose process has ended (processEnded) before
// it renamed them: what a crash in the middle of a save leaves behind. Only
// regular files under a name of that pattern ("<file>.tmp-<process>-<n>") are
// touched. Each file removed is added to `removed`. Empty on success (a
// missing folder holds nothing to remove), otherwise what failed; the other
// files are tried all the same.
std::string removeStaleTemporaries(const std::filesystem::path& folder,
                                   std::vector<std::filesystem::path>& removed);

// Renames `file` to the first free "<file>.<tag>-<n>" and returns that name in
// `movedTo`. Never replaces an existing file.
std::string moveAside(const std::filesystem::path& file, std::string_view tag,
                      std::filesystem::path& movedTo);

std::string syncFolder(const std::filesystem::path& folder);

// Why the files written are not kept after all, though every write said it
// was done; empty while they are. A disk keeps what was written; a web page
// copies its files in memory to the browser's storage after the writes
// return, and that copy can fail later, or be refused to this tab.
std::string storageProblem();

// A lock on a file, held until release or destruction, that the system drops
// when the process ends however it ends, so a crashed run never leaves it held.
class FileLock {
  public:
    enum class Result { Held, HeldElsewhere, Failed };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when missing. Never waits for another holder.
    Result acquire(const std::filesystem::path& file, std::string& error);
    void release();
    bool held() const { return handle_ >= 0; }

  private:
    int handle_ = -1;
};

// For tests that stop a save part-way: called before each step of every
// durable write; a non-empty answer makes that step fail with it as the reason.
enum class WriteStep { Create, Write, Sync, Rename, SyncFolder };
using WriteFault = std::function<std::string(WriteStep, const std::filesystem::path&)>;
void setWriteFault(WriteFault fault);

}  // namespace platform
