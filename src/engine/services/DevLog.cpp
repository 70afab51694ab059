/*
 * Sends each diagnostic line to a bounded list in memory, to stderr when echoing is on, and to a
 * file once one is open. Warnings and errors are ordinary lines with a prefix, and write() tells
 * them apart by that prefix alone. openFileIn() logs its own failures the same way, so they stay
 * in memory even when no file could be opened.
 */
#include "engine/services/DevLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/System.h"

namespace engine {

DevLog::~DevLog() {
    if (file_) std::fclose(file_);
}

void DevLog::write(std::string_view line) {
    lines_.emplace_back(line);
    // Past 20000 lines the oldest goes, so contains(), count() and a file opened late see only
    // what is left.
    if (lines_.size() > kKeep) lines_.pop_front();
    const bool problem = line.starts_with("warning: ") || line.starts_with("error: ");
    if (echo_ == Echo::All || (echo_ == Echo::Problems && problem))
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (file_) {
        std::fprintf(file_, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(file_);
    }
}

void DevLog::warning(std::string_view line) {
    write(std::string("warning: ").append(line));
}
void DevLog::error(std::string_view line) {
    write(std::string("error: ").append(line));
}

bool DevLog::openFile(const std::string& path) {
    // The old file is closed first; if the new one fails to open, file_ is null and write()
    // carries on without it.
    if (file_) std::fclose(file_);
    // Close-on-exec: programs the game starts (the browser opener) must not inherit the log.
    file_ = std::fopen(path.c_str(), "ae");
    return file_ != nullptr;
}

bool DevLog::openFileIn(const std::filesystem::path& folder) {
    if (folder.empty()) {
        error("no folder for the log file: neither XDG_DATA_HOME nor HOME names an absolute folder");
        return false;
    }
    const std::filesystem::path path = folder / "dev.log";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error("cannot create the log folder '" + folder.string() + "': " + ec.message());
        return false;
    }
    // Opening a FIFO to append would wait for a reader for ever.
    const auto kind = std::filesystem::status(path, ec).type();
    // A missing file passes because opening creates it; an unreadable status passes so that the
    // open reports the reason.
    if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular &&
        kind != std::filesystem::file_type::none) {
        error("the log file '" + path.string() + "' is not a regular file; the log is not kept in a file");
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file sets ec and skips this. A failed rename only warns, and the log keeps growing
    // in place.
    if (!ec && size > kRotateBytes) {
        std::filesystem::path old = path;
        old += ".old";
        std::filesystem::rename(path, old, ec);
        if (ec) warning("cannot rename the full log file '" + path.string() + "': " + ec.message());
    }
    if (!openFile(path.string())) {
        error("cannot open the log file '" + path.string() + "': " + std::strerror(errno));
        return false;
    }
    // Marks where this run starts in a file shared by every run; what the run
    // logged before the file was opened comes first.
    std::fprintf(file_, "--- run started %s\n", platform::utcStamp().c_str());
    // Written straight to the file: write() would add to lines_ during the loop and echo
    // everything twice.
    for (const std::string& line : lines_) std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
    return true;
}

bool DevLog::contains(std::string_view line) const {
    // Compares whole lines, prefix included: warning("x") is found as "warning: x".
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int DevLog::count(std::string_view line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace engine
