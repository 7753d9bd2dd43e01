// Family-file collection shared by the reports of models 11 to 14, and the line buffer.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "multitrait/comum.h"
#include "platform/arquivos.h"
#include "platform/console.h"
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
                              plataforma::descrever_codigo_longo(linha.substr(0, linha.find_first_of(" \t", fimcodigo)),
                                                                 CONSTANTES::TAMANHOCODIGO));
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

// Codes 11 and 12 have no other input than the family files: finding none (a misspelt data-file
// name, a run in another folder) ends the run, with the names that were looked for.
[[noreturn]] void parar_sem_familias(const std::string& raiz) {
  const std::string texto = "Nenhum arquivo de fam\xEDlia encontrado para a raiz \"" + raiz + "\": procurados " +
                            NOMEFAMILIA(raiz, 1) + ", " + NOMEFAMILIA(raiz, 2) + " ... " + NOMEFAMILIA(raiz, 99) +
                            ". Rode antes os modelos de clones (c\xF3" "digos 6 a 10) das vari\xE1veis.";
  plataforma::escrever(CONSTANTES::UNIDADEERR, "( a )", texto);
  CONSTANTES::UNIDADEERR.descarregar();
  plataforma::parar(1, texto);
}

// One line to the error file, then the stop with status 1 and the same line on the error stream.
[[noreturn]] void parar_com_mensagem(const std::string& texto) {
  plataforma::escrever(CONSTANTES::UNIDADEERR, "( a )", texto);
  CONSTANTES::UNIDADEERR.descarregar();
  plataforma::parar(1, texto);
}

// A family file without a single genotype gives a trait with no values at all.
[[noreturn]] void parar_familia_vazia(const std::string& nome, std::int32_t V) {
  parar_com_mensagem("O arquivo de fam\xEDlia " + nome + " (vari\xE1vel " + std::to_string(V) +
                     ") n\xE3o tem nenhum gen\xF3tipo. Rode de novo o modelo de clones dessa vari\xE1vel ou retire o "
                     "arquivo da pasta.");
}

// Warning for a trait file that lacks some of the genotypes of the other files: those genotypes
// keep the value 0.0 for that trait, and every statistic of the trait counts it. Written to the
// console and to the error file, with the first codes that are missing.
void avisar_ausentes(const std::string& nome, std::int32_t V, const std::vector<std::int32_t>& ausentes) {
  constexpr std::size_t MOSTRADOS = 5;
  std::string codigos;
  for (std::size_t k = 0; k < ausentes.size() && k < MOSTRADOS; ++k) {
    if (k > 0) codigos += ", ";
    codigos += plataforma::sem_brancos_finais(FAMILIAS::FAMILIACODIGO(ausentes[k]));
  }
  if (ausentes.size() > MOSTRADOS) codigos += ", ...";
  const std::string texto = "Aviso: o arquivo de fam\xEDlia " + nome + " n\xE3o tem " + std::to_string(ausentes.size()) +
                            " dos " + std::to_string(FAMILIAS::NFAMILIAS) + " gen\xF3tipos (" + codigos +
                            "); eles entram com valor 0.0 na vari\xE1vel " + std::to_string(V) + ".";
  plataforma::escrever_console(texto);
  plataforma::escrever_livre(CONSTANTES::UNIDADEERR, texto);
}

}  // namespace

void PARAR_SEM_VARIANCIA(std::int32_t V, const std::string& origem, double valor, const std::string& conselho) {
  parar_com_mensagem("A vari\xE1vel " + std::to_string(V) + " (" + origem +
                     ") n\xE3o varia entre os gen\xF3tipos: todos os " + std::to_string(FAMILIAS::NFAMILIAS) +
                     " valores s\xE3o iguais a " +
                     std::string(plataforma::sem_brancos(plataforma::formatar("( f10.4 )", valor))) +
                     ". Sem vari\xE2ncia, a vari\xE1vel n\xE3o entra nas an\xE1lises de v\xE1rias vari\xE1veis; " +
                     conselho + ".");
}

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
    if (linhas == 0) parar_familia_vazia(nome, V);
    maior = std::max(maior, linhas);
  }
  if (arquivos == 0 && por_numero) parar_sem_familias(raiz);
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
    default: {
      // Twice the genotypes, formed in 64 bits: a capacity past the 32-bit counts stops here.
      const std::int64_t dobro = 2 * static_cast<std::int64_t>(std::max(maior, genotipos));
      if (dobro > std::numeric_limits<std::int32_t>::max()) {
        plataforma::parar(1, "Gen\xF3tipos demais para o agrupamento: " + std::to_string(std::max(maior, genotipos)) +
                                 " (o dobro passa do limite de um inteiro de 32 bits)");
      }
      NFAMILIAS = static_cast<std::int32_t>(dobro);
      INDIVIDUOS::NINDIVIDUOS = NFAMILIAS;
      break;
    }
  }
  DADOS::ALOCAR(MODELO);

  // Work arrays of the collection.
  VALOR.alocar(99, MAXFAMILIAS);
  VARIAVEL.alocar(99);
  NFAMILIAS = 0;
  std::int32_t encontrados = 0;

  // Pass 3: the values. Which genotypes each trait file lists, and the smallest and largest value
  // read (the rank step of model 11 replaces the values), are kept for the checks below.
  struct Lidos {
    std::int32_t V;
    std::vector<bool> presente;
    double menor, maior;
  };
  std::vector<Lidos> listados;
  for (std::int32_t V = 1; V <= 99; ++V) {
    const std::string nome = NOMEFAMILIA(raiz, V);
    if (!existe(nome)) continue;
    ++encontrados;
    plataforma::escrever_console("Vari\xE1vel " + std::to_string(V) + ": arquivo de fam\xEDlia " + nome);
    std::int32_t r = V;
    if (por_numero) {
      VARIAVEL(V) = 1;
    } else {
      r = encontrados;
      VARIAVEL(r) = V;
    }
    if (config.antes_leitura) config.antes_leitura(V, r);
    listados.push_back({V, std::vector<bool>(static_cast<std::size_t>(MAXFAMILIAS) + 1, false),
                        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    Lidos& lidos = listados.back();
    std::vector<bool>& presente = lidos.presente;
    {
      plataforma::Entrada arquivo(nome);
      while (ler_linha_familia(arquivo, codigo, valor)) {
        std::int32_t j = FAMILIAS::FAMILIAID(codigo);
        if (j < 1) {
          FAMILIAS::FAMILIAADICIONAR(codigo);
          j = FAMILIAS::FAMILIAID(codigo);
        }
        VALOR(r, j) = valor;
        presente[static_cast<std::size_t>(j)] = true;
        lidos.menor = std::min(lidos.menor, valor);
        lidos.maior = std::max(lidos.maior, valor);
      }
    }
    if (config.depois_leitura) config.depois_leitura(V, r);
  }

  // A genotype that one trait file lacks keeps 0.0 for that trait; say so, file by file.
  for (Lidos& lidos : listados) {
    std::vector<std::int32_t> ausentes;
    for (std::int32_t j = 1; j <= NFAMILIAS; ++j) {
      if (!lidos.presente[static_cast<std::size_t>(j)]) ausentes.push_back(j);
    }
    if (ausentes.empty()) continue;
    avisar_ausentes(NOMEFAMILIA(raiz, lidos.V), lidos.V, ausentes);
    lidos.menor = std::min(lidos.menor, 0.0);
    lidos.maior = std::max(lidos.maior, 0.0);
  }

  // Every trait must vary among the genotypes before any section is written.
  for (const Lidos& lidos : listados) {
    if (lidos.menor == lidos.maior) {
      PARAR_SEM_VARIANCIA(lidos.V, "arquivo de fam\xEDlia " + NOMEFAMILIA(raiz, lidos.V), lidos.menor,
                          "retire o arquivo da pasta");
    }
  }
  return encontrados;
}

}  // namespace MULTIVARIADA
