#include <cstdint>
#include <string>

#include "eispack/eispack.h"
#include "eispack/indices.h"
#include "platform/arquivos.h"
#include "platform/arranjos.h"
#include "platform/formato.h"
#include "platform/parada.h"

using eispack_interno::mat;
using eispack_interno::parar_dimensao;
using eispack_interno::vet;

namespace eispack_interno {

void parar_dimensao(const char* rotina, std::int32_t NM, std::int32_t N) {
  plataforma::parar(1, plataforma::formatar("( a, a, i0, a, i0, a )", rotina, ": ordem da matriz (", N,
                                            ") fora dos limites da dimensao declarada (", NM, ")"));
}

}  // namespace eispack_interno

// Eigenvalues, largest first, and eigenvectors (row i of AUTOVETORES for AUTOVALORES(i)) of the
// symmetric matrix in MATRIZ, decomposed by RSM on a copy of its lower triangle; everything outside
// the leading N values and N x N block is zero. Writes the eigen file: N, the matrix by rows, the
// eigenvalues and the eigenvectors, each record in "( 20f15.7 )". Returns the error result of RSM;
// when an eigenvector was not found the file ends after the matrix.
std::int32_t AUTOVALORESVETORES(std::int32_t NM, std::int32_t N, const double* MATRIZ_, double* AUTOVALORES_,
                                double* AUTOVETORES_, const std::string& NOME) {
  if (N < 0 || N > NM) parar_dimensao("AUTOVALORESVETORES", NM, N);
  const auto MATRIZ = mat(MATRIZ_, NM);
  const auto AUTOVALORES = vet(AUTOVALORES_);
  const auto AUTOVETORES = mat(AUTOVETORES_, NM);

  // The name at its full length, without trailing blanks (leading blanks stay).
  const auto fim = NOME.find_last_not_of(' ');
  const std::string nome_arquivo = (fim == std::string::npos ? std::string() : NOME.substr(0, fim + 1)) + "_Autov.Dad";
  plataforma::Saida arquivo;
  arquivo.criar_substituindo(nome_arquivo);

  // Work storage of this call; IWORK starts zeroed so that an eigenvalue that the implicit QL step
  // left unconverged carries no submatrix number and gets no vector.
  plataforma::Matriz<double> A(NM, N);
  plataforma::Matriz<double> R(NM, N);
  plataforma::Vetor<double> AV_R(N);
  plataforma::Vetor<double> AV_I(8 * static_cast<std::int64_t>(N));
  plataforma::Vetor<std::int32_t> IWORK(N);
  IWORK.preencher(0);

  for (std::int32_t i = 1; i <= NM; ++i) AUTOVALORES(i) = 0.0;
  for (std::int32_t j = 1; j <= NM; ++j)
    for (std::int32_t i = 1; i <= NM; ++i) AUTOVETORES(i, j) = 0.0;

  plataforma::escrever(arquivo, "( i )", N);

  plataforma::Vetor<double> linha(N);
  for (std::int32_t i = 1; i <= N; ++i) {
    AV_R(i) = 0.0;
    AV_I(i) = 0.0;
    for (std::int32_t j = 1; j <= N; ++j) linha(j) = MATRIZ(i, j);
    plataforma::escrever(arquivo, "( 20f15.7 )", linha.todos());
    for (std::int32_t j = 1; j <= N; ++j) {
      A(i, j) = MATRIZ(i, j);
      R(i, j) = 0.0;
    }
  }

  // Positions RSM did not fill keep the zeros set above.
  std::int32_t IERR = 0;
  RSM(NM, N, A.dados(), AV_R.dados(), N, R.dados(), AV_I.dados(), IWORK.dados(), IERR);

  // RSM gives ascending order, one vector per column; turn it into largest first, one per row.
  for (std::int32_t i = 1; i <= N; ++i) {
    AUTOVALORES(i) = AV_R(N + 1 - i);
    for (std::int32_t j = 1; j <= N; ++j) AUTOVETORES(i, j) = R(j, N + 1 - i);
  }

  // A vector that was not found (a zero column of R) never reaches the file; the caller stops.
  if (IERR < 0) {
    arquivo.fechar();
    return IERR;
  }

  plataforma::escrever(arquivo, "( /, /, a )", "Autovalores");
  for (std::int32_t j = 1; j <= N; ++j) linha(j) = AUTOVALORES(j);
  plataforma::escrever(arquivo, "( 20f15.7 )", linha.todos());

  plataforma::escrever(arquivo, "( /, /, a )", "Autovetores");
  for (std::int32_t i = 1; i <= N; ++i) {
    for (std::int32_t j = 1; j <= N; ++j) linha(j) = AUTOVETORES(i, j);
    plataforma::escrever(arquivo, "( 20f15.7 )", linha.todos());
  }

  arquivo.fechar();
  return IERR;
}

std::int32_t AUTOVALORESVETORES(std::int32_t NM, std::int32_t N, const plataforma::Matriz<double>& MATRIZ,
                                plataforma::Vetor<double>& AUTOVALORES, plataforma::Matriz<double>& AUTOVETORES,
                                const std::string& NOME) {
  if (N < 0 || N > NM || MATRIZ.linhas() != NM || MATRIZ.colunas() < N || AUTOVETORES.linhas() != NM ||
      AUTOVETORES.colunas() < NM || AUTOVALORES.tamanho() < NM)
    parar_dimensao("AUTOVALORESVETORES", NM, N);
  return AUTOVALORESVETORES(NM, N, MATRIZ.dados(), AUTOVALORES.dados(), AUTOVETORES.dados(), NOME);
}
