#pragma once

// Scenario scripts: one command a line, run by ScenarioRunner against the
// real scenes. The language is described in docs/scenarios.md.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/Input.h"

namespace tools {

enum class CommandKind {
    Load,
    Frames,
    Wait,
    Frame,
    Press,
    Place,
    Call,
    Key,
    Action,
    SetPref,
    SetStatic,
    SetTimeScale,
    SetVolume,
    SetPause,
    ExpectPref,
    ExpectPrefAbsent,
    ExpectStatic,
    ExpectActive,
    ExpectInactive,
    ExpectText,
    ExpectScene,
    ExpectTimeScale,
    ExpectVolume,
    ExpectPause,
    ExpectPlaying,
    ExpectSilent,
    ExpectLog,
    ExpectLogContains,
    ExpectNoLog,
    ExpectNoLogContains,
    Dump,
    Autopilot,
};

// One word of a line; quoted words may hold spaces and be empty.
struct Word {
    std::string text;
    bool quoted = false;
};

struct Command {
    CommandKind kind{};
    int line = 0;
    // The object path, scene, key, preference key, "Class.member" or log text the command names.
    std::string subject;
    // Call: the operation's class and name, and its argument as written.
    std::string className;
    std::string member;
    bool hasArg = false;
    Word arg;
    // Frames: the count; Wait / Frame / time scale / volume: seconds or the value.
    std::int64_t count = 0;
    double number = 0.0;
    int intValue = 0;
    bool boolValue = false;  // also: autopilot on / off
    nlohmann::json value;    // static fields
    engine::Key key = engine::Key::Count;
    engine::Action action = engine::Action::Count;
    double position[3] = {0.0, 0.0, 0.0};  // Place: the world position
};

struct ParseError {
    int line = 0;
    std::string message;
};

struct Script {
    std::string file;  // names the script in every message
    std::vector<Command> commands;
    std::vector<ParseError> errors;

    bool ok() const { return errors.empty(); }
    // "file:line: message"
    std::string where(int line) const;
};

Script parseScenario(const std::string& text, const std::string& file);

// Splits a line into words: bare words end at whitespace, "quoted words" take
// \" and \\ escapes, and a # starting a word begins a comment. False, with the
// reason, on an unterminated quote or an unknown escape.
bool splitWords(const std::string& line, std::vector<Word>& words, std::string& why);

}  // namespace tools
