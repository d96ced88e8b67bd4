#pragma once

#include <QString>

namespace vf::cloud {

// Whether the ODBC driver manager (unixODBC, its odbcinst.ini) has a driver registered under
// this name, the name the ODBC mode connects with (Driver_Odbc_Nube); names compare without
// regard to case, as the driver manager looks them up.
bool Driver_Odbc_Instalado(const QString& driver);

} // namespace vf::cloud
