// Fixed-format fields and list-directed records.
#include "platform/leitura.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

#include "platform/formato.h"
#include "platform/formato_interno.h"
#include "platform/parada.h"
#include "platform/texto.h"

namespace plataforma {

namespace {

using interno::Elemento;
using interno::Formato;
using Tipo = AlvoLeitura::Tipo;

// ------------------------------------------------------------------------------------------
// Number conversion shared by both kinds of reads.

bool e_branco(char c) { return c == ' ' || c == '\t'; }

// Converts a decimal text straight into T (float or double), so a single-precision value is
// rounded once from the decimal text. Overflow is an error; underflow gives the nearest value.
template <class T>
bool converter_real(const std::string& texto, T& valor) {
  if (texto.empty()) return false;
  T v{};
  auto res = std::from_chars(texto.data(), texto.data() + texto.size(), v, std::chars_format::general);
  if (res.ptr != texto.data() + texto.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    errno = 0;
    char* fim = nullptr;
    if constexpr (std::is_same_v<T, float>) {
      v = std::strtof(texto.c_str(), &fim);
    } else {
      v = std::strtod(texto.c_str(), &fim);
    }
    if (std::isinf(v)) return false;
  } else if (res.ec != std::errc()) {
    return false;
  }
  valor = v;
  return true;
}

// Splits a real written as [sign] digits [. digits] [exponent] into a text from_chars reads.
// The exponent may be E, D or Q with an optional sign, or a sign alone ("1.5+3").
// When the text has no decimal point, `implicitos` decimals are implied (fixed-format reads).
// Infinity and NaN words are accepted. Returns false when the text is not a number.
bool normalizar_real(std::string_view t, int implicitos, std::string& saida) {
  saida.clear();
  std::size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negativo = t[i] == '-';
    ++i;
  }
  // Infinity and NaN
  {
    std::string resto;
    for (std::size_t k = i; k < t.size(); ++k) resto += static_cast<char>(std::tolower(static_cast<unsigned char>(t[k])));
    if (resto == "inf" || resto == "infinity" || resto == "nan") {
      saida = (negativo ? "-" : "") + resto;
      return true;
    }
  }
  std::string digitos;
  bool ponto = false;
  int depois_do_ponto = 0;
  bool algum_digito = false;
  while (i < t.size()) {
    char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digitos += c;
      algum_digito = true;
      if (ponto) ++depois_do_ponto;
    } else if (c == '.' && !ponto) {
      ponto = true;
    } else {
      break;
    }
    ++i;
  }
  if (!algum_digito) return false;
  long long expoente = 0;
  if (i < t.size()) {
    char c = t[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') ++i;
    else if (c != '+' && c != '-') return false;
    bool exp_negativo = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      exp_negativo = t[i] == '-';
      ++i;
    }
    if (i >= t.size()) return false;
    while (i < t.size()) {
      if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
      if (expoente < 100000) expoente = expoente * 10 + (t[i] - '0');
      ++i;
    }
    if (exp_negativo) expoente = -expoente;
  }
  // The value is digits x 10^(expoente - decimals after the point, or the implied ones).
  expoente -= ponto ? depois_do_ponto : implicitos;
  saida = (negativo ? "-" : "") + digitos + "e" + std::to_string(expoente);
  return true;
}

// [sign] digits into a 64-bit integer within [minimo, maximo].
bool converter_inteiro(std::string_view t, std::int64_t minimo, std::int64_t maximo, std::int64_t& valor) {
  std::size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negativo = t[i] == '-';
    ++i;
  }
  if (i >= t.size()) return false;
  std::uint64_t mag = 0;
  auto res = std::from_chars(t.data() + i, t.data() + t.size(), mag);
  if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return false;
  if (negativo) {
    if (mag > static_cast<std::uint64_t>(maximo) + 1 || -static_cast<long double>(mag) < minimo) return false;
    valor = mag == 0 ? 0 : -static_cast<std::int64_t>(mag - 1) - 1;
  } else {
    if (mag > static_cast<std::uint64_t>(maximo)) return false;
    valor = static_cast<std::int64_t>(mag);
  }
  return true;
}

void limites(Tipo tipo, std::int64_t& minimo, std::int64_t& maximo) {
  switch (tipo) {
    case Tipo::INT16:
      minimo = std::numeric_limits<std::int16_t>::min();
      maximo = std::numeric_limits<std::int16_t>::max();
      break;
    case Tipo::INT32:
      minimo = std::numeric_limits<std::int32_t>::min();
      maximo = std::numeric_limits<std::int32_t>::max();
      break;
    default:
      minimo = std::numeric_limits<std::int64_t>::min();
      maximo = std::numeric_limits<std::int64_t>::max();
      break;
  }
}

void atribuir_inteiro(const AlvoLeitura& alvo, std::int64_t v) {
  switch (alvo.tipo) {
    case Tipo::INT16: *static_cast<std::int16_t*>(alvo.destino) = static_cast<std::int16_t>(v); break;
    case Tipo::INT32: *static_cast<std::int32_t*>(alvo.destino) = static_cast<std::int32_t>(v); break;
    case Tipo::INT64: *static_cast<std::int64_t*>(alvo.destino) = v; break;
    default: break;
  }
}

bool e_inteiro(Tipo t) { return t == Tipo::INT16 || t == Tipo::INT32 || t == Tipo::INT64; }
bool e_real(Tipo t) { return t == Tipo::FLOAT || t == Tipo::DOUBLE; }
bool e_texto(Tipo t) { return t == Tipo::TEXTO || t == Tipo::TEXTO_FIXO || t == Tipo::CARACTERE; }

// A number text (already free of blanks) into a numeric target; false when it is not one.
bool atribuir_numero(const AlvoLeitura& alvo, std::string_view texto, int implicitos) {
  if (e_inteiro(alvo.tipo)) {
    std::int64_t minimo, maximo, v;
    limites(alvo.tipo, minimo, maximo);
    if (!converter_inteiro(texto, minimo, maximo, v)) return false;
    atribuir_inteiro(alvo, v);
    return true;
  }
  std::string normal;
  if (!normalizar_real(texto, implicitos, normal)) return false;
  if (alvo.tipo == Tipo::FLOAT) return converter_real(normal, *static_cast<float*>(alvo.destino));
  return converter_real(normal, *static_cast<double*>(alvo.destino));
}

// A text into a text target: cut or blank-padded to a fixed length; one character for a char.
void atribuir_texto(const AlvoLeitura& alvo, std::string_view texto) {
  switch (alvo.tipo) {
    case Tipo::TEXTO: *static_cast<std::string*>(alvo.destino) = std::string(texto); break;
    case Tipo::TEXTO_FIXO: {
      auto& s = *static_cast<std::string*>(alvo.destino);
      s.assign(texto.substr(0, static_cast<std::size_t>(alvo.comprimento)));
      s.resize(static_cast<std::size_t>(alvo.comprimento), ' ');
      break;
    }
    case Tipo::CARACTERE: *static_cast<char*>(alvo.destino) = texto.empty() ? ' ' : texto[0]; break;
    default: break;
  }
}

// A strict fixed-length target refuses a text longer than its length; trailing blanks do not
// count, since codes are compared without them.
bool texto_longo(const AlvoLeitura& alvo, std::string_view texto) {
  if (!alvo.estrito || alvo.tipo != Tipo::TEXTO_FIXO) return false;
  std::size_t fim = texto.size();
  while (fim > 0 && e_branco(texto[fim - 1])) --fim;
  return fim > static_cast<std::size_t>(alvo.comprimento);
}

// A list-directed value into a numeric target: ERRO_CONVERSAO when it is not a number of the
// target's type; VALOR_NAO_FINITO, with the target left as it was, when a strict target gets
// NaN or Inf. NA, where the target takes it, is a missing value: NaN.
EstadoLeitura atribuir_numero_lista(const AlvoLeitura& alvo, std::string_view texto) {
  if (alvo.na_ausente && e_real(alvo.tipo) && texto == "NA") {
    if (alvo.tipo == Tipo::FLOAT) *static_cast<float*>(alvo.destino) = std::numeric_limits<float>::quiet_NaN();
    else *static_cast<double*>(alvo.destino) = std::numeric_limits<double>::quiet_NaN();
    return EstadoLeitura::OK;
  }
  if (!alvo.estrito || !e_real(alvo.tipo)) {
    return atribuir_numero(alvo, texto, 0) ? EstadoLeitura::OK : EstadoLeitura::ERRO_CONVERSAO;
  }
  // The value goes through a local of the target's type, so that a refused one leaves the target.
  const auto finito = [&]<class T>(T v) {
    if (!atribuir_numero(AlvoLeitura{alvo.tipo, &v}, texto, 0)) return EstadoLeitura::ERRO_CONVERSAO;
    if (!std::isfinite(v)) return EstadoLeitura::VALOR_NAO_FINITO;
    *static_cast<T*>(alvo.destino) = v;
    return EstadoLeitura::OK;
  };
  return alvo.tipo == Tipo::FLOAT ? finito(0.0f) : finito(0.0);
}

// ------------------------------------------------------------------------------------------
// Fixed-format reads.

// The text of a field without its blanks (blanks inside a numeric field are not significant).
std::string sem_brancos_internos(std::string_view campo) {
  std::string r;
  for (char c : campo) {
    if (!e_branco(c)) r += c;
  }
  return r;
}

std::string_view pedaco(std::string_view linha, std::size_t inicio, std::size_t largura) {
  if (inicio >= linha.size()) return {};
  return linha.substr(inicio, largura);
}

// Reads one field at column `pos` (0-based) of the line with the descriptor into the target.
bool ler_campo(std::string_view linha, std::size_t& pos, const Elemento& e, const AlvoLeitura& alvo) {
  using ET = Elemento::Tipo;
  if (e.tipo == ET::A) {
    if (!e_texto(alvo.tipo)) parar(1, "Leitura formatada: descritor A para um valor num\xE9rico");
    std::size_t largura;
    if (e.largura >= 0) largura = static_cast<std::size_t>(e.largura);
    else if (alvo.tipo == Tipo::TEXTO) largura = linha.size() > pos ? linha.size() - pos : 0;
    else largura = static_cast<std::size_t>(alvo.comprimento);
    std::string campo(pedaco(linha, pos, largura));
    campo.resize(largura, ' ');
    pos += largura;
    // A field wider than a fixed-length target gives its rightmost characters.
    if (alvo.tipo != Tipo::TEXTO && largura > static_cast<std::size_t>(alvo.comprimento)) {
      campo = campo.substr(largura - static_cast<std::size_t>(alvo.comprimento));
    }
    atribuir_texto(alvo, campo);
    return true;
  }
  if (e_texto(alvo.tipo)) parar(1, "Leitura formatada: descritor num\xE9rico para um texto");
  std::size_t largura;
  if (e.largura >= 0) {
    largura = static_cast<std::size_t>(e.largura);
  } else {
    largura = alvo.tipo == Tipo::INT16 ? 7 : alvo.tipo == Tipo::INT32 ? 12 : 23;
  }
  const std::string campo = sem_brancos_internos(pedaco(linha, pos, largura));
  pos += largura;
  if (e.tipo == ET::I) {
    if (!e_inteiro(alvo.tipo)) parar(1, "Leitura formatada: descritor I para um valor real");
    if (campo.empty()) {
      atribuir_inteiro(alvo, 0);
      return true;
    }
    return atribuir_numero(alvo, campo, 0);
  }
  if (!e_real(alvo.tipo)) parar(1, "Leitura formatada: descritor F ou E para um inteiro");
  if (campo.empty()) {
    if (alvo.tipo == Tipo::FLOAT) *static_cast<float*>(alvo.destino) = 0.0f;
    else *static_cast<double*>(alvo.destino) = 0.0;
    return true;
  }
  return atribuir_numero(alvo, campo, e.decimais);
}

// Walks a format over lines given by `proxima` (called at '/' and at reversion). Returns 0 or the
// 1-based number of the target whose field failed.
class LeitorFormatado {
 public:
  LeitorFormatado(const Formato& f, const std::vector<AlvoLeitura>& alvos, std::string_view linha,
                  std::function<std::string()> proxima)
      : formato_(f), alvos_(alvos), linha_(linha), proxima_(std::move(proxima)) {}

  int executar() {
    std::size_t inicio = 0;
    while (true) {
      if (!percorrer(formato_.elementos, inicio)) break;
      if (falha_ != 0 || proximo_ >= alvos_.size() || !formato_.tem_dado) break;
      avancar_linha();
      inicio = formato_.reversao;
    }
    return falha_;
  }

 private:
  void avancar_linha() {
    linha_ = proxima_();
    pos_ = 0;
  }
  bool percorrer(const std::vector<Elemento>& elementos, std::size_t inicio) {
    using ET = Elemento::Tipo;
    for (std::size_t k = inicio; k < elementos.size(); ++k) {
      const Elemento& e = elementos[k];
      if (e.tipo == ET::X) {
        pos_ += static_cast<std::size_t>(e.repeticao);
        continue;
      }
      for (int r = 0; r < e.repeticao; ++r) {
        switch (e.tipo) {
          case ET::GRUPO:
            if (!percorrer(e.filhos, 0)) return false;
            break;
          case ET::BARRA:
            avancar_linha();
            break;
          case ET::LITERAL:
            pos_ += e.literal.size();
            break;
          default:
            if (proximo_ >= alvos_.size()) return false;
            if (!ler_campo(linha_, pos_, e, alvos_[proximo_])) {
              falha_ = static_cast<int>(proximo_) + 1;
              return false;
            }
            ++proximo_;
            break;
        }
      }
    }
    return true;
  }

  const Formato& formato_;
  const std::vector<AlvoLeitura>& alvos_;
  std::string linha_;
  std::function<std::string()> proxima_;
  std::size_t pos_ = 0;
  std::size_t proximo_ = 0;
  int falha_ = 0;
};

// ------------------------------------------------------------------------------------------
// List-directed records.

// Reads one record from the lines that `proxima` gives (false at end of input).
class LeitorLista {
 public:
  LeitorLista(std::function<bool(std::string&)> proxima, std::function<std::int64_t()> numero_linha)
      : proxima_(std::move(proxima)), numero_linha_(std::move(numero_linha)) {}

  ResultadoLeitura ler(const std::vector<AlvoLeitura>& alvos) {
    ResultadoLeitura r = ler_valores(alvos);
    r.virgula_decimal = virgula_decimal_;
    return r;
  }

 private:
  ResultadoLeitura ler_valores(const std::vector<AlvoLeitura>& alvos) {
    ResultadoLeitura r;
    if (!carregar()) {
      r.estado = EstadoLeitura::FIM_ANTES_DO_REGISTRO;
      r.linha = numero_linha_();
      return r;
    }
    bool separado = true;  // the start of a record, or a comma just read, separates values
    int restantes = 0;     // copies left of a repeated value
    std::optional<std::string> repetido;  // the repeated value (empty optional: repeated nulls)
    for (std::size_t k = 0; k < alvos.size(); ++k) {
      std::optional<std::string> valor;
      if (restantes > 0) {
        --restantes;
        valor = repetido;
      } else {
        // Next value: blanks and line ends separate; one comma after a value separates;
        // a further comma is a null value.
        while (true) {
          while (pos_ < linha_.size() && e_branco(linha_[pos_])) ++pos_;
          if (pos_ >= linha_.size()) {
            if (r.linha_inicial > 0) r.continuou = true;
            if (!carregar()) {
              r.linha = numero_linha_();
              r.estado = (r.lidos == 0 && r.nulos == 0) ? EstadoLeitura::FIM_ANTES_DO_REGISTRO
                                                         : EstadoLeitura::FIM_DENTRO_DO_REGISTRO;
              return r;
            }
            continue;
          }
          if (linha_[pos_] == ',' && !separado) {
            ++pos_;
            separado = true;
            continue;
          }
          break;
        }
        if (r.linha_inicial == 0) r.linha_inicial = numero_linha_();
        const char c = linha_[pos_];
        if (c == '/') {
          r.barra = true;
          break;
        }
        if (c == ',') {
          ++pos_;  // a null value; this comma separates it from the next one
          separado = true;
        } else {
          bool nulo = false;
          std::string token;
          int contagem = repeticao();
          if (contagem > 0) {
            // r*value or r* (r nulls)
            if (pos_ >= linha_.size() || e_branco(linha_[pos_]) || linha_[pos_] == ',' || linha_[pos_] == '/') {
              nulo = true;
            } else {
              token = valor_simples();
            }
          } else if (contagem < 0) {
            r.estado = EstadoLeitura::ERRO_CONVERSAO;
            r.campo = static_cast<int>(k) + 1;
            r.linha = numero_linha_();
            r.valor = linha_.substr(pos_);
            return r;
          } else {
            token = valor_simples();
          }
          separado = false;
          if (!nulo) valor = token;
          if (contagem > 1) {
            repetido = valor;
            restantes = contagem - 1;
          }
        }
      }
      if (!r.continuou) ++r.valores_linha_inicial;
      if (!valor) {
        ++r.nulos;
        if (r.primeiro_nulo == 0) r.primeiro_nulo = static_cast<int>(k) + 1;
        continue;
      }
      const AlvoLeitura& alvo = alvos[k];
      EstadoLeitura falha = EstadoLeitura::OK;
      if (e_texto(alvo.tipo)) {
        if (texto_longo(alvo, *valor)) falha = EstadoLeitura::TEXTO_LONGO;
        else atribuir_texto(alvo, *valor);
      } else {
        falha = atribuir_numero_lista(alvo, *valor);
      }
      if (falha != EstadoLeitura::OK) {
        r.estado = falha;
        r.campo = static_cast<int>(k) + 1;
        r.valor = *valor;
        if (falha == EstadoLeitura::TEXTO_LONGO) r.limite = alvo.comprimento;
        r.linha = numero_linha_();
        return r;
      }
      ++r.lidos;
    }
    r.linha = numero_linha_();
    if (!r.barra) {
      // The copies left of a repeated value come first among the values left over.
      if (restantes > 0 && repetido) r.primeiro_restante = *repetido;
      r.valores_restantes = restantes + valores_no_resto_da_linha(separado, r.primeiro_restante);
    }
    return r;
  }

  // The next line of the record from its start, without a CR; false at the end of the input.
  bool carregar() {
    if (!proxima_(linha_)) return false;
    if (!linha_.empty() && linha_.back() == '\r') linha_.pop_back();
    pos_ = 0;
    // Only a line with a comma can hold such a number; most lines are passed over at once.
    if (virgula_decimal_.empty() && linha_.find(',') != std::string::npos) virgula_decimal_ = virgula_decimal(linha_);
    return true;
  }

  // The first word of the line that is a number written with a decimal comma: digits, one comma and
  // digits, with an optional sign, between blanks. A comma-separated record ("1,2,3") is no such word.
  static std::string virgula_decimal(const std::string& linha) {
    std::size_t inicio = 0;
    while (inicio < linha.size()) {
      while (inicio < linha.size() && e_branco(linha[inicio])) ++inicio;
      std::size_t fim = inicio;
      while (fim < linha.size() && !e_branco(linha[fim])) ++fim;
      const std::string_view palavra = std::string_view(linha).substr(inicio, fim - inicio);
      const std::string_view numero = palavra.substr(!palavra.empty() && (palavra[0] == '+' || palavra[0] == '-') ? 1 : 0);
      const std::size_t virgula = numero.find(',');
      const auto digitos = [](std::string_view t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
      };
      if (virgula != std::string_view::npos && digitos(numero.substr(0, virgula)) && digitos(numero.substr(virgula + 1))) {
        return std::string(palavra);
      }
      inicio = fim;
    }
    return "";
  }

  // A repeat count "r*" at the current position: returns r (and moves past the '*'), 0 when the
  // value has none, -1 for a zero count.
  int repeticao() {
    std::size_t p = pos_;
    long long r = 0;
    while (p < linha_.size() && std::isdigit(static_cast<unsigned char>(linha_[p]))) {
      if (r < 100000000) r = r * 10 + (linha_[p] - '0');
      ++p;
    }
    if (p == pos_ || p >= linha_.size() || linha_[p] != '*') return 0;
    if (r == 0) return -1;
    pos_ = p + 1;
    return static_cast<int>(r);
  }

  // The values that the current line still holds after the position (nulls and repeated copies
  // included, up to a '/'), counted without reading past the line's end; the first that is not null
  // goes to `primeiro` when that is still empty.
  int valores_no_resto_da_linha(bool separado, std::string& primeiro) {
    int n = 0;
    while (true) {
      while (pos_ < linha_.size() && e_branco(linha_[pos_])) ++pos_;
      if (pos_ >= linha_.size() || linha_[pos_] == '/') return n;
      if (linha_[pos_] == ',') {
        if (separado) ++n;  // a null value
        separado = true;
        ++pos_;
        continue;
      }
      const int contagem = repeticao();
      n += contagem > 0 ? contagem : 1;
      separado = false;
      if (contagem > 0 && (pos_ >= linha_.size() || e_branco(linha_[pos_]) || linha_[pos_] == ',' || linha_[pos_] == '/')) {
        continue;  // r* alone: r nulls
      }
      const std::size_t inicio = pos_;
      const char aspa = linha_[pos_];
      if (aspa == '\'' || aspa == '"') {
        ++pos_;
        while (pos_ < linha_.size()) {
          if (linha_[pos_++] != aspa) continue;
          if (pos_ < linha_.size() && linha_[pos_] == aspa) {
            ++pos_;
            continue;
          }
          break;
        }
      } else {
        while (pos_ < linha_.size() && !e_branco(linha_[pos_]) && linha_[pos_] != ',' && linha_[pos_] != '/') ++pos_;
      }
      if (primeiro.empty()) {
        primeiro = linha_.substr(inicio, pos_ - inicio);
        if (aspa == '\'' || aspa == '"') {
          primeiro = primeiro.substr(1);
          if (!primeiro.empty() && primeiro.back() == aspa) primeiro.pop_back();
        }
      }
    }
  }

  // A quoted text (doubled quotes stand for one; it may go on over lines) or an undelimited value
  // up to a blank, comma, slash or line end.
  std::string valor_simples() {
    std::string token;
    const char c = linha_[pos_];
    if (c == '\'' || c == '"') {
      ++pos_;
      while (true) {
        if (pos_ >= linha_.size()) {
          if (!carregar()) return token;
          continue;
        }
        char d = linha_[pos_++];
        if (d == c) {
          if (pos_ < linha_.size() && linha_[pos_] == c) {
            token += c;
            ++pos_;
            continue;
          }
          return token;
        }
        token += d;
      }
    }
    while (pos_ < linha_.size() && !e_branco(linha_[pos_]) && linha_[pos_] != ',' && linha_[pos_] != '/') {
      token += linha_[pos_++];
    }
    return token;
  }

  std::function<bool(std::string&)> proxima_;
  std::function<std::int64_t()> numero_linha_;
  std::string linha_;
  std::size_t pos_ = 0;
  std::string virgula_decimal_;
};

std::string descrever(const ResultadoLeitura& r) {
  switch (r.estado) {
    case EstadoLeitura::FIM_ANTES_DO_REGISTRO: return "fim do arquivo onde se esperava um registro";
    case EstadoLeitura::FIM_DENTRO_DO_REGISTRO: return "fim do arquivo no meio de um registro";
    case EstadoLeitura::ERRO_CONVERSAO: return "valor " + citar_valor(r.valor) + " inv\xE1lido para o campo";
    case EstadoLeitura::VALOR_NAO_FINITO: return "o valor " + citar_valor(r.valor) + " n\xE3o \xE9 um n\xFAmero finito";
    case EstadoLeitura::TEXTO_LONGO: return descrever_codigo_longo(r.valor, r.limite);
    default: return "leitura sem erro";
  }
}

}  // namespace


std::string citar_valor(std::string_view valor) {
  constexpr std::size_t LIMITE = 40;
  if (valor.size() <= LIMITE) return "\"" + std::string(valor) + "\"";
  return "\"" + std::string(valor.substr(0, LIMITE)) + "...\" (" + std::to_string(valor.size()) + " caracteres)";
}

std::string nota_virgula_decimal(const ResultadoLeitura& r) {
  if (r.virgula_decimal.empty()) return "";
  return "; o separador decimal \xE9 o ponto: " + citar_valor(r.virgula_decimal) + " foi lido como dois valores";
}

std::string descrever_codigo_longo(std::string_view codigo, int limite) {
  return "o c\xF3" "digo " + citar_valor(codigo) + " \xE9 mais longo que os " + std::to_string(limite) +
         " caracteres do campo";
}

int casas_decimais(std::string_view numero) {
  std::string normal;
  if (!normalizar_real(sem_brancos(numero), 0, normal)) return -1;
  // The normal form is digits "e" exponent, the exponent that of the last digit typed.
  const std::size_t e = normal.rfind('e');
  if (e == std::string::npos) return -1;
  const long long expoente = std::stoll(normal.substr(e + 1));
  return expoente < 0 ? static_cast<int>(-expoente) : 0;
}

bool ler_campo_inteiro(std::string_view linha, int coluna, int largura, std::int64_t& valor) {
  const std::string campo = sem_brancos_internos(pedaco(linha, static_cast<std::size_t>(coluna - 1), static_cast<std::size_t>(largura)));
  if (campo.empty()) {
    valor = 0;
    return true;
  }
  AlvoLeitura alvo{Tipo::INT64, &valor, 0};
  return atribuir_numero(alvo, campo, 0);
}

bool ler_campo_real(std::string_view linha, int coluna, int largura, int decimais, double& valor) {
  Elemento e;
  e.tipo = Elemento::Tipo::F;
  e.largura = largura;
  e.decimais = decimais;
  std::size_t pos = static_cast<std::size_t>(coluna - 1);
  return ler_campo(linha, pos, e, AlvoLeitura{Tipo::DOUBLE, &valor, 0});
}

bool ler_campo_real(std::string_view linha, int coluna, int largura, int decimais, float& valor) {
  Elemento e;
  e.tipo = Elemento::Tipo::F;
  e.largura = largura;
  e.decimais = decimais;
  std::size_t pos = static_cast<std::size_t>(coluna - 1);
  return ler_campo(linha, pos, e, AlvoLeitura{Tipo::FLOAT, &valor, 0});
}

bool sem_ponto_decimal(std::string_view linha, int coluna, int largura) {
  const std::string campo =
      sem_brancos_internos(pedaco(linha, static_cast<std::size_t>(coluna - 1), static_cast<std::size_t>(largura)));
  const bool digito =
      std::any_of(campo.begin(), campo.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  return digito && campo.find('.') == std::string::npos;
}

std::string lido_sem_ponto_decimal(std::string_view linha, int coluna, int largura, int decimais, double valor) {
  if (valor == 0.0 || !sem_ponto_decimal(linha, coluna, largura)) return "";
  return "(\"" + std::string(sem_brancos(campo_texto(linha, coluna, largura))) +
         "\") n\xE3o tem ponto decimal e foi lido como " + std::string(sem_brancos(formatar_livre(valor))) + " (" +
         std::to_string(decimais) + " decimais impl\xED" "citos do formato).";
}

std::string campo_texto(std::string_view linha, int coluna, int largura) {
  std::string r(pedaco(linha, static_cast<std::size_t>(coluna - 1), static_cast<std::size_t>(largura)));
  r.resize(static_cast<std::size_t>(largura), ' ');
  return r;
}

int ler_formatado_lista(std::string_view linha, std::string_view formato, const std::vector<AlvoLeitura>& alvos) {
  std::string l(linha);
  if (!l.empty() && l.back() == '\r') l.pop_back();
  return LeitorFormatado(interno::formato_de(formato), alvos, l, [] { return std::string(); }).executar();
}

void ler_registro_formatado_lista(Entrada& entrada, std::string_view formato, const std::vector<AlvoLeitura>& alvos) {
  std::string linha;
  auto proxima = [&entrada]() {
    std::string l;
    if (!entrada.ler_linha(l)) falha_arquivo(entrada.nome(), entrada.linha_atual() + 1, 0, "fim do arquivo onde se esperava um registro");
    return l;
  };
  linha = proxima();
  const int falha = LeitorFormatado(interno::formato_de(formato), alvos, linha, proxima).executar();
  if (falha != 0) {
    falha_arquivo(entrada.nome(), entrada.linha_atual(), falha,
                  "campo que o formato " + std::string(formato) + " n\xE3o consegue ler");
  }
}

ResultadoLeitura ler_registro_lista(Entrada& entrada, const std::vector<AlvoLeitura>& alvos) {
  LeitorLista leitor([&entrada](std::string& l) { return entrada.ler_linha(l); },
                     [&entrada] { return entrada.linha_atual(); });
  return leitor.ler(alvos);
}

ResultadoLeitura ler_texto_lista(std::string_view texto, const std::vector<AlvoLeitura>& alvos) {
  std::size_t inicio = 0;
  std::int64_t numero = 0;
  bool acabou = false;
  LeitorLista leitor(
      [&](std::string& l) {
        if (acabou) return false;
        const std::size_t fim = texto.find('\n', inicio);
        if (fim == std::string_view::npos) {
          l.assign(texto.substr(inicio));
          acabou = true;
          if (l.empty() && numero > 0) return false;  // a final LF does not start another line
        } else {
          l.assign(texto.substr(inicio, fim - inicio));
          inicio = fim + 1;
        }
        ++numero;
        return true;
      },
      [&] { return numero; });
  return leitor.ler(alvos);
}

ResultadoLeitura ler_lista_de_linhas(const std::function<bool(std::string&)>& proxima,
                                     const std::vector<AlvoLeitura>& alvos) {
  std::int64_t numero = 0;
  LeitorLista leitor(
      [&](std::string& l) {
        if (!proxima(l)) return false;
        ++numero;
        return true;
      },
      [&] { return numero; });
  return leitor.ler(alvos);
}

void exigir_leitura(const ResultadoLeitura& resultado, const Entrada& entrada) {
  exigir_leitura(resultado, entrada.nome(), resultado.linha);
}

void exigir_leitura(const ResultadoLeitura& resultado, std::string_view nome_arquivo, std::int64_t linha) {
  if (resultado.ok()) return;
  falha_arquivo(nome_arquivo, linha, resultado.campo, descrever(resultado));
}

void exigir_nome_sem_controle(std::string_view nome, std::string_view nome_arquivo, std::int64_t linha,
                              std::string_view conselho) {
  for (std::size_t i = 0; i < nome.size(); ++i) {
    const auto c = static_cast<unsigned char>(nome[i]);
    if ((c >= 0x20 && c != 0x7F) || c == '\t') continue;
    char codigo[8];
    std::snprintf(codigo, sizeof codigo, "0x%02X", static_cast<unsigned>(c));
    std::string descricao = "o nome de arquivo tem um caractere de controle (" + std::string(codigo) +
                            ") na coluna " + std::to_string(i + 1);
    if (!conselho.empty()) descricao += "; " + std::string(conselho);
    falha_arquivo(nome_arquivo, linha, 1, descricao);
  }
}

void ler_linha_obrigatoria(Entrada& entrada, std::string& linha) {
  if (!entrada.ler_linha(linha)) {
    falha_arquivo(entrada.nome(), entrada.linha_atual() + 1, 0, "fim do arquivo onde se esperava um registro");
  }
}

}  // namespace plataforma
