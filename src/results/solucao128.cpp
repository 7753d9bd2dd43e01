// Reports of codes 8 and 9: the clone-report scheme with the third genetic effect. The two codes
// differ only in the labels of the third effect, the line rgloc and the column Local of code 9.
#include "results/solucao128.h"

#include "results/solucao126.h"

namespace {

using SOLUCAO126::COLUNA;
using SOLUCAO126::GRANDEZA;

// Code 8. The ten variance lines run from Va to the general mean, with the third effect (VFATOR5)
// as Vi and c2i. The row format has one i7 field for the order, one a7 field for the clone, then
// ten f10.4 fields: the eight headed f, a, d, g, u + g, Ganho, Nova Média and Heterozigose, plus
// the two extra columns TERCEIRO and TOTAL headed iep and gt.
const SOLUCAO126::DESCRICAORELATORIO RELATORIO8 = {
    true,
    {{"   Va          = ", GRANDEZA::VA},
     {"   Vd          = ", GRANDEZA::VD},
     {"   Vi          = ", GRANDEZA::VFATOR5},
     {"   Ve          = ", GRANDEZA::VE},
     {"   Vf          = ", GRANDEZA::VF},
     {"   h2a         = ", GRANDEZA::H2A},
     {"   h2g         = ", GRANDEZA::H2G},
     {"   c2d         = ", GRANDEZA::C2D},
     {"   c2i         = ", GRANDEZA::C2FATOR5},
     {"   M\xE9""dia geral = ", GRANDEZA::MEDIA}},
    {"  Ordem   Clone", "          f          a          d          g",
     "      u + g      Ganho Nova M\xE9""dia  Heterozigose", "     iep         gt"},
    false,
    false,
    {COLUNA::TERCEIRO, COLUNA::TOTAL},
    "(i7,1x,a7,1x,10(f10.4,1x) )",
    {},
};

// Code 9 uses the same columns as code 8, headed ge and gge. It adds the rgloc line and calls the
// third effect Vint and c2int. It differs from code 8 in the fifth field, which is set here, and
// in an i7 field after the clone that matches the heading Local.
const SOLUCAO126::DESCRICAORELATORIO RELATORIO9 = {
    true,
    {{"   Va          = ", GRANDEZA::VA},
     {"   Vd          = ", GRANDEZA::VD},
     {"   Vint        = ", GRANDEZA::VFATOR5},
     {"   Ve          = ", GRANDEZA::VE},
     {"   Vf          = ", GRANDEZA::VF},
     {"   h2a         = ", GRANDEZA::H2A},
     {"   h2g         = ", GRANDEZA::H2G},
     {"   c2d         = ", GRANDEZA::C2D},
     {"   c2int       = ", GRANDEZA::C2FATOR5},
     {"   rgloc       = ", GRANDEZA::RGLOC},
     {"   M\xE9""dia geral = ", GRANDEZA::MEDIA}},
    {"  Ordem   Clone   Local", "          f          a          d          g",
     "      u + g      Ganho Nova M\xE9""dia  Heterozigose", "      ge        gge"},
    false,
    true,
    {COLUNA::TERCEIRO, COLUNA::TOTAL},
    "(i7,1x,a7,1x,i7,1x,10(f10.4,1x) )",
    {},
};

}  // namespace

namespace SOLUCAO128 {
// All layout comes from RELATORIO8; RELATORIO_CLONES writes it.
void RESOLVER128(plataforma::Saida& UNIDADERES) { SOLUCAO126::RELATORIO_CLONES(UNIDADERES, RELATORIO8); }
}  // namespace SOLUCAO128

namespace SOLUCAO129 {
// Same shared writer as code 8, driven by RELATORIO9.
void RESOLVER129(plataforma::Saida& UNIDADERES) { SOLUCAO126::RELATORIO_CLONES(UNIDADERES, RELATORIO9); }
}  // namespace SOLUCAO129
