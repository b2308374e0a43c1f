/*
 * Checks the quoting of typed text and the path rule against tables of short written lines.
 * line_of turns a written line into plain text and typed spans, which go to quote_typed_command
 * (through quote, for the table) or to typed_path_check. The form is an argument, so the sh and
 * cmd rows both run on whatever system builds the test.
 */
#include "platform/shell_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A line written as the data file's text with the typed values in angle brackets: "ls <a b>"
// is "ls " and the typed value "a b"; "<>" an empty typed value.
struct Line {
    std::string text;
    std::vector<TypedSpan> spans;
};
// Span offsets count in the text without brackets: "ls <a b>" gives "ls a b" with the span 3 to 6.
// Scanning left to right keeps the spans ascending, as the checked functions require. Each '<'
// needs a '>' after it, and the first one ends the value, so a typed value cannot hold '>'.
Line line_of(const std::string& written) {
    Line line;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] != '<') {
            line.text += written[i];
            continue;
        }
        std::size_t close = written.find('>', i);
        std::size_t start = line.text.size();
        line.text += written.substr(i + 1, close - i - 1);
        line.spans.push_back(TypedSpan{start, line.text.size()});
        // The loop's own increment then steps past the '>'.
        i = close;
    }
    return line;
}

struct Quoted {
    TypedRefusal refusal;
    std::string text;
};
Quoted quote(SystemForm form, const std::string& written) {
    Line line = line_of(written);
    // Sized for the worst case, so no row of the table can end in TYPED_TOO_LONG: "echo <it's>"
    // has 9 characters and one span, giving 9 * 4 + 2 + 1 = 39 bytes for a result of 14
    // characters.
    std::vector<char> out(quoted_command_size(line.text.size(), line.spans.size()));
    TypedCheck check =
        quote_typed_command(form, line.text.c_str(), line.text.size(), line.spans.data(), line.spans.size(), out.data(), out.size());
    // A span refused for its content returns before the line is finished and terminated, so the
    // buffer is not read then; refused rows therefore expect "".
    return Quoted{check.refusal, check.refusal == TYPED_ALLOWED ? std::string(out.data()) : std::string()};
}

struct QuoteRow {
    SystemForm form;
    const char* written;
    TypedRefusal refusal;
    const char* quoted;
};

// Each typed value reaches the shell as literal text inside the one word where the line put
// it, by the line's own quote state there; the line's own characters stay as written.
TEST(ShellRules, QuotesTypedTextByTheQuoteStateOfTheLine) {
    const QuoteRow rows[] = {
        {FORM_POSIX, "find S -iname <x -o -exec sh -c sh {} +> -print", TYPED_ALLOWED,
         "find S -iname 'x -o -exec sh -c sh {} +' -print"},
        {FORM_POSIX, "grep -n <. /elsewhere/secret/* #> S/notes/*.txt", TYPED_ALLOWED,
         "grep -n '. /elsewhere/secret/* #' S/notes/*.txt"},
        {FORM_POSIX, "echo <it's>", TYPED_ALLOWED, "echo 'it'\\''s'"},
        {FORM_POSIX, "echo \"a <q\"\\> b\"", TYPED_ALLOWED, "echo \"a q\\\"\\\\ b\""},
        {FORM_POSIX, "echo 'a <it's> b'", TYPED_ALLOWED, "echo 'a it'\\''s b'"},
        {FORM_POSIX, "touch <>", TYPED_ALLOWED, "touch ''"},
        {FORM_POSIX, "touch \"<>\"", TYPED_ALLOWED, "touch \"\""},
        {FORM_POSIX, "echo \\<ab>", TYPED_ALLOWED, "echo \\a'b'"},
        {FORM_POSIX, "echo x<a b>y", TYPED_ALLOWED, "echo x'a b'y"},
        {FORM_POSIX, "echo <a><b>", TYPED_ALLOWED, "echo 'a''b'"},
        {FORM_POSIX, "ls -l<-x> --opt=<-y>", TYPED_ALLOWED, "ls -l'-x' --opt='-y'"},
        {FORM_POSIX, "echo <a;b>", TYPED_SHELL_ACTIVE, ""},
        {FORM_POSIX, "echo \"<$(id)>\"", TYPED_SHELL_ACTIVE, ""},
        {FORM_POSIX, "echo '<a`b>'", TYPED_SHELL_ACTIVE, ""},
        {FORM_POSIX, "ping <-V>", TYPED_OPTION, ""},
        {FORM_POSIX, "ping \"<-V>\"", TYPED_OPTION, ""},
        {FORM_POSIX, "ping ''<-V>", TYPED_OPTION, ""},
        {FORM_POSIX, "ping \\<-V>", TYPED_OPTION, ""},
        {FORM_POSIX, "a;<-V>", TYPED_OPTION, ""},
        {FORM_POSIX, "tar czf b.tgz <alpha --checkpoint=1 --checkpoint-action=exec=sh>", TYPED_ALLOWED,
         "tar czf b.tgz 'alpha --checkpoint=1 --checkpoint-action=exec=sh'"},
        {FORM_WINDOWS, "ping <host one>", TYPED_ALLOWED, "ping \"host one\""},
        {FORM_WINDOWS, "type \"S\\<a b>.txt\"", TYPED_ALLOWED, "type \"S\\a b.txt\""},
        {FORM_WINDOWS, "dir <sub\\>", TYPED_ALLOWED, "dir \"sub\\\\\""},
        {FORM_WINDOWS, "dir \"C:\\<sub\\>\"", TYPED_ALLOWED, "dir \"C:\\sub\\\\\""},
        {FORM_WINDOWS, "dir \"C:\\<sub\\> x\"", TYPED_ALLOWED, "dir \"C:\\sub\\ x\""},
        {FORM_WINDOWS, "echo ^<ab>", TYPED_ALLOWED, "echo ^a\"b\""},
        {FORM_WINDOWS, "echo <> x", TYPED_ALLOWED, "echo \"\" x"},
        {FORM_WINDOWS, "echo <it's; fine>", TYPED_ALLOWED, "echo \"it's; fine\""},
        {FORM_WINDOWS, "ping <-t>", TYPED_OPTION, ""},
        {FORM_WINDOWS, "dir </s>", TYPED_OPTION, ""},
        {FORM_WINDOWS, "dir x</s>", TYPED_ALLOWED, "dir x\"/s\""},
        {FORM_WINDOWS, "echo <a&b>", TYPED_SHELL_ACTIVE, ""},
        {FORM_WINDOWS, "echo <a\"b>", TYPED_SHELL_ACTIVE, ""},
        {FORM_WINDOWS, "echo <%PATH%>", TYPED_SHELL_ACTIVE, ""},
    };
    for (const QuoteRow& r : rows) {
        SCOPED_TRACE(r.written);
        Quoted q = quote(r.form, r.written);
        EXPECT_EQ(q.refusal, r.refusal);
        EXPECT_EQ(q.text, r.quoted);
    }
}

// A line whose quoting does not fit its buffer is refused, never cut; without typed text the
// line is copied as it is.
TEST(ShellRules, RefusesAQuotedLineThatDoesNotFit) {
    // Needs 5 + 2 + 4 * 4 = 23 characters and a NUL. The second escaped quote no longer fits in 12
    // bytes; the overflow is remembered although the shorter closing quote would fit, and the
    // result is emptied.
    Line line = line_of("echo <''''>");
    char small[12];
    EXPECT_EQ(quote_typed_command(FORM_POSIX, line.text.c_str(), line.text.size(), line.spans.data(),
                                  line.spans.size(), small, sizeof small).refusal,
              TYPED_TOO_LONG);
    EXPECT_STREQ(small, "");
    char copy[32];
    // With a count of 0 the null span pointer is never read.
    EXPECT_EQ(quote_typed_command(FORM_POSIX, "echo 'a' \"b\"", 12, nullptr, 0, copy, sizeof copy).refusal, TYPED_ALLOWED);
    EXPECT_STREQ(copy, "echo 'a' \"b\"");
}

struct PathRow {
    SystemForm form;
    const char* written;
    bool refused;
};

// A typed value stays inside the folder the line puts it in: `..` as a component that holds
// typed text, or a typed value that begins at the root (or a drive), is refused.
TEST(ShellRules, TypedPathsStayInTheirFolder) {
    // In S/.<.> the component runs from 2 to 4 and the span from 3 to 4, so they overlap and the
    // row is refused. In S/..<> the span is empty and holds no typed text, so the dots are the
    // line's own. Three dots are an ordinary name for sh paths but a parent folder in the Windows
    // form.
    const PathRow rows[] = {
        {FORM_POSIX, "rm -r S/projects/<../../victim>", true},
        {FORM_POSIX, "S/<..>", true},
        {FORM_POSIX, "S/<x/../y>", true},
        {FORM_POSIX, "S/.<.>", true},
        {FORM_POSIX, "S/<.><.>/x", true},
        {FORM_POSIX, "cat </etc/passwd>", true},
        {FORM_POSIX, "\"S/<..>\"", true},
        {FORM_POSIX, "S/<a..b>", false},
        {FORM_POSIX, "S/< ..>", false},
        {FORM_POSIX, "S/<...>", false},
        {FORM_POSIX, "S/<..\\x>", false},
        {FORM_POSIX, "S/<C:x>", false},
        {FORM_POSIX, "../S/<x>", false},
        {FORM_POSIX, "S/..<>", false},
        {FORM_POSIX, "grep <. /elsewhere/secret/* #> S/notes", false},
        {FORM_WINDOWS, "S\\<..\\x>", true},
        {FORM_WINDOWS, "S\\<.. .>", true},
        {FORM_WINDOWS, "S\\<...>", true},
        {FORM_WINDOWS, "<C:x>", true},
        {FORM_WINDOWS, "<\\\\server\\share>", true},
        {FORM_WINDOWS, "S\\<a.b>", false},
    };
    for (const PathRow& r : rows) {
        SCOPED_TRACE(r.written);
        Line line = line_of(r.written);
        TypedCheck check = typed_path_check(r.form, line.text.c_str(), line.text.size(), line.spans.data(), line.spans.size());
        EXPECT_EQ(check.refusal == TYPED_PATH, r.refused);
        // Together with the check above this admits just TYPED_PATH or TYPED_ALLOWED; another
        // refusal would fail the row.
        EXPECT_EQ(check.refusal == TYPED_ALLOWED, !r.refused);
    }
}

}  // namespace
