// Every layer the processor has finds the masks the plain one does, and
// writes by masks as the plain one does.
#include "block_masks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using zorvek_bridge::BlockLayer;
using zorvek_bridge::kMaskBlock;
using zorvek_bridge::MarkupMasks;
using zorvek_bridge::NameMasks;

std::vector<MarkupMasks> MasksWith(BlockLayer layer, const std::string& text) {
  std::vector<MarkupMasks> masks(text.size() / kMaskBlock);
  zorvek_bridge::FindMarkupMasksWith(layer, text.data(), masks.size(), masks.data());
  return masks;
}

TEST(MarkupMasks, PlainSetsOneBitForEachByteOfItsKind) {
  std::string text(2 * kMaskBlock, 'a');
  text[0] = '<';
  text[63] = '>';
  text[64] = '&';
  text[100] = ':';
  text[127] = '.';
  text[10] = 'w';
  text[11] = 'W';
  text[70] = ';';
  text[5] = '\x80' | '<';  // the same low bits, another byte
  const std::vector<MarkupMasks> masks = MasksWith(BlockLayer::Plain, text);
  EXPECT_EQ(masks[0], (MarkupMasks{1, std::uint64_t{1} << 63, 0, 0, 0, 0b11 << 10, 0}));
  EXPECT_EQ(masks[1], (MarkupMasks{0, 0, 1, std::uint64_t{1} << 36, std::uint64_t{1} << 63, 0, 1 << 6}));
}

TEST(MarkupMasks, EveryLayerHereMatchesThePlainOne) {
  // Every byte value in every place of a block, and random blocks rich in
  // the bytes masked.
  std::string text;
  for (int value = 0; value < 256; ++value) text.append(kMaskBlock, static_cast<char>(value));
  for (std::size_t at = 0; at < kMaskBlock; ++at) {
    std::string block(kMaskBlock, 'x');
    block[at] = '<';
    block[(at + 1) % kMaskBlock] = '.';
    text += block;
  }
  constexpr std::string_view kAlphabet = "<>&:.;x\x80\xff";
  std::mt19937 random(7);
  for (int i = 0; i < 64 * 500; ++i) text += kAlphabet[random() % kAlphabet.size()];
  const std::vector<MarkupMasks> plain = MasksWith(BlockLayer::Plain, text);
  for (const BlockLayer layer : zorvek_bridge::BlockLayersHere()) {
    EXPECT_EQ(MasksWith(layer, text), plain) << zorvek_bridge::BlockLayerName(layer);
  }
}

TEST(NameMasks, EveryLayerHereMatchesThePlainOne) {
  // Every byte value in every place of a block, then random bytes.
  std::string text;
  for (int value = 0; value < 256; ++value) text.append(kMaskBlock, static_cast<char>(value));
  std::mt19937 random(11);
  for (std::size_t i = 0; i < 4 * kMaskBlock; ++i) text += static_cast<char>(random());
  const std::size_t blocks = text.size() / kMaskBlock;
  std::vector<NameMasks> plain(blocks);
  zorvek_bridge::FindNameMasksWith(BlockLayer::Plain, text.data(), blocks, plain.data());
  for (const BlockLayer layer : zorvek_bridge::BlockLayersHere()) {
    std::vector<NameMasks> names(blocks);
    zorvek_bridge::FindNameMasksWith(layer, text.data(), blocks, names.data());
    EXPECT_EQ(names, plain) << zorvek_bridge::BlockLayerName(layer);
  }
}

TEST(FindEntityOrAddressStarts, EveryLayerHereTellsTheBytesThatMayBeginOne) {
  // Each pattern at every place of three blocks, and "www" begun in the
  // block before, given by its "w" bits.
  using zorvek_bridge::StartsFound;
  const struct {
    std::string_view pattern;
    StartsFound found;
  } patterns[] = {
      {"&", StartsFound::OnlyAmpersands}, {":", StartsFound::Others},     {"www.", StartsFound::Others},
      {"WwW.", StartsFound::Others},      {"&www.", StartsFound::Others}, {"ww.", StartsFound::None},
      {"w.w.", StartsFound::None},        {".", StartsFound::None},       {";#<>/", StartsFound::None},
      {"\xF7ww.", StartsFound::None},     {"ww\xD7.", StartsFound::None}, {"&;&", StartsFound::OnlyAmpersands}};
  for (const auto& [pattern, found] : patterns) {
    for (std::size_t at = 0; at + pattern.size() <= 3 * kMaskBlock; ++at) {
      std::string text(3 * kMaskBlock, 'a');
      text.replace(at, pattern.size(), pattern);
      std::uint64_t last_ws = 0;
      for (std::size_t i = 0; i < kMaskBlock; ++i) {
        last_ws |= std::uint64_t{(text[2 * kMaskBlock + i] | 0x20) == 'w'} << i;
      }
      for (const BlockLayer layer : zorvek_bridge::BlockLayersHere()) {
        std::uint64_t ws = 0;
        EXPECT_EQ(zorvek_bridge::FindEntityOrAddressStartsWith(layer, text.data(), 3, ws), found)
            << zorvek_bridge::BlockLayerName(layer) << " " << pattern << " at " << at;
        if (found != StartsFound::Others) {
          EXPECT_EQ(ws, last_ws) << zorvek_bridge::BlockLayerName(layer) << " " << pattern << " at " << at;
        }
      }
    }
  }
  const std::string dot_first = "." + std::string(kMaskBlock - 1, 'a');
  const std::string w_dot = "w." + std::string(kMaskBlock - 2, 'a');
  for (const BlockLayer layer : zorvek_bridge::BlockLayersHere()) {
    std::uint64_t ws = std::uint64_t{0b111} << 61;
    EXPECT_EQ(zorvek_bridge::FindEntityOrAddressStartsWith(layer, dot_first.data(), 1, ws), StartsFound::Others);
    ws = std::uint64_t{0b11} << 62;
    EXPECT_EQ(zorvek_bridge::FindEntityOrAddressStartsWith(layer, w_dot.data(), 1, ws), StartsFound::Others);
    ws = std::uint64_t{0b1} << 63;
    EXPECT_EQ(zorvek_bridge::FindEntityOrAddressStartsWith(layer, w_dot.data(), 1, ws), StartsFound::None);
    EXPECT_EQ(ws, 1u) << zorvek_bridge::BlockLayerName(layer);
  }
}

TEST(FindLastOfEither, EveryLayerHereFindsTheLastOfEitherByteInEveryRange) {
  // Each range of a text read from its own buffer, so that a read outside
  // it shows under the sanitizers; the bytes wanted at the edges of blocks
  // of 16, 32 and 64 and far from them, and bytes alike in their low bits.
  // Pairs one bit apart, further apart, and one byte twice.
  for (const auto& [a, b] : {std::pair{'<', '>'}, std::pair{'&', ';'}, std::pair{'>', '>'}}) {
    std::string text(300, 'a');
    for (const std::size_t at : {0, 15, 16, 31, 32, 63, 64, 65, 127, 128, 250}) text[at] = a;
    for (const std::size_t at : {2, 95, 160, 299}) text[at] = b;
    text[40] = static_cast<char>(a | 0x80);
    text[41] = static_cast<char>(a ^ 1);
    text[42] = static_cast<char>(b ^ 4);
    for (std::size_t from = 0; from < text.size(); ++from) {
      for (std::size_t to = from; to <= text.size(); to += 1 + (to - from) / 40) {
        const std::string range = text.substr(from, to - from);
        const std::size_t last = range.find_last_of(std::string{a, b});
        const std::size_t expected = last == std::string::npos ? ~std::size_t{0} : last;
        for (const BlockLayer layer : zorvek_bridge::BlockLayersHere()) {
          const std::vector<char> alone(range.begin(), range.end());
          ASSERT_EQ(zorvek_bridge::FindLastOfEitherWith(layer, alone.data(), alone.size(), a, b), expected)
              << zorvek_bridge::BlockLayerName(layer) << " " << a << b << " " << from << " " << to;
        }
      }
    }
  }
}

TEST(NameMasks, PlainSetsTheBitsOfEachKind) {
  const std::string text = "aZ09fF#xXgG@[`{/:" + std::string(kMaskBlock - 17, ' ');
  NameMasks masks{};
  zorvek_bridge::FindNameMasksWith(BlockLayer::Plain, text.data(), 1, &masks);
  EXPECT_EQ(masks, (NameMasks{0b11110110011, 0b1100, 0b110001, 0b1000000, 0b110000000}));
}

TEST(MaskWrites, EveryLayerHereWritesWhereTheBitsSayAndNowhereElse) {
  // Texts of every length over a few blocks, random masks clear past the
  // end, written inside a larger buffer whose bytes around must stay.
  std::mt19937_64 random(5);
  for (std::size_t size = 0; size <= 3 * kMaskBlock + 9; ++size) {
    std::vector<std::uint64_t> masks((size + kMaskBlock - 1) / kMaskBlock);
    for (std::size_t k = 0; k < masks.size(); ++k) {
      masks[k] = random() & random();
      if ((k + 1) * kMaskBlock > size) masks[k] &= (std::uint64_t{1} << (size % kMaskBlock)) - 1;
    }
    std::string from(size, ' ');
    for (char& c : from) c = static_cast<char>('A' + random() % 26);
    std::string expected_fill(size, 'x');
    std::string expected_copy(size, 'x');
    for (std::size_t at = 0; at < size; ++at) {
      if ((masks[at / kMaskBlock] >> (at % kMaskBlock)) & 1) {
        expected_fill[at] = '#';
        expected_copy[at] = from[at];
      }
    }
    for (const BlockLayer layer : zorvek_bridge::BlockLayersHere()) {
      std::string filled = "[" + std::string(size, 'x') + "]";
      zorvek_bridge::FillByMasksWith(layer, filled.data() + 1, size, masks.data(), '#');
      EXPECT_EQ(filled, "[" + expected_fill + "]") << zorvek_bridge::BlockLayerName(layer) << " " << size;
      std::string copied = "[" + std::string(size, 'x') + "]";
      zorvek_bridge::CopyByMasksWith(layer, copied.data() + 1, from.data(), size, masks.data());
      EXPECT_EQ(copied, "[" + expected_copy + "]") << zorvek_bridge::BlockLayerName(layer) << " " << size;
    }
  }
}

}  // namespace
