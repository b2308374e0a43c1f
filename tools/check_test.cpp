#include "tools/check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lex/words.h"
#include "menu/parser.h"
#include "platform/test_console.h"
#include "program/observers.h"
#include "program/run_state.h"
#include "script/run.h"
#include "vars/test_variables.h"
#include "vars/variables.h"

namespace {

struct CheckRun {
    int status;
    std::string output;
    CheckCounts counts;
};

// Writes the data file into a temporary file and checks it.
CheckRun check_text(const std::string& data) {
    TempDir dir;
    const std::string path = dir.write("check.dat", data);
    TestOutputStream out;
    CheckRun result = {};
    result.status = check_data_file(path.c_str(), out.file(), &result.counts);
    result.output = out.text();
    // The temporary name differs from run to run: the lines start with it.
    std::string prefix = path + ":";
    for (std::size_t at = 0; (at = result.output.find(prefix, at)) != std::string::npos;)
        result.output.replace(at, prefix.size(), "F:");
    return result;
}

}  // namespace

// Each mistake gives one diagnostic on its own line: the run's own messages and the
// warnings that only check gives.
TEST(Check, OneDiagnosticPerMistakeWithItsLine) {
    const char* data =
        "menuu extra\n"                                   // 1
        "menu main at 2,2 name \"Mistakes\n"              // 2
        "itme \"Typo\" return 1\n"                        // 3
        "item \"Nested\" menu nosuch\n"                   // 4
        "item \"Both\" execute ls menu main\n"            // 5
        "item \"Path\" execute \"ls $dir;\"\n"            // 6
        "item \"Don't panic, it's fine\" return 2\n"      // 7
        "item \"Help\" return 3 hotkey F2 helpme\n"       // 8
        "hotkey F3 gone\n"                                // 9
        "backgroud blue\n"                                // 10
        "item x return 1 sparkle\n"                       // 11
        "# a comment with its words\n"                    // 12
        "script work\n"                                   // 13
        "if exists /tmp goto done\n"                      // 14
        "goto nowhere\n"                                  // 15
        "runscript missing\n"                             // 16
        "if not isdir /tmp runmenu nomenu\n"              // 17
        "runmenu main\n"                                  // 18
        ":done\n"                                         // 19
        "execute echo $HOME/bin\n"                        // 20
        "this is no command\n"                            // 21
        "goto done\n"                                     // 22
        "execute echo \xE2\x82\xAC 5\n"                     // 23: the euro sign, shown as written
        "runscript work unset_result\n";                 // 24
    CheckRun r = check_text(data);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output,
              "F:1: warning: 'menuu' is no keyword, so this line is passed over; did you mean 'menu'?\n"
              "F:2: menu main: warning: this double quote is never closed, so its text runs to the end of the line\n"
              "F:3: menu main: warning: 'itme' is no keyword, so this line is passed over; did you mean 'item'?\n"
              "F:4: menu main: warning: no menu section 'nosuch' in this file\n"
              "F:5: menu main: warning: several actions on one entry; all of them take the last one's text, 'main', "
              "so only the last counts\n"
              "F:6: menu main: warning: '$dir;' names the variable 'dir;', since a name ends only at a blank; write "
              "'${dir};'\n"
              "F:7: menu main: warning: substitution removes the single quotes around 't panic, it' and substitutes "
              "nothing between them\n"
              "F:8: menu main: warning: no menu section 'helpme' in this file\n"
              "F:9: menu main: warning: no menu section 'gone' in this file\n"
              "F:10: menu main: warning: 'backgroud' is no keyword, so this line is passed over; did you mean "
              "'background'?\n"
              "F:11: menu main: error: unknown 'item' word: sparkle\n"
              "F:14: script work: error: unknown if word: exists /tmp goto done\n"
              "F:14: script work: warning: 'exists' is no condition (inrange, isdir, isfile, isdev, issame), so if "
              "skips the rest of the line\n"
              "F:15: script work: warning: no label 'nowhere' in this script\n"
              "F:16: script work: warning: no script section 'missing' in this file\n"
              "F:17: script work: warning: no menu section 'nomenu' in this file\n"
              "F:20: script work: warning: '$HOME/bin' names the variable 'HOME/bin', since a name ends only at a "
              "blank; write '${HOME}/bin'\n"
              "F:21: script work: error: unknown script command: this is no command\n"
              "F:24: script work: warning: no line sets 'unset_result', so the script cannot return into it (a run "
              "says: return value has not been set)\n");
}

// A diagnostic after the section's last line names the line the reader had just read: the
// next section's header, or the last line of the file.
TEST(Check, CompletionMessagesNameTheLineJustRead) {
    CheckRun r = check_text("menu empty\nset x 1\n\nscript s\nreturn 1\nmenu last\n# nothing");
    EXPECT_EQ(r.output,
              "F:4: menu empty: error: no width to menu\n"
              "F:4: menu empty: error: no items in menu\n"
              "F:7: menu last: error: no width to menu\n"
              "F:7: menu last: error: no items in menu\n");
}

// What is right passes in silence: targets given by substitution, section words in any case,
// labels in another case, quotes closed, names ended by braces, characters the screen has,
// and sections that a run never reaches are not read.
TEST(Check, CleanFileReportsNothing) {
    CheckRun r = check_text(
        "menu main\n"
        "item \"&Sub menu\" menu \"sub extra\"\n"
        "item \"Run $target\" menu $target\n"
        "item \"Go\" script go\n"
        "item \"Go with its result\" script \"go Result\" return result\n"
        "item \"Go on\" script \"go path\"\n"  // the environment holds PATH
        "set result type int 0\n"
        "item \"Dir ${dir}/x\" execute \"ls ${dir}/x\" hotkey f1 SUB\n"
        "text \"it's plain text, not substituted\"\n"
        "text \"caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80\"\n"  // UTF-8 that the screen shows
        "# a comment may hold \xE2\x82\xAC\n"
        "MENU sub\n"
        "item \"Back\" return 1\n"
        "menu sub\n"
        "itme never read\n"
        "Script go\n"
        "  :Top\n"
        "if issame \"a b\" $x goto top\n"
        "if inrange $c [a-z] set n 1\n"
        "return 1\n");
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.counts.sections, 3);
}

// The file is read once, and each section's reader takes only its own lines: the bytes
// the readers take stay within twice the file, however many sections it holds.
TEST(Check, ReadsEachSectionOnce) {
    std::string data;
    for (int i = 0; i < 5000; ++i) {
        data += "menu m" + std::to_string(i) + "\nitem \"Entry\" return 1\n";
        data += "script s" + std::to_string(i) + "\nreturn 1\n";
    }
    CheckRun r = check_text(data);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.counts.sections, 10000);
    EXPECT_EQ(r.counts.file_bytes, static_cast<long>(data.size()));
    EXPECT_GT(r.counts.section_bytes, r.counts.file_bytes);
    EXPECT_LT(r.counts.section_bytes, 2 * r.counts.file_bytes);
}

// check judges what the parser made of a line, so the words that the parser reads on from
// inside another word count: a menu action right after a number pair, and a second action
// after one; every action of an entry takes the last action's text, and that is the name
// judged. A script line's condition and its arguments end where a run ends them, also when
// the condition is given by substitution (its commands start at the next command word) or
// its arguments are quoted texts with blanks.
TEST(Check, JudgesWhatTheParserAndTheRunRead) {
    CheckRun r = check_text(
        "menu main\n"                                         // 1
        "item \"A\" length 5,3menu nosuch\n"                  // 2
        "item \"B\" return 1\n"                               // 3
        "item \"C\" at 2,2execute ls menu main\n"             // 4
        "item \"D\" menu \"main extra\" hotkey F2 nosuch2\n"  // 5
        "item \"E\" menu overwritten execute ls\n"            // 6
        "script s\n"                                          // 7
        ":here\n"                                             // 8
        "if $cond goto nowhere\n"                             // 9
        "if not $cond /tmp runmenu gone\n"                    // 10
        "if $cond execute echo goto elsewhere\n"              // 11
        "if issame \"a goto\" $x goto missing\n"              // 12
        "if isdir /tmp mkdir /tmp/x goto lost\n"              // 13
        "if ISFILE /etc/passwd GOTO HERE\n"                   // 14
        "if $cond\n"                                          // 15
        "if nosuch /tmp goto also_missing\n");               // 16
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output,
              "F:2: menu main: warning: no menu section 'nosuch' in this file\n"
              "F:4: menu main: warning: several actions on one entry; all of them take the last one's text, 'main', "
              "so only the last counts\n"
              "F:5: menu main: warning: no menu section 'nosuch2' in this file\n"
              "F:6: menu main: warning: no menu section 'ls' in this file\n"
              "F:6: menu main: warning: several actions on one entry; all of them take the last one's text, 'ls', "
              "so only the last counts\n"
              "F:9: script s: warning: no label 'nowhere' in this script\n"
              "F:10: script s: warning: no menu section 'gone' in this file\n"
              "F:12: script s: warning: no label 'missing' in this script\n"
              "F:13: script s: warning: no label 'lost' in this script\n"
              "F:16: script s: error: unknown if word: nosuch /tmp goto also_missing\n"
              "F:16: script s: warning: 'nosuch' is no condition (inrange, isdir, isfile, isdev, issame), so if "
              "skips the rest of the line\n");
}

// The keyword indexes that check and the run share name the words of their tables.
TEST(Check, KeywordIndexesNameTheirWords) {
    struct Case {
        const char* word;
        const char* const* table;
        int16_t index;
    };
    const Case cases[] = {
        {"hotkey", entry_words, ENTRY_HOTKEY},       {"item", entry_words, ENTRY_ITEM},
        {"separator", entry_words, ENTRY_SEPARATOR}, {"execute", item_actions, ACTION_EXECUTE},
        {"menu", item_actions, ACTION_MENU},         {"script", item_actions, ACTION_SCRIPT},
        {"getchar", script_commands, COMMAND_GETCHAR}, {"getstring", script_commands, COMMAND_GETSTRING},
        {"if", script_commands, COMMAND_IF},         {"goto", script_commands, COMMAND_GOTO},
        {"runmenu", script_commands, COMMAND_RUNMENU}, {"runscript", script_commands, COMMAND_RUNSCRIPT},
        {"set", script_commands, COMMAND_SET},       {"mkdir", script_commands, COMMAND_MKDIR},
        {"execute", script_commands, COMMAND_EXECUTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(lookup_word(c.word, c.table), c.index);
    }
}

// Each character that the screen does not show is named by its line and code point: a
// combining accent after a blank, a C1 control; letters of other alphabets, an accent after
// its letter (in its cell), an ideograph (two cells), the euro sign and the frame's
// characters are not. A menu's comment lines show nothing and are left alone.
TEST(Check, NamesEachCharacterTheScreenDoesNotShow) {
    CheckRun r = check_text("menu a\n"
                            "item \"\xE4\xB8\xAD e\xCC\x81 \xCC\x81\" return 1\n"
                            "item \"\xD0\x96 \xE2\x82\xAC\xC2\x85\" return 2\n"
                            "item \"\xE2\x95\x94\xE2\x95\x90\" return 3\n"
                            "# \xE4\xB8\xAD\n");
    std::vector<std::string> named;
    for (std::size_t at = 0; (at = r.output.find("does not show", at)) != std::string::npos; ++at)
        named.push_back(r.output.substr(r.output.rfind('\n', at) + 1, r.output.find('\n', at) - r.output.rfind('\n', at) - 1));
    EXPECT_EQ(named, (std::vector<std::string>{
                         "F:2: menu a: warning: the screen does not show the character U+0301",
                         "F:3: menu a: warning: the screen does not show the character U+0085",
                     }))
        << r.output;
}

// A section's header is judged with its own section, not also with the one before it.
TEST(Check, AHeaderBelongsToItsOwnSection) {
    CheckRun r = check_text("menu a\nitem x return 1\nmenu b \"\xE2\x82\xAC\nitem y return 1\n");
    EXPECT_EQ(r.output,
              "F:3: menu b: warning: unrecognized menu word: \"\xE2\x82\xAC\n"
              "F:3: menu b: warning: this double quote is never closed, so its text runs to the end of the line\n");
}

namespace {
int16_t recorded_run(int16_t, char**) { return 0; }
void caller_sink(const char*) {}
}  // namespace

// A check inside a running program gives back what it borrowed: the installed console, the
// run state (the data file's path, the nested runner, the depth) and the observers, also
// for a file whose sections show messages and set variables.
TEST(Check, LeavesTheConsoleTheRunStateAndTheObserversAsItFoundThem) {
    InstalledConsole installed;
    RunState before = {};
    std::snprintf(before.data_file_path, sizeof before.data_file_path, "%s", "caller.dat");
    before.nesting_depth = 2;
    before.debug_dump = 1;
    before.nested_run = recorded_run;
    RunStateGuard restore_run;
    run = before;
    ObserverGuard sink(&Observers::message_sink, caller_sink);

    CheckRun result = check_text("menu main\nitme x\nset v 1\nitem \"Go\" script work\nscript work\nset n 1\ngoto nowhere\n");
    EXPECT_EQ(result.status, 1);  // it did report, with the console and the state it set up

    EXPECT_EQ(console(), &installed.con);
    EXPECT_STREQ(run.data_file_path, "caller.dat");
    EXPECT_EQ(run.nesting_depth, 2);
    EXPECT_EQ(run.debug_dump, 1);
    EXPECT_EQ(run.nested_run, recorded_run);
    EXPECT_EQ(observers.message_sink, caller_sink);
    EXPECT_EQ(observers.expand_watch, nullptr);
    EXPECT_EQ(observers.script_line_watch, nullptr);
    EXPECT_EQ(observers.menu_parse_watch.line, nullptr);
    EXPECT_EQ(observers.menu_parse_watch.item_action, nullptr);
}

// The caller's variables come back as they were: the same records (a Value* into them holds)
// in the same order with the same values and nothing added, also when the list is long enough
// to be looked up by its index, and for a file whose sections name the same variables.
TEST(Check, LeavesTheCallersVariablesAsItFoundThem) {
    free_variables();
    ASSERT_EQ(set_string("v", "caller's"), 1);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(set_int("n" + std::to_string(i), static_cast<int16_t>(i)), 1);
    const Value* v = peek_variable("v");
    ASSERT_NE(v, nullptr);

    CheckRun result = check_text("menu main\nset v 1\nset added 2\nitem \"Go\" script work\n"
                                 "script work\nset v 3\nset added 4\nreturn 0\n");
    EXPECT_EQ(result.status, 0) << result.output;

    ASSERT_EQ(peek_variable("v"), v);
    EXPECT_STREQ(first_variable()->name, "v");
    EXPECT_EQ(v->kind, VALUE_STR);
    EXPECT_STREQ(v->string_value.get(), "caller's");
    EXPECT_EQ(peek_variable("added"), nullptr);
    int records = 0;
    for (const Variable* r = first_variable(); r != nullptr; r = r->next.get()) ++records;
    EXPECT_EQ(records, 21);
    for (int i = 0; i < 20; ++i) {
        const Value* n = peek_variable(("n" + std::to_string(i)).c_str());
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->int_value, i);
    }
    free_variables();
}

// A title is measured in cells: four kanji are eight, too wide for a window of eight.
TEST(Check, TitlesAreMeasuredInCells) {
    CheckRun r = check_text("menu a at 2,2 dims 4,8 name \"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\"\n"
                            "item \"&x\" return 1\nitem \"&y\" return 2\n");
    EXPECT_NE(r.output.find("warning: the title is 8 cells wide, wider than its window's 6 inside the frame"),
              std::string::npos)
        << r.output;
}
