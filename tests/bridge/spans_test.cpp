// Finding the spans clients protect, and hiding and restoring them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common_spans.h"
#include "protected_spans.h"

namespace {

using zorvek_bridge::Span;
using zorvek_bridge::Spans;

std::vector<std::string> Found(std::string_view text, void (*add)(std::string_view, Spans&)) {
  Spans spans;
  add(text, spans);
  std::vector<std::string> found;
  for (const Span& span : spans) found.emplace_back(text.substr(span.begin, span.end - span.begin));
  return found;
}

TEST(AddEntities, TakesEveryFormOutsideTags) {
  const struct {
    const char* text;
    std::vector<std::string> entities;
  } cases[] = {
      {"Tom &amp; Jerry &lt;3 &quot;hi&quot;", {"&amp;", "&lt;", "&quot;", "&quot;"}},
      {"&eacute; &copy; &#x263A; &#X9f; &#38; &frac12;",
       {"&eacute;", "&copy;", "&#x263A;", "&#X9f;", "&#38;", "&frac12;"}},
      {"AT&T sales & more &;", {}},
      {"&&&&amp;", {"&amp;"}},
      {"&#; &#x; &#12a; &1abc;", {}},
      {"<a title='&amp;'>&amp;</a>", {"&amp;"}},
      {"unclosed <b &amp;", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(c.text, zorvek_bridge::AddEntities), c.entities) << c.text;
}

TEST(AddUrls, TakesAddressesUpToWhiteSpaceOrMarkup) {
  const struct {
    const char* text;
    std::vector<std::string> urls;
  } cases[] = {
      {"see https://example.org/Path?q=hello now", {"https://example.org/Path?q=hello"}},
      {"go to www.Example.com, or WWW.example.org", {"www.Example.com,", "WWW.example.org"}},
      {"<a href='http://x.org'>http://x.org/a</a>", {"http://x.org/a"}},
      {"svn+ssh://host/repo\tand git://h", {"svn+ssh://host/repo", "git://h"}},
      {"not one: ://x, www, wwwx.com, awww.x", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(c.text, zorvek_bridge::AddUrls), c.urls) << c.text;
}

// The bytes the two finders cover, one after the other.
Spans EntitiesThenUrls(std::string_view text) {
  Spans spans;
  zorvek_bridge::AddEntities(text, spans);
  zorvek_bridge::AddUrls(text, spans);
  return zorvek_bridge::NormalizeSpans(std::move(spans), text.size());
}

Spans InOnePass(std::string_view text) {
  Spans spans;
  zorvek_bridge::AddEntitiesAndUrls(text, spans);
  return zorvek_bridge::NormalizeSpans(std::move(spans), text.size());
}

TEST(AddEntitiesAndUrls, CoversWhatBothFindersCover) {
  // Entities and addresses that touch, overlap, sit in tags or in each other,
  // and the same again across the 64-byte blocks the pass reads and the
  // 4096-byte runs of blocks it finds masks for at once.
  const std::string cases[] = {
      "Tom &amp; Jerry see https://example.org/a&amp;b;c or www.x.org&lt;",
      "<a href='http://x.org/&amp;'>http://x.org/a&amp;</a> &#x41;www.y.org",
      "awww.x &amp;www.z.org; ftp://h.example://again x://y",
      "unclosed <b https://no.org &amp; www.no.org",
      "<<a>> &lt;> >www.yes.org< &#12; &#x; &amp",
      "&#x0123456789abcdef0123456789ABCDEF; &#x0123456789abcdef0123456789ABCDEF0; &&&&amp;",
      // Names of the most bytes taken, and of one more.
      "&aBcdefghijklmnopqrstuvwxyz012345; &aBcdefghijklmnopqrstuvwxyz0123456; &#01234567890123456789012345678901; "
      "&#012345678901234567890123456789012; &#xG1; &#X1g; &1a; &#a1;",
  };
  for (const std::string& text : cases) {
    for (const std::size_t shift : {0, 1, 40, 63, 64, 100, 4070, 4090, 8180}) {
      const std::string moved = std::string(shift, 'q') + text;
      EXPECT_EQ(InOnePass(moved), EntitiesThenUrls(moved)) << moved;
    }
  }
}

TEST(AddEntitiesAndUrls, FindsEntitiesOfEveryFormAtEveryPlaceOfABlock) {
  // Each byte of each form in turn at a block's last place, names that
  // count and names too long, so that what goes on from one block to the
  // next is seen for each; and the text ending there, at a block's end.
  const std::string entities = "&#38; &#x41; &amp; &#X3b; &a1;b &#xZ; &#123456789012345678901234567890123;";
  for (std::size_t shift = 0; shift <= 2 * 64; ++shift) {
    const std::string text = std::string(shift, 'q') + entities + " " + entities;
    ASSERT_EQ(InOnePass(text), EntitiesThenUrls(text)) << shift;
    for (const std::size_t end : {64, 128}) {
      ASSERT_EQ(InOnePass(text.substr(0, end)), EntitiesThenUrls(text.substr(0, end))) << shift << " " << end;
    }
  }
}

TEST(AddEntitiesAndUrls, CarriesTagsAndWwwOverLongRunsWithNothingToFind) {
  // A tag opened or closed, or "www" begun, in a long stretch with no ";",
  // ":" or "." holds on into what comes after it.
  const std::string filler(5000, 'q');
  const std::string cases[] = {
      "<a " + filler + " &amp; http://in.tag>&amp; www.out.org",
      "<a>" + filler + "> <b " + filler + "> &lt; www.x.org",
      filler + "www.split.org &#38;",
      filler.substr(0, 4092) + " www.at.the.edge",
      filler.substr(0, 4094) + "<" + "b title='&amp;'>&amp;",
      // An entity begun in one run of blocks and ended in the next; "&" with no ";" near.
      filler.substr(0, 4093) + "&#x263A; " + filler + "&amp " + filler + "&lt;",
  };
  for (const std::string& text : cases) EXPECT_EQ(InOnePass(text), EntitiesThenUrls(text)) << text.substr(0, 40);
}

TEST(AddEntitiesAndUrls, FindsWhatComesAfterALinkInTheFirstBlock) {
  // A ":" in the message's first block and, after the next block, nothing
  // that may begin one for a while: what the first blocks leave open (a tag,
  // "ww", a name) holds on over the stretch.
  const std::string link = "a few words <a href='https://example.org/";
  const std::string filler(5000, 'x');
  std::vector<std::string> cases = {
      link + filler.substr(0, 900),
      link + filler + "'>link</a> &amp; www.out.org",
      link + filler.substr(0, 3000) + "'>" + filler.substr(0, 2000) + " &amp; www.out.org",
      link + "'>" + filler.substr(0, 3000) + "<b " + filler.substr(0, 2000) + " &amp;> &lt;",
      "http://x.org " + filler.substr(0, 4096 - 13 - 3) + " www.split.org",
      "http://x.org " + filler.substr(0, 300) + " &amp " + filler.substr(0, 300),
  };
  // Names begun or ending on either side of the first and the second block's end.
  for (std::size_t at = 50; at < 140; ++at) {
    cases.push_back("http://x.org " + std::string(at - 13, 'q') + "&amp;" + filler.substr(0, 200));
  }
  for (const std::string& text : cases) EXPECT_EQ(InOnePass(text), EntitiesThenUrls(text)) << text.substr(0, 60);
}

TEST(AddEntitiesAndUrls, MatchesBothFindersOnRandomMarkup) {
  // Texts of the bytes the finders care about, and a few they do not.
  constexpr std::string_view kAlphabet = "<>&;#:/.wWxXaFg19 \t\x80";
  std::mt19937 random(24);
  for (int round = 0; round < 3000; ++round) {
    // Now and then longer than the blocks the pass finds masks for at once.
    std::string text(random() % (round % 100 == 0 ? 10000 : 300), ' ');
    for (char& c : text) c = kAlphabet[random() % kAlphabet.size()];
    ASSERT_EQ(InOnePass(text), EntitiesThenUrls(text)) << text;
  }
}

TEST(ProtectedSpans, NormalizedSortsMergesAndClips) {
  EXPECT_EQ(zorvek_bridge::NormalizeSpans({{5, 8}, {0, 2}, {2, 3}, {7, 12}, {4, 4}, {20, 30}}, 10),
            (Spans{{0, 3}, {5, 10}}));
}

TEST(ProtectedBytes, AddBitsLeavesOutWhatLiesPastTheEnd) {
  zorvek_bridge::ProtectedBytes bytes(70);
  bytes.AddBits(0, std::uint64_t{1} << 63 | 1);
  bytes.AddBits(1, ~std::uint64_t{0});
  bytes.AddBits(2, ~std::uint64_t{0});
  EXPECT_EQ(bytes.ToSpans(), (Spans{{0, 1}, {63, 70}}));
  zorvek_bridge::ProtectedBytes whole_words(128);
  whole_words.AddBits(2, ~std::uint64_t{0});
  EXPECT_FALSE(whole_words.Any());
}

TEST(ProtectedBytes, HoldTheSpansAsNormalizedAndFindRunStarts) {
  // Kept inline for a short text, and for a long one on the heap.
  for (const std::size_t shift : {0, 4800}) {
    const auto moved = [&](std::size_t at) { return at + shift; };
    const zorvek_bridge::ProtectedBytes bytes(moved(200), {{moved(5), moved(8)},
                                                           {moved(0), moved(2)},
                                                           {moved(2), moved(3)},
                                                           {moved(60), moved(130)},
                                                           {moved(4), moved(4)},
                                                           {moved(190), moved(300)}});
    EXPECT_EQ(bytes.ToSpans(),
              (Spans{{moved(0), moved(3)}, {moved(5), moved(8)}, {moved(60), moved(130)}, {moved(190), moved(200)}}));
    for (const auto& [at, start] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 0}, {2, 0}, {7, 5}, {60, 60}, {63, 60}, {64, 60}, {129, 60}, {199, 190}}) {
      EXPECT_EQ(bytes.RunStart(moved(at)), moved(start)) << at;
    }
    const zorvek_bridge::ProtectedBytes copy = bytes;
    EXPECT_EQ(copy, bytes);
  }
}

TEST(ProtectedBytes, HideAndRestoreAsTheSpansDo) {
  // Random spans over texts of every length around the 8-byte groups and
  // 64-byte words the bytes are handled in.
  std::mt19937 random(11);
  for (std::size_t length = 0; length < 200; ++length) {
    std::string text(length, ' ');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    Spans spans;
    for (std::size_t i = random() % 6; i > 0; --i) {
      const std::size_t begin = random() % (length + 10);
      spans.push_back({begin, begin + random() % 70});
    }
    const Spans normalized = zorvek_bridge::NormalizeSpans(spans, length);
    const zorvek_bridge::ProtectedBytes bytes(length, spans);
    ASSERT_EQ(bytes.ToSpans(), normalized) << length;
    std::string hidden = text;
    zorvek_bridge::Hide(hidden.data(), bytes);
    ASSERT_EQ(hidden, zorvek_bridge::Hidden(text, normalized)) << length;
    std::string translated = hidden;
    for (char& c : translated) c = c == zorvek_bridge::kHiddenByte ? c : 'Z';
    zorvek_bridge::Restore(translated.data(), text, bytes);
    std::string expected(length, 'Z');
    zorvek_bridge::Restore(expected, 0, text, normalized);
    ASSERT_EQ(translated, expected) << length;
  }
}

TEST(ProtectedSpans, RestoreUndoesHidden) {
  const std::string text = "a&amp;b<c>d";
  const Spans spans{{1, 6}, {7, 10}};
  std::string hidden = zorvek_bridge::Hidden(text, spans);
  EXPECT_EQ(hidden,
            "a\x1A\x1A\x1A\x1A\x1A"
            "b\x1A\x1A\x1A"
            "d");
  zorvek_bridge::Restore(hidden, 0, text, spans);
  EXPECT_EQ(hidden, text);
  std::string moved = "[T " + zorvek_bridge::Hidden(text, spans);
  zorvek_bridge::Restore(moved, 3, text, spans);
  EXPECT_EQ(moved, "[T " + text);
}

}  // namespace
