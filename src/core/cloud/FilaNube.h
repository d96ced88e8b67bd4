#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace vf::cloud {

// One row of a cloud query: its columns in the order of the result, each with
// the value typed as the mode delivers it and its text as the service writes it.
class Fila_Nube {
public:
    struct Columna {
        QString nombre;
        QVariant valor; // web: the JSON reader's value; ODBC: typed by the column (null: a null QVariant)
        QString texto; // the value as text ("12.5", "2021-03-09", "07:30:00"); "" for null
    };

    qsizetype size() const { return qsizetype(m_columnas.size()); }
    bool isEmpty() const { return m_columnas.empty(); }
    const Columna& columna(qsizetype posicion) const { return m_columnas[size_t(posicion)]; }

    // Position counted from 0. Out of range: an invalid QVariant and "".
    QVariant valor(qsizetype posicion) const;
    QString texto(qsizetype posicion) const;
    QString nombre(qsizetype posicion) const;
    // Exact name, case included. A missing name: an invalid QVariant and "".
    QVariant valor(const QString& nombre) const;
    QString texto(const QString& nombre) const;
    bool contiene(const QString& nombre) const { return indice(nombre) >= 0; }
    qsizetype indice(const QString& nombre) const;
    bool esNulo(qsizetype posicion) const;

    void agregar(QString nombre, QVariant valor, QString texto);

private:
    std::vector<Columna> m_columnas;
};

} // namespace vf::cloud
