#include "translator.h"

#include <cstring>

#include "fast_substitutions.h"
#include "reference_substitution.h"
#include "substitution_routines.h"

namespace zorvek {

namespace {

// One area per direction, so a hook can hold one direction's result while
// the other direction runs.
alignas(64) ResultArea ZorvekResult;
alignas(64) ResultArea EnglishResult;

// The plain pass with the copy made afterwards, in the form of the fast one.
std::size_t SubstitutePlain(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                            char* copy) {
  const std::size_t length = SubstituteReference(text, table, result, max_chars);
  if (copy != nullptr) {
    std::memcpy(copy, result, length + 1);
  }
  return length;
}

// Chosen on first use rather than at load: the module does nothing until the
// host calls it.
Substitution ChosenSubstitution = nullptr;

// The fastest pass the processor can run: the fast passes in order of
// preference, then the plain one.
Substitution ChooseSubstitution() {
  for (const TranslationPass pass : {TranslationPass::Avx512Vbmi, TranslationPass::Avx512Bw, TranslationPass::Avx2,
                                     TranslationPass::Ssse3, TranslationPass::Neon}) {
    if (const Substitution substitution = SubstitutionFor(pass); substitution != nullptr) {
      return substitution;
    }
  }
  return SubstitutePlain;
}

std::size_t Substitute(const char* text, const LetterTable& table, ResultArea& result, char* copy) {
  if (ChosenSubstitution == nullptr) {
    ChosenSubstitution = ChooseSubstitution();
  }
  return ChosenSubstitution(text, table, result.data(), MaxTranslatedChars, copy);
}

}  // namespace

Substitution SubstitutionFor(TranslationPass pass) {
  switch (pass) {
    case TranslationPass::Fastest:
      return ChooseSubstitution();
    case TranslationPass::Plain:
      return SubstitutePlain;
    case TranslationPass::Avx2:
#if defined(ZORVEK_HAVE_AVX2_PATH)
      return CpuHasAvx2() ? SubstituteAvx2 : nullptr;
#else
      return nullptr;
#endif
    case TranslationPass::Avx512Bw:
#if defined(ZORVEK_HAVE_AVX512_PATH)
      return CpuHasAvx512Bw() ? SubstituteAvx512Bw : nullptr;
#else
      return nullptr;
#endif
    case TranslationPass::Avx512Vbmi:
#if defined(ZORVEK_HAVE_AVX512_PATH)
      return CpuHasAvx512Vbmi() ? SubstituteAvx512Vbmi : nullptr;
#else
      return nullptr;
#endif
    case TranslationPass::Ssse3:
#if defined(ZORVEK_HAVE_SSSE3_PATH)
      return CpuHasSsse3() ? SubstituteSsse3 : nullptr;
#else
      return nullptr;
#endif
    case TranslationPass::Neon:
#if defined(ZORVEK_HAVE_NEON_PATH)
      return SubstituteNeon;  // every AArch64 processor has NEON
#else
      return nullptr;
#endif
  }
  return nullptr;
}

bool TranslationPassAvailable(TranslationPass pass) { return SubstitutionFor(pass) != nullptr; }

bool UseTranslationPass(TranslationPass pass) {
  const Substitution chosen = SubstitutionFor(pass);
  if (chosen == nullptr) {
    return false;
  }
  ChosenSubstitution = chosen;
  return true;
}

const char* TranslationPassName(TranslationPass pass) {
  switch (pass) {
    case TranslationPass::Fastest:
      return "fastest";
    case TranslationPass::Plain:
      return "plain";
    case TranslationPass::Ssse3:
      return "ssse3";
    case TranslationPass::Avx2:
      return "avx2";
    case TranslationPass::Avx512Bw:
      return "avx512bw";
    case TranslationPass::Avx512Vbmi:
      return "avx512vbmi";
    case TranslationPass::Neon:
      return "neon";
  }
  return "unknown";
}

const ResultArea& TranslateToZorvek(const char* text, std::size_t& length, char* copy_to) {
  length = Substitute(text, kToZorvekTable, ZorvekResult, copy_to);
  return ZorvekResult;
}

const ResultArea& TranslateToEnglish(const char* text, std::size_t& length, char* copy_to) {
  length = Substitute(text, kToEnglishTable, EnglishResult, copy_to);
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
