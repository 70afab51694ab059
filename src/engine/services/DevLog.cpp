#include "engine/services/DevLog.h"

#include <algorithm>

namespace engine {

DevLog::~DevLog() {
    if (file_) std::fclose(file_);
}

void DevLog::write(std::string_view line) {
    lines_.emplace_back(line);
    if (lines_.size() > kKeep) lines_.pop_front();
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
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
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

bool DevLog::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int DevLog::count(std::string_view line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace engine
