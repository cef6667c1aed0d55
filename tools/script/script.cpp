/*
 * Turns script text into a list of Commands and writes a parsed set command into the game state.
 * parseScript reads the stream line by line, cuts a line into words and hands them to parseLine,
 * which picks the operation from the first word and fills the fields that operation uses. The
 * helpers below it check word counts, numbers and names, and throw LineError at the first problem.
 * parseScript catches that, adds the line number and stops. setGlobal runs later on a Command from
 * parseSet and relies on the checks made there.
 */
#include "tools/script/script.hpp"
#include "engine/core/settings_store.hpp"
#include "src/state/state_fields.hpp"
#include <cerrno>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <sstream>

namespace sim {
namespace {

// Carries only the reason. The helpers don't know which line they work on, so parseScript puts
// "line N: " in front when it catches this.
struct LineError {
    std::string why;
};

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        // A '#' starts a comment only at the start of a word: "tap 1 2 #x" gives three words,
        // while "a#b" stays one word. Extraction never yields an empty word, so w[0] exists.
        if (w[0] == '#')
            break;
        words.push_back(w);
    }
    return words;
}

long parseInteger(const std::string& word, const char* what, long lo, long hi) {
    long v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    // The whole word must be used up, so "12x" fails because p stops at the x. An empty word, a
    // leading '+' and a value too big for long fail here too, with the "must be an integer"
    // message rather than the range one.
    if (ec != std::errc() || p != end)
        throw LineError{std::string(what) + " must be an integer, got \"" + word + "\""};
    if (v < lo || v > hi)
        throw LineError{std::string(what) + " must lie in " + std::to_string(lo) + ".." + std::to_string(hi) +
                        ", got " + word};
    return v;
}

int parseInt32(const std::string& word, const char* what) {
    return int(parseInteger(word, what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float parseNumber(const std::string& word, const char* what) {
    // strtof sets errno on a range error but doesn't clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(word.c_str(), &end);
    // strtof also accepts "inf" and "nan"; the isfinite test turns them away.
    if (word.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        throw LineError{std::string(what) + " must be a number, got \"" + word + "\""};
    return v;
}

void expectArgs(const std::vector<std::string>& w, size_t n, const char* usage) {
    // The verb is w[0] and doesn't count as an argument. The list must not be empty, or the
    // unsigned subtraction would wrap; parseScript skips lines without words.
    if (w.size() - 1 != n)
        throw LineError{std::string("expected \"") + usage + "\""};
}

void parseSet(const std::vector<std::string>& w, Command& c) {
    if (w.size() < 3)
        throw LineError{"expected \"set NAME VALUE\""};
    std::string name = w[1];
    // -1 means that no index was written. It stays distinct from real indices, which are parsed as
    // 0 or more.
    int index = -1;
    if (auto open = name.find('['); open != std::string::npos) {
        if (name.back() != ']')
            throw LineError{"expected \"NAME[i]\", got \"" + name + "\""};
        // For "foo[2]" the size is 6 and open is 3, so one character from position 4 is taken:
        // "2". "foo[]" gives an empty word, which parseInteger rejects.
        std::string inner = name.substr(open + 1, name.size() - open - 2);
        name.resize(open);
        index = int(parseInteger(inner, "index", 0, std::numeric_limits<int>::max()));
    }
    const StateField* g = findStateField(name);
    if (!g)
        throw LineError{"no global variable named \"" + name + "\""};
    c.name = name;
    c.index = index;
    if (g->kind == StateField::IntArray) {
        if (index >= g->count)
            throw LineError{name + " has " + std::to_string(g->count) + " elements, index " +
                            std::to_string(index) + " is out of range"};
        // With an index exactly one value is wanted; without one, a value for each element. An
        // array of 4 thus takes 4 values after its name.
        size_t want = index >= 0 ? 1 : size_t(g->count);
        if (w.size() - 2 != want)
            throw LineError{index >= 0 ? "expected \"set " + name + "[i] VALUE\""
                                       : name + " takes " + std::to_string(g->count) + " values, got " +
                                             std::to_string(w.size() - 2)};
    } else {
        if (index >= 0)
            throw LineError{name + " is not an array"};
        if (w.size() != 3)
            throw LineError{"expected \"set " + name + " VALUE\""};
    }
    for (size_t i = 2; i < w.size(); ++i) {
        if (g->kind == StateField::Flag)
            c.values.push_back(int(parseInteger(w[i], "a flag", 0, 1)));
        else
            c.values.push_back(parseInt32(w[i], "the value"));
    }
}

// key / pad: 0 press and release, 1 only down, 2 only up.
long holdOf(const std::vector<std::string>& w) {
    if (w.size() < 3)
        return 0;
    if (w[2] == "down")
        return 1;
    if (w[2] == "up")
        return 2;
    throw LineError{"expected down or up after the name, got \"" + w[2] + "\""};
}

void parseTouch(const std::vector<std::string>& w, Command& c) {
    // Comes first because the code below reads w[1] to w[3] without checking the size.
    expectArgs(w, 3, "touch down|move|up X Y");
    c.op = Op::Touch;
    if (w[1] == "down")
        c.phase = df::TouchPhase::Began;
    else if (w[1] == "move")
        c.phase = df::TouchPhase::Moved;
    else if (w[1] == "up")
        c.phase = df::TouchPhase::Ended;
    else
        throw LineError{"touch takes down, move or up, got \"" + w[1] + "\""};
    c.x = parseNumber(w[2], "X");
    c.y = parseNumber(w[3], "Y");
}

// key NAME [down|up], pad BUTTON [down|up]: both are keys to the engine.
void parseKey(const std::vector<std::string>& w, Command& c) {
    const bool pad = w[0] == "pad";
    if (w.size() != 2 && w.size() != 3)
        throw LineError{pad ? "expected \"pad BUTTON\" (or \"pad BUTTON down|up\")"
                            : "expected \"key NAME\" (or \"key NAME down|up\")"};
    c.op = Op::Key;
    // The hold mode travels in count, the field that holds the number of frames for the frames
    // command.
    c.count = holdOf(w);
    c.key = pad ? df::padButtonFromName(w[1]) : df::keyFromName(w[1]);
    if (c.key == df::Key::None && pad)
        throw LineError{"unknown button \"" + w[1] + "\" (a, b, start, dpup, dpdown, dpleft, dpright)"};
    if (c.key == df::Key::None)
        throw LineError{"unknown key \"" + w[1] +
                        "\" (Return, Escape, Space, Up, Down, Left, Right, F10 or a letter)"};
}

Command parseLine(const std::vector<std::string>& w) {
    Command c;
    const std::string& verb = w[0];
    if (verb == "frames") {
        expectArgs(w, 1, "frames N");
        c.op = Op::Frames;
        c.count = parseInteger(w[1], "N", 0, 100000000);
    } else if (verb == "touch") {
        parseTouch(w, c);
    } else if (verb == "tap") {
        expectArgs(w, 2, "tap X Y");
        c.op = Op::Tap;
        c.x = parseNumber(w[1], "X");
        c.y = parseNumber(w[2], "Y");
    } else if (verb == "press") {
        expectArgs(w, 1, "press PICTURE");
        c.op = Op::Press;
        c.name = w[1];
    } else if (verb == "tilt") {
        if (w.size() != 3 && w.size() != 4)
            throw LineError{"expected \"tilt X Y\" (or \"tilt X Y Z\")"};
        c.op = Op::Tilt;
        c.x = parseNumber(w[1], "X");
        c.y = parseNumber(w[2], "Y");
        // Without a fourth word z keeps its default of 0.
        if (w.size() == 4)
            c.z = parseNumber(w[3], "Z");
    } else if (verb == "back") {
        expectArgs(w, 0, "back");
        c.op = Op::Back;
    } else if (verb == "key" || verb == "pad") {
        parseKey(w, c);
    } else if (verb == "background") {
        expectArgs(w, 0, "background");
        c.op = Op::Background;
    } else if (verb == "foreground") {
        expectArgs(w, 0, "foreground");
        c.op = Op::Foreground;
    } else if (verb == "run") {
        expectArgs(w, 1, "run CLASS");
        c.op = Op::Run;
        c.name = w[1];
    } else if (verb == "set") {
        c.op = Op::Set;
        parseSet(w, c);
    } else if (verb == "store") {
        expectArgs(w, 2, "store KEY VALUE");
        c.op = Op::Store;
        if (!df::SettingsStore::isValidKey(w[1]))
            throw LineError{"\"" + w[1] + "\" is not a plain identifier"};
        c.name = w[1];
        c.values.push_back(parseInt32(w[2], "VALUE"));
    } else if (verb == "dump") {
        expectArgs(w, 0, "dump");
        c.op = Op::Dump;
    } else if (verb == "shot") {
        expectArgs(w, 1, "shot FILE");
        c.op = Op::Shot;
        c.name = w[1];
    } else {
        throw LineError{"unknown command \"" + verb + "\""};
    }
    return c;
}

} // namespace

// Appends to out without clearing it, so after a failure the commands of the earlier good lines
// are still there. Reading goes straight to the stream's buffer; a stream without one counts as an
// empty script and succeeds.
bool parseScript(std::istream& in, std::vector<Command>& out, std::string& error) {
    std::streambuf* source = in.rdbuf();
    std::string text;
    std::size_t total = 0;
    int lineNo = 0;
    // more tells whether this pass read at least one byte. For "a\nb" the third pass reads none,
    // finds no words, and the continue below then ends the loop.
    for (bool more = source != nullptr; more;) {
        text.clear();
        ++lineNo;
        more = false;
        for (int ch = source->sbumpc(); ch != std::char_traits<char>::eof(); ch = source->sbumpc()) {
            more = true;
            // A script is what a person or a test writes: an endless or enormous input (a device,
            // a log by mistake) is refused before it fills memory.
            if (++total > kMaxScriptBytes) {
                error = "line " + std::to_string(lineNo) + ": too long: the script is over " +
                        std::to_string(kMaxScriptBytes >> 20) + " MiB";
                return false;
            }
            // Tested before the length limit, so a line of exactly kMaxLineBytes is accepted and
            // only one more byte is refused. The newline still counts toward the total.
            if (ch == '\n')
                break;
            if (text.size() == kMaxLineBytes) {
                error = "line " + std::to_string(lineNo) + ": too long (over " +
                        std::to_string(kMaxLineBytes >> 10) + " KiB)";
                return false;
            }
            text.push_back(char(ch));
        }
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::vector<std::string> words = splitWords(text);
        if (words.empty())
            continue;
        try {
            Command c = parseLine(words);
            c.line = lineNo;
            out.push_back(std::move(c));
        } catch (const LineError& e) {
            error = "line " + std::to_string(lineNo) + ": " + e.why;
            return false;
        }
    }
    return true;
}

void setGlobal(GameState& state, const Command& c) {
    // A Command keeps the name, not the field, so it is looked up again. The result is used
    // unchecked: c must come from a set line that parseSet accepted.
    const StateField* g = findStateField(c.name);
    // Without an index the values fill the field from element 0 on, which also serves a plain
    // field with its single value.
    if (c.index >= 0)
        g->set(state, c.index, c.values[0]);
    else
        for (int i = 0; i < int(c.values.size()); ++i)
            g->set(state, i, c.values[size_t(i)]);
}

} // namespace sim
