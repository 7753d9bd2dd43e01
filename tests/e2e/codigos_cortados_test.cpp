// Reports whose tables cut the codes: the clone table of codes 6 to 10 writes 7 characters, the record
// tables of codes 1 to 5 write 9 and the value sections of codes 11, 13 and 14 write 10. When two distinct codes print alike, one
// warning per report names an example and where the whole codes are; codes that stay distinct once
// cut give none.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;
using apoio::linhas_de;

class CodigosCortados : public apoio::TesteEmPasta {
 protected:
  CodigosCortados() : TesteEmPasta("vornace_codigos_cortados_") {}
};

// The file with field `campo` (0-based) of every line after the header replaced by `trocar` of it.
void trocar_campo(const fs::path& arquivo, std::size_t campo, const std::function<std::string(const std::string&)>& trocar) {
  std::string texto;
  bool cabecalho = true;
  for (const auto& l : linhas_de(ler(arquivo))) {
    std::vector<std::string> c;
    std::istringstream campos(l);
    for (std::string w; campos >> w;) c.push_back(w);
    if (!cabecalho) c[campo] = trocar(c[campo]);
    cabecalho = false;
    std::string linha;
    for (const auto& w : c) linha += (linha.empty() ? "" : " ") + w;
    texto += linha + "\n";
  }
  gravar(arquivo, texto);
}

// The code made from a pattern with the number of a code "C1" or "C001".
std::string codigo(const char* padrao, const std::string& antigo) {
  char texto[32];
  std::snprintf(texto, sizeof texto, padrao, std::stoi(antigo.substr(1)));
  return texto;
}

std::string linha_final() { return " A execu\xE7\xE3o terminou com 1 aviso no arquivo de erros \""; }

}  // namespace

// The clone trial with its clones renamed, run with code 6 on both traits and then with codes 14, 13
// and 11. The codes GG2019-001 to GG2019-006 all print "GG2019-" in the clone table, but stay whole in
// the multi-trait reports' ten columns; ENSAIO-2019-001 to 006 print alike in both; 001-GG2019 to
// 006-GG2019 in neither.
TEST_F(CodigosCortados, TabelaDeClonesECodigo14) {
  const std::string antes = " Aviso: o relat\xF3rio \"";
  struct Caso {
    const char* padrao;
    std::string clones;  // the code-6 warning after the report's name; empty: none
    std::string codigo14;  // code 14's, after "ensaio.Res"; empty: none
  };
  const std::string familia = "; os c\xF3" "digos inteiros est\xE3o no arquivo de fam\xEDlia \"ensaio_V000001.Fam\".";
  const std::vector<Caso> casos = {
      {"GG2019-%03d",
       "\" escreve os c\xF3" "digos de clone com 7 caracteres, e 6 c\xF3" "digos distintos saem iguais a outro: "
       "\"GG2019-001\" e \"GG2019-002\" saem ambos como \"GG2019-\"" + familia,
       ""},
      {"ENSAIO-2019-%03d",
       "\" escreve os c\xF3" "digos de clone com 7 caracteres, e 6 c\xF3" "digos distintos saem iguais a outro: "
       "\"ENSAIO-2019-001\" e \"ENSAIO-2019-002\" saem ambos como \"ENSAIO-\"" + familia,
       "\" escreve os c\xF3" "digos de gen\xF3tipo com 10 caracteres, e 6 c\xF3" "digos distintos saem iguais a outro: "
       "\"ENSAIO-2019-001\" e \"ENSAIO-2019-002\" saem ambos como \"ENSAIO-201\"; os c\xF3" "digos inteiros est\xE3o nos "
       "grupos das se\xE7\xF5" "es 8 a 10 deste relat\xF3rio e nos arquivos de fam\xEDlia (como \"ensaio_V000001.Fam\")."},
      {"%03d-GG2019", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.padrao);
    const fs::path p = ensaio(std::string(c.padrao).substr(0, 3));
    const auto renomear = [&c](const std::string& antigo) { return codigo(c.padrao, antigo); };
    trocar_campo(p / "ensaio.txt", 1, renomear);
    trocar_campo(p / "genotipos.txt", 0, renomear);

    Execucao e = apoio::rodar_ensaio(p, {});
    ASSERT_EQ(e.status, 0) << e.erro;
    const std::vector<std::string> relatorio = linhas_de(ler(p / "ensaio_V000001.Res"));
    const std::string primeiro = codigo(c.padrao, "C1").substr(0, 7);
    EXPECT_EQ(std::count_if(relatorio.begin(), relatorio.end(),
                            [&](const std::string& l) { return l.size() > 16 && l.substr(8, 8) == primeiro + " "; }),
              c.clones.empty() ? 1 : 6);
    std::vector<std::string> console = linhas_de(e.saida);
    if (c.clones.empty()) {
      EXPECT_EQ(ler(p / "ensaio.txt.Err"), "");
    } else {
      const std::string aviso = antes + "ensaio_V000001.Res" + c.clones;
      EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1) << e.saida;
      EXPECT_EQ(ler(p / "ensaio.txt.Err"), aviso + "\n");
      EXPECT_EQ(console.back(), linha_final() + "ensaio.txt.Err\".");
    }

    ASSERT_EQ(apoio::rodar_ensaio(p, {{9, "2"}}).status, 0);
    // Code 14's warning names its groups besides the family files, code 11 its selection table and
    // code 13 the family files alone.
    const std::string grupos = "nos grupos das se\xE7\xF5" "es 8 a 10 deste relat\xF3rio e ";
    const std::vector<std::pair<std::string, std::string>> multivariadas = {
        {"14", grupos}, {"13", ""}, {"11", "na tabela de sele\xE7\xE3o deste relat\xF3rio e "}};
    for (const auto& [modelo, onde] : multivariadas) {
      SCOPED_TRACE(modelo);
      gravar(p / "p.par", apoio::parametros_ensaio({{2, modelo}, {3, "A"}}));
      e = executar(p, "p.par", "maior 1.0\nmaior 1.0\n");
      ASSERT_EQ(e.status, 0) << e.erro;
      console = linhas_de(e.saida);
      if (c.codigo14.empty()) {
        EXPECT_EQ(ler(p / "ensaio.txt.Err"), "");
        continue;
      }
      std::string aviso = antes + "ensaio.Res" + c.codigo14;
      aviso.replace(aviso.find(grupos), grupos.size(), onde);
      EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1) << e.saida;
      EXPECT_EQ(ler(p / "ensaio.txt.Err"), aviso + "\n");
    }
  }
}

// The code-1 example with its individuals renamed GG2019-001 to GG2019-030: nine characters leave 29
// of them alike (001 to 009, 010 to 019, 020 to 029). One warning per report, also when the
// cross-validated run writes a table for every group; 001-GG2019 to 030-GG2019 give none.
TEST_F(CodigosCortados, TabelasDeIndividuosDosCodigos1a5) {
  const fs::path exemplo = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo1";
  const std::string aviso =
      " Aviso: o relat\xF3rio \"dados_V000001.Res\" escreve os c\xF3" "digos de indiv\xED" "duo com 9 caracteres, e 29 "
      "c\xF3" "digos distintos saem iguais a outro: \"GG2019-001\" e \"GG2019-002\" saem ambos como \"GG2019-00\"; os "
      "c\xF3" "digos inteiros est\xE3o no arquivo de dados \"dados.txt\" (o primeiro campo de cada registro).";
  for (const char* padrao : {"GG2019-%03d", "%03d-GG2019"}) {
    for (const char* parametros : {"codigo1.par", "codigo1_validacao.par"}) {
      SCOPED_TRACE(std::string(padrao) + " " + parametros);
      const fs::path p = pasta_ / (std::string(padrao).substr(0, 3) + "_" + parametros);
      apoio::copiar_exemplo(exemplo, p);
      trocar_campo(p / "dados.txt", 0, [padrao](const std::string& antigo) { return codigo(padrao, antigo); });
      const Execucao e = executar(p, parametros);
      ASSERT_EQ(e.status, 0) << e.erro;
      const std::vector<std::string> console = linhas_de(e.saida);
      if (std::string(padrao).front() == '%') {
        EXPECT_EQ(ler(p / "dados.txt.Err"), "");
        continue;
      }
      EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1) << e.saida;
      EXPECT_EQ(ler(p / "dados.txt.Err"), aviso + "\n");
      EXPECT_EQ(console.back(), linha_final() + "dados.txt.Err\".");
      const std::string relatorio = ler(p / "dados_V000001.Res");
      EXPECT_NE(relatorio.find(" GG2019-00 "), std::string::npos);
    }
  }
}
