// Names kept as typed in rooms and channels: the addressee and channel
// names, as spans and through the real module.
#include "name_spans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_loader.h"
#include "module_session.h"

namespace {

using zorvek_bridge::Spans;

// The bytes each span keeps, in order.
std::vector<std::string> Kept(std::string_view text, const Spans& spans) {
  std::vector<std::string> kept;
  // A span runs from begin up to but not including end, so {0, 3} over "bob: see you" gives "bob".
  // Comparing the bytes rather than offsets also shows how the name was typed.
  for (const zorvek_bridge::Span& span : spans) kept.emplace_back(text.substr(span.begin, span.end - span.begin));
  return kept;
}

TEST(AddAddressee, ALeadingMemberNameFollowedByColonOrComma) {
  // "bob" is a prefix of "bobby", so "bobby:" passes only if the longer member wins. "BOB" and
  // "carol" differ in case from the list and must still match, with the typed letters kept.
  const std::vector<std::string> members = {"bob", "bobby", "Carol", "x"};
  struct Case {
    const char* text;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"bob: see you", {"bob"}},
      {"bob, see you", {"bob"}},
      {"BOB: see you", {"BOB"}},
      {"bobby: the longest member that fits", {"bobby"}},
      {"carol:", {"carol"}},
      {"<b>bob</b>: tags around the name are not skipped past", {}},
      {"<font color=\"red\"> bob: after leading tags and spaces", {"bob"}},
      {"bob:no space after the mark", {}},
      {"bob see you", {}},
      {"dave: not a member", {}},
      {"see you, bob: not leading", {}},
      {"bo: a prefix of a member", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // The finders add to the list they are given, so each case starts with an empty one; offsets
    // left from an earlier text would point into the wrong string.
    Spans spans;
    zorvek_bridge::AddAddressee(c.text, members, spans);
    EXPECT_EQ(Kept(c.text, spans), c.kept) << c.text;
  }
}

TEST(AddChannelNames, HashNamesUpToTheirEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> kept;
  };
  // A "#" right after a letter, as in "C#", or after "&" begins no name, yet one inside a name
  // stays part of it. Closing punctuation, tags and control bytes end the name and are left out.
  const Case cases[] = {
      {"join #zorvek now", {"#zorvek"}},
      {"#zorvek", {"#zorvek"}},
      {"on #zorvek, #Other-Room and (#third).", {"#zorvek", "#Other-Room", "#third"}},
      {"is it #zorvek?", {"#zorvek"}},
      {"<b>#zorvek</b>", {"#zorvek"}},
      {"#a#b", {"#a#b"}},
      {"C# and issue#5 are no channels", {}},
      {"&#38; is an entity", {}},
      {"a lone # sign", {}},
      {"bold \x02#red\x0f", {"#red"}},
  };
  for (const Case& c : cases) {
    Spans spans;
    zorvek_bridge::AddChannelNames(c.text, spans);
    EXPECT_EQ(Kept(c.text, spans), c.kept) << c.text;
  }
}

TEST(NameSpans, KeepNamesThroughTheModule) {
  std::string error;
  auto session = zorvek_bridge::ModuleSession::Start(zorvek_host::ModuleBesideExecutable(), error);
  ASSERT_NE(session, nullptr) << error;
  const std::string text = "bob: see you on #zorvek";
  Spans spans;
  zorvek_bridge::AddAddressee(text, {"bob"}, spans);
  zorvek_bridge::AddChannelNames(text, spans);
  // Outside the spans the text changes letter by letter, "see" to "ltt" and "you" to "ngx".
  // Unprotected, the o and e in "#zorvek" would likewise become g and t.
  EXPECT_EQ(session->Send(zorvek_bridge::State::ToZorvek, text, spans), "bob: ltt ngx gf #zorvek");
}

}  // namespace
