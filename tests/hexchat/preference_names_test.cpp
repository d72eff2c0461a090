#include "preference_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvek_hexchat {
namespace {

// Whether HexChat takes `name` whole and tells it from every other name:
// short enough for its 128-byte buffer with a space, and no byte that ends
// or splits its line or that it reads in another case.
void ExpectReadBackWhole(const std::string& name, const std::string& key) {
  EXPECT_LE(name.size(), kMostPreferenceNameBytes) << key;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte > ' ' && byte != 0x7F && !(c >= 'A' && c <= 'Z')) << "byte " << int{byte} << " of " << name;
  }
  EXPECT_TRUE(FitsPreference(name, "in:2 out:2 original:1")) << name;
}

TEST(PreferenceNames, EveryKeyBecomesANameHexChatReadsBack) {
  const std::string long_nick = "irc.hostile.e" + std::string(299, 'v');
  const std::vector<std::string> keys = {
      "irc.local.#room",
      "defaults",
      long_nick,
      "irc.hostile.#" + std::string(199, 'c'),
      "irc.my net.bob",                       // a network named with a space
      "irc.net.Bob",                          // upper case, never made by the bridge
      "irc.net.#a\x02z",                      // a control byte in a channel's name
      "irc.net.#a=b",                         // "=" is no separator at a name's end
      "irc.net." + std::string(200, '\xC3'),  // bytes that never end a UTF-8 character
      "irc.net.#" + std::string(150, 'x') + "\xE2\x82\xAC" + std::string(50, 'y'),
  };
  std::vector<std::string> names;
  for (const std::string& key : keys) {
    names.push_back(SettingPreferenceName(key));
    ExpectReadBackWhole(names.back(), key);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]) << keys[i] << " / " << keys[j];
  }
}

TEST(PreferenceNames, LongNamesThatShareTheirStartStayApart) {
  const std::string start = "irc.hostile.e" + std::string(298, 'v');
  EXPECT_NE(SettingPreferenceName(start + "v"), SettingPreferenceName(start + "w"));
  EXPECT_EQ(SettingPreferenceName(start + "v").size(), kMostPreferenceNameBytes);
}

TEST(PreferenceNames, WhatWasStoredBeforeIsFound) {
  // A short key of bytes HexChat takes is its own name, as it always was.
  EXPECT_EQ(SettingPreferenceName("irc.local.#room"), "settings.irc.local.#room");
  const std::string longest_kept = "irc.net.#" + std::string(107, 'x');  // 116 bytes
  EXPECT_EQ(SettingPreferenceName(longest_kept), "settings." + longest_kept);
  EXPECT_EQ(EarlierSettingPreferenceName(longest_kept), std::nullopt);
  // Others were stored under the key as it is when HexChat could read that back.
  struct Case {
    std::string key;
    std::optional<std::string> earlier;
  };
  const std::string longest_read = longest_kept + "x";  // "settings." and it: 126 bytes
  const Case cases[] = {
      {"irc.my net.bob", "settings.irc.my net.bob"},
      {longest_read, "settings." + longest_read},
      {longest_read + "x", std::nullopt},  // HexChat could not read that back
      {"irc.net.a\nb", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EarlierSettingPreferenceName(c.key), c.earlier) << c.key;
    EXPECT_NE(SettingPreferenceName(c.key), "settings." + c.key) << c.key;
  }
}

TEST(PreferenceNames, ValuesFitOneLineOfAtMost511Bytes) {
  const std::string name = "module_path";
  const std::size_t most = kMostPreferenceLineBytes - name.size() - 3;  // "NAME = VALUE"
  struct Case {
    std::string name;
    std::string value;
    bool fits;
  };
  const Case cases[] = {
      {name, "/home/me/user_zorvek.so", true},
      {name, "", true},
      {name, std::string(most, 'p'), true},
      {name, std::string(most + 1, 'p'), false},
      {name, "/a\nb", false},
      {name, "/a\rb", false},
      {name, " /leading/space", false},  // HexChat drops it on reading
      {std::string(kMostPreferenceNameBytes, 'n'), "1", true},
      {std::string(kMostPreferenceNameBytes + 1, 'n'), "1", false},
      {"two words", "1", false},
      {"", "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitsPreference(c.name, c.value), c.fits) << c.name.substr(0, 20) << " = " << c.value.substr(0, 20);
  }
}

}  // namespace
}  // namespace zorvek_hexchat
