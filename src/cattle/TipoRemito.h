#pragma once

#include <QString>

// The kinds of cattle delivery note and how every reader recognises them: one SQL condition
// and one predicate per kind, on the four flags of Remitos_Carne.
namespace vf::cattle {

enum class TipoRemito {
    Compra, // purchase intake (FrmIngresoC): Ingreso
    Venta, // sale or exit (FrmEgresoC): Egreso
    Muerte, // death (frmEgXM): Egreso, Muerte
    CambioCorral, // either half of a pen change (frmCambCorr): Camb_Cor
    CambioCorralEgreso, // the exit half: Camb_Cor, Egreso
    CambioCorralIngreso, // the intake half: Camb_Cor, Ingreso
};

// The flags a note carries.
struct FlagsRemito {
    bool cambCor = false;
    bool ingreso = false;
    bool egreso = false;
    bool muerte = false;
};

// The flags a screen writes for its kind (CambioCorral writes none of its own: use a half).
FlagsRemito flagsDe(TipoRemito tipo);

// The Jet condition that selects the notes of a kind, in brackets, for example
// "(r.Ingreso = true and r.Camb_Cor = false)" with alias "r"; without alias the bare columns.
QString condicionRemito(TipoRemito tipo, const QString& alias = {});

// The same condition on a note's flags.
bool esDeTipo(const FlagsRemito& f, TipoRemito tipo);

// The kind a note is recognised as, in the order pen change, death, sale, purchase; false when
// no flag of a kind is set.
bool tipoDe(const FlagsRemito& f, TipoRemito& tipo);

// Only purchase and sale notes carry a number "0000-00000000".
bool llevaNumero(TipoRemito tipo);

} // namespace vf::cattle
