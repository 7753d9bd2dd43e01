// Family-file collection shared by the reports of models 11 to 14, and the line buffer.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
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
#include "tables/execucao.h"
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

void EXIGIR_COMPLETO(const plataforma::ResultadoLeitura& r, const plataforma::Entrada& arquivo, int esperados) {
  plataforma::exigir_leitura(r, arquivo);
  if (r.nulos > 0) {
    plataforma::falha_arquivo(arquivo.nome(), r.linha, r.primeiro_nulo, "valor nulo (campo vazio entre separadores)");
  }
  if (r.lidos < esperados) {
    plataforma::falha_arquivo(arquivo.nome(), r.linha, r.lidos + 1, "registro incompleto: faltam valores");
  }
}

void EXIGIR_LINHA_INTEIRA(const plataforma::ResultadoLeitura& r, const plataforma::Entrada& arquivo, int iniciais,
                          const std::function<std::string(int achados)>& descrever) {
  if (!r.continuou) return;
  plataforma::falha_arquivo(arquivo.nome(), r.linha_inicial, 0, descrever(std::max(r.valores_linha_inicial - iniciais, 0)));
}

void EXIGIR_SEM_SOBRA(const plataforma::ResultadoLeitura& r, const plataforma::Entrada& arquivo, int valores,
                      const std::function<std::string(int achados)>& descrever) {
  if (!r.ok() || r.barra || r.continuou || r.valores_restantes == 0) return;
  plataforma::falha_arquivo(arquivo.nome(), r.linha, 0,
                            descrever(valores + r.valores_restantes) + plataforma::nota_virgula_decimal(r));
}

void AVISAR_GENOTIPOS_CORTADOS(const std::string& onde) {
  std::vector<std::string> codigos;
  for (std::int32_t j = 1; j <= FAMILIAS::NFAMILIAS; ++j) codigos.push_back(FAMILIAS::FAMILIACODIGO(j));
  CONSTANTES::AVISARCODIGOSCORTADOS(EXECUCAO::ARQRESNOME, "gen\xF3tipo", 10, codigos, onde);
}

std::string NOS_ARQUIVOS_DE_FAMILIA(const std::string& ARQNOME, const plataforma::Vetor<std::int32_t>& VARIAVEL) {
  std::int32_t V = 0;
  for (std::int32_t i = 1; i <= VARIAVEL.tamanho() && V < 1; ++i) V = VARIAVEL(i);
  return "nos arquivos de fam\xEDlia (como \"" + NOMEFAMILIA(RAIZARQUIVO(ARQNOME), V) + "\")";
}

void EXIGIR_FIM(plataforma::Entrada& arquivo, const std::function<std::string(int achados)>& descrever) {
  std::string valor;
  const auto r = plataforma::ler_registro(arquivo, valor);
  if (r.estado == plataforma::EstadoLeitura::FIM_ANTES_DO_REGISTRO) return;
  plataforma::falha_arquivo(arquivo.nome(), r.linha_inicial > 0 ? r.linha_inicial : r.linha, 0,
                            descrever(r.valores_linha_inicial + r.valores_restantes));
}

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
  plataforma::parar(1, texto);
}

// A family file without a single genotype gives a trait with no values at all.
[[noreturn]] void parar_familia_vazia(const std::string& nome, std::int32_t V) {
  plataforma::parar(1, "O arquivo de fam\xEDlia " + nome + " (vari\xE1vel " + std::to_string(V) +
                        ") n\xE3o tem nenhum gen\xF3tipo. Rode de novo o modelo de clones dessa vari\xE1vel ou "
                        "retire o arquivo da pasta.");
}

// Warning for a trait file that lacks genotypes listed by other files: those genotypes are left out
// of the run, for every trait. Written to the console and to the error file, with every code missing.
void avisar_ausentes(const std::string& nome, const std::vector<std::string>& ausentes, std::int32_t distintos) {
  std::string codigos;
  for (const std::string& codigo : ausentes) {
    if (!codigos.empty()) codigos += ", ";
    codigos += plataforma::sem_brancos_finais(codigo);
  }
  plataforma::avisar("Aviso: o arquivo de fam\xEDlia " + nome + " n\xE3o tem " + std::to_string(ausentes.size()) +
                     " dos " + std::to_string(distintos) + " gen\xF3tipos (" + codigos +
                     "); eles ficam fora da an\xE1lise, que usa s\xF3 os gen\xF3tipos presentes em todos os "
                     "arquivos de fam\xEDlia.");
}

// Warning for the traits whose family file is missing (a clone run that failed or was not made, a
// misspelt name) among traits 1 to `ultima`, `fonte` saying where that bound comes from: the run goes
// on with the traits found, named with them. Three or more missing traits in a row are named as a
// range, with their first and last files.
void avisar_faltantes(const std::string& raiz, const std::vector<std::int32_t>& faltantes,
                      const std::vector<std::int32_t>& encontradas, std::int32_t ultima, const std::string& fonte) {
  std::vector<std::string> faltam, nomes, numeros;
  for (std::size_t k = 0; k < faltantes.size();) {
    std::size_t fim = k;
    while (fim + 1 < faltantes.size() && faltantes[fim + 1] == faltantes[fim] + 1) ++fim;
    if (fim - k >= 2) {
      faltam.push_back(std::to_string(faltantes[k]) + " a " + std::to_string(faltantes[fim]));
      nomes.push_back(NOMEFAMILIA(raiz, faltantes[k]) + " a " + NOMEFAMILIA(raiz, faltantes[fim]));
      k = fim + 1;
      continue;
    }
    faltam.push_back(std::to_string(faltantes[k]));
    nomes.push_back(NOMEFAMILIA(raiz, faltantes[k]));
    ++k;
  }
  for (std::int32_t V : encontradas) numeros.push_back(std::to_string(V));
  const bool um = faltantes.size() == 1;
  plataforma::avisar(std::string(um ? "Aviso: falta o arquivo de fam\xEDlia da vari\xE1vel "
                                    : "Aviso: faltam os arquivos de fam\xEDlia das vari\xE1veis ") +
                     plataforma::enumerar(faltam) + " (" + plataforma::enumerar(nomes) + "); as vari\xE1veis v\xE3o de 1 a " +
                     std::to_string(ultima) + " (" + fonte + ") e a an\xE1lise segue s\xF3 com " +
                     (encontradas.size() == 1 ? "a vari\xE1vel " : "as vari\xE1veis ") + plataforma::enumerar(numeros) +
                     ".");
}

// Family files without a genotype in common leave nothing to analyse.
[[noreturn]] void parar_sem_comuns(const std::vector<std::string>& nomes) {
  std::string lista;
  for (const std::string& nome : nomes) lista += (lista.empty() ? "" : ", ") + nome;
  plataforma::parar(1, "Nenhum gen\xF3tipo est\xE1 em todos os arquivos de fam\xEDlia (" + lista +
                        "): as an\xE1lises de v\xE1rias vari\xE1veis usam s\xF3 os gen\xF3tipos presentes em todos "
                        "eles.");
}

}  // namespace

void PARAR_SEM_VARIANCIA(std::int32_t V, const std::string& origem, double valor, const std::string& conselho) {
  plataforma::parar(1, "A vari\xE1vel " + std::to_string(V) + " (" + origem +
                        ") n\xE3o varia entre os gen\xF3tipos: todos os " + std::to_string(FAMILIAS::NFAMILIAS) +
                        " valores s\xE3o iguais a " +
                        std::string(plataforma::sem_brancos(plataforma::formatar("( f10.4 )", valor))) +
                        ". Sem vari\xE2ncia, a vari\xE1vel n\xE3o entra nas an\xE1lises de v\xE1rias vari\xE1veis; " +
                        conselho + ".");
}

// Pass 1 sizes (longest block L, checking every value), pass 2 lists the distinct codes and the
// files that list each one, warns about the genotypes that some file lacks (they are left out), then
// the tables are sized and pass 3 takes the values of the genotypes listed by every file. Models 13
// and 14 without any family file ask their direct input for the genotype count.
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
  std::vector<std::string> nomes;  // the family files found, by ascending trait number
  std::vector<std::int32_t> encontradas;  // their traits
  for (std::int32_t V = 1; V <= 99; ++V) {
    const std::string nome = NOMEFAMILIA(raiz, V);
    if (!existe(nome)) continue;
    nomes.push_back(nome);
    encontradas.push_back(V);
    plataforma::Entrada arquivo(nome);
    std::int32_t linhas = 0;
    while (ler_linha_familia(arquivo, codigo, valor)) ++linhas;
    if (linhas == 0) parar_familia_vazia(nome, V);
    maior = std::max(maior, linhas);
  }
  const std::int32_t arquivos = static_cast<std::int32_t>(nomes.size());
  if (arquivos == 0 && por_numero) parar_sem_familias(raiz);

  // The traits expected are 1 to the number of traits of the data file (record 8), or to the highest
  // trait found when that is higher: a trait among them without its family file is named. Without
  // any family file, models 13 and 14 read their direct inputs instead.
  if (arquivos > 0) {
    const std::int32_t registro = std::min(config.variaveis, 99);
    const std::int32_t ultima = std::max(registro, encontradas.back());
    std::vector<std::int32_t> faltantes;
    for (std::int32_t V = 1; V <= ultima; ++V) {
      if (!std::binary_search(encontradas.begin(), encontradas.end(), V)) faltantes.push_back(V);
    }
    if (!faltantes.empty()) {
      avisar_faltantes(raiz, faltantes, encontradas, ultima,
                       ultima == registro ? "registro 8 do arquivo de par\xE2metros"
                                          : "a \xFAltima com arquivo de fam\xEDlia");
    }
  }

  // Pass 2: the distinct codes (15 characters, so trailing blanks do not count), in order of first
  // appearance, and in how many files each one is listed.
  std::vector<std::string> codigos;
  std::vector<std::int32_t> listado_em;  // files that list each code
  std::unordered_map<std::string, std::size_t> indice;
  std::vector<std::vector<bool>> listados(nomes.size());  // per file, per code
  for (std::size_t f = 0; f < nomes.size(); ++f) {
    plataforma::Entrada arquivo(nomes[f]);
    while (ler_linha_familia(arquivo, codigo, valor)) {
      const auto [posicao, novo] = indice.try_emplace(CONSTANTES::CODIGO15(codigo), codigos.size());
      if (novo) {
        codigos.push_back(posicao->first);
        listado_em.push_back(0);
      }
      std::vector<bool>& listado = listados[f];
      if (listado.size() < codigos.size()) listado.resize(codigos.size(), false);
      if (!listado[posicao->second]) ++listado_em[posicao->second];
      listado[posicao->second] = true;
    }
  }
  const std::int32_t distintos = static_cast<std::int32_t>(codigos.size());

  // A genotype that some file lacks has no value for that trait: it is left out of the run, named
  // file by file.
  std::unordered_set<std::string> fora;
  for (std::size_t k = 0; k < codigos.size(); ++k) {
    if (listado_em[k] < arquivos) fora.insert(codigos[k]);
  }
  for (std::size_t f = 0; f < nomes.size() && !fora.empty(); ++f) {
    std::vector<std::string> ausentes;
    for (std::size_t k = 0; k < codigos.size(); ++k) {
      if (k >= listados[f].size() || !listados[f][k]) ausentes.push_back(codigos[k]);
    }
    if (!ausentes.empty()) avisar_ausentes(nomes[f], ausentes, distintos);
  }
  if (arquivos > 0 && fora.size() == codigos.size()) parar_sem_comuns(nomes);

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

  // Pass 3: the values of the genotypes listed by every file, and the smallest and largest value
  // read of each trait (the rank step of model 11 replaces the values), kept for the check below.
  struct Lidos {
    std::int32_t V;
    double menor, maior;
  };
  std::vector<Lidos> lidos_por_arquivo;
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
    lidos_por_arquivo.push_back(
        {V, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    Lidos& lidos = lidos_por_arquivo.back();
    {
      plataforma::Entrada arquivo(nome);
      while (ler_linha_familia(arquivo, codigo, valor)) {
        if (!fora.empty() && fora.count(CONSTANTES::CODIGO15(codigo)) > 0) continue;
        std::int32_t j = FAMILIAS::FAMILIAID(codigo);
        if (j < 1) {
          FAMILIAS::FAMILIAADICIONAR(codigo);
          j = FAMILIAS::FAMILIAID(codigo);
        }
        VALOR(r, j) = valor;
        lidos.menor = std::min(lidos.menor, valor);
        lidos.maior = std::max(lidos.maior, valor);
      }
    }
    if (config.depois_leitura) config.depois_leitura(V, r);
  }

  // Every trait must vary among the genotypes before any section is written.
  for (const Lidos& lidos : lidos_por_arquivo) {
    if (lidos.menor == lidos.maior) {
      PARAR_SEM_VARIANCIA(lidos.V, "arquivo de fam\xEDlia " + NOMEFAMILIA(raiz, lidos.V), lidos.menor,
                          "retire o arquivo da pasta");
    }
  }
  return encontrados;
}

}  // namespace MULTIVARIADA
