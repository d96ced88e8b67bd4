/*
 * Keeps one process-wide settings object and fills it from database results. The object is built
 * on first use and handed out by reference, and a reset swaps in a fresh one with the defaults.
 * Filling walks a `mi_empresa` row from left to right, so the order of the assignments is the
 * column order. The `configuraciones` flag is returned as text, and storing it is left to the
 * caller.
 */
#include "core/startup/SharedSettings.h"

#include "core/db/DbError.h"

#include <memory>

namespace vf {

namespace {
std::unique_ptr<SharedSettings>& holder()
{
    static auto s = std::make_unique<SharedSettings>();
    return s;
}
} // namespace

SharedSettings& sharedSettings()
{
    return *holder();
}

// The old object is destroyed here, so a reference taken from sharedSettings() before the call
// must not be used after it.
void resetSharedSettings()
{
    holder() = std::make_unique<SharedSettings>();
}

void copiarMiEmpresa(const db::Row& row, SharedSettings& s)
{
    int c = 0;
    // Each call uses up one column, so every read below must happen exactly once and in column
    // order.
    auto next = [&]() -> const db::Value& {
        if (c >= int(row.size()))
            throw db::DbError(9, QStringLiteral("Subíndice fuera del intervalo"));
        return row[c++];
    };
    auto text = [&] { return next().toString(); };
    auto num = [&] { return next().toDouble(); };
    auto yes = [&] { return next().toBool(); };
    auto variant = [&] {
        const db::Value& v = next();
        return v.isNull() ? QVariant() : v.variant();
    };

    s.Empresa_Denominacion = variant();
    s.Empresa_Direccion = variant();
    s.Empresa_Telefono = text();
    s.Empresa_Mail = text();
    s.Dias_Sin_Stock = num();
    s.Dias_Stock_Muy_Bajo = num();
    s.Dias_Stock_Bajo = num();
    s.Dias_Stock_Ok = num();
    s.Usar_Fifo = yes();
    s.Alarma_Stock_Predeterminada = yes();
    s.Mostrar_Alarma_Stock = yes();
    s.Mostrar_Puntaje_Operarios = yes();
    s.Puntaje_Por_Horarios = yes();
    s.Puntaje_Por_Kilos = yes();
    s.Dias_Backup = qint16(next().toInt());
    s.Mostrar_Alarma_Sucesos = yes();
    s.Puntaje_Bien = num();
    s.Puntaje_Regular_1 = num();
    s.Puntaje_Regular_2 = num();
    s.Puntaje_Mal = num();
    s.Cliente_Nube = text();
    s.Servidor_Nube = text();
    s.Clave_Nube = text();
    // The match is exact and case-sensitive: "odbc" or an empty column gives "WEB".
    s.Modo_Nube = text() == QLatin1String("ODBC") ? QStringLiteral("ODBC") : QStringLiteral("WEB");
    s.Descarga_Periodica = yes();
    {
        // Read even when the periodic download is off, to step past the column; skipping it would
        // shift every later setting by one.
        const QString minutos = text();
        s.Minutos_Descarga = s.Descarga_Periodica ? db::Value(QVariant(minutos)).toDouble() : 0;
    }
    s.Actualizar_Comederos_Dieta = yes();
    s.Backup_Automatico = yes();
    s.Sin_Reparacion = yes();
    s.Importar_Balanza = yes();
    {
        // Separate statements fix the reading order, and the four columns are used up whether or
        // not the import is on.
        const QString ruta = text();
        const QString nombre = text();
        const QString hora = text();
        const QString formato = text();
        s.Ruta_Importacion = s.Importar_Balanza ? ruta : QString();
        s.Nombre_Importacion = s.Importar_Balanza ? nombre : QString();
        s.Hora_Importacion = s.Importar_Balanza ? hora : QString();
        s.Formato_Importacion = s.Importar_Balanza ? formato : QString();
    }
    s.Delimitador_Campo = text();
    s.Delimitador_Miles = text();
    s.Recalcular_Descargas = yes();
    s.Usar_Menu_Hacienda = yes();
    s.Omitir_Rodeos_Excluidos = yes();
    s.Descargar_Al_Iniciar = yes();
}

QString agregarContinuo(const db::Recordset& configuraciones)
{
    // Guards at(0, 1), which needs a row and a second column.
    if (configuraciones.isEmpty() || configuraciones.fieldCount() < 2)
        return QStringLiteral("No");
    return configuraciones.at(0, 1).toBool() ? QStringLiteral("Si") : QStringLiteral("No");
}

} // namespace vf
