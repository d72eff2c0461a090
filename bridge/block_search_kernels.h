// The searches over 64-byte blocks that need no masks, written once over a
// thin layer of basic operations per instruction set: whether a byte that
// may begin an entity or a web address lies in some blocks, and the last of
// two bytes. Both work on the bytes themselves, each made 0 where it is one
// that is looked for and kept the smallest of its place over a few blocks,
// so that one test tells a few blocks at a time.
//
// A layer's file defines ZORVEK_BLOCK_INLINE, the attributes of every
// function forced into its searches (its target and always_inline), then
// includes this header and gives the searches a layer of static members:
//
//   Block                 64 bytes in registers
//   Load(at)              64 bytes from memory
//   LoadFirst(at, n)      the first n < 64 bytes, the others 0, reading
//                         nothing after them
//   Repeat(byte)          `byte` in every place
//   Xor, Or, Min(a, b)    byte by byte, Min unsigned
//   AnyZero(block)        whether some byte is 0
//   Equal(block, byte)    bit k set where byte k is `byte`
//
// The layer's own entries call Starts and LastOfEither and carry the same
// target. Everything here has internal linkage: each layer's file gets its
// own copy, compiled for its instructions.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "block_masks.h"

#if !defined(ZORVEK_BLOCK_INLINE)
#error "a layer defines ZORVEK_BLOCK_INLINE before it includes block_search_kernels.h"
#endif

namespace zorvek_bridge {
namespace {

// 0 in each byte of `bytes` that is a "w" or a "W".
template <typename L>
ZORVEK_BLOCK_INLINE typename L::Block WsAreZero(typename L::Block bytes) {
  return L::Xor(L::Or(bytes, L::Repeat(0x20)), L::Repeat('w'));
}

// 0 in each of the 64 bytes at `at` that is a ":", or a "." after three "w"
// in either case, read from `at` - 3 on; not 0 elsewhere.
template <typename L>
ZORVEK_BLOCK_INLINE typename L::Block OthersAreZero(const char* at) {
  const typename L::Block bytes = L::Load(at);
  const typename L::Block not_www =
      L::Or(L::Or(WsAreZero<L>(L::Load(at - 1)), WsAreZero<L>(L::Load(at - 2))), WsAreZero<L>(L::Load(at - 3)));
  return L::Min(L::Xor(bytes, L::Repeat(':')), L::Or(L::Xor(bytes, L::Repeat('.')), not_www));
}

// The same with one "w" before the "." enough, for `bytes`, the 64 bytes at
// `at`: a first look, which finds every byte OthersAreZero() finds, and at
// about half its cost.
template <typename L>
ZORVEK_BLOCK_INLINE typename L::Block OthersMaybeZero(typename L::Block bytes, const char* at) {
  return L::Min(L::Xor(bytes, L::Repeat(':')), L::Or(L::Xor(bytes, L::Repeat('.')), WsAreZero<L>(L::Load(at - 1))));
}

// Whether the two blocks at `at`, a block or more into the text, hold
// others: by the first look, and where it finds some, by the whole test.
// The bytes' differences from "&" go into the smallest kept in `ampersands`.
template <typename L>
ZORVEK_BLOCK_INLINE bool OthersInTwo(const char* at, typename L::Block& ampersands) {
  const typename L::Block first = L::Load(at);
  const typename L::Block second = L::Load(at + kMaskBlock);
  ampersands = L::Min(ampersands, L::Min(L::Xor(first, L::Repeat('&')), L::Xor(second, L::Repeat('&'))));
  const typename L::Block maybe = L::Min(OthersMaybeZero<L>(first, at), OthersMaybeZero<L>(second, at + kMaskBlock));
  if (!L::AnyZero(maybe)) return false;
  return L::AnyZero(L::Min(OthersAreZero<L>(at), OthersAreZero<L>(at + kMaskBlock)));
}

// The same for one block.
template <typename L>
ZORVEK_BLOCK_INLINE bool OthersInOne(const char* at, typename L::Block& ampersands) {
  const typename L::Block bytes = L::Load(at);
  ampersands = L::Min(ampersands, L::Xor(bytes, L::Repeat('&')));
  return L::AnyZero(OthersMaybeZero<L>(bytes, at)) && L::AnyZero(OthersAreZero<L>(at));
}

// What FindEntityOrAddressStarts() finds. The first block by masks, since
// the bytes before it are known only by their "w" bits; the others two at
// a time.
template <typename L>
ZORVEK_BLOCK_INLINE StartsFound Starts(const char* text, std::size_t blocks, std::uint64_t& ws_before) {
  if (blocks == 0) return StartsFound::None;
  const typename L::Block first = L::Load(text);
  const std::uint64_t first_ws = L::Equal(WsAreZero<L>(first), 0);
  if ((L::Equal(first, ':') | WwwDots(L::Equal(first, '.'), first_ws, ws_before)) != 0) return StartsFound::Others;
  typename L::Block ampersands = L::Xor(first, L::Repeat('&'));
  std::size_t k = 1;
  for (; k + 2 <= blocks; k += 2) {
    if (OthersInTwo<L>(text + k * kMaskBlock, ampersands)) return StartsFound::Others;
  }
  if (k < blocks && OthersInOne<L>(text + k * kMaskBlock, ampersands)) return StartsFound::Others;
  ws_before = L::Equal(WsAreZero<L>(L::Load(text + (blocks - 1) * kMaskBlock)), 0);
  return L::AnyZero(ampersands) ? StartsFound::OnlyAmpersands : StartsFound::None;
}

// 0 in each byte of `bytes` that is one of the two looked for: with
// kOneBitApart, bytes that differ in the one bit of `first` only, the other
// byte `second`; else the bytes `first` and `second`.
template <typename L, bool kOneBitApart>
ZORVEK_BLOCK_INLINE typename L::Block EitherAreZero(typename L::Block bytes, typename L::Block first,
                                                    typename L::Block second) {
  if constexpr (kOneBitApart) {
    return L::Xor(L::Or(bytes, first), second);
  } else {
    return L::Min(L::Xor(bytes, first), L::Xor(bytes, second));
  }
}

// Four blocks a step from the end while none holds either, then one, then
// the bytes before the last whole block.
template <typename L, bool kOneBitApart>
ZORVEK_BLOCK_INLINE std::size_t LastOfEitherBy(const char* text, std::size_t size, typename L::Block first,
                                               typename L::Block second) {
  constexpr std::size_t kAtOnce = 4;
  for (; size >= kAtOnce * kMaskBlock; size -= kAtOnce * kMaskBlock) {
    typename L::Block nearest = L::Repeat(-1);
    for (std::size_t part = 1; part <= kAtOnce; ++part) {
      nearest =
          L::Min(nearest, EitherAreZero<L, kOneBitApart>(L::Load(text + size - part * kMaskBlock), first, second));
    }
    if (L::AnyZero(nearest)) break;
  }
  for (; size >= kMaskBlock; size -= kMaskBlock) {
    const std::uint64_t found =
        L::Equal(EitherAreZero<L, kOneBitApart>(L::Load(text + size - kMaskBlock), first, second), 0);
    if (found != 0) return size - 1 - static_cast<std::size_t>(std::countl_zero(found));
  }
  if (size == 0) return ~std::size_t{0};
  const std::uint64_t found = L::Equal(EitherAreZero<L, kOneBitApart>(L::LoadFirst(text, size), first, second), 0) &
                              ((std::uint64_t{1} << size) - 1);
  return found == 0 ? ~std::size_t{0} : kMaskBlock - 1 - static_cast<std::size_t>(std::countl_zero(found));
}

// What FindLastOfEither() finds. Two bytes one bit apart, such as "<" and
// ">", are told by one "or" and one "xor" a block.
template <typename L>
ZORVEK_BLOCK_INLINE std::size_t LastOfEither(const char* text, std::size_t size, char a, char b) {
  const auto apart = static_cast<unsigned char>(a ^ b);
  if ((apart & (apart - 1)) == 0) {
    return LastOfEitherBy<L, true>(text, size, L::Repeat(static_cast<char>(apart)),
                                   L::Repeat(static_cast<char>(a | static_cast<char>(apart))));
  }
  return LastOfEitherBy<L, false>(text, size, L::Repeat(a), L::Repeat(b));
}

}  // namespace
}  // namespace zorvek_bridge
