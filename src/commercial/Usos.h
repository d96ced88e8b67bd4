#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vf::db {
class Connection;
}

namespace vf::commercial {

// What still names a row the user wants to delete, for the refusal that says so.
class Usos {
public:
    explicit Usos(db::Connection& c)
        : m_c(c)
    { }
    // prefijo followed by the first values of a one-column query ("..." after ten).
    void agregar(const QString& prefijo, const QString& sql, const QVariantList& params);
    // The cattle notes (`Remitos_Carne` r, its lines d joined) that `donde` selects, by their
    // number, or by date and internal number when they have none.
    void agregarRemitos(const QString& prefijo, const QString& donde, const QVariantList& params, bool lineas = false);
    bool vacio() const { return m_usos.isEmpty(); }
    // 'No se puede eliminar <que> "<nombre>": la usan ...; ....'
    QString rechazo(const QString& que, const QString& nombre) const;

private:
    void sumar(const QString& prefijo, const QStringList& valores);

    db::Connection& m_c;
    QStringList m_usos;
};

} // namespace vf::commercial
