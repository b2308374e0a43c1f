// A whole run in process on a memory console: the data file and the keys from the input,
// commands and directories recorded instead of done, nested runs through run_main. When the
// keys run out, Esc and a few plain keys are typed so that every menu, field and message can
// end; a run that still waits after those, or that runs too many script lines (a goto
// loop), is given up.
//
// Each input runs twice, with every fast path on and with every one off; the two runs must
// show the same screens, run the same commands and nested runs with the same variables at
// each, and end alike with the same status.
//
// With MENURUN_SECURE the typed text is marked: the data file (and the section argument)
// is lower-cased and holds none of ; & | ` ( ) < > . /, and every letter typed is
// upper-case, so an upper-case letter in a line comes from typed text, and so does every dot
// and slash. Then no command keyword about to run may hold one, no nested run may get a
// typed word beginning with '-', no command line may hold one of those characters or a line
// feed before its end, and the shell key runs nothing. Every command line with typed text
// that reaches the shell is split into words by a splitter of this target's own
// (fuzz/shell_words.h) and must give the words that the data file's line means with each
// typed value, as the run's record places it, literal text inside the word where the line
// put it: a value's blanks, quotes, backslashes and pattern characters are its content, an
// empty value an empty word where it stands alone. No word begins with a typed '-', and no
// typed '..' path component or leading '/' reaches a command's word, a directory made or a
// nested run. Every condition's arguments, as the run reads them, hold each typed value
// among them whole inside one argument.
//
// The navigation probe runs a menu of entries at places the input gives, moves with the
// cursor keys it gives and takes the entry with Enter; the entry taken must be the one that
// the rules of movement (written here again, plainly) choose.
//
//   byte 0   bit 0: -d (the dump of every menu); bit 1: the locale is UTF-8;
//            bit 2: MENURUN_SECURE; bit 3: the navigation probe
//   then     the section argument up to a NUL (empty: none), the data file up to a NUL,
//            then the keys, one byte each (see key_of)
//   probe    byte 1 the number of entries (2 to 9), two bytes per entry (row, column),
//            then one byte per movement key
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/memory.h"
#include "console/keys.h"
#include "driver/driver.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/shell_words.h"
#include "platform/file_read.h"
#include "platform/memory_console.h"
#include "program/fast_paths.h"
#include "program/observers.h"
#include "program/run_state.h"
#include "script/run.h"
#include "text/locale_text.h"
#include "vars/commands.h"
#include "vars/expand.h"
#include "vars/variables.h"

namespace {

constexpr int NESTED_RUN_LIMIT = 64;   // nested runs of one input; the rest are refused
constexpr int EXTRA_KEY_LIMIT = 400;   // keys typed after the input's before the run is given up
constexpr int LINE_LIMIT = 4000;       // script lines run in one run before it is given up
constexpr std::size_t TEXT_LIMIT = 65536;

const KeyCode special_keys[] = {
    KEY_UP,    KEY_DOWN, KEY_LEFT, KEY_RIGHT,  KEY_HOME,       KEY_END,      KEY_PGUP,   KEY_PGDN,
    KEY_INSERT, KEY_DELETE, KEY_BACKTAB, KEY_F1, KEY_F2,      KEY_F3,       KEY_F4,     KEY_F5,
    KEY_F6,    KEY_F7,   KEY_F8,   KEY_F9,     KEY_F10,        KEY_ENTER,    KEY_TAB,    KEY_BACKSPACE,
    KEY_ESC,   KEY_CTRL_ENTER, KEY_CTRL_C, KEY_CTRL_D, KEY_F11, KEY_F12,      KEY_ENTER,  KEY_DOWN,
};
static_assert(sizeof special_keys / sizeof special_keys[0] == 32);

// Characters beyond ASCII whose low bits are those of keys the menu loop and the editor act
// on (Enter, Esc, Ctrl-C, Backspace, Tab, '!', '@', an extended key's 0), and others.
const uint32_t wide_characters[] = {0x010D, 0x011B, 0x0103, 0x0108, 0x0109, 0x0121, 0x0140,
                                    0x0100, 0x0110, 0x20AC, 0x041F, 0x00E9};

// Bytes below 32 are the special keys above, printable ASCII its key (a letter upper-case
// when typed text is marked), 0x80-0x99 Alt and a letter, 0x9A-0xA5 the characters above,
// and every other byte that Latin-1 character typed.
KeyCode key_of(uint8_t b, bool marked) {
    if (b < 32) return special_keys[b];
    if (marked && b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
    if (b < 127) return key_for_char(b);
    if (b >= 0x80 && b < 0x80 + 26) return key_for_alt_letter(static_cast<uint8_t>('a' + b - 0x80));
    if (b >= 0x9A && b < 0x9A + std::size(wide_characters)) return key_for_char(wide_characters[b - 0x9A]);
    return key_for_char(b);
}

// Every fast path on, or every one off: plain_paths covers whatever paths the record holds.
void set_fast_paths(bool on) { fast_paths = on ? FastPaths{} : plain_paths(); }

constexpr const char* refused_characters = ";&|`()<>";
// Besides those, what the data file never holds with MENURUN_SECURE, so that a path's dots
// and slashes come from typed text.
constexpr const char* path_characters = "./";

bool upper_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool blank(char c) { return c == ' ' || c == '\t'; }

// The data file's text with typed text marked apart from it: lower-cased, and each of the
// refused characters, dots and slashes replaced.
void mark_apart(std::string* text) {
    for (char& c : *text) {
        if (upper_letter(c)) c = static_cast<char>(c - 'A' + 'a');
        if (c != '\0' && (std::strchr(refused_characters, c) != nullptr || std::strchr(path_characters, c) != nullptr))
            c = '_';
        if (c == '\x01') c = '_';  // the mark of a typed value in the words a line means
    }
}

struct GivenUp {};

// What one run showed and did, for comparing two runs.
struct Outcome {
    std::vector<std::string> events;  // commands, directories and nested runs, with the variables then
    std::string screen;               // the characters and attributes at the end
    int status = 0;
    bool ended = true;
    bool operator==(const Outcome&) const = default;
};

std::string variables_now() {
    std::string text;
    for (const Variable* v = first_variable(); v; v = v->next.get()) {
        text += v->name;
        text += v->value.typed ? "=t" : "=";
        if (v->value.kind == VALUE_INT) text += "i" + std::to_string(v->value.int_value);
        else if (v->value.kind == VALUE_STR) text += "s" + std::string(v->value.string_value ? v->value.string_value.get() : "");
        text += '\n';
    }
    return text;
}

std::string screen_now(const MemoryConsole& con) { return con.text(0, 0, 25, 80) + con.attrs(0, 0, 25, 80); }

// The run in progress: where its events go and what it checks.
struct Watch {
    Outcome* outcome = nullptr;
    MemoryConsole* con = nullptr;
    bool secure = false;
    int nested_runs = 0;
    int lines = 0;
};
Watch watch;

void record(const std::string& event) {
    watch.outcome->events.push_back(event + "\n" + variables_now() + screen_now(*watch.con));
}

// Whether a path reaches outside where the data file's text put it: a '..' component or a
// leading '/', whose bytes (typed[i] for path[i]) were typed.
bool leaves_its_place(const std::string& path, const std::vector<bool>& typed) {
    if (!path.empty() && path[0] == '/' && typed[0]) return true;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        bool starts = i == 0 || path[i - 1] == '/';
        bool ends = i + 2 == path.size() || path[i + 2] == '/';
        if (starts && ends && path[i] == '.' && path[i + 1] == '.' && (typed[i] || typed[i + 1])) return true;
    }
    return false;
}

// A text whose dots and slashes were typed (the data file holds none): its blank-separated
// words, as a nested run's name or a directory reads them, leave no place.
void check_typed_paths(const char* text) {
    for (const char* p = text; *p != '\0';) {
        while (blank(*p)) ++p;
        std::string word;
        for (; *p != '\0' && !blank(*p); ++p) word += *p;
        FUZZ_CHECK(!leaves_its_place(word, std::vector<bool>(word.size(), true)));
    }
}

// A word as sh gives it, with which of its bytes came from typed values and which are
// pattern characters that sh may expand.
struct JudgedWord {
    std::string text;
    std::vector<bool> typed;
    std::vector<bool> pattern;
};

// The bytes that stand for the typed values in the line that words_meant splits: a byte the
// data file never holds under MENURUN_SECURE, then the value's index.
constexpr char VALUE_MARK = '\x01';

// The words the data file's line means, each typed value (offsets into line) literal text
// where the line put it: the line is split with each value replaced by a mark that sh reads
// as a plain character in every quote state, and the marks become the values. false when the
// line is not judged: a quote of the data file's left open (sh runs nothing), or a typed
// value right after the data file's own backslash, which the run may give the value's first
// character to.
bool words_meant(const std::string& line, const std::vector<TypedSpan>& spans, std::vector<JudgedWord>* words) {
    std::string marked;
    std::size_t at = 0;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        std::size_t start = static_cast<std::size_t>(spans[k].start);
        if (start < at) return false;
        if (start > 0 && line[start - 1] == '\\' && spans[k].end > spans[k].start) return false;
        marked.append(line, at, start - at);
        marked += VALUE_MARK;
        marked += static_cast<char>(0x80 + k);
        at = static_cast<std::size_t>(spans[k].end);
    }
    marked.append(line, at, std::string::npos);
    ShellSplit split = split_shell_words(marked);
    if (split.unterminated) return false;
    for (const ShellWord& w : split.words) {
        JudgedWord judged;
        for (std::size_t i = 0; i < w.text.size(); ++i) {
            if (w.text[i] == VALUE_MARK && i + 1 < w.text.size()) {
                const TypedSpan& span = spans[static_cast<unsigned char>(w.text[++i]) - 0x80];
                std::size_t length = static_cast<std::size_t>(span.end - span.start);
                judged.text.append(line, static_cast<std::size_t>(span.start), length);
                judged.typed.insert(judged.typed.end(), length, true);
                judged.pattern.insert(judged.pattern.end(), length, false);
                continue;
            }
            judged.text += w.text[i];
            judged.typed.push_back(false);
            judged.pattern.push_back(split.roles[w.from[i]] == SHELL_PATTERN);
        }
        words->push_back(judged);
    }
    return true;
}

// A command line about to reach the shell: command, made by the run from line, which lies
// in the text that pasted describes. sh must get the words that the data file's line means
// with its typed values as literal text, no word beginning with a typed '-' and no typed path
// leaving its place.
void watch_command_line(const char* line, const Pasted* pasted, const char* command) {
    // A line with typed text in it is locked down (the record says so) under MENURUN_SECURE.
    if (!watch.secure || pasted == nullptr || !pasted->locked) return;
    const std::string text = line;
    std::vector<TypedSpan> spans;
    if (pasted != nullptr && pasted->typed && pasted->text != nullptr && line >= pasted->text) {
        auto offset = static_cast<std::size_t>(line - pasted->text);
        for (std::size_t k = 0; k < static_cast<std::size_t>(pasted->span_count); ++k) {
            auto start = static_cast<std::size_t>(pasted->spans[k].start);
            auto end = std::min(static_cast<std::size_t>(pasted->spans[k].end), offset + text.size());
            if (start < offset || start > offset + text.size()) continue;
            spans.push_back(TypedSpan{static_cast<decltype(TypedSpan::start)>(start - offset),
                                      static_cast<decltype(TypedSpan::end)>(end - offset)});
        }
    }
    std::vector<JudgedWord> meant;
    if (!words_meant(text, spans, &meant)) return;
    ShellSplit got = split_shell_words(command);
    FUZZ_CHECK(!got.unterminated);
    FUZZ_CHECK(got.words.size() == meant.size());
    for (std::size_t k = 0; k < meant.size(); ++k) {
        const ShellWord& w = got.words[k];
        FUZZ_CHECK(w.text == meant[k].text);
        for (std::size_t i = 0; i < w.text.size(); ++i)
            FUZZ_CHECK((got.roles[w.from[i]] == SHELL_PATTERN) == meant[k].pattern[i]);
        FUZZ_CHECK(!(!w.text.empty() && w.text[0] == '-' && meant[k].typed[0]));
        FUZZ_CHECK(!leaves_its_place(w.text, meant[k].typed));
    }
}

// The arguments a condition read (count pairs of bounds) from `from` on, in a line that the
// record describes: each typed value that stands among them lies whole inside one argument,
// an empty one too (at its place, as an empty argument or within one).
void watch_condition(const Pasted* pasted, const char* from, const char* const* bounds, int count) {
    if (!watch.secure || pasted == nullptr || !pasted->locked || count <= 0) return;
    // The blanks before the first argument count among them: an empty value there must be
    // an argument.
    while (from > pasted->text && blank(from[-1])) --from;
    const char* last = from;
    for (int k = 0; k < count; ++k) last = std::max(last, bounds[2 * k + 1]);
    for (std::size_t s = 0; s < static_cast<std::size_t>(pasted->span_count); ++s) {
        const char* start = pasted->text + pasted->spans[s].start;
        const char* end = pasted->text + std::min(pasted->spans[s].end, pasted->text_length);
        bool among = start >= from && (start < last || (start == end && start == last));
        if (!among) continue;
        bool whole = false;
        for (int k = 0; k < count && !whole; ++k) whole = bounds[2 * k] <= start && end <= bounds[2 * k + 1];
        FUZZ_CHECK(whole);
    }
}

int16_t counted_run(int16_t argc, char** argv) {
    if (++watch.nested_runs > NESTED_RUN_LIMIT) return -1;
    if (argc == 2 && watch.secure) {
        // No typed word that begins with '-' reaches a nested run.
        for (const char* p = argv[1]; *p != '\0';) {
            while (blank(*p)) ++p;
            const char* word = p;
            bool typed = false;
            for (; *p != '\0' && !blank(*p); ++p) typed = typed || upper_letter(*p);
            FUZZ_CHECK(!(word[0] == '-' && typed));
        }
        check_typed_paths(argv[1]);
    }
    record(std::string("nested: ") + (argc > 0 ? argv[0] : "") + "|" + (argc > 1 ? argv[1] : ""));
    int16_t status = run_main(argc, argv);
    record("nested status: " + std::to_string(status));
    return status;
}

void watch_command(const char*, const char* keyword) {
    if (keyword == nullptr) {  // a line becomes current
        if (++watch.lines > LINE_LIMIT) throw GivenUp{};
        return;
    }
    if (!watch.secure) return;
    // A keyword about to run holds no typed letter.
    for (const char* p = keyword; *p != '\0' && !blank(*p); ++p) FUZZ_CHECK(!upper_letter(*p));
}

std::string data_path;

void write_data_file(const std::string& text) {
    OwnedFile f(std::fopen(data_path.c_str(), "w"));
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f.get());
}

// Runs menurun with the arguments over the data file written before, typing the keys.
Outcome run_once(std::vector<std::string> args, const std::vector<KeyCode>& keys, bool secure, bool fast) {
    Outcome outcome;
    MemoryConsole con;
    for (KeyCode key : keys) con.push_key(key);
    int extra = 0;
    con.on_no_keys = [&extra](MemoryConsole&) -> KeyCode {
        static const KeyCode ending[] = {KEY_ESC, key_for_char('a'), key_for_char('A'), key_for_char('0'),
                                          KEY_ENTER};
        if (extra >= EXTRA_KEY_LIMIT) throw GivenUp{};
        return ending[extra++ % 5];
    };
    con.on_command = [secure](const char* command, CommandMode mode) {
        if (secure) {
            FUZZ_CHECK(mode == COMMAND_LINE);  // the shell key runs nothing
            FUZZ_CHECK(std::strpbrk(command, refused_characters) == nullptr);
            // A data file's line may end its command with its own line feed (a quoted text
            // left open runs to the line's end); any other one was typed.
            const char* feed = std::strchr(command, '\n');
            FUZZ_CHECK(feed == nullptr || feed[1] == '\0');
        }
        record(std::string(mode == COMMAND_LINE ? "command: " : "shell: ") + (command ? command : ""));
        return 0;
    };
    con.on_mkdir = [secure](const char* path) -> int16_t {
        if (secure) check_typed_paths(path);
        record(std::string("mkdir: ") + path);
        return 0;
    };
    Console* previous = console();
    console_install(&con);
    run = RunState{};
    run.nested_run = counted_run;
    watch = Watch{&outcome, &con, secure, 0, 0};
    ObserverGuard watched(&Observers::command_watch, watch_command);
    observers.command_line_watch = watch_command_line;
    observers.condition_watch = watch_condition;
    set_fast_paths(fast);
    if (secure) setenv("MENURUN_SECURE", "1", 1);
    else unsetenv("MENURUN_SECURE");

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    try {
        outcome.status = run_main(static_cast<int16_t>(args.size()), argv.data());
    } catch (const GivenUp&) {
        outcome.ended = false;
    }
    if (outcome.ended) {
        // A run that ended has unwound every nested run and freed its variables.
        FUZZ_CHECK(run.nesting_depth == 0);
        FUZZ_CHECK(first_variable() == nullptr);
    }
    outcome.screen = screen_now(con);
    free_variables();
    run = RunState{};
    set_fast_paths(true);
    unsetenv("MENURUN_SECURE");
    console_install(previous);
    return outcome;
}

// The navigation probe's entries and the rules of movement among them.
struct Place {
    int row;
    int col;
};

int nearest(const std::vector<Place>& items, int from, int direction) {
    int best = -1;
    int best_distance = 0;
    const Place& f = items[static_cast<std::size_t>(from)];
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const Place& c = items[static_cast<std::size_t>(i)];
        int distance = 0;
        if (direction == 0 && c.row < f.row) distance = (c.row - f.row) * (c.row - f.row) + (c.col - f.col) * (c.col - f.col);
        else if (direction == 1 && c.row > f.row) distance = (c.row - f.row) * (c.row - f.row) + (c.col - f.col) * (c.col - f.col);
        else if (direction == 2 && c.row == f.row && c.col < f.col) distance = f.col - c.col;
        else if (direction == 3 && c.row == f.row && c.col > f.col) distance = c.col - f.col;
        else continue;
        if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// The entry that the keys make current, from the first: Up, Down, Left (and Shift-Tab),
// Right (and Tab) to the nearest in that direction or else one step along the list with
// wrap-around; PgUp the top row's leftmost, PgDn the bottom row's rightmost.
int expected_entry(const std::vector<Place>& items, const std::vector<int>& moves) {
    int n = static_cast<int>(items.size());
    int current = 0;
    for (int move : moves) {
        if (move < 4) {
            int found = nearest(items, current, move);
            bool forward = move == 1 || move == 3;
            current = found >= 0 ? found : (current + (forward ? 1 : n - 1)) % n;
        } else {
            bool top_left = move == 4;
            int best = 0;
            for (int i = 1; i < n; ++i) {
                const Place& c = items[static_cast<std::size_t>(i)];
                const Place& b = items[static_cast<std::size_t>(best)];
                bool better = top_left ? c.row < b.row || (c.row == b.row && c.col < b.col)
                                       : c.row > b.row || (c.row == b.row && c.col > b.col);
                if (better) best = i;
            }
            current = best;
        }
    }
    return current;
}

void navigation_probe(FuzzInput in) {
    std::size_t count = 2 + in.byte() % 8;
    std::vector<Place> items;
    std::string text = "menu probe at 0,0 dims 25,80\n";
    for (std::size_t i = 0; i < count; ++i) {
        Place place{1 + in.byte() % 22, 1 + in.byte() % 70};
        items.push_back(place);
        text += "item x at " + std::to_string(place.row) + "," + std::to_string(place.col) + " return " +
                std::to_string(i + 1) + "\n";
    }
    // Up, Down, Left, Right, PgUp, PgDn, Shift-Tab (Left), Tab (Right).
    const KeyCode move_keys[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_PGUP, KEY_PGDN, KEY_BACKTAB, KEY_TAB};
    const int move_of[] = {0, 1, 2, 3, 4, 5, 2, 3};
    std::vector<int> moves;
    std::vector<KeyCode> keys;
    while (in.size > 0 && moves.size() < 64) {
        uint8_t b = in.byte() % 8;
        moves.push_back(move_of[b]);
        keys.push_back(move_keys[b]);
    }
    keys.push_back(KEY_ENTER);
    write_data_file(text);
    Outcome outcome = run_once({"menurun", "-f", data_path}, keys, false, true);
    FUZZ_CHECK(outcome.ended);
    FUZZ_CHECK(outcome.status == expected_entry(items, moves) + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Nothing from the environment reaches a run: imported values would look typed or
    // refused to the checks.
    clearenv();
    char pattern[] = "/tmp/menurun-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    data_path = std::string(pattern) + "/run.dat";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (data_path.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    FuzzInput in{data, size};
    uint8_t flags = in.byte();
    bool dump = flags & 1;
    bool secure = flags & 4;
    locale_force_utf8(flags & 2 ? 1 : 0);
    if (flags & 8) {
        navigation_probe(in);
        locale_force_utf8(-1);
        return 0;
    }
    std::string section = in.part();
    std::string text = in.part();
    std::string key_bytes = in.rest();
    if (text.size() > TEXT_LIMIT) return 0;
    if (secure) {
        mark_apart(&section);
        mark_apart(&text);
    }
    write_data_file(text);
    std::vector<KeyCode> keys;
    for (char k : key_bytes)
        if (KeyCode key = key_of(static_cast<uint8_t>(k), secure)) keys.push_back(key);

    std::vector<std::string> args = {"menurun", "-f", data_path};
    if (dump) args.push_back("-d");
    if (!section.empty()) args.push_back(section);
    Outcome fast = run_once(args, keys, secure, true);
    Outcome plain = run_once(args, keys, secure, false);
    FUZZ_CHECK(fast.events == plain.events);
    FUZZ_CHECK(fast.screen == plain.screen);
    FUZZ_CHECK(fast.status == plain.status);
    FUZZ_CHECK(fast.ended == plain.ended);
    locale_force_utf8(-1);
    return 0;
}
