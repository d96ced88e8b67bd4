#pragma once

namespace vf {
class ScreenRegistry;
}

namespace vf::pens {

// The pen screen, the lookup-table editors ("FrmAgregar" on Tabla_Agregar, "FrmCategorias",
// "FrmCorrales"), the bulk creation of pens ("FrmAsiRod") and the re-categorisation
// ("FrmCambioCat").
void registerScreens(ScreenRegistry& r);

} // namespace vf::pens
