// A small sh word splitter for the fuzz targets' checks: a command line read as sh reads its
// words (blanks, single and double quotes, backslashes, a comment from a word's first '#'),
// with what each byte of the line became. It knows nothing of the run, so that it can judge
// the run's quoting of typed text from outside.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What sh made of one byte of the line.
enum ShellRole {
    SHELL_SEPARATOR,  // a blank between words (or before the first, after the last)
    SHELL_QUOTING,    // a quote or a backslash that quotes: syntax, removed from the word
    SHELL_CONTENT,    // a character of a word, quoted or not
    SHELL_PATTERN,    // an unquoted * ? or [ of a word: sh may make several words of it
    SHELL_COMMENT,    // the '#' that begins a comment, and everything after it
};

struct ShellWord {
    std::string text;            // the word as the command gets it
    std::vector<std::size_t> from;  // for each byte of text, the line's byte it came from
    std::size_t start = 0;       // where the word lies in the line, its quotes included
    std::size_t end = 0;
};

struct ShellSplit {
    std::vector<ShellWord> words;
    std::vector<ShellRole> roles;  // one for each byte of the line
    std::vector<int> word_of;      // for each byte of the line, its word's index, or -1
    bool unterminated = false;     // a quote left open: sh runs nothing of the line
};

inline ShellSplit split_shell_words(const std::string& line) {
    ShellSplit split;
    split.roles.assign(line.size(), SHELL_SEPARATOR);
    split.word_of.assign(line.size(), -1);
    bool in_word = false;
    auto here = [&](std::size_t i, ShellRole role) {
        if (!in_word) {
            split.words.emplace_back();
            split.words.back().start = i;
            in_word = true;
        }
        split.roles[i] = role;
        split.word_of[i] = static_cast<int>(split.words.size()) - 1;
        split.words.back().end = i + 1;
    };
    auto content = [&](std::size_t i, ShellRole role = SHELL_CONTENT) {
        here(i, role);
        split.words.back().text += line[i];
        split.words.back().from.push_back(i);
    };
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            in_word = false;
            ++i;
        } else if (c == '#' && !in_word) {
            for (; i < n; ++i) split.roles[i] = SHELL_COMMENT;
        } else if (c == '\\') {
            if (i + 1 < n && line[i + 1] == '\n') {  // a line continuation: both go
                split.roles[i] = split.roles[i + 1] = SHELL_QUOTING;
                i += 2;
                continue;
            }
            if (i + 1 >= n) {  // a backslash at the end stands for itself
                content(i++);
                continue;
            }
            here(i, SHELL_QUOTING);
            content(i + 1);
            i += 2;
        } else if (c == '\'') {
            here(i, SHELL_QUOTING);
            std::size_t j = i + 1;
            while (j < n && line[j] != '\'') content(j++);
            if (j >= n) {
                split.unterminated = true;
                return split;
            }
            here(j, SHELL_QUOTING);
            i = j + 1;
        } else if (c == '"') {
            here(i, SHELL_QUOTING);
            std::size_t j = i + 1;
            while (j < n && line[j] != '"') {
                char d = j + 1 < n ? line[j + 1] : '\0';
                if (line[j] == '\\' && (d == '$' || d == '`' || d == '"' || d == '\\' || d == '\n')) {
                    here(j, SHELL_QUOTING);
                    if (d != '\n') content(j + 1);
                    else here(j + 1, SHELL_QUOTING);
                    j += 2;
                } else {
                    content(j++);
                }
            }
            if (j >= n) {
                split.unterminated = true;
                return split;
            }
            here(j, SHELL_QUOTING);
            i = j + 1;
        } else {
            content(i, c == '*' || c == '?' || c == '[' ? SHELL_PATTERN : SHELL_CONTENT);
            ++i;
        }
    }
    return split;
}
