// Module PARAMETROS: the 24 records of the parameter file, and the rules that name the output files
// after the data file (file root, variable tag). LER_PARAMETROS reads the file once per run; the
// values are then shared (a few are updated in place by the solvers and readers, as they say).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace PARAMETROS {

// Texts of 255 characters (records 1, 21, 24) are held without their trailing blanks and tabs; a record
// longer than 255 characters is cut at 255. One-character texts hold the character of column 1
// (a blank for an empty record).
extern std::string ARQNOME;          // 1: data-file name
extern int MODELO;                   // 2: model code (16-bit in the file format)
extern char OPCAOZEROS;              // 3: "S" = values near zero count; code 11: selection method
extern char OPCAOREML;               // 4: "R" = REML estimation of the proportions
extern std::int32_t NMARCADORES;     // 5: number of markers (count of the marker table)
extern std::int32_t NINDIVIDUOSGRUPO;  // 6: individuals per validation group (0 = none)
extern double FATORLAMBDA;           // 7
extern std::int32_t NVARIAVEIS;      // 8: trait values per data record
extern std::int32_t VARIAVELANALISADA;  // 9: position of the analysed trait
extern double H2A;                   // 10
extern double C2PARCELA;             // 11
extern double C2FATOR4;              // 12
extern double C2FATOR5;              // 13
extern double C2EXTRA1;              // 14
extern double C2EXTRA2;              // 15
extern double PARAMETRO16;           // 16: read, not used
extern double H2G;                   // 17
extern double PARAMETRO18;           // 18: read, not used
extern char OPCAOCRITERIO;           // 19, column 1 ("d" becomes "D")
extern double TOLERANCIA;            // 19, columns 2 to 14
extern double VARFENOTIPICA;         // 20
extern std::string ARQMARCADORNOME;  // 21: marker list or genotype file
extern char PARAMETRO22;             // 22: read, not used
extern double FATORRELAXACAO;        // 23
extern std::string ARQMATRIZAANOME;  // 24: AA matrix file (code 9)

// The tolerance preset before the parameter file is read: single-precision 1.0E-5.
inline constexpr double TOLERANCIA_PADRAO = 1.0e-5f;

// The input files that a run of model code m reads besides the parameter file: the one list that
// the checks of the names and the main program's readers share.
// The data file of record 1 (codes 1 to 10 and 15; codes 11 to 14 take only its root).
bool LE_DADOS(int m);
// The marker list of record 21 (codes 2 to 4).
bool LE_LISTA_MARCADORES(int m);
// The genotype file of record 21 (the clone codes 6 to 10 and 15).
bool LE_GENOTIPOS(int m);
// The AA matrix file of record 24 (code 9).
bool LE_MATRIZ_AA(int m);

// Reads the 24 records of the named parameter file into the fields above, turns a "d" of record 19
// into "D" and an "r" of record 4 into "R", and closes the file. A missing file, a missing record, a
// numeric field that cannot be read or a name record (1, 21, 24) holding a control character other
// than the tab stops the run in the file layer (exit status 2). A real value written without a
// decimal point keeps the format's implied decimals and is noted for AVISAR_LEITURA, and so is a
// record 4 that holds neither R nor N in column 1 (either case) when the model code uses it.
// `apos_registro_1`, when given, is called once record 1 has named the data file and before record 2
// is read: the main program opens the error file there, so that a stop on a later record leaves its
// message in it.
void LER_PARAMETROS(const std::string& nome_arquivo, const std::function<void()>& apos_registro_1 = {});

// True when the error file of the data file of record 1 (NOMEARQERR of ARQNOME) may be created while
// the parameter file is still being read: the name is no folder (a link to a folder may be, as the
// file replaces it) and none of the files that a run of any model code could read under the names the
// parameter file holds (the parameter file itself, the names of records 1, 21 and 24 as written there,
// the files that VERIFICAR_NOMES_SAIDA lists).
bool ERRO_ANTECIPAVEL(const std::string& nome_parametros);

// Writes a warning to the console and to the error file for every real record of the last reading
// that was written without a decimal point and read with its implied decimals (record, text, value),
// and for a record 4 that turned REML off without saying N (its text and what the run does).
void AVISAR_LEITURA();

// Refuses, before any data is read, heritabilities and variance proportions (records 10 to 15 and
// 17) that cannot be proportions for the model code: a value outside [0, 1], a residual share below
// 0 (1 - H2G for codes 1 to 6 and 15; 1 - H2G - C2PARCELA - C2FATOR4 for codes 7 and 10;
// 1 - H2G - C2FATOR5 for codes 8 and 9) or, for codes 6 to 10 and 15, H2G below H2A. Codes 1 to 5
// check records 10 and 17 only; codes 11 to 14 (and codes outside 1 to 15) nothing. A failure is an
// input error of the named parameter file: the file layer's stop (exit status 2) with the record
// number and the value. A proportion of 0 is valid.
void VERIFICAR_PROPORCOES(const std::string& nome_arquivo);

// Residual share S = 1 - (H2G COEFZ^2 + C2PARCELA + C2FATOR4 + C2FATOR5 + C2EXTRA1 + C2EXTRA2) of
// the proportions; without REML the clone models set their residual variance to S times record 20.
double PROPORCAO_RESIDUAL(double COEFZ);

// Refuses, before any data is read, the other numbers the model code uses when they are not finite
// or out of range: for codes 6 to 10 a residual share PROPORCAO_RESIDUAL(1) that is not above 0
// (a rounding error of the six-decimal fields counts as 0), named by the records that enter it and
// their sum; record 7 (codes 1 to 5) below 0; with REML (record 4 "R", codes 1 to 10 and 15)
// the tolerance of record 19 and the weight of record 23 below 0; without REML record 20, and for
// codes 6 to 10 a record 20 that is not above 0. An empty tolerance (0.0) is valid. A failure is an
// input error of the named parameter file, as in VERIFICAR_PROPORCOES.
void VERIFICAR_VALORES(const std::string& nome_arquivo);

// File root: the directory part of the name (up to its last "/") followed by the file's own name up
// to (not including) its first "."; the whole name without trailing blanks when the file's own name
// has none; the directory alone (empty without one) when the file's own name begins with ".".
std::string RAIZARQUIVO(const std::string& nome);

// Variable tag: "_V" and the trait number in six digits with leading zeros (asterisks when the
// number does not fit six digits).
std::string ROTULOVARIAVEL(std::int32_t variavel);

// An output name of the run: file root of ARQNOME, variable tag of VARIAVELANALISADA, suffix
// (".Efe", ".Dev", ".Fam", ...). Built at full length.
std::string NOMESAIDA(const std::string& nome, std::int32_t variavel, const std::string& sufixo);

// Name of the error file: the name without trailing blanks, followed by ".Err".
std::string NOMEARQERR(const std::string& nome);

// Name of the result file: codes 1 to 10 file root, variable tag and ".Res"; any other code file
// root and ".Res".
std::string NOMEARQRES(const std::string& nome, int modelo, std::int32_t variavel);

// Sets EXECUCAO::ARQERRNOME and EXECUCAO::ARQRESNOME from ARQNOME, MODELO and VARIAVELANALISADA.
void NOMEAR_ARQUIVOS();

// Stops the run (exit status 1, one message on the error stream, and in the error file when that was
// opened early) when a file that the run of MODELO would write has the name of one of the input files
// it reads (the parameter file `nome_parametros`, data file, marker or genotype file, AA matrix file,
// correlation file of code 13), and stops it in the file layer (exit status 2) when a folder has the
// name of one of its outputs (a link to a folder does not: the run replaces it). The main program
// calls it after NOMEAR_ARQUIVOS and, unless the error file was opened early (ERRO_ANTECIPAVEL),
// before it creates the error file.
void VERIFICAR_NOMES_SAIDA(const std::string& nome_parametros = "");

}  // namespace PARAMETROS
