// What the four multi-trait reports share: the collection of the family files, the file root of the
// data file, and the line buffer in which the report lines are built item by item.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/arquivos.h"
#include "platform/arranjos.h"
#include "platform/leitura.h"

namespace MULTIVARIADA {

// File root of a data-file name, the rule of the output names (PARAMETROS::RAIZARQUIVO): the
// directory part, then the file's own name up to its first ".".
std::string RAIZARQUIVO(const std::string& ARQNOME);

// Name of the family file of trait V under the root: root + "_V" + V in six digits + ".Fam".
std::string NOMEFAMILIA(const std::string& raiz, std::int32_t V);

// The direct inputs of codes 13 and 14 (value table, correlation file, distance matrix) are read
// list-directed, one record a line.
// A record that is not complete (an unreadable or null value, or a '/' before the last value) ends the
// run in the file layer instead of leaving values of an earlier record.
void EXIGIR_COMPLETO(const plataforma::ResultadoLeitura& r, const plataforma::Entrada& arquivo, int esperados);
// A line that ends before its record does would take the missing values from the next line and shift
// everything after them. Such a line stops the run in the file layer, naming it with the values it
// holds after its `iniciais` leading ones; `descrever` says what it should hold.
void EXIGIR_LINHA_INTEIRA(const plataforma::ResultadoLeitura& r, const plataforma::Entrada& arquivo, int iniciais,
                          const std::function<std::string(int achados)>& descrever);
// A line that holds more values than its record (a full matrix typed where the triangle above the
// diagonal is read, more values than the table's count) would leave the rest unread. Such a line
// stops the run in the file layer, naming it with the values it holds after its leading ones, of
// which the record takes `valores`; `descrever` says what it should hold. For a record read whole.
void EXIGIR_SEM_SOBRA(const plataforma::ResultadoLeitura& r, const plataforma::Entrada& arquivo, int valores,
                      const std::function<std::string(int achados)>& descrever);
// A file whose layout fixes its number of lines ends with its last record: a further line that holds
// anything stops the run in the file layer, naming it with its values; `descrever` says what the
// file holds. Blank lines may follow.
void EXIGIR_FIM(plataforma::Entrada& arquivo, const std::function<std::string(int achados)>& descrever);

// A report line built in a text buffer: started with its first item, each further item placed right
// after the last non-blank character, written whole (blank-padded to the buffer's width). A line
// whose items pass the width is kept whole rather than cut.
class Linha {
 public:
  explicit Linha(std::size_t largura) : largura_(largura) {}
  void iniciar(std::string_view item) { texto_.assign(item); }
  void anexar(std::string_view item);
  // Appends a value as "f10.4".
  void anexar_valor(double valor);
  // The buffer as written: its content blank-padded to the width.
  std::string texto() const;
  // Content up to its last non-blank character.
  std::string_view aparado() const;

 private:
  std::size_t largura_;
  std::string texto_;
};

// How one report drives the collection.
struct ColetaConfig {
  int MODELO = 0;  // 101 .. 104
  // The number of traits of the data file whose runs wrote the family files (parameter record 8,
  // read before model 11 counts its traits in it).
  std::int32_t variaveis = 0;
  // Called in the third pass for every trait found, before its file is read (weight step of 11)
  // and after it has been read (rank step of 11); V is the trait number, r the row of VALOR.
  std::function<void(std::int32_t V, std::int32_t r)> antes_leitura;
  std::function<void(std::int32_t V, std::int32_t r)> depois_leitura;
  // Codes 13 and 14 with no family file: the genotype count that the direct input will need, read
  // from the data file before the tables are sized.
  std::function<std::int32_t()> genotipos_diretos;
};

// Runs the family-file collection: finds the family files of traits 1 to 99, registers in FAMILIAS
// the genotype codes that every file lists (order of first appearance), sizes the shared tables
// with DADOS::ALOCAR(MODELO) and fills VALOR (99 x MAXFAMILIAS) and VARIAVEL (99). When some file is
// found, a warning (console and error file) names the family files missing among traits 1 to the
// larger of config.variaveis and the highest trait found, with the traits the run goes on with. A
// genotype that some file lacks is left out, after a warning that names each file with the codes it
// lacks. Codes 101 and 102 index the rows by trait number and flag VARIAVEL(V) = 1;
// codes 103 and 104 index them by the order found and set VARIAVEL(r) = V. Each file taken is named
// on the console with its trait. A family file without genotypes, files without a genotype in
// common, or a trait whose values are all equal stop the run with status 1. Returns the number of
// trait files found.
std::int32_t COLETAR(const std::string& ARQNOME, const ColetaConfig& config, plataforma::Matriz<double>& VALOR,
                     plataforma::Vetor<std::int32_t>& VARIAVEL);

// Stops the run (status 1; error file and error stream) on trait V, whose values in `origem` (the
// file it came from, as the message names it) are all equal to `valor` over the NFAMILIAS genotypes:
// without variance its standard deviation, correlations and standardized values are no numbers.
// `conselho` tells the user what to do.
[[noreturn]] void PARAR_SEM_VARIANCIA(std::int32_t V, const std::string& origem, double valor,
                                      const std::string& conselho);

// Arrays of the opening sections of models 13 and 14, indexed by trait position (1 to 99).
struct Secoes {
  plataforma::Vetor<double> MEDIA, VARIANCIA, DESVIO;  // 99 each
  plataforma::Matriz<double> COVAR;                    // 99 x 99
  plataforma::Matriz<double> CORRELACAO;               // 99 x 99 (CORELACAO of model 13)
  plataforma::Matriz<float> VALORPADRON;               // 99 x MAXFAMILIAS
};

// Writes sections 1 to 4 of models 13 and 14 (values with mean, variance and standard deviation;
// covariance; correlation; standardized values) from VALOR and VARIAVEL (positions whose VARIAVEL
// is below 1 are skipped), filling the arrays of `s`, which it creates. MODELO 13 builds lines of
// 255 characters, 14 of 2500 and puts the empty line of section 2 before the header. When
// `ler_correlacao` is given (model 13's value table) it fills s.CORRELACAO in place of the
// computed correlations, after the title and header of section 3.
void SECOES1A4(plataforma::Saida& UNIDADERES, int MODELO, const plataforma::Matriz<double>& VALOR,
               const plataforma::Vetor<std::int32_t>& VARIAVEL, Secoes& s,
               const std::function<void(plataforma::Matriz<double>&)>& ler_correlacao);

// The value sections of models 11, 13 and 14 write a genotype's code "( a10 )", its first 10
// characters: warns once for the report when two genotypes of FAMILIACODIGO print alike, saying
// `onde` the whole codes are.
void AVISAR_GENOTIPOS_CORTADOS(const std::string& onde);

// Where the whole codes of collected genotypes are, for that warning: "nos arquivos de família"
// with the name of the first trait's family file.
std::string NOS_ARQUIVOS_DE_FAMILIA(const std::string& ARQNOME, const plataforma::Vetor<std::int32_t>& VARIAVEL);

}  // namespace MULTIVARIADA
