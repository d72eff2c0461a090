// The bridge's plain text functions: where long messages are cut, how
// entities are protected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities.h"
#include "message_pieces.h"

namespace {

using zorvek_purple::SplitIntoPieces;

std::vector<std::string> Pieces(const std::string& text, std::size_t max_chars) {
  std::vector<std::string> pieces;
  for (std::string_view piece : SplitIntoPieces(text, max_chars)) pieces.emplace_back(piece);
  return pieces;
}

TEST(SplitIntoPieces, ShortTextIsOnePiece) {
  EXPECT_EQ(Pieces("", 8), std::vector<std::string>{""});
  EXPECT_EQ(Pieces("12345678", 8), std::vector<std::string>{"12345678"});
}

TEST(SplitIntoPieces, CutsWhereTheModuleSeesNoTagOrEntity) {
  struct Case {
    std::string text;
    std::size_t max_chars;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"aaaa bbbb cccc", 8, {"aaaa ", "bbbb ", "cccc"}},                  // after white space
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},                      // no better place: anywhere
      {"abc<b>def</b>gh", 5, {"abc", "<b>", "def", "</b>", "gh"}},        // never inside a tag, next to one
      {"xx<span style='a'>yy", 8, {"xx", "<span st", "yle='a'>", "yy"}},  // only a tag longer than a piece
      {"ab&amp;cdefg", 5, {"ab", "&amp;", "cdefg"}},                      // never inside an entity
      {"a&#38;bcdefghij", 5, {"a", "&#38;", "bcdef", "ghij"}},
      {"ab\xC3\xA9\xC3\xA9xyz", 4, {"ab\xC3\xA9", "\xC3\xA9xy", "z"}},  // never inside a UTF-8 character
      {"a<b c", 3, {"a", "<b ", "c"}},                                  // unclosed tag over the limit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pieces(c.text, c.max_chars), c.pieces) << c.text;
  }
}

TEST(SplitIntoPieces, PiecesJoinIntoTheTextAndStayUnderTheLimit) {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += (i % 7 == 0) ? "<b>bold &amp; more</b> " : "word\xC3\xA9 ";
  const std::vector<std::string> pieces = Pieces(text, 8191);
  std::string joined;
  for (const std::string& piece : pieces) {
    EXPECT_LE(piece.size(), 8191u);
    joined += piece;
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(pieces.size(), 3u);
}

TEST(Entities, NamedOnesBecomeNumericAndBackOutsideTags) {
  const std::string typed = "Tom &amp; Jerry &lt;3 &quot;hi&quot; &apos;&nbsp;&gt; &eacute; &#38;";
  const std::string numeric = "Tom &#38; Jerry &#60;3 &#34;hi&#34; &#39;&#160;&#62; &eacute; &#38;";
  EXPECT_EQ(zorvek_purple::WithNumericEntities(typed), numeric);
  EXPECT_EQ(zorvek_purple::WithNamedEntities(numeric),
            "Tom &amp; Jerry &lt;3 &quot;hi&quot; &apos;&nbsp;&gt; &eacute; &amp;");
  // Attribute values are the tag's own, which the translation leaves alone.
  EXPECT_EQ(zorvek_purple::WithNumericEntities("<a href='x?a=1&amp;b=2'>&amp;</a>"),
            "<a href='x?a=1&amp;b=2'>&#38;</a>");
  EXPECT_EQ(zorvek_purple::WithNamedEntities("<a href='&#38;'>&#38;</a>"), "<a href='&#38;'>&amp;</a>");
  EXPECT_EQ(zorvek_purple::WithNumericEntities("AT&T & &am"), "AT&T & &am");
}

}  // namespace
