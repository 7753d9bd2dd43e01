// Helpers of the reader tests; their files go in a folder of the test's own (comum/pasta_temporaria.h).
#pragma once

#include "comum/pasta_temporaria.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/parcelas.h"

namespace apoio_entrada {

// Every table and work array released and every table count at 0, as before a run's readers.
inline void esvaziar_tabelas() {
  DADOS::LIBERAR();
  INDIVIDUOS::NINDIVIDUOS = 0;
  FAMILIAS::NFAMILIAS = 0;
  BLOCOS::NBLOCOS = 0;
  PARCELAS::NPARCELAS = 0;
  FATORES4::NFATORES4 = 0;
  FATORES5::NFATORES5 = 0;
  ARVORES::NARVORES = 0;
}

}  // namespace apoio_entrada
