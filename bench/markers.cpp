// Benchmark of the marker model: code 1 with REML on a copy of the wheat data (599 records, 1279
// markers: a dense system of 1280 equations, factored and solved 1280 times per iteration).
// Usage: bench_markers [folder with wheat_code1.par and wheat_dados.txt] [parameter file]
// With a parameter file of that folder (say wheat_code1_cv_fixed.par) the whole path of codes 1 to
// 5 runs instead and its wall time is reported; the result file stays in the temporary folder.
// Reports wall time of the assembly and of the whole fit, the number of iterations, the time per
// iteration (with one factorization and one unit-vector solve timed apart) and the peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "input/entradadados.h"
#include "markers/caminho.h"
#include "markers/solucao_marcadores.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/execucao.h"
#include "tables/parametros.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const fs::path origem =
      argc > 1 ? fs::path(argv[1]) : fs::path(__FILE__).parent_path().parent_path().parent_path() / "shared/data/wheat";
  const fs::path pasta = fs::temp_directory_path() / "vornace_bench_markers";
  fs::create_directories(pasta);
  const std::string par = argc > 2 ? argv[2] : "wheat_code1.par";
  for (const std::string& nome : {par, std::string("wheat_dados.txt")}) {
    fs::copy_file(origem / nome, pasta / nome, fs::copy_options::overwrite_existing);
  }
  fs::current_path(pasta);

  std::ostringstream console;
  std::istringstream respostas("n\n");
  plataforma::redirecionar_console(&respostas, &console);
  try {
    PARAMETROS::LER_PARAMETROS(par);
    CONSTANTES::UNIDADEERR.criar("bench.Err");
    EXECUCAO::COEFZ = 1.0;
    EXECUCAO::COEFFAMILIA = 1.0;
    ENTRADADADOS::DADOSRARIRADU(PARAMETROS::MODELO, PARAMETROS::ARQNOME);
    if (PARAMETROS::MODELO >= 2 && PARAMETROS::MODELO <= 4) ENTRADADADOS::DADOSMARCADOR(PARAMETROS::ARQMARCADORNOME);
    if (argc > 2) {
      EXECUCAO::ARQUIVORES.criar("bench.Res");
      EXECUCAO::UNIDADERES = &EXECUCAO::ARQUIVORES;
      const auto inicio = std::chrono::steady_clock::now();
      CAMINHO_MARCADORES();
      const auto fim = std::chrono::steady_clock::now();
      EXECUCAO::ARQUIVORES.fechar();
      rusage uso{};
      getrusage(RUSAGE_SELF, &uso);
      std::printf("path of %s       : %.3f s (result in %s)\n", par.c_str(),
                  std::chrono::duration<double>(fim - inicio).count(), (pasta / "bench.Res").c_str());
      std::printf("peak memory          : %.1f MiB\n", static_cast<double>(uso.ru_maxrss) / 1024.0);
      plataforma::redirecionar_console(nullptr, nullptr);
      return 0;
    }

    // The assembly alone, then the whole fit (assembly and iterations).
    const auto t0 = std::chrono::steady_clock::now();
    SOLUCAO::MATRIZMONTAR(0, 1.0, 0);
    const auto t1 = std::chrono::steady_clock::now();
    // One factorization and one solve, to separate the engine's parts of an iteration.
    SOLUCAO::MATRIZREMONTAR();
    FATORACAO::FATORA();
    const auto t2 = std::chrono::steady_clock::now();
    for (int i = 1; i <= FATORACAO::NEQUACOES; ++i) FATORACAO::YSOLUCAO(i) = (i == 2) ? 1.0 : 0.0;
    FATORACAO::RESOLV();
    const auto t3 = std::chrono::steady_clock::now();

    const auto t4 = std::chrono::steady_clock::now();
    SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, PARAMETROS::MODELO, 0);
    const auto t5 = std::chrono::steady_clock::now();

    const auto s = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    const double ajuste = s(t4, t5);
    const double montagem = s(t0, t1);
    const int iteracoes = SOLUCAO::ITERACOESAJUSTE;
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("equations            : %d\n", FATORACAO::NEQUACOES);
    std::printf("assembly (once)      : %.3f s\n", montagem);
    std::printf("one factorization    : %.3f s\n", s(t1, t2));
    std::printf("one unit solve       : %.6f s (x %d per iteration)\n", s(t2, t3), FATORACAO::NEQUACOES - 1);
    std::printf("fit wall time        : %.3f s\n", ajuste);
    std::printf("iterations           : %d\n", iteracoes);
    std::printf("time per iteration   : %.3f s\n", (ajuste - montagem) / iteracoes);
    std::printf("H2A                  : %.9f\n", PARAMETROS::H2A);
    std::printf("peak memory          : %.1f MiB\n", static_cast<double>(uso.ru_maxrss) / 1024.0);
  } catch (const plataforma::Parada& p) {
    plataforma::redirecionar_console(nullptr, nullptr);
    std::fprintf(stderr, "run stopped with status %d\n%s\n", p.status, console.str().c_str());
    return p.status;
  }
  plataforma::redirecionar_console(nullptr, nullptr);
  return 0;
}
