#include "frontend/Settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace frontend {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::optional<std::string> dataFolder(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/busgame";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/busgame";
    return std::nullopt;
}

std::optional<std::string> dataFolderFromEnvironment() {
    return dataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

namespace {

void note(std::string& problems, const std::string& line) {
    if (!problems.empty()) problems += "; ";
    problems += line;
}

template <class F>
void readKey(const json& j, const char* key, std::string& problems, const char* expected, F&& take) {
    if (!j.contains(key)) return;
    if (!take(j[key]))
        note(problems, std::string("\"") + key + "\" must be " + expected + ", found " + j[key].dump());
}

}  // namespace

Settings parseSettings(const std::string& text, std::string& problems) {
    Settings s;
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        note(problems, e.what());
        return s;
    }
    if (!j.is_object()) {
        note(problems, "the settings must be a JSON object");
        return s;
    }
    constexpr int kMinSide = 320, kMaxSide = 16384;
    auto side = [&](int& into) {
        return [&into](const json& v) {
            if (!v.is_number_integer() || v.get<int>() < kMinSide || v.get<int>() > kMaxSide) return false;
            into = v.get<int>();
            return true;
        };
    };
    readKey(j, "width", problems, "a whole number from 320 to 16384", side(s.width));
    readKey(j, "height", problems, "a whole number from 320 to 16384", side(s.height));
    readKey(j, "fullscreen", problems, "true or false", [&](const json& v) {
        if (!v.is_boolean()) return false;
        s.fullscreen = v.get<bool>();
        return true;
    });
    readKey(j, "showFrameRate", problems, "true or false", [&](const json& v) {
        if (!v.is_boolean()) return false;
        s.showFrameRate = v.get<bool>();
        return true;
    });
    readKey(j, "masterVolume", problems, "a number from 0 to 1", [&](const json& v) {
        if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0)) return false;
        s.masterVolume = v.get<float>();
        return true;
    });
    readKey(j, "keys", problems, "an object of action names and key lists", [&](const json& v) {
        if (!v.is_object()) return false;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const auto action = actionFromName(it.key());
            if (!action) {
                note(problems, "\"keys\": no action named \"" + it.key() + "\"");
                continue;
            }
            std::vector<std::string> keys;
            bool good = it->is_array() && !it->empty() && it->size() <= KeyBindings::kMaxKeysPerAction;
            if (good)
                for (const json& k : *it) {
                    good = good && k.is_string() && !k.get<std::string>().empty();
                    if (good) keys.push_back(k.get<std::string>());
                }
            if (!good) {
                note(problems, "\"keys\".\"" + it.key() +
                                   "\" must be a list of one or two key names, found " + it->dump());
                continue;
            }
            s.bindings.set(*action, std::move(keys));
        }
        // A key given to one action leaves the action it came from without one,
        // which the saver would write as [] and the next launch refuse.
        for (int i = 0; i < kActionCount; ++i)
            if (s.bindings.keys(static_cast<Action>(i)).empty()) {
                note(problems, "\"keys\" leave \"" + std::string(actionName(static_cast<Action>(i))) +
                                   "\" without a key; the default keys are used");
                s.bindings = KeyBindings::defaults();
                break;
            }
        return true;
    });
    return s;
}

std::string formatSettings(const Settings& s) {
    json keys = json::object();
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        keys[std::string(actionName(a))] = s.bindings.keys(a);
    }
    // Rounded so that the file reads 0.8, not 0.800000011920929.
    const double volume = std::round(static_cast<double>(s.masterVolume) * 100.0) / 100.0;
    const json j = {{"width", s.width},
                    {"height", s.height},
                    {"fullscreen", s.fullscreen},
                    {"masterVolume", volume},
                    {"showFrameRate", s.showFrameRate},
                    {"keys", keys}};
    return j.dump(2) + "\n";
}

Settings SettingsFile::load(std::string& message) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return Settings{};
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::string problems;
    Settings s = parseSettings(text.str(), problems);
    if (!problems.empty()) {
        const std::string aside = path_ + ".damaged";
        std::error_code ec;
        fs::copy_file(path_, aside, fs::copy_options::overwrite_existing, ec);
        message = path_ + ": " + problems + (ec ? "" : " (the file was copied to " + aside + ")");
    }
    return s;
}

bool SettingsFile::save(const Settings& s, std::string& message) const {
    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) {
        message = "cannot create " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    const std::string temp = path_ + ".tmp";
    const std::string text = formatSettings(s);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        message = "cannot write " + temp;
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool written = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temp.c_str(), path_.c_str()) != 0) {
        std::remove(temp.c_str());
        message = "cannot write " + path_;
        return false;
    }
    return true;
}

}  // namespace frontend
