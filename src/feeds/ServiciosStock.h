#pragma once

// Gives the stock calculation the feeds' price history and concentrate recalculation.
namespace vf::feeds {

void Instalar_Servicios_Stock();

} // namespace vf::feeds
