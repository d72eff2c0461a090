/*
 * One pass over the text, where a flag carried from byte to byte decides between plain copy and
 * table lookup.
 */
#include "reference_substitution.h"

namespace zorvek {

std::size_t SubstituteReference(const char* text, const LetterTable& table, char* result, std::size_t max_chars) {
  std::size_t written = 0;
  bool inside_tag = false;
  // The cap is tested first, so text[max_chars] is never read.
  while (written < max_chars && text[written] != '\0') {
    const auto byte = static_cast<unsigned char>(text[written]);
    if (inside_tag) {
      result[written] = static_cast<char>(byte);
      inside_tag = byte != '>';
    } else if (byte == '<') {
      result[written] = static_cast<char>(byte);
      inside_tag = true;
    } else {
      result[written] = static_cast<char>(table[byte]);
    }
    ++written;
  }
  // Here written is at most max_chars, the terminator's reserved slot.
  result[written] = '\0';
  return written;
}

}  // namespace zorvek
