// The main program: banner, parameter file, error and result files, result header, readers,
// dispatch on the model code, closing.
#include "driver/vornace_w.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "clones/solucao_g_126.h"
#include "clones/solucao_g_128.h"
#include "input/entradadados.h"
#include "markers/caminho.h"
#include "multitrait/multitrait.h"
#include "platform/arquivos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "results/gravar_fam.h"
#include "results/solucao126.h"
#include "results/solucao128.h"
#include "results/solucao15.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/execucao.h"
#include "tables/individuos.h"
#include "tables/parametros.h"

namespace VORNACE_W {

std::vector<std::string> ARGUMENTOS;

namespace {

constexpr std::size_t TAMANHONOME = 255;

// The maker's credit lines: a group of three and a group of four.
constexpr const char* CREDITOS1[3] = {
    "VORNACE: selecao genomica e modelos mistos para o melhoramento",
    "de plantas e arvores (REML, BLUP, RR-BLUP, G-BLUP, GWAS)",
    "Uso livre em pesquisa e ensino",
};
constexpr const char* CREDITOS2[4] = {
    "Desenvolvimento e manutencao : Equipe VORNACE",
    "Documentacao : README da distribuicao do programa",
    "Formatos dos arquivos e exemplos : README e pasta examples",
    "Relatos de erros e sugestoes sao bem-vindos",
};

}  // namespace

void ESCREVER_ABERTURA() {
  plataforma::escrever_console(TITULO);
  plataforma::escrever_console("Inicio : 2007    Versao Atual : Abril 2014");
  plataforma::escrever_console("Sistema de Selecao Rariradu Ampla (GWS)");
  plataforma::escrever_console("Modelos Lineares Mistos via REML/BLUP/GWS");
  plataforma::escrever_console("");
  for (const char* linha : CREDITOS1) plataforma::escrever_console(linha);
  plataforma::escrever_console("");
  for (const char* linha : CREDITOS2) plataforma::escrever_console(linha);
  plataforma::escrever_console(" ");
}

std::string OBTER_NOME_PARAMETROS() {
  std::string nome;
  if (ARGUMENTOS.size() > 1) {
    nome = ARGUMENTOS[1];
  } else {
    plataforma::escrever_console("Forneca a identificacao do arquivo : ");
    if (!plataforma::ler_linha_console(nome)) {
      plataforma::falha_arquivo("(entrada padr\xE3o)", 0, 0, "fim da entrada antes do nome do arquivo de par\xE2metros");
    }
    if (!nome.empty() && nome.back() == '\r') nome.pop_back();
  }
  if (nome.size() > TAMANHONOME) nome.resize(TAMANHONOME);
  nome = std::string(plataforma::sem_brancos_finais(nome));
  // A typed name with a NUL would be cut by the system and name another file.
  if (ARGUMENTOS.size() <= 1) plataforma::exigir_nome_sem_controle(nome, "(entrada padr\xE3o)", 1);
  return nome;
}

void ESCREVER_CABECALHO(plataforma::Saida& UNIDADERES) {
  using plataforma::escrever;
  escrever(UNIDADERES, "( 2 a )", TITULO);
  escrever(UNIDADERES, "( a )", "Inicio : 2007 Versao Atual : Abril 2014");
  escrever(UNIDADERES, "( a )", "Sistema de Selecao Rariradu Ampla (GWS)");
  escrever(UNIDADERES, "( a )", "Modelos Lineares Mistos via REML/BLUP/GWS");
  escrever(UNIDADERES, "( a )", "");
  for (const char* linha : CREDITOS1) escrever(UNIDADERES, "( a )", linha);
  escrever(UNIDADERES, "( a )", "");
  for (const char* linha : CREDITOS2) escrever(UNIDADERES, "( a )", linha);
  escrever(UNIDADERES, "( a )", "");
  escrever(UNIDADERES, "( a, a )", "Arquivo              : ", plataforma::completar(PARAMETROS::ARQNOME, TAMANHONOME));
  escrever(UNIDADERES, "( a, i3 )", "Modelo               : ", PARAMETROS::MODELO);
  escrever(UNIDADERES, "( a, i3 )", "Numero de Variaveis  : ", PARAMETROS::NVARIAVEIS);
  escrever(UNIDADERES, "( a, i3 )", "Variavel Analisada   : ", PARAMETROS::VARIAVELANALISADA);
}

void ESCREVER_CABECALHO_LEITURA(plataforma::Saida& UNIDADERES) {
  plataforma::escrever(UNIDADERES, "( a, i6 )", "N. Linhas Lidas      : ", INDIVIDUOS::NINDIVIDUOS);
  plataforma::escrever(UNIDADERES, "( a, a )", "Zeros significativos : ", PARAMETROS::OPCAOZEROS == 'S' ? "Sim" : "Nao");
}

void ESCREVER_DEVIANCE(plataforma::Saida& UNIDADERES) {
  using plataforma::escrever;
  escrever(UNIDADERES, "( a, f9.2 )", "Deviance             : ", COMPONENTESVARIANCIA::DEVIANCE);
  escrever(UNIDADERES, "( a )", "Valores Qui-Quadrado   ");
  escrever(UNIDADERES, "( a, a )", " 1 grau de liberdade ", " 0.5 grau de liberdade");
  escrever(UNIDADERES, "( a )", " 1% = 6.63            2.5% = 3.84");
  escrever(UNIDADERES, "( a )", " 5% = 3.84              5% = 2.71");
  escrever(UNIDADERES, "( a )", "10% = 2.71      ");
}

char METODOSELECAO(char OPCAOZEROS, const std::string& nome_parametros) {
  // A letter of no method would run the mean of the raw values under a mean-rank title.
  const char metodo = plataforma::maiuscula(OPCAOZEROS);
  if (metodo == 'A' || metodo == 'M' || metodo == 'R') return metodo;
  const std::string lido = OPCAOZEROS == ' ' ? "em branco" : "igual a \"" + std::string(1, OPCAOZEROS) + "\"";
  plataforma::falha_arquivo(nome_parametros, 3, 1,
                            "registro 3 " + lido +
                                ": o m\xE9todo de sele\xE7\xE3o do c\xF3" "digo 11 \xE9 A (\xEDndice ponderado), M (\xEDndice "
                                "multiplicativo) ou R (rank m\xE9" "dio), em mai\xFAscula ou min\xFAscula");
}

int FALHA_INTERNA(const std::string& descricao) {
  try {
    plataforma::parar(1, "Erro interno da execu\xE7\xE3o: " + descricao);
  } catch (const plataforma::Parada& parada) {
    return parada.status;
  }
}

void AVISOS_NO_ARQUIVO_DE_ERROS() {
  const std::int64_t avisos = CONSTANTES::UNIDADEERR.linhas_com_texto();
  if (avisos == 0) return;
  plataforma::escrever_console("A execu\xE7\xE3o terminou com " + std::to_string(avisos) +
                               (avisos == 1 ? " aviso" : " avisos") + " no arquivo de erros \"" +
                               CONSTANTES::UNIDADEERR.nome() + "\".");
}

// A record out of its range is an input error, as the other records' (status 2).
void MODELO_INVALIDO(int MODELO) {
  plataforma::parar(2, "Modelo " + std::to_string(MODELO) +
                         " inv\xE1lido (registro 2 do arquivo de par\xE2metros): os c\xF3" "digos de modelo v\xE3o de 1 a 15");
}

}  // namespace VORNACE_W

namespace {

// A run, step by step: preset, banner, parameter file, error and result files, header, readers,
// clock, analysis of the model code, closing.
void EXECUTAR() {
  using namespace VORNACE_W;
  using EXECUCAO::COEFFAMILIA;
  using EXECUCAO::COEFZ;

  PARAMETROS::TOLERANCIA = PARAMETROS::TOLERANCIA_PADRAO;
  ESCREVER_ABERTURA();

  // The parameter file names the data file, after which every output is named. From record 1 on,
  // the error file of that data file receives the message of any stop, unless it would take the
  // place of an input file: the check of the output names then stops the run before it is created.
  const std::string nomeparametros = OBTER_NOME_PARAMETROS();
  PARAMETROS::ARQNOME = nomeparametros;
  bool erro_criado = false;
  const auto criar_arquivo_erro = [&erro_criado] {
    EXECUCAO::ARQERRNOME = PARAMETROS::NOMEARQERR(PARAMETROS::ARQNOME);
    CONSTANTES::UNIDADEERR.criar_arquivo_erro(EXECUCAO::ARQERRNOME);
    plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
    erro_criado = true;
  };
  // A data file that does not exist (a misspelt name) gets no error file beside it: the message of
  // its stop goes to the error stream alone. Codes 11 to 14 take only the root of its name.
  const auto nome_dos_dados = [] { return std::string(plataforma::sem_brancos_finais(PARAMETROS::ARQNOME)); };
  const auto dados_existem = [&] { return plataforma::arquivo_existe(nome_dos_dados()); };
  PARAMETROS::LER_PARAMETROS(nomeparametros, [&] {
    if (dados_existem() && PARAMETROS::ERRO_ANTECIPAVEL(nomeparametros)) criar_arquivo_erro();
  });
  PARAMETROS::NOMEAR_ARQUIVOS();
  PARAMETROS::VERIFICAR_NOMES_SAIDA(nomeparametros);

  const bool sem_dados = PARAMETROS::LE_DADOS(PARAMETROS::MODELO) && !dados_existem();
  if (!erro_criado && !sem_dados) criar_arquivo_erro();
  PARAMETROS::AVISAR_LEITURA();
  PARAMETROS::VERIFICAR_PROPORCOES(nomeparametros);
  PARAMETROS::VERIFICAR_VALORES(nomeparametros);
  // Opening it stops the run with the file layer's message, which names the folder looked in.
  if (sem_dados) plataforma::Entrada dados(nome_dos_dados());
  if (PARAMETROS::MODELO == 11) EXECUCAO::OPCAOSELECAO = METODOSELECAO(PARAMETROS::OPCAOZEROS, nomeparametros);
  EXECUCAO::UNIDADERES->criar_substituindo(EXECUCAO::ARQRESNOME);
  plataforma::Saida& UNIDADERES = *EXECUCAO::UNIDADERES;
  ESCREVER_CABECALHO(UNIDADERES);

  const int MODELO = PARAMETROS::MODELO;
  const bool marcadores = MODELO >= 1 && MODELO <= 5;
  const bool clones = PARAMETROS::LE_GENOTIPOS(MODELO);

  // Readers of the model code.
  if (marcadores) {
    COEFFAMILIA = 1.0;
    COEFZ = 1.0;
    ENTRADADADOS::DADOSRARIRADU(MODELO, PARAMETROS::ARQNOME);
    if (PARAMETROS::LE_LISTA_MARCADORES(MODELO)) ENTRADADADOS::DADOSMARCADOR(PARAMETROS::ARQMARCADORNOME);
  } else if (clones) {
    COEFFAMILIA = 1.0;
    COEFZ = 1.0;
    ENTRADADADOS::DADOSRARIRADU_6(MODELO, PARAMETROS::ARQNOME, PARAMETROS::ARQMARCADORNOME);
  }
  ESCREVER_CABECALHO_LEITURA(UNIDADERES);
  EXECUCAO::LER_RELOGIO();

  // Dispatch on the model code.
  if (clones) {
    ESTADOREML::USAMATRIZES = true;
    ESTADOREML::USAMATRIZA1 = true;
    if (PARAMETROS::LE_MATRIZ_AA(MODELO)) ENTRADADADOS::DADOS_MATRIZAA(PARAMETROS::ARQMATRIZAANOME);
    switch (MODELO) {
      case 8:
        SOLUCAO_128::PROBLEMASOLUCAO_128(COEFZ, COEFFAMILIA, PARAMETROS::ARQNOME, MODELO, UNIDADERES);
        break;
      case 9:
        SOLUCAO_129::PROBLEMASOLUCAO_129(COEFZ, COEFFAMILIA, PARAMETROS::ARQNOME, MODELO, UNIDADERES);
        break;
      default:  // 6, 7, 10, 15
        SOLUCAO_126::PROBLEMASOLUCAO_126(COEFZ, COEFFAMILIA, PARAMETROS::ARQNOME, MODELO);
        break;
    }
    if (MODELO != 15) ESCREVER_DEVIANCE(UNIDADERES);
    EXECUCAO::ESCREVER_DATA_HORA(UNIDADERES);
    switch (MODELO) {
      case 6:
        SOLUCAO126::RESOLVER126(UNIDADERES);
        break;
      case 7:
        SOLUCAO127::RESOLVER127(UNIDADERES);
        break;
      case 8:
        SOLUCAO128::RESOLVER128(UNIDADERES);
        break;
      case 9:
        SOLUCAO129::RESOLVER129(UNIDADERES);
        break;
      case 10:
        SOLUCAO130::RESOLVER130(UNIDADERES);
        break;
      default:  // 15
        SOLUCAO15::RESOLVER15(UNIDADERES, PARAMETROS::ARQMARCADORNOME);
        break;
    }
    // The family file is what later runs read as the trait's genetic values: it is written last,
    // and only by a fit that ended normally (a failed fit stops the run before). Code 15 fits no
    // model and leaves none.
    if (MODELO != 15) GRAVAR_FAM(COEFZ, COEFFAMILIA, PARAMETROS::ARQNOME);
  } else if (MODELO == 11) {
    SOLUCAO101::RESOLVER101(UNIDADERES, PARAMETROS::ARQNOME);
  } else if (MODELO == 12) {
    SOLUCAO102::RESOLVER102(UNIDADERES, PARAMETROS::ARQNOME);
  } else if (MODELO == 13) {
    SOLUCAO103::RESOLVER103(UNIDADERES, PARAMETROS::ARQNOME);
  } else if (MODELO == 14) {
    SOLUCAO104::RESOLVER104(UNIDADERES, PARAMETROS::ARQNOME);
  } else if (marcadores) {
    CAMINHO_MARCADORES();
  } else {
    MODELO_INVALIDO(MODELO);
  }

  UNIDADERES.fechar();
  plataforma::confirmar_saidas();
  AVISOS_NO_ARQUIVO_DE_ERROS();
  CONSTANTES::UNIDADEERR.fechar();
  plataforma::registrar_arquivo_erro(nullptr);
}

}  // namespace

// Every output of the run but the error file is held under a provisional name and put in place
// only when the run ends normally; a run that stops removes them, leaving the files of an earlier
// run as they were.
void MAIN__() {
  plataforma::segurar_saidas();
  try {
    EXECUTAR();
  } catch (...) {
    plataforma::descartar_saidas();
    throw;
  }
}
