// Benchmark of the genomic clone model (codes 6 and 7) end to end on copies of the real data sets:
// reading, genomic matrices, REML iteration and files. Each case runs in a child process so that
// its peak memory is its own. Reports iterations, time per iteration (with its parts: refresh,
// factorization, the unit-vector solves of the traces), total wall time and peak memory.
//
//   bench_clones            all cases
//   bench_clones <case>     one case: wheat6, wheat7, pine6, pine7, mice6, pine6d (with dominance)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "clones/solucao_g_126.h"
#include "genomic/solucao_126.h"
#include "input/entradadados.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/matrizesparsa.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"

#ifndef VORNACE_DATA
#define VORNACE_DATA "/work/shared/data"
#endif

namespace {

struct Caso {
  const char* nome;
  const char* pasta;
  const char* parametros;
  int modelo;
  double c2parcela;  // replaces record 11 when not negative
  double c2fator4;   // replaces record 12 when not negative
  double h2g = -1.0;  // replaces record 17 when not negative (a dominance block when it differs from H2A)
};

const std::vector<Caso> CASOS = {
    {"wheat6", "wheat", "wheat_code6.par", 6, -1.0, -1.0},
    {"wheat7", "wheat", "wheat_code6.par", 7, 0.0, 0.05},  // environments as factor-4 levels
    {"pine6", "pine", "pine_code6.par", 6, -1.0, -1.0},
    {"pine7", "pine", "pine_code7.par", 7, -1.0, -1.0},
    {"mice6", "mice", "mice_code6.par", 6, -1.0, -1.0},
    {"pine6d", "pine", "pine_code6.par", 6, -1.0, -1.0, 0.4},  // with dominance (not in the default run)
};

using Relogio = std::chrono::steady_clock;
double segundos(Relogio::time_point a, Relogio::time_point b) { return std::chrono::duration<double>(b - a).count(); }

int executar(const Caso& caso) {
  namespace fs = std::filesystem;
  const fs::path origem = fs::path(VORNACE_DATA) / caso.pasta;
  char modelo_pasta[] = "/tmp/bench_clones_XXXXXX";
  const fs::path pasta = mkdtemp(modelo_pasta);
  for (const auto& arquivo : fs::directory_iterator(origem)) {
    const std::string nome = arquivo.path().filename().string();
    if (nome.find("ensaio") != std::string::npos || nome.find("geno") != std::string::npos ||
        nome == caso.parametros) {
      fs::copy_file(arquivo.path(), pasta / nome);
    }
  }
  fs::current_path(pasta);

  std::istringstream entrada("");
  std::ostringstream console;
  plataforma::redirecionar_console(&entrada, &console);
  try {
    const auto t0 = Relogio::now();
    PARAMETROS::TOLERANCIA = PARAMETROS::TOLERANCIA_PADRAO;
    PARAMETROS::LER_PARAMETROS(caso.parametros);
    PARAMETROS::MODELO = caso.modelo;
    if (caso.c2parcela >= 0.0) PARAMETROS::C2PARCELA = caso.c2parcela;
    if (caso.c2fator4 >= 0.0) PARAMETROS::C2FATOR4 = caso.c2fator4;
    if (caso.h2g >= 0.0) PARAMETROS::H2G = caso.h2g;
    CONSTANTES::UNIDADEERR.criar((pasta / "bench.Err").string());
    ENTRADADADOS::DADOSRARIRADU_6(caso.modelo, PARAMETROS::ARQNOME, PARAMETROS::ARQMARCADORNOME);
    const auto t1 = Relogio::now();
    ESTADOREML::USAMATRIZES = true;
    ESTADOREML::USAMATRIZA1 = true;
    double coefz = 1.0, coeffamilia = 1.0;
    SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, PARAMETROS::ARQNOME, caso.modelo);
    const auto t2 = Relogio::now();
    const int equacoes = FATORACAO::NEQUACOES;

    // One more iteration taken apart: refresh, factorization, one solve per clone.
    const auto r0 = Relogio::now();
    SOLUCAO_126::MATRIZREMONTAR_126(caso.modelo);
    const auto r1 = Relogio::now();
    FATORACAO::FATORA();
    const auto r2 = Relogio::now();
    const int nf = FAMILIAS::NFAMILIAS;
    for (int j = 1; j <= nf; ++j) {
      for (int i = 1; i <= FATORACAO::NEQUACOES; ++i) FATORACAO::YSOLUCAO(i) = 0.0;
      FATORACAO::YSOLUCAO(SOLUCAO_126::ESQUEMA.INICIOADITIVO + j) = 1.0;
      FATORACAO::RESOLV();
    }
    const auto r3 = Relogio::now();
    SOLUCAO_126::MATRIZREMONTAR_126(caso.modelo);
    const auto r4 = Relogio::now();
    SOLUCAO_126::SISTEMASOLUCAO_126(caso.modelo);
    const auto r5 = Relogio::now();
    double det = 0, logdet = 0, logl = 0, desvios = 0;
    SOLUCAO_126::CALCULADESVIOS_126(caso.modelo, coefz, det, logdet, logl, desvios);
    const auto r6 = Relogio::now();
    // The additive-matrix step once more (it replaces the equations, so it comes last).
    SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(caso.modelo, PARAMETROS::ARQNOME);
    const auto r7 = Relogio::now();

    struct rusage uso;
    getrusage(RUSAGE_SELF, &uso);
    const int iteracoes = SOLUCAO_126::ITERACOESREALIZADAS;
    std::printf(
        "%-7s code %2d  clones %5d  equations %5d  iterations %5d  read %7.2f s  solver %8.2f s  "
        "total %8.2f s  peak %7.1f MB\n",
        caso.nome, caso.modelo, nf, equacoes, iteracoes, segundos(t0, t1), segundos(t1, t2),
        segundos(t0, t2), uso.ru_maxrss / 1024.0);
    std::printf(
        "        per iteration (measured once): refresh %.4f s  FATORA %.4f s  %d unit solves %.4f s  "
        "refresh + solve pass %.4f s  likelihood %.4f s  (solver time / iterations %.4f s)\n",
        segundos(r0, r1), segundos(r1, r2), nf, segundos(r2, r3), segundos(r4, r5) + segundos(r3, r4),
        segundos(r5, r6), iteracoes > 0 ? segundos(t1, t2) / iteracoes : 0.0);
    std::printf("        set-up: additive matrix step (G, factorization, inverse) %.2f s\n", segundos(r6, r7));
    std::printf("        H2A %.6f  H2G %.6f  VARADITIVA %.6g  VARDOMINANCIA %.6g  VARRESIDUAL %.6g  DEVIANCE %.4f\n",
                PARAMETROS::H2A, PARAMETROS::H2G, COMPONENTESVARIANCIA::VARADITIVA,
                COMPONENTESVARIANCIA::VARDOMINANCIA, COMPONENTESVARIANCIA::VARRESIDUAL,
                COMPONENTESVARIANCIA::DEVIANCE);
  } catch (const plataforma::Parada& p) {
    plataforma::redirecionar_console(nullptr, nullptr);
    std::printf("%-7s stopped with status %d\n", caso.nome, p.status);
    return p.status;
  }
  plataforma::redirecionar_console(nullptr, nullptr);
  std::fflush(stdout);
  fs::current_path("/");
  fs::remove_all(pasta);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    for (const auto& caso : CASOS)
      if (std::strcmp(caso.nome, argv[1]) == 0) return executar(caso);
    std::fprintf(stderr, "unknown case %s\n", argv[1]);
    return 2;
  }
  int falhas = 0;
  for (const auto& caso : CASOS) {
    if (caso.h2g >= 0.0) continue;
    std::fflush(stdout);
    const pid_t filho = fork();
    if (filho == 0) _exit(executar(caso));
    int status = 0;
    waitpid(filho, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++falhas;
  }
  return falhas == 0 ? 0 : 1;
}
