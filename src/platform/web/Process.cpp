#include "platform/Process.h"

#include <emscripten.h>

#include <string_view>

// A page starts no programs. The one the game starts is the page opener, with
// an address: in a browser that is a new tab. The game's own pages come as
// file addresses under the asset folder (/assets); they are served beside the
// game at the same path.
EM_JS(int, busgameOpenTab, (const char* text), {
    var address = UTF8ToString(text);
    if (address.indexOf("file:///") == 0) address = address.substring(8);
    var tab = window.open(address, "_blank");
    if (!tab) return 0;
    // The page opened knows nothing of the game's.
    tab.opener = null;
    return 1;
});

namespace platform {
namespace {
constexpr std::string_view kOpener = "xdg-open";
}

bool startProcess(const std::string& program, const std::vector<std::string>& args, ProcessId& id,
                  std::string& error) {
    if (program != kOpener || args.size() != 1) {
        error = "a web page cannot start programs ('" + program + "')";
        return false;
    }
    if (!busgameOpenTab(args.front().c_str())) {
        // A pop-up blocker says no this way: the click is too far from the frame that opens.
        error = "the browser refused to open a new tab";
        return false;
    }
    id = 0;
    return true;
}

ProcessState pollProcess(ProcessId, std::string&) {
    return ProcessState::Succeeded;
}

// Whatever a page finds left under an id, an earlier load of it left there.
bool processEnded(ProcessId id) {
    return id > 0;
}

}  // namespace platform
