#include "vars/variables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "platform/test_console.h"
#include "vars/test_store.h"
#include "vars/test_variables.h"

namespace {

// A writable copy of a name, as callers pass names inside their own buffers.
struct Text {
    char buf[256];
    explicit Text(const std::string& s) {
        std::memset(buf, 0, sizeof buf);
        std::strncpy(buf, s.c_str(), sizeof buf - 1);
    }
    operator char*() { return buf; }
};

Value* find(const std::string& name) {
    Text t(name);
    return find_variable(t);
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (Variable* v = first_variable(); v; v = v->next.get()) out.emplace_back(v->name);
    return out;
}

// The name prefix followed by the number.
std::string numbered(const char* prefix, int n) {
    std::string name = prefix;
    name += std::to_string(n);
    return name;
}

using Store = StoreTest;

}  // namespace

TEST_F(Store, FindsByFirstWordInAnyCase) {
    ASSERT_EQ(set_int("COUNT", 12), 1);
    for (const char* name : {"count", "Count", "COUNT", "count more words", "COUNT\tx"}) {
        SCOPED_TRACE(name);
        Value* v = find(name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->kind, VALUE_INT);
        EXPECT_EQ(v->int_value, 12);
    }
    EXPECT_EQ(find("counts"), nullptr);
    EXPECT_EQ(find("coun"), nullptr);
    EXPECT_EQ(names(), std::vector<std::string>{"COUNT"});
}

TEST_F(Store, SettingAgainKeepsOneRecordWithTheNewCase) {
    ASSERT_EQ(set_string("Name", "one"), 1);
    Value* held = find("NAME");
    ASSERT_EQ(set_string("nAME more", "two"), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"nAME"});
    ASSERT_EQ(find("name"), held);  // the pointer shows the current value
    EXPECT_STREQ(held->string_value.get(), "two");
    ASSERT_EQ(set_int("name", -3), 1);
    EXPECT_EQ(held->kind, VALUE_INT);
    EXPECT_EQ(held->string_value, nullptr);  // the string was freed
    EXPECT_EQ(held->int_value, -3);
}

TEST_F(Store, StoresTheQuotedContentAsName) {
    Text quoted("\"two words\" rest");
    ASSERT_EQ(set_variable(quoted, Value{VALUE_INT, 1, nullptr}), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"two words"});
    EXPECT_NE(find("two"), nullptr);  // only the stored name's first word is compared
}

TEST_F(Store, UndefinedNameIsUpperCasedInPlace) {
    test_unset_env("MENURUN_NO_SUCH_NAME");
    Text name("menurun_no_such_name and more");
    EXPECT_EQ(find_variable(name), nullptr);
    EXPECT_STREQ(name.buf, "MENURUN_NO_SUCH_NAME AND MORE");
    EXPECT_TRUE(names().empty());
    Text again(name.buf);
    EXPECT_EQ(find_variable(again), nullptr);
    EXPECT_STREQ(again.buf, name.buf);
}

TEST_F(Store, ImportsFromTheEnvironmentOnce) {
    test_set_env("MENURUN_TEST_PATH", "/bin:/usr/bin");
    Text name("menurun_test_path");
    Value* v = find_variable(name);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(name.buf, "MENURUN_TEST_PATH");
    EXPECT_EQ(v->kind, VALUE_STR);
    EXPECT_STREQ(v->string_value.get(), "/bin:/usr/bin");
    EXPECT_EQ(names(), std::vector<std::string>{"MENURUN_TEST_PATH"});

    test_set_env("MENURUN_TEST_PATH", "changed");
    Text lower("menurun_test_path");
    EXPECT_EQ(find_variable(lower), v);  // found in the list: the environment is not read again
    EXPECT_STREQ(lower.buf, "menurun_test_path");
    EXPECT_STREQ(v->string_value.get(), "/bin:/usr/bin");

    ASSERT_EQ(set_string("menurun_test_path", "mine"), 1);
    EXPECT_STREQ(v->string_value.get(), "mine");
    EXPECT_STREQ(std::getenv("MENURUN_TEST_PATH"), "changed");
    test_unset_env("MENURUN_TEST_PATH");
}

// The environment is asked for the whole converted name, blanks and all.
TEST_F(Store, EnvironmentUsesTheWholeName) {
    test_set_env("MENURUN_TEST_A", "a");
    EXPECT_EQ(find("menurun_test_a x"), nullptr);
    EXPECT_TRUE(names().empty());
    test_set_env("MENURUN_TEST_A X", "ax");
    Value* v = find("menurun_test_a x");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->string_value.get(), "ax");
    EXPECT_EQ(names(), std::vector<std::string>{"MENURUN_TEST_A"});
    test_unset_env("MENURUN_TEST_A");
    test_unset_env("MENURUN_TEST_A X");
}

TEST_F(Store, NoMemoryChangesNothing) {
    ASSERT_EQ(set_int("first", 1), 1);
    Text name("second");
    Value value{VALUE_STR, 0, owned_text("kept")};
    mem_fail_nth(1);
    EXPECT_EQ(set_variable(name, std::move(value)), 0);
    ASSERT_NE(value.string_value, nullptr);  // the caller still owns its string
    EXPECT_STREQ(value.string_value.get(), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{"first"});

    test_set_env("MENURUN_TEST_B", "b");
    for (long nth : {1L, 2L}) {  // the copy of the value, then the record
        SCOPED_TRACE(nth);
        mem_fail_nth(nth);
        EXPECT_EQ(find("menurun_test_b"), nullptr);
        EXPECT_EQ(names(), std::vector<std::string>{"first"});
    }
    mem_reset_hooks();
    EXPECT_NE(find("menurun_test_b"), nullptr);
    test_unset_env("MENURUN_TEST_B");
}

// A name is cut to 79 characters when stored and compared by the same rule when sought.
TEST_F(Store, LongNamesAreCutAndFoundAgain) {
    std::string long_name(100, 'n');
    ASSERT_EQ(set_int(long_name, 7), 1);
    ASSERT_EQ(names().size(), 1u);
    EXPECT_EQ(names()[0], std::string(79, 'n'));
    Value* v = find(long_name);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->int_value, 7);
    EXPECT_EQ(find(std::string(79, 'N')), v);
    EXPECT_EQ(find(std::string(78, 'n')), nullptr);
    ASSERT_EQ(set_int(long_name + "x", 8), 1);  // the same first 79 characters
    EXPECT_EQ(names().size(), 1u);
    EXPECT_EQ(v->int_value, 8);
}

TEST_F(Store, FreeEmptiesTheListWithoutDeepRecursion) {
    ASSERT_EQ(set_string("s", "text"), 1);
    // Long enough that freeing by nested destructors would exhaust the stack.
    std::unique_ptr<Variable>* link = &first_variable()->next;
    for (int i = 0; i < 300000; ++i) {
        *link = alloc_record<Variable>();
        ASSERT_NE(*link, nullptr);
        (*link)->value.kind = VALUE_STR;
        (*link)->value.string_value = owned_text("x");
        link = &(*link)->next;
    }
    free_variables();
    EXPECT_EQ(first_variable(), nullptr);
    EXPECT_EQ(find("s"), nullptr);
    free_variables();  // a second call does nothing
    EXPECT_EQ(first_variable(), nullptr);
}

TEST_F(Store, DumpShowsEachVariableInOrderOfCreation) {
    dump_variables();
    EXPECT_TRUE(shown.empty());  // an empty list shows nothing

    ASSERT_EQ(set_string("COUNT", "12"), 1);
    ASSERT_EQ(set_int("N", -3), 1);
    ASSERT_EQ(set_int("count", 5), 1);  // set last, still listed first
    ASSERT_EQ(set_string("E", ""), 1);
    Text no_string("Z");
    ASSERT_EQ(set_variable(no_string, Value{VALUE_STR, 0, nullptr}), 1);
    dump_variables();
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Variable: 'count' 256  (5)",
                         "Variable: 'N' 256  (-3)",
                         "Variable: 'E' 512  ()",
                         "Variable: 'Z' 512  ()",
                     }));
    EXPECT_EQ(screen.con.keys_left(), 0u);
}

TEST_F(Store, DumpCutsALongLineAtItsBuffer) {
    ASSERT_EQ(set_string(std::string(79, 'L'), std::string(200, 'v').c_str()), 1);
    dump_variables();
    ASSERT_EQ(shown.size(), 1u);
    std::string expected = "Variable: '" + std::string(79, 'L') + "' 512  (";
    expected += std::string(200, 'v');
    // The window folds the line; joined again it is the line as cut.
    EXPECT_EQ(shown[0], expected.substr(0, 81));
}

// Past a few records the names are found through an index beside the list: every name of
// a long list is found in any letter case, a name stored with a blank before it and a cut
// long name are found as by a walk, names never set are not found, and the list keeps the
// order of creation.
TEST_F(Store, LongListFindsEveryNameAndKeepsItsOrder) {
    const int count = 3000;
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) {
        std::string name = numbered("v", i);
        ASSERT_EQ(set_int(name, static_cast<int16_t>(i)), 1);
        made.push_back(name);
    }
    ASSERT_EQ(set_string("\" spaced\"", "s"), 1);
    const std::string long_name(120, 'L');
    ASSERT_EQ(set_int(long_name, 7), 1);
    for (int i = 0; i < count; i += 7) {
        SCOPED_TRACE(i);
        std::string upper = numbered("V", i);
        Value* v = find(upper + " more words");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->int_value, i);
    }
    ASSERT_NE(find("spaced"), nullptr);
    ASSERT_NE(find(std::string(79, 'l')), nullptr);
    EXPECT_EQ(find(std::string(78, 'l')), nullptr);
    EXPECT_EQ(find(numbered("v", count)), nullptr);
    ASSERT_EQ(set_int("V5", 55), 1);  // an existing name in other case: no new record
    std::vector<std::string> order = names();
    ASSERT_EQ(order.size(), made.size() + 2);
    EXPECT_EQ(order[5], "V5");
    EXPECT_EQ(order[6], "v6");
    EXPECT_EQ(order[count], " spaced");
    EXPECT_EQ(find("v5")->int_value, 55);
}

// Without memory for the index the list is walked: nothing is lost, and after the list is
// freed a new one is indexed afresh.
TEST_F(Store, WithoutMemoryForTheIndexTheListIsWalked) {
    for (long largest : {1L, 0L}) {
        SCOPED_TRACE(largest);
        for (int i = 0; i < 200; ++i) {
            mem_set_largest_block(largest > 0 ? static_cast<long>(sizeof(Variable)) : 0);
            ASSERT_EQ(set_int(numbered("n", i), static_cast<int16_t>(i)), 1);
            mem_reset_hooks();
        }
        for (int i = 0; i < 200; ++i) {
            Value* v = find(numbered("N", i));
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->int_value, i);
        }
        EXPECT_EQ(names().size(), 200u);
        free_variables();
        EXPECT_EQ(find("n1"), nullptr);
    }
}
