// Family-file collection shared by the reports of models 11 to 14, and the line buffer.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "multitrait/comum.h"
#include "platform/arquivos.h"
#include "platform/formato.h"
#include "platform/leitura.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace MULTIVARIADA {

void Linha::anexar(std::string_view item) {
  texto_.resize(aparado().size());
  texto_ += item;
}

void Linha::anexar_valor(double valor) { anexar(plataforma::formatar("( f10.4 )", valor)); }

std::string Linha::texto() const {
  std::string t = texto_;
  if (t.size() < largura_) t.resize(largura_, ' ');
  return t;
}

std::string_view Linha::aparado() const { return plataforma::sem_brancos_finais(texto_); }

std::string RAIZARQUIVO(const std::string& ARQNOME) { return PARAMETROS::RAIZARQUIVO(ARQNOME); }

std::string NOMEFAMILIA(const std::string& raiz, std::int32_t V) {
  return std::string(plataforma::sem_brancos_finais(plataforma::formatar("( a, a, i6.6, a )", raiz, "_V", V, ".Fam")));
}

namespace {

// Reads the next line of a family file's value block: the code of columns 1 to 15 and the value of
// columns 17 to 26 ("f10.4", four implied decimals). False at the end of the file or at a line whose
// code columns are blank. A code that runs on into column 16 (longer than its 15 characters, which
// would be cut and merged with another) and a value field that does not read as a finite number end
// the run in the file layer (a value the writer could not fit is a row of asterisks).
bool ler_linha_familia(plataforma::Entrada& arquivo, std::string& codigo, double& valor) {
  std::string linha;
  if (!arquivo.ler_linha(linha)) return false;
  codigo = plataforma::campo_texto(linha, 1, CONSTANTES::TAMANHOCODIGO);
  if (plataforma::sem_brancos_finais(codigo).empty()) return false;
  const std::size_t fimcodigo = CONSTANTES::TAMANHOCODIGO;
  if (linha.size() > fimcodigo && linha[fimcodigo] != ' ' && linha[fimcodigo] != '\t') {
    plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), 1,
                              "o c\xF3" "digo " + plataforma::citar_valor(linha.substr(0, linha.find_first_of(" \t", fimcodigo))) +
                                  " \xE9 mais longo que os " + std::to_string(fimcodigo) + " caracteres do campo");
  }
  valor = 0.0;
  if (!plataforma::ler_campo_real(linha, 17, 10, 4, valor)) {
    plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), 2,
                              "valor gen\xE9tico ileg\xEDvel nas colunas 17 a 26: \"" +
                                  plataforma::campo_texto(linha, 17, 10) + "\"");
  }
  if (!std::isfinite(valor)) {
    plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), 2,
                              "valor gen\xE9tico n\xE3o finito nas colunas 17 a 26: \"" +
                                  plataforma::campo_texto(linha, 17, 10) + "\"");
  }
  return true;
}

// A family file that exists counts as found; one that then cannot be opened ends the run in the
// file layer when it is opened.
bool existe(const std::string& nome) {
  std::error_code ec;
  return std::filesystem::exists(nome, ec) && !std::filesystem::is_directory(nome, ec);
}

}  // namespace

// Pass 1 sizes (longest block L, checking every value), pass 2 registers the codes in a provisional
// family table of capacity L (2L for model 14), then the tables are sized and pass 3 takes the
// values. Models 13 and 14 without any family file ask their direct input for the genotype count.
std::int32_t COLETAR(const std::string& ARQNOME, const ColetaConfig& config, plataforma::Matriz<double>& VALOR,
                     plataforma::Vetor<std::int32_t>& VARIAVEL) {
  using CONSTANTES::MAXFAMILIAS;
  using FAMILIAS::NFAMILIAS;
  const int MODELO = config.MODELO;
  const bool por_numero = (MODELO == 101 || MODELO == 102);
  const std::string raiz = RAIZARQUIVO(ARQNOME);
  std::string codigo;
  double valor = 0.0;

  // Pass 1: the longest block.
  std::int32_t maior = 0;
  std::int32_t arquivos = 0;
  for (std::int32_t V = 1; V <= 99; ++V) {
    const std::string nome = NOMEFAMILIA(raiz, V);
    if (!existe(nome)) continue;
    ++arquivos;
    plataforma::Entrada arquivo(nome);
    std::int32_t linhas = 0;
    while (ler_linha_familia(arquivo, codigo, valor)) ++linhas;
    maior = std::max(maior, linhas);
  }
  MAXFAMILIAS = (MODELO == 104) ? 2 * maior : maior;

  // Pass 2: the distinct codes, in order of first appearance.
  FAMILIAS::FAMILIAALOCAR();
  NFAMILIAS = 0;
  for (std::int32_t V = 1; V <= 99; ++V) {
    const std::string nome = NOMEFAMILIA(raiz, V);
    if (!existe(nome)) continue;
    plataforma::Entrada arquivo(nome);
    while (ler_linha_familia(arquivo, codigo, valor)) {
      if (FAMILIAS::FAMILIAID(codigo) < 1) FAMILIAS::FAMILIAADICIONAR(codigo);
    }
  }
  const std::int32_t distintos = NFAMILIAS;
  FAMILIAS::FAMILIALIBERAR();

  // Sizing. Model 14 keeps the clustering's working rows below the genotypes' rows, so its capacity
  // is at least twice the number of genotypes; the direct inputs size from the data file.
  std::int32_t genotipos = distintos;
  if (arquivos == 0 && config.genotipos_diretos) genotipos = config.genotipos_diretos();
  BLOCOS::NBLOCOS = 0;
  PARCELAS::NPARCELAS = 0;
  FATORES4::NFATORES4 = 0;
  FATORES5::NFATORES5 = 0;
  switch (MODELO) {
    case 101:
      NFAMILIAS = maior;
      INDIVIDUOS::NINDIVIDUOS = maior;
      break;
    case 102:
      NFAMILIAS = genotipos;
      INDIVIDUOS::NINDIVIDUOS = maior;
      break;
    case 103:
      NFAMILIAS = genotipos;
      INDIVIDUOS::NINDIVIDUOS = std::max(genotipos, 99);
      break;
    default:
      NFAMILIAS = std::max(2 * maior, 2 * genotipos);
      INDIVIDUOS::NINDIVIDUOS = NFAMILIAS;
      break;
  }
  DADOS::ALOCAR(MODELO);

  // Work arrays of the collection.
  VALOR.alocar(99, MAXFAMILIAS);
  VARIAVEL.alocar(99);
  NFAMILIAS = 0;
  std::int32_t encontrados = 0;

  // Pass 3: the values.
  for (std::int32_t V = 1; V <= 99; ++V) {
    const std::string nome = NOMEFAMILIA(raiz, V);
    if (!existe(nome)) continue;
    ++encontrados;
    std::int32_t r = V;
    if (por_numero) {
      VARIAVEL(V) = 1;
    } else {
      r = encontrados;
      VARIAVEL(r) = V;
    }
    if (config.antes_leitura) config.antes_leitura(V, r);
    {
      plataforma::Entrada arquivo(nome);
      while (ler_linha_familia(arquivo, codigo, valor)) {
        std::int32_t j = FAMILIAS::FAMILIAID(codigo);
        if (j < 1) {
          FAMILIAS::FAMILIAADICIONAR(codigo);
          j = FAMILIAS::FAMILIAID(codigo);
        }
        VALOR(r, j) = valor;
      }
    }
    if (config.depois_leitura) config.depois_leitura(V, r);
  }
  return encontrados;
}

}  // namespace MULTIVARIADA
