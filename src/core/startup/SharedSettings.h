#pragma once

#include "core/db/Recordset.h"

#include <QString>
#include <QVariant>

namespace vf::db {
class Connection;
}

namespace vf {

// The settings row `mi_empresa` and the `configuraciones` flag as the program shares them,
// plus the few values the main window hands to other screens.
struct SharedSettings {
    QVariant Empresa_Denominacion;
    QVariant Empresa_Direccion;
    QString Empresa_Telefono;
    QString Empresa_Mail;
    double Dias_Sin_Stock = 0;
    double Dias_Stock_Muy_Bajo = 0;
    double Dias_Stock_Bajo = 0;
    double Dias_Stock_Ok = 0;
    bool Usar_Fifo = false;
    bool Alarma_Stock_Predeterminada = false;
    bool Mostrar_Alarma_Stock = false;
    bool Mostrar_Puntaje_Operarios = false;
    bool Puntaje_Por_Horarios = false;
    bool Puntaje_Por_Kilos = false;
    qint16 Dias_Backup = 0;
    bool Mostrar_Alarma_Sucesos = false;
    double Puntaje_Bien = 0;
    double Puntaje_Regular_1 = 0;
    double Puntaje_Regular_2 = 0;
    double Puntaje_Mal = 0;
    QString Cliente_Nube;
    QString Servidor_Nube;
    QString Clave_Nube;
    QString Modo_Nube;
    bool Descarga_Periodica = false;
    double Minutos_Descarga = 0;
    bool Actualizar_Comederos_Dieta = false;
    bool Backup_Automatico = false;
    bool Sin_Reparacion = false;
    bool Importar_Balanza = false;
    QString Ruta_Importacion;
    QString Nombre_Importacion;
    QString Hora_Importacion;
    QString Formato_Importacion;
    QString Delimitador_Campo;
    QString Delimitador_Miles;
    bool Recalcular_Descargas = false;
    bool Usar_Menu_Hacienda = false;
    bool Omitir_Rodeos_Excluidos = false;
    bool Descargar_Al_Iniciar = false;

    QString Agregar_Continuo; // "Si" / "No", from `configuraciones`

    // Hand-over values of the main window.
    int Proyeccion_Cargada = 0; // 0: the stock projection recomputes when next shown
    QString Ruta_Base_Archivada; // archived copy open instead of Ruta_Base, "" when none
    int Modo_Mantenimiento = 0; // maintenance window: 0 create a backup, 1 restore
    bool Comprobar_Actualizaciones = false; // the login's "Comprobar si hay Actualizaciones"
};

SharedSettings& sharedSettings();
void resetSharedSettings();

// Copies a `mi_empresa` row (columns by position) into the settings. A row shorter than
// 40 columns stops at the first missing column by throwing DbError; the columns copied
// before stay copied. NULLs read as empty, 0 or false.
void copiarMiEmpresa(const db::Row& row, SharedSettings& s);
// "Si" when column 1 of the first `configuraciones` row is true; "No" without a row.
QString agregarContinuo(const db::Recordset& configuraciones);

} // namespace vf
