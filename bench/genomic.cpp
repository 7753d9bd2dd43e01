// Benchmark of the genomic matrix step: G = W W' / s into the assembled copy and A1 = G^-1 by one
// factorization and one solve per clone, for 600, 1000 and 2000 clones with 5000 random markers.
// Each size runs in a child process so that its peak memory is its own.
// Usage: bench_genomic [clones ...] [--marcadores M]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "genomic/solucao_126.h"
#include "sparse/fatoracao.h"
#include "sparse/matrizesparsa.h"
#include "sparse/solucao_estrutura.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace {

// Elapsed seconds on the steady clock from t0 to the moment of the call.
double segundos_desde(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sizes the tables for n clones and m markers, allocates the factorization storage and the marker
// arrays, and fills the genotypes. MAXELEMENTOS is the square of MAXEQUACOES: n = 2000 gives 2001
// equations and 4,004,001 elements.
void preparar(int n, int m) {
  CONSTANTES::MAXFAMILIAS = n;
  FAMILIAS::NFAMILIAS = n;
  PARAMETROS::NMARCADORES = m;
  PARAMETROS::ARQMARCADORNOME = "genotipos_bench.txt";
  CONSTANTES::MAXEQUACOES = n + 1;  // the clones and one block, as sized for a clone model
  CONSTANTES::MAXELEMENTOS = CONSTANTES::MAXEQUACOES * CONSTANTES::MAXEQUACOES;
  FATORACAO::FATORACAOALOCAR();
  GENOTIPOS::MARCADOR.alocar(n, m);
  // A fixed seed, so the same n and m always give the same genotypes. Each draw divided by 2^32 is
  // a uniform value in [0, 1).
  std::mt19937 gerador(5555);
  for (int j = 1; j <= m; ++j) {
    // Each marker has its own allele frequency p, which lies in [0.05, 0.95).
    const double p = 0.05 + 0.9 * (gerador() / 4294967296.0);
    for (int i = 1; i <= n; ++i) {
      const double r = gerador() / 4294967296.0;
      float x = 0.0f;
      // About 2% of entries are set to -1. Every other entry counts two draws below p, so it is 0,
      // 1 or 2.
      if (r < 0.02) {
        x = -1.0f;  // missing
      } else {
        x = static_cast<float>((gerador() / 4294967296.0 < p) + (gerador() / 4294967296.0 < p));
      }
      GENOTIPOS::MARCADOR(i, j) = x;
    }
  }
  INVERSASRARIRADUS::A1.alocar(n, n);
  ESTATISTICASMARCADOR::FREQUENCIA.alocar(m);
  ESTATISTICASMARCADOR::HETEROZIGOSE.alocar(m);
  ESTATISTICASMARCADOR::CENTRALIZACAO.alocar(n, m);
}

// Times four phases in turn. The frequencies come first because both the heterozygosity and the
// centering read F.
void executar(int n, int m) {
  preparar(n, m);
  auto& F = ESTATISTICASMARCADOR::FREQUENCIA;
  auto& H = ESTATISTICASMARCADOR::HETEROZIGOSE;
  auto& W = ESTATISTICASMARCADOR::CENTRALIZACAO;

  auto t = std::chrono::steady_clock::now();
  // One equation per clone, although preparar allowed n + 1.
  FATORACAO::NEQUACOES = n;
  FATORACAO::INICIALIZAR_MATRIZESPARSA();
  SOLUCAO_126::CALCULAR_FREQUENCIA_MARCAS(F);
  SOLUCAO_126::CALCULAR_HETEROZIGOSE_MARCAS(F, H);
  SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A(F, W);
  const double t_codigos = segundos_desde(t);

  t = std::chrono::steady_clock::now();
  SOLUCAO_126::MONTAR_MATRIZ_A_RARIRADU(6, H, W);
  const double t_g = segundos_desde(t);

  t = std::chrono::steady_clock::now();
  // The copy and the factorization are timed together as one phase.
  SOLUCAO::MATRIZCOPIAR();
  FATORACAO::FATORA();
  const double t_fatora = segundos_desde(t);

  t = std::chrono::steady_clock::now();
  // A1 is filled by one solve per equation, the count printed beside "RESOLV".
  SOLUCAO_126::MONTAR_INVERSA_MATRIZ_RARIRADU(FATORACAO::NEQUACOES, INVERSASRARIRADUS::A1);
  const double t_inversa = segundos_desde(t);

  // Check: row 1 of G times column 1 of A1 should be 1.
  double soma = FATORACAO::ADIAGONAL(1) * INVERSASRARIRADUS::A1(1, 1);
  // Walks the stored off-diagonal elements of column 1 through the APCOL/APROX chain until an
  // index below 1 is reached.
  for (int e = FATORACAO::APCOL(1); e >= 1; e = FATORACAO::APROX(e))
    soma += FATORACAO::AFORA(e) * INVERSASRARIRADUS::A1(FATORACAO::AFILA(e), 1);

  // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB.
  struct rusage uso {};
  getrusage(RUSAGE_SELF, &uso);
  std::printf("clones %5d  marcadores %5d | codigos %7.3f s | G %7.3f s | copia+FATORA %7.3f s | "
              "inversa (%d RESOLV) %7.3f s | total %7.3f s | pico %7.1f MiB | (G A1)(1,1) - 1 = %.2e\n",
              n, m, t_codigos, t_g, t_fatora, n, t_inversa, t_codigos + t_g + t_fatora + t_inversa,
              uso.ru_maxrss / 1024.0, soma - 1.0);
  std::fflush(stdout);
}

}  // namespace

// Stops at the first child that fails, printing its size and returning 1; later sizes do not run.
int main(int argc, char** argv) {
  std::vector<int> tamanhos;
  int m = 5000;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--marcadores" && a + 1 < argc) {
      m = std::atoi(argv[++a]);
    } else {
      tamanhos.push_back(std::atoi(arg.c_str()));
    }
  }
  if (tamanhos.empty()) tamanhos = {600, 1000, 2000};
  for (int n : tamanhos) {
    const pid_t filho = fork();
    if (filho == 0) {
      executar(n, m);
      // _Exit skips the exit handlers and the stdio flush, which is why executar flushes stdout
      // before returning.
      std::_Exit(0);
    }
    int estado = 0;
    waitpid(filho, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
      std::printf("clones %d: falhou\n", n);
      return 1;
    }
  }
  return 0;
}
