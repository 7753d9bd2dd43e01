// Family files that do not fit together: a genotype that some trait file lacks is left out of the
// run (a warning names each file with the codes it lacks), files without a genotype in common stop
// the run, and codes 11 and 12 that find no family file at all stop naming the root and the names
// looked for.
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

std::string aviso_ausentes(const Ambiente& amb, int V, const std::string& resto) {
  char nome[32];
  std::snprintf(nome, sizeof nome, "ensaio_V%06d.Fam", V);
  return " Aviso: o arquivo de fam\xEDlia " + (amb.pasta / nome).string() + " n\xE3o tem " + resto +
         "); eles ficam fora da an\xE1lise, que usa s\xF3 os gen\xF3tipos presentes em todos os arquivos de "
         "fam\xEDlia.";
}

// Trait 2's file cut after 17 of the 24 clones: every model keeps E01 .. E17 only, with their values,
// and warns once, on the console and in the error file, with the file, the count and every code.
TEST(Ausentes, ArquivoCortadoAvisaEDeixaDeFora) {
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
    ASSERT_EQ(FAMILIAS::NFAMILIAS, 17);
    for (int j = 1; j <= 17; ++j) {
      char codigo[8];
      std::snprintf(codigo, sizeof codigo, "E%02d", j);
      EXPECT_EQ(FAMILIAS::FAMILIACODIGO(j), CONSTANTES::CODIGO15(codigo)) << modelo;
      EXPECT_EQ(VALOR(1, j), 10.0 + j);
      EXPECT_EQ(VALOR(2, j), 100.0 + j) << modelo << " " << j;
    }
    const std::string aviso = aviso_ausentes(amb, 2, "7 dos 24 gen\xF3tipos (E18, E19, E20, E21, E22, E23, E24");
    EXPECT_EQ(avisos_de(amb.console.str()), std::vector<std::string>{aviso}) << modelo;
    EXPECT_EQ(err.linhas(), std::vector<std::string>{aviso}) << modelo;
  }
}

// Each file that lacks genotypes is named, in trait order, with its own count and codes; the
// genotypes kept are those of every file, in order of first appearance; complete files give no
// warning of their own. The traits without a family file below the last one found come first, in
// a warning of their own.
TEST(Ausentes, CadaArquivoComSuaContagem) {
  struct Caso {
    std::vector<std::pair<int, teste::Genotipos>> arquivos;
    std::vector<std::string> avisos;  // file number and the rest of the line ("0|": the missing files)
    std::vector<std::string> mantidos;
  };
  const std::vector<Caso> casos = {
      {{{1, {{"A", 1}, {"B", 2}, {"D", 5}}},
        {3, {{"B", 3}, {"C", 4}, {"D", 1}}},
        {4, {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}}}},
       {"0|falta o arquivo de fam\xEDlia da vari\xE1vel 2 (#2); as vari\xE1veis v\xE3o de 1 a 4 (a \xFAltima com arquivo "
        "de fam\xEDlia) e a an\xE1lise segue s\xF3 com as vari\xE1veis 1, 3 e 4.",
        "1|1 dos 4 gen\xF3tipos (C", "3|1 dos 4 gen\xF3tipos (A"},
       {"B", "D"}},
      {{{2, {{"A", 1}, {"B", 2}, {"C", 3}}}, {5, {{"C", 3}, {"A", 1}, {"B", 2}}}},
       {"0|faltam os arquivos de fam\xEDlia das vari\xE1veis 1, 3 e 4 (#1, #3 e #4); as vari\xE1veis v\xE3o de 1 a 5 (a "
        "\xFAltima com arquivo de fam\xEDlia) e a an\xE1lise segue s\xF3 com as vari\xE1veis 2 e 5."},
       {"A", "B", "C"}},
      {{{1, {{"X", 1}, {"Q", 2}, {"R", 3}}}, {2, {{"Y", 1}, {"Z", 2}, {"W", 3}, {"R", 4}, {"Q", 5}}}},
       {"1|3 dos 6 gen\xF3tipos (Y, Z, W", "2|1 dos 6 gen\xF3tipos (X"},
       {"Q", "R"}}};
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
      const int V = std::stoi(a.substr(0, a.find('|')));
      std::string resto = a.substr(a.find('|') + 1);
      if (V > 0) {
        esperado.push_back(aviso_ausentes(amb, V, resto));
        continue;
      }
      for (std::size_t k = resto.find('#'); k != std::string::npos; k = resto.find('#')) {
        resto.replace(k, 2, (amb.pasta / ("ensaio_V00000" + resto.substr(k + 1, 1) + ".Fam")).string());
      }
      esperado.push_back(" Aviso: " + resto);
    }
    EXPECT_EQ(avisos_de(amb.console.str()), esperado) << n;
    EXPECT_EQ(err.linhas(), esperado) << n;
    ASSERT_EQ(FAMILIAS::NFAMILIAS, static_cast<std::int32_t>(c.mantidos.size())) << n;
    for (std::size_t j = 0; j < c.mantidos.size(); ++j) {
      EXPECT_EQ(FAMILIAS::FAMILIACODIGO(static_cast<std::int32_t>(j) + 1), CONSTANTES::CODIGO15(c.mantidos[j])) << n;
    }
  }
}

// The report of code 11 over the cut file ranks the genotypes of both files only (index = sum of
// the values over the standard deviations, weights 1), and the warning comes before the questions.
TEST(Ausentes, Codigo11SoComOsGenotiposDeTodosOsArquivos) {
  Ambiente amb("ausentes_11");
  ArquivoErro err(amb);
  amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
  amb.familia(2, {{"A", 4}, {"B", 8}, {"D", 2}});
  amb.entrada.str("maior 1.0\nmaior 1.0\n");
  EXECUCAO::OPCAOSELECAO = 'A';
  const auto linhas = amb.executar(11);
  // Trait 1: 1, 2, 4 (sd sqrt(7/3)); trait 2: 4, 8, 2 (sd sqrt(28/3)): indices A, B, D.
  const std::vector<double> x = {1, 2, 4}, y = {4, 8, 2};
  const double sx = teste::media_desvio(x).second, sy = teste::media_desvio(y).second;
  const int s = teste::procurar(linhas, "  Ordem Genitor             Indice   Ganho   Ganho %");
  ASSERT_GT(s, 0);
  ASSERT_EQ(linhas.size(), static_cast<std::size_t>(s) + 4);
  const auto linha = [&](int k) { return linhas[static_cast<std::size_t>(s + k)].substr(0, 34); };
  EXPECT_EQ(linha(1), "      1 B               " + teste::f104(2 / sx + 8 / sy));
  EXPECT_EQ(linha(2), "      2 D               " + teste::f104(4 / sx + 2 / sy));
  EXPECT_EQ(linha(3), "      3 A               " + teste::f104(1 / sx + 4 / sy));
  for (const std::string& l : linhas) EXPECT_NE(l.rfind("C ", 0), 0u) << l;
  const std::string aviso = aviso_ausentes(amb, 2, "1 dos 4 gen\xF3tipos (C");
  const auto console = linhas_de(amb.console.str());
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console.front(), aviso);
  EXPECT_EQ(err.linhas(), std::vector<std::string>{aviso});
}

// Family files without a genotype in common leave nothing to analyse: every code stops (status 1)
// before writing, naming the files, after the warnings.
TEST(Ausentes, SemGenotipoEmComumParaAExecucao) {
  for (int modelo : {11, 12, 13, 14}) {
    Ambiente amb("sem_comum_" + std::to_string(modelo));
    ArquivoErro err(amb);
    amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 4}});
    amb.familia(2, {{"D", 1}, {"E", 5}, {"F", 3}});
    amb.entrada.str("maior 1.0\nmaior 1.0\n");
    EXECUCAO::OPCAOSELECAO = 'A';
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(modelo, linhas), 1) << modelo;
    EXPECT_TRUE(linhas.empty()) << modelo;
    const std::string mensagem = "Nenhum gen\xF3tipo est\xE1 em todos os arquivos de fam\xEDlia (" +
                                 (amb.pasta / "ensaio_V000001.Fam").string() + ", " +
                                 (amb.pasta / "ensaio_V000002.Fam").string() +
                                 "): as an\xE1lises de v\xE1rias vari\xE1veis usam s\xF3 os gen\xF3tipos presentes "
                                 "em todos eles.";
    EXPECT_EQ(linhas_de(amb.erro.str()), std::vector<std::string>{mensagem}) << modelo;
    EXPECT_EQ(err.linhas(), (std::vector<std::string>{aviso_ausentes(amb, 1, "3 dos 6 gen\xF3tipos (D, E, F"),
                                                      aviso_ausentes(amb, 2, "3 dos 6 gen\xF3tipos (A, B, C"),
                                                      mensagem}))
        << modelo;
  }
}

// The family files expected are those of traits 1 to parameter record 8 (the traits of the data
// file), or to the last trait found when that is higher: every one missing is named in one warning,
// on the console and in the error file, with the traits the run goes on with, and the collection
// goes on. Code 11 reads record 8 before it counts its traits there. Before, the run went on with
// the traits found, without a word.
TEST(Ausentes, ArquivoDeFamiliaQueFalta) {
  struct Caso {
    std::vector<int> arquivos;
    int registro8;
    std::string aviso;  // '#V': the name of trait V's family file; empty: no warning
  };
  const std::string r8 = " (registro 8 do arquivo de par\xE2metros) e a an\xE1lise segue s\xF3 com ";
  const std::vector<Caso> casos = {
      {{1}, 2, "falta o arquivo de fam\xEDlia da vari\xE1vel 2 (#2); as vari\xE1veis v\xE3o de 1 a 2" + r8 + "a vari\xE1vel 1."},
      {{1, 3}, 5,
       "faltam os arquivos de fam\xEDlia das vari\xE1veis 2, 4 e 5 (#2, #4 e #5); as vari\xE1veis v\xE3o de 1 a 5" + r8 +
           "as vari\xE1veis 1 e 3."},
      {{2, 3}, 9,
       "faltam os arquivos de fam\xEDlia das vari\xE1veis 1 e 4 a 9 (#1 e #4 a #9); as vari\xE1veis v\xE3o de 1 a 9" + r8 +
           "as vari\xE1veis 2 e 3."},
      {{1, 2}, 2, ""},
      {{1, 2, 3}, 2, ""},
      {{1, 2}, 0, ""},
  };
  for (int modelo : {101, 102, 103, 104}) {
    int k = 0;
    for (const Caso& c : casos) {
      Ambiente amb("faltantes_" + std::to_string(modelo) + "_" + std::to_string(++k));
      ArquivoErro err(amb);
      for (int V : c.arquivos) amb.familia(V, {{"A", 1.0 + V}, {"B", 2.0}, {"C", 4.0 - V}});
      plataforma::Matriz<double> VALOR;
      plataforma::Vetor<std::int32_t> VARIAVEL;
      MULTIVARIADA::ColetaConfig config;
      config.MODELO = modelo;
      config.variaveis = c.registro8;
      EXPECT_EQ(MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL), static_cast<int>(c.arquivos.size()));
      std::vector<std::string> esperado;
      if (!c.aviso.empty()) {
        std::string aviso = " Aviso: " + c.aviso;
        for (std::size_t p = aviso.find('#'); p != std::string::npos; p = aviso.find('#')) {
          aviso.replace(p, 2, (amb.pasta / ("ensaio_V00000" + aviso.substr(p + 1, 1) + ".Fam")).string());
        }
        esperado.push_back(aviso);
      }
      EXPECT_EQ(avisos_de(amb.console.str()), esperado) << modelo << " " << k;
      EXPECT_EQ(err.linhas(), esperado) << modelo << " " << k;
    }
  }

  // Code 11 with record 8 at 3 and the files of traits 1 and 2: the warning names trait 3's file,
  // then the traits found are counted from 0.
  Ambiente amb("faltantes_11");
  amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 4}});
  amb.familia(2, {{"A", 3}, {"B", 1}, {"C", 2}});
  PARAMETROS::NVARIAVEIS = 3;
  EXECUCAO::OPCAOSELECAO = 'M';
  amb.executar(11);
  EXPECT_EQ(avisos_de(amb.console.str()),
            std::vector<std::string>{" Aviso: falta o arquivo de fam\xEDlia da vari\xE1vel 3 (" +
                                     (amb.pasta / "ensaio_V000003.Fam").string() + "); as vari\xE1veis v\xE3o de 1 a 3" + r8 +
                                     "as vari\xE1veis 1 e 2."});
  EXPECT_EQ(PARAMETROS::NVARIAVEIS, 2);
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
