// Marker quality control of code 15: per-marker allele frequency, 2pq, minor-allele frequency,
// missing count and call rate appended to the result file; then the markers that pass the two
// fixed limits (MAF and call rate) have their missing genotypes imputed in MARCADOR and are written,
// clone by clone, to the filtered genotype file (the genotype file's name followed by "_Cor.txt").
//
// The work arrays MAF, VALOR_1, VALOR_2, VALOR_3, MARCADOR_NOVO and MARCADOR_ID belong to
// ESTATISTICASMARCADOR (tables/armazenamento.h); RESOLVER15 creates them on entry and releases them
// when it ends. MARCADOR_ID holds each label without trailing blanks.
#pragma once

#include <string>

#include "platform/arquivos.h"

namespace SOLUCAO15 {

// The single-precision limits of the filter, compared in double precision.
inline constexpr double LIMITEMAF = 0.05f;   // 0.05000000074505806
inline constexpr double LIMITECALL = 0.95f;  // 0.949999988079071

// Name of the filtered genotype file: the genotype file's name without trailing blanks followed by
// "_Cor.txt", kept at full length.
std::string NOMEARQUIVOFILTRADO(const std::string& ARQMARCADORNOME);

// Appends the marker table (one row per marker, a sum line and a mean line) to the result file and
// closes it; filters the markers, imputes the missing genotypes of the kept ones in MARCADOR,
// writes the filtered genotype file through a Saida of its own and closes it. Reads FREQUENCIA,
// MARCADOR_NA, NFAMILIAS, NMARCADORES, FAMILIACODIGO. Stops the run (status 1, nothing written)
// when the filtered file would replace an input file or another file of the run, or when the
// stored arrays are smaller than the counts say.
void RESOLVER15(plataforma::Saida& UNIDADERES, const std::string& ARQMARCADORNOME);

}  // namespace SOLUCAO15
