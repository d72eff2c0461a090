// Every layer the processor has finds the masks the plain one does.
#include "markup_masks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using zorvek_bridge::kMaskBlock;
using zorvek_bridge::MarkupLayer;
using zorvek_bridge::MarkupMasks;

std::vector<MarkupMasks> MasksWith(MarkupLayer layer, const std::string& text) {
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
  text[5] = '\x80' | '<';  // the same low bits, another byte
  const std::vector<MarkupMasks> masks = MasksWith(MarkupLayer::Plain, text);
  EXPECT_EQ(masks[0], (MarkupMasks{1, std::uint64_t{1} << 63, 0, 0, 0}));
  EXPECT_EQ(masks[1], (MarkupMasks{0, 0, 1, std::uint64_t{1} << 36, std::uint64_t{1} << 63}));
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
  const std::vector<MarkupMasks> plain = MasksWith(MarkupLayer::Plain, text);
  for (const MarkupLayer layer : zorvek_bridge::MarkupLayersHere()) {
    EXPECT_EQ(MasksWith(layer, text), plain) << zorvek_bridge::MarkupLayerName(layer);
  }
}

}  // namespace
