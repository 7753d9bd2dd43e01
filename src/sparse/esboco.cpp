// Temporary bodies so that callers link while the engine is written.
#include "sparse/fatoracao.h"
#include "sparse/solucao_estrutura.h"

namespace FATORACAO {
// These calls return at once and change no state; reference arguments are left as they came in.
void FATORACAOALOCAR() {}
void INICIALIZAR_MATRIZESPARSA() {}
void AELEMENTOINCLUIRDUPLO(double, std::int32_t, std::int32_t, std::int32_t&) {}
void FATORA() {}
void SIMULA() {}
void RESOLV() {}
void RESOLVDIRETA() {}
// Sets d to 1 and l to 0 for any matrix; DETERM does the same.
void DETERMINANTE(double& d, double& l) { d = 1.0; l = 0.0; }
void DETERM(double& d, double& l) { d = 1.0; l = 0.0; }
void INVERSA(std::int32_t, double*, std::int32_t&) {}
void INVERSA(std::int32_t, plataforma::Matriz<double>&, std::int32_t&) {}
void MATRIZMOSTRAR(const std::string&) {}
void MATRIZ_A_MOSTRAR(const std::string&) {}
}  // namespace FATORACAO

namespace SOLUCAO {
void ELEMENTOINCLUIR(float, std::int32_t, std::int32_t, std::int32_t&) {}
void YELEMENTOINCLUIR(double, std::int32_t, std::int32_t, std::int32_t&) {}
// Gives -1 for every pair of indices.
std::int32_t YELEMENTOACHAR(std::int32_t, std::int32_t) { return -1; }
void MATRIZCOPIAR() {}
void MATRIZ_INICIALIZAR_COMO_UNITARIA(std::int32_t, double*) {}
void MATRIZ_INICIALIZAR_COMO_UNITARIA(std::int32_t, plataforma::Matriz<double>&) {}
}  // namespace SOLUCAO
