// Module CONSTANTES: the error file of the run and the capacities of the tables and work arrays.
// The capacities are set once per run by DADOS::ALOCAR (tables/dados.h) and never change after it;
// all are 0 when the process starts. The error file is created by the main program; every routine
// that writes a capacity message or a warning writes it here.
#pragma once

#include <cstdint>

#include "platform/arquivos.h"

namespace CONSTANTES {

// Error file of the run (the data-file name followed by ".Err"). Closed until the main program
// creates it; a closed Saida ignores writes.
extern plataforma::Saida UNIDADEERR;

// Capacities of the entity tables (the tree table uses MAXINDIVIDUOS).
extern std::int32_t MAXMARCADORES;
extern std::int32_t MAXFAMILIAS;
extern std::int32_t MAXINDIVIDUOS;
extern std::int32_t MAXBLOCOS;
extern std::int32_t MAXFATORES5;
extern std::int32_t MAXPARCELAS;
extern std::int32_t MAXFATORES4;

// Capacities of the sparse system (MATRIZESPARSA): equations and elements.
extern std::int32_t MAXEQUACOES;
extern std::int32_t MAXELEMENTOS;

// Width of a code of the entity tables: 15 characters, blank-padded.
inline constexpr int TAMANHOCODIGO = 15;

}  // namespace CONSTANTES

#include <string>
#include <string_view>
#include <vector>

namespace CONSTANTES {

// Capacity message of a table: three empty lines and "Número de <tabela> maior que " with the
// capacity in four columns, written to the error file; the same line goes to the error stream and
// the run stops (exit status 1). `tabela` is the table's name as printed (Windows-1252), e.g.
// "Fam\xEDlias".
[[noreturn]] void CAPACIDADEEXCEDIDA(std::string_view tabela, std::int32_t capacidade);

// Ranking capacity message of the reports (records plus families or markers above the record
// capacity): three empty lines and the counts, on the console and in the error file; then the run
// stops (exit status 1).
[[noreturn]] void CAPACIDADERANKING(std::int32_t individuos, std::int32_t familias, std::int32_t capacidade);

// A code as the tables hold it: the text cut or blank-padded to 15 characters.
std::string CODIGO15(std::string_view codigo);

// True when two codes are equal once trailing blanks are ignored (leading blanks and case count).
bool CODIGOSIGUAIS(std::string_view a, std::string_view b);

// The tables of the reports write a code in fewer columns than its 15 characters ("a7", "a9",
// "a10": its first `largura` characters), so distinct codes may print alike. When the codes of
// `codigos` (of the kind `especie`, such as "clone") do, warns on the console and in the error file,
// naming the report, the width, how many codes print like another, the first such pair in the order
// given with what both print as, and where the whole codes are (`onde`, e.g. "no arquivo de
// fam\xEDlia \"x_V000001.Fam\""). A report calls it once, for the codes of all its tables.
void AVISARCODIGOSCORTADOS(const std::string& relatorio, std::string_view especie, int largura,
                           const std::vector<std::string>& codigos, const std::string& onde);

}  // namespace CONSTANTES
