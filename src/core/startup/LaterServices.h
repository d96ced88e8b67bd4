#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

namespace vf::db {
class Connection;
}

namespace vf {

// Calls of the main window and the login into subsystems built elsewhere. Each is empty
// until its subsystem provides it; an empty one does nothing.
struct LaterServices {
    // Schema: creates a new database file with the current schema (first start).
    std::function<void(const QString& path, const QString& password)> createDatabase;
    // Schema: the check and upgrade run when the main window loads (Comprobar_Tablas).
    // False: it failed and said so itself; an error it did not show is thrown as db::DbError.
    std::function<bool(db::Connection&)> comprobarTablas;

    // Trip planner: due automatic trips become readings (dar_viajes_automaticos).
    std::function<void()> darViajesAutomaticos;
    // Mixer readings: the unattended download at start (Descargar_Al_Iniciar).
    std::function<void(QObject* owner)> descargaAlIniciar;
    // Trip audit opened on one day from the home chart.
    std::function<void(QObject* owner, QDate day)> auditoriaDelDia;
    // Update check (Verificar_Actualizaciones) run by the start-up timer, with the product
    // word "Velmor" or the synchronisation tool's version text.
    std::function<void(QObject* owner, const QString& producto)> verificarActualizaciones;
    // Version_Archivo: the file version of an executable, "Falso" when it has none.
    std::function<QString(const QString& path)> versionArchivo;
    // Administration: backup with repair (Respaldar_Base, command 3); writes Mensaje_Respaldo.
    std::function<QString(QObject* owner)> respaldarBase;
    // Administration: what the main window's close does (automatic backup when due).
    std::function<void(QObject* owner)> alCerrar;
    // Pens: the daily-gain recomputation run on activation (Calcular_Engorde_Diario).
    std::function<void()> calcularEngordeDiario;
};

LaterServices& laterServices();

} // namespace vf
