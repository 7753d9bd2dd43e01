// Module SOLUCAO: the rank of the fixed-marker equations of code 5. With no shrinkage on the marker
// diagonal these equations are singular when the records cannot separate every marker effect (more
// effects than records, or marker columns that are identical, constant or combinations of others);
// their solution would be one arbitrary solution among many, so the run stops naming the cause.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "markers/solucao_marcadores.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "sparse/fatoracao.h"
#include "sparse/matrizesparsa.h"
#include "tables/armazenamento.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"

namespace SOLUCAO {

namespace {

using BLOCOS::NBLOCOS;

// "1 e 2" or "1, 2 e 5" from the trimmed codes of the markers.
std::string lista_marcadores(const std::vector<std::int32_t>& marcadores) {
  std::vector<std::string> codigos;
  for (std::int32_t m : marcadores) codigos.emplace_back(plataforma::sem_brancos(FAMILIAS::FAMILIACODIGO(m)));
  return plataforma::enumerar(codigos);
}

// Why the equations of the markers 1..q over the records of the fit are singular, given the
// equations whose pivots vanished: the groups of identical columns, the constant columns (which the
// block effect already holds) and the other markers whose pivots vanished.
std::string causa_dependencia(std::int32_t q, const std::vector<std::int32_t>& nulos) {
  using GENOTIPOS::MARCADOR;
  std::vector<std::int32_t> registros;
  for (std::int32_t k = 1; k <= INDIVIDUOS::NINDIVIDUOS; ++k) {
    if (REGISTROAJUSTE(k) == 1) registros.push_back(k);
  }
  // Markers ordered by their columns over the records of the fit; equal columns become neighbours.
  auto menor = [&registros](std::int32_t a, std::int32_t b) {
    for (std::int32_t k : registros) {
      if (MARCADOR(k, a) != MARCADOR(k, b)) return MARCADOR(k, a) < MARCADOR(k, b);
    }
    return false;
  };
  std::vector<std::int32_t> ordem(static_cast<std::size_t>(q));
  for (std::int32_t j = 1; j <= q; ++j) ordem[static_cast<std::size_t>(j - 1)] = j;
  std::stable_sort(ordem.begin(), ordem.end(), menor);

  std::vector<std::vector<std::int32_t>> grupos;
  std::vector<std::int32_t> constantes;
  std::vector<bool> explicado(static_cast<std::size_t>(q) + 1, false);
  std::int32_t explicados = 0;
  for (std::size_t i = 0; i < ordem.size();) {
    std::size_t fim = i + 1;
    while (fim < ordem.size() && !menor(ordem[i], ordem[fim])) ++fim;
    std::vector<std::int32_t> grupo(ordem.begin() + static_cast<std::ptrdiff_t>(i),
                                    ordem.begin() + static_cast<std::ptrdiff_t>(fim));
    std::sort(grupo.begin(), grupo.end());
    const std::int32_t j = grupo.front();
    bool constante = true;
    for (std::int32_t k : registros) constante = constante && MARCADOR(k, j) == MARCADOR(registros.front(), j);
    if (grupo.size() >= 2) {
      explicados += static_cast<std::int32_t>(grupo.size()) - 1;
      grupos.push_back(grupo);
    }
    if (constante) {
      ++explicados;
      constantes.insert(constantes.end(), grupo.begin(), grupo.end());
    }
    if (grupo.size() >= 2 || constante) {
      for (std::int32_t m : grupo) explicado[static_cast<std::size_t>(m)] = true;
    }
    i = fim;
  }
  std::sort(grupos.begin(), grupos.end());
  std::sort(constantes.begin(), constantes.end());

  std::vector<std::string> partes;
  if (!grupos.empty()) {
    std::string t = "colunas id\xEAnticas dos marcadores ";
    for (std::size_t g = 0; g < grupos.size(); ++g) t += (g > 0 ? "; " : "") + lista_marcadores(grupos[g]);
    partes.push_back(t);
  }
  if (constantes.size() == 1) {
    partes.push_back("coluna constante (j\xE1 contida no efeito do bloco) do marcador " + lista_marcadores(constantes));
  } else if (!constantes.empty()) {
    partes.push_back("colunas constantes (j\xE1 contidas no efeito do bloco) dos marcadores " +
                     lista_marcadores(constantes));
  }
  if (static_cast<std::int32_t>(nulos.size()) > explicados) {
    std::vector<std::int32_t> outros;
    for (std::int32_t P : nulos) {
      const std::int32_t j = P - NBLOCOS;
      if (j >= 1 && j <= q && !explicado[static_cast<std::size_t>(j)]) outros.push_back(j);
    }
    const std::string demais = " das demais colunas (outros marcadores e a m\xE9" "dia)";
    if (outros.empty()) {
      partes.push_back("colunas de marcadores que s\xE3o combina\xE7\xF5" "es de outras");
    } else if (outros.size() == 1) {
      partes.push_back("coluna do marcador " + lista_marcadores(outros) + " dependente" + demais);
    } else {
      partes.push_back("colunas dos marcadores " + lista_marcadores(outros) + " dependentes" + demais);
    }
  }
  std::string texto;
  for (std::size_t k = 0; k < partes.size(); ++k) texto += (k > 0 ? "; " : "") + partes[k];
  return texto;
}

// Stops the run (status 1, console and error file) on equations of code 5 that cannot give the fit.
[[noreturn]] void PARARPOSTO(const std::string& causa) {
  const std::string texto = "Modelo 5 (efeitos fixos de marcadores): " + causa +
                            ". Use o modelo 1 (efeitos aleat\xF3rios de marcadores).";
  plataforma::escrever_livre(CONSTANTES::UNIDADEERR, texto);
  plataforma::parar(1, texto);
}

}  // namespace

void VERIFICARPOSTOFIXOS() {
  const std::int32_t q = FATORACAO::NEQUACOES - NBLOCOS;
  const auto registros = static_cast<std::int32_t>(PRODUTOSCRUZADOS::XX(1));
  std::string causa;
  if (q > registros - NBLOCOS) {
    causa = "mais efeitos de marcadores que os registros permitem: " + std::to_string(q) +
            " marcadores e a m\xE9" "dia para " + std::to_string(registros) + " registros (no m\xE1ximo " +
            std::to_string(registros - NBLOCOS) + " efeitos de marcadores)";
  } else {
    const std::vector<std::int32_t> nulos = FATORACAO::PIVOSNULOS();
    if (nulos.empty()) {
      // As many effects as records fit every record exactly: REML has no residual variance to take.
      if (PARAMETROS::OPCAOREML == 'R' && q == registros - NBLOCOS) {
        PARARPOSTO("com REML, n\xE3o resta grau de liberdade para a vari\xE2ncia residual: " + std::to_string(q) +
                   " marcadores e a m\xE9" "dia para " + std::to_string(registros) + " registros (no m\xE1ximo " +
                   std::to_string(registros - NBLOCOS - 1) + " efeitos de marcadores)");
      }
      return;
    }
    causa = causa_dependencia(q, nulos);
  }
  PARARPOSTO("as equa\xE7\xF5" "es s\xE3o singulares, " + causa);
}

}  // namespace SOLUCAO
