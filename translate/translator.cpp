#include "translator.h"

#include "reference_substitution.h"

namespace zorvek {

namespace {

// One area per direction, so a hook can hold one direction's result while
// the other direction runs.
ResultArea ZorvekResult;
ResultArea EnglishResult;

}  // namespace

const ResultArea& TranslateToZorvek(const char* text) {
  SubstituteReference(text, ToZorvekTable, ZorvekResult.data(), MaxTranslatedChars);
  return ZorvekResult;
}

const ResultArea& TranslateToEnglish(const char* text) {
  SubstituteReference(text, ToEnglishTable, EnglishResult.data(), MaxTranslatedChars);
  return EnglishResult;
}

}  // namespace zorvek
