/*
 * Accepts a string as a web address by its scheme and characters alone; nothing is parsed further
 * or looked up.
 */
#include "flow/WebAddress.h"

#include <cctype>

namespace game {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool isWebAddress(std::string_view address) {
    std::string_view rest;
    if (startsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (startsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;
    for (char ch : rest) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, so non-ASCII text is accepted.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace game
