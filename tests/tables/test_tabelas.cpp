// Entity tables: lookup, append and the capacity message in the error file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auxiliar.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/marcadores.h"
#include "tables/parcelas.h"

using namespace teste_tabelas;

TEST(Tabelas, BuscaDeCodigos) {
  // The tables and their limits are globals shared by every test, so each test frees, resizes,
  // allocates and empties a table before use rather than relying on earlier state.
  FAMILIAS::FAMILIALIBERAR();
  CONSTANTES::MAXFAMILIAS = 6;
  FAMILIAS::FAMILIAALOCAR();
  FAMILIAS::NFAMILIAS = 0;
  // FAMILIAID reports a code it cannot find as -1, never 0, and the same value marks every miss
  // below.
  EXPECT_EQ(FAMILIAS::FAMILIAID("A"), -1);  // empty table

  // Entries take the index of their position, 1 to 6. Since "B  " and "B" compare equal once
  // padded, the table holds the same code at 2 and 5.
  for (const char* codigo : {"A", "B  ", " C", "d", "B", "E"}) FAMILIAS::FAMILIAADICIONAR(codigo);
  ASSERT_EQ(FAMILIAS::NFAMILIAS, 6);
  // Codes are held as 15-character blank-padded texts.
  EXPECT_EQ(FAMILIAS::FAMILIACODIGO(1), "A              ");

  // Each case pairs a searched text with the index expected from FAMILIAID, -1 meaning not found.
  struct Caso {
    std::string codigo;
    std::int32_t indice;
  };
  const std::vector<Caso> casos = {
      {"A", 1},
      {"A              ", 1},  // with trailing blanks
      {"B", 2},                // two equal codes at 2 and 5: the first wins
      {"B ", 2},
      {" C", 3},
      {"C", -1},  // leading blanks count
      {"D", -1},  // letter case counts
      {"d", 4},
      {"E", 6},
      {"Z", -1},
      {"", -1},
  };
  // The searched code is printed between quotes on failure so that leading and trailing blanks can
  // be seen.
  for (const auto& c : casos) EXPECT_EQ(FAMILIAS::FAMILIAID(c.codigo), c.indice) << "'" << c.codigo << "'";

  // Only entries 1..NFAMILIAS count.
  FAMILIAS::NFAMILIAS = 3;
  // With the count lowered to 3, "d" still sits in entry 4 but lies past the counted range, so the
  // lookup gives -1.
  EXPECT_EQ(FAMILIAS::FAMILIAID("d"), -1);
}

TEST(Tabelas, ArvoresComparamInteiros) {
  ARVORES::ARVORELIBERAR();
  // The tree table is sized from MAXINDIVIDUOS, as it has no limit of its own.
  CONSTANTES::MAXINDIVIDUOS = 4;
  ARVORES::ARVOREALOCAR();
  ARVORES::NARVORES = 0;
  EXPECT_EQ(ARVORES::ARVOREID(7), -1);
  // Trees are looked up by integer number, not text. 70 becomes entry 1 and 7 entry 2, so looking
  // up 7 must not match 70.
  ARVORES::ARVOREADICIONAR(70);
  ARVORES::ARVOREADICIONAR(7);
  EXPECT_EQ(ARVORES::ARVOREID(7), 2);
  EXPECT_EQ(ARVORES::ARVOREID(70), 1);
  EXPECT_EQ(ARVORES::ARVOREID(0), -1);
}

TEST(Tabelas, CamposExtrasDoAcrescimo) {
  PARCELAS::PARCELALIBERAR();
  FATORES4::FATOR4LIBERAR();
  FATORES5::FATOR5LIBERAR();
  CONSTANTES::MAXPARCELAS = 2;
  CONSTANTES::MAXFATORES4 = 2;
  CONSTANTES::MAXFATORES5 = 2;
  PARCELAS::PARCELAALOCAR();
  FATORES4::FATOR4ALOCAR();
  FATORES5::FATOR5ALOCAR();
  PARCELAS::NPARCELAS = 0;
  FATORES4::NFATORES4 = 0;
  FATORES5::NFATORES5 = 0;
  // The numbers after the code are kept per entry. For P2, the second argument is read back as
  // PARCELAPAI (5) and the third as PARCELAFAMILIA (4).
  PARCELAS::PARCELAADICIONAR("P1", 0, 3);
  PARCELAS::PARCELAADICIONAR("P2", 5, 4);
  // For Q1, the third argument comes back as the family (7) and the fourth as the parcel (2). The
  // second, 0, is not checked here.
  FATORES4::FATOR4ADICIONAR("Q1", 0, 7, 2);
  FATORES5::FATOR5ADICIONAR("F1", 9);
  EXPECT_EQ(PARCELAS::PARCELAID("P2"), 2);
  EXPECT_EQ(PARCELAS::PARCELAPAI(2), 5);
  EXPECT_EQ(PARCELAS::PARCELAFAMILIA(2), 4);
  EXPECT_EQ(FATORES4::FATOR4ID("Q1"), 1);
  EXPECT_EQ(FATORES4::FATOR4FAMILIA(1), 7);
  EXPECT_EQ(FATORES4::FATOR4PARCELA(1), 2);
  EXPECT_EQ(FATORES5::FATOR5ID("F1"), 1);
  EXPECT_EQ(FATORES5::FATOR5FAMILIA(1), 9);
}

// Each table filled to its capacity; the next append writes the message and stops with status 1.
TEST(Tabelas, MensagemDeCapacidade) {
  struct Caso {
    std::string tabela;
    std::int32_t capacidade;
    std::function<void(std::int32_t)> preparar;  // sets the capacity, creates, empties
    std::function<void(int)> acrescentar;        // appends entry number k
    std::string linha;                           // the expected fourth line
  };
  // Every append gets a distinct code, C1, C2 and so on, built from its number k.
  const auto codigo = [](int k) { return "C" + std::to_string(k); };
  const std::vector<Caso> casos = {
      {"blocos", 3,
       [](std::int32_t n) {
         BLOCOS::BLOCOLIBERAR();
         CONSTANTES::MAXBLOCOS = n;
         BLOCOS::BLOCOALOCAR();
         BLOCOS::NBLOCOS = 0;
       },
       [&](int k) { BLOCOS::BLOCOADICIONAR(codigo(k)); }, "N\xFAmero de Blocos maior que    3"},
      {"blocos vazios", 0,
       [](std::int32_t n) {
         // With capacity zero the filling loop appends nothing, so the very first append must
         // already overflow and stop.
         BLOCOS::BLOCOLIBERAR();
         CONSTANTES::MAXBLOCOS = n;
         BLOCOS::BLOCOALOCAR();
         BLOCOS::NBLOCOS = 0;
       },
       [&](int k) { BLOCOS::BLOCOADICIONAR(codigo(k)); }, "N\xFAmero de Blocos maior que    0"},
      {"familias", 2,
       [](std::int32_t n) {
         FAMILIAS::FAMILIALIBERAR();
         CONSTANTES::MAXFAMILIAS = n;
         FAMILIAS::FAMILIAALOCAR();
         FAMILIAS::NFAMILIAS = 0;
       },
       [&](int k) { FAMILIAS::FAMILIAADICIONAR(codigo(k)); }, "N\xFAmero de Fam\xEDlias maior que    2"},
      {"marcadores", 1,
       [](std::int32_t n) {
         MARCADORES::MARCADORLIBERAR();
         CONSTANTES::MAXMARCADORES = n;
         MARCADORES::MARCADORALOCAR();
         MARCADORES::NMARCADORES = 0;
       },
       [&](int k) { MARCADORES::MARCADORADICIONAR(codigo(k)); }, "N\xFAmero de Marcadores maior que    1"},
      {"fator5", 1,
       [](std::int32_t n) {
         FATORES5::FATOR5LIBERAR();
         CONSTANTES::MAXFATORES5 = n;
         FATORES5::FATOR5ALOCAR();
         FATORES5::NFATORES5 = 0;
       },
       [&](int k) { FATORES5::FATOR5ADICIONAR(codigo(k), k); }, "N\xFAmero de Fator5 maior que    1"},
      {"arvores", 2,
       [](std::int32_t n) {
         ARVORES::ARVORELIBERAR();
         // Trees again take their capacity from MAXINDIVIDUOS.
         CONSTANTES::MAXINDIVIDUOS = n;
         ARVORES::ARVOREALOCAR();
         ARVORES::NARVORES = 0;
       },
       [](int k) { ARVORES::ARVOREADICIONAR(k); }, "N\xFAmero de Arvores maior que    2"},
      {"parcelas", 2,
       [](std::int32_t n) {
         PARCELAS::PARCELALIBERAR();
         CONSTANTES::MAXPARCELAS = n;
         PARCELAS::PARCELAALOCAR();
         PARCELAS::NPARCELAS = 0;
       },
       [&](int k) { PARCELAS::PARCELAADICIONAR(codigo(k), 0, k); }, "N\xFAmero de Parcelas maior que    2"},
      {"fator4", 2,
       [](std::int32_t n) {
         FATORES4::FATOR4LIBERAR();
         CONSTANTES::MAXFATORES4 = n;
         FATORES4::FATOR4ALOCAR();
         FATORES4::NFATORES4 = 0;
       },
       [&](int k) { FATORES4::FATOR4ADICIONAR(codigo(k), 0, k, 1); }, "N\xFAmero de Fator4 maior que    2"},
      {"individuos", 2,
       [](std::int32_t n) {
         INDIVIDUOS::INDIVIDUOLIBERAR();
         CONSTANTES::MAXINDIVIDUOS = n;
         INDIVIDUOS::INDIVIDUOALOCAR();
         INDIVIDUOS::NINDIVIDUOS = 0;
       },
       // The readers append records inline with the same rule.
       [](int) {
         // The count is raised before the check, so INDIVIDUOCAPACIDADE is reached only once the
         // count is capacity + 1, for example 3 when the capacity is 2.
         INDIVIDUOS::NINDIVIDUOS += 1;
         if (INDIVIDUOS::NINDIVIDUOS > INDIVIDUOS::MAXINDIVIDUOS) INDIVIDUOS::INDIVIDUOCAPACIDADE();
       },
       "N\xFAmero de Indiv\xED" "duos maior que    2"},
      // A capacity of 10000 or more does not fit four columns.
      {"blocos grandes", 12000,
       [](std::int32_t n) {
         // The capacity is written right-aligned in four columns, as the "   3" of the first case
         // shows. With 12000, all 12000 appends must succeed before the overflowing one.
         BLOCOS::BLOCOLIBERAR();
         CONSTANTES::MAXBLOCOS = n;
         BLOCOS::BLOCOALOCAR();
         BLOCOS::NBLOCOS = 0;
       },
       [&](int k) { BLOCOS::BLOCOADICIONAR(codigo(k)); }, "N\xFAmero de Blocos maior que ****"},
  };
  // Each case writes its own error file, named after the table, inside one directory.
  DiretorioTemporario dir;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tabela);
    const std::string nome = dir.arquivo(c.tabela + ".Err");
    // A fresh error file is created and registered for each case, so that the stop routine writes
    // there.
    CONSTANTES::UNIDADEERR.criar(nome);
    plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
    c.preparar(c.capacidade);
    for (int k = 1; k <= c.capacidade; ++k) c.acrescentar(k);  // a table holds exactly its capacity
    // Filling a table exactly to its capacity must leave the error file empty.
    EXPECT_EQ(ler_arquivo(nome), "");
    std::string texto;
    // status_da_parada runs the overflowing append, collects its console text into texto and
    // returns the stop status, which must be 1.
    EXPECT_EQ(status_da_parada([&] { c.acrescentar(c.capacidade + 1); }, &texto), 1);
    EXPECT_EQ(texto, c.linha + "\n");  // the same line on the console
    plataforma::registrar_arquivo_erro(nullptr);
    CONSTANTES::UNIDADEERR.fechar();
    // The file is read only after it is unregistered and closed. It holds three empty lines and
    // then the message, while the console got only the message.
    EXPECT_EQ(ler_arquivo(nome), "\n\n\n" + c.linha + "\n");  // once in the error file
  }
}
