// The zorvek_in and zorvek_out commands, through the loaded module.
#include <cstdint>
#include <ostream>
#include <string>

#include "module_under_test.h"

namespace zorvek_test {
namespace {

// Ends each query reply but no set reply. The tests compare whole replies, so a set answered like
// a query, or the reverse, fails.
const std::string QueryTail = "<br>Use an argument with this command to set the translation method.";

// Ends in a <br> of its own, so a rejection ends in one too.
const std::string StateList =
    "0 - None<br>1 - To English (assume from Zorvek)<br>2 - To Zorvek (assume from English)<br>";

// `value` is the number the module should print, not the argument as typed: for " -2x" the caller
// passes "-2".
std::string Rejection(const std::string& value) {
  return value + " is not a valid translation state. Valid states are:<br>" + StateList;
}

using CommandTest = ModuleTest;

TEST_F(CommandTest, QueriesRightAfterLoadShowNone) {
  EXPECT_EQ(Query("zorvek_in"), "Input translation is: None" + QueryTail);
  EXPECT_EQ(Query("zorvek_out"), "Output translation is: None" + QueryTail);
  EXPECT_EQ(Command("zorvek_in", ""), "Input translation is: None" + QueryTail) << "an empty argument queries";
}

// zorvek_in goes to 1 and then back to 0, so the final None is a change made by the command and
// not just the starting state.
TEST_F(CommandTest, SetRepliesNameTheNewStateAndQueriesShowIt) {
  EXPECT_EQ(Command("zorvek_out", "2"), "Translation output set to: To Zorvek (assume from English)");
  EXPECT_EQ(Query("zorvek_out"), "Output translation is: To Zorvek (assume from English)" + QueryTail);
  EXPECT_EQ(Command("zorvek_in", "1"), "Translation input set to: To English (assume from Zorvek)");
  EXPECT_EQ(Query("zorvek_in"), "Input translation is: To English (assume from Zorvek)" + QueryTail);
  EXPECT_EQ(Command("zorvek_in", "0"), "Translation input set to: None");
  EXPECT_EQ(Query("zorvek_in"), "Input translation is: None" + QueryTail);
}

// The two settings get different values, so a shared one would show: after zorvek_out is set to 2,
// zorvek_in must still be at 1.
TEST_F(CommandTest, EachCommandChangesOnlyItsOwnSetting) {
  Command("zorvek_in", "1");
  EXPECT_EQ(Query("zorvek_out"), "Output translation is: None" + QueryTail);
  Command("zorvek_out", "2");
  EXPECT_EQ(Query("zorvek_in"), "Input translation is: To English (assume from Zorvek)" + QueryTail);
}

TEST_F(CommandTest, CommandWordsIgnoreAsciiCaseOnly) {
  for (const char* word : {"ZORVEK_OUT", "Zorvek_Out", "zOrVeK_oUt"}) {
    EXPECT_EQ(Query(word), "Output translation is: None" + QueryTail) << word;
  }
  EXPECT_EQ(Query("ZORVEK_IN"), "Input translation is: None" + QueryTail);
}

// Each word comes with the valid argument "2", so a word accepted by mistake would move a setting
// to state 2 and the closing queries would show it.
TEST_F(CommandTest, OtherCommandsAreDeclinedWithoutReplyOrChange) {
  // Prefixes, extensions, look-alikes outside ASCII, and the empty word.
  for (const char* word : {"zorvek_inx", "zorvek_in ", " zorvek_in", "zorvek_i", "zorvek", "zorvek_outer", "zorvek-in",
                           "zorvek\xc3\xafn", "help", ""}) {
    EXPECT_EQ(Entry().OnUserCommand(word, "2"), ZORVEK_COMMAND_NOT_HANDLED) << word;
  }
  EXPECT_EQ(Entry().OnUserCommand(nullptr, "2"), ZORVEK_COMMAND_NOT_HANDLED);
  // Checked ahead of the queries below, which ask for replies themselves.
  EXPECT_TRUE(host.replies.empty());
  EXPECT_EQ(Query("zorvek_in"), "Input translation is: None" + QueryTail);
  EXPECT_EQ(Query("zorvek_out"), "Output translation is: None" + QueryTail);
}

// Each row fills exactly one of `set_to` and `echoed`. The test picks its branch by `set_to`, and
// a rejected row's `echoed` becomes a std::string, so it must not be null there.
struct ArgumentCase {
  const char* argument;
  const char* set_to;  // name of the state set, or null when rejected
  const char* echoed;  // the number echoed when rejected
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case. Going
// through std::string shows control bytes and the lone \xa0 as escapes.
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.argument)); }

class ArgumentTest : public ModuleTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentTest, IsReadAsADecimalNumber) {
  const ArgumentCase& c = GetParam();
  // Start from state 1, so that both a change and a refusal show.
  Command("zorvek_out", "1");
  const std::string reply = Command("zorvek_out", c.argument);
  if (c.set_to != nullptr) {
    EXPECT_EQ(reply, std::string("Translation output set to: ") + c.set_to);
    EXPECT_EQ(Query("zorvek_out"), std::string("Output translation is: ") + c.set_to + QueryTail);
  } else {
    // A refusal has to do both things: echo the parsed number and leave state 1 in place.
    EXPECT_EQ(reply, Rejection(c.echoed));
    EXPECT_EQ(Query("zorvek_out"), "Output translation is: To English (assume from Zorvek)" + QueryTail);
  }
}

// Must read the same as the names in StateList, since set replies and queries are compared with
// them letter by letter.
constexpr const char* None = "None";
constexpr const char* ToEnglish = "To English (assume from Zorvek)";
constexpr const char* ToZorvek = "To Zorvek (assume from English)";

// Reading stops at the first byte that cannot belong to the number: "2 3" gives 2, and "+-1" gives
// 0 because the second sign comes before any digit. The last row is 2^32 + 2: cut to 32 bits it
// would be 2 and be accepted, while saturation makes it 2147483647 and has it refused. The long
// row of zeros before a 2 shows that the value counts and not the number of digits.
INSTANTIATE_TEST_SUITE_P(
    Parsing, ArgumentTest,
    ::testing::Values(
        // Plain values and the forms the rule allows.
        ArgumentCase{"0", None, nullptr}, ArgumentCase{"1", ToEnglish, nullptr}, ArgumentCase{"2", ToZorvek, nullptr},
        ArgumentCase{"   1", ToEnglish, nullptr}, ArgumentCase{"\t\n\v\f\r 2", ToZorvek, nullptr},
        ArgumentCase{"1abc", ToEnglish, nullptr}, ArgumentCase{"2 3", ToZorvek, nullptr},
        ArgumentCase{"+2", ToZorvek, nullptr}, ArgumentCase{"-0", None, nullptr},
        ArgumentCase{"0002", ToZorvek, nullptr},
        // No digits reads as 0.
        ArgumentCase{"abc", None, nullptr}, ArgumentCase{"   ", None, nullptr}, ArgumentCase{"+", None, nullptr},
        ArgumentCase{"- 1", None, nullptr}, ArgumentCase{"+-1", None, nullptr},
        ArgumentCase{"\xa0"
                     "1",
                     None, nullptr},  // a non-breaking space is not white space
        ArgumentCase{"x2", None, nullptr},
        // Out of range: refused, the value echoed as a number.
        ArgumentCase{"3", nullptr, "3"}, ArgumentCase{"-1", nullptr, "-1"}, ArgumentCase{" -2x", nullptr, "-2"},
        ArgumentCase{"10", nullptr, "10"}, ArgumentCase{"2147483647", nullptr, "2147483647"},
        ArgumentCase{"-2147483648", nullptr, "-2147483648"},
        // Past the 32-bit range: saturated to its nearest end.
        ArgumentCase{"2147483648", nullptr, "2147483647"}, ArgumentCase{"-2147483649", nullptr, "-2147483648"},
        ArgumentCase{"99999999999999999999999999999999", nullptr, "2147483647"},
        ArgumentCase{"-00000000000000000000000000000000000002", nullptr, "-2"},
        ArgumentCase{"4294967298", nullptr, "2147483647"}));

// Spelled out in full instead of built with Rejection, so a slip in StateList cannot hide here.
TEST_F(CommandTest, RejectionReplyListsEveryStateInOrder) {
  EXPECT_EQ(Command("zorvek_in", "3"),
            "3 is not a valid translation state. Valid states are:<br>"
            "0 - None<br>1 - To English (assume from Zorvek)<br>2 - To Zorvek (assume from English)<br>");
}

// The number ends at the first x, so the value is 7. The reply carries only that number, and the
// 5001-character argument cannot make it longer.
TEST_F(CommandTest, LongArgumentIsNeverEchoedAsText) {
  const std::string argument = "7" + std::string(5000, 'x');
  EXPECT_EQ(Command("zorvek_in", argument.c_str()), Rejection("7"));
}

}  // namespace
}  // namespace zorvek_test
