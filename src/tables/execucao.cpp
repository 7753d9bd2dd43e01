// Run context of the main program and the date and time lines.
#include "tables/execucao.h"

#include "platform/formato.h"
#include "platform/relogio.h"

namespace EXECUCAO {

plataforma::Saida ARQUIVORES;
plataforma::Saida* UNIDADERES = &ARQUIVORES;
std::string ARQERRNOME;
std::string ARQRESNOME;
double COEFZ = 1.0;
double COEFFAMILIA = 1.0;
char OPCAOSELECAO = ' ';
std::int32_t DATAHORA[6] = {0, 0, 0, 0, 0, 0};

void LER_RELOGIO() {
  const plataforma::DataHora agora = plataforma::agora();
  DATAHORA[0] = agora.ano;
  DATAHORA[1] = agora.mes;
  DATAHORA[2] = agora.dia;
  DATAHORA[3] = agora.hora;
  DATAHORA[4] = agora.minuto;
  DATAHORA[5] = agora.segundo;
}

// "Data : dd/mm/yyyy" and "Hora : hh:mm:ss" from the one clock reading of the run.
void ESCREVER_DATA_HORA(plataforma::Saida& saida) {
  plataforma::escrever(saida, "( a, i2.2, '/', i2.2, '/', i4.4  )", "Data : ", DATAHORA[2], DATAHORA[1], DATAHORA[0]);
  plataforma::escrever(saida, "( a, i2.2, ':', i2.2, ':', i2.2 )", "Hora : ", DATAHORA[3], DATAHORA[4], DATAHORA[5]);
}

}  // namespace EXECUCAO
