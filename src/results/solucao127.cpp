// Report of code 7: the scheme with the plot and factor-4 variances and the columns pedfam, gt
// and gtt (gt corrected by the factor-4 share of the clone's mean deviation from its records' fitted
// effects).
#include "results/solucao126.h"

namespace SOLUCAO127 {

namespace {

using SOLUCAO126::COLUNA;
using SOLUCAO126::GRANDEZA;

const SOLUCAO126::DESCRICAORELATORIO RELATORIO7 = {
    false,
    {{"   Va          = ", GRANDEZA::VA},
     {"   Vd          = ", GRANDEZA::VD},
     {"   Vbloc       = ", GRANDEZA::VPARCELA},
     {"   Vpedfam     = ", GRANDEZA::VFATOR4},
     {"   Ve          = ", GRANDEZA::VE},
     {"   Vf          = ", GRANDEZA::VF},
     {"   h2a         = ", GRANDEZA::H2A},
     {"   h2g         = ", GRANDEZA::H2G},
     {"   c2d         = ", GRANDEZA::C2D},
     {"   c2bloc      = ", GRANDEZA::C2PARCELA},
     {"   c2pedfam    = ", GRANDEZA::C2FATOR4},
     {"   M\xE9""dia geral = ", GRANDEZA::MEDIA}},
    {"  Ordem   Clone", "          f          a          d          g",
     "      u + g      Ganho Nova M\xE9""dia Heterozigose", "   pedfam         gt        gtt"},
    false,
    false,
    {COLUNA::PEDFAM, COLUNA::GT, COLUNA::GTT},
    "( i7, 1x, a7, 1x, 11 ( f10.4, 1x ) )",
    {},
};

}  // namespace

// Report of code 7 on the result file; closes it.
void RESOLVER127(plataforma::Saida& UNIDADERES) { SOLUCAO126::RELATORIO_CLONES(UNIDADERES, RELATORIO7); }

}  // namespace SOLUCAO127
