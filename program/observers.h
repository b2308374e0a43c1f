// The observers of a run: the hooks by which menurun-tool check, the fuzz targets and the
// tests see what a run does and passes over in silence. Every hook is null in a run; each
// is set for a stretch of code through an ObserverGuard, which puts the whole record back
// as it found it.
#pragma once
#include <cstdint>

struct Menu;
struct Pasted;

// What a watched substitution sees: a $name that ends at a blank, a single-quoted text.
enum ExpandSight { EXPAND_BARE_NAME = 0, EXPAND_QUOTED = 1 };

// The menu parser's hooks. line is called after each line of a section's body that the
// parser reads: for an entry, once its handler has filled the records, with its index in
// entry_words and the text after its keyword; for a line that starts with no keyword (a
// comment), with -1 and the whole line. item_action is called for each action word of an
// item line, with its index in item_actions, as the parser reads it.
struct MenuParseWatch {
    void (*line)(int16_t entry, const Menu* menu, char* words);
    void (*item_action)(int16_t action);
};

struct Observers {
    // The substitution (vars/expand.cpp): for every $name reference that ends at a blank,
    // with the name from start to end, and for every pair of single quotes, with the text
    // between them, each time a text is read for substitution (expand_text) or split into
    // its pieces (split_text). The fast paths stay on under it: the kept form splits every
    // stored line at load (twice: once to count, once to fill), and a line it keeps is not
    // seen again as it runs.
    void (*expand_watch)(ExpandSight sight, const char* start, const char* end);
    // The script run loop (script/run.cpp): with each stored line as it becomes current
    // (keyword nullptr), and with the substituted line and the keyword of every command
    // about to run from it, after the keyword has been found and allowed. A line run from
    // its kept form is seen as it becomes current only.
    void (*command_watch)(const char* line, const char* keyword);
    // The command runner (vars/commands.cpp): with every command line about to reach the
    // shell, as substituted (line, inside the text that pasted describes), and as the shell
    // gets it (command).
    void (*command_line_watch)(const char* line, const Pasted* pasted, const char* command);
    // The conditions of if (script/conditions.cpp): with the arguments each condition read,
    // from the position it was given on, in the text that pasted describes: count pairs of
    // bounds, each argument's start and end.
    void (*condition_watch)(const Pasted* pasted, const char* from, const char* const* bounds, int count);
    // The script loader (script/loader.cpp): for every line stored, as it is stored, with
    // the index in script_commands of its first word (-1 for a label line).
    void (*script_line_watch)(int16_t command, char* line);
    // The menu parser (menu/parser.cpp).
    MenuParseWatch menu_parse_watch;
    // The message window (video/message.cpp): every message instead of the window.
    void (*message_sink)(const char* text);
};

// All null at program start.
inline Observers observers;

// Holds the observers as they were when it was made and puts them back when it goes, so
// that whatever a stretch of code set is undone on every way out of it. Made with a hook,
// it also sets that hook: ObserverGuard sink(&Observers::message_sink, collect_message);
class ObserverGuard {
public:
    ObserverGuard() = default;
    template <class Hook>
    ObserverGuard(Hook Observers::*field, Hook hook) {
        observers.*field = hook;
    }
    ObserverGuard(const ObserverGuard&) = delete;
    ObserverGuard& operator=(const ObserverGuard&) = delete;
    ~ObserverGuard() { observers = saved_; }

private:
    Observers saved_ = observers;
};
