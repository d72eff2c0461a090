// Keys a client's settings store can take, for conversation names of any
// length and bytes a server may send.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvek_bridge {

// Whether a store takes the byte `c` in a key.
using KeyByteRule = bool (*)(unsigned char c);

// `key` as the store keeps it, at most `max_bytes` long (at least 40). A key
// shorter than `max_bytes` and of bytes `allowed` takes is itself, so what
// was stored under it before is still found. Any other key becomes exactly
// `max_bytes` bytes: its start, with each byte the store does not take as
// '_' and cut where a UTF-8 character begins, padded with '_', then '~' and
// 32 hex digits of the SHA-256 of the whole key (the store must take '_',
// '~' and hex digits). Two keys never share a
// stored key: a fitted one has a length no key kept as itself has, and its
// digest tells it from every other fitted one.
std::string FittedKey(std::string_view key, std::size_t max_bytes, KeyByteRule allowed = nullptr);

// The SHA-256 digest of `bytes`.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

}  // namespace zorvek_bridge
