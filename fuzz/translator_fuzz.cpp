// Any text through both directions on every pass the processor can run: each
// result follows the translation rules byte by byte, every pass agrees with
// the plain one, translating there and back gives the text again, and the
// in-place form leaves the same bytes as a copy would.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ascii.h"
#include "reference_substitution.h"
#include "translator.h"
#include "zorvek_substitution.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// The rules, walked independently of both passes.
void CheckRules(const std::string& input, const char* output, std::size_t length, const zorvek::LetterTable& table) {
  Check(length == std::min(input.size(), zorvek::MaxTranslatedChars));
  Check(std::strlen(output) == length);
  bool inside_tag = false;
  for (std::size_t i = 0; i < length; ++i) {
    const auto in = static_cast<unsigned char>(input[i]);
    const auto out = static_cast<unsigned char>(output[i]);
    if (inside_tag || in == '<') {
      Check(out == in);
      inside_tag = in != '>' || !inside_tag;
    } else if (zorvek_ascii::IsLetter(static_cast<char>(in))) {
      Check(out == table[in] && out != in &&
            zorvek_ascii::IsUpper(static_cast<char>(out)) == zorvek_ascii::IsUpper(static_cast<char>(in)));
    } else {
      Check(out == in);
    }
  }
}

// One pass, already forced, on `text`: the rules, agreement with the plain
// pass, the round trip, and the in-place form.
void CheckPass(const std::string& input, const std::vector<char>& text, const char* reference) {
  std::size_t length = 0;
  const std::string zorvek = zorvek::TranslateToZorvek(text.data(), length).data();
  CheckRules(input, zorvek.c_str(), length, zorvek::kToZorvekTable);
  Check(zorvek == reference);
  const std::string english = zorvek::TranslateToEnglish(text.data(), length).data();
  CheckRules(input, english.c_str(), length, zorvek::kToEnglishTable);

  const std::string kept = input.substr(0, zorvek::MaxTranslatedChars);
  Check(zorvek::TranslateToEnglish(zorvek.c_str()).data() == kept);
  Check(zorvek::TranslateToZorvek(english.c_str()).data() == kept);

  // In place: the message ends up as the result, and nothing past the cut
  // or the terminator changes.
  std::vector<char> message = text;
  zorvek::TranslateToZorvek(message.data(), length, message.data());
  Check(std::strcmp(message.data(), zorvek.c_str()) == 0);
  Check(std::memcmp(message.data() + length + 1, text.data() + length + 1, text.size() - length - 1) == 0);
}

}  // namespace

// Says once which passes every input goes through, and which this build or
// processor lacks.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const zorvek::TranslationPass pass : zorvek::kEveryTranslationPass) {
    std::fprintf(stderr, "translator_fuzz: %s pass %s\n", zorvek::TranslationPassName(pass),
                 zorvek::TranslationPassAvailable(pass) ? "checked" : "SKIPPED, not on this build or processor");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The text runs to the first zero byte, as a host would pass it.
  const std::string input(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  // Exactly the text and its terminator, so any read past them is caught.
  std::vector<char> text(input.begin(), input.end());
  text.push_back('\0');

  std::vector<char> reference(zorvek::kResultAreaSize);
  zorvek::SubstituteReference(text.data(), zorvek::kToZorvekTable, reference.data(), zorvek::MaxTranslatedChars);

  // Every pass this processor can run, each forced in turn.
  for (const zorvek::TranslationPass pass : zorvek::kEveryTranslationPass) {
    if (zorvek::UseTranslationPass(pass)) {
      CheckPass(input, text, reference.data());
    }
  }
  zorvek::UseTranslationPass(zorvek::TranslationPass::Fastest);
  return 0;
}
