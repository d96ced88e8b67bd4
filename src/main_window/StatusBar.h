#pragma once

#include <QDate>
#include <QString>

namespace vf::db {
class Connection;
}

namespace vf::mw {

// Actualizar_Barra_Estado: the panes' texts; also gives Fecha_Datos_Reales.
struct StatusBarTexts {
    QString user;
    QString userTip;
    QString date;
    QString realData;
    QString support;
    QDate fechaDatosReales;
};

StatusBarTexts Actualizar_Barra_Estado(
    db::Connection& conn, const QString& usuarioNombre, QDate today, const QString& supportContact);

// CreateMessageBar: the message and its action button (id 0: none).
struct MessageBarModel {
    QString message;
    int actionId = 0;
    QString actionCaption;
    QString actionTip;
};

MessageBarModel CreateMessageBar(const QString& rutaBase, const QString& rutaBaseArchivada);

} // namespace vf::mw
