// The core's lines as a libpurple conversation shows them: every character
// of the core's words as it is, and the text as typed with its markup shown
// as text.
#include "system_lines.h"

#include <gtest/gtest.h>

namespace {

using zorvek_purple::EscapeHtml;
using zorvek_purple::EscapeRefusal;

TEST(NoticeText, PlainTextShowsEveryCharacter) {
  EXPECT_EQ(EscapeHtml("Zorvek cannot run: modules/a&b/<x>.so"), "Zorvek cannot run: modules/a&amp;b/&lt;x&gt;.so");
  EXPECT_EQ(EscapeHtml(""), "");
}

TEST(NoticeText, TheTypedTextKeepsItsEntitiesAndShowsItsTags) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"Hello <b>bob</b>", "Hello &lt;b&gt;bob&lt;/b&gt;"},
      {"Tom &amp; Jerry &lt;3", "Tom &amp; Jerry &lt;3"},  // reads "Tom & Jerry <3", as typed
      {"/me waves", "/me waves"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string notice = std::string("Not sent: the module at /a&b > is gone. As typed: ") + c.typed;
    EXPECT_EQ(EscapeRefusal(notice, c.typed),
              std::string("Not sent: the module at /a&amp;b &gt; is gone. As typed: ") + c.shown)
        << c.typed;
  }
  // A notice that does not end with the text is plain text throughout.
  EXPECT_EQ(EscapeRefusal("Not sent: <b>", "other"), "Not sent: &lt;b&gt;");
}

}  // namespace
