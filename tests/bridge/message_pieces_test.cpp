// Where long messages are cut, on small pieces so that each case is short.
#include "message_pieces.h"

#include <gtest/gtest.h>

#include "byte_search.h"

#include <string>
#include <vector>

namespace {

using zorvek_bridge::Piece;
using zorvek_bridge::Spans;
using zorvek_bridge::SplitIntoPieces;

// The pieces as texts, a "|" before each carried tag tail's end.
std::vector<std::string> Texts(std::string_view text, const std::vector<Piece>& pieces) {
  std::vector<std::string> texts;
  std::size_t expected_begin = 0;
  for (const Piece& piece : pieces) {
    EXPECT_EQ(piece.begin, expected_begin);
    expected_begin = piece.end;
    std::string shown(text.substr(piece.begin, piece.end - piece.begin));
    if (piece.tag_tail_end != piece.begin) shown.insert(piece.tag_tail_end - piece.begin, "|");
    texts.push_back(shown);
  }
  EXPECT_EQ(expected_begin, text.size());
  return texts;
}

struct Case {
  const char* what;
  std::string text;
  Spans spans;
  std::size_t max;
  std::vector<std::string> pieces;
};

TEST(SplitIntoPieces, CutsWhereTheModuleSeesNothingCut) {
  const Case cases[] = {
      {"short enough", "hello", {}, 8, {"hello"}},
      {"after white space", "aa bbb cccc", {}, 8, {"aa bbb ", "cccc"}},
      {"after a tag rather than mid-word", "abcd<b>efghij", {}, 8, {"abcd<b>", "efghij"}},
      {"never inside a tag", "ab<tag>cdefgh", {}, 6, {"ab", "<tag>", "cdefgh"}},
      {"a tag longer than a piece: its tail carried", "a<longtag>bc", {}, 5, {"a", "<long", "tag>|", "bc"}},
      {"an unclosed < to the end", "ab <never closed", {}, 6, {"ab ", "<never", " close|", "d|"}},
      {"a second < inside a tag is tag content", "x<a<b>yz cc", {}, 6, {"x<a<b>", "yz cc"}},
      {"never inside a span", "abcdefghij", {{3, 9}}, 8, {"abc", "defghij"}},
      {"a span longer than a piece is cut", "abcdefghijkl", {{1, 12}}, 5, {"a", "bcdef", "ghijk", "l"}},
      {"never inside a UTF-8 character", "abcd\xC3\xA9\xC3\xA9", {}, 5, {"abcd", "\xC3\xA9\xC3\xA9"}},
      {"invalid UTF-8 never blocks a cut", std::string(7, '\x80'), {}, 3, {"\x80\x80\x80", "\x80\x80\x80", "\x80"}},
      {"a lead byte without its continuation", "ab\xE2\x82xyz", {}, 3, {"ab\xE2", "\x82xy", "z"}},
      // The last bracket is searched for 64 bytes a step: tags over and far from the edges of those steps.
      {"a tag across the 64th byte",
       std::string(60, 'a') + "<tag>" + std::string(20, 'b'),
       {},
       70,
       {std::string(60, 'a') + "<tag>", std::string(20, 'b')}},
      {"a tag open since far back",
       "a<" + std::string(200, 'x') + ">b",
       {},
       130,
       {"a", "<" + std::string(129, 'x'), std::string(71, 'x') + ">|b"}},
      {"the last tag closed far back",
       "<b>" + std::string(200, 'x'),
       {},
       140,
       {"<b>" + std::string(137, 'x'), std::string(63, 'x')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texts(c.text, SplitIntoPieces(c.text, c.spans, c.max)), c.pieces) << c.what;
  }
}

// Every piece of a hostile load is a good share of the most a piece holds,
// so that such a load costs no more calls than prose.
TEST(SplitIntoPieces, HostileLoadsMakeFewPieces) {
  const std::string loads[] = {
      std::string(1 << 20, '\x80'),
      std::string(1 << 20, '&'),
      std::string(1 << 20, '<'),
      [] {
        std::string s;
        while (s.size() < (1 << 20)) s += "\xF0\x9F\x98\x80";
        return s;
      }(),
  };
  for (const std::string& text : loads) {
    const std::vector<Piece> pieces = SplitIntoPieces(text, {}, 8191);
    EXPECT_LE(pieces.size(), text.size() / 4096 + 1) << text.substr(0, 4);
  }
}

// The search back from a cut for the last bracket, near and far, from every
// alignment, against a plain loop.
TEST(FindLastOfTwo, FindsTheLastOfEitherByte) {
  std::string text(300, 'a');
  for (const std::size_t at : {0, 7, 8, 9, 63, 64, 150, 298}) text[at] = at % 2 == 0 ? '<' : '>';
  for (std::size_t from = 0; from < 20; ++from) {
    for (std::size_t to = from; to <= text.size(); ++to) {
      std::size_t expected = std::string_view::npos;
      for (std::size_t i = from; i < to; ++i) {
        if (text[i] == '<' || text[i] == '>') expected = i;
      }
      ASSERT_EQ(zorvek_bridge::FindLastOfTwo(text, '<', '>', from, to), expected) << from << " " << to;
      ASSERT_EQ(zorvek_bridge::detail::FindLastByteByWords(text, '<', from, to),
                zorvek_bridge::FindLastByte(text, '<', from, to))
          << from << " " << to;
    }
  }
}

}  // namespace
