// The core's lines as a libpurple conversation shows them: every character
// of the core's words as it is, and the text as typed with its markup as
// markup, on one line.
#include "system_lines.h"

#include <gtest/gtest.h>

namespace {

using zorvek_purple::EscapeHtml;
using zorvek_purple::RefusalHtml;

TEST(NoticeText, PlainTextShowsEveryCharacter) {
  EXPECT_EQ(EscapeHtml("Zorvek cannot run: modules/a&b/<x>.so"), "Zorvek cannot run: modules/a&amp;b/&lt;x&gt;.so");
  EXPECT_EQ(EscapeHtml(""), "");
}

TEST(NoticeText, TheTypedTextKeepsItsFormattingOnOneLine) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"Hello <b>bob</b>", "Hello <b>bob</b>"},
      {"Tom &amp; Jerry &lt;3", "Tom &amp; Jerry &lt;3"},  // reads "Tom & Jerry <3", as typed
      {"<font color=\"#ff0000\">red</font> /me", "<font color=\"#ff0000\">red</font> /me"},
      {"one<br>two<BR/>three<br />four\nfive", "one two three four five"},
      {"<bra>not a break</bra>", "<bra>not a break</bra>"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string notice = std::string("Not sent: Zorvek cannot run (a&b > c). As typed: ") + c.typed;
    EXPECT_EQ(RefusalHtml(notice, c.typed),
              std::string("Not sent: Zorvek cannot run (a&amp;b &gt; c). As typed: ") + c.shown)
        << c.typed;
  }
  // A notice that does not end with the text is plain text throughout.
  EXPECT_EQ(RefusalHtml("Not sent: <b>", "other"), "Not sent: &lt;b&gt;");
}

}  // namespace
