/*
 * Pins the composed preference keys: PerVariant appends the digit to the base name, and
 * LocalResult also adds "off", so kVitoria with 1 becomes "vitoria1off".
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PreferenceKeys.h"

namespace tabuleiro::keys {
namespace {

TEST(PreferenceKeysTest, ComposedKeysAppendTheVariantDigitAndOff) {
  struct Case {
    std::string composed;
    std::string expected;
  };
  // The expected texts are literals, so a changed base constant fails here too.
  const Case cases[] = {
      {PerVariant(kLevel, 1), "level1"},           {PerVariant(kPontos, 0), "pontos0"},
      {PerVariant(kPontoLevel, 2), "PontoLevel2"}, {PerVariant(kTipoJogo, 2), "tipoJogo2"},
      {PerVariant(kVitoria, 1), "vitoria1"},       {LocalResult(kVitoria, 1), "vitoria1off"},
      {LocalResult(kEmpate, 0), "empate0off"},     {LocalResult(kDerrota, 2), "derrota2off"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.composed, c.expected);
}

}  // namespace
}  // namespace tabuleiro::keys
