// A script run from its kept lines ends as the same script read as text: the same status,
// messages and variables (names as stored, kinds, values, typed). The input chooses the
// variables and builds the script's lines from the words that the kept form reads or must
// refuse: references in every form, literal forms, quotes, stray words, keywords from
// variables. A goto only names a label that comes later (or none), and no value spells a
// label, so that every run ends.
//   byte 0      bits of the variables a, b, c and n to set; then for each two bytes: the
//               kind and typed bit, and the value (an integer, or one of a few strings)
//   then        each line: a byte choosing its form, and bytes for its words
#include <cstdint>
#include <string>
#include <vector>

#include "base/memory.h"
#include "fuzz/fuzz_support.h"
#include "platform/memory_console.h"
#include "program/fast_paths.h"
#include "program/observers.h"
#include "script/loader.h"
#include "script/run.h"
#include "vars/variables.h"
#include "video/message.h"

namespace {

constexpr int LINE_LIMIT = 24;

const char* const names[] = {"a", "b", "c", "n", "B", "N"};
const char* const strings[] = {"", "x y", "set", "5", "-3", "x", "\"q\"", "a;b", "1 + 1", "if", "issame"};
const char* const plain_words[] = {"x", "-", "+", "5x", "-32768", "32767", "0", "X", "type", "int", "not"};
const char* const odd_words[] = {"'x'", "{$}", "\"q r\"", "$$a", "%a b%", "${a}}", "%%", "$", "${}", "'", "stray"};

template <std::size_t N>
const char* pick(FuzzInput& in, const char* const (&table)[N]) {
    return table[in.byte() % N];
}

// A word for an argument: a number, a plain or odd word, or a reference in one of its forms.
std::string argument(FuzzInput& in) {
    uint8_t choice = in.byte();
    std::string name = pick(in, names);
    switch (choice % 8) {
    case 0: return std::to_string(static_cast<int16_t>(in.byte() * 257 - 3000));
    case 1: return pick(in, plain_words);
    case 2: return pick(in, odd_words);
    case 3: return "${" + name + "}";
    case 4: return "%" + name + "%";
    case 5: return "$undefined";
    default: return "$" + name;
    }
}

struct Builder {
    FuzzInput in;
    int labels = 0;  // label lines written so far: L0, L1, ...
    std::string command(int depth) {
        uint8_t form = in.byte();
        switch (form % 7) {
        case 0:
        case 1: {
            std::string line = std::string("set ") + pick(in, names);
            uint8_t type = in.byte() % 4;
            if (type == 1) line += " type int";
            if (type == 2) line += " type str";
            int steps = in.byte() % 4;
            line += " " + argument(in);
            for (int i = 0; i < steps; ++i) line += std::string(in.byte() % 2 ? " + " : " - ") + argument(in);
            return line;
        }
        case 2:
        case 3: {
            std::string line = in.byte() % 2 ? "if not issame " : "if issame ";
            line += argument(in) + " " + argument(in);
            if (depth < 3 && in.byte() % 4 != 0) line += " " + command(depth + 1);
            return line;
        }
        case 4: {
            int ahead = in.byte() % 3;
            std::string label = (in.byte() % 2 ? "L" : "l") + std::to_string(labels + ahead);
            return "goto " + label + (in.byte() % 5 == 0 ? " more" : "");
        }
        case 5: return "return " + argument(in);
        default: return std::string(pick(in, plain_words)) + " " + argument(in);  // no command
        }
    }
    std::string line() {
        if (in.byte() % 6 == 0) return ":L" + std::to_string(labels++) + (in.byte() % 3 == 0 ? " set a 1" : "");
        return command(0);
    }
};

std::vector<std::string>* seen_messages = nullptr;
void keep_message(const char* text) { seen_messages->emplace_back(text); }

std::string run_once(const std::string& data, bool kept, const std::vector<uint8_t>& variables) {
    free_variables();
    fast_paths = FastPaths{};
    fast_paths.kept_lines = kept;
    for (std::size_t i = 0; i + 2 < variables.size(); i += 3) {
        std::string name = names[variables[i] % 4];
        Value value{};
        value.typed = (variables[i + 1] & 1) != 0;
        if (variables[i + 1] & 2) {
            value.kind = VALUE_INT;
            value.int_value = static_cast<int16_t>(variables[i + 2] * 131 - 9000);
        } else {
            std::string text = strings[variables[i + 2] % (sizeof strings / sizeof strings[0])];
            value.kind = VALUE_STR;
            value.string_value = alloc_text(text.size() + 1);
            if (!value.string_value) return "no memory";
            std::copy(text.begin(), text.end(), value.string_value.get());
        }
        set_variable(name.data(), std::move(value));
    }
    std::vector<std::string> messages;
    seen_messages = &messages;
    ObserverGuard sink(&Observers::message_sink, keep_message);
    std::string file_text = data;
    MemoryFile file(file_text);
    Script script{};
    int16_t status = load_script(file.file, &script, nullptr);
    if (status == 0) status = run_script(&script);
    release_script(&script);
    std::string outcome = "status " + std::to_string(status) + "\n";
    for (const std::string& m : messages) outcome += "message " + m + "\n";
    for (Variable* v = first_variable(); v; v = v->next.get()) {
        const char* text = v->value.string_value ? v->value.string_value.get() : "";
        outcome += std::string(v->name) + " " + std::to_string(v->value.kind) + " " +
                   (v->value.kind == VALUE_INT ? std::to_string(v->value.int_value) : std::string(text)) +
                   (v->value.typed ? " typed\n" : "\n");
    }
    seen_messages = nullptr;
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static MemoryConsole con;
    console_install(&con);
    Builder b{FuzzInput{data, size}};
    uint8_t which = b.in.byte();
    std::vector<uint8_t> variables;
    for (int i = 0; i < 4; ++i) {
        if (!(which & (1 << i))) continue;
        variables.push_back(static_cast<uint8_t>(i));
        variables.push_back(b.in.byte());
        variables.push_back(b.in.byte());
    }
    std::string text = "script s\n";
    for (int k = 0; k < LINE_LIMIT && b.in.size > 0; ++k) text += b.line() + "\n";
    for (int k = 0; k < 3; ++k) text += ":L" + std::to_string(b.labels++) + "\n";  // some gotos find theirs
    std::string with = run_once(text, true, variables);
    std::string without = run_once(text, false, variables);
    if (with != without)
        std::fprintf(stderr, "%s\n-- kept --\n%s\n-- text --\n%s\n", text.c_str(), with.c_str(), without.c_str());
    FUZZ_CHECK(with == without);
    fast_paths = FastPaths{};
    free_variables();
    return 0;
}
