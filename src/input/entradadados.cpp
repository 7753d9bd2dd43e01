// Readers of the data files (module ENTRADADADOS).
#include "input/entradadados.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/aleatorio.h"
#include "platform/arquivos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/leitura.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/armazenamento.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/individuos.h"
#include "tables/marcadores.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace ENTRADADADOS {

namespace {

using plataforma::AlvoLeitura;
using plataforma::Entrada;
using TipoAlvo = AlvoLeitura::Tipo;

// A blank code, and the preset of INDIVIDUOFAMILIA above the records of codes 1 to 5 (the integer
// whose four bytes are blanks).
const std::string CODIGOBRANCO(CONSTANTES::TAMANHOCODIGO, ' ');
constexpr std::int32_t FAMILIABRANCA = 538976288;

// The zero filter of codes 1 to 5 compares with the single-precision 1.0E-6.
constexpr double LIMITEZERO = 1.0e-6f;

// Groups fixed by a test in place of the draw (empty: draw).
std::vector<std::int32_t> gruposfixados;

// Targets of the record fields. A code is never cut: one longer than its 15 characters would merge
// distinct entities, so it ends the run in the file layer; the genotype tokens and the unused second
// text of codes 1 to 5 keep the plain 15-character read. Numbers that the analyses use must be
// finite; the trait values are not checked here: NaN there marks a missing value (in the field-trial
// data file so does NA), and codes 1 to 5 leave out, with a warning, a record whose analysed value
// is NaN or Inf.
AlvoLeitura alvo_codigo(std::string& texto) { return {TipoAlvo::TEXTO_FIXO, &texto, CONSTANTES::TAMANHOCODIGO, true}; }
AlvoLeitura alvo_texto(std::string& texto) { return {TipoAlvo::TEXTO_FIXO, &texto, CONSTANTES::TAMANHOCODIGO}; }
AlvoLeitura alvo_inteiro(std::int32_t& valor) { return {TipoAlvo::INT32, &valor, 0}; }
AlvoLeitura alvo_variavel(double& valor) { return {TipoAlvo::DOUBLE, &valor, 0}; }
AlvoLeitura alvo_variavel_ou_na(double& valor) { return {TipoAlvo::DOUBLE, &valor, 0, false, true}; }
AlvoLeitura alvo_real(double& valor) { return {TipoAlvo::DOUBLE, &valor, 0, true}; }
AlvoLeitura alvo_simples(float& valor) { return {TipoAlvo::FLOAT, &valor, 0, true}; }

std::string descrever_tipo(const AlvoLeitura& alvo) {
  switch (alvo.tipo) {
    case TipoAlvo::INT16:
    case TipoAlvo::INT32:
    case TipoAlvo::INT64:
      return "um n\xFAmero inteiro";
    case TipoAlvo::FLOAT:
    case TipoAlvo::DOUBLE:
      return "um n\xFAmero";
    default:
      return "um texto";
  }
}

// Opens a data file and skips its header line, which it returns; a missing file, or one without its
// header line, ends the run in the file layer.
std::string abrir_com_cabecalho(Entrada& arquivo, const std::string& nome) {
  arquivo.abrir(std::string(plataforma::sem_brancos_finais(nome)));
  std::string cabecalho;
  if (!arquivo.ler_linha(cabecalho)) {
    plataforma::falha_arquivo(arquivo.nome(), 1, 0, "arquivo vazio: falta a linha de cabe\xE7" "alho");
  }
  return cabecalho;
}

// The line read alone as one whole record of targets of the types of `alvos` (every field of its
// type, no value left over on the line), into storage of its own, so that the buffers of `alvos`
// keep their values: the texts of its text fields, in field order (empty for the other fields); no
// value when the line is no such record.
std::optional<std::vector<std::string>> como_registro(const std::string& linha, const std::vector<AlvoLeitura>& alvos) {
  struct Campo {
    std::string texto;
    std::int64_t i64 = 0;
    std::int32_t i32 = 0;
    std::int16_t i16 = 0;
    float f = 0.0f;
    double d = 0.0;
    char c = ' ';
  };
  std::vector<Campo> campos(alvos.size());
  std::vector<AlvoLeitura> proprios = alvos;
  for (std::size_t k = 0; k < proprios.size(); ++k) {
    Campo& campo = campos[k];
    switch (proprios[k].tipo) {
      case TipoAlvo::INT64: proprios[k].destino = &campo.i64; break;
      case TipoAlvo::INT32: proprios[k].destino = &campo.i32; break;
      case TipoAlvo::INT16: proprios[k].destino = &campo.i16; break;
      case TipoAlvo::FLOAT: proprios[k].destino = &campo.f; break;
      case TipoAlvo::DOUBLE: proprios[k].destino = &campo.d; break;
      case TipoAlvo::CARACTERE: proprios[k].destino = &campo.c; break;
      default: proprios[k].destino = &campo.texto; break;
    }
  }
  const plataforma::ResultadoLeitura r = plataforma::ler_texto_lista(linha, proprios);
  const bool inteiro = r.ok() && !r.continuou && !r.barra && r.nulos == 0 &&
                       r.lidos == static_cast<int>(alvos.size()) && r.valores_restantes == 0;
  if (!inteiro) return std::nullopt;
  std::vector<std::string> textos;
  for (const Campo& campo : campos) textos.push_back(campo.texto);
  return textos;
}

// A genotype of the genotype file counts the copies of one allele: 0, 1 or 2 (written "1" or "1.0"
// alike); a missing one is "NA".
bool contagem_de_alelos(float valor) { return valor == 0.0f || valor == 1.0f || valor == 2.0f; }

// A genotype as the readers take it: in the genotype file (`ausente`) an allele count or "NA"; in
// the genomic data file of codes 1 to 5, which takes its numbers as read, a number whose integer
// part is below 3.
bool e_genotipo(const std::string& token, bool ausente) {
  if (ausente && plataforma::iguais_sem_brancos(token, "NA")) return true;
  float valor = 0.0f;
  const plataforma::ResultadoLeitura r = plataforma::ler_lista_texto(plataforma::sem_brancos_finais(token), plataforma::estrito(valor));
  if (!r.ok() || r.nulos != 0 || r.lidos != 1) return false;
  return ausente ? contagem_de_alelos(valor) : std::trunc(valor) < 3.0f;
}

// A file saved without its header line loses its first record to the header. When the first line
// reads as a record of the file (every field of its type, genotypes where genotypes go), the
// warning says so, naming the file and what the line holds.
void avisar_cabecalho_com_registro(const std::string& arquivo, const std::string& nome, const std::string& registro) {
  plataforma::avisar("Aviso: a primeira linha do " + arquivo + " \"" + nome + "\" tem a forma de um registro (" + registro +
                     "), mas a primeira linha de um arquivo \xE9 sempre o cabe\xE7" "alho e n\xE3o \xE9 lida; se o arquivo n\xE3o "
                     "tem linha de cabe\xE7" "alho, acrescente uma.");
}

// The code of a text field as the messages quote it.
std::string citar_codigo(const std::string& codigo) { return "\"" + std::string(plataforma::sem_brancos_finais(codigo)) + "\""; }

// Stops the run in the file layer when a record read with status OK or a conversion error did not
// give every target a new value: a field that is not of its type, a null value, a '/' before the
// last field.
void verificar_registro(const Entrada& arquivo, const plataforma::ResultadoLeitura& r, const std::vector<AlvoLeitura>& alvos) {
  const int total = static_cast<int>(alvos.size());
  if (r.estado == plataforma::EstadoLeitura::ERRO_CONVERSAO) {
    const std::string tipo =
        (r.campo >= 1 && r.campo <= total) ? descrever_tipo(alvos[static_cast<std::size_t>(r.campo - 1)]) : "do tipo do campo";
    plataforma::falha_arquivo(arquivo.nome(), r.linha, r.campo, "o valor " + plataforma::citar_valor(r.valor) + " n\xE3o \xE9 " + tipo);
  }
  plataforma::exigir_leitura(r, arquivo);  // a code too long, a number not finite
  if (r.nulos > 0) {
    plataforma::falha_arquivo(arquivo.nome(), r.linha, r.primeiro_nulo, "valor nulo (campo vazio entre separadores)");
  }
  if (r.barra && r.lidos < total) {
    plataforma::falha_arquivo(arquivo.nome(), r.linha, r.lidos + 1,
                              "registro encerrado por '/' antes do campo " + std::to_string(r.lidos + 1) + " de " +
                                  std::to_string(total));
  }
}

// What may follow a record's values on its line.
enum class Sobra {
  NADA,      // nothing: a value left over is a value too many
  NOTAS,     // a note: left over, a word is skipped and a number is a value too many
  QUALQUER,  // anything, skipped
};

// The values a record holds on its line: its leading fields, then the values whose number a parameter
// record or the clone count fixes (trait values, genotypes, a matrix row). Every record is one line:
// a record that goes on past its line found that line short, and would take its missing values from
// the next line (the number of the next plant read as a trait value). A line with values left after its record is
// refused too, unless the file allows notes after them.
struct ValoresDaLinha {
  int iniciais = 0;                                  // leading fields (codes, integers)
  int esperados = 0;                                 // values after them
  Sobra sobra = Sobra::NADA;                         // what may follow them
  std::function<std::string(int achados)> descrever;  // what is wrong with a line of `achados` values in all
};

// A text that reads as a number (a matrix value rather than a note).
bool e_numero(const std::string& texto) {
  double valor = 0.0;
  return !texto.empty() && plataforma::ler_lista_texto(texto, valor).ok();
}

// Stops the run in the file layer, naming the line and its count, when the record just read does
// not hold on its line the number of values that `valores` asks for. A number written with a decimal
// comma, which reads as two values, is named as the likely cause.
void verificar_valores_da_linha(const Entrada& arquivo, const plataforma::ResultadoLeitura& r, const ValoresDaLinha& valores) {
  using plataforma::EstadoLeitura;
  const auto falha = [&](std::int64_t linha, int achados) {
    plataforma::falha_arquivo(arquivo.nome(), linha, 0, valores.descrever(achados) + plataforma::nota_virgula_decimal(r));
  };
  if (r.estado == EstadoLeitura::FIM_ANTES_DO_REGISTRO || r.barra) return;
  if (r.continuou) {
    falha(r.linha_inicial, r.valores_linha_inicial);
  } else if (r.estado == EstadoLeitura::OK && r.valores_restantes > 0 &&
             (valores.sobra == Sobra::NADA || (valores.sobra == Sobra::NOTAS && e_numero(r.primeiro_restante)))) {
    falha(r.linha, valores.iniciais + valores.esperados + r.valores_restantes);
  }
}

// "n genótipos" and "n valores de variáveis", singular for one.
std::string genotipos(int n) { return plataforma::contar(n, "gen\xF3tipo", "gen\xF3tipos"); }
std::string valores_de_variaveis(int n) { return plataforma::contar(n, "valor de vari\xE1vel", "valores de vari\xE1veis"); }
std::string valores_na_linha(int n) { return plataforma::contar(n, "valor", "valores") + " na linha"; }
std::string registro_5() {
  return "o n\xFAmero de marcadores (registro 5 do arquivo de par\xE2metros) \xE9 " + std::to_string(PARAMETROS::NMARCADORES);
}

// Reads one record into the targets. Returns false at the end of the file before the record
// begins. A record that does not read completely stops the run in the file layer, so no record is
// ever used with fields left over from the record before; so does a line that holds more or fewer
// values than `valores` asks for, when given. `linha` receives the record's last line.
bool ler_registro_completo(Entrada& arquivo, const std::vector<AlvoLeitura>& alvos, std::int64_t& linha,
                           const ValoresDaLinha* valores = nullptr) {
  using plataforma::EstadoLeitura;
  const plataforma::ResultadoLeitura r = plataforma::ler_registro_lista(arquivo, alvos);
  linha = r.linha;
  if (r.estado == EstadoLeitura::FIM_ANTES_DO_REGISTRO) return false;
  // A record that ran into the next line is judged by its count first, since what failed there
  // belongs to the next record; on one line a bad field comes before the values left over.
  if (valores != nullptr && r.continuou) verificar_valores_da_linha(arquivo, r, *valores);
  if (r.estado == EstadoLeitura::FIM_DENTRO_DO_REGISTRO) {
    const int campo = r.lidos + r.nulos + 1;
    plataforma::falha_arquivo(arquivo.nome(), r.linha, campo,
                              "registro incompleto: o arquivo termina antes do campo " + std::to_string(campo) + " de " +
                                  std::to_string(alvos.size()));
  }
  verificar_registro(arquivo, r, alvos);
  if (valores != nullptr && !r.continuou) verificar_valores_da_linha(arquivo, r, *valores);
  return true;
}

// A genotype token of the data or genotype file read as one single-precision number; a token that
// is not a finite number ends the run in the file layer. "0", "1" and "2" need no conversion.
float converter_genotipo(const std::string& token, const Entrada& arquivo, std::int64_t linha, int campo) {
  const std::string_view t = plataforma::sem_brancos_finais(token);
  if (t == "0") return 0.0f;
  if (t == "1") return 1.0f;
  if (t == "2") return 2.0f;
  float valor = 0.0f;
  const plataforma::ResultadoLeitura r = plataforma::ler_lista_texto(t, plataforma::estrito(valor));
  if (!r.ok() || r.nulos > 0 || r.lidos != 1) {
    const bool finito = r.estado != plataforma::EstadoLeitura::VALOR_NAO_FINITO;
    plataforma::falha_arquivo(arquivo.nome(), linha, campo,
                              "o gen\xF3tipo " + plataforma::citar_valor(t) + " n\xE3o \xE9 um n\xFAmero" +
                                  (finito ? "" : " finito"));
  }
  return valor;
}

// Records of codes 1 to 5 with an analysed value below 1.0E-6 count as missing unless zeros are
// significant ("S"); a value that is not a finite number is always missing.
bool registro_passa(double valor) {
  if (!std::isfinite(valor)) return false;
  return PARAMETROS::OPCAOZEROS == 'S' || !(valor < LIMITEZERO);
}

// The records of codes 1 to 5 that the filter drops, by reason, and the line of the first: a value
// below 1.0E-6 (0, negative), NaN (a missing value written as such) and Inf or -Inf, which is no
// number a fit can use.
struct RegistrosFora {
  std::int64_t abaixo = 0;
  std::int64_t ausentes = 0;
  std::int64_t infinitos = 0;
  std::int64_t primeiro = 0;
  std::int64_t total() const { return abaixo + ausentes + infinitos; }
  void contar(double valor, std::int64_t linha) {
    if (total() == 0) primeiro = linha;
    if (std::isnan(valor)) {
      ++ausentes;
    } else if (std::isinf(valor)) {
      ++infinitos;
    } else {
      ++abaixo;
    }
  }
};

// A record dropped as missing leaves the fit without a word: centred or deregressed values are often
// negative, and a column of NaN or Inf may be a trait exported without its values. One warning counts
// every dropped record, by reason when NaN or Inf is among them, with the line of the first.
void avisar_registros_fora(const RegistrosFora& fora, const std::string& ARQNOME) {
  if (fora.total() == 0) return;
  const bool um = fora.total() == 1;
  const std::string abaixo =
      "nos c\xF3" "digos 1 a 5 um valor da vari\xE1vel analisada abaixo de 1.0E-6 (0 ou negativo) conta como ausente; se os "
      "valores 0 e negativos s\xE3o dados, ponha S no registro 3 do arquivo de par\xE2metros";
  std::vector<std::string> motivos;
  if (fora.ausentes > 0) {
    motivos.push_back(std::to_string(fora.ausentes) + " com o valor da vari\xE1vel analisada ausente (NaN)");
  }
  if (fora.infinitos > 0) {
    motivos.push_back(std::to_string(fora.infinitos) +
                      " com um valor infinito (Inf ou -Inf), que n\xE3o \xE9 um n\xFAmero que o programa possa usar");
  }
  if (fora.abaixo > 0) {
    motivos.push_back(motivos.empty() ? abaixo : std::to_string(fora.abaixo) + " com um valor abaixo de 1.0E-6: " + abaixo);
  }
  std::string razoes;
  for (const std::string& motivo : motivos) razoes += (razoes.empty() ? "" : "; ") + motivo;
  plataforma::avisar("Aviso: " + plataforma::contar(fora.total(), "registro", "registros") + " do arquivo de dados \"" +
                     std::string(plataforma::sem_brancos_finais(ARQNOME)) + "\" (" + (um ? "linha " : "o primeiro na linha ") +
                     std::to_string(fora.primeiro) + (um ? ") fica" : ") ficam") + " fora da an\xE1lise: " + razoes + ".");
}

// The code of family j in codes 1 to 5: the number j in the "( i )" layout, then 3 blanks.
std::string codigo_familia_marcador(std::int32_t j) { return plataforma::formatar("( i )", j) + "   "; }

// A line of the genotype file: the clone code and one genotype per marker.
ValoresDaLinha valores_do_genotipo() {
  return {1, PARAMETROS::NMARCADORES, Sobra::NADA,
          [](int achados) { return genotipos(achados - 1) + " na linha, mas " + registro_5(); }};
}

}  // namespace

// Groups of the next reading given by a test; an empty list returns to the draw.
void FIXARGRUPOS(std::vector<std::int32_t> grupos) { gruposfixados = std::move(grupos); }

// Refuses, before any data is read, the parameters that would break the record buffers: trait
// count and analysed trait, marker count, and (codes 1 to 5) a negative group size.
void VERIFICARPARAMETROS(int MODELO) {
  using PARAMETROS::NVARIAVEIS;
  using PARAMETROS::VARIAVELANALISADA;
  if (NVARIAVEIS < 1 || NVARIAVEIS > MAXVARIAVEIS) {
    plataforma::parar(2, "N\xFAmero de vari\xE1veis (registro 8 do arquivo de par\xE2metros) igual a " + std::to_string(NVARIAVEIS) +
                   ": deve estar entre 1 e " + std::to_string(MAXVARIAVEIS));
  }
  if (VARIAVELANALISADA < 1 || VARIAVELANALISADA > NVARIAVEIS) {
    plataforma::parar(2, "Vari\xE1vel analisada (registro 9 do arquivo de par\xE2metros) igual a " +
                   std::to_string(VARIAVELANALISADA) + ": deve estar entre 1 e " + std::to_string(NVARIAVEIS) +
                   " (o n\xFAmero de vari\xE1veis)");
  }
  if (PARAMETROS::NMARCADORES < 1) {
    plataforma::parar(2, "N\xFAmero de marcadores (registro 5 do arquivo de par\xE2metros) igual a " +
                   std::to_string(PARAMETROS::NMARCADORES) + ": deve ser pelo menos 1");
  }
  if (MODELO >= 1 && MODELO <= 5 && PARAMETROS::NINDIVIDUOSGRUPO < 0) {
    plataforma::parar(2, "Indiv\xED" "duos por grupo de valida\xE7\xE3o (registro 6 do arquivo de par\xE2metros) igual a " +
                   std::to_string(PARAMETROS::NINDIVIDUOSGRUPO) + ": n\xE3o pode ser negativo");
  }
}

// Every genotype of a record takes at least one character of the file holding the genotypes, so a
// marker count (record 5) above the file's size cannot be right; it stops the run before any buffer
// is sized from it. A file that cannot be measured is left to be reported when it is opened.
namespace {
void VERIFICARNMARCADORES(const std::string& nomegenotipos) {
  const std::string nome(plataforma::sem_brancos_finais(nomegenotipos));
  std::error_code erro;
  const auto tamanho = std::filesystem::file_size(nome, erro);
  if (erro) return;
  if (static_cast<std::int64_t>(PARAMETROS::NMARCADORES) > static_cast<std::int64_t>(tamanho)) {
    plataforma::parar(1, "N\xFAmero de marcadores (registro 5 do arquivo de par\xE2metros) igual a " +
                  std::to_string(PARAMETROS::NMARCADORES) + ": o arquivo \"" + nome + "\" tem " +
                  std::to_string(tamanho) + " bytes e n\xE3o comporta um registro com tantos gen\xF3tipos");
  }
}
}  // namespace

// Genomic data file (codes 1 to 5): counting pass with the zero filter, sizing (one family per
// marker, one block), fill pass into the individual table and MARCADOR, then the validation
// groups. Leaves NINDIVIDUOS, the tables, MARCADOR, NGRUPOS and INDIVIDUOGRUPO.
void DADOSRARIRADU(int MODELO, const std::string& ARQNOME) {
  using namespace INDIVIDUOS;
  using GENOTIPOS::MARCADOR;
  using PARAMETROS::NMARCADORES;

  VERIFICARPARAMETROS(MODELO);
  VERIFICARNMARCADORES(ARQNOME);
  const int nvariaveis = PARAMETROS::NVARIAVEIS;
  const int analisada = PARAMETROS::VARIAVELANALISADA;

  // Buffers of one record: codes, the unused integer, the trait values, the genotype tokens.
  static std::array<double, MAXVARIAVEIS> DIAMETRO{};
  std::string codigo, segundo, bloco;
  std::int32_t inteiro = 0;
  std::vector<std::string> SMARCADOR(static_cast<std::size_t>(NMARCADORES));
  std::vector<AlvoLeitura> alvos;
  alvos.push_back(alvo_codigo(codigo));
  alvos.push_back(alvo_texto(segundo));
  alvos.push_back(alvo_codigo(bloco));
  alvos.push_back(alvo_inteiro(inteiro));
  for (int v = 0; v < nvariaveis; ++v) alvos.push_back(alvo_variavel(DIAMETRO[static_cast<std::size_t>(v)]));
  for (auto& token : SMARCADOR) alvos.push_back(alvo_texto(token));
  const int primeirogenotipo = 4 + nvariaveis + 1;  // field number of the first genotype token
  const ValoresDaLinha valores{4 + nvariaveis, NMARCADORES, Sobra::NADA, [nvariaveis](int achados) {
                                 if (achados < 4 + nvariaveis) {
                                   return valores_na_linha(achados) + ", mas um registro tem 4 campos iniciais e " +
                                          valores_de_variaveis(nvariaveis) + " (registro 8) antes dos gen\xF3tipos, e " +
                                          registro_5();
                                 }
                                 return genotipos(achados - 4 - nvariaveis) + " na linha, ap\xF3s 4 campos iniciais e " +
                                        valores_de_variaveis(nvariaveis) + " (registro 8), mas " + registro_5();
                               }};

  // Counting pass: the records that the filter keeps, and those that it drops, by reason.
  NINDIVIDUOS = 0;
  std::int64_t linha = 0;
  std::int64_t contados = 0;
  RegistrosFora fora;
  {
    Entrada arquivo;
    const auto primeira = como_registro(abrir_com_cabecalho(arquivo, ARQNOME), alvos);
    if (primeira && std::all_of(primeira->begin() + primeirogenotipo - 1, primeira->end(),
                                [](const std::string& token) { return e_genotipo(token, false); })) {
      avisar_cabecalho_com_registro("arquivo de dados", arquivo.nome(), "indiv\xED" "duo " + citar_codigo(primeira->front()));
    }
    while (ler_registro_completo(arquivo, alvos, linha, &valores)) {
      const double valor = DIAMETRO[static_cast<std::size_t>(analisada - 1)];
      if (registro_passa(valor)) {
        ++contados;
      } else {
        fora.contar(valor, linha);
      }
    }
  }
  avisar_registros_fora(fora, ARQNOME);
  if (contados == 0) {
    plataforma::parar(1, "Nenhum registro com valor da vari\xE1vel analisada no arquivo de dados \"" +
                  std::string(plataforma::sem_brancos_finais(ARQNOME)) + "\"");
  }

  // Sizing: one family per marker, one block.
  CONSTANTES::MAXMARCADORES = NMARCADORES;
  FAMILIAS::NFAMILIAS = NMARCADORES;
  BLOCOS::NBLOCOS = 1;
  NINDIVIDUOS = static_cast<std::int32_t>(contados);
  DADOS::ALOCAR(MODELO);

  // Empty tables for the fill pass.
  BLOCOS::NBLOCOS = 0;
  BLOCOS::BLOCOCODIGO.preencher(CODIGOBRANCO);
  FAMILIAS::NFAMILIAS = 0;
  FAMILIAS::FAMILIACODIGO.preencher(CODIGOBRANCO);
  NINDIVIDUOS = 0;
  for (std::int32_t i = 1; i <= MAXINDIVIDUOS; ++i) {
    INDIVIDUOCODIGO(i) = CODIGOBRANCO;
    INDIVIDUOBLOCO(i) = 0;
    INDIVIDUOFAMILIA(i) = FAMILIABRANCA;
    INDIVIDUODIAMETRO(i) = 0.0;
    INDIVIDUOVALOR(i) = 0.0;
  }
  FAMILIAS::NFAMILIAS = NMARCADORES;
  for (std::int32_t j = 1; j <= FAMILIAS::NFAMILIAS; ++j) FAMILIAS::FAMILIACODIGO(j) = codigo_familia_marcador(j);
  ARVORES::MAIORARVORE = 1.0;

  // Fill pass.
  {
    Entrada arquivo;
    abrir_com_cabecalho(arquivo, ARQNOME);
    while (ler_registro_completo(arquivo, alvos, linha, &valores)) {
      const double valor = DIAMETRO[static_cast<std::size_t>(analisada - 1)];
      if (!registro_passa(valor)) continue;
      NINDIVIDUOS += 1;
      if (NINDIVIDUOS > MAXINDIVIDUOS) INDIVIDUOCAPACIDADE();
      const std::int32_t n = NINDIVIDUOS;
      INDIVIDUOCODIGO(n) = codigo;
      INDIVIDUODIAMETRO(n) = valor;
      std::int32_t b = BLOCOS::BLOCOID(bloco);
      if (b == -1) {
        BLOCOS::BLOCOADICIONAR(bloco);
        b = BLOCOS::BLOCOID(bloco);
      }
      INDIVIDUOBLOCO(n) = b;
      INDIVIDUOFAMILIA(n) = -1;
      INDIVIDUOGRUPO(n) = -1;
      for (std::int32_t j = 1; j <= NMARCADORES; ++j) {
        MARCADOR(n, j) = converter_genotipo(SMARCADOR[static_cast<std::size_t>(j - 1)], arquivo, linha, primeirogenotipo + j - 1);
      }
    }
  }

  // Validation groups.
  const std::int32_t tamanho = PARAMETROS::NINDIVIDUOSGRUPO;
  ACUMULADORESVALIDACAO::NGRUPOS = tamanho != 0 ? NINDIVIDUOS / tamanho : 0;
  SORTEARGRUPOS();
}

// Validation groups of the records read: the draw from the run's generator seeded with 5555, or
// the groups fixed by a test.
void SORTEARGRUPOS() {
  using INDIVIDUOS::INDIVIDUOGRUPO;
  using INDIVIDUOS::NINDIVIDUOS;
  plataforma::reiniciar_aleatorio(plataforma::SEMENTE_ALEATORIA);
  if (!gruposfixados.empty()) {
    for (std::int32_t n = 1; n <= NINDIVIDUOS; ++n) {
      INDIVIDUOGRUPO(n) = static_cast<std::size_t>(n) <= gruposfixados.size() ? gruposfixados[static_cast<std::size_t>(n - 1)] : -1;
    }
    return;
  }
  const std::int32_t tamanho = PARAMETROS::NINDIVIDUOSGRUPO;
  for (std::int32_t g = 1; g <= ACUMULADORESVALIDACAO::NGRUPOS; ++g) {
    std::int32_t recebidos = 0;
    while (recebidos < tamanho) {
      const double r = plataforma::aleatorio();
      std::int32_t k = 1 + static_cast<std::int32_t>(r * static_cast<double>(NINDIVIDUOS));
      if (k > NINDIVIDUOS) k = NINDIVIDUOS;
      if (k < 1) k = 1;
      if (INDIVIDUOGRUPO(k) >= 0) continue;  // already in a group: draw again
      INDIVIDUOGRUPO(k) = g;
      ++recebidos;
    }
  }
}

// Marker list (codes 2 to 4): the k-th distinct code and its shrinkage value LAMBDAMARCADOR(k);
// a repeated code keeps the later value; a negative value stops the run in the file layer.
// NMARCADORES becomes the number of distinct codes.
void DADOSMARCADOR(const std::string& ARQMARCADORNOME) {
  using MARCADORES::NMARCADORES;
  std::string codigo;
  float lambda = 0.0f;
  const std::vector<AlvoLeitura> alvos{alvo_codigo(codigo), alvo_simples(lambda)};
  // Each marker on a line of its own; what follows its lambda on the line is not read.
  const ValoresDaLinha valores{1, 1, Sobra::QUALQUER, [](int achados) {
                                 return valores_na_linha(achados) +
                                        ", mas cada linha da lista de marcadores tem 2: o c\xF3" "digo do marcador e o seu lambda";
                               }};

  Entrada arquivo;
  abrir_com_cabecalho(arquivo, ARQMARCADORNOME);
  NMARCADORES = 0;
  std::int64_t linha = 0;
  while (ler_registro_completo(arquivo, alvos, linha, &valores)) {
    // The shrinkage value is added to the marker's diagonal: a negative one would take variance away.
    if (lambda < 0.0f) {
      plataforma::falha_arquivo(arquivo.nome(), linha, 2,
                                "o lambda " + std::string(plataforma::sem_brancos(plataforma::formatar_livre(lambda))) +
                                    " do marcador " + std::string(plataforma::sem_brancos(codigo)) +
                                    " \xE9 negativo: o lambda de um marcador deve ser 0 ou positivo");
    }
    std::int32_t k = MARCADORES::MARCADORID(codigo);
    if (k == -1) {
      MARCADORES::MARCADORADICIONAR(codigo);
      k = MARCADORES::MARCADORID(codigo);
    }
    MARCADORES::LAMBDAMARCADOR(k) = lambda;
  }

  // Every genotype column needs its shrinkage value.
  if (NMARCADORES < CONSTANTES::MAXMARCADORES) {
    plataforma::parar(1, "A lista de marcadores \"" + std::string(plataforma::sem_brancos_finais(ARQMARCADORNOME)) + "\" tem " +
                  std::to_string(NMARCADORES) + " c\xF3" "digos distintos, menos que as " +
                  std::to_string(CONSTANTES::MAXMARCADORES) + " colunas de marcadores do arquivo de dados \"" +
                  std::string(plataforma::sem_brancos_finais(PARAMETROS::ARQNOME)) + "\"");
  }
}

// Field-trial data file (codes 6 to 10 and 15): counts plants, then distinct blocks, plots and
// factor-4 levels in provisional tables, then the clones of the genotype file; sizes everything;
// reads the genotypes; links every plant to its tree, block, clone, plot and factor-4 level.
void DADOSRARIRADU_6(int MODELO, const std::string& ARQNOME, const std::string& ARQMARCADORNOME) {
  using namespace INDIVIDUOS;
  using PARAMETROS::NMARCADORES;

  VERIFICARPARAMETROS(MODELO);
  VERIFICARNMARCADORES(ARQMARCADORNOME);
  const int nvariaveis = PARAMETROS::NVARIAVEIS;
  const int analisada = PARAMETROS::VARIAVELANALISADA;
  const std::string nomedados(plataforma::sem_brancos_finais(ARQNOME));
  const std::string nomegenotipos(plataforma::sem_brancos_finais(ARQMARCADORNOME));

  // Buffers of one plant record.
  static std::array<double, MAXVARIAVEIS> DIAMETRO{};
  std::string planta, clone, bloco, parcela, fator4;
  std::int32_t arvore = 0;
  std::vector<AlvoLeitura> alvos{alvo_codigo(planta), alvo_codigo(clone), alvo_codigo(bloco), alvo_codigo(parcela),
                                 alvo_codigo(fator4), alvo_inteiro(arvore)};
  for (int v = 0; v < nvariaveis; ++v) alvos.push_back(alvo_variavel_ou_na(DIAMETRO[static_cast<std::size_t>(v)]));
  const int campovalor = 6 + analisada;
  const ValoresDaLinha valores{6, nvariaveis, Sobra::NADA, [nvariaveis](int achados) {
                                 std::string descricao =
                                     achados < 6 ? valores_na_linha(achados) +
                                                       ", mas um registro tem 6 campos iniciais (planta, clone, bloco, parcela, fator 4 e \xE1rvore) e " +
                                                       valores_de_variaveis(nvariaveis) + " (registro 8 do arquivo de par\xE2metros)"
                                                 : valores_de_variaveis(achados - 6) +
                                                       " na linha, ap\xF3s 6 campos iniciais, mas o n\xFAmero de vari\xE1veis (registro 8 do arquivo de par\xE2metros) \xE9 " +
                                                       std::to_string(nvariaveis);
                                 // A line short of its values would have taken them from the next one.
                                 if (achados < 6 + nvariaveis) {
                                   descricao += "; um valor ausente se escreve NA; sem o valor da vari\xE1vel analisada, deixe a planta fora do arquivo";
                                 }
                                 return descricao;
                               }};
  std::int64_t linha = 0;

  // First pass: the plants (and the analysed value must be a number), and the analysed values of 0.
  NINDIVIDUOS = 0;
  std::int64_t plantas = 0;
  std::int64_t zeros = 0;
  std::int64_t primeirozero = 0;
  {
    Entrada arquivo;
    const auto primeira = como_registro(abrir_com_cabecalho(arquivo, nomedados), alvos);
    if (primeira) {
      avisar_cabecalho_com_registro("arquivo de dados", arquivo.nome(),
                                    "planta " + citar_codigo((*primeira)[0]) + ", clone " + citar_codigo((*primeira)[1]));
    }
    while (ler_registro_completo(arquivo, alvos, linha, &valores)) {
      const double valor = DIAMETRO[static_cast<std::size_t>(analisada - 1)];
      if (std::isnan(valor)) {
        plataforma::falha_arquivo(arquivo.nome(), linha, campovalor,
                                  "o valor da vari\xE1vel analisada est\xE1 ausente: deixe fora do arquivo a planta sem esse valor");
      }
      if (!std::isfinite(valor)) {
        plataforma::falha_arquivo(arquivo.nome(), linha, campovalor, "o valor da vari\xE1vel analisada n\xE3o \xE9 um n\xFAmero finito");
      }
      if (valor == 0.0 && zeros++ == 0) primeirozero = linha;
      ++plantas;
    }
  }
  if (plantas == 0) plataforma::parar(1, "Nenhum registro no arquivo de dados \"" + nomedados + "\"");
  // The models of codes 6 to 10 take every value as data, while the marker models drop the values
  // near 0 unless record 3 is "S": a 0 meant as missing would change the fit without a word.
  if (MODELO >= 6 && MODELO <= 10 && PARAMETROS::OPCAOZEROS != 'S' && zeros > 0) {
    const bool um = zeros == 1;
    plataforma::avisar("Aviso: " + std::to_string(zeros) + (um ? " valor 0" : " valores 0") +
                       " da vari\xE1vel analisada no arquivo de dados \"" + nomedados + "\" (" +
                       (um ? "linha " : "o primeiro na linha ") + std::to_string(primeirozero) + (um ? ") conta como dado" : ") contam como dados") +
                       ": nos c\xF3" "digos 6 a 10 todo valor \xE9 dado, qualquer que seja o registro 3 do arquivo de par\xE2metros, "
                       "e um valor ausente \xE9 um registro deixado fora do arquivo.");
  }

  // Second pass: distinct blocks, plots and factor-4 levels, counted in provisional tables.
  CONSTANTES::MAXBLOCOS = static_cast<std::int32_t>(plantas);
  CONSTANTES::MAXPARCELAS = static_cast<std::int32_t>(plantas);
  CONSTANTES::MAXFATORES4 = static_cast<std::int32_t>(plantas);
  BLOCOS::BLOCOALOCAR();
  PARCELAS::PARCELAALOCAR();
  FATORES4::FATOR4ALOCAR();
  NINDIVIDUOS = 0;
  BLOCOS::NBLOCOS = 0;
  PARCELAS::NPARCELAS = 0;
  FATORES4::NFATORES4 = 0;
  {
    Entrada arquivo;
    abrir_com_cabecalho(arquivo, nomedados);
    while (ler_registro_completo(arquivo, alvos, linha, &valores)) {
      NINDIVIDUOS += 1;
      if (BLOCOS::BLOCOID(bloco) == -1) BLOCOS::BLOCOADICIONAR(bloco);
      if (PARCELAS::PARCELAID(parcela) == -1) PARCELAS::PARCELAADICIONAR(parcela, 0, 0);
      if (FATORES4::FATOR4ID(fator4) == -1) FATORES4::FATOR4ADICIONAR(fator4, 0, 0, 0);
    }
  }
  BLOCOS::BLOCOLIBERAR();
  PARCELAS::PARCELALIBERAR();
  FATORES4::FATOR4LIBERAR();

  // Counting pass over the genotype file: records only, tokens as text ("NA" counts); a line
  // with more or fewer genotypes than markers stops the run here, before the sizing.
  FAMILIAS::NFAMILIAS = 0;
  std::string clonecabecalho;  // the clone of a first line that reads as a record
  {
    std::string codigo;
    std::vector<std::string> SMARCADOR(static_cast<std::size_t>(NMARCADORES));
    std::vector<AlvoLeitura> alvosgenotipo{alvo_texto(codigo)};
    for (auto& token : SMARCADOR) alvosgenotipo.push_back(alvo_texto(token));
    const ValoresDaLinha valores = valores_do_genotipo();
    Entrada arquivo;
    const auto primeira = como_registro(abrir_com_cabecalho(arquivo, nomegenotipos), alvosgenotipo);
    if (primeira && std::all_of(primeira->begin() + 1, primeira->end(),
                                [](const std::string& token) { return e_genotipo(token, true); })) {
      clonecabecalho = primeira->front();
      avisar_cabecalho_com_registro("arquivo de gen\xF3tipos", arquivo.nome(), "clone " + citar_codigo(clonecabecalho));
    }
    while (true) {
      const plataforma::ResultadoLeitura r = plataforma::ler_registro_lista(arquivo, alvosgenotipo);
      if (r.estado == plataforma::EstadoLeitura::FIM_ANTES_DO_REGISTRO) break;
      verificar_valores_da_linha(arquivo, r, valores);
      FAMILIAS::NFAMILIAS += 1;
    }
  }

  // Sizing, then the genotypes: the family table holds the clones of the genotype file.
  CONSTANTES::MAXMARCADORES = NMARCADORES;
  DADOS::ALOCAR(MODELO);
  FAMILIAS::NFAMILIAS = 0;
  FAMILIAS::FAMILIACODIGO.preencher(CODIGOBRANCO);
  DADOSMARCADOR_6(nomegenotipos);

  // Empty tables for the fill pass.
  NINDIVIDUOS = 0;
  BLOCOS::NBLOCOS = 0;
  PARCELAS::NPARCELAS = 0;
  FATORES4::NFATORES4 = 0;
  BLOCOS::BLOCOCODIGO.preencher(CODIGOBRANCO);
  PARCELAS::PARCELACODIGO.preencher(CODIGOBRANCO);
  PARCELAS::PARCELAINDIVIDUOS.preencher(0);
  FATORES4::FATOR4CODIGO.preencher(CODIGOBRANCO);
  FATORES4::FATOR4INDIVIDUOS.preencher(0);
  FATORES4::FATOR4FAMILIA.preencher(0);
  FATORES4::FATOR4PAI.preencher(0);
  FATORES4::FATOR4PARCELA.preencher(0);
  for (std::int32_t i = 1; i <= MAXINDIVIDUOS; ++i) {
    INDIVIDUOCODIGO(i) = CODIGOBRANCO;
    INDIVIDUOBLOCO(i) = 0;
    INDIVIDUOFAMILIA(i) = 0;
    INDIVIDUODIAMETRO(i) = 0.0;
    INDIVIDUOVALOR(i) = 0.0;
  }

  // Fill pass: every plant with its tree, block, clone, plot and factor-4 level.
  ARVORES::MAIORARVORE = 0.0;
  ARVORES::NARVORES = 0;
  {
    Entrada arquivo;
    abrir_com_cabecalho(arquivo, nomedados);
    while (ler_registro_completo(arquivo, alvos, linha, &valores)) {
      if (static_cast<double>(arvore) > ARVORES::MAIORARVORE) ARVORES::MAIORARVORE = static_cast<double>(arvore);
      if (ARVORES::ARVOREID(arvore) == -1) ARVORES::ARVOREADICIONAR(arvore);

      NINDIVIDUOS += 1;
      if (NINDIVIDUOS > MAXINDIVIDUOS) INDIVIDUOCAPACIDADE();
      const std::int32_t n = NINDIVIDUOS;
      INDIVIDUOCODIGO(n) = planta;
      INDIVIDUOARVORE(n) = arvore;
      INDIVIDUODIAMETRO(n) = DIAMETRO[static_cast<std::size_t>(analisada - 1)];

      std::int32_t b = BLOCOS::BLOCOID(bloco);
      if (b == -1) {
        BLOCOS::BLOCOADICIONAR(bloco);
        b = BLOCOS::BLOCOID(bloco);
      }
      const std::int32_t f = FAMILIAS::FAMILIAID(clone);
      if (f == -1) {
        const bool no_cabecalho = !clonecabecalho.empty() && plataforma::iguais_sem_brancos(clone, clonecabecalho);
        plataforma::parar(1, "O clone \"" + std::string(plataforma::sem_brancos_finais(clone)) + "\" do arquivo de dados \"" +
                      nomedados + "\" (linha " + std::to_string(linha) + ") n\xE3o consta do arquivo de gen\xF3tipos \"" +
                      nomegenotipos + "\"" +
                      (no_cabecalho ? " (est\xE1 na primeira linha desse arquivo, tomada como cabe\xE7" "alho)" : ""));
      }
      std::int32_t p = PARCELAS::PARCELAID(parcela);
      if (p == -1) {
        PARCELAS::PARCELAADICIONAR(parcela, 0, f);
        p = PARCELAS::PARCELAID(parcela);
      }
      std::int32_t q = FATORES4::FATOR4ID(fator4);
      if (q == -1) {
        FATORES4::FATOR4ADICIONAR(fator4, 0, f, p);
        q = FATORES4::FATOR4ID(fator4);
      }
      INDIVIDUOBLOCO(n) = b;
      INDIVIDUOFAMILIA(n) = f;
      INDIVIDUOPARCELA(n) = p;
      INDIVIDUOFATOR4(n) = q;
    }
  }
}

// Genotype file: every clone a family in file order with its row of MARCADOR (0, 1, 2; -1 for
// "NA", counted per marker in MARCADOR_NA); any other genotype stops the run. A clone on two lines
// would keep the genotypes of one of them without a word: it stops the run in the file layer,
// naming both lines.
void DADOSMARCADOR_6(const std::string& ARQMARCADORNOME) {
  using GENOTIPOS::MARCADOR;
  using PARAMETROS::NMARCADORES;

  // Every genotype missing until read.
  for (std::int32_t j = 1; j <= NMARCADORES; ++j) {
    for (std::int32_t i = 1; i <= CONSTANTES::MAXFAMILIAS; ++i) MARCADOR(i, j) = -1.0f;
    MARCADORES::MARCADOR_NA(j) = 0.0f;
  }

  std::string codigo;
  std::vector<std::string> SMARCADOR(static_cast<std::size_t>(NMARCADORES));
  std::vector<AlvoLeitura> alvos{alvo_codigo(codigo)};
  for (auto& token : SMARCADOR) alvos.push_back(alvo_texto(token));

  const ValoresDaLinha valores = valores_do_genotipo();
  Entrada arquivo;
  abrir_com_cabecalho(arquivo, ARQMARCADORNOME);
  FAMILIAS::NFAMILIAS = 0;
  std::int64_t linha = 0;
  std::vector<std::int64_t> linhadoclone;  // line of family i at i - 1
  while (ler_registro_completo(arquivo, alvos, linha, &valores)) {
    std::int32_t i = FAMILIAS::FAMILIAID(codigo);
    if (i != -1) {
      plataforma::falha_arquivo(arquivo.nome(), linha, 1,
                                "o clone " + citar_codigo(codigo) + " repete o da linha " +
                                    std::to_string(linhadoclone[static_cast<std::size_t>(i - 1)]) +
                                    " (cada clone tem uma s\xF3 linha no arquivo de gen\xF3tipos)");
    }
    FAMILIAS::FAMILIAADICIONAR(codigo);
    i = FAMILIAS::FAMILIAID(codigo);
    linhadoclone.push_back(linha);
    for (std::int32_t j = 1; j <= NMARCADORES; ++j) {
      const std::string& token = SMARCADOR[static_cast<std::size_t>(j - 1)];
      if (plataforma::iguais_sem_brancos(token, "NA")) {
        MARCADORES::MARCADOR_NA(j) += 1.0f;
        continue;
      }
      const float valor = converter_genotipo(token, arquivo, linha, 1 + j);
      if (!contagem_de_alelos(valor)) {
        plataforma::parar(1, "Gen\xF3tipo \"" + std::string(plataforma::sem_brancos_finais(token)) + "\" do clone \"" +
                      std::string(plataforma::sem_brancos_finais(codigo)) + "\" na coluna de marcador " + std::to_string(j) +
                      " do arquivo de gen\xF3tipos \"" + arquivo.nome() + "\" (linha " + std::to_string(linha) +
                      "): um gen\xF3tipo \xE9 0, 1, 2 ou NA (ausente)");
      }
      MARCADOR(i, j) = valor;
    }
  }
}

// AA matrix file (code 9): row i of AA1 for the i-th clone of the genotype file, i = 1..NFAMILIAS;
// lines after the last row are not read.
void DADOS_MATRIZAA(const std::string& ARQMATRIZAANOME) {
  using FAMILIAS::NFAMILIAS;
  using INVERSASRARIRADUS::AA1;
  using plataforma::EstadoLeitura;

  std::vector<double> linhamatriz(static_cast<std::size_t>(NFAMILIAS > 0 ? NFAMILIAS : 0));
  std::vector<AlvoLeitura> alvos;
  for (auto& valor : linhamatriz) alvos.push_back(alvo_real(valor));

  // Each row on a line of its own, with a value per clone; a note may follow them on the line, but a
  // number there is a value too many (a matrix of more clones, or a row with a label).
  std::int32_t i = 0;
  const ValoresDaLinha valores{0, NFAMILIAS, Sobra::NOTAS, [&i](int achados) {
                                 return valores_na_linha(achados) + ", mas a linha " + std::to_string(i) + " da matriz (clone \"" +
                                        std::string(plataforma::sem_brancos_finais(FAMILIAS::FAMILIACODIGO(i))) + "\") tem " +
                                        std::to_string(NFAMILIAS) + " valores, um por clone do arquivo de gen\xF3tipos";
                               }};

  Entrada arquivo;
  abrir_com_cabecalho(arquivo, ARQMATRIZAANOME);
  for (i = 1; i <= NFAMILIAS; ++i) {
    const plataforma::ResultadoLeitura r = plataforma::ler_registro_lista(arquivo, alvos);
    verificar_valores_da_linha(arquivo, r, valores);
    // Every clone needs its whole row: a file that ends early names the first row it lacks.
    if (r.estado == EstadoLeitura::FIM_ANTES_DO_REGISTRO || r.estado == EstadoLeitura::FIM_DENTRO_DO_REGISTRO) {
      plataforma::falha_arquivo(arquivo.nome(), 0, 0,
                                "a matriz tem menos linhas completas que os " + std::to_string(NFAMILIAS) +
                                    " clones do arquivo de gen\xF3tipos: falta a linha " + std::to_string(i) + " (clone \"" +
                                    std::string(plataforma::sem_brancos_finais(FAMILIAS::FAMILIACODIGO(i))) + "\")");
    }
    verificar_registro(arquivo, r, alvos);
    for (std::int32_t j = 1; j <= NFAMILIAS; ++j) AA1(i, j) = linhamatriz[static_cast<std::size_t>(j - 1)];
  }

  // After the last row only notes may come: a line that begins with a number is a row of a matrix of
  // more clones than the genotype file holds.
  std::string palavra;
  for (;;) {
    palavra.clear();
    const plataforma::ResultadoLeitura r = plataforma::ler_registro(arquivo, palavra);
    if (r.estado == EstadoLeitura::FIM_ANTES_DO_REGISTRO) break;
    if (r.ok() && e_numero(palavra)) {
      plataforma::falha_arquivo(
          arquivo.nome(), r.linha_inicial, 0,
          plataforma::contar(r.valores_linha_inicial + r.valores_restantes, "valor", "valores") +
              " numa linha depois da linha " + std::to_string(NFAMILIAS) + " da matriz, a do \xFAltimo clone (\"" +
              std::string(plataforma::sem_brancos_finais(FAMILIAS::FAMILIACODIGO(NFAMILIAS))) +
              "\"): a matriz tem uma linha por clone do arquivo de gen\xF3tipos, " +
              plataforma::contar(NFAMILIAS, "linha", "linhas") + ", e depois dela s\xF3 podem vir notas");
    }
  }
}

}  // namespace ENTRADADADOS
