#include "irc_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvek_bridge {
namespace {

std::vector<std::string> LinesOf(std::string_view text, const Spans& spans, std::size_t max_bytes) {
  std::vector<std::string> lines;
  for (const TextRange& range : IrcLines(text, spans, max_bytes)) {
    lines.emplace_back(text.substr(range.begin, range.end - range.begin));
  }
  return lines;
}

TEST(IrcLines, CutsAtSpacesAndLeavesThemOut) {
  struct Case {
    std::string text;
    std::size_t max_bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"short", 100, {"short"}},
      {"", 100, {}},
      {"alpha beta gamma delta", 11, {"alpha beta", "gamma delta"}},
      {"alpha  beta", 7, {"alpha", "beta"}},
      // A word longer than a line is cut where it must be.
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      // A line break ends a line, and never goes out inside one.
      {"one\r\ntwo\nthree", 100, {"one", "two", "three"}},
      {"\n\n", 100, {}},
      // A space that begins or ends the message is the user's own.
      {" lead", 100, {" lead"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesOf(c.text, {}, c.max_bytes), c.lines) << c.text;
  }
}

TEST(IrcLines, NeverCutsASpanOrAUtf8Character) {
  const std::string url = "http://a.example/xyz";
  const std::string text = "see " + url + " now";
  const std::vector<std::string> lines = LinesOf(text, {{4, 4 + url.size()}}, 22);
  ASSERT_EQ(lines, (std::vector<std::string>{"see", url, "now"}));

  const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9";  // three two-byte letters
  for (const std::string& line : LinesOf(accents, {}, 3)) EXPECT_EQ(line.size(), 2u) << line;
}

}  // namespace
}  // namespace zorvek_bridge
