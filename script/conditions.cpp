// The if command and its conditions.
#include "script/conditions.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "base/memory.h"
#include "lex/words.h"
#include "platform/system.h"
#include "program/observers.h"
#include "video/message.h"

#define CONDITION_WORD(id, word, handler) word,
#define CONDITION_HANDLER(id, word, handler) handler,
#define CONDITION_AT(id, word, handler) &&std::string_view(if_conditions[id]) == word
constexpr const char* const if_conditions[] = {CONDITION_LIST(CONDITION_WORD) ""};
const ConditionHandler condition_handlers[] = {CONDITION_LIST(CONDITION_HANDLER)};
// Each keyword stands at its enumerator, and the handler table runs beside the keywords.
static_assert(true CONDITION_LIST(CONDITION_AT));
#undef CONDITION_WORD
#undef CONDITION_HANDLER
#undef CONDITION_AT
static_assert(std::size(condition_handlers) == std::size(if_conditions) - 1);
static_assert(std::size(condition_handlers) == CONDITION_COUNT);
static_assert(std::size(condition_handlers) <= KEYWORD_INDEX_SIZE);
static const KeywordIndex condition_index = index_keywords(if_conditions);

namespace {

// Shows the observers the arguments a condition read from `from` on.
void watch_arguments(const Pasted* pasted, const char* from, std::initializer_list<const char*> bounds) {
    if (observers.condition_watch)
        observers.condition_watch(pasted, from, bounds.begin(), static_cast<int>(bounds.size() / 2));
}

// Sets *flag to 1 when the path word at p (up to its first blank; quotes are ordinary
// characters) names something of the wanted kind, else 0. A path that does not fit the path
// buffer makes the test false: it is never cut. A typed path that leaves its folder is
// refused (nullptr).
char* test_path(const Pasted* pasted, char* p, int16_t* flag, PathKind wanted) {
    *flag = 0;
    char* from = p;
    p = line_skip_blanks(pasted, p);
    char* end = line_word_end(pasted, p);
    watch_arguments(pasted, from, {p, end});
    char* after = line_skip_after(pasted, end);
    std::unique_ptr<char[]> path = alloc_text(PATH_BUFFER_SIZE);
    if (!path) {
        show_message("error: not enough memory for dirname");
        return after;
    }
    if (typed_path(pasted, p, end)) return nullptr;
    if (end - p < PATH_BUFFER_SIZE) {
        std::memcpy(path.get(), p, static_cast<std::size_t>(end - p));
        if (sys_path_kind(path.get()) == wanted) *flag = 1;
    }
    return after;
}

}  // namespace

bool read_if_not(char** p, const Pasted* pasted) {
    if (!word_is(*p, "not") || line_word_empty_typed(pasted, *p)) return false;
    *p = line_next_word(pasted, *p);
    return true;
}

int16_t read_condition(char* p, char** next, const Pasted* pasted) {
    // An empty typed value is a word, and no keyword.
    int16_t condition = line_word_empty_typed(pasted, p) ? -1 : lookup_keyword(p, condition_index, next);
    if (condition < 0) show_messagef("error: unknown if word: %s", line_as_shown(pasted, p));
    else if (pasted != nullptr && pasted->locked) *next = line_next_word(pasted, p);
    return condition;
}

// if [not] CONDITION ARGUMENTS COMMANDS...: returns the position of the commands after the
// condition when the outcome is true, else the end of the line (the rest is skipped). The
// kept form reads this grammar too (script/kept.cpp, read_if) through read_if_not and the
// table of if_conditions; the tests that run lines both ways (script/line_forms_test.cpp,
// the script_ways fuzz target) hold the two together. Its keywords ("not", the condition)
// are never taken from typed text: nullptr after the message, and the script ends.
char* cmd_if(Script* script, char* p) {
    const Pasted* pasted = script != nullptr ? &script->pasted : nullptr;
    int16_t flag = -1;
    char* first = p;
    bool negate = read_if_not(&p, pasted);
    if (negate && typed_keyword(pasted, first)) return nullptr;
    char* next = nullptr;
    int16_t condition = read_condition(p, &next, pasted);
    if (condition < 0) return end_of_line(p);
    if (typed_keyword(pasted, p)) return nullptr;
    p = condition_handlers[condition](pasted, next, &flag);
    if (p == nullptr) return nullptr;
    if (flag == -1) return end_of_line(p);
    bool outcome = (flag != 0) != negate;
    return outcome ? p : end_of_line(p);
}

// inrange VALUE [lo-hi]: the first character of the value word lies in lo (inclusive) to hi
// (exclusive), compared as signed 8-bit codes. Without a range word the test holds; a range
// word without its opening bracket, or one too short to hold both bounds, makes it false.
char* cond_inrange(const Pasted* pasted, char* p, int16_t* flag) {
    // An empty typed value is an empty word: its first character is none (the NUL).
    char* value = pasted != nullptr && pasted->locked ? line_skip_blanks(pasted, p) : p;
    int8_t tested = line_word_empty_typed(pasted, value) ? 0 : static_cast<int8_t>(*value);
    char* range = line_next_word(pasted, p);
    watch_arguments(pasted, p, {value, line_word_end(pasted, value), range, line_word_end(pasted, range)});
    *flag = range[0] == '\0' ? 1 : 0;
    if (range[0] == '[' && !is_blank(range[1]) && range[1] != '\0' && !is_blank(range[2]) && range[2] != '\0' &&
        !is_blank(range[3]) && range[3] != '\0') {
        int8_t low = static_cast<int8_t>(range[1]);
        int8_t high = static_cast<int8_t>(range[3]);
        if (low <= tested && tested < high) *flag = 1;
    }
    return line_next_word(pasted, range);
}

char* cond_isdir(const Pasted* pasted, char* p, int16_t* flag) { return test_path(pasted, p, flag, PATH_DIRECTORY); }
char* cond_isfile(const Pasted* pasted, char* p, int16_t* flag) { return test_path(pasted, p, flag, PATH_REGULAR); }
char* cond_isdev(const Pasted* pasted, char* p, int16_t* flag) { return test_path(pasted, p, flag, PATH_DEVICE); }

// issame A B: the two words (or quoted texts) are equal, letter case ignored. They are
// compared where they stand: a quoted text's content, without its quotes, is what counts.
char* cond_issame(const Pasted* pasted, char* p, int16_t* flag) {
    char* a = nullptr;
    char* a_end = nullptr;
    char* b = nullptr;
    char* b_end = nullptr;
    char* from = p;
    p = line_word_bounds(pasted, line_skip_blanks(pasted, p), &a, &a_end);
    p = line_word_bounds(pasted, line_skip_after(pasted, p), &b, &b_end);
    watch_arguments(pasted, from, {a, a_end, b, b_end});
    *flag = same_texts(a, a_end - a, b, b_end - b) ? 1 : 0;
    return line_skip_after(pasted, p);
}

bool same_texts(const char* a, std::ptrdiff_t a_length, const char* b, std::ptrdiff_t b_length) {
    return same_text_under_case(a, std::size_t(a_length), b, std::size_t(b_length));
}
