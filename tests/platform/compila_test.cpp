/*
 * Only checks that the platform headers compile together and that formatting and list-reading
 * calls type-check with vector, matrix-column, 16-bit and text arguments; no result is compared.
 */
#include <gtest/gtest.h>

#include "platform/aleatorio.h"
#include "platform/arquivos.h"
#include "platform/arranjos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/leitura.h"
#include "platform/parada.h"
#include "platform/relogio.h"
#include "platform/texto.h"

TEST(Plataforma, CabecalhosCompilam) {
  plataforma::Vetor<double> v(3);
  plataforma::Matriz<float> m(2, 3);
  std::string s = plataforma::formatar("( a, 1x, f10.4 )", "x", v(1), m.coluna(1), std::int16_t{3});
  float f = 0;
  std::int32_t i = 0;
  std::string t;
  auto r = plataforma::ler_lista_texto("a 1 2", t, i, f);
  (void)r;
  (void)s;
  SUCCEED();
}
