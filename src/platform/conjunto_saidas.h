// The outputs of a run as one set. This unit alone keeps the run's provisional files: it creates each
// new under a provisional name, puts them in place of their names (the whole set in one step, under a
// lock of their folders that other runs take too, with the interruption signals held), removes them
// when the run stops, and owns the handler of the signals that end a run, which reads the same list.
#pragma once

#include <signal.h>

#include <string>

namespace plataforma {

class Saida;

// A provisional file just created: its descriptor and its number in the run's set.
struct Provisorio {
  int descritor;
  int membro;
};

// Creates a file new under a provisional name beside `nome` and makes it a member of the run's set,
// written by `dono`. The provisional name is `nome` followed by ".provisorio"; when a file or a link
// of that name exists (another run's, one left by a killed run, a planted link), it is
// `nome`.<process id>.provisorio, then with a count after the process id. No existing file is opened
// and no link followed. `erros`: the run's error file, which takes its place however the run ends.
// While the run holds its outputs (segurar_saidas), the member is held: it takes its place with the
// set. Failure stops the run in the file layer with the system's reason.
Provisorio criar_provisorio(const std::string& nome, bool erros, Saida* dono);

// Whether a member waits for the set.
bool membro_segurado(int membro);
// The writer of a member has closed it, or gave it up.
void soltar_membro(int membro);
// Puts a member that is not held in place of its name now (a link of that name is replaced, not
// followed), under the lock of its folder (waited for as by confirmar_saidas) and with the signals
// held, and flushes the folder; when the rename fails the file is removed. Returns the system's error
// (0: in place).
int colocar_membro(int membro);
// Removes a member's provisional file.
void remover_membro(int membro);

// The outputs of a run. From segurar_saidas on, every file created by criar_provisorio waits under its
// provisional name, closed or not, for the end of the run. confirmar_saidas (the normal end) closes
// those still open, the error file last, and puts the whole set in place in one step: with respect to
// other runs, whose sets go in place one at a time (an advisory lock of the outputs' folders, which the
// system releases when a process ends), and to the interruption signals, held from the first rename to
// the last. The wait for the lock is not: a signal then interrupts the run as anywhere else. After a
// second of waiting, a console line names the folder whose lock the run waits for; a lock that cannot
// be taken (a folder that cannot be opened for reading, a file system without locks) is named by a
// warning, and the set takes its place without it. A rename that fails there stops the run (status 2) with a message naming the outputs that
// took their place and those that stayed as they were. descartar_saidas (a run that stopped) removes
// the held outputs, so that the files of an earlier run stay as they were; the error file then takes
// its place when it is closed, with the stop's message in it.
void segurar_saidas();
void confirmar_saidas();
void descartar_saidas();

// Interruption by a signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE): the run removes its provisional
// files, writes "Execução interrompida pelo sinal <nome> (<número>): ..." to the error stream
// (descriptor 2) and at the end of its error file, which then takes its place, and dies of the signal,
// so that the caller (a shell loop) sees it: the shell shows 128 + the signal number. The files of an
// earlier run stay as they were. A signal that comes once the run has put its files in place says so
// instead ("... depois de terminar: ..."; after a run that ended on an error, that the signal changed
// no file), and the process still dies of it. The handler acts at once, wherever the run is (deep in a factorization, waiting at the
// console), with only what a signal handler may do on names stored beforehand. A signal that was
// ignored when the process started (a run under nohup) stays ignored. The process entry installs it
// once.
void instalar_interrupcao();

// Holds back the interruption signals while it lives; one that comes meanwhile acts when it ends. A
// provisional file is created, renamed or removed and noted or forgotten as one step: an interruption
// then never removes a file that is not the run's, nor leaves one of the run's behind.
class InterrupcaoAdiada {
 public:
  InterrupcaoAdiada();
  ~InterrupcaoAdiada();
  InterrupcaoAdiada(const InterrupcaoAdiada&) = delete;
  InterrupcaoAdiada& operator=(const InterrupcaoAdiada&) = delete;

 private:
  sigset_t anterior_;
};

}  // namespace plataforma
