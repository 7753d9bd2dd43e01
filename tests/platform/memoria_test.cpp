// The memory a run may take: control-group limits read from fixture trees in both hierarchies, the
// process limits set in a child process, and the smallest of all with the name of its source; byte
// counts as the messages write them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "comum/pasta_temporaria.h"
#include "platform/memoria.h"

namespace fs = std::filesystem;
using namespace plataforma;

namespace {

// In a child process: sets the limit, then writes the memory of the run and its source to the error
// stream; exits 0 when the limit reads back as set.
[[noreturn]] void medir_sob_limite(int recurso, rlim_t bytes) {
  const rlimit r{bytes, bytes};
  if (setrlimit(recurso, &r) != 0) std::_Exit(3);
  const MemoriaDaExecucao m = memoria_da_execucao();
  std::fprintf(stderr, "%lld %s", static_cast<long long>(m.bytes), m.origem.c_str());
  std::_Exit(limite_do_processo(recurso) == static_cast<std::int64_t>(bytes) ? 0 : 4);
}

// A fixture tree: the text of /proc/self/cgroup and the limit files under a cgroup root.
class Grupos : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste_comum::nova_pasta("vn_memoria_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta_ / "raiz");
  }
  void TearDown() override {
    fixar_grupos(std::nullopt, std::nullopt);
    fixar_memoria_da_maquina(std::nullopt);
  }
  // Writes the groups file and the limit files (paths relative to the root), returns the limit read.
  std::int64_t ler(const std::string& grupos, const std::map<std::string, std::string>& limites) {
    fs::remove_all(pasta_ / "raiz");
    fs::create_directories(pasta_ / "raiz");
    std::ofstream(pasta_ / "cgroup") << grupos;
    for (const auto& [caminho, texto] : limites) {
      fs::create_directories((pasta_ / "raiz" / caminho).parent_path());
      std::ofstream(pasta_ / "raiz" / caminho) << texto;
    }
    return limite_dos_grupos((pasta_ / "cgroup").string(), (pasta_ / "raiz").string());
  }
  fs::path pasta_;
};

TEST_F(Grupos, LimiteDeCadaHierarquiaEDosGruposAcima) {
  struct Caso {
    const char* nome;
    std::string grupos;
    std::map<std::string, std::string> limites;
    std::int64_t esperado;
  };
  const std::string V1_SEM_LIMITE = "9223372036854771712\n";
  const std::vector<Caso> casos = {
      {"unificada, limite do grupo acima", "0::/lote/tarefa\n",
       {{"lote/memory.max", "8000000000\n"}, {"lote/tarefa/memory.max", "max\n"}}, 8000000000},
      {"unificada, limite do proprio grupo menor", "0::/lote/tarefa\n",
       {{"lote/memory.max", "8000000000\n"}, {"lote/tarefa/memory.max", "2000000000\n"}}, 2000000000},
      {"unificada, na raiz (container)", "0::/\n", {{"memory.max", "4294967296\n"}}, 4294967296},
      {"unificada sem limite", "0::/lote\n", {{"lote/memory.max", "max\n"}}, -1},
      {"antiga", "4:memory:/process_api/x\n1:cpu:/\n",
       {{"memory/process_api/x/memory.limit_in_bytes", "3000000000\n"},
        {"memory/memory.limit_in_bytes", V1_SEM_LIMITE}}, 3000000000},
      {"antiga, controladores juntos", "3:cpu,memory:/a\n", {{"memory/a/memory.limit_in_bytes", "1500000000\n"}},
       1500000000},
      {"antiga sem limite", "4:memory:/a\n", {{"memory/a/memory.limit_in_bytes", V1_SEM_LIMITE}}, -1},
      {"outro controlador nao conta", "2:cpu:/a\n", {{"memory/a/memory.limit_in_bytes", "1000\n"}}, -1},
      {"as duas: a menor", "4:memory:/a\n0::/b\n",
       {{"memory/a/memory.limit_in_bytes", "6000000000\n"}, {"b/memory.max", "5000000000\n"}}, 5000000000},
      {"nenhum arquivo", "0::/c\n", {}, -1},
  };
  for (const auto& c : casos) EXPECT_EQ(ler(c.grupos, c.limites), c.esperado) << c.nome;
  EXPECT_EQ(limite_dos_grupos((pasta_ / "inexistente").string(), (pasta_ / "raiz").string()), -1);
}

TEST_F(Grupos, AMenorDasFontesComSeuNome) {
  ler("0::/lote\n", {{"lote/memory.max", "8000000000\n"}});
  fixar_grupos((pasta_ / "cgroup").string(), (pasta_ / "raiz").string());
  fixar_memoria_da_maquina(16000000000);
  if (limite_do_processo(RLIMIT_AS) >= 0 || limite_do_processo(RLIMIT_DATA) >= 0) {
    GTEST_SKIP() << "the tests run under an address-space or data limit";
  }
  MemoriaDaExecucao m = memoria_da_execucao();
  EXPECT_EQ(m.bytes, 8000000000);
  EXPECT_EQ(m.origem, "limite de mem\xF3ria do cgroup");

  fixar_memoria_da_maquina(4000000000);
  m = memoria_da_execucao();
  EXPECT_EQ(m.bytes, 4000000000);
  EXPECT_EQ(m.origem, "");

  // The process limits, set in a child process so that this one keeps its own.
  fixar_memoria_da_maquina(16000000000);
  struct Limite {
    int recurso;
    rlim_t bytes;
    const char* origem;
  };
  for (const Limite& l : {Limite{RLIMIT_AS, 6000000000, "limite de espa\xE7o de endere\xE7" "amento, ulimit -v"},
                          Limite{RLIMIT_DATA, 7000000000, "limite de dados, ulimit -d"}}) {
    EXPECT_EXIT(medir_sob_limite(l.recurso, l.bytes), ::testing::ExitedWithCode(0),
                std::to_string(l.bytes) + " " + l.origem);
  }
}

// Megabytes (10^6 bytes) with one decimal below 1 GB, gigabytes (10^9 bytes) from the first count that
// would round to 1000.0 MB: 999,949,999 bytes are 999.949999 MB, 999,950,000 are 0.99995 GB.
TEST(TextoDeMemoria, MegabytesAbaixoDe1GBEGigabytesDaiEmDiante) {
  const std::vector<std::pair<std::int64_t, std::string>> casos = {
      {0, "0.0 MB"},
      {49999, "0.0 MB"},
      {100000000, "100.0 MB"},
      {102440376, "102.4 MB"},
      {524288000, "524.3 MB"},
      {999949999, "999.9 MB"},
      {999950000, "1.0 GB"},
      {1000000000, "1.0 GB"},
      {1730000000, "1.7 GB"},
      {360100000000, "360.1 GB"},
  };
  for (const auto& [bytes, texto] : casos) EXPECT_EQ(texto_de_memoria(bytes), texto) << bytes;
}

}  // namespace
