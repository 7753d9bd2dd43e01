// Storage of MATRIZESPARSA (module FATORACAO).
#include "sparse/matrizesparsa.h"

namespace FATORACAO {

// Zero until a system is held, so every loop over equations 1..NEQUACOES, such as the dumps, the
// zero-pivot scan and the solves, runs no step before then.
std::int32_t NEQUACOES = 0;
// Both free chains start empty, 0 being the end marker that the row lists share.
std::int32_t ALIVRE = 0;
std::int32_t YLIVRE = 0;

plataforma::Vetor<std::int32_t> APCOL;
plataforma::Vetor<std::int32_t> ANOEL;
plataforma::Vetor<std::int32_t> ASEQP;
plataforma::Vetor<double> ADIAGONAL;
plataforma::Vetor<std::int32_t> AFILA;
plataforma::Vetor<std::int32_t> APROX;
plataforma::Vetor<double> AFORA;

plataforma::Vetor<std::int32_t> YPCOL;
plataforma::Vetor<std::int32_t> YNOEL;
plataforma::Vetor<std::int32_t> YSEQP;
plataforma::Vetor<double> YDIAGONAL;
plataforma::Vetor<std::int32_t> YFILA;
plataforma::Vetor<std::int32_t> YPROX;
plataforma::Vetor<double> YFORA;
plataforma::Vetor<double> YSOLUCAO;

}  // namespace FATORACAO
