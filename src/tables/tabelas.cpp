// The eight entity tables: storage, creation, lookup and append.
#include "platform/texto.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/criacao.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/marcadores.h"
#include "tables/parcelas.h"

using CONSTANTES::CAPACIDADEEXCEDIDA;
using CONSTANTES::CODIGO15;
using CONSTANTES::detalhe::criar;
using CONSTANTES::detalhe::procurar;

namespace MARCADORES {

// Marker arrays are indexed from 1; slots 1..NMARCADORES are in use, as MARCADORADICIONAR writes
// slot NMARCADORES after raising it.
plataforma::Vetor<std::string> MARCADORCODIGO;
plataforma::Vetor<float> LAMBDAMARCADOR;
plataforma::Vetor<float> MARCADOR_NA;

// Each array gets MAXMARCADORES places, so that value must be set before this call.
void MARCADORALOCAR() {
  criar(MARCADORCODIGO, MAXMARCADORES, "MARCADORCODIGO");
  criar(LAMBDAMARCADOR, MAXMARCADORES, "LAMBDAMARCADOR");
  criar(MARCADOR_NA, MAXMARCADORES, "MARCADOR_NA");
}

void MARCADORLIBERAR() {
  MARCADORCODIGO.liberar();
  LAMBDAMARCADOR.liberar();
  MARCADOR_NA.liberar();
}

// Only the first NMARCADORES codes are searched, so stale slots past the count are never matched.
std::int32_t MARCADORID(std::string_view codigo) { return procurar(MARCADORCODIGO, NMARCADORES, codigo); }

// The count grows before the capacity test, so the table holds exactly MAXMARCADORES entries.
void MARCADORADICIONAR(std::string_view codigo) {
  NMARCADORES = NMARCADORES + 1;
  // Testing the array's own size as well keeps the write in range when MAXMARCADORES was raised
  // after the arrays were created.
  if (NMARCADORES > MAXMARCADORES || NMARCADORES > MARCADORCODIGO.tamanho()) {
    CAPACIDADEEXCEDIDA("Marcadores", MAXMARCADORES);
  }
  // Only the code is stored; LAMBDAMARCADOR and MARCADOR_NA are not written here.
  MARCADORCODIGO(NMARCADORES) = CODIGO15(codigo);
}

}  // namespace MARCADORES

namespace FAMILIAS {

plataforma::Vetor<std::string> FAMILIACODIGO;
// Links of the family ranking list, handled by the CLASSIFICACAO routines; a link of 0 ends a
// chain, and INICIOLISTAFAMILIA can serve as its head.
plataforma::Vetor<std::int32_t> FAMILIAPROXIMO;
std::int32_t NFAMILIAS = 0;
std::int32_t INICIOLISTAFAMILIA = 0;

void FAMILIAALOCAR() {
  criar(FAMILIACODIGO, MAXFAMILIAS, "FAMILIACODIGO");
  criar(FAMILIAPROXIMO, MAXFAMILIAS, "FAMILIAPROXIMO");
}

void FAMILIALIBERAR() {
  FAMILIACODIGO.liberar();
  FAMILIAPROXIMO.liberar();
}

std::int32_t FAMILIAID(std::string_view codigo) { return procurar(FAMILIACODIGO, NFAMILIAS, codigo); }

void FAMILIAADICIONAR(std::string_view codigo) {
  NFAMILIAS = NFAMILIAS + 1;
  // Example with MAXFAMILIAS = 4: the fifth call makes NFAMILIAS 5, which exceeds 4 and reaches
  // the capacity message.
  if (NFAMILIAS > MAXFAMILIAS || NFAMILIAS > FAMILIACODIGO.tamanho()) {
    CAPACIDADEEXCEDIDA("Fam\xEDlias", MAXFAMILIAS);
  }
  FAMILIACODIGO(NFAMILIAS) = CODIGO15(codigo);
}

}  // namespace FAMILIAS

namespace INDIVIDUOS {

// Parallel arrays with one slot per record: slot i of every INDIVIDUO array belongs to record i,
// counted from 1.
plataforma::Vetor<std::string> INDIVIDUOCODIGO;
// Together with INICIOLISTA, the links of the record ranking list ordered by INDIVIDUOVALOR;
// INICIOLISTA 0 means the list is empty.
plataforma::Vetor<std::int32_t> INDIVIDUOPROXIMO;
plataforma::Vetor<std::int32_t> INDIVIDUOBLOCO;
plataforma::Vetor<std::int32_t> INDIVIDUOFAMILIA;
plataforma::Vetor<std::int32_t> INDIVIDUOGRUPO;
plataforma::Vetor<std::int32_t> INDIVIDUOARVORE;
plataforma::Vetor<std::int32_t> INDIVIDUOPARCELA;
plataforma::Vetor<std::int32_t> INDIVIDUOFATOR4;
plataforma::Vetor<double> INDIVIDUODIAMETRO;
plataforma::Vetor<double> INDIVIDUOVALOR;
plataforma::Vetor<double> INDIVIDUODEV;
std::int32_t INICIOLISTA = 0;
std::int32_t NINDIVIDUOS = 0;

// All eleven record arrays are created here with MAXINDIVIDUOS places and released together by
// INDIVIDUOLIBERAR.
void INDIVIDUOALOCAR() {
  criar(INDIVIDUOCODIGO, MAXINDIVIDUOS, "INDIVIDUOCODIGO");
  criar(INDIVIDUOPROXIMO, MAXINDIVIDUOS, "INDIVIDUOPROXIMO");
  criar(INDIVIDUOBLOCO, MAXINDIVIDUOS, "INDIVIDUOBLOCO");
  criar(INDIVIDUOFAMILIA, MAXINDIVIDUOS, "INDIVIDUOFAMILIA");
  criar(INDIVIDUOGRUPO, MAXINDIVIDUOS, "INDIVIDUOGRUPO");
  criar(INDIVIDUOARVORE, MAXINDIVIDUOS, "INDIVIDUOARVORE");
  criar(INDIVIDUOPARCELA, MAXINDIVIDUOS, "INDIVIDUOPARCELA");
  criar(INDIVIDUOFATOR4, MAXINDIVIDUOS, "INDIVIDUOFATOR4");
  criar(INDIVIDUODIAMETRO, MAXINDIVIDUOS, "INDIVIDUODIAMETRO");
  criar(INDIVIDUOVALOR, MAXINDIVIDUOS, "INDIVIDUOVALOR");
  criar(INDIVIDUODEV, MAXINDIVIDUOS, "INDIVIDUODEV");
}

void INDIVIDUOLIBERAR() {
  INDIVIDUOCODIGO.liberar();
  INDIVIDUOPROXIMO.liberar();
  INDIVIDUOBLOCO.liberar();
  INDIVIDUOFAMILIA.liberar();
  INDIVIDUOGRUPO.liberar();
  INDIVIDUOARVORE.liberar();
  INDIVIDUOPARCELA.liberar();
  INDIVIDUOFATOR4.liberar();
  INDIVIDUODIAMETRO.liberar();
  INDIVIDUOVALOR.liberar();
  INDIVIDUODEV.liberar();
}

// There is no append routine for records: callers write the slots and NINDIVIDUOS directly.
std::int32_t INDIVIDUOID(std::string_view codigo) { return procurar(INDIVIDUOCODIGO, NINDIVIDUOS, codigo); }

// The literal is split after the hex escape because the following d is a hex digit and would
// otherwise extend the escape.
void INDIVIDUOCAPACIDADE() { CAPACIDADEEXCEDIDA("Indiv\xED" "duos", MAXINDIVIDUOS); }

}  // namespace INDIVIDUOS

namespace BLOCOS {

plataforma::Vetor<std::string> BLOCOCODIGO;
std::int32_t NBLOCOS = 0;

// Blocks hold only a code, sized by MAXBLOCOS.
void BLOCOALOCAR() { criar(BLOCOCODIGO, MAXBLOCOS, "BLOCOCODIGO"); }

void BLOCOLIBERAR() { BLOCOCODIGO.liberar(); }

std::int32_t BLOCOID(std::string_view codigo) { return procurar(BLOCOCODIGO, NBLOCOS, codigo); }

void BLOCOADICIONAR(std::string_view codigo) {
  NBLOCOS = NBLOCOS + 1;
  if (NBLOCOS > MAXBLOCOS || NBLOCOS > BLOCOCODIGO.tamanho()) CAPACIDADEEXCEDIDA("Blocos", MAXBLOCOS);
  BLOCOCODIGO(NBLOCOS) = CODIGO15(codigo);
}

}  // namespace BLOCOS

namespace FATORES5 {

plataforma::Vetor<std::string> FATOR5CODIGO;
plataforma::Vetor<std::int32_t> FATOR5FAMILIA;
std::int32_t NFATORES5 = 0;

void FATOR5ALOCAR() {
  criar(FATOR5CODIGO, MAXFATORES5, "FATOR5CODIGO");
  criar(FATOR5FAMILIA, MAXFATORES5, "FATOR5FAMILIA");
}

void FATOR5LIBERAR() {
  FATOR5CODIGO.liberar();
  FATOR5FAMILIA.liberar();
}

std::int32_t FATOR5ID(std::string_view codigo) { return procurar(FATOR5CODIGO, NFATORES5, codigo); }

// The family index is stored as given, in the same slot as the code.
void FATOR5ADICIONAR(std::string_view codigo, std::int32_t familia) {
  NFATORES5 = NFATORES5 + 1;
  if (NFATORES5 > MAXFATORES5 || NFATORES5 > FATOR5CODIGO.tamanho()) CAPACIDADEEXCEDIDA("Fator5", MAXFATORES5);
  FATOR5CODIGO(NFATORES5) = CODIGO15(codigo);
  FATOR5FAMILIA(NFATORES5) = familia;
}

}  // namespace FATORES5

namespace ARVORES {

// Tree numbers rather than text codes, with one place per record, so the capacity is
// MAXINDIVIDUOS.
plataforma::Vetor<std::int32_t> ARVORECODIGO;
double MAIORARVORE = 0.0;
std::int32_t NARVORES = 0;

void ARVOREALOCAR() { criar(ARVORECODIGO, MAXINDIVIDUOS, "ARVORECODIGO"); }

void ARVORELIBERAR() { ARVORECODIGO.liberar(); }

// Tree numbers compare as integers.
std::int32_t ARVOREID(std::int32_t codigo) {
  // The scan stops at the smaller of the count and the array size, so a count above the array size
  // never reads past it; the first match wins, and a count of 0 returns -1.
  const std::int64_t limite = NARVORES < ARVORECODIGO.tamanho() ? NARVORES : ARVORECODIGO.tamanho();
  for (std::int64_t i = 1; i <= limite; ++i) {
    if (ARVORECODIGO(i) == codigo) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void ARVOREADICIONAR(std::int32_t codigo) {
  NARVORES = NARVORES + 1;
  // Same raise-then-check order as the text tables, against MAXINDIVIDUOS.
  if (NARVORES > MAXINDIVIDUOS || NARVORES > ARVORECODIGO.tamanho()) CAPACIDADEEXCEDIDA("Arvores", MAXINDIVIDUOS);
  ARVORECODIGO(NARVORES) = codigo;
}

}  // namespace ARVORES

namespace PARCELAS {

plataforma::Vetor<std::string> PARCELACODIGO;
plataforma::Vetor<std::int32_t> PARCELAPAI;
plataforma::Vetor<std::int32_t> PARCELAFAMILIA;
plataforma::Vetor<std::int32_t> PARCELAINDIVIDUOS;
std::int32_t NPARCELAS = 0;

// Each of the four plot arrays gets MAXPARCELAS places; PARCELAADICIONAR checks against both that
// value and the size of PARCELACODIGO.
void PARCELAALOCAR() {
  criar(PARCELACODIGO, MAXPARCELAS, "PARCELACODIGO");
  criar(PARCELAPAI, MAXPARCELAS, "PARCELAPAI");
  criar(PARCELAFAMILIA, MAXPARCELAS, "PARCELAFAMILIA");
  criar(PARCELAINDIVIDUOS, MAXPARCELAS, "PARCELAINDIVIDUOS");
}

void PARCELALIBERAR() {
  PARCELACODIGO.liberar();
  PARCELAPAI.liberar();
  PARCELAFAMILIA.liberar();
  PARCELAINDIVIDUOS.liberar();
}

std::int32_t PARCELAID(std::string_view codigo) { return procurar(PARCELACODIGO, NPARCELAS, codigo); }

// pai and familia are stored as given; PARCELAINDIVIDUOS, the record count, is not written here.
void PARCELAADICIONAR(std::string_view codigo, std::int32_t pai, std::int32_t familia) {
  NPARCELAS = NPARCELAS + 1;
  if (NPARCELAS > MAXPARCELAS || NPARCELAS > PARCELACODIGO.tamanho()) CAPACIDADEEXCEDIDA("Parcelas", MAXPARCELAS);
  PARCELACODIGO(NPARCELAS) = CODIGO15(codigo);
  PARCELAPAI(NPARCELAS) = pai;
  PARCELAFAMILIA(NPARCELAS) = familia;
}

}  // namespace PARCELAS

namespace FATORES4 {

// Factor-4 levels link to a parent, a family and a plot, each stored by FATOR4ADICIONAR in the
// level's own slot.
plataforma::Vetor<std::string> FATOR4CODIGO;
plataforma::Vetor<std::int32_t> FATOR4PAI;
plataforma::Vetor<std::int32_t> FATOR4FAMILIA;
plataforma::Vetor<std::int32_t> FATOR4PARCELA;
plataforma::Vetor<std::int32_t> FATOR4INDIVIDUOS;
std::int32_t NFATORES4 = 0;

void FATOR4ALOCAR() {
  criar(FATOR4CODIGO, MAXFATORES4, "FATOR4CODIGO");
  criar(FATOR4PAI, MAXFATORES4, "FATOR4PAI");
  criar(FATOR4FAMILIA, MAXFATORES4, "FATOR4FAMILIA");
  criar(FATOR4PARCELA, MAXFATORES4, "FATOR4PARCELA");
  criar(FATOR4INDIVIDUOS, MAXFATORES4, "FATOR4INDIVIDUOS");
}

void FATOR4LIBERAR() {
  FATOR4CODIGO.liberar();
  FATOR4PAI.liberar();
  FATOR4FAMILIA.liberar();
  FATOR4PARCELA.liberar();
  FATOR4INDIVIDUOS.liberar();
}

std::int32_t FATOR4ID(std::string_view codigo) { return procurar(FATOR4CODIGO, NFATORES4, codigo); }

void FATOR4ADICIONAR(std::string_view codigo, std::int32_t pai, std::int32_t familia, std::int32_t parcela) {
  NFATORES4 = NFATORES4 + 1;
  // Example with MAXFATORES4 = 2: the third call raises NFATORES4 to 3 and reaches the capacity
  // message.
  if (NFATORES4 > MAXFATORES4 || NFATORES4 > FATOR4CODIGO.tamanho()) CAPACIDADEEXCEDIDA("Fator4", MAXFATORES4);
  FATOR4CODIGO(NFATORES4) = CODIGO15(codigo);
  FATOR4PAI(NFATORES4) = pai;
  FATOR4FAMILIA(NFATORES4) = familia;
  FATOR4PARCELA(NFATORES4) = parcela;
}

}  // namespace FATORES4
