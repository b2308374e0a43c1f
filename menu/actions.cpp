// What an entry does when it is chosen.
#include "menu/actions.h"

#include "base/memory.h"
#include "lex/words.h"
#include "platform/system.h"
#include "program/run_state.h"
#include "screen/window.h"
#include "vars/commands.h"
#include "vars/expand.h"
#include "vars/variables.h"
#include "video/message.h"
#include "video/video.h"

namespace {

// Runs the entry's command with the window taken away: the cursor stands where the entry
// was drawn, the command line is substituted afresh, and the current directory is the same
// afterwards. A line that does not fit its buffer is refused, never run cut. False when the
// lock-down refused the line.
bool execute_command(Menu* menu, MenuItem* item) {
    bool refused = false;
    close_window(menu);
    CursorState cursor = {};
    scr_get_cursor(&cursor);
    cursor.row = item->row;
    cursor.col = item->col;
    scr_set_cursor(&cursor);

    if (item->param.string_value) {
        // The directory is held open, not as a path: it comes back however long its path.
        int directory = sys_hold_cwd();
        std::unique_ptr<char[]> command = alloc_text(COMMAND_BUFFER_SIZE);
        Pasted pasted{};
        if (!command) {
            show_message("error: not enough memory for 'execute' command");
        } else if (expand_text(command.get(), COMMAND_BUFFER_SIZE, item->param.string_value.get(), &pasted) != 0) {
            show_messagef("error: command line too long: %s", item->param.string_value.get());
        } else {
            refused = run_command_line(command.get(), &pasted) == COMMAND_REFUSED;
        }
        command.reset();
        sys_return_to_cwd(directory);
    }
    open_window(menu);
    return !refused;
}

// Runs the menu or script section that the entry names, substituted afresh, through the
// nested run; its result is not the entry's. False when the lock-down refused the name.
bool run_nested(MenuItem* item, const char* mode, const char* no_memory) {
    std::unique_ptr<char[]> name = alloc_text(NAME_BUFFER_SIZE);
    if (!name) {
        show_message(no_memory);
        return true;
    }
    if (!item->param.string_value || !run.nested_run) return true;
    // A name cut at the buffer's end still names a section: its first word counts.
    Pasted pasted{};
    expand_text(name.get(), NAME_BUFFER_SIZE, item->param.string_value.get(), &pasted);
    if (typed_name_refused(&pasted, name.get())) return false;
    start_nested_run(mode, name.get(), line_as_shown(&pasted, name.get()));
    return true;
}

// The number a return variable yields: an integer's value, or a string's leading decimal
// number (0 when it has none), so that a script's result stored as text still counts.
int16_t variable_result(char* name) {
    Value* value = find_variable(name);
    if (!value) return -1;
    if (value->kind == VALUE_INT) return value->int_value;
    if (value->kind == VALUE_STR && value->string_value) {
        int16_t number = 0;
        read_number16(value->string_value.get(), &number);
        return number;
    }
    return 0;
}

}  // namespace

int16_t activate_item(Menu* menu, MenuItem* item) {
    // An action that the lock-down refused is not run, nor anything after it: the menu stays.
    if ((item->flags & ITEM_EXECUTE) && !execute_command(menu, item)) return 0;
    if ((item->flags & ITEM_MENU) && !run_nested(item, "menu", "error: not enough memory for 'menu' command"))
        return 0;
    if ((item->flags & ITEM_SCRIPT) && !run_nested(item, "script", "error: not enough memory for 'script' command"))
        return 0;

    if (item->retval.kind == VALUE_INT) return item->retval.int_value;
    if (item->retval.kind == VALUE_STR) {
        if (!item->retval.string_value) return -1;
        return variable_result(item->retval.string_value.get());
    }
    return 0;
}
