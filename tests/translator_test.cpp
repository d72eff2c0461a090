// The substitution routines on their own: the alphabet, the tag rules, the
// cap and the result areas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ascii.h"
#include "random_markup.h"
#include "substitution_routines.h"
#include "translation_pass_printer.h"
#include "translator.h"
#include "zorvek_substitution.h"

namespace zorvek {
namespace {

// Both helpers copy the result into a string of its own, because the next call in the same
// direction overwrites the area the routine returns. That is what lets the tests keep earlier
// results and nest the calls.
std::string ToZorvek(const std::string& text) { return TranslateToZorvek(text.c_str()).data(); }
std::string ToEnglish(const std::string& text) { return TranslateToEnglish(text.c_str()).data(); }

// Each case runs on every pass this build and processor can run: the fastest,
// chosen on first use, and each of the others forced, down to the plain one
// that processors without a fast pass fall back to.
std::vector<TranslationPass> AvailablePasses() {
  // Fastest goes in without a check, the others only when they can run here, so a pass that cannot
  // be set in SetUp is a failure and not a skipped test.
  std::vector<TranslationPass> passes = {TranslationPass::Fastest};
  for (const TranslationPass pass : kEveryTranslationPass) {
    if (TranslationPassAvailable(pass)) {
      passes.push_back(pass);
    }
  }
  return passes;
}

// The forced pass is state shared by the whole process, so each test sets it before its body and
// puts Fastest back afterwards; otherwise later tests would run on whatever pass came last.
class EachPass : public ::testing::TestWithParam<TranslationPass> {
 protected:
  // A fatal failure here keeps GoogleTest from running the body, so no test reports on a pass
  // other than the one in its name.
  void SetUp() override { ASSERT_TRUE(UseTranslationPass(GetParam())); }
  void TearDown() override { UseTranslationPass(TranslationPass::Fastest); }
};

INSTANTIATE_TEST_SUITE_P(Passes, EachPass, ::testing::ValuesIn(AvailablePasses()),
                         [](const ::testing::TestParamInfo<TranslationPass>& info) {
                           // GoogleTest needs these names to be unique and made of letters, digits
                           // and underscores, which binds what TranslationPassName may return.
                           return std::string(TranslationPassName(info.param));
                         });

TEST_P(EachPass, AlphabetIsADerangementAppliedAlikeToBothCasesWithAnExactInverse) {
  // One slot for each possible image. If 26 letters fill 26 slots and none is hit twice, the
  // alphabet is a permutation.
  bool image_seen[26] = {};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char upper[2] = {letter, '\0'};
    const char lower[2] = {static_cast<char>(letter - 'A' + 'a'), '\0'};
    const std::string upper_image = ToZorvek(upper);
    const std::string lower_image = ToZorvek(lower);
    ASSERT_EQ(upper_image.size(), 1u);
    // Fatal because the image indexes image_seen below: a byte that is not a capital would reach
    // outside the array.
    ASSERT_TRUE(zorvek_ascii::IsUpper(upper_image[0])) << letter;
    EXPECT_NE(upper_image[0], letter) << "no letter stands for itself";
    // For example 'A' gives 'Q', so 'a' must give 'Q' - 'A' + 'a', which is 'q'.
    EXPECT_EQ(lower_image[0], upper_image[0] - 'A' + 'a') << letter;
    EXPECT_FALSE(image_seen[upper_image[0] - 'A']) << "two letters share the image " << upper_image;
    image_seen[upper_image[0] - 'A'] = true;
    EXPECT_EQ(ToEnglish(upper_image), upper);
    EXPECT_EQ(ToEnglish(lower_image), lower);
    EXPECT_NE(ToEnglish(upper), upper) << "no letter stands for itself in English either";
  }
}

TEST_P(EachPass, AlphabetEveryByteValueOutsideTheLettersIsItsOwnImage) {
  // Starts at 1, since a zero byte would end the text and leave nothing to translate.
  for (int value = 1; value < 256; ++value) {
    const char text[2] = {static_cast<char>(value), '\0'};
    const bool letter = zorvek_ascii::IsLetter(static_cast<char>(value));
    for (const std::string& result : {ToZorvek(text), ToEnglish(text)}) {
      ASSERT_EQ(result.size(), 1u) << value;
      if (letter) {
        EXPECT_NE(result[0], text[0]) << value;
        EXPECT_EQ(zorvek_ascii::IsUpper(result[0]), zorvek_ascii::IsUpper(static_cast<char>(value))) << value;
      } else {
        EXPECT_EQ(result[0], text[0]) << value;
      }
    }
  }
}

// The pass that runs unless one is forced is the fastest the processor has.
// Run under an emulated processor (see CMakeLists.txt), the suite is told
// which pass that must be in ZORVEK_EXPECTED_FASTEST.
TEST(PassChoice, DefaultIsTheFastestPassTheProcessorHas) {
  const char* expected = std::getenv("ZORVEK_EXPECTED_FASTEST");
  if (expected == nullptr) {
    GTEST_SKIP() << "ZORVEK_EXPECTED_FASTEST names the pass this processor must get";
  }
  for (const TranslationPass pass : kEveryTranslationPass) {
    if (std::string(TranslationPassName(pass)) == expected) {
      ASSERT_NE(SubstitutionFor(pass), nullptr) << expected << " cannot run here";
      // Compares what the two choices resolve to, not their names, as Fastest is a choice of its
      // own beside the pass it stands for.
      EXPECT_EQ(SubstitutionFor(TranslationPass::Fastest), SubstitutionFor(pass)) << expected;
      return;
    }
  }
  // Reached when no name matched, so a misspelt variable fails the test instead of passing
  // unnoticed.
  FAIL() << "no pass is called " << expected;
}

// The compile-time check that guards the alphabet, run here at run time too.
TEST(AlphabetCheck, AcceptsOnlyADerangementOfTheWholeAlphabet) {
  EXPECT_TRUE(detail::IsDerangementOfAlphabet(ZorvekSubstitution));
  for (const char* letters : {
           "ABCDEFGHIJKLMNOPQRSTUVWXYZ",   // every letter in place
           "QWERTYUIOPASDFGHJKLZXCVBNN",   // a letter twice, another missing
           "QWERTYUIOPASDFGHJKLZXCVBNm",   // not upper case
           "QWERTYUIOPASDFGHJKLZXCVBN1",   // not a letter
           "QWERTYUIOPASDFGHJKLZXCVBNMA",  // too long
           "BADCFEHGJILKNMPORQTSVUXWZY",   // swaps pairs: still a derangement
       }) {
    // True for the last string alone: A and B trade places, then C and D, and so on, so each
    // letter occurs once and none stands in its own place.
    EXPECT_EQ(detail::IsDerangementOfAlphabet(letters), std::string(letters) == "BADCFEHGJILKNMPORQTSVUXWZY")
        << letters;
  }
}

struct TagCase {
  const char* name;
  const char* english;
  const char* zorvek;
};

class TagRules : public ::testing::TestWithParam<TagCase> {};

// The parameter is the tag case here, so the body walks the passes itself. The checks are
// non-fatal, which means the loop finishes and Fastest is restored even after a mismatch.
TEST_P(TagRules, TagsPassThroughAndLettersAroundThemChange) {
  for (const TranslationPass pass : AvailablePasses()) {
    UseTranslationPass(pass);
    EXPECT_EQ(ToZorvek(GetParam().english), GetParam().zorvek) << TranslationPassName(pass);
    EXPECT_EQ(ToEnglish(GetParam().zorvek), GetParam().english) << TranslationPassName(pass);
  }
  UseTranslationPass(TranslationPass::Fastest);
}

// Each pair is checked both ways. In "a<b<c>d" the second '<' is just a character within the tag
// and the first '>' closes it, so b and c stay while a and d become q and r. After an unclosed '<'
// the rest stays as it is, and a '>' outside a tag changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Markup, TagRules,
    ::testing::Values(TagCase{"Empty", "", ""}, TagCase{"NoLetters", "12 + 3, (4)! ~#", "12 + 3, (4)! ~#"},
                      TagCase{"LineBreak", "<br>", "<br>"}, TagCase{"CaseKept", "AbC xYz", "QwE bNm"},
                      TagCase{"AroundTags", "a<b>b</b>c", "q<b>w</b>e"},
                      TagCase{"Attributes", "x<font color=\"red\">y</font>z", "b<font color=\"red\">n</font>m"},
                      TagCase{"Unclosed", "ab<cd efg", "qw<cd efg"}, TagCase{"InnerOpenBracket", "a<b<c>d", "q<b<c>r"},
                      TagCase{"StrayCloseBracket", "a>b", "q>w"}, TagCase{"EmptyTag", "a<>b", "q<>w"},
                      TagCase{"AdjacentTags", "<i><b>ab</b></i>", "<i><b>qw</b></i>"},
                      TagCase{"EntitiesAreNotTags", "&amp;", "&qdh;"},
                      TagCase{"HighBytes", "caf\xc3\xa9 \xff", "eqy\xc3\xa9 \xff"}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

TEST_P(EachPass, RoundTripEachDirectionUndoesTheOtherOnRandomMarkup) {
  std::mt19937 random(20261222);
  for (int i = 0; i < 3000; ++i) {
    // One text in ten has 8188 to 8191 characters, right up to the cap, and the others have 0 to
    // 299. None may exceed the cap, because a cut text could not come back whole.
    const std::size_t length = i % 10 == 0 ? MaxTranslatedChars - random() % 4 : random() % 300;
    const std::string text = zorvek_test::RandomMarkup(random, length);
    const std::string zorvek = ToZorvek(text);
    ASSERT_EQ(zorvek.size(), text.size());
    ASSERT_EQ(ToEnglish(zorvek), text);
    // The same text is also read as Zorvek, so the inverse is tested from both sides.
    ASSERT_EQ(ToZorvek(ToEnglish(text)), text);
  }
}

TEST_P(EachPass, CapLongInputsAreCutTo8191Characters) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  // "ab<" takes 3 of the 8191 characters, which leaves 8188 x's, unchanged because the tag never
  // closes.
  const std::string opened_early = "ab<" + std::string(9000, 'x');
  // The 8000 letters and the '<' leave room for 190 b's. The '>' at index 8501 lies past the cap,
  // yet the b's before the cut still count as inside the tag.
  std::string across_cap = std::string(8000, 'a') + "<" + std::string(500, 'b') + ">" + std::string(500, 'c');
  const Case cases[] = {
      {"exactly the cap", std::string(8191, 'a'), std::string(8191, 'q')},
      {"one over", std::string(8192, 'a'), std::string(8191, 'q')},
      {"far over", std::string(20000, 'A'), std::string(8191, 'Q')},
      {"tag opened early, never closed", opened_early, "qw<" + std::string(8188, 'x')},
      {"tag open across the cap", across_cap, std::string(8000, 'q') + "<" + std::string(190, 'b')},
  };
  for (const Case& c : cases) {
    const ResultArea& result = TranslateToZorvek(c.input.c_str());
    EXPECT_EQ(std::strlen(result.data()), std::min(c.input.size(), MaxTranslatedChars)) << c.name;
    EXPECT_EQ(result.data(), c.expected) << c.name;
  }
}

TEST_P(EachPass, ResultAreasSameDirectionOverwritesOtherDirectionLeavesIntact) {
  const ResultArea& first = TranslateToZorvek("abc");
  const ResultArea& english = TranslateToEnglish("qwe");
  const ResultArea& second = TranslateToZorvek("de");
  EXPECT_EQ(&first, &second) << "one area per direction";
  EXPECT_NE(static_cast<const void*>(&first), static_cast<const void*>(&english));
  // `first` refers to the shared area, so it now shows the translation of "de", not the "qwe" it
  // held at first.
  EXPECT_STREQ(first.data(), "rt");
  EXPECT_STREQ(english.data(), "abc");
}

// In place, the message ends as the result does; past a cut, the rest of the
// message is left as it was, as a copy of the result over it would leave it.
TEST_P(EachPass, InPlaceLeavesTheResultOverTheMessage) {
  for (const std::string& text : {std::string(), std::string("Hello <b>World</b>"), std::string(9000, 'b')}) {
    std::vector<char> message(text.begin(), text.end());
    message.push_back('\0');
    std::size_t length = 0;
    // The message is both the text and the place for the copy, so the pass writes over what it is
    // still reading; `length` receives the size of the result.
    const ResultArea& result = TranslateToEnglish(message.data(), length, message.data());
    const std::string expected = ToEnglish(text);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(result.data(), expected);
    EXPECT_EQ(message.data(), expected);
    // With 9000 letters the result ends at 8191 with its terminator, so the 808 letters from index
    // 8192 and the old terminator must be untouched. When nothing was cut, both sides are empty.
    EXPECT_EQ(std::string(message.begin() + static_cast<std::ptrdiff_t>(length) + 1, message.end()),
              (text + '\0').substr(length + 1));
  }
}

}  // namespace
}  // namespace zorvek
