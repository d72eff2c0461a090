#include "translator.h"

#include "avx2_substitution.h"
#include "reference_substitution.h"

namespace zorvek {

namespace {

// One area per direction, so a hook can hold one direction's result while
// the other direction runs.
alignas(64) ResultArea ZorvekResult;
alignas(64) ResultArea EnglishResult;

using Substitution = std::size_t (*)(const char*, const LetterTable&, char*, std::size_t);

// Chosen on first use rather than at load: the module does nothing until the
// host calls it.
Substitution ChosenSubstitution = nullptr;

Substitution ChooseSubstitution() {
#if defined(ZORVEK_HAVE_AVX2_PATH)
  if (CpuHasAvx2()) {
    return SubstituteAvx2;
  }
#endif
  return SubstituteReference;
}

std::size_t Substitute(const char* text, const LetterTable& table, ResultArea& result) {
  if (ChosenSubstitution == nullptr) {
    ChosenSubstitution = ChooseSubstitution();
  }
  return ChosenSubstitution(text, table, result.data(), MaxTranslatedChars);
}

}  // namespace

const ResultArea& TranslateToZorvek(const char* text, std::size_t& length) {
  length = Substitute(text, ToZorvekTable, ZorvekResult);
  return ZorvekResult;
}

const ResultArea& TranslateToEnglish(const char* text, std::size_t& length) {
  length = Substitute(text, ToEnglishTable, EnglishResult);
  return EnglishResult;
}

const ResultArea& TranslateToZorvek(const char* text) {
  std::size_t length = 0;
  return TranslateToZorvek(text, length);
}

const ResultArea& TranslateToEnglish(const char* text) {
  std::size_t length = 0;
  return TranslateToEnglish(text, length);
}

}  // namespace zorvek
