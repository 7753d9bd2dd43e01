// The main program of a run (MAIN__) and the pieces of it that write to the console and to the
// result file: the start banner, the parameter-file name, the result header, the deviance block.
// One run reads the parameter file, creates the error and result files, has the data of the model
// code read, dispatches the analysis and closes both files. Every early end goes through the stop
// service (plataforma::Parada), which the process entry turns into the exit status.
#pragma once

#include <string>
#include <vector>

#include "platform/arquivos.h"

// The main program: one run from the parameter file to the closing of the result and error files.
// Takes the parameter-file name from VORNACE_W::ARGUMENTOS (the command line) or from the console.
void MAIN__();

namespace VORNACE_W {

// The command line of the process (element 0 the program's name), set by the process entry.
extern std::vector<std::string> ARGUMENTOS;

// The title line of the banner and of every result file.
inline constexpr const char* TITULO = "VORNACE-RARIRADU: RR-BLUP; RR-BLUP-HET; GWAS; GWAS-PSE; RFixa; G-BLUP; REML-G-BLUP";

// Writes the fourteen lines of the start banner to the console.
void ESCREVER_ABERTURA();

// The parameter-file name: the first argument of the command line, or one line typed at the
// prompt; cut to 255 characters and held without trailing blanks. End of input at the prompt, or a
// typed name holding a control character other than the tab, ends the run in the file layer.
std::string OBTER_NOME_PARAMETROS();

// Lines 1 to 18 of the result header (title, credits, data file, model code, traits).
void ESCREVER_CABECALHO(plataforma::Saida& UNIDADERES);

// Lines 19 and 20 of the result header: the records read and whether zeros are data.
void ESCREVER_CABECALHO_LEITURA(plataforma::Saida& UNIDADERES);

// The deviance block of codes 6 to 10: DEVIANCE and the fixed chi-square critical values.
void ESCREVER_DEVIANCE(plataforma::Saida& UNIDADERES);

// The selection method of code 11 from record 3: "A", "M" or "R", a lower-case letter taken in
// upper case. Any other character stops the run in the file layer (exit status 2), naming the
// parameter file, record 3, the character read and the three methods.
char METODOSELECAO(char OPCAOZEROS, const std::string& nome_parametros);

// At the normal end of a run: when the error file holds warnings, one console line with their
// number (the lines of the error file that hold more than blanks) and the error file's name.
void AVISOS_NO_ARQUIVO_DE_ERROS();

// Ends the run for a model code outside 1 to 15 (message, exit status 2 as for any record out of
// its range).
[[noreturn]] void MODELO_INVALIDO(int MODELO);

// For the process entry: an exception other than a stop (storage that cannot be had, say) becomes
// one line on the error stream and in the error file; returns the exit status 1.
int FALHA_INTERNA(const std::string& descricao);

}  // namespace VORNACE_W
