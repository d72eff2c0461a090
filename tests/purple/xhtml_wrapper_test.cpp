// How the XMPP wrapper comes off a received message.
#include "message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHtml = "<html xmlns='http://jabber.org/protocol/xhtml-im'>";
const std::string kBody = "<body xmlns='http://www.w3.org/1999/xhtml'>";
const std::string kEnd = "</body></html>";

TEST(XhtmlWrapper, ComesOffAndParagraphsBecomeLines) {
  struct Case {
    std::string body;
    std::string content;
  };
  const Case cases[] = {
      {"<p><span style='font-weight: bold;'>Hi</span> you</p>", "<span style='font-weight: bold;'>Hi</span> you"},
      {"<p>one</p><p style='x'>two</p>", "one<br>two"},
      {"<p>one</p>\n <p>two</p>\n<p>three</p>", "one<br>two<br>three"},  // white space between paragraphs
      {"<p><em>one</em></p> <p><span><b>two</b></span> more</p>", "<em>one</em><br><span><b>two</b></span> more"},
      {"<p>outer <p>inner</p> tail</p><p>next</p>", "outer <p>inner</p> tail<br>next"},  // nested paragraph
      {"<p>a</p><p/><p>b</p>", "a<br><br>b"},                                            // an empty one
      {"<p>a</p>between<p>b</p>", "a<br>between<br>b"},
      {"plain <b>text</b>", "plain <b>text</b>"},  // no paragraphs: the body as it is
      {"<p>never closed", "<p>never closed"},
      {"<pre>code</pre>", "<pre>code</pre>"},  // "<pre>" is not a paragraph
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zorvek_purple::StripXhtmlWrapper(kHtml + kBody + c.body + kEnd), c.content) << c.body;
  }
  // Without a body element, and with white space around the body.
  EXPECT_EQ(zorvek_purple::StripXhtmlWrapper("<html><p>a</p><p>b</p></html>"), "a<br>b");
  EXPECT_EQ(zorvek_purple::StripXhtmlWrapper(kHtml + "\n" + kBody + "<p>a</p></body>\n</html>"), "a");
}

TEST(XhtmlWrapper, AnythingElseIsLeftAsItCame) {
  for (const std::string& text :
       {std::string("plain"), std::string("<p>a</p><p>b</p>"), std::string("<html>unclosed"),
        std::string("<htmlx>a</html>"), kHtml + "<body>no end</html>", std::string("<b>a</b> <html>x</html>")}) {
    EXPECT_EQ(zorvek_purple::StripXhtmlWrapper(text), text);
  }
}

}  // namespace
