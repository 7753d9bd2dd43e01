// Report of code 10: the model of code 7 with the plot variance named "Vperm", the genetic and
// environmental share r of the total variance, and the columns pedfam and gt.
#include "results/solucao126.h"

namespace SOLUCAO130 {

namespace {

using SOLUCAO126::COLUNA;
using SOLUCAO126::GRANDEZA;

const SOLUCAO126::DESCRICAORELATORIO RELATORIO10 = {
    false,
    {{"   Va          = ", GRANDEZA::VA},
     {"   Vd          = ", GRANDEZA::VD},
     {"   Vperm       = ", GRANDEZA::VPARCELA},
     {"   Vpedfam     = ", GRANDEZA::VFATOR4},
     {"   Ve          = ", GRANDEZA::VE},
     {"   Vf          = ", GRANDEZA::VF},
     {"   h2a         = ", GRANDEZA::H2A},
     {"   h2g         = ", GRANDEZA::H2G},
     {"   c2d         = ", GRANDEZA::C2D},
     {"   c2perm      = ", GRANDEZA::C2PARCELA},
     {"   r           = ", GRANDEZA::R},
     {"   c2pedfam    = ", GRANDEZA::C2FATOR4},
     {"   M\xE9""dia geral = ", GRANDEZA::MEDIA}},
    {"  Ordem   Clone", "          f          a          d          g",
     "      u + g      Ganho Nova M\xE9""dia Heterozigose", "   pedfam         gt"},
    false,
    false,
    {COLUNA::PEDFAM, COLUNA::GT},
    "( i7, 1x, a7, 1x, 11 ( f10.4, 1x ) )",
    {},
};

}  // namespace

// Report of code 10 on the result file; closes it.
void RESOLVER130(plataforma::Saida& UNIDADERES) { SOLUCAO126::RELATORIO_CLONES(UNIDADERES, RELATORIO10); }

}  // namespace SOLUCAO130
