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

// Whether `text` is whole UTF-8 characters: no sequence cut at either end.
bool WholeCharacters(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(IrcLines, ASpanLongerThanALineIsCutBetweenCharacters) {
  // A channel name of 150 three-byte characters, and a link holding raw UTF-8,
  // each kept whole by a span longer than any line.
  std::string channel = "#";
  for (int i = 0; i < 150; ++i) channel += "\xE4\xB8\xAD";
  std::string link = "http://a.example/";
  for (int i = 0; i < 100; ++i) link += "\xC3\xA9";
  for (const std::string& kept : {channel, link}) {
    const std::string text = "join " + kept + " <now>";
    const std::vector<std::string> lines = LinesOf(text, {{5, 5 + kept.size()}, {text.size() - 5, text.size()}}, 100);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 100u);
      EXPECT_TRUE(WholeCharacters(line)) << line;
      joined += line + " ";
    }
    // Nothing lost or added but the spaces at the cuts.
    std::erase(joined, ' ');
    EXPECT_EQ(joined, "join" + kept + "<now>");
  }
}

TEST(IrcLines, ManyLinesAndSpansTogether) {
  // Every line holds kept bytes: each span is looked at for its own line only.
  std::string text;
  Spans spans;
  for (int i = 0; i < 30000; ++i) {
    spans.push_back({text.size(), text.size() + 1});
    text += "<3\n";
  }
  const std::vector<TextRange> lines = IrcLines(text, spans, 400);
  ASSERT_EQ(lines.size(), 30000u);
  EXPECT_EQ(lines.back(), (TextRange{text.size() - 3, text.size() - 1}));
}

}  // namespace
}  // namespace zorvek_bridge
