// Fixed-format fields and list-directed records.
#include "platform/leitura.h"

#include "platform/parada.h"

namespace plataforma {

bool ler_campo_inteiro(std::string_view, int, int, std::int64_t&) { return false; }
bool ler_campo_real(std::string_view, int, int, int, double&) { return false; }
bool ler_campo_real(std::string_view, int, int, int, float&) { return false; }
std::string campo_texto(std::string_view, int, int) { return {}; }
int ler_formatado_lista(std::string_view, std::string_view, const std::vector<AlvoLeitura>&) { return 0; }
void ler_registro_formatado_lista(Entrada&, std::string_view, const std::vector<AlvoLeitura>&) {}
ResultadoLeitura ler_registro_lista(Entrada&, const std::vector<AlvoLeitura>&) { return {}; }
ResultadoLeitura ler_texto_lista(std::string_view, const std::vector<AlvoLeitura>&) { return {}; }
void exigir_leitura(const ResultadoLeitura&, const Entrada&) {}
void exigir_leitura(const ResultadoLeitura&, std::string_view, std::int64_t) {}
void ler_linha_obrigatoria(Entrada& entrada, std::string& linha) {
  if (!entrada.ler_linha(linha)) falha_arquivo(entrada.nome(), entrada.linha_atual() + 1, 0, "fim do arquivo");
}

}  // namespace plataforma
