/*
 * Turns the text of a scenario into a list of commands without running them. Each line is split
 * into words, and the first word picks the branch that reads the rest into the fields of one
 * Command. The helpers take words from a shared cursor and throw Malformed when one is missing or
 * does not fit. parseScenario catches that, records the message with the line number and goes on,
 * so one pass reports one fault for each bad line.
 */
#include "tools/Scenario.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/services/JsonInput.h"

namespace tools {
namespace {

// Thrown by the helpers below and caught for each line in parseScenario, which adds the line
// number.
struct Malformed {
    std::string message;
};

std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

// The words of one line, taken from the front, with the messages a script's author needs.
class Line {
  public:
    // Keeps a reference, so the vector of words must outlive the Line. It must also hold at least
    // one word, because command() reads the first.
    explicit Line(const std::vector<Word>& words) : words_(words) {}

    bool atEnd() const { return next_ >= words_.size(); }

    // The text in what is only wording for the message; the word itself is not checked here. The
    // returned reference points into the caller's vector.
    const Word& take(const std::string& what) {
        if (atEnd()) throw Malformed{command() + " needs " + what};
        return words_[next_++];
    }
    // A keyword is only ever a bare word: a quoted "contains" is text.
    bool takeKeyword(const char* keyword) {
        if (atEnd() || words_[next_].quoted || words_[next_].text != keyword) return false;
        // Counts every word read so far, not just keywords: after `expect pref coins absent` the
        // command is named by all four words.
        keywords_ = ++next_;
        return true;
    }
    void end() const {
        if (!atEnd()) throw Malformed{"unexpected " + quote(words_[next_].text) + " after " + command()};
    }
    // How messages name the command: the keywords read so far ("expect log contains").
    std::string command() const {
        std::string c;
        for (std::size_t i = 0; i < keywords_; ++i) c += (i ? " " : "") + words_[i].text;
        return c;
    }

  private:
    const std::vector<Word>& words_;
    std::size_t next_ = 0;
    // Starts at 1 for the command word, which parseLine reads with take(), and that leaves this
    // count alone.
    std::size_t keywords_ = 1;
};

template <class T>
bool parseWhole(const std::string& s, T& out) {
    // from_chars skips no leading space and takes no plus sign, and p == end refuses leftovers: 12
    // passes, while 12x, +12 and a value too large for T do not.
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

// Both 0 and max are allowed. Only the text is looked at, so a quoted number passes as well.
std::int64_t wholeNumber(Line& l, const std::string& what, std::int64_t max) {
    const Word& w = l.take(what);
    std::int64_t v = 0;
    if (!parseWhole(w.text, v) || v < 0 || v > max)
        throw Malformed{l.command() + " needs " + what + ", found " + quote(w.text)};
    return v;
}

int int32(Line& l, const std::string& what) {
    const Word& w = l.take(what);
    int v = 0;
    if (!parseWhole(w.text, v)) throw Malformed{l.command() + " needs " + what + ", found " + quote(w.text)};
    return v;
}

double number(Line& l, const std::string& what, double min, double max, bool minIncluded = true) {
    const Word& w = l.take(what);
    double v = 0.0;
    // from_chars also reads the words inf and nan. NaN compares false with both bounds, so without
    // isfinite it would get through.
    if (!parseWhole(w.text, v) || !std::isfinite(v) || v > max || v < min || (!minIncluded && v == min))
        throw Malformed{l.command() + " needs " + what + ", found " + quote(w.text)};
    return v;
}

bool boolean(Line& l, const std::string& what) {
    const Word& w = l.take(what);
    if (!w.quoted && w.text == "true") return true;
    if (!w.quoted && w.text == "false") return false;
    throw Malformed{l.command() + " needs " + what + ", found " + quote(w.text)};
}

void qualified(Line& l, const std::string& what, std::string& cls, std::string& member) {
    const Word& w = l.take(what);
    const auto dot = w.text.find('.');
    // There must be exactly one dot with text on both sides: Door.open splits in two, while Door,
    // .open, Door. and A.b.c are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == w.text.size() ||
        w.text.find('.', dot + 1) != std::string::npos)
        throw Malformed{l.command() + " needs " + what + ", found " + quote(w.text)};
    cls = w.text.substr(0, dot);
    member = w.text.substr(dot + 1);
}

// A static's value as JSON: quoted words are strings, bare words numbers, true / false, or else strings.
nlohmann::json staticValue(const Word& w) {
    if (w.quoted) return w.text;
    nlohmann::json j;
    std::string error;
    // A bare word that would be an array or an object, such as [1,2], is kept as its text, so the
    // value is never a container.
    if (!engine::parseJson(w.text, engine::kDataJson.maxDepth, j, error) || !j.is_primitive()) return w.text;
    return j;
}

void parseSet(Line& l, Command& c) {
    if (l.takeKeyword("pref")) {
        c.kind = CommandKind::SetPref;
        // The first read names both operands, so a bare `set pref` shows the author the whole form
        // at once; the next read names only its own part.
        c.subject = l.take("a preference key and a whole number").text;
        c.intValue = int32(l, "a 32-bit whole number");
    } else if (l.takeKeyword("static")) {
        c.kind = CommandKind::SetStatic;
        qualified(l, "a static field as Class.field", c.className, c.member);
        // The runner looks the field up by this joined name; the two parts are kept beside it.
        c.subject = c.className + "." + c.member;
        c.value = staticValue(l.take("a value"));
    } else if (l.takeKeyword("timescale")) {
        c.kind = CommandKind::SetTimeScale;
        c.number = number(l, "a time scale of 0 or more", 0.0, 1e6);
    } else if (l.takeKeyword("volume")) {
        c.kind = CommandKind::SetVolume;
        c.number = number(l, "a volume from 0 to 1", 0.0, 1.0);
    } else if (l.takeKeyword("pause")) {
        c.kind = CommandKind::SetPause;
        c.boolValue = boolean(l, "true or false");
    } else {
        throw Malformed{"set needs pref, static, timescale, volume or pause"};
    }
}

void parseExpect(Line& l, Command& c) {
    if (l.takeKeyword("pref")) {
        c.subject = l.take("a preference key and a whole number or absent").text;
        // Only a bare absent is the keyword. A quoted one goes on to int32, which refuses it
        // because it is no number.
        if (l.takeKeyword("absent")) {
            c.kind = CommandKind::ExpectPrefAbsent;
        } else {
            c.kind = CommandKind::ExpectPref;
            c.intValue = int32(l, "a 32-bit whole number or absent");
        }
    } else if (l.takeKeyword("static")) {
        c.kind = CommandKind::ExpectStatic;
        qualified(l, "a static field as Class.field", c.className, c.member);
        c.subject = c.className + "." + c.member;
        c.value = staticValue(l.take("a value"));
    } else if (l.takeKeyword("active")) {
        c.kind = CommandKind::ExpectActive;
        c.subject = l.take("an object path").text;
    } else if (l.takeKeyword("inactive")) {
        c.kind = CommandKind::ExpectInactive;
        c.subject = l.take("an object path").text;
    } else if (l.takeKeyword("text")) {
        c.kind = CommandKind::ExpectText;
        c.subject = l.take("an object path and a text").text;
        c.arg = l.take("a text after the object path");
    } else if (l.takeKeyword("scene")) {
        c.kind = CommandKind::ExpectScene;
        c.subject = l.take("a scene name or build index").text;
    } else if (l.takeKeyword("timescale")) {
        c.kind = CommandKind::ExpectTimeScale;
        c.number = number(l, "a time scale of 0 or more", 0.0, 1e6);
    } else if (l.takeKeyword("volume")) {
        c.kind = CommandKind::ExpectVolume;
        c.number = number(l, "a volume from 0 to 1", 0.0, 1.0);
    } else if (l.takeKeyword("pause")) {
        c.kind = CommandKind::ExpectPause;
        c.boolValue = boolean(l, "true or false");
    } else if (l.takeKeyword("playing")) {
        c.kind = CommandKind::ExpectPlaying;
        c.subject = l.take("an object path").text;
    } else if (l.takeKeyword("silent")) {
        c.kind = CommandKind::ExpectSilent;
        c.subject = l.take("an object path").text;
    } else if (l.takeKeyword("log")) {
        // The keyword is tried before the text is read, so a log line that is just the word
        // contains has to be quoted: `expect log "contains"`.
        const bool contains = l.takeKeyword("contains");
        c.kind = contains ? CommandKind::ExpectLogContains : CommandKind::ExpectLog;
        c.subject = l.take(contains ? "a text" : "a log line").text;
    } else if (l.takeKeyword("no")) {
        if (!l.takeKeyword("log")) throw Malformed{"expect no needs log"};
        const bool contains = l.takeKeyword("contains");
        c.kind = contains ? CommandKind::ExpectNoLogContains : CommandKind::ExpectNoLog;
        c.subject = l.take(contains ? "a text" : "a log line").text;
    } else {
        throw Malformed{
            "expect needs pref, static, active, inactive, text, scene, timescale, volume, pause, playing, "
            "silent, log or no log"};
    }
}

// Needs at least one word, since front() is read at once; parseScenario skips empty lines. Fields
// that the command does not use keep their defaults.
Command parseLine(const std::vector<Word>& words, int lineNumber) {
    Line l(words);
    Command c;
    c.line = lineNumber;
    const Word& head = words.front();
    if (head.quoted) throw Malformed{"a line starts with a command, found " + quote(head.text)};
    const std::string& cmd = head.text;
    // Moves the cursor past the command word. This cannot fail, as the line has a word, so the
    // empty description is never shown.
    l.take("");
    if (cmd == "load") {
        c.kind = CommandKind::Load;
        c.subject = l.take("a scene name or build index").text;
    } else if (cmd == "frames") {
        c.kind = CommandKind::Frames;
        c.count = wholeNumber(l, "a whole number of frames", 1'000'000'000);
    } else if (cmd == "wait") {
        c.kind = CommandKind::Wait;
        c.number = number(l, "seconds of 0 or more", 0.0, 1e6);
    } else if (cmd == "frame") {
        c.kind = CommandKind::Frame;
        c.number = number(l, "a frame time above 0 and at most 0.1 seconds", 0.0, 0.1, false);
    } else if (cmd == "press") {
        c.kind = CommandKind::Press;
        c.subject = l.take("an object path").text;
    } else if (cmd == "place") {
        c.kind = CommandKind::Place;
        c.subject = l.take("an object path and a world position x y z").text;
        for (double& v : c.position) v = number(l, "a world position x y z", -1e6, 1e6);
    } else if (cmd == "call") {
        c.kind = CommandKind::Call;
        c.subject = l.take("an object path and Class.operation").text;
        qualified(l, "Class.operation after the object path", c.className, c.member);
        // The argument is optional here because the type the operation takes is only looked up
        // when the command runs; convertArg then decides whether one is missing or unwanted.
        if (!l.atEnd()) {
            c.hasArg = true;
            c.arg = l.take("");
        }
    } else if (cmd == "key") {
        c.kind = CommandKind::Key;
        const Word& w = l.take("a key name");
        bool ok = false;
        c.key = engine::keyFromName(w.text, &ok);
        if (!ok) throw Malformed{"unknown key " + quote(w.text)};
        c.subject = w.text;
    } else if (cmd == "action") {
        c.kind = CommandKind::Action;
        const Word& w = l.take("an action name");
        // Count doubles as the mark for "not found": it is still there after the loop if no action
        // has this name.
        c.action = engine::Action::Count;
        for (int i = 0; i < engine::kActionCount; ++i)
            if (engine::actionName(static_cast<engine::Action>(i)) == w.text)
                c.action = static_cast<engine::Action>(i);
        if (c.action == engine::Action::Count) throw Malformed{"unknown action " + quote(w.text)};
        c.subject = w.text;
    } else if (cmd == "set") {
        parseSet(l, c);
    } else if (cmd == "expect") {
        parseExpect(l, c);
    } else if (cmd == "dump") {
        c.kind = CommandKind::Dump;
    } else if (cmd == "autopilot") {
        c.kind = CommandKind::Autopilot;
        if (l.takeKeyword("on")) {
            c.boolValue = true;
        } else if (l.takeKeyword("off")) {
            c.boolValue = false;
        } else {
            // The stray word is read only when there is one, so take() cannot throw its own
            // message in place of this one.
            throw Malformed{"autopilot needs on or off" +
                            (l.atEnd() ? std::string() : ", found " + quote(l.take("").text))};
        }
    } else {
        throw Malformed{"unknown command " + quote(cmd)};
    }
    // Leftover words fail the line for every command, so a branch has to read only its own
    // operands. `dump now` ends here with an error and yields no command.
    l.end();
    return c;
}

}  // namespace

std::string Script::where(int line) const {
    return file + ":" + std::to_string(line);
}

// On failure words still holds what was read before the fault, so a caller has to go by the result
// and not by the vector.
bool splitWords(const std::string& line, std::vector<Word>& words, std::string& why) {
    words.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    // getline removes only the \n, so \r counts as space to let scripts with Windows line ends
    // read the same.
    auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
    while (i < n) {
        if (space(line[i])) {
            ++i;
            continue;
        }
        // Tested only where a word begins: door#2 is one word, and a # between quotes is text.
        if (line[i] == '#') break;
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char ch = line[i++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                if (ch == '\\') {
                    // A backslash as the last character leaves closed false, so it is reported as
                    // a quote that is not closed.
                    if (i >= n) break;
                    const char e = line[i++];
                    if (e != '"' && e != '\\') {
                        why = std::string("unknown escape \\") + e + " in a quoted word (only \\\" and \\\\)";
                        return false;
                    }
                    w.text += e;
                    continue;
                }
                w.text += ch;
            }
            if (!closed) {
                why = "a quoted word is not closed";
                return false;
            }
            // A word such as "a"b is refused rather than read as two. A comment needs the space
            // too: "a"#x is an error.
            if (i < n && !space(line[i])) {
                why = "a quoted word runs into " + quote(line.substr(i, 1)) + "; leave a space after it";
                return false;
            }
        } else {
            while (i < n && !space(line[i])) {
                // A bare word cannot turn into a quoted one halfway, so say"hi" is refused; the
                // message shows the word up to and including the quote.
                if (line[i] == '"') {
                    why = "a quote inside the word " + quote(w.text + "\"") + "; quote the whole word";
                    return false;
                }
                w.text += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return true;
}

// Commands from good lines are kept even when other lines fail, so ok() has to be asked before the
// script is run: a script with errors is missing those steps.
Script parseScenario(const std::string& text, const std::string& file) {
    Script s;
    s.file = file;
    std::istringstream in(text);
    std::string raw;
    std::vector<Word> words;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string why;
        if (!splitWords(raw, words, why)) {
            s.errors.push_back({line, why});
            continue;
        }
        // Blank and comment lines give no command but are still counted, so the numbers in
        // messages match the file.
        if (words.empty()) continue;
        try {
            s.commands.push_back(parseLine(words, line));
        } catch (const Malformed& m) {
            s.errors.push_back({line, m.message});
        }
    }
    return s;
}

}  // namespace tools
