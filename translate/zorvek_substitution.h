// The Zorvek alphabet: which letter stands for which.
//
// Zorvek writes every ASCII letter as another, fixed letter and keeps its
// case; every other byte value (digits, punctuation, white space, control
// bytes and everything from 0x80 to 0xFF) is its own image. The tables below
// are built at compile time from one 26-letter permutation, so the two
// directions cannot drift apart.
#pragma once

#include <array>
#include <cstddef>

namespace zorvek {

// A byte-to-byte substitution over all 256 byte values.
using LetterTable = std::array<unsigned char, 256>;

// ZorvekSubstitution[i] is the Zorvek letter written for the i-th English
// letter: the QWERTY keyboard read row by row. No letter stands for itself.
inline constexpr char ZorvekSubstitution[27] = "QWERTYUIOPASDFGHJKLZXCVBNM";

inline constexpr std::size_t kAlphabetSize = 26;

namespace detail {

// Identity on every byte, then each letter pair from `from` to `to` in both
// cases. `from` and `to` are upper-case alphabets of 26 letters.
constexpr LetterTable MakeTable(const char* from, const char* to) {
  LetterTable table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] = static_cast<unsigned char>(byte);
  }
  for (std::size_t i = 0; i < kAlphabetSize; ++i) {
    const auto upper_from = static_cast<unsigned char>(from[i]);
    const auto upper_to = static_cast<unsigned char>(to[i]);
    table[upper_from] = upper_to;
    table[upper_from + ('a' - 'A')] = static_cast<unsigned char>(upper_to + ('a' - 'A'));
  }
  return table;
}

constexpr std::array<char, kAlphabetSize + 1> InvertSubstitution() {
  std::array<char, kAlphabetSize + 1> inverse{};
  for (std::size_t i = 0; i < kAlphabetSize; ++i) {
    inverse[static_cast<std::size_t>(ZorvekSubstitution[i] - 'A')] = static_cast<char>('A' + i);
  }
  return inverse;
}

inline constexpr char kEnglishAlphabet[27] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::array<char, kAlphabetSize + 1> kEnglishSubstitution = InvertSubstitution();

constexpr bool IsDerangementOfAlphabet(const char* letters) {
  bool seen[kAlphabetSize] = {};
  for (std::size_t i = 0; i < kAlphabetSize; ++i) {
    const char letter = letters[i];
    if (letter < 'A' || letter > 'Z' || static_cast<std::size_t>(letter - 'A') == i) {
      return false;
    }
    if (seen[letter - 'A']) {
      return false;
    }
    seen[letter - 'A'] = true;
  }
  return letters[kAlphabetSize] == '\0';
}

}  // namespace detail

static_assert(detail::IsDerangementOfAlphabet(ZorvekSubstitution),
              "the Zorvek alphabet must be a permutation with no letter left in place");

// English to Zorvek, and its exact inverse.
inline constexpr LetterTable kToZorvekTable = detail::MakeTable(detail::kEnglishAlphabet, ZorvekSubstitution);
inline constexpr LetterTable kToEnglishTable =
    detail::MakeTable(detail::kEnglishAlphabet, detail::kEnglishSubstitution.data());

}  // namespace zorvek
