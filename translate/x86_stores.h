// The partial store that the x86 passes share: compiled for each pass's
// target, after chunked_pass.h.
#pragma once

#include <immintrin.h>

#include <cstddef>

namespace zorvek {
namespace {

// Stores the first `count` % 32 bytes of `low` then `high`, and nothing after
// them; from registers, so no stack memory is involved.
ZORVEK_PASS_INLINE void StoreFirstBytesOf32(char* out, __m128i low, __m128i high, std::size_t count) {
  __m128i part = low;
  if ((count & 16) != 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    out += 16;
    part = high;
  }
  if ((count & 8) != 0) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), part);
    out += 8;
    part = _mm_srli_si128(part, 8);
  }
  if ((count & 4) != 0) {
    _mm_storeu_si32(out, part);
    out += 4;
    part = _mm_srli_si128(part, 4);
  }
  if ((count & 2) != 0) {
    _mm_storeu_si16(out, part);
    out += 2;
    part = _mm_srli_si128(part, 2);
  }
  if ((count & 1) != 0) {
    *out = static_cast<char>(_mm_cvtsi128_si32(part));
  }
}

}  // namespace
}  // namespace zorvek
