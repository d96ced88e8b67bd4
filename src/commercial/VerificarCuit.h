#pragma once

#include <QString>

// The CUIT field of the persons screen: the digits while it is edited, the full form
// "##-########-#" when it is left, and the check-digit test, which only warns.
namespace vf::commercial {

// The text shown while the field is edited: without its dashes, at most 11 characters.
QString Cuit_Para_Editar(const QString& cuit);

// The text shown when the field is left: a text of digits read as a whole number fills the
// pattern "##-########-#" from the right, so eleven digits without a leading zero give the
// full form and fewer give a shorter text; an empty text or one that is not a number stays.
QString Formatear_Cuit(const QString& typed);

// The warning about a CUIT of 13 characters whose check digit is not the expected one (the
// expected digit, "CUIT Estimativo", closes it); empty when it passes or is not 13 long.
QString Verificar_Cuit(const QString& cuit);
inline const QString kTituloCuit = QStringLiteral("CUIT ERRONEO");

} // namespace vf::commercial
