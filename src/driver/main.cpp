// Process entry: keeps the command line for the main program and runs it. A stop of the run
// arrives here as plataforma::Parada and becomes the exit status; nothing escapes main. An
// interruption by a signal ends the process in its own handler (status 128 + the signal).
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "driver/vornace_w.h"
#include "platform/conjunto_saidas.h"
#include "platform/parada.h"
#ifdef VORNACE_TRANSCRICAO_SIMPLES
#include "sparse/fatoracao_interna.h"
#endif

int main(int argc, char** argv) {
#ifdef VORNACE_TRANSCRICAO_SIMPLES
  // The test build that runs the sparse engine's plain linked-list transcriptions, so that a whole
  // run can be repeated on them and its files compared with the program's.
  FATORACAO::interno::TRANSCRICAO_SIMPLES = true;
#endif
  plataforma::instalar_interrupcao();
  int status = 0;
  try {
    VORNACE_W::ARGUMENTOS.assign(argv, argv + argc);
    MAIN__();
  } catch (const plataforma::Parada& parada) {
    status = parada.status;
  } catch (const std::bad_alloc&) {
    status = VORNACE_W::FALHA_INTERNA("mem\xF3ria insuficiente");
  } catch (const std::exception& erro) {
    status = VORNACE_W::FALHA_INTERNA(erro.what());
  }
  // The error file of a run that stopped takes its place last, with every message in it.
  plataforma::encerrar_arquivo_erro();
  return status;
}
