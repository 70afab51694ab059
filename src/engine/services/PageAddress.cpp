/*
 * Decides which addresses may be opened and returns the form to open, or an empty string with the
 * reason. The scheme picks the route: "asset:" leads to a check against the files on disk and
 * yields a file URL, while the rest gets a purely textual check that returns the address
 * unchanged. In a web address the port is split off and checked before the host, and the remainder
 * comes last.
 */
#include "engine/services/PageAddress.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
constexpr std::size_t kMaxLength = 4096;
constexpr std::string_view kAssetScheme = "asset:";

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
// Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where it is
// unsigned, they fail the second.
bool isGraphicAscii(char c) {
    return c > ' ' && c < '\x7f';
}
// A '%' passes here; checkWebAddress looks at the two digits after it.
bool isAddressChar(char c) {
    return isUnreserved(c) || std::string_view(":/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// Folds only `s`, so `prefix` has to be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string refuse(std::string& why, std::string reason) {
    why = std::move(reason);
    return {};
}

bool checkHost(std::string_view host, std::string& why) {
    if (host.empty()) {
        why = "it names no host";
        return false;
    }
    if (host.front() == '[') {
        // Three characters are the least that leave something between the brackets, so "[]" is
        // refused too.
        if (host.size() < 3 || host.back() != ']') {
            why = "its bracketed host is not closed";
            return false;
        }
        // The dot admits forms that end in an IPv4 address, such as ::ffff:1.2.3.4. Only the
        // characters are checked, not their grouping.
        for (char c : host.substr(1, host.size() - 2))
            if (!isHex(c) && c != ':' && c != '.') {
                why = "its bracketed host is not an IPv6 address";
                return false;
            }
        return true;
    }
    // A host of dots and hyphens alone would pass the character loop below, so it is caught here.
    if (std::none_of(host.begin(), host.end(), [](char c) { return isAlpha(c) || isDigit(c); })) {
        why = "it names no host";
        return false;
    }
    for (char c : host)
        if (!isAlpha(c) && !isDigit(c) && c != '-' && c != '.') {
            why = "its host name holds the character '" + printable(std::string_view(&c, 1)) + "'";
            return false;
        }
    return true;
}

bool checkPort(std::string_view port, std::string& why) {
    int value = 0;
    const bool digits =
        !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string_view::npos;
    // Five digits keep the value at 99999 or less. Text that is not a short run of digits leaves
    // it at 0, so the one range test below refuses an empty port, "80a" and "0" alike.
    if (digits)
        for (char c : port) value = value * 10 + (c - '0');
    if (value < 1 || value > 65535) {
        why = "its port is not a number from 1 to 65535";
        return false;
    }
    return true;
}
}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped as well, so a literal \x0A in the text comes out as \x5Cx0A and
        // cannot be mistaken for an escaped newline.
        if (c >= ' ' && c < '\x7f' && c != '\\') {
            out += c;
        } else {
            char escaped[8];
            // Without the cast a negative char would be widened and print as FFFFFFE9 instead of
            // E9.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            out += escaped;
        }
    }
    return out;
}

std::string checkWebAddress(std::string_view address, std::string& why) {
    if (address.size() > kMaxLength) return refuse(why, "it is longer than 4096 characters");
    for (char c : address)
        if (!isGraphicAscii(c))
            return refuse(why, "it holds whitespace, a control character or a non-ASCII byte");
    std::size_t at;
    if (startsWithNoCase(address, "https://"))
        at = 8;
    else if (startsWithNoCase(address, "http://"))
        at = 7;
    else
        return refuse(why, "only http:// and https:// addresses are opened");

    const std::size_t end = address.find_first_of("/?#", at);
    const std::string_view authority = address.substr(at, end == std::string_view::npos ? end : end - at);
    if (authority.find('@') != std::string_view::npos) return refuse(why, "it names a user before the host");
    std::string_view host = authority;
    const std::size_t colon = authority.rfind(':');
    // A colon with a ']' after it belongs to the IPv6 address: [::1] has no port to split off,
    // while [::1]:80 gives port 80 and host [::1].
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        if (!checkPort(authority.substr(colon + 1), why)) return {};
        host = authority.substr(0, colon);
    }
    if (!checkHost(host, why)) return {};

    for (std::size_t i = at + authority.size(); i < address.size(); ++i) {
        const char c = address[i];
        if (!isAddressChar(c)) return refuse(why, "it holds the character '" + std::string(1, c) + "'");
        // The length test comes first, so a "%4" at the very end is refused without reading past
        // it.
        if (c == '%' && (i + 2 >= address.size() || !isHex(address[i + 1]) || !isHex(address[i + 2])))
            return refuse(why, "it holds a '%' that does not start a %-escape");
    }
    return std::string(address);
}

std::string resolveAssetPage(std::string_view address, const std::filesystem::path& assetFolder,
                             std::string& why) {
    if (!address.starts_with(kAssetScheme)) return refuse(why, "it is not one of the game's pages");
    const std::string_view relative = address.substr(kAssetScheme.size());
    if (relative.empty() || relative.size() > kMaxLength) return refuse(why, "it names no page");
    for (char c : relative)
        if (!isGraphicAscii(c) || c == '\\' || c == '?' || c == '#')
            return refuse(why, "its page name holds a character page names never hold");
    // Joining a folder with an absolute path discards the folder, so assetFolder would drop out of
    // the lookup below.
    if (relative.front() == '/') return refuse(why, "its page name is an absolute path");

    std::error_code ec;
    // canonical() resolves links and fails when the path does not exist. The folder is resolved
    // too, so that the comparison below sets two resolved paths side by side.
    const auto pages = std::filesystem::canonical(assetFolder / "pages", ec);
    if (ec)
        return refuse(why, "the game's pages folder '" + (assetFolder / "pages").string() + "' is missing");
    const auto page = std::filesystem::canonical(assetFolder / relative, ec);
    if (ec) return refuse(why, "there is no such page");
    const auto inside = page.lexically_relative(pages);
    if (inside.empty() || *inside.begin() == "..")
        return refuse(why, "it leads outside the game's pages folder");
    if (!std::filesystem::is_regular_file(page, ec)) return refuse(why, "it is not a page file");
    return fileUrl(page);
}

std::string fileUrl(const std::filesystem::path& absolute) {
    std::string url = "file://";
    for (char c : absolute.string()) {
        if (isUnreserved(c) || c == '/') {
            url += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            url += escaped;
        }
    }
    return url;
}

std::string resolvePageAddress(std::string_view address, const std::filesystem::path& assetFolder,
                               std::string& why) {
    // Case matters here: "ASSET:" goes to the web check, which refuses its scheme.
    if (address.starts_with("asset:")) return resolveAssetPage(address, assetFolder, why);
    return checkWebAddress(address, why);
}

}  // namespace engine
