// The parameter file and the names of the output files.
#include "tables/parametros.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/arquivos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/leitura.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/execucao.h"

namespace PARAMETROS {

std::string ARQNOME;
int MODELO = 0;
char OPCAOZEROS = ' ';
char OPCAOREML = ' ';
std::int32_t NMARCADORES = 0;
std::int32_t NINDIVIDUOSGRUPO = 0;
double FATORLAMBDA = 0.0;
std::int32_t NVARIAVEIS = 0;
std::int32_t VARIAVELANALISADA = 0;
double H2A = 0.0;
double C2PARCELA = 0.0;
double C2FATOR4 = 0.0;
double C2FATOR5 = 0.0;
double C2EXTRA1 = 0.0;
double C2EXTRA2 = 0.0;
double PARAMETRO16 = 0.0;
double H2G = 0.0;
double PARAMETRO18 = 0.0;
char OPCAOCRITERIO = ' ';
double TOLERANCIA = TOLERANCIA_PADRAO;
double VARFENOTIPICA = 0.0;
std::string ARQMARCADORNOME;
char PARAMETRO22 = ' ';
double FATORRELAXACAO = 0.0;
std::string ARQMATRIZAANOME;

bool LE_DADOS(int m) { return (m >= 1 && m <= 10) || m == 15; }
bool LE_LISTA_MARCADORES(int m) { return m >= 2 && m <= 4; }
bool LE_GENOTIPOS(int m) { return (m >= 6 && m <= 10) || m == 15; }
bool LE_MATRIZ_AA(int m) { return m == 9; }

namespace {

constexpr int TAMANHONOME = 255;

// One record of the parameter file; its end stops the run in the file layer.
std::string registro(plataforma::Entrada& arquivo) {
  std::string linha;
  plataforma::ler_linha_obrigatoria(arquivo, linha);
  return linha;
}

// "( a )" into a 255-character name, held without trailing blanks or tabs.
std::string nome_do_registro(const std::string& linha) {
  return std::string(plataforma::sem_espacos_finais(plataforma::completar(linha, TAMANHONOME)));
}

// A name record (1, 21, 24): when the model code reads the file it names (`usado`), a control
// character in it stops the run before any file is named after it.
std::string nome(plataforma::Entrada& arquivo, bool usado = true) {
  std::string texto = nome_do_registro(registro(arquivo));
  if (usado) {
    plataforma::exigir_nome_sem_controle(texto, arquivo.nome(), arquivo.linha_atual(),
                                         "salve o arquivo de par\xE2metros como texto simples (n\xE3o em UTF-16)");
  }
  return texto;
}

// "( a1 )": the character of column 1, a blank for an empty record.
char letra(plataforma::Entrada& arquivo) {
  const std::string linha = registro(arquivo);
  return linha.empty() ? ' ' : linha[0];
}

// Integer in columns 1..largura, within [minimo, maximo].
std::int64_t inteiro(plataforma::Entrada& arquivo, int largura, std::int64_t minimo, std::int64_t maximo) {
  const std::string linha = registro(arquivo);
  std::int64_t valor = 0;
  if (!plataforma::ler_campo_inteiro(linha, 1, largura, valor)) {
    plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), 1, "campo inteiro ileg\xEDvel");
  }
  if (valor < minimo || valor > maximo) {
    plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), 1, "inteiro fora do intervalo do campo");
  }
  return valor;
}

// Warnings of the last reading, written once the error file is open.
std::vector<std::string> avisos_leitura;

// A value as the messages show it: its shortest exact free form, without the leading blank.
std::string mostrar(double valor) { return std::string(plataforma::sem_brancos(plataforma::formatar_livre(valor))); }

// Real field of columns coluna..coluna+largura-1 with `decimais` implied decimals. A value written
// without a decimal point keeps its implied decimals (a 3 in "f11.6" reads 0.000003), which is
// seldom what was meant: such a reading is noted for the warnings.
double real(plataforma::Entrada& arquivo, const std::string& linha, int coluna, int largura, int decimais, int campo) {
  double valor = 0.0;
  if (!plataforma::ler_campo_real(linha, coluna, largura, decimais, valor)) {
    const bool virgula = plataforma::campo_texto(linha, coluna, largura).find(',') != std::string::npos;
    plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), campo,
                              std::string("campo real ileg\xEDvel") + (virgula ? " (o separador decimal \xE9 o ponto)" : ""));
  }
  const std::string sem_ponto = plataforma::lido_sem_ponto_decimal(linha, coluna, largura, decimais, valor);
  if (!sem_ponto.empty()) {
    avisos_leitura.push_back("Aviso: o registro " + std::to_string(arquivo.linha_atual()) +
                             " do arquivo de par\xE2metros " + arquivo.nome() + " " + sem_ponto);
  }
  return valor;
}

// Record 4: only an R (or r) in column 1 asks for REML. A record that says neither R nor N in that
// column (" R" with a leading blank, "Sim", an empty line) turns REML off as any other letter does,
// which the run notes for the warnings, naming the text read and what the run does instead.
char opcao_reml(plataforma::Entrada& arquivo) {
  const std::string linha = registro(arquivo);
  const char coluna1 = linha.empty() ? ' ' : linha[0];
  const char maiuscula = plataforma::maiuscula(coluna1);
  if (LE_DADOS(MODELO) && maiuscula != 'R' && maiuscula != 'N') {
    const std::string texto(plataforma::sem_espacos_finais(linha));
    avisos_leitura.push_back("Aviso: o registro 4 do arquivo de par\xE2metros " + arquivo.nome() + " (" +
                             (texto.empty() ? std::string("em branco") : "\"" + texto + "\"") +
                             ") n\xE3o \xE9 R nem N: o REML s\xF3 \xE9 pedido por um R (ou r) na coluna 1; esta execu\xE7\xE3o "
                             "n\xE3o faz a itera\xE7\xE3o REML e usa como estimativas os valores iniciais (as propor\xE7\xF5"
                             "es de vari\xE2ncia e a vari\xE2ncia fenot\xEDpica do arquivo de par\xE2metros).");
  }
  return coluna1;
}

double real(plataforma::Entrada& arquivo, int largura, int decimais) {
  const std::string linha = registro(arquivo);
  return real(arquivo, linha, 1, largura, decimais, 1);
}

constexpr std::int64_t INT16MIN = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t INT16MAX = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t INT32MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32MAX = std::numeric_limits<std::int32_t>::max();

}  // namespace

// Records in order, each with its fixed format: names "( a )" in 255 columns, letters "( a1 )",
// the model code "( i )" in 7 columns (2-byte), other integers "( i )" in 12, reals "( f11.6 )",
// record 19 "( a, e13.5 )" and record 23 "( f7.3 )".
void LER_PARAMETROS(const std::string& nome_arquivo, const std::function<void()>& apos_registro_1) {
  avisos_leitura.clear();
  plataforma::Entrada arquivo(nome_arquivo);
  ARQNOME = nome(arquivo);                                                        // 1
  if (apos_registro_1) apos_registro_1();
  MODELO = static_cast<int>(inteiro(arquivo, 7, INT16MIN, INT16MAX));             // 2
  OPCAOZEROS = letra(arquivo);                                                    // 3
  OPCAOREML = opcao_reml(arquivo);                                                // 4
  NMARCADORES = static_cast<std::int32_t>(inteiro(arquivo, 12, INT32MIN, INT32MAX));       // 5
  NINDIVIDUOSGRUPO = static_cast<std::int32_t>(inteiro(arquivo, 12, INT32MIN, INT32MAX));  // 6
  FATORLAMBDA = real(arquivo, 11, 6);                                             // 7
  NVARIAVEIS = static_cast<std::int32_t>(inteiro(arquivo, 12, INT32MIN, INT32MAX));        // 8
  VARIAVELANALISADA = static_cast<std::int32_t>(inteiro(arquivo, 12, INT32MIN, INT32MAX)); // 9
  H2A = real(arquivo, 11, 6);                                                     // 10
  C2PARCELA = real(arquivo, 11, 6);                                               // 11
  C2FATOR4 = real(arquivo, 11, 6);                                                // 12
  C2FATOR5 = real(arquivo, 11, 6);                                                // 13
  C2EXTRA1 = real(arquivo, 11, 6);                                                // 14
  C2EXTRA2 = real(arquivo, 11, 6);                                                // 15
  PARAMETRO16 = real(arquivo, 11, 6);                                             // 16
  H2G = real(arquivo, 11, 6);                                                     // 17
  PARAMETRO18 = real(arquivo, 11, 6);                                             // 18
  {                                                                               // 19
    const std::string linha = registro(arquivo);
    OPCAOCRITERIO = linha.empty() ? ' ' : linha[0];
    TOLERANCIA = real(arquivo, linha, 2, 13, 5, 2);
  }
  VARFENOTIPICA = real(arquivo, 11, 6);                                           // 20
  // Record 21 names the marker list (codes 2 to 4) or the genotype file (codes 6 to 10 and 15).
  ARQMARCADORNOME = nome(arquivo, LE_LISTA_MARCADORES(MODELO) || LE_GENOTIPOS(MODELO));
  PARAMETRO22 = letra(arquivo);                                                   // 22
  FATORRELAXACAO = real(arquivo, 7, 3);                                           // 23
  ARQMATRIZAANOME = nome(arquivo, LE_MATRIZ_AA(MODELO));                         // 24 (the AA matrix of code 9)
  if (OPCAOCRITERIO == 'd') OPCAOCRITERIO = 'D';
  if (OPCAOREML == 'r') OPCAOREML = 'R';
  arquivo.fechar();
}

void AVISAR_LEITURA() {
  for (const std::string& texto : avisos_leitura) plataforma::avisar(texto);
}

namespace {

// A proportion of the parameter file with its record number and name, as the messages show it.
struct Proporcao {
  int registro;
  const char* nome;
  double valor;
};

// A computed share, which carries the rounding of its terms: six decimals, as the fields have.
std::string mostrar_seis_casas(double valor) {
  return std::string(plataforma::sem_brancos(plataforma::formatar("( f12.6 )", valor)));
}

std::string descrever(const Proporcao& p) {
  return "registro " + std::to_string(p.registro) + " (" + p.nome + ") igual a " + mostrar(p.valor);
}

// The fields are decimal with six places, so a residual share that is 0 on paper may come out a
// rounding error below it; only a shortfall beyond that counts.
constexpr double FOLGA_ARREDONDAMENTO = 1.0e-12;

}  // namespace

void VERIFICAR_PROPORCOES(const std::string& nome_arquivo) {
  const int m = MODELO;
  const bool marcadores = m >= 1 && m <= 5;
  const bool clones = (m >= 6 && m <= 10) || m == 15;
  if (!marcadores && !clones) return;
  const auto falha = [&](int registro, const std::string& texto) {
    plataforma::falha_arquivo(nome_arquivo, registro, 1, texto);
  };

  const Proporcao h2a{10, "H2A", H2A}, h2g{17, "H2G", H2G};
  const Proporcao parcela{11, "C2PARCELA", C2PARCELA}, fator4{12, "C2FATOR4", C2FATOR4};
  const Proporcao fator5{13, "C2FATOR5", C2FATOR5};
  std::vector<Proporcao> lidas = {h2a, h2g};
  if (clones) {
    lidas = {h2a, parcela, fator4, fator5, {14, "C2EXTRA1", C2EXTRA1}, {15, "C2EXTRA2", C2EXTRA2}, h2g};
  }
  for (const Proporcao& p : lidas) {
    if (!(p.valor >= 0.0 && p.valor <= 1.0)) {
      falha(p.registro, descrever(p) + ": uma propor\xE7\xE3o deve estar entre 0 e 1");
    }
  }

  // Dominance share H2G - H2A.
  if (clones && H2G < H2A) {
    falha(h2g.registro, descrever(h2g) + " menor que o " + descrever(h2a) +
                            ": a propor\xE7\xE3o de domin\xE2ncia H2G - H2A seria negativa");
  }

  // Residual share of the code's model.
  std::vector<Proporcao> parcelas = {h2g};
  if (m == 7 || m == 10) parcelas = {h2g, parcela, fator4};
  if (m == 8 || m == 9) parcelas = {h2g, fator5};
  double residual = 1.0;
  std::string formula = "1";
  std::string registros;
  for (const Proporcao& p : parcelas) {
    residual = residual - p.valor;
    formula += std::string(" - ") + p.nome;
    registros += (registros.empty() ? "" : ", ") + descrever(p);
  }
  if (residual < -FOLGA_ARREDONDAMENTO) {
    falha(h2g.registro, registros + ": a parte residual " + formula + " = " + mostrar_seis_casas(residual) +
                            " seria negativa");
  }
}

namespace {

// A number of the parameter file that a code uses, with the range it must keep.
struct Numero {
  int registro;
  int campo;
  const char* nome;
  double valor;
  bool positivo;  // above 0; otherwise not negative
  const char* uso;
};

}  // namespace

double PROPORCAO_RESIDUAL(double COEFZ) {
  return 1.0 - (H2G * (COEFZ * COEFZ) + C2PARCELA + C2FATOR4 + C2FATOR5 + C2EXTRA1 + C2EXTRA2);
}

void VERIFICAR_VALORES(const std::string& nome_arquivo) {
  const int m = MODELO;
  const bool marcadores = m >= 1 && m <= 5;
  const bool clones = (m >= 6 && m <= 10) || m == 15;
  if (!marcadores && !clones) return;
  const bool reml = OPCAOREML == 'R';

  // Residual share of the components that codes 6 to 10 set from the proportions (COEFZ = 1 for
  // them); at or below 0 nothing is left for the residual variance, which the equations divide by.
  // A share only a rounding error above 0 is 0 on paper.
  if (m >= 6 && m <= 10) {
    const double S = PROPORCAO_RESIDUAL(1.0);
    if (!(S > FOLGA_ARREDONDAMENTO)) {
      const Proporcao termos[] = {{17, "H2G", H2G},           {11, "C2PARCELA", C2PARCELA}, {12, "C2FATOR4", C2FATOR4},
                                  {13, "C2FATOR5", C2FATOR5}, {14, "C2EXTRA1", C2EXTRA1},   {15, "C2EXTRA2", C2EXTRA2}};
      std::string registros, formula;
      for (const Proporcao& p : termos) {
        registros += (registros.empty() ? "" : ", ") + descrever(p);
        formula += (formula.empty() ? "" : " + ") + std::string(p.nome);
      }
      plataforma::falha_arquivo(nome_arquivo, 17, 1,
                                registros + ": a soma " + formula + " = " + mostrar_seis_casas(1.0 - S) +
                                    " n\xE3o deixa parte residual (deve ser menor que 1)");
    }
  }

  std::vector<Numero> usados;
  if (marcadores) {
    usados.push_back({7, 1, "FATORLAMBDA", FATORLAMBDA, false, "o fator da raz\xE3o de vari\xE2ncias dos marcadores"});
  }
  if (reml) usados.push_back({19, 2, "TOLERANCIA", TOLERANCIA, false, "a toler\xE2ncia de converg\xEAncia do REML"});
  if (!reml) {
    // Without REML the variance components are the phenotypic variance times the proportions; the
    // clone models then divide by their total.
    const bool positivo = m >= 6 && m <= 10;
    usados.push_back({20, 1, "VARFENOTIPICA", VARFENOTIPICA, positivo, "a vari\xE2ncia fenot\xEDpica (sem REML)"});
  }
  if (reml) usados.push_back({23, 1, "FATORRELAXACAO", FATORRELAXACAO, false, "o peso de relaxa\xE7\xE3o do REML"});

  for (const Numero& n : usados) {
    const std::string descricao =
        "registro " + std::to_string(n.registro) + " (" + n.nome + ") igual a " + mostrar(n.valor) + ": " + n.uso;
    if (!std::isfinite(n.valor)) {
      plataforma::falha_arquivo(nome_arquivo, n.registro, n.campo, descricao + " deve ser um n\xFAmero finito");
    }
    if (n.positivo && !(n.valor > 0.0)) {
      plataforma::falha_arquivo(nome_arquivo, n.registro, n.campo, descricao + " deve ser maior que 0");
    }
    if (n.valor < 0.0) {
      plataforma::falha_arquivo(nome_arquivo, n.registro, n.campo, descricao + " deve ser maior ou igual a 0");
    }
  }
}

// The directory part (up to the last "/") stays whole, whatever dots it holds; only the file's own
// name is cut at its first ".". So outputs go beside the data file, under its name.
std::string RAIZARQUIVO(const std::string& nome) {
  const std::size_t barra = nome.rfind('/');
  const std::size_t inicio = barra == std::string::npos ? 0 : barra + 1;
  const std::size_t p = nome.find('.', inicio);
  if (p != std::string::npos) return nome.substr(0, p);
  return std::string(plataforma::sem_brancos_finais(nome));
}

std::string ROTULOVARIAVEL(std::int32_t variavel) { return plataforma::formatar("( a, i6.6 )", "_V", variavel); }

std::string NOMESAIDA(const std::string& nome, std::int32_t variavel, const std::string& sufixo) {
  return plataforma::formatar("( a, a, i6.6, a )", RAIZARQUIVO(nome), "_V", variavel, sufixo);
}

std::string NOMEARQERR(const std::string& nome) { return std::string(plataforma::sem_brancos_finais(nome)) + ".Err"; }

std::string NOMEARQRES(const std::string& nome, int modelo, std::int32_t variavel) {
  if (modelo >= 1 && modelo <= 10) return plataforma::formatar("( a, a, i6.6, a )", RAIZARQUIVO(nome), "_V", variavel, ".Res");
  return plataforma::formatar("( 3 a )", RAIZARQUIVO(nome), ".Res");
}

void NOMEAR_ARQUIVOS() {
  EXECUCAO::ARQERRNOME = NOMEARQERR(ARQNOME);
  EXECUCAO::ARQRESNOME = NOMEARQRES(ARQNOME, MODELO, VARIAVELANALISADA);
}

namespace {

// Two names denote the same file when they are equal, or when both exist and are one file.
bool mesmo_arquivo(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code erro;
  const bool equivalentes = std::filesystem::equivalent(a, b, erro);
  return !erro && equivalentes;
}

// The input files of a run of model code m (of every code when `todas`), from the parameter file, the
// data file of record 1 and the names of records 21 and 24.
std::vector<std::string> entradas_da_execucao(int m, bool todas, const std::string& nome_parametros,
                                              const std::string& marcadores, const std::string& matriz) {
  const auto sem_brancos = [](const std::string& s) { return std::string(plataforma::sem_brancos_finais(s)); };
  std::vector<std::string> entradas = {sem_brancos(ARQNOME), sem_brancos(nome_parametros)};
  if (todas || LE_LISTA_MARCADORES(m) || LE_GENOTIPOS(m)) entradas.push_back(sem_brancos(marcadores));
  if (todas || LE_MATRIZ_AA(m)) entradas.push_back(sem_brancos(matriz));
  if (todas || m == 13) entradas.push_back(RAIZARQUIVO(ARQNOME) + "_Cor.Txt");
  if (todas || (m >= 11 && m <= 14)) {
    for (std::int32_t v = 1; v <= 99; ++v) entradas.push_back(NOMESAIDA(ARQNOME, v, ".Fam"));
  }
  return entradas;
}

}  // namespace

bool ERRO_ANTECIPAVEL(const std::string& nome_parametros) {
  // Records 21 and 24 as the parameter file holds them, read as names whatever the other records hold.
  std::string registros[2];
  {
    plataforma::Entrada arquivo(nome_parametros);
    std::string linha;
    for (int r = 1; r <= 24 && arquivo.ler_linha(linha); ++r) {
      if (r == 21) registros[0] = nome_do_registro(linha);
      if (r == 24) registros[1] = nome_do_registro(linha);
    }
  }
  const std::string erro = NOMEARQERR(ARQNOME);
  std::error_code falha;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(erro, falha))) return false;
  for (const std::string& entrada : entradas_da_execucao(0, true, nome_parametros, registros[0], registros[1])) {
    if (!entrada.empty() && mesmo_arquivo(erro, entrada)) return false;
  }
  return true;
}

// Output names of the run by model code against the input files it reads.
void VERIFICAR_NOMES_SAIDA(const std::string& nome_parametros) {
  const auto sem_brancos = [](const std::string& s) { return std::string(plataforma::sem_brancos_finais(s)); };
  const int m = MODELO;

  std::vector<std::string> saidas = {EXECUCAO::ARQERRNOME, EXECUCAO::ARQRESNOME};
  if (m >= 6 && m <= 10) {
    saidas.push_back(NOMESAIDA(ARQNOME, VARIAVELANALISADA, ".Fam"));
    saidas.push_back(NOMESAIDA(ARQNOME, VARIAVELANALISADA, ".Efe"));
    saidas.push_back(NOMESAIDA(ARQNOME, VARIAVELANALISADA, ".Dev"));
  }
  if (m == 15) saidas.push_back(sem_brancos(ARQMARCADORNOME) + "_Cor.txt");
  if (m == 13) {
    saidas.push_back(sem_brancos(ARQNOME) + "_Autov.Dad");
    saidas.push_back(RAIZARQUIVO(ARQNOME) + "_Disp.CSV");
  }

  const std::vector<std::string> entradas =
      entradas_da_execucao(m, false, nome_parametros, ARQMARCADORNOME, ARQMATRIZAANOME);

  for (const std::string& saida : saidas) {
    for (const std::string& entrada : entradas) {
      if (entrada.empty() || !mesmo_arquivo(saida, entrada)) continue;
      plataforma::parar(1, "O arquivo de sa\xED" "da " + saida + " seria gravado sobre o arquivo de entrada " + entrada +
                               "; d\xEA outro nome ao arquivo de entrada.");
    }
  }
  // A folder in place of an output would stop the run only when that file is written, after the
  // others had been replaced. The name itself is looked at: a link of that name, to a folder too, is
  // replaced by the run's file, not followed.
  for (const std::string& saida : saidas) {
    std::error_code erro;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(saida, erro))) {
      plataforma::falha_arquivo(saida, 0, 0, "o nome indica uma pasta, n\xE3o um arquivo");
    }
  }
}

}  // namespace PARAMETROS
