/*
 * Appends random pieces until the text reaches the asked length, then cuts it to exactly that; the
 * same generator state gives the same text again on one build.
 */
#include "random_markup.h"

#include <iterator>

namespace zorvek_test {

std::string RandomMarkup(std::mt19937& random, std::size_t length) {
  static const char* const pieces[] = {"<b>", "</b>", "<br>", "<font color=\"#ff0000\">", "</font>", "<", ">", "&amp;"};
  std::string text;
  text.reserve(length + 32);
  while (text.size() < length) {
    const unsigned choice = random() % 16;
    if (choice < 3) {
      text += pieces[random() % std::size(pieces)];
    } else if (choice < 5) {
      text += static_cast<char>(1 + random() % 255);
    } else {
      text += static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26);
    }
  }
  // The longest piece has 22 characters, so the last can overshoot by 21; the cut may leave a tag
  // open.
  text.resize(length);
  return text;
}

}  // namespace zorvek_test
