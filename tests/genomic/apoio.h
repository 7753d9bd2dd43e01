// Helpers of the genomic tests.
#pragma once

#include <sstream>
#include <string>

#include "platform/parada.h"

namespace teste_genomica {

// Runs a call; returns the exit status of its stop (-1 without a stop) and leaves the stop's text
// in `mensagem`.
template <class F>
int status_parada(F&& chamada, std::string& mensagem) {
  std::ostringstream erro;
  plataforma::redirecionar_erro(&erro);
  int status = -1;
  try {
    chamada();
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_erro(nullptr);
  mensagem = erro.str();
  return status;
}

}  // namespace teste_genomica
