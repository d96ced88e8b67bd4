#pragma once

#include <QString>

#include <optional>

namespace vf::readings {

// A number as the cloud service writes it ("7.75", "8000"); nothing for an empty text or one that
// is no number.
std::optional<double> Numero_De_Nube(const QString& texto);

} // namespace vf::readings
