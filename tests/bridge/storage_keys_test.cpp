// Keys for a client's settings store from names of any length and bytes:
// short keys as they always were, every other one of one fixed length and
// told apart by its digest.
#include "storage_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using zorvek_bridge::FittedKey;

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  std::string hex;
  for (std::uint8_t byte : digest) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 0xF];
  }
  return hex;
}

TEST(Sha256, KnownDigestsAcrossBlockEdges) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the block, and takes one more.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(zorvek_bridge::Sha256(c.bytes)), c.digest) << c.bytes.size();
}

bool NoSpaces(unsigned char c) { return c > ' ' && c < 0x7F; }

TEST(FittedKey, ShortKeysStayLongOrOddOnesTakeOneLength) {
  EXPECT_EQ(FittedKey("irc.net.#chan", 64), "irc.net.#chan");
  EXPECT_EQ(FittedKey(std::string(63, 'a'), 64), std::string(63, 'a'));
  EXPECT_EQ(FittedKey("irc.net.bob", 64, NoSpaces), "irc.net.bob");

  const std::string long_key = "irc.net.#" + std::string(300, 'x');
  const std::string fitted = FittedKey(long_key, 64);
  EXPECT_EQ(fitted.size(), 64u);
  EXPECT_TRUE(fitted.starts_with("irc.net.#xxx")) << fitted;
  EXPECT_EQ(fitted[64 - 33], '~') << fitted;
  EXPECT_EQ(FittedKey(long_key, 64), fitted);  // the same name, the same key, every time

  // A byte the store cannot take, in a short key.
  const std::string spaced = FittedKey("irc.net.a b\n", 64, NoSpaces);
  EXPECT_EQ(spaced.size(), 64u);
  EXPECT_TRUE(spaced.starts_with("irc.net.a_b_____")) << spaced;
  EXPECT_TRUE(std::all_of(spaced.begin(), spaced.end(), [](char c) { return NoSpaces(c); })) << spaced;

  // Never a cut inside a UTF-8 character: 7 bytes of the start hold two
  // 3-byte characters, and the padding.
  std::string cjk;
  for (int i = 0; i < 20; ++i) cjk += "\xE4\xB8\xAD";
  const std::string fitted_cjk = FittedKey(cjk, 40);
  EXPECT_EQ(fitted_cjk.size(), 40u);
  EXPECT_TRUE(fitted_cjk.starts_with("\xE4\xB8\xAD\xE4\xB8\xAD_~")) << fitted_cjk;
}

TEST(FittedKey, NoTwoNamesShareAKey) {
  // Long names alike but for their last byte; a short name made to look
  // like another's fitted key; a key of exactly the fitted length.
  const std::string base = "irc.net.#" + std::string(100, 'x');
  std::set<std::string> keys;
  std::vector<std::string> names = {base + "1", base + "2", std::string(64, 'y'), std::string(64, 'z')};
  names.push_back(FittedKey(base + "1", 64).substr(0, 63));
  names.push_back(FittedKey(base + "1", 64));
  for (const std::string& name : names) keys.insert(FittedKey(name, 64));
  EXPECT_EQ(keys.size(), names.size());
  for (const std::string& key : keys) EXPECT_LE(key.size(), 64u);
}

}  // namespace
