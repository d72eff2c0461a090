// The parts of a message the bridge keeps out of the translation's reach.
#include "message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The protected texts, in order.
std::vector<std::string> Protected(const std::string& text) {
  std::vector<std::string> parts;
  for (const zorvek_bridge::Span& span : zorvek_purple::FindProtectedSpans(text)) {
    parts.push_back(text.substr(span.begin, span.end - span.begin));
  }
  return parts;
}

TEST(PurpleSpans, EntitiesAddressesAndLinkTexts) {
  struct Case {
    std::string text;
    std::vector<std::string> protected_parts;
  };
  const Case cases[] = {
      {"plain words", {}},
      {"Tom &amp; Jerry &eacute;&#38; &#x1F600;!", {"&amp;", "&eacute;&#38;", "&#x1F600;"}},
      {"AT&T & &am", {}},
      {"see https://example.org/a?b=c&amp;d now", {"https://example.org/a?b=c&amp;d"}},
      {"www.example.org<br>next", {"www.example.org"}},
      {"<a href='https://example.org/x'>the site</a> is here", {"the site"}},
      {"<A HREF=\"x\">Upper <b>bold</b></A> after", {"Upper <b>bold</b>"}},
      {"<a href='x'>never closed", {"never closed"}},
      {"<abbr title='x'>not a link</abbr>", {}},
      {"<a name='x'/>self-closed", {}},
      {"<b attr='&amp;'>in a tag</b>", {}},  // a tag's own text is never translated anyway
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Protected(c.text), c.protected_parts) << c.text;
  }
}

}  // namespace
