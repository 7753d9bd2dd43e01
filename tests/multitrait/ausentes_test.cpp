// Family files that do not fit together: a trait file that lacks genotypes listed by another one
// (the values stay 0.0, a warning names the file, the count and the first codes), and codes 11 and
// 12 that find no family file at all (the run stops naming the root and the names looked for).
#include "multitrait/apoio.h"
#include "multitrait/comum.h"

namespace {

using teste::Ambiente;
using teste::ArquivoErro;
using teste::linhas_de;

// The warning lines of the console (the collection also names every family file it reads there).
std::vector<std::string> avisos_de(const std::string& texto) {
  std::vector<std::string> v;
  for (const std::string& l : linhas_de(texto)) {
    if (l.rfind(" Aviso:", 0) == 0) v.push_back(l);
  }
  return v;
}

// 24 clones E01 .. E24 with value base + k.
teste::Genotipos clones(int primeiro, int ultimo, double base) {
  teste::Genotipos g;
  for (int k = primeiro; k <= ultimo; ++k) {
    char codigo[8];
    std::snprintf(codigo, sizeof codigo, "E%02d", k);
    g.push_back({codigo, base + k});
  }
  return g;
}

// Trait 2's file cut after 17 of the 24 clones: every model keeps 0.0 for E18 .. E24 in trait 2,
// and warns once, on the console and in the error file, with the file, the count and five codes.
TEST(Ausentes, ArquivoCortadoAvisaEMantemZero) {
  for (int modelo : {101, 102, 103, 104}) {
    Ambiente amb("ausentes_" + std::to_string(modelo));
    ArquivoErro err(amb);
    amb.familia(1, clones(1, 24, 10.0));
    amb.familia(2, clones(1, 17, 100.0));
    plataforma::Matriz<double> VALOR;
    plataforma::Vetor<std::int32_t> VARIAVEL;
    MULTIVARIADA::ColetaConfig config;
    config.MODELO = modelo;
    ASSERT_EQ(MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL), 2);
    ASSERT_EQ(FAMILIAS::NFAMILIAS, 24);
    for (int j = 1; j <= 24; ++j) {
      EXPECT_EQ(VALOR(1, j), 10.0 + j);
      EXPECT_EQ(VALOR(2, j), j <= 17 ? 100.0 + j : 0.0) << modelo << " " << j;
    }
    const std::string aviso = " Aviso: o arquivo de fam\xEDlia " + (amb.pasta / "ensaio_V000002.Fam").string() +
                              " n\xE3o tem 7 dos 24 gen\xF3tipos (E18, E19, E20, E21, E22, ...); eles entram com "
                              "valor 0.0 na vari\xE1vel 2.";
    EXPECT_EQ(avisos_de(amb.console.str()), std::vector<std::string>{aviso}) << modelo;
    EXPECT_EQ(err.linhas(), std::vector<std::string>{aviso}) << modelo;
  }
}

// Each file that lacks genotypes is named, in trait order, with its own count; a file that lacks
// only a few lists them all; complete files give no warning.
TEST(Ausentes, CadaArquivoComSuaContagem) {
  struct Caso {
    std::vector<std::pair<int, teste::Genotipos>> arquivos;
    std::vector<std::string> avisos;  // file number and the rest of the line
  };
  const std::vector<Caso> casos = {
      {{{1, {{"A", 1}, {"B", 2}}}, {3, {{"B", 3}, {"C", 4}}}, {4, {{"A", 1}, {"B", 2}, {"C", 3}}}},
       {"1| n\xE3o tem 1 dos 3 gen\xF3tipos (C); eles entram com valor 0.0 na vari\xE1vel 1.",
        "3| n\xE3o tem 1 dos 3 gen\xF3tipos (A); eles entram com valor 0.0 na vari\xE1vel 3."}},
      {{{2, {{"A", 1}, {"B", 2}, {"C", 3}}}, {5, {{"C", 3}, {"A", 1}, {"B", 2}}}}, {}},
      {{{1, {{"X", 1}}}, {2, {{"Y", 1}, {"Z", 2}, {"W", 3}}}},
       {"1| n\xE3o tem 3 dos 4 gen\xF3tipos (Y, Z, W); eles entram com valor 0.0 na vari\xE1vel 1.",
        "2| n\xE3o tem 1 dos 4 gen\xF3tipos (X); eles entram com valor 0.0 na vari\xE1vel 2."}}};
  int n = 0;
  for (const auto& c : casos) {
    Ambiente amb("ausentes_caso" + std::to_string(++n));
    ArquivoErro err(amb);
    for (const auto& [V, g] : c.arquivos) amb.familia(V, g);
    plataforma::Matriz<double> VALOR;
    plataforma::Vetor<std::int32_t> VARIAVEL;
    MULTIVARIADA::ColetaConfig config;
    config.MODELO = 104;
    MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL);
    std::vector<std::string> esperado;
    for (const std::string& a : c.avisos) {
      const std::string V = a.substr(0, a.find('|'));
      char nome[32];
      std::snprintf(nome, sizeof nome, "ensaio_V%06d.Fam", std::stoi(V));
      esperado.push_back(" Aviso: o arquivo de fam\xEDlia " + (amb.pasta / nome).string() + a.substr(a.find('|') + 1));
    }
    EXPECT_EQ(avisos_de(amb.console.str()), esperado) << n;
    EXPECT_EQ(err.linhas(), esperado) << n;
  }
}

// The report of code 11 over the cut file still ranks with the 0.0 values (index = sum of the
// values over the standard deviations, weights 1), and the warning comes after the two questions.
TEST(Ausentes, Codigo11ClassificaComZeroEAvisa) {
  Ambiente amb("ausentes_11");
  ArquivoErro err(amb);
  amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 3}});
  amb.familia(2, {{"A", 4}, {"B", 8}});
  amb.entrada.str("maior 1.0\nmaior 1.0\n");
  EXECUCAO::OPCAOSELECAO = 'A';
  const auto linhas = amb.executar(11);
  // Trait 1: 1, 2, 3 (sd 1); trait 2: 4, 8, 0 (sd 4): indices A 2, B 4, C 3.
  const int s = teste::procurar(linhas, "  Ordem Genitor             Indice   Ganho   Ganho %");
  ASSERT_GT(s, 0);
  ASSERT_EQ(linhas.size(), static_cast<std::size_t>(s) + 4);
  EXPECT_EQ(linhas[static_cast<std::size_t>(s) + 1].substr(0, 34), "      1 B               " + teste::f104(4.0));
  EXPECT_EQ(linhas[static_cast<std::size_t>(s) + 2].substr(0, 34), "      2 C               " + teste::f104(3.0));
  EXPECT_EQ(linhas[static_cast<std::size_t>(s) + 3].substr(0, 34), "      3 A               " + teste::f104(2.0));
  const std::string aviso = " Aviso: o arquivo de fam\xEDlia " + (amb.pasta / "ensaio_V000002.Fam").string() +
                            " n\xE3o tem 1 dos 3 gen\xF3tipos (C); eles entram com valor 0.0 na vari\xE1vel 2.";
  const auto console = linhas_de(amb.console.str());
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console.back(), aviso);
  EXPECT_EQ(err.linhas(), std::vector<std::string>{aviso});
}

// Codes 11 and 12 without any family file stop (status 1) before writing, naming the root and the
// names looked for; the message goes to the error stream and to the error file.
TEST(Ausentes, SemArquivoDeFamiliaParaCodigos11e12) {
  for (int modelo : {11, 12}) {
    Ambiente amb("sem_familia_" + std::to_string(modelo));
    ArquivoErro err(amb);
    amb.familia(100, {{"A", 1}});  // never looked for
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(modelo, linhas), 1) << modelo;
    EXPECT_TRUE(linhas.empty()) << modelo;
    const std::string raiz = (amb.pasta / "ensaio").string();
    const std::string mensagem = "Nenhum arquivo de fam\xEDlia encontrado para a raiz \"" + raiz + "\": procurados " +
                                 raiz + "_V000001.Fam, " + raiz + "_V000002.Fam ... " + raiz +
                                 "_V000099.Fam. Rode antes os modelos de clones (c\xF3" "digos 6 a 10) das "
                                 "vari\xE1veis.";
    EXPECT_EQ(linhas_de(amb.erro.str()), std::vector<std::string>{mensagem}) << modelo;
    EXPECT_EQ(err.linhas(), std::vector<std::string>{mensagem}) << modelo;
  }
}

}  // namespace
