// The settings file, read as the front end does at start.
#include <string>

#include "frontend/Settings.h"
#include "support/Scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch folder("settings");
    folder.clear();
    frontend::SettingsFile file(folder.write("settings.json", data, size).string());
    std::string message;
    const frontend::Settings loaded = file.load(message);
    // A damaged file's good values are written back at once by the copy that holds the folder.
    file.folderHeld(true, message);
    // Whatever the loader accepts, the saver must write so that the loader
    // takes it back without a complaint and without a change.
    const std::string written = frontend::formatSettings(loaded);
    std::string problems;
    const frontend::Settings again = frontend::parseSettings(written, problems);
    if (!problems.empty()) fuzzing::fail("the settings as saved do not load: " + problems + "\n" + written);
    if (frontend::formatSettings(again) != written)
        fuzzing::fail("the settings change when saved and loaded again:\n" + written);
    return 0;
}
