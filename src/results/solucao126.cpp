// The clone-selection report scheme shared by the codes 6 to 10, the correlation of its
// correlation block, and the report of code 6 (inbreeding, effective size, differentiation).
#include "results/solucao126.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/formato.h"
#include "platform/parada.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/execucao.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/ranking.h"

namespace SOLUCAO126 {

namespace {

using plataforma::Vetor;

constexpr double NAO_NUMERO = std::numeric_limits<double>::quiet_NaN();

// Every row layout of the clone table writes the clone's code "a7": its first 7 characters.
constexpr int LARGURACLONE = 7;

// Entry i of a solution vector; 0 outside its extent (a level that does not exist, or an effect
// the model did not fit and whose solutions were not created).
double efeito(const Vetor<double>& v, std::int64_t i) { return (i >= 1 && i <= v.tamanho()) ? v(i) : 0.0; }

// What the report reads from the records of one clone, gathered in one pass over the records in
// the data file's order: their number, the first of them, the sum of their trait values and the sum
// of their deviations y - s from the fitted block, additive, dominance, plot and factor-4 effects.
struct REGISTROSCLONE {
  std::int32_t N = 0;
  std::int32_t PRIMEIRO = 0;
  double SOMAY = 0.0;
  double SOMADESVIO = 0.0;
};

// Entry f (1..NFAMILIAS) for clone f; a record whose clone index lies outside the clones is passed
// over. Each sum starts at its first term, so that a clone of one record carries that record's
// values unchanged.
std::vector<REGISTROSCLONE> registros_dos_clones() {
  using namespace INDIVIDUOS;
  using namespace SOLUCOES;
  const std::int32_t NF = FAMILIAS::NFAMILIAS;
  std::vector<REGISTROSCLONE> r(static_cast<std::size_t>(NF > 0 ? NF : 0) + 1);
  for (std::int32_t i = 1; i <= NINDIVIDUOS; ++i) {
    const std::int32_t f = INDIVIDUOFAMILIA(i);
    if (f < 1 || f > NF) continue;
    const double y = INDIVIDUODIAMETRO(i);
    const double s = (((efeito(B, INDIVIDUOBLOCO(i)) + efeito(A, f)) + efeito(D, f)) + efeito(C, INDIVIDUOPARCELA(i))) +
                     efeito(Q, INDIVIDUOFATOR4(i));
    REGISTROSCLONE& c = r[static_cast<std::size_t>(f)];
    if (c.N == 0) {
      c.PRIMEIRO = i;
      c.SOMAY = y;
      c.SOMADESVIO = y - s;
    } else {
      c.SOMAY += y;
      c.SOMADESVIO += y - s;
    }
    ++c.N;
  }
  return r;
}

// The clone's values of the table: its phenotypic mean (column f), its factor-4 solution (that of
// its first record's level), the mean deviation of its records from their fitted sums and the tree
// number of its first record. A clone without records has no phenotype and no level: NaN, and
// tree number 0.
struct CLONE {
  bool TEMREGISTRO = false;
  double Y = NAO_NUMERO;
  double Q = NAO_NUMERO;
  double DESVIO = NAO_NUMERO;
  std::int32_t ARVORE = 0;
};

CLONE valores_do_clone(const std::vector<REGISTROSCLONE>& registros, std::int32_t f) {
  CLONE c;
  if (f < 1 || static_cast<std::size_t>(f) >= registros.size()) return c;
  const REGISTROSCLONE& r = registros[static_cast<std::size_t>(f)];
  if (r.N == 0) return c;
  const double n = static_cast<double>(r.N);
  c.TEMREGISTRO = true;
  c.Y = r.SOMAY / n;
  c.Q = efeito(SOLUCOES::Q, INDIVIDUOS::INDIVIDUOFATOR4(r.PRIMEIRO));
  c.DESVIO = r.SOMADESVIO / n;
  c.ARVORE = INDIVIDUOS::INDIVIDUOARVORE(r.PRIMEIRO);
  return c;
}

// The variance components of the fit and the total variance of the code.
struct VARIANCIAS {
  double VA, VD, VP, VQ, V5, VE, VF;
};

VARIANCIAS variancias(const DESCRICAORELATORIO& descricao) {
  using namespace COMPONENTESVARIANCIA;
  VARIANCIAS v{VARADITIVA, VARDOMINANCIA, VARPARCELA, VARFATOR4, VARFATOR5, VARRESIDUAL, 0.0};
  v.VF = (((v.VA + v.VP) + v.VD) + v.VQ) + v.VE;
  if (descricao.VFCOMFATOR5) v.VF = v.VF + v.V5;
  return v;
}

// Value of one line of the variance block.
double grandeza(GRANDEZA g, const VARIANCIAS& v) {
  switch (g) {
    case GRANDEZA::VA: return v.VA;
    case GRANDEZA::VD: return v.VD;
    case GRANDEZA::VPARCELA: return v.VP;
    case GRANDEZA::VFATOR4: return v.VQ;
    case GRANDEZA::VFATOR5: return v.V5;
    case GRANDEZA::VE: return v.VE;
    case GRANDEZA::VF: return v.VF;
    case GRANDEZA::H2A: return v.VA / v.VF;
    case GRANDEZA::H2G: return (v.VA + v.VD) / v.VF;
    case GRANDEZA::C2D: return v.VD / v.VF;
    case GRANDEZA::C2PARCELA: return v.VP / v.VF;
    case GRANDEZA::C2FATOR4: return v.VQ / v.VF;
    case GRANDEZA::C2FATOR5: return v.V5 / v.VF;
    case GRANDEZA::R: return (((v.VA + v.VD) + v.VP) + v.VQ) / v.VF;
    case GRANDEZA::RGLOC: {
      const double h2g = (v.VA + v.VD) / v.VF;
      return h2g / (v.V5 / v.VF + h2g);
    }
    case GRANDEZA::MEDIA: return COMPONENTESVARIANCIA::MEDIAGERAL;
  }
  return NAO_NUMERO;
}

// Title and lines of the variance block: the code's REML lines, or the two fixed lines.
void bloco_variancias(plataforma::Saida& res, const DESCRICAORELATORIO& descricao, const VARIANCIAS& v) {
  plataforma::escrever(res, "( //, a, / )", "1. Componentes de Vari\xE2ncia ( REML Individual )");
  if (PARAMETROS::OPCAOREML == 'R') {
    for (const LINHAVARIANCIA& linha : descricao.LINHASREML) {
      const double valor = grandeza(linha.VALOR, v);
      if (linha.VALOR == GRANDEZA::H2G) {
        const double erro = std::sqrt((8.0 * valor) / static_cast<double>(INDIVIDUOS::NINDIVIDUOS));
        plataforma::escrever(res, "( a, f15.6, a, f7.4 )", linha.ROTULO, valor, " +- ", erro);
      } else {
        plataforma::escrever(res, "( a, f15.6 )", linha.ROTULO, valor);
      }
    }
  } else {
    plataforma::escrever(res, "( a, f15.6 )", "   h2          = ", PARAMETROS::H2A);
    plataforma::escrever(res, "( a, f15.6 )", "   M\xE9""dia geral = ", COMPONENTESVARIANCIA::MEDIAGERAL);
  }
}

// The pseudo-records of the clones must fit after the records: otherwise the ranking capacity
// message goes to the console and the error file, and the run stops.
void verificar_capacidade() {
  const std::int64_t necessario =
      static_cast<std::int64_t>(INDIVIDUOS::NINDIVIDUOS) + static_cast<std::int64_t>(FAMILIAS::NFAMILIAS);
  if (necessario > CONSTANTES::MAXINDIVIDUOS || necessario > INDIVIDUOS::INDIVIDUOPROXIMO.tamanho()) {
    CONSTANTES::CAPACIDADERANKING(INDIVIDUOS::NINDIVIDUOS, FAMILIAS::NFAMILIAS, CONSTANTES::MAXINDIVIDUOS);
  }
}

// Pseudo-record NINDIVIDUOS + f per clone f with key g = A(f) + D(f), inserted into the record
// ranking list (descending, ties in clone order, NaN passed over). Returns the slots by rank.
std::vector<std::int32_t> ordenar_clones() {
  using namespace INDIVIDUOS;
  const std::int32_t NI = NINDIVIDUOS;
  const std::int32_t NF = FAMILIAS::NFAMILIAS;
  CLASSIFICACAO::INDIVIDUOLISTALIMPAR(static_cast<std::int64_t>(NI) + NF);
  for (std::int32_t f = 1; f <= NF; ++f) {
    const std::int32_t i = NI + f;
    INDIVIDUOCODIGO(i) = FAMILIAS::FAMILIACODIGO(f);
    INDIVIDUOFAMILIA(i) = f;
    INDIVIDUOVALOR(i) = efeito(SOLUCOES::A, f) + efeito(SOLUCOES::D, f);
    CLASSIFICACAO::INDIVIDUOLISTAINSERIR(i);
  }
  return CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, INICIOLISTA);
}

// Share of the markers whose genotype value of clone f is exactly 1.0 (a heterozygote); a missing
// genotype counts in the denominator only.
double heterozigose_clone(std::int32_t f) {
  const auto& M = GENOTIPOS::MARCADOR;
  std::int32_t contagem = 0;
  for (std::int32_t m = 1; m <= PARAMETROS::NMARCADORES; ++m) {
    if (f <= M.linhas() && m <= M.colunas() && M(f, m) == 1.0f) ++contagem;
  }
  return static_cast<double>(contagem) / static_cast<double>(PARAMETROS::NMARCADORES);
}

// Inbreeding of the clones and the summary values of the clone population (code 6).
struct ENDOGAMIAS {
  Vetor<double> F;  // by rank
  double FMEDIO = 0.0, NEANTERIOR = 0.0, R = 0.0, NE = 0.0, FPOP = 0.0, FST = 0.0;
};

// From the allele frequencies (VALOR_1 := 1 - p per marker, left in module storage), the clones'
// heterozygosity by rank and the two sums of the additive genomic matrix.
ENDOGAMIAS calcular_endogamias(const Vetor<double>& HETEROZIGOSE, std::int32_t K) {
  using namespace ESTATISTICASMARCADOR;
  const std::int32_t NM = PARAMETROS::NMARCADORES;
  const std::int32_t NF = FAMILIAS::NFAMILIAS;
  VALOR_1.alocar(CONSTANTES::MAXMARCADORES > NM ? CONSTANTES::MAXMARCADORES : NM);
  double Sp = 0.0;
  double Sq = 0.0;
  for (std::int32_t m = 1; m <= NM; ++m) {
    const double p = m <= FREQUENCIA.tamanho() ? FREQUENCIA(m) : NAO_NUMERO;
    VALOR_1(m) = 1.0 - p;
    Sp += p;
    Sq += VALOR_1(m);
  }
  const double pm = Sp / static_cast<double>(NM);
  const double qm = Sq / static_cast<double>(NM);
  const double H0 = (pm + pm) * qm;

  ENDOGAMIAS e;
  e.F.alocar(K);
  double SF = 0.0;
  for (std::int32_t k = 1; k <= K; ++k) {
    e.F(k) = (H0 - HETEROZIGOSE(k)) / H0;
    SF += e.F(k);
  }
  e.FMEDIO = SF / static_cast<double>(K);
  e.NEANTERIOR = 1.0 / (e.FMEDIO + e.FMEDIO);
  // Ordered pairs of distinct clones; 64-bit so that no clone count overflows.
  const std::int64_t pares = static_cast<std::int64_t>(NF) * NF - NF;
  e.R = SOMAGFORA / static_cast<double>(pares);
  e.NE = static_cast<double>(NF) / ((1.0 - e.R) + static_cast<double>(NF) * e.R);
  e.FPOP = 1.0 / (e.NE + e.NE);
  e.FST = SOMAGDIAGONAL / static_cast<double>(NF) - 1.0;
  return e;
}

// Summary value printed at the end of a row of its own layout.
double resumo(RESUMO r, const ENDOGAMIAS& e) {
  switch (r) {
    case RESUMO::FMEDIO: return e.FMEDIO;
    case RESUMO::NEANTERIOR: return e.NEANTERIOR;
    case RESUMO::R: return e.R;
    case RESUMO::NE: return e.NE;
    case RESUMO::F: return e.FPOP;
    case RESUMO::FST: return e.FST;
  }
  return NAO_NUMERO;
}

}  // namespace

// Pearson correlation from the sums, the sums of squares and the sum of products over entries
// 1..n, each variance and the covariance divided by n - 1; nothing is guarded.
double CORRELAC(std::int32_t& n, const Vetor<double>& x, const Vetor<double>& y) {
  const double N = static_cast<double>(n);
  double Sx = 0.0, Sy = 0.0, Sxx = 0.0, Syy = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) {
    Sx += x(i);
    Sy += y(i);
    Sxx += x(i) * x(i);
    Syy += y(i) * y(i);
  }
  const double Vx = (Sxx - (Sx * Sx) / N) / static_cast<double>(n - 1);
  const double Vy = (Syy - (Sy * Sy) / N) / static_cast<double>(n - 1);
  double Sxy = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) Sxy += x(i) * y(i);
  const double Cxy = (Sxy - (Sx * Sy) / N) / static_cast<double>(n - 1);
  return Cxy / std::sqrt(Vx * Vy);
}

// Variance block, capacity check, ranking of the clones as pseudo-records by g = A + D, the ten
// correlations, the selection heading and header, the code-6 statistics when described, and one
// row per clone in rank order; closes the result file. Leaves the ranking list in the record table.
void RELATORIO_CLONES(plataforma::Saida& UNIDADERES, const DESCRICAORELATORIO& descricao) {
  using namespace INDIVIDUOS;
  using SOLUCOES::A;
  using SOLUCOES::D;
  std::int32_t NF = FAMILIAS::NFAMILIAS;
  const std::int32_t NI = NINDIVIDUOS;
  const double MEDIA = COMPONENTESVARIANCIA::MEDIAGERAL;

  // Work arrays by rank.
  Vetor<double> VALOR_F(NF), VALOR_A(NF), VALOR_D(NF), VALOR_G(NF), HETEROZIGOSE(NF);

  const VARIANCIAS v = variancias(descricao);
  bloco_variancias(UNIDADERES, descricao, v);

  verificar_capacidade();
  const std::vector<std::int32_t> ordem = ordenar_clones();
  const auto K = static_cast<std::int32_t>(ordem.size());
  const std::vector<REGISTROSCLONE> registros = registros_dos_clones();

  // Ranks of the clones that have records to take f from (a genotyped clone without plants has
  // none).
  std::vector<std::int32_t> com_registro;
  for (std::int32_t k = 1; k <= K; ++k) {
    const std::int32_t i = ordem[static_cast<std::size_t>(k - 1)];
    const std::int32_t f = i - NI;
    const CLONE c = valores_do_clone(registros, f);
    if (c.TEMREGISTRO) com_registro.push_back(k);
    VALOR_F(k) = c.Y;
    VALOR_A(k) = efeito(A, f);
    VALOR_D(k) = efeito(D, f);
    VALOR_G(k) = INDIVIDUOVALOR(i);
    HETEROZIGOSE(k) = heterozigose_clone(f);
  }

  // Correlation block. The correlations with f are taken over the clones that have a record, in
  // rank order; the others over every clone.
  std::int32_t NR = static_cast<std::int32_t>(com_registro.size());
  auto dos_registrados = [&com_registro, NR](const Vetor<double>& v) {
    Vetor<double> r(NR);
    for (std::int32_t j = 1; j <= NR; ++j) r(j) = v(com_registro[static_cast<std::size_t>(j - 1)]);
    return r;
  };
  const Vetor<double> F_R = dos_registrados(VALOR_F), A_R = dos_registrados(VALOR_A),
                      D_R = dos_registrados(VALOR_D), G_R = dos_registrados(VALOR_G),
                      H_R = dos_registrados(HETEROZIGOSE);
  struct PAR {
    const char* ROTULO;
    const Vetor<double>* X;
    const Vetor<double>* Y;
    std::int32_t* N;
  };
  const PAR pares[] = {
      {"   raf         = ", &A_R, &F_R, &NR},          {"   rdf         = ", &D_R, &F_R, &NR},
      {"   rgf         = ", &G_R, &F_R, &NR},          {"   rhf         = ", &H_R, &F_R, &NR},
      {"   rad         = ", &VALOR_A, &VALOR_D, &NF}, {"   rag         = ", &VALOR_A, &VALOR_G, &NF},
      {"   rah         = ", &VALOR_A, &HETEROZIGOSE, &NF}, {"   rdg         = ", &VALOR_D, &VALOR_G, &NF},
      {"   rdh         = ", &VALOR_D, &HETEROZIGOSE, &NF}, {"   rgh         = ", &VALOR_G, &HETEROZIGOSE, &NF},
  };
  for (const PAR& par : pares) {
    plataforma::escrever(UNIDADERES, "( a, f15.6 )", par.ROTULO, CORRELAC(*par.N, *par.X, *par.Y));
  }

  for (int vez = 0; vez < 2; ++vez) plataforma::escrever(UNIDADERES, "( ///, a )", "Sele\xE7\xE3o de Clones");
  plataforma::escrever(UNIDADERES, "( //, 4 a )", descricao.CABECALHO[0], descricao.CABECALHO[1],
                       descricao.CABECALHO[2], descricao.CABECALHO[3]);

  ENDOGAMIAS endogamias;
  if (descricao.ENDOGAMIA) endogamias = calcular_endogamias(HETEROZIGOSE, K);

  // The family file holds the codes that the table cuts.
  std::vector<std::string> codigos;
  for (std::int32_t f = 1; f <= NF; ++f) codigos.push_back(FAMILIAS::FAMILIACODIGO(f));
  CONSTANTES::AVISARCODIGOSCORTADOS(
      EXECUCAO::ARQRESNOME, "clone", LARGURACLONE, codigos,
      "no arquivo de fam\xEDlia \"" + PARAMETROS::NOMESAIDA(PARAMETROS::ARQNOME, PARAMETROS::VARIAVELANALISADA, ".Fam") + "\"");

  // Clone table: Nova Media is u plus the running mean of g down the ranking, and Ganho its rise
  // over the Nova Media of every clone (the last row's), the same running sum taken to the end.
  double SOMATODOS = 0.0;
  for (std::int32_t i : ordem) SOMATODOS += INDIVIDUOVALOR(i);
  const double NOVAMEDIATODOS = SOMATODOS / static_cast<double>(K) + MEDIA;
  const double RAZAOFATOR4 = COMPONENTESVARIANCIA::VARFATOR4 / COMPONENTESVARIANCIA::VARRESIDUAL;
  double S = 0.0;
  for (std::int32_t k = 1; k <= K; ++k) {
    const std::int32_t i = ordem[static_cast<std::size_t>(k - 1)];
    const std::int32_t f = i - NI;
    const CLONE c = valores_do_clone(registros, f);
    const double a = efeito(A, f);
    const double d = efeito(D, f);
    const double g = INDIVIDUOVALOR(i);
    const double q = c.Q;
    S += g;
    const double NOVAMEDIA = S / static_cast<double>(k) + MEDIA;
    const double GANHO = NOVAMEDIA - NOVAMEDIATODOS;

    std::vector<double> valores = {c.Y, a, d, g, g + MEDIA, GANHO, NOVAMEDIA, HETEROZIGOSE(k)};
    for (COLUNA coluna : descricao.COLUNAS) {
      switch (coluna) {
        case COLUNA::ENDOGAMIA: valores.push_back(endogamias.F(k)); break;
        case COLUNA::PEDFAM: valores.push_back(q); break;
        case COLUNA::GT: valores.push_back(q + g); break;
        case COLUNA::GTT:
          // Factor-4 to residual variance ratio times the clone's mean deviation from its fit.
          valores.push_back((q + g) + RAZAOFATOR4 * c.DESVIO);
          break;
        case COLUNA::TERCEIRO: valores.push_back(efeito(SOLUCOES::P, f)); break;
        case COLUNA::TOTAL: valores.push_back(efeito(SOLUCOES::P, f) + g); break;
      }
    }

    const char* formato = descricao.FORMATOLINHA;
    const char* texto = nullptr;
    for (const LINHAPOSTO& linha : descricao.LINHASPOSTO) {
      if (linha.POSTO != k) continue;
      formato = linha.FORMATO;
      for (RESUMO x : linha.VALORES) valores.push_back(resumo(x, endogamias));
      texto = linha.TEXTO;
    }

    plataforma::ListaItens itens;
    plataforma::detalhe::acrescentar_item(itens, k);
    plataforma::detalhe::acrescentar_item(itens, FAMILIAS::FAMILIACODIGO(INDIVIDUOFAMILIA(i)));
    if (descricao.LOCAL) plataforma::detalhe::acrescentar_item(itens, c.ARVORE);
    plataforma::detalhe::acrescentar_item(itens, valores);
    if (texto != nullptr) plataforma::detalhe::acrescentar_item(itens, texto);
    plataforma::escrever_lista(UNIDADERES, formato, itens);
  }

  UNIDADERES.fechar();
}

// Code 6: the scheme's five-component variance block, and the inbreeding column with the
// population summary at the end of rows 1, 4 and 7 under the heads of the header and rows 3 and 6.
const DESCRICAORELATORIO RELATORIO6 = {
    false,
    {{"   Va          = ", GRANDEZA::VA},
     {"   Vd          = ", GRANDEZA::VD},
     {"   Ve          = ", GRANDEZA::VE},
     {"   Vf          = ", GRANDEZA::VF},
     {"   h2a         = ", GRANDEZA::H2A},
     {"   h2g         = ", GRANDEZA::H2G},
     {"   c2d         = ", GRANDEZA::C2D},
     {"   M\xE9""dia geral = ", GRANDEZA::MEDIA}},
    {"  Ordem   Clone", "          f          a          d          g",
     "      u + g     Ganho  Nova M\xE9""dia  Heterozigose", "   Endogamia F       F Medio   Ne anterior"},
    true,
    false,
    {COLUNA::ENDOGAMIA},
    "(i7,1x,a7,1x,6(f10.4,1x),3(f10.4,4x))",
    {{1, "( i7,1x,a7,1x, 6 ( f10.4,1x ), 5 ( f10.4,4x ) )", {RESUMO::FMEDIO, RESUMO::NEANTERIOR}, nullptr},
     {3, "( i7,1x,a7,1x,6(f10.4,1x),3(f10.4,4x),2a )", {}, "      r             Ne"},
     {4, "( i7,1x,a7,1x,6(f10.4,1x),5(f10.4,4x) )", {RESUMO::R, RESUMO::NE}, nullptr},
     {6, "( i7,1x,a7,1x, 6(f10.4,1x),3(f10.4,4x),2a )", {}, "      F            Fst"},
     {7, "(i7,1x,a7,1x, 6(f10.4,1x),5(f10.4,4x),2a)", {RESUMO::F, RESUMO::FST}, nullptr}},
};

// Report of code 6 on the result file; closes it.
void RESOLVER126(plataforma::Saida& UNIDADERES) { RELATORIO_CLONES(UNIDADERES, RELATORIO6); }

}  // namespace SOLUCAO126
