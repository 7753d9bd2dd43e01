// Effect file (".Efe": the solution of every effect by level) and deviance file (".Dev": the REML
// summary of the fit and one residual per record) of the genomic clone models.
#include <cstdint>
#include <string>

#include "clones/solucao_g_126.h"
#include "platform/arquivos.h"
#include "platform/formato.h"
#include "platform/texto.h"
#include "tables/armazenamento.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace SOLUCAO_126 {

namespace {

// One block of the effect file: head with its running number, titles, one line per level.
void bloco_efeitos(plataforma::Saida& saida, int& numero, int n, const plataforma::Vetor<std::string>& codigos,
                   const plataforma::Vetor<double>& solucao) {
  ++numero;
  plataforma::escrever(saida, "( a, i2 )", "Efeito ", numero);
  plataforma::escrever(saida, "( a )", "Codigo      Efeito");
  plataforma::escrever(saida, "( a )", " ");
  for (int i = 1; i <= n; ++i) {
    plataforma::escrever(saida, "( a, 1x, f10.4 )", plataforma::completar(codigos(i), CONSTANTES::TAMANHOCODIGO),
                         solucao(i));
  }
  plataforma::escrever(saida, "( a )", " ");
}

}  // namespace

// Writes the effect file: additive, dominance, blocks, plots, factor-4 levels and third effect,
// each block only when present in the layout of the run and holding at least one level.
void GRAVAR_EFEITOS(const ESQUEMAEQUACOES& e, const std::string& NOMEARQUIVO) {
  plataforma::Saida saida;
  saida.criar_substituindo(NOMEARQUIVO);
  int numero = 0;
  if (e.NF >= 1) bloco_efeitos(saida, numero, e.NF, FAMILIAS::FAMILIACODIGO, SOLUCOES::A);
  if (e.NF >= 1 && e.DOMINANCIA) bloco_efeitos(saida, numero, e.NF, FAMILIAS::FAMILIACODIGO, SOLUCOES::D);
  if (e.NB >= 1) bloco_efeitos(saida, numero, e.NB, BLOCOS::BLOCOCODIGO, SOLUCOES::B);
  if (e.NP >= 1 && e.PARCELA) bloco_efeitos(saida, numero, e.NP, PARCELAS::PARCELACODIGO, SOLUCOES::C);
  if (e.NQ >= 1 && e.FATOR4) bloco_efeitos(saida, numero, e.NQ, FATORES4::FATOR4CODIGO, SOLUCOES::Q);
  if (e.NF >= 1 && e.FATOR5) bloco_efeitos(saida, numero, e.NF, FAMILIAS::FAMILIACODIGO, SOLUCOES::P);
  saida.fechar();
}

// Writes the deviance file: the likelihood of the fit (one more call of the likelihood routine),
// the block sum of squares and mean square, then per record its label and its residual, the
// observation less every fitted effect of the record as the likelihood leaves it; that residual is
// kept in INDIVIDUODEV. INDIVIDUOVALOR is left at y - COEFZ A(f) - B(b), the value whose spread
// within each clone the per-clone statistics take.
void GRAVAR_DESVIOS(const ESQUEMAEQUACOES& e, double COEFZ, const std::string& NOMEARQUIVO) {
  using namespace INDIVIDUOS;
  using COMPONENTESVARIANCIA::MEDIAGERAL;
  plataforma::Saida saida;
  saida.criar_substituindo(NOMEARQUIVO);

  double determinante = 0.0, logdeterminante = 0.0, logl = 0.0, somadesvios = 0.0;
  DESVIOS_VEROSSIMILHANCA(e, COEFZ, determinante, logdeterminante, logl, somadesvios);

  // Squared deviations of the block effects from their mean MEDIAGERAL (the first pass over them),
  // never negative as the sum of squares less NB times the squared mean can come out by rounding.
  const std::int32_t NB = BLOCOS::NBLOCOS;
  double t = 0.0;
  for (std::int32_t b = 1; b <= NB; ++b) t = t + (SOLUCOES::B(b) - MEDIAGERAL) * (SOLUCOES::B(b) - MEDIAGERAL);
  const double sqfixo = static_cast<double>(FAMILIAS::NFAMILIAS) * t;
  const double qmfixo = sqfixo / static_cast<double>(NB - 1);

  plataforma::escrever(saida, "( a, e15.6 )", "Determinante;", determinante);
  plataforma::escrever(saida, "( a, f15.6 )", "Log Determinante;", logdeterminante);
  plataforma::escrever(saida, "( a, f10.4 )", "Log L;", logl);
  plataforma::escrever(saida, "( a, f10.4 )", "Desvios;", somadesvios);
  plataforma::escrever(saida, "( a, f10.4 )", "Deviance;", COMPONENTESVARIANCIA::DEVIANCE);
  plataforma::escrever(saida, "( a, f10.4 )", "SQ Fixo;", sqfixo);
  plataforma::escrever(saida, "( a, f10.4 )", "QM Fixo;", qmfixo);
  plataforma::escrever(saida, "( a )", "Residuos ");

  constexpr std::size_t TAMANHORESULTADO = 255;
  for (std::int32_t i = 1; i <= NINDIVIDUOS; ++i) {
    std::string resultado = plataforma::completar(INDIVIDUOCODIGO(i), TAMANHORESULTADO);
    INDIVIDUODEV(i) = INDIVIDUOVALOR(i);
    INDIVIDUOVALOR(i) = INDIVIDUODIAMETRO(i);
    const std::int32_t f = INDIVIDUOFAMILIA(i);
    if (f >= 1) {
      resultado = plataforma::completar(
          plataforma::formatar("( a, a, a )", plataforma::sem_brancos_finais(resultado), ";", FAMILIAS::FAMILIACODIGO(f)),
          TAMANHORESULTADO);
      INDIVIDUOVALOR(i) = INDIVIDUOVALOR(i) - SOLUCOES::A(f) * COEFZ;
    }
    const std::int32_t b = INDIVIDUOBLOCO(i);
    if (b >= 1) {
      resultado = plataforma::completar(
          plataforma::formatar("( a, a, a )", plataforma::sem_brancos_finais(resultado), ";", BLOCOS::BLOCOCODIGO(b)),
          TAMANHORESULTADO);
      INDIVIDUOVALOR(i) = INDIVIDUOVALOR(i) - SOLUCOES::B(b);
    }
    if (INDIVIDUOARVORE(i) >= 1) {
      resultado = plataforma::completar(
          plataforma::formatar("( a, a, i7 )", plataforma::sem_brancos_finais(resultado), ";", INDIVIDUOARVORE(i)),
          TAMANHORESULTADO);
    }
    plataforma::escrever(saida, "( a, a, f10.4 )", plataforma::sem_brancos_finais(resultado), ";", INDIVIDUODEV(i));
  }
  saida.fechar();
}

}  // namespace SOLUCAO_126
