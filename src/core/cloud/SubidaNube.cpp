/*
 * Runs the writes of one upload over a borrowed exchange and remembers how far they got. Each
 * write goes through paso, which records whether anything may have changed and which statement
 * failed first. The caller ends with Confirmar, or with Deshacer or Avisar_Fallo; destroying the
 * object unconfirmed also undoes. The exchange must be open beforehand and outlive this object.
 */
#include "core/cloud/SubidaNube.h"

#include "core/services/Services.h"

#include <QRegularExpression>

namespace vf::cloud {

Subida_Nube::Subida_Nube(Consulta_Nube& consulta)
    : m_consulta(consulta)
{
    m_transaccion = consulta.Iniciar_Transaccion();
    // Kept apart from m_transaccion, which Deshacer clears, so that Copia_Incompleta still answers
    // correctly after a rollback.
    m_conTransaccion = m_transaccion;
}

Subida_Nube::~Subida_Nube()
{
    if (!m_confirmada)
        Deshacer();
}

// Only the first failure is kept, since later ones may just follow from it. In web mode, a refused
// first delete leaves the copy unmodified, while an accepted delete followed by a refused insert
// leaves it incomplete.
bool Subida_Nube::paso(const QString& que, const std::function<bool()>& f)
{
    bool ok = false;
    try {
        ok = f();
    } catch (...) {
        // A statement whose answer never came may have run all the same.
        m_cambios = true;
        if (m_fallida.isEmpty())
            m_fallida = que;
        throw;
    }
    if (ok) {
        m_cambios = true;
    } else if (m_fallida.isEmpty()) {
        m_fallida = que;
        // Read at once, because the exchange keeps the cause of its last write only.
        m_causa = m_consulta.Causa_Rechazo();
    }
    return ok;
}

namespace {

// The table a statement writes ("DELETE FROM t ...", "INSERT INTO t ...", "UPDATE t ..."), else
// its first three words.
QString tablaDe(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:delete\\s+from|insert\\s+into|update)\\s+`?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    // "INSERT INTO `viajes` (a)" gives viajes, without the backquotes.
    return m.hasMatch() ? m.captured(1) : sql.section(QLatin1Char(' '), 0, 2);
}

} // namespace

bool Subida_Nube::Borrar_Filas_Cliente(const QString& tabla, const QString& columnaCliente)
{
    return paso(tabla, [&] { return m_consulta.Borrar_Filas_Cliente(tabla, columnaCliente); });
}

bool Subida_Nube::Insertar_Filas(const QString& tabla, const QString& columnas, const std::vector<QStringList>& filas)
{
    return paso(tabla, [&] { return m_consulta.Insertar_Filas(tabla, columnas, filas); });
}

bool Subida_Nube::Ejecutar(const QString& sql, const QVariantList& valores)
{
    return paso(tablaDe(sql), [&] { return m_consulta.Ejecutar(sql, valores); });
}

void Subida_Nube::Confirmar()
{
    if (m_transaccion)
        m_consulta.Confirmar_Transaccion();
    // Set after the commit, so a commit that throws leaves the upload unconfirmed and the
    // destructor still rolls back.
    m_confirmada = true;
}

void Subida_Nube::Deshacer()
{
    if (m_transaccion && !m_confirmada)
        m_consulta.Deshacer_Transaccion();
    // Makes a second call harmless, such as the destructor's after Avisar_Fallo.
    m_transaccion = false;
}

bool Subida_Nube::Copia_Incompleta() const
{
    // With a transaction the copy is either all new (committed) or as it was.
    return !m_conTransaccion && m_cambios;
}

QString Subida_Nube::Estado_Copia() const
{
    return Copia_Incompleta() ? QStringLiteral("La copia en la nube quedó incompleta: vuelva a enviar los datos.")
                              : QStringLiteral("La copia en la nube no se modificó.");
}

QString Subida_Nube::Mensaje_Fallo(const QString& mensaje) const
{
    QString texto = mensaje;
    // The cause is empty when the first failure was an exception, and the table is then not named.
    if (!m_causa.isEmpty())
        texto += QStringLiteral("\r\n\r\nLa nube no tomó los cambios de la tabla %1: %2.").arg(m_fallida, m_causa);
    return texto + QStringLiteral("\r\n\r\n") + Estado_Copia();
}

void Subida_Nube::Avisar_Fallo(const QString& mensaje)
{
    Deshacer();
    msgBox(Mensaje_Fallo(mensaje), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error"));
}

} // namespace vf::cloud
