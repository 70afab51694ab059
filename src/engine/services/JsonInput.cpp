#include "engine/services/JsonInput.h"

#include <algorithm>

#include "platform/Files.h"

namespace engine {
namespace {

// Counted before parsing: the parser itself would build every level first, and
// a file of nothing but "[" costs it many times its size.
std::string nestingProblem(std::string_view text, int maxDepth) {
    int depth = 0;
    int line = 1;
    // Brackets within a string do not nest: {"a": "[["} has depth 1. `escaped` keeps the quote in
    // \" from ending the string early.
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[[" fails at its third bracket.
            if (++depth > maxDepth)
                return "nested deeper than " + std::to_string(maxDepth) + " levels (at line " +
                       std::to_string(line) + ")";
        } else if (c == ']' || c == '}') {
            // Surplus or mismatched closers are left for the parser to reject.
            --depth;
        }
    }
    return {};
}

// JSON text never holds a NUL byte, not even in a string, and the parser
// takes one for the end of its input: whatever came after it would go unread.
std::string nulProblem(std::string_view text) {
    const std::size_t at = text.find('\0');
    if (at == std::string_view::npos) return {};
    const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    return "a NUL byte at line " + std::to_string(line) + ", which is not JSON text";
}

}  // namespace

bool parseJson(std::string_view text, int maxDepth, nlohmann::json& out, std::string& error) {
    error = nulProblem(text);
    if (error.empty()) error = nestingProblem(text, maxDepth);
    if (!error.empty()) return false;
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range ("1E400") alike.
        error = e.what();
        return false;
    }
}

bool parseJson(std::string_view text, std::string_view label, int maxDepth, nlohmann::json& out,
               std::string& error) {
    if (parseJson(text, maxDepth, out, error)) return true;
    error = std::string(label) + ": " + error;
    return false;
}

JsonFile readJsonFile(const std::filesystem::path& file, JsonLimits limits) {
    JsonFile result;
    std::string bytes;
    switch (platform::readRegularFile(file, limits.maxBytes, bytes, result.reason)) {
        case platform::ReadStatus::Missing:
            result.status = JsonFile::Status::Missing;
            return result;
        case platform::ReadStatus::NotRegular:
        case platform::ReadStatus::Failed:
            result.status = JsonFile::Status::Refused;
            break;
        case platform::ReadStatus::TooLarge:
            result.status = JsonFile::Status::Damaged;
            break;
        case platform::ReadStatus::Ok:
            result.status = parseJson(bytes, limits.maxDepth, result.value, result.reason)
                                ? JsonFile::Status::Good
                                : JsonFile::Status::Damaged;
            break;
    }
    // Missing has already returned above, so an absent file gets no message here.
    if (!result.good()) result.error = file.string() + ": " + result.reason;
    return result;
}

}  // namespace engine
