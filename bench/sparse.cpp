// Benchmark of the sparse equation engine on the shapes the clone models produce: a fully dense
// symmetric positive-definite system (the genomic block) and a block-diagonal system with a border
// coupled to every equation (blocks of clones plus fixed effects). Each system is factored once and
// solved for every unit vector, as the trace computation does: by the engine's default block solves
// (the plain transcription's numbers bit for bit), and with the inverse of the dense block's Schur
// complement switched on ("com inversa": equal only up to rounding). Compared with a plain dense
// LDL' written here and, when available, LAPACK dpotrf/dpotrs. Each measurement
// runs in a child process so that its peak resident memory (getrusage) is its own; the peak
// includes the 8 n^2 bytes of the generated matrix. Usage: bench_sparse [n ...] (default 500 1000 2000).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"
#include "sparse/solucao_estrutura.h"
#include "tables/constantes.h"

#ifdef VORNACE_HAS_LAPACK
extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
extern "C" void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda, double* b,
                        const int* ldb, int* info);
#endif

namespace {

using Relogio = std::chrono::steady_clock;

double segundos(Relogio::time_point a, Relogio::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double pico_mb() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_maxrss) / 1024.0;
}

// Dense symmetric matrix by columns: "denso" random off-diagonals with a dominant diagonal;
// "blocos" dense diagonal blocks of 100 equations plus a border of 5% coupled to everything.
std::vector<double> gerar(const std::string& forma, int n) {
  std::mt19937 g(1234);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> M(static_cast<std::size_t>(n) * n, 0.0);
  auto at = [&](int i, int j) -> double& { return M[i + static_cast<std::size_t>(j) * n]; };
  const int borda = forma == "denso" ? n : std::max(1, n / 20);
  const int tamanho = 100;
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) {
      const bool acoplado = forma == "denso" || i >= n - borda || (i / tamanho == j / tamanho);
      if (acoplado) at(i, j) = at(j, i) = u(g);
    }
  for (int i = 0; i < n; ++i) {
    double s = 1.0;
    for (int j = 0; j < n; ++j)
      if (j != i) s += std::fabs(at(i, j));
    at(i, i) = s;
  }
  return M;
}

struct Resultado {
  double fatorar = 0, resolver = 0, traco = 0;
};

Resultado motor(const std::vector<double>& M, int n) {
  using namespace FATORACAO;
  CONSTANTES::MAXEQUACOES = n;
  CONSTANTES::MAXELEMENTOS = n * n;
  FATORACAOALOCAR();
  INICIALIZAR_MATRIZESPARSA();
  NEQUACOES = n;
  std::int32_t k = 0;
  for (int i = 1; i <= n; ++i) {
    ASEQP(i) = i;
    ADIAGONAL(i) = M[(i - 1) + static_cast<std::size_t>(i - 1) * n];
    for (int j = 1; j <= n; ++j)
      if (j != i) AELEMENTOINCLUIRDUPLO(M[(i - 1) + static_cast<std::size_t>(j - 1) * n], i, j, k);
  }
  SOLUCAO::MATRIZCOPIAR();
  Resultado r;
  const auto t0 = Relogio::now();
  FATORA();
  const auto t1 = Relogio::now();
  for (int c = 1; c <= n; ++c) {
    for (int i = 1; i <= n; ++i) YSOLUCAO(i) = 0.0;
    YSOLUCAO(c) = 1.0;
    RESOLV();
    r.traco += YSOLUCAO(c);
  }
  const auto t2 = Relogio::now();
  r.fatorar = segundos(t0, t1);
  r.resolver = segundos(t1, t2);
  return r;
}

// Plain dense LDL' (right-looking, unit lower L and pivots D), then the solves one unit vector at a
// time: forward with L, scaling by D, backward with L'.
Resultado ldlt_simples(std::vector<double> A, int n) {
  auto at = [&](int i, int j) -> double& { return A[i + static_cast<std::size_t>(j) * n]; };
  Resultado r;
  const auto t0 = Relogio::now();
  std::vector<double> d(n);
  for (int j = 0; j < n; ++j) {
    d[j] = at(j, j);
    for (int i = j + 1; i < n; ++i) at(i, j) /= d[j];
    for (int k = j + 1; k < n; ++k) {
      const double f = at(k, j) * d[j];
      for (int i = k; i < n; ++i) at(i, k) -= at(i, j) * f;
    }
  }
  const auto t1 = Relogio::now();
  std::vector<double> x(n);
  for (int c = 0; c < n; ++c) {
    for (int i = 0; i < n; ++i) x[i] = i == c ? 1.0 : 0.0;
    for (int j = 0; j < n; ++j)
      for (int i = j + 1; i < n; ++i) x[i] -= at(i, j) * x[j];
    for (int i = 0; i < n; ++i) x[i] /= d[i];
    for (int j = n - 1; j >= 0; --j) {
      double s = x[j];
      for (int i = j + 1; i < n; ++i) s -= at(i, j) * x[i];
      x[j] = s;
    }
    r.traco += x[c];
  }
  const auto t2 = Relogio::now();
  r.fatorar = segundos(t0, t1);
  r.resolver = segundos(t1, t2);
  return r;
}

#ifdef VORNACE_HAS_LAPACK
Resultado lapack(std::vector<double> A, int n) {
  Resultado r;
  const char uplo = 'L';
  int info = 0;
  const auto t0 = Relogio::now();
  dpotrf_(&uplo, &n, A.data(), &n, &info);
  const auto t1 = Relogio::now();
  std::vector<double> x(n);
  const int um = 1;
  for (int c = 0; c < n; ++c) {
    for (int i = 0; i < n; ++i) x[i] = i == c ? 1.0 : 0.0;
    dpotrs_(&uplo, &n, &um, A.data(), &n, x.data(), &n, &info);
    r.traco += x[c];
  }
  const auto t2 = Relogio::now();
  r.fatorar = segundos(t0, t1);
  r.resolver = segundos(t1, t2);
  return r;
}
#endif

// Runs one measurement in a child process and prints its line.
template <class F>
void medir(const char* forma, int n, const char* metodo, F&& f) {
  std::fflush(stdout);
  const pid_t filho = fork();
  if (filho == 0) {
    const std::vector<double> M = gerar(forma, n);
    const Resultado r = f(M, n);
    std::printf("%-7s %5d  %-14s fatorar %8.3f s  resolver %8.3f s  total %8.3f s  pico %8.1f MB  traco %.15e\n", forma, n,
                metodo, r.fatorar, r.resolver, r.fatorar + r.resolver, pico_mb(), r.traco);
    std::fflush(stdout);
    std::_Exit(0);
  }
  int estado = 0;
  waitpid(filho, &estado, 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> tamanhos = {500, 1000, 2000};
  if (argc > 1) {
    tamanhos.clear();
    for (int a = 1; a < argc; ++a) tamanhos.push_back(std::atoi(argv[a]));
  }
  std::printf("matriz densa de referencia: 8 n^2 bytes (n = 2000: %.1f MB)\n", 8.0 * 2000 * 2000 / 1048576.0);
  for (const char* forma : {"denso", "blocos"}) {
    for (int n : tamanhos) {
      medir(forma, n, "FATORACAO", motor);
      medir(forma, n, "com inversa", [](const std::vector<double>& M, int n_) {
        FATORACAO::interno::INVERSA_DO_BLOCO = true;
        return motor(M, n_);
      });
      medir(forma, n, "LDLt simples", ldlt_simples);
#ifdef VORNACE_HAS_LAPACK
      medir(forma, n, "LAPACK", lapack);
#endif
    }
  }
  return 0;
}
