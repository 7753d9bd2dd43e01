// Definitions of the shared module storage.
#include "tables/armazenamento.h"

#include "tables/constantes.h"

namespace GENOTIPOS {
plataforma::Matriz<float> MARCADOR;
}  // namespace GENOTIPOS

namespace PRODUTOSCRUZADOS {
plataforma::Vetor<float> XX;
plataforma::Matriz<float> ZZ;
plataforma::Vetor<float> ZZZ;
plataforma::Vetor<float> WW;
plataforma::Vetor<float> QQ;
plataforma::Matriz<float> XZ;
plataforma::Matriz<float> XW;
plataforma::Matriz<float> XQ;
plataforma::Matriz<float> WZ;
plataforma::Matriz<float> WQ;
plataforma::Matriz<float> ZQ;
plataforma::Vetor<float> Y;
// The sums against Y are held in double precision, while Y and the design cross-products above are
// single precision, so the right-hand sides accumulate with more digits than the terms they are
// built from.
plataforma::Vetor<double> XY;
plataforma::Vetor<double> ZY;
plataforma::Vetor<double> WY;
plataforma::Vetor<double> QY;
}  // namespace PRODUTOSCRUZADOS

namespace SOLUCOES {
plataforma::Vetor<double> A;
plataforma::Vetor<double> B;
plataforma::Vetor<double> C;
plataforma::Vetor<double> D;
plataforma::Vetor<double> Q;
plataforma::Vetor<double> P;
plataforma::Vetor<double> AAUX;
}  // namespace SOLUCOES

namespace INVERSASRARIRADUS {
plataforma::Matriz<double> AA1;
plataforma::Matriz<double> A1;
plataforma::Matriz<double> D1;
// The three log-determinants start at 0, so a likelihood that adds one before its matrix has been
// inverted adds nothing for that effect.
double LOGDETERMINANTEG = 0.0;
double LOGDETERMINANTED = 0.0;
double LOGDETERMINANTEAA = 0.0;
}  // namespace INVERSASRARIRADUS

namespace COMPONENTESVARIANCIA {
// The variance components and the deviance start at 0, which is what any reader gets before a fit
// stores its results.
double VARADITIVA = 0.0;
double VARDOMINANCIA = 0.0;
double VARPARCELA = 0.0;
double VARFATOR4 = 0.0;
double VARFATOR5 = 0.0;
double VARRESIDUAL = 0.0;
double MEDIAGERAL = 0.0;
double DEVIANCE = 0.0;
}  // namespace COMPONENTESVARIANCIA

namespace ESTADOREML {
double LAMBDAADITIVO = 0.0;
double LAMBDADOMINANCIA = 0.0;
double LAMBDAPARCELA = 0.0;
double LAMBDAFATOR4 = 0.0;
double LAMBDAFATOR5 = 0.0;
double TRACO = 0.0;
double TRACOPARCELA = 0.0;
double TRACOFATOR4 = 0.0;
double TRACOFATOR5 = 0.0;
bool USAMATRIZES = false;
bool USAMATRIZA1 = false;
// Widening the float literal gives the value that single precision holds for 1.0E38, which differs
// from the double literal 1.0e38.
double INFINITO = static_cast<double>(1.0e38f);
}  // namespace ESTADOREML

namespace RESULTADOSFAMILIA {
plataforma::Vetor<double> FAMDIAGC22;
plataforma::Vetor<double> VARFAM;
plataforma::Vetor<double> H2FAM_I;
plataforma::Vetor<double> FAMAUX1;
plataforma::Vetor<double> FAMAUX2;

// Each array is tested separately, so a repeated call leaves existing arrays and their contents
// untouched and creates only the missing ones. An array created earlier keeps its size even if
// MAXFAMILIAS has changed since.
void RESULTADOSFAMILIAALOCAR() {
  if (!FAMDIAGC22.existe()) FAMDIAGC22.alocar(CONSTANTES::MAXFAMILIAS);
  if (!VARFAM.existe()) VARFAM.alocar(CONSTANTES::MAXFAMILIAS);
  if (!H2FAM_I.existe()) H2FAM_I.alocar(CONSTANTES::MAXFAMILIAS);
  if (!FAMAUX1.existe()) FAMAUX1.alocar(CONSTANTES::MAXFAMILIAS);
  if (!FAMAUX2.existe()) FAMAUX2.alocar(CONSTANTES::MAXFAMILIAS);
}
}  // namespace RESULTADOSFAMILIA

namespace ACUMULADORESVALIDACAO {
std::int32_t NGRUPOS = 0;
plataforma::Vetor<double> SOMAVALIDACAO;
plataforma::Vetor<double> SOMAMARCADORES;
plataforma::Vetor<double> SOMAVALORES;
plataforma::Vetor<double> VALOR_BMEDIO;
plataforma::Vetor<std::int32_t> NVALIDACOES;
plataforma::Vetor<double> VALOR_Y_CORRIG;
double SOMAMEDIAGERAL = 0.0;
}  // namespace ACUMULADORESVALIDACAO

namespace ESTATISTICASMARCADOR {
plataforma::Vetor<double> FREQUENCIA;
plataforma::Vetor<double> HETEROZIGOSE;
plataforma::Matriz<double> CENTRALIZACAO;
plataforma::Vetor<double> VALOR_1;
plataforma::Vetor<double> VALOR_2;
plataforma::Vetor<double> VALOR_3;
plataforma::Vetor<double> MAF;
plataforma::Vetor<std::int32_t> MARCADOR_NOVO;
plataforma::Vetor<std::string> MARCADOR_ID;
// The two G sums are plain doubles starting at 0, so, unlike the arrays here, they need no
// allocation before use.
double SOMAGDIAGONAL = 0.0;
double SOMAGFORA = 0.0;
}  // namespace ESTATISTICASMARCADOR
