// Stop service: the only way a run ends early.
// A stop throws plataforma::Parada carrying the exit status; the process entry catches it and
// returns the status. Parada derives from nothing on purpose, so a catch (std::exception&) block
// elsewhere never swallows a stop.
#pragma once

#include <signal.h>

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

// Interruption by a signal (SIGINT, SIGTERM, SIGHUP): the run removes its provisional files, writes
// "Execução interrompida pelo sinal <nome> (<número>): ..." to the error stream (descriptor 2) and at the
// end of its error file, which then takes its place, and ends with exit status 128 + the signal
// number; the files of an earlier run stay as they were. The handler acts at once, wherever the run
// is (deep in a factorization, waiting at the console), with only what a signal handler may do:
// unlink, open, write, close, rename and _exit on names stored beforehand. A signal that was ignored
// when the process started (a run under nohup) stays ignored. The process entry installs it once.
void instalar_interrupcao();

// The provisional files that an interruption removes. The file layer notes a name once it has
// created the file and forgets it once the file has been renamed or removed; a name is noted once
// however often it is given. Room is fixed (64 names of up to 4095 bytes): a name beyond it is not
// removed by an interruption.
void anotar_provisorio(const std::string& nome);
void esquecer_provisorio(const std::string& nome);
// The run's error file for an interruption (one at a time): the handler writes its line at the end of
// the provisional file and puts it in place of `nome`. Noted once the file exists, forgotten once it
// has its place.
void anotar_arquivo_erro(const std::string& provisorio, const std::string& nome);
void esquecer_arquivo_erro();

// Holds back the interruption signals while it lives; one that comes meanwhile acts when it ends. The
// file layer creates, renames or removes a provisional file and notes or forgets its name as one step:
// an interruption then never removes a file that is not the run's, nor leaves one of the run's behind.
class InterrupcaoAdiada {
 public:
  InterrupcaoAdiada();
  ~InterrupcaoAdiada();
  InterrupcaoAdiada(const InterrupcaoAdiada&) = delete;
  InterrupcaoAdiada& operator=(const InterrupcaoAdiada&) = delete;

 private:
  sigset_t anterior_;
};

// Error stream of the stop service (standard error unless redirected, for tests).
std::ostream& fluxo_erro();
void redirecionar_erro(std::ostream* fluxo);  // nullptr restores standard error

}  // namespace plataforma
