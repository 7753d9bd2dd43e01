// Module ENTRADADADOS: the readers of the data files. Each data-file reader counts its records,
// sizes every table and work array once through DADOS::ALOCAR, then fills the tables.
//   codes 1 to 5:  DADOSRARIRADU (genomic data file), then DADOSMARCADOR (marker list, codes 2-4);
//   codes 6-10,15: DADOSRARIRADU_6 (field-trial data file), which calls DADOSMARCADOR_6 (genotypes);
//   code 9:        DADOS_MATRIZAA (covariance matrix of the third genetic effect into AA1).
// Every file starts with a header line that is skipped; when the first line of a data or genotype
// file reads as one of its records (the file was saved without its header), a warning says so. The
// records after it are read list-directed, one record a line. A record that does not read completely
// (a field that is not of its type, a null value, a '/' or the end of its line before its last
// field), a code longer than its 15 characters and a number that is not finite (NaN, Inf; the trait
// values aside, where they mark a missing value, as NA does in the field-trial data file) stop the
// run in the file layer (exit status 2) with the file, the line and the field; data that read but
// cannot be used (a clone without genotypes, a genotype other than 0, 1, 2 or NA, ...) stop it with
// a message and exit status 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ENTRADADADOS {

// Reads the genomic data file ARQNOME (codes 1 to 5): the records kept by the zero filter become
// the individual table and the rows of MARCADOR, each marker a family, one block; then the
// cross-validation groups are drawn into INDIVIDUOGRUPO (NGRUPOS of NINDIVIDUOSGRUPO records). The
// records the filter drops for a value below 1.0E-6 are counted in a warning (console and error
// file) with the first line.
void DADOSRARIRADU(int MODELO, const std::string& ARQNOME);

// Reads the marker list ARQMARCADORNOME (codes 2 to 4) after DADOSRARIRADU: the k-th distinct
// code names genotype column k and gives LAMBDAMARCADOR(k); NMARCADORES becomes the number of
// distinct codes, which must be the number of genotype columns.
void DADOSMARCADOR(const std::string& ARQMARCADORNOME);

// Reads the field-trial data file ARQNOME (codes 6 to 10 and 15): counts plants, blocks, plots
// and factor-4 levels, counts the clones of the genotype file, sizes the tables, reads the
// genotypes (DADOSMARCADOR_6), then links every plant to its block, clone, plot, factor-4 level
// and tree. Every analysed value is data, 0 included; for codes 6 to 10, when record 3 is not "S",
// analysed values of 0 are counted in a warning (console and error file) with the first line.
void DADOSRARIRADU_6(int MODELO, const std::string& ARQNOME, const std::string& ARQMARCADORNOME);

// Reads the genotype file: each clone becomes a family (file order) with its row of MARCADOR;
// "NA" is a missing genotype (-1.0), counted per marker in MARCADOR_NA; a genotype other than 0, 1
// or 2 stops the run. A clone on a second line stops the run in the file layer, naming the file,
// the clone and both lines.
void DADOSMARCADOR_6(const std::string& ARQMARCADORNOME);

// Reads the AA matrix file (code 9): row i of AA1 for the i-th clone, i = 1..NFAMILIAS.
void DADOS_MATRIZAA(const std::string& ARQMATRIZAANOME);

// The cross-validation draw: seeds the run's generator with 5555, then for g = 1..NGRUPOS gives
// group g to NINDIVIDUOSGRUPO records not yet in a group, each drawn uniformly from
// 1..NINDIVIDUOS. Expects INDIVIDUOGRUPO(1..NINDIVIDUOS) = -1; records never drawn keep -1.
void SORTEARGRUPOS();

// For tests: groups to use in place of the draw (entry n-1 is the group of record n; records
// beyond the list get -1). An empty list returns to the draw.
void FIXARGRUPOS(std::vector<std::int32_t> grupos);

// The checks of the parameters that size the readers' buffers (codes that read trait values):
// NVARIAVEIS 1 to 20, VARIAVELANALISADA 1 to NVARIAVEIS, NMARCADORES at least 1 and, for codes 1
// to 5, NINDIVIDUOSGRUPO not negative. A value out of range stops the run (exit status 2, an input
// error of the parameter file).
void VERIFICARPARAMETROS(int MODELO);

// Capacity of the trait-value buffer of a record.
inline constexpr int MAXVARIAVEIS = 20;

}  // namespace ENTRADADADOS
