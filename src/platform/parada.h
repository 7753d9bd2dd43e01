// Stop service: the only way a run ends early.
// A stop throws plataforma::Parada carrying the exit status; the process entry catches it and
// returns the status. Parada derives from nothing on purpose, so a catch (std::exception&) block
// elsewhere never swallows a stop.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace plataforma {

class Saida;

// Thrown by every stop; `status` is the process exit status.
struct Parada {
  int status;
};

// Stops the run with the given exit status and no text.
[[noreturn]] void parar(int status);

// Writes the text alone as one line to the error stream and to the registered error file (when it
// is open and its last line is not already that text), then stops with the given status.
[[noreturn]] void parar(int status, std::string_view texto);

// File-layer failure: one Portuguese line on the error stream naming the file and, when known
// (greater than 0), the line and the field, plus the description; the same line is copied to the
// registered error file; then the run stops with status 2. A failed write of an output file ends
// here too, with the system's reason as the description.
[[noreturn]] void falha_arquivo(std::string_view nome_arquivo, std::int64_t linha, int campo,
                                std::string_view descricao);

// Registers the error file that receives a copy of file-layer messages (nullptr: none). From then on
// every line written to it goes to the file at once, so that an interruption finds it complete.
void registrar_arquivo_erro(Saida* saida);
// The registered error file (nullptr: none).
Saida* arquivo_erro();
// Closes the registered error file once the run has ended, whichever way it ended, so that it takes
// its place, and forgets it. The process entry calls it last: a failure caught there still writes its
// message into the file. A failure to close it gives its own message; the run's status stays as it was.
void encerrar_arquivo_erro();

// Error stream of the stop service (standard error unless redirected, for tests).
std::ostream& fluxo_erro();
void redirecionar_erro(std::ostream* fluxo);  // nullptr restores standard error

}  // namespace plataforma
