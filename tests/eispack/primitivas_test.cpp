// Rounding unit and hypotenuse: the documented values, the overflow/underflow cases, and the
// arguments for which the iteration of PYTHAG could never end.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eispack/eispack.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Epslon, ValoresDocumentados) {
  struct Caso {
    double x, esperado;
  };
  const std::vector<Caso> casos = {
      {1.0, 2.220446049250313e-16},     // 2^-52
      {-8.0, 1.7763568394002505e-15},   // 8 * 2^-52
      {0.0, 0.0},
      {0.75, 0.75 * std::ldexp(1.0, -52)},
  };
  for (const auto& c : casos) EXPECT_EQ(EPSLON(c.x), c.esperado) << "x = " << c.x;
}

// Distance in units of the last place between two finite doubles of the same sign.
double ulps(double a, double b) { return std::fabs(a - b) / (std::nextafter(std::fabs(b), INF) - std::fabs(b)); }

TEST(Pythag, CasosFinitos) {
  struct Caso {
    std::string nome;
    double a, b, esperado, ulps_max;
  };
  const std::vector<Caso> casos = {
      {"3-4-5", 3.0, 4.0, 5.0, 1.0},
      {"4-3-5 (ordem trocada)", 4.0, -3.0, 5.0, 1.0},
      {"zeros", 0.0, 0.0, 0.0, 0.0},
      {"-5 e 0", -5.0, 0.0, 5.0, 0.0},
      {"0 e -7", 0.0, -7.0, 7.0, 0.0},
      {"grandes sem overflow", 1e200, 1e200, 1.414213562373095e200, 0.0},
      {"pequenos sem underflow", 1e-200, 1e-200, 1.4142135623730947e-200, 0.0},
      {"5-12-13", 5.0, 12.0, 13.0, 1.0},
      {"A NaN, B finito: sqrt(2)|B|", NaN, -2.0, 2.0 * std::sqrt(2.0), 1.0},
  };
  for (const auto& c : casos) {
    const double r = PYTHAG(c.a, c.b);
    if (c.ulps_max == 0.0)
      EXPECT_EQ(r, c.esperado) << c.nome;
    else
      EXPECT_LE(ulps(r, c.esperado), c.ulps_max) << c.nome << ": " << r;
  }
}

TEST(Pythag, ArgumentosNaoFinitos) {
  // The first group never ends the iteration as written; the call must still return.
  struct Caso {
    std::string nome;
    double a, b;
    enum { NAN_, MAIS_INF, ZERO } esperado;
  };
  const std::vector<Caso> casos = {
      {"B NaN", 1.0, NaN, Caso::NAN_},
      {"B NaN, A zero", 0.0, NaN, Caso::NAN_},
      {"ambos NaN", NaN, NaN, Caso::NAN_},
      {"A infinito, B NaN", INF, NaN, Caso::NAN_},
      {"A NaN, B infinito", NaN, -INF, Caso::NAN_},
      {"ambos infinitos", INF, INF, Caso::MAIS_INF},
      {"infinitos de sinais opostos", -INF, INF, Caso::MAIS_INF},
      {"ambos -infinito", -INF, -INF, Caso::MAIS_INF},
      // Cases the iteration resolves by itself keep their result.
      {"A infinito, B finito", INF, 3.0, Caso::MAIS_INF},
      {"A finito, B -infinito", 3.0, -INF, Caso::MAIS_INF},
      {"A NaN, B zero: p = 0", NaN, 0.0, Caso::ZERO},
  };
  for (const auto& c : casos) {
    const double r = PYTHAG(c.a, c.b);
    switch (c.esperado) {
      case Caso::NAN_: EXPECT_TRUE(std::isnan(r)) << c.nome << ": " << r; break;
      case Caso::MAIS_INF: EXPECT_EQ(r, INF) << c.nome; break;
      case Caso::ZERO: EXPECT_EQ(r, 0.0) << c.nome; break;
    }
  }
}

}  // namespace
