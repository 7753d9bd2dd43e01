// Process entry: keeps the command line for the main program and runs it. A stop of the run
// arrives here as plataforma::Parada and becomes the exit status; nothing escapes main.
#include <string>
#include <vector>

#include "driver/vornace_w.h"
#include "platform/parada.h"

int main(int argc, char** argv) {
  VORNACE_W::ARGUMENTOS.assign(argv, argv + argc);
  try {
    MAIN__();
  } catch (const plataforma::Parada& parada) {
    return parada.status;
  }
  return 0;
}
