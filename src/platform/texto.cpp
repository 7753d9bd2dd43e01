// Windows-1252 conversion.
#include "platform/texto.h"

namespace plataforma {

std::string cp1252(std::string_view utf8) { return std::string(utf8); }

}  // namespace plataforma
