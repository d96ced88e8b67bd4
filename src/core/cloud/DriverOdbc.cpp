/*
 * Looks a driver name up in the list the ODBC driver manager gives out, through an environment
 * handle of its own and without connecting; a blank name or a failed handle answers false.
 */
#include "core/cloud/DriverOdbc.h"

#include <sql.h>
#include <sqlext.h>

namespace vf::cloud {

bool Driver_Odbc_Instalado(const QString& driver)
{
    const QString buscado = driver.trimmed();
    if (buscado.isEmpty())
        return false;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return false;
    // SQLDrivers fails with a sequence error on an environment whose ODBC version is not set yet.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool encontrado = false;
    SQLCHAR nombre[512];
    SQLCHAR atributos[2048];
    SQLSMALLINT largoNombre = 0;
    SQLSMALLINT largoAtributos = 0;
    SQLUSMALLINT direccion = SQL_FETCH_FIRST;
    // Ends at the first match, or once SQLDrivers has no more data, which SQL_SUCCEEDED takes as a
    // failure.
    while (!encontrado
        && SQL_SUCCEEDED(SQLDriversA(
            env, direccion, nombre, sizeof nombre, &largoNombre, atributos, sizeof atributos, &largoAtributos))) {
        direccion = SQL_FETCH_NEXT;
        const QString registrado = QString::fromUtf8(reinterpret_cast<const char*>(nombre)).trimmed();
        encontrado = registrado.compare(buscado, Qt::CaseInsensitive) == 0;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return encontrado;
}

} // namespace vf::cloud
