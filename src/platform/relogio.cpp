// Local date and time.
#include "platform/relogio.h"

#include <ctime>

namespace plataforma {

namespace {
// When set, agora returns this value instead of reading the system clock; fixar_relogio sets or
// clears it.
std::optional<DataHora> relogio_fixado;
}

DataHora agora() {
  if (relogio_fixado) return *relogio_fixado;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct rather than a shared static one.
  localtime_r(&t, &local);
  DataHora d;
  // tm_year counts years from 1900 and tm_mon counts months from 0, hence the offsets.
  d.ano = local.tm_year + 1900;
  d.mes = local.tm_mon + 1;
  d.dia = local.tm_mday;
  d.hora = local.tm_hour;
  d.minuto = local.tm_min;
  d.segundo = local.tm_sec;
  return d;
}

void fixar_relogio(std::optional<DataHora> valor) { relogio_fixado = valor; }

}  // namespace plataforma
