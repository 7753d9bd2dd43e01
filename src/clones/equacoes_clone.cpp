// Equations of the genomic clone models: the layout of the present blocks, the assembly of the
// design cross-products and of the coefficient matrix into the assembled copy A, and the refresh of
// the working copy Y with the variance ratios times the inverse relationship matrices.
#include <cstdint>
#include <string>

#include "clones/solucao_g_126.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/matrizesparsa.h"
#include "sparse/solucao_estrutura.h"
#include "tables/armazenamento.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace SOLUCAO_126 {

ESQUEMAEQUACOES ESQUEMA;

namespace {

using namespace PRODUTOSCRUZADOS;

// Adds v to a single-precision cell, the sum rounded to single precision when it is stored.
inline void somar_simples(float& celula, double v) {
  celula = static_cast<float>(static_cast<double>(celula) + v);
}

// Inserts one element into A after checking that the free chain still has one.
inline void incluir_a(float valor, std::int32_t linha, std::int32_t coluna) {
  if (valor == 0.0f) return;
  if (FATORACAO::ALIVRE < 1) FATORACAO::DIMENSAOINSUFICIENTE('A');
  std::int32_t k = 0;
  SOLUCAO::ELEMENTOINCLUIR(valor, linha, coluna, k);
}

}  // namespace

// Layout from the model code, the counts and the proportions as they stand now. The rows of each
// present block follow those of the previous present one.
ESQUEMAEQUACOES DEFINIR_ESQUEMA(int MODELO) {
  ESQUEMAEQUACOES e;
  e.MODELO = MODELO;
  e.NB = BLOCOS::NBLOCOS;
  e.NF = FAMILIAS::NFAMILIAS;
  e.NP = PARCELAS::NPARCELAS;
  e.NQ = FATORES4::NFATORES4;
  e.DOMINANCIA = DIFERE_DE_ZERO(PARAMETROS::H2G - PARAMETROS::H2A);
  const bool plots_e_fator4 = (MODELO == 7 || MODELO == 10);
  e.PARCELA = plots_e_fator4 && DIFERE_DE_ZERO(PARAMETROS::C2PARCELA);
  e.FATOR4 = plots_e_fator4 && DIFERE_DE_ZERO(PARAMETROS::C2FATOR4);
  e.FATOR5 = (MODELO == 8 || MODELO == 9) && DIFERE_DE_ZERO(PARAMETROS::C2FATOR5);

  int linha = e.NB;
  e.INICIOADITIVO = linha;
  linha += e.NF;
  e.INICIODOMINANCIA = linha;
  if (e.DOMINANCIA) linha += e.NF;
  e.INICIOFATOR5 = linha;
  if (e.FATOR5) linha += e.NF;
  e.INICIOPARCELA = linha;
  if (e.PARCELA) linha += e.NP;
  e.INICIOFATOR4 = linha;
  if (e.FATOR4) linha += e.NQ;
  e.NEQUACOES = linha;
  return e;
}

// Accumulates the cross-products of the records (single-precision observation and incidences) and
// assembles the coefficient matrix without the variance ratios into A, both triangles, rows sorted.
// The genetic effects of one clone share the incidence c Z, so the element joining two of its
// genetic equations is c^2 Z'Z of the clone, ZZ(f,f) (none for a clone without records).
void MONTAR_EQUACOES(const ESQUEMAEQUACOES& e, double COEFZ) {
  using namespace INDIVIDUOS;
  const double c = COEFZ;
  const double c2 = c * c;
  const int NB = e.NB, NF = e.NF, NP = e.NP, NQ = e.NQ;

  if (e.NEQUACOES > CONSTANTES::MAXEQUACOES) {
    plataforma::parar(1, plataforma::formatar("( a, i8, a, i8 )", "Montagem das equa\xE7\xF5" "es: ordem ",
                                              e.NEQUACOES, " maior que a capacidade ", CONSTANTES::MAXEQUACOES));
  }
  FATORACAO::NEQUACOES = e.NEQUACOES;

  // Cross-products zeroed over their whole extents.
  XX.preencher(0.0f);
  XY.preencher(0.0);
  XZ.preencher(0.0f);
  XW.preencher(0.0f);
  XQ.preencher(0.0f);
  ZZ.preencher(0.0f);
  ZY.preencher(0.0);
  WZ.preencher(0.0f);
  ZQ.preencher(0.0f);
  WW.preencher(0.0f);
  WY.preencher(0.0);
  WQ.preencher(0.0f);
  QQ.preencher(0.0f);
  QY.preencher(0.0);
  if (e.FATOR5) ZZZ.preencher(0.0f);

  for (std::int32_t i = 1; i <= NINDIVIDUOS; ++i) {
    const std::int32_t b = INDIVIDUOBLOCO(i);
    const std::int32_t f = INDIVIDUOFAMILIA(i);
    const std::int32_t p = INDIVIDUOPARCELA(i);
    const std::int32_t q = INDIVIDUOFATOR4(i);
    Y(i) = static_cast<float>(INDIVIDUODIAMETRO(i));
    const double y = static_cast<double>(Y(i));
    // A record without a block lies outside the model: it enters no block sum.
    const bool tem_bloco = (b >= 1);
    if (tem_bloco) somar_simples(XX(b), 1.0);
    if (f >= 1) {
      somar_simples(ZZ(f, f), c2);
      if (e.FATOR5) somar_simples(ZZZ(f), c2);
      ZY(f) += c * y;
      if (tem_bloco) somar_simples(XZ(b, f), c);
    }
    if (tem_bloco) XY(b) += y;
    if (e.PARCELA && p >= 1) {
      somar_simples(WW(p), 1.0);
      WY(p) += y;
      if (tem_bloco) somar_simples(XW(b, p), 1.0);
      if (f >= 1) somar_simples(WZ(p, f), c);
    }
    if (e.FATOR4 && q >= 1) {
      somar_simples(QQ(q), 1.0);
      QY(q) += y;
      if (tem_bloco) somar_simples(XQ(b, q), 1.0);
      if (f >= 1) somar_simples(ZQ(f, q), c);
      if (p >= 1) somar_simples(WQ(p, q), 1.0);
    }
  }

  // A emptied over its whole capacity, diagonals 0.
  FATORACAO::INICIALIZAR_MATRIZESPARSA();
  for (std::int32_t i = 1; i <= FATORACAO::MAXEQUACOES; ++i) FATORACAO::ADIAGONAL(i) = 0.0;

  const int OA = e.INICIOADITIVO, OD = e.INICIODOMINANCIA, OT = e.INICIOFATOR5;
  const int P0 = e.INICIOPARCELA, Q0 = e.INICIOFATOR4;
  auto iniciar_linha = [](int linha, float diagonal) {
    FATORACAO::ADIAGONAL(linha) = static_cast<double>(diagonal);
    FATORACAO::ASEQP(linha) = linha;
  };
  // The genetic rows of clone f: the same block columns, plots and levels, and the links between
  // the genetic equations of the clone.
  auto linha_genetica = [&](int linha, int f, float diagonal) {
    iniciar_linha(linha, diagonal);
    for (int b = 1; b <= NB; ++b) incluir_a(XZ(b, f), linha, b);
    const float ligacao = ZZ(f, f);
    if (linha != OA + f) incluir_a(ligacao, linha, OA + f);
    if (e.DOMINANCIA && linha != OD + f) incluir_a(ligacao, linha, OD + f);
    if (e.FATOR5 && linha != OT + f) incluir_a(ligacao, linha, OT + f);
    if (e.PARCELA)
      for (int p = 1; p <= NP; ++p) incluir_a(WZ(p, f), linha, P0 + p);
    if (e.FATOR4)
      for (int q = 1; q <= NQ; ++q) incluir_a(ZQ(f, q), linha, Q0 + q);
  };

  for (int b = 1; b <= NB; ++b) {
    iniciar_linha(b, XX(b));
    for (int f = 1; f <= NF; ++f) {
      incluir_a(XZ(b, f), b, OA + f);
      if (e.DOMINANCIA) incluir_a(XZ(b, f), b, OD + f);
      if (e.FATOR5) incluir_a(XZ(b, f), b, OT + f);
    }
    if (e.PARCELA)
      for (int p = 1; p <= NP; ++p) incluir_a(XW(b, p), b, P0 + p);
    if (e.FATOR4)
      for (int q = 1; q <= NQ; ++q) incluir_a(XQ(b, q), b, Q0 + q);
  }
  for (int f = 1; f <= NF; ++f) linha_genetica(OA + f, f, ZZ(f, f));
  if (e.DOMINANCIA)
    for (int f = 1; f <= NF; ++f) linha_genetica(OD + f, f, ZZ(f, f));
  if (e.FATOR5)
    for (int f = 1; f <= NF; ++f) linha_genetica(OT + f, f, ZZZ(f));
  if (e.PARCELA) {
    for (int p = 1; p <= NP; ++p) {
      const int linha = P0 + p;
      iniciar_linha(linha, WW(p));
      for (int b = 1; b <= NB; ++b) incluir_a(XW(b, p), linha, b);
      for (int f = 1; f <= NF; ++f) {
        incluir_a(WZ(p, f), linha, OA + f);
        if (e.DOMINANCIA) incluir_a(WZ(p, f), linha, OD + f);
        if (e.FATOR5) incluir_a(WZ(p, f), linha, OT + f);
      }
      if (e.FATOR4)
        for (int q = 1; q <= NQ; ++q) incluir_a(WQ(p, q), linha, Q0 + q);
    }
  }
  if (e.FATOR4) {
    for (int q = 1; q <= NQ; ++q) {
      const int linha = Q0 + q;
      iniciar_linha(linha, QQ(q));
      for (int b = 1; b <= NB; ++b) incluir_a(XQ(b, q), linha, b);
      for (int f = 1; f <= NF; ++f) {
        incluir_a(ZQ(f, q), linha, OA + f);
        if (e.DOMINANCIA) incluir_a(ZQ(f, q), linha, OD + f);
        if (e.FATOR5) incluir_a(ZQ(f, q), linha, OT + f);
      }
      if (e.PARCELA)
        for (int p = 1; p <= NP; ++p) incluir_a(WQ(p, q), linha, P0 + p);
    }
  }
}

namespace {

// The off-diagonal entry (f,k) of K as the equations take it. The inverses come column by column
// from unit-vector solves, so an entry can be exactly 0 while its mirror is a rounding residue:
// such an entry takes its mirror's value, or the two rows would hold different patterns and the
// factorization would stop on its consistency check. Every other entry keeps its own value.
inline double elemento_inversa(const plataforma::Matriz<double>& K, int f, int k) {
  const double a = K(f, k);
  return DIFERE_DE_ZERO(a) ? a : K(k, f);
}

}  // namespace

// Adds LAMBDA x K(f,k) to the rows inicio+f (columns inicio+k) of Y, both triangles: a position
// that Y already holds has the product added to its element, any other nonzero product becomes a
// new element. The columns of a row are visited in ascending order.
void ADICIONAR_INVERSA_Y(int inicio, int NF, const plataforma::Matriz<double>& K, double LAMBDA) {
  using namespace FATORACAO;
  for (int f = 1; f <= NF; ++f) {
    const std::int32_t linha = inicio + f;
    YDIAGONAL(linha) = K(f, f) * LAMBDA + YDIAGONAL(linha);
    for (int k = 1; k <= NF; ++k) {
      if (k == f) continue;
      const double a = elemento_inversa(K, f, k);
      if (!DIFERE_DE_ZERO(a)) continue;
      const double v = a * LAMBDA;
      const std::int32_t coluna = inicio + k;
      const std::int32_t elemento = SOLUCAO::YELEMENTOACHAR(linha, coluna);
      if (elemento < 1) {
        std::int32_t novo = 0;
        SOLUCAO::YELEMENTOINCLUIR(v, linha, coluna, novo);
      } else {
        YFORA(elemento) = v + YFORA(elemento);
      }
    }
  }
}

// u'(LAMBDA K)u over the leading NF block, with the entries of K that ADICIONAR_INVERSA_Y adds.
double FORMA_INVERSA(int NF, const plataforma::Matriz<double>& K, double LAMBDA, const plataforma::Vetor<double>& u) {
  double soma = 0.0;
  for (int f = 1; f <= NF; ++f) {
    double linha = K(f, f) * u(f);
    for (int k = 1; k <= NF; ++k) {
      if (k != f) linha = linha + elemento_inversa(K, f, k) * u(k);
    }
    soma = soma + u(f) * linha;
  }
  return LAMBDA * soma;
}

// Working copy := assembled copy, then the ratios times the inverse relationship matrices on the
// genetic blocks and the ratios on the plot and factor-4 diagonals, by the layout of the assembly.
void REMONTAR_EQUACOES(const ESQUEMAEQUACOES& e) {
  using namespace ESTADOREML;
  SOLUCAO::MATRIZCOPIAR();
  ADICIONAR_INVERSA_Y(e.INICIOADITIVO, e.NF, INVERSASRARIRADUS::A1, LAMBDAADITIVO);
  if (e.DOMINANCIA) ADICIONAR_INVERSA_Y(e.INICIODOMINANCIA, e.NF, INVERSASRARIRADUS::D1, LAMBDADOMINANCIA);
  if (e.FATOR5) ADICIONAR_INVERSA_Y(e.INICIOFATOR5, e.NF, INVERSASRARIRADUS::AA1, LAMBDAFATOR5);
  if (e.PARCELA)
    for (int p = 1; p <= e.NP; ++p) FATORACAO::YDIAGONAL(e.INICIOPARCELA + p) += LAMBDAPARCELA;
  if (e.FATOR4)
    for (int q = 1; q <= e.NQ; ++q) FATORACAO::YDIAGONAL(e.INICIOFATOR4 + q) += LAMBDAFATOR4;
}

// Fixes the layout of the run on the current proportions and assembles the equations once.
void MATRIZMONTAR_126(int MODELO, double COEFZ) {
  ESQUEMA = DEFINIR_ESQUEMA(MODELO);
  MONTAR_EQUACOES(ESQUEMA, COEFZ);
}

// Refresh of the working copy for one iteration, on the layout fixed by the assembly.
void MATRIZREMONTAR_126(int /*MODELO*/) { REMONTAR_EQUACOES(ESQUEMA); }

}  // namespace SOLUCAO_126
