#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The addresses the game may hand to the system browser. Both return what to
// open, or an empty string with the reason in `why`.

// An http or https address: scheme, "//", a host name or bracketed IPv6
// address, an optional port, then only the characters an address may hold
// (no whitespace, no control or non-ASCII bytes, valid %-escapes). User
// names before the host are refused: they serve only to disguise the host.
std::string checkWebAddress(std::string_view address, std::string& why);

// One of the game's own pages, "asset:pages/privacy.html": a file that exists
// inside <assetFolder>/pages once every "..", "." and link is resolved, given
// as a file:// URL.
std::string resolveAssetPage(std::string_view address, const std::filesystem::path& assetFolder,
                             std::string& why);

// Either of the two above, by the address's scheme: what the browser opener
// accepts, and nothing else.
std::string resolvePageAddress(std::string_view address, const std::filesystem::path& assetFolder,
                               std::string& why);

// A file:// URL for an absolute path, %-escaping every byte but the unreserved ones and '/'.
std::string fileUrl(const std::filesystem::path& absolute);

// `text` safe to put on one log line: control and non-ASCII bytes as \xNN.
std::string printable(std::string_view text);

}  // namespace engine
