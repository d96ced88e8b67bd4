#pragma once

#include "core/services/PlausibleLimits.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <memory>

namespace vf {

namespace db {
class Connection;
}

struct SignedInUser {
    qint64 id = 0;
    QString nick;
    QString nombre; // Usuario_Nombre
    QString dni; // Usuario_Dni
    qint64 perfil = 0; // Usuario_Perfil
    bool operador = false;
};

// The program's shared state: one object that screens and procedures read.
// Tests reset it between cases.
class Session {
public:
    // Conexion_Base: the one shared connection (owned here once opened).
    db::Connection* conexionBase() const { return m_conexion.get(); }
    db::Connection& db() const;
    void setConexionBase(std::unique_ptr<db::Connection> c);
    std::unique_ptr<db::Connection> takeConexionBase();
    QString rutaBase; // Ruta_Base

    // SQL conventions set at start.
    QString formatoFechaSql = QStringLiteral("mm dd yyyy");
    QString delimitadorFechaSql = QStringLiteral("#");
    QString sqlValInicio = QStringLiteral("VAL(");
    QString sqlValFin = QStringLiteral(")");
    QChar separadorDecimal = QLatin1Char(',');
    QChar separadorMiles = QLatin1Char('.');

    SignedInUser usuario;
    bool cambioUsuario = false; // Cambio_Usuario

    // Hand-over between screens.
    QString tablaAgregar; // Tabla_Agregar
    int modoRemito = 0; // Modo_Remito

    QDate fechaDatosReales; // Fecha_Datos_Reales
    // Fecha_Datos_Reales as the end of a range a screen opens with: the day after the newest
    // real data is tomorrow once today's are in, and a range never opens after today.
    QDate finDatosReales() const;

    // Where the program's data files live ("conexion.txt", settings files, the database).
    QString dataFolder;
    // What screens read of the installation: the cloud service's host and the web folder of the
    // installers (instalacion.ini, empty when it names none), and the cloud client's own
    // settings file (nube.ini; empty: the installation's).
    QString hostNube;
    QString descargas;
    QString mapaWeb; // the web map of the GPS buttons (empty: the installation's default)
    QString archivoNube;
    PlausibleLimits limites; // the ranges of typed weights and quantities
    QString dataFile(const QString& name) const;

    Session();
    ~Session();

private:
    std::unique_ptr<db::Connection> m_conexion;
};

Session& session();
// Fresh state (tests); closes the shared connection.
void resetSession();

} // namespace vf
